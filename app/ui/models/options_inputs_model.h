#pragma once
// The input grid of the options dialog: one row per device input, columns
// "Input", "Input Name" (text), "Categories" and "Calibration Type"
// (combos). Edits go to the GeneralOptions shown.
#include "app/ui/models/options_grid_model.h"

namespace tolvane::ui {

class OptionsInputsModel : public OptionsGridModel {
  Q_OBJECT

 public:
  enum Column { InputColumn = 0, NameColumn = 1, CategoryColumn = 2, CalibrationColumn = 3 };

  explicit OptionsInputsModel(GeneralOptions& options, QObject* parent = nullptr);

  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  // The name takes its text, the combos their item index.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 private:
  [[nodiscard]] static int input(const QModelIndex& index) { return index.row() + 1; }
};

}  // namespace tolvane::ui
