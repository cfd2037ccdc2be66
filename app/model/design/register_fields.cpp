/*
 * Derives the texts shown for a register from its Attributes word and row, and builds the name a
 * catalogue register gets in a group. Text cutting works on UTF-8 code points: sequenceLength
 * reads a lead byte, and cutToCodePoints and abbreviation step through a text by it, so a
 * multibyte character is never split. composeRegisterName may read an input name from the
 * settings; everything else depends only on its arguments.
 */
#include "app/model/design/register_fields.h"

#include <algorithm>
#include <vector>

#include <boost/algorithm/string/erase.hpp>
#include <boost/algorithm/string/replace.hpp>
#include <fmt/format.h>

#include "app/model/registers/constants.h"
#include "app/model/registers/register_attributes.h"
#include "app/model/registers/register_size.h"
#include "app/model/registers/units.h"
#include "app/model/settings/settings_file.h"
#include "app/model/settings/settings_keys.h"
#include "app/model/support/text_encoding.h"
#include "common/catalog_record.h"

namespace tolvane {
namespace {

constexpr std::uint32_t kRealDateCategory = 19;
constexpr std::uint32_t kRealTimeCategory = 20;

// Length of the UTF-8 sequence that starts with byte b (1 for a stray byte).
std::size_t sequenceLength(unsigned char b) noexcept {
  // Bytes 0xF8..0xFF and continuation bytes 0x80..0xBF start no sequence and count as one byte
  // each.
  if (b >= 0xF0 && b <= 0xF7) return 4;
  if (b >= 0xE0) return b <= 0xEF ? 3 : 1;
  if (b >= 0xC0) return 2;
  return 1;
}

// The first code point of a text, as its bytes.
std::string_view firstCodePoint(std::string_view text) noexcept { return cutToCodePoints(text, 1); }

// First character, then the character after each blank at character
// positions 2 .. length-2 (1-based): "Flow Run" -> "FR".
std::string abbreviation(std::string_view classPart) {
  std::string result(firstCodePoint(classPart));
  // Work on code points so that a multibyte letter is never split.
  std::vector<std::string_view> chars;
  // The last sequence is clipped to the bytes left, so a truncated one at the end becomes one
  // short character.
  for (std::size_t i = 0; i < classPart.size();) {
    const std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(classPart[i])), classPart.size() - i);
    chars.push_back(classPart.substr(i, n));
    i += n;
  }
  // A blank at the first or last character is never looked at: in "A B" (three characters) the
  // loop does not run and the result is "A".
  for (std::size_t pos = 2; pos + 2 <= chars.size(); ++pos) {  // pos is 1-based
    if (chars[pos - 1] == " ") result.append(chars[pos]);
  }
  return result;
}

}  // namespace

std::string_view cutToCodePoints(std::string_view utf8, std::size_t maxChars) noexcept {
  std::size_t i = 0;
  for (std::size_t chars = 0; i < utf8.size() && chars < maxChars; ++chars) {
    const std::size_t n = sequenceLength(static_cast<unsigned char>(utf8[i]));
    if (i + n > utf8.size()) {  // a truncated sequence at the end counts as one character
      i = utf8.size();
      break;
    }
    i += n;
  }
  return utf8.substr(0, i);
}

std::string dataTypeText(std::uint32_t attributes) {
  const RegisterAttributes word(attributes);
  // Texts are decided before the category is read, so a text whose category bits equal 19 or 20
  // still shows String[n].
  if (word.isText()) return fmt::format("String[{}]", word.shownTextLength());
  // Date and time values are written as floating-point numbers.
  if (word.category() == kRealDateCategory || word.category() == kRealTimeCategory) return "Float";
  switch (word.dataKind()) {
    case tavrox::DataKind::Float: return "Float";
    case tavrox::DataKind::RegisterTag: return "Register Tag";
    case tavrox::DataKind::UnitsValue: return "Units";
    default: return "INT32";
  }
}

std::string categoryText(std::uint32_t attributes) {
  const RegisterAttributes word(attributes);
  if (word.isText()) return "NONE";
  // The category indexes UnitCategoryCodes directly; any value at or past its size gives the
  // unknown text.
  if (word.category() < UnitCategoryCodes.size()) return std::string(UnitCategoryCodes[word.category()]);
  return "- UNKNOWN -";
}

bool isArchiveRequestTag(std::string_view tag) noexcept {
  // Matches a substring anywhere, so a tag holding one of the three among other text also counts.
  return tag.find("PMIh_FA") != std::string_view::npos || tag.find("PMIh_SA") != std::string_view::npos ||
         tag.find("PMIh_TR") != std::string_view::npos;
}

bool isArchivePseudoRegister(std::uint32_t registerId, std::string_view tag) noexcept {
  return registerId == kPseudoRegisterId && isArchiveRequestTag(tag);
}

std::string_view accessText(std::int32_t rw) noexcept { return rw == 0 ? "RO" : "R/W"; }

std::int64_t trueModbusAddress(std::int32_t modbusId, std::int32_t groupDataType,
                               std::int64_t startingAddress) noexcept {
  // The product is taken in 64 bits before the add: with two addresses per register, ModbusID 5 in
  // a group starting at 1000 gives 1010.
  return addressPlus(startingAddress, static_cast<std::int64_t>(modbusId) * addressesPerRegister(groupDataType));
}

const std::string& realRegisterName(const RegisterRow& row) noexcept {
  if (row.fwRegisterName && !row.fwRegisterName->empty()) return *row.fwRegisterName;
  return row.registerName;
}

RegisterRow withShownTexts(const RegisterRow& row) {
  const auto shown = [](const std::string& text) { return std::string(cutToCodePoints(text, kShownTextChars)); };
  // Built field by field rather than copied: a field added to RegisterRow stays at its default
  // here until it is listed.
  RegisterRow cut;
  cut.rowId = row.rowId;
  cut.blockId = row.blockId;
  cut.modbusId = row.modbusId;
  cut.registerId = row.registerId;
  cut.registerStr = shown(row.registerStr);
  cut.tagIdStr = shown(row.tagIdStr);
  cut.registerName = shown(row.registerName);
  // A NULL FWRegisterName stays unset rather than becoming empty text, so realRegisterName falls
  // back the same way.
  if (row.fwRegisterName) cut.fwRegisterName = shown(*row.fwRegisterName);
  cut.attributes = row.attributes;
  cut.modbusFlags = row.modbusFlags;
  cut.dataType = row.dataType;
  cut.unitStr = shown(row.unitStr);
  cut.rw = row.rw;
  cut.size = row.size;
  cut.unitConfig = row.unitConfig;
  return cut;
}

RegisterDisplayFields registerDisplayFields(const RegisterRow& row, const GroupRow& group) {
  RegisterDisplayFields fields;
  fields.dataTypeStr =
      isArchivePseudoRegister(row.registerId, row.tagIdStr) ? std::string("INT16") : dataTypeText(row.attributes);
  fields.rwStr = std::string(accessText(row.rw));
  fields.categoryStr = categoryText(row.attributes);
  fields.trueModbusId = trueModbusAddress(row.modbusId, group.dataType, group.startingAddress);
  fields.groupAddressNotANumber = group.addressNotANumber.has_value();
  fields.realRegisterName = realRegisterName(row);
  return fields;
}

std::string composeRegisterName(std::uint32_t attributes, std::string_view className, std::string_view map,
                                std::int32_t instance, std::string_view registerText, const SettingsFile* settings) {
  std::string category(map);
  // Removes "Info" wherever it appears in the map text, not only as a whole word.
  boost::algorithm::erase_all(category, "Info");
  // Example: class "Flow Run Block", map "Config Fluid", instance 1, register "Base Temperature":
  // category becomes "CFluid", class part "Flow Run", name "CFluid: Base Temperature", and
  // abbreviation then gives "FR1: CFluid: Base Temperature".
  if (className == "Flow Run Block") {
    // Flow-run categories are long; their common words shrink to a letter.
    if (map != "Config") boost::algorithm::replace_all(category, "Config ", "C");
    if (map != "Holding") boost::algorithm::replace_all(category, "Holding ", "H");
  }
  std::string categoryPart(trimBlanksAndControls(category));

  std::string classText(className);
  boost::algorithm::erase_all(classText, "Block");
  const std::string classPart(trimBlanksAndControls(classText));

  // A text register drops its category, so its name starts with the class part instead.
  if (RegisterAttributes(attributes).isText()) categoryPart.clear();

  std::string name = fmt::format("{}: {}", categoryPart.empty() ? classPart : categoryPart, registerText);

  // Instance 0 or less, or an empty class part, leaves the name without an instance prefix. The
  // lookups below use instance - 1 and fall back when it is past their tables.
  if (instance > 0 && !classPart.empty()) {
    const auto index = static_cast<std::size_t>(instance - 1);
    if (classPart == "Input") {
      const std::string fallback =
          index < InputTypes.size() ? std::string(InputTypes[index].LongName) : fmt::format("Input {}", instance);
      const std::string inputName =
          settings != nullptr ? settings->readString(kInputNameSection, std::to_string(instance), fallback)
                              : fallback;
      name = fmt::format("{}: {}", inputName, name);
    } else if (classPart == "Control" && index < ControlNames.size()) {
      name = fmt::format("{}: {}", ControlNames[index], name);
    } else if (classPart == "lm Hmi Fields" && index < HmiFieldNames.size()) {
      name = fmt::format("Logic HMI {}: {}", HmiFieldNames[index], name);
    } else {
      const std::string prefix = classPart == "Calculator" ? std::string("Calculator ") : abbreviation(classPart);
      name = fmt::format("{}{}: {}", prefix, instance, name);
    }
  }
  // The whole name, prefixes included, is cut last, so a long input name can push the register
  // text past the limit.
  return std::string(cutToCodePoints(name, kRegisterNameMaxChars));
}

void checkHistoryTag(std::string_view tag, bool& archive, bool& archiveTr) noexcept {
  // A TR tag sets both flags, since isArchiveRequestTag also matches PMIh_TR.
  if (isArchiveRequestTag(tag)) archive = true;
  if (tag.find("PMIh_TR") != std::string_view::npos) archiveTr = true;
}

}  // namespace tolvane
