/*
 * Shows and edits one row per device input over the shared GeneralOptions. data maps each column
 * and role to a getter, and the combo columns answer the choice roles that a choice delegate
 * reads. setData writes the edited column back, then calls cellEdited so the view repaints and the
 * dialog hears edited.
 */
#include "app/ui/models/options_inputs_model.h"

#include "app/model/settings/general_options.h"
#include "app/ui/models/choice_roles.h"

namespace tolvane::ui {

OptionsInputsModel::OptionsInputsModel(GeneralOptions& options, QObject* parent)
    : OptionsGridModel(options, static_cast<int>(kInputCount),
                       {"Input", "Input Name", "Categories", "Calibration Type"}, parent) {}

QVariant OptionsInputsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Inputs count from one: row 0 is input 1, as input() adds one to the row.
  const int n = input(index);
  switch (index.column()) {
    case InputColumn:
      if (role == Qt::DisplayRole) return qtText(GeneralOptions::inputShortName(n));
      break;
    case NameColumn:
      if (role == Qt::DisplayRole || role == Qt::EditRole) return qtText(options_.inputName(n));
      break;
    case CategoryColumn:
      switch (role) {
        case Qt::DisplayRole: return qtText(options_.inputCategoryText(n));
        case ChoiceItemsRole: return toQStringList(options_.categoryItems(n));
        case ChoiceIndexRole: return options_.categoryIndex(n);
        // Whether the delegate's combo is enabled; a fixed category still shows its text, in a
        // disabled combo.
        case ChoiceEnabledRole: return GeneralOptions::categoryEditable(n);
        default: break;
      }
      break;
    case CalibrationColumn:
      switch (role) {
        case Qt::DisplayRole: return qtText(options_.inputCalibrationText(n));
        case ChoiceItemsRole: return toQStringList(GeneralOptions::calibrationItems(n));
        case ChoiceIndexRole: return options_.calibrationIndex(n);
        case ChoiceEnabledRole: return GeneralOptions::calibrationEditable(n);
        default: break;
      }
      break;
    default: break;
  }
  return {};
}

bool OptionsInputsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const int n = input(index);
  switch (index.column()) {
    case NameColumn: {
      const std::string name = coreText(value.toString());
      // An unchanged name returns true without calling cellEdited, so leaving the editor without a
      // change raises no edited signal.
      if (name == options_.inputName(n)) return true;
      options_.setInputName(n, name);
      break;
    }
    case CategoryColumn:
      // A fixed category refuses the write, and returning false leaves the stored index as it was.
      if (!GeneralOptions::categoryEditable(n)) return false;
      options_.setCategoryIndex(n, value.toInt());
      break;
    case CalibrationColumn:
      if (!GeneralOptions::calibrationEditable(n)) return false;
      options_.setCalibrationIndex(n, value.toInt());
      break;
    default: return false;
  }
  // Reached only after one of the three columns stored a value.
  cellEdited(index);
  return true;
}

}  // namespace tolvane::ui
