/*
 * Shows and edits one row per unit category over the shared GeneralOptions. For the two combo
 * columns, data answers the choice roles. The units cell also answers the second-choice roles, so
 * the delegate shows numerator and denominator combos side by side. setData stores the edit and
 * calls cellEdited.
 */
#include "app/ui/models/options_units_model.h"

#include "app/model/settings/general_options.h"
#include "app/ui/models/choice_roles.h"

namespace tolvane::ui {

namespace {

// Categories count from zero, unlike inputs: row 0 is category 0.
std::size_t category(const QModelIndex& index) { return static_cast<std::size_t>(index.row()); }

}  // namespace

OptionsUnitsModel::OptionsUnitsModel(GeneralOptions& options, QObject* parent)
    : OptionsGridModel(options, static_cast<int>(kUnitCategoryCount), {"Category", "Units", "Scalar for Rate"},
                       parent) {}

QVariant OptionsUnitsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const std::size_t c = category(index);
  switch (index.column()) {
    case CategoryColumn:
      if (role == Qt::DisplayRole) return qtText(GeneralOptions::categoryName(c));
      break;
    case UnitsColumn:
      switch (role) {
        case Qt::DisplayRole: return qtText(options_.unitsText(c));
        case ChoiceItemsRole: return toQStringList(GeneralOptions::numeratorItems(c));
        case ChoiceIndexRole: return options_.numeratorIndex(c);
        // Units and rate combos are enabled in every row, unlike the fixed input choices.
        case ChoiceEnabledRole: return true;
        case SecondChoiceItemsRole: return toQStringList(GeneralOptions::denominatorItems(c));
        case SecondChoiceIndexRole: return options_.denominatorIndex(c);
        default: break;
      }
      break;
    case RateColumn:
      switch (role) {
        case Qt::DisplayRole: return qtText(options_.rateText(c));
        case ChoiceItemsRole: return toQStringList(GeneralOptions::rateItems(c));
        case ChoiceIndexRole: return options_.rateIndex(c);
        case ChoiceEnabledRole: return true;
        default: break;
      }
      break;
    default: break;
  }
  return {};
}

bool OptionsUnitsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const std::size_t c = category(index);
  if (index.column() == UnitsColumn) {
    const QVariantList choice = value.toList();
    // Any value that is not a two-item list, such as a bare int, is refused and nothing is stored.
    if (choice.size() != 2) return false;
    options_.setUnits(c, choice[0].toInt(), choice[1].toInt());
  } else if (index.column() == RateColumn) {
    // When setRate returns false, setData still reports success but skips cellEdited, so no edited
    // signal is raised.
    if (!options_.setRate(c, value.toInt())) return true;
  } else {
    return false;
  }
  cellEdited(index);
  return true;
}

}  // namespace tolvane::ui
