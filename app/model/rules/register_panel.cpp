/*
 * Decides what the Selected Register panel offers for a register. The register's id picks which
 * unit categories its chooser lists, and its Attributes word decides visibility. unitEditors turns
 * a category's information word into numerator and denominator unit names and selects the indexes
 * stored in UnitConfig. withUnitField writes a chosen index back into one UnitConfig field.
 * Category lists are runs of the shared InputCategoryChoices table. Unit names come from
 * GetUnitName, which is called with a kind in the high byte and an index in the low byte.
 */
#include "app/model/rules/register_panel.h"

#include <algorithm>
#include <span>

#include "app/model/registers/constants.h"
#include "app/model/registers/register_attributes.h"
#include "app/model/registers/units.h"
#include "common/catalog_record.h"
#include "common/register_id.h"

namespace tolvane {
namespace {

constexpr std::uint8_t kInputManager = 2;
constexpr std::uint8_t kInputClass = 4;
constexpr std::uint8_t kAnalogManager = 4;
constexpr std::uint8_t kAnalogClass = 15;

// The run must lie within InputCategoryChoices, so the table needs at least 21 entries for the
// runs below.
std::span<const std::int32_t> choicesRun(std::size_t first, std::size_t count) {
  return std::span<const std::int32_t>(InputCategoryChoices).subspan(first, count);
}
std::span<const std::int32_t> analogChoices() { return choicesRun(0, 12); }
std::span<const std::int32_t> olderKFactorChoices() { return choicesRun(15, 3); }
std::span<const std::int32_t> newerKFactorChoices() { return choicesRun(18, 3); }

// The information word of a category; a category outside the table has no
// units at all.
std::uint32_t categoryInfo(std::uint32_t category) noexcept {
  // A category outside the table gives a word of 0, so a stray Attributes category shows no units
  // and no rate.
  return category < UnitCategoryInfo.size() ? UnitCategoryInfo[category] : 0u;
}

std::vector<std::string> unitNames(std::uint32_t kind, std::uint32_t count) {
  std::vector<std::string> names;
  names.reserve(count);
  // The kind goes in the high byte and the index in the low byte: kind 3, index 2 asks for 0x0302.
  for (std::uint32_t i = 0; i < count; ++i) names.push_back(GetUnitName(static_cast<std::uint16_t>(kind << 8 | i)));
  return names;
}

int indexWithin(std::uint32_t index, std::size_t count) {
  // A stored index with no matching name gives -1, so nothing is selected. withUnitField turns -1
  // into no change.
  return index < count ? static_cast<int>(index) : -1;
}

}  // namespace

std::vector<std::int32_t> inputCategoryChoices(std::uint32_t registerId, bool olderFirmware) {
  const auto id = tavrox::splitRegisterId(registerId);
  std::span<const std::int32_t> list;
  if (id.manager == kInputManager && id.classNumber == kInputClass && id.instance >= 1 && id.instance <= 11) {
    // An empty list is what keeps categoryChooser hidden for instances 1-4.
    if (id.instance <= 4) return {};
    list = id.instance <= 8 ? analogChoices() : (olderFirmware ? olderKFactorChoices() : newerKFactorChoices());
  } else if (id.manager == kAnalogManager && id.classNumber == kAnalogClass) {
    list = analogChoices();
  } else {
    std::vector<std::int32_t> all(kUnitCategoryCount);
    // Any other register gets every category number, 0 up to kUnitCategoryCount - 1, in order.
    for (std::size_t k = 0; k < all.size(); ++k) all[k] = static_cast<std::int32_t>(k);
    return all;
  }
  return {list.begin(), list.end()};
}

CategoryChooser categoryChooser(std::uint16_t attributes, std::uint32_t registerId, bool olderFirmware) {
  CategoryChooser chooser;
  const RegisterAttributes word(attributes);
  if (!word.unitFollowsSource()) return chooser;
  chooser.categories = inputCategoryChoices(registerId, olderFirmware);
  // An input register with no offered categories keeps the chooser hidden, although its categories
  // were filled in.
  if (chooser.categories.empty()) return chooser;
  chooser.visible = true;
  const auto category = static_cast<std::int32_t>(word.category());
  for (const std::int32_t k : chooser.categories) {
    chooser.names.emplace_back(UnitCategoryNames[static_cast<std::size_t>(k)]);
  }
  // The first match is taken because a list may hold a category twice. A category missing from the
  // list leaves selection at -1.
  const auto found = std::ranges::find(chooser.categories, category);
  if (found != chooser.categories.end()) chooser.selected = static_cast<int>(found - chooser.categories.begin());
  return chooser;
}

UnitEditors unitEditors(std::uint16_t attributes, std::uint32_t category, std::uint16_t unitConfig) {
  UnitEditors editors;
  if (category == 0) return editors;
  editors.visible = true;
  const RegisterAttributes word(attributes);
  editors.choosersEnabled = !word.hasFixedUnits();
  editors.rateVisible = word.isRate();
  editors.includeRateVisible = word.unitFollowsSource();
  if (editors.includeRateVisible) {
    // This test uses the category stored in Attributes, not the category argument. When that
    // category allows no rate, the rate chooser is hidden even if the rate bit is set.
    if (categoryAllowsRate(categoryInfo(word.category()))) {
      editors.includeRateEnabled = true;
      editors.includeRateChecked = word.isRate();
    } else {
      editors.rateVisible = false;
    }
  }

  const std::uint32_t info = categoryInfo(category);
  const std::uint32_t numerator = numeratorKind(info);
  const std::uint32_t denominator = denominatorKind(info);
  // A numerator kind past the index table gives no names, so numerator ends at -1.
  const std::uint32_t numeratorCount = numerator < UnitCategoryIndex.size() ? UnitCategoryIndex[numerator].count : 0;
  editors.numerators = unitNames(numerator, numeratorCount);
  editors.numerator = indexWithin(numeratorUnit(unitConfig), editors.numerators.size());
  if (denominator == 0) {
    editors.rateLeft = kRateLeftWithoutDenominator;
  } else {
    // A kind's units end where a name comes back empty.
    for (std::uint32_t i = 0; i <= 0xFF; ++i) {
      std::string name = GetUnitName(static_cast<std::uint16_t>(denominator << 8 | i));
      // The loop runs at most 256 times, even if no empty name ever comes.
      if (name.empty()) break;
      editors.denominators.push_back(std::move(name));
    }
    editors.rateLeft = kRateLeftWithDenominator;
    editors.denominatorVisible = true;
    editors.denominator = indexWithin(denominatorUnit(unitConfig), editors.denominators.size());
  }
  editors.rate = static_cast<int>(ratePeriod(unitConfig));
  return editors;
}

std::optional<std::uint16_t> withUnitField(std::uint16_t unitConfig, UnitField field, int index) {
  if (index < 0) return std::nullopt;
  struct Layout {
    std::uint32_t mask;
    std::uint32_t shift;
  };
  // The rows follow the UnitField order: the numerator in bits 0-4, the denominator in bits 5-9
  // and the rate in bits 10-11.
  static constexpr Layout kLayouts[] = {{0x1Fu, 0}, {0x3E0u, 5}, {0xC00u, 10}};
  const Layout layout = kLayouts[static_cast<int>(field)];
  const std::uint32_t chosen = MakeBitField(static_cast<std::uint32_t>(index), layout.mask, layout.shift);
  // Subtracting the masked bits clears the field. For example, 0x0023 with the denominator mask
  // 0x3E0 leaves 0x0003, and then the chosen bits are added.
  const std::uint32_t value = unitConfig - (unitConfig & layout.mask) + chosen;
  return static_cast<std::uint16_t>(value);
}

}  // namespace tolvane
