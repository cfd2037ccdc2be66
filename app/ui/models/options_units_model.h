#pragma once
// The default units grid of the options dialog: one row per unit category,
// columns "Category", "Units" (numerator and denominator combos) and
// "Scalar for Rate" (rate combo). Edits go to the GeneralOptions shown.
#include "app/ui/models/options_grid_model.h"

namespace tolvane::ui {

class OptionsUnitsModel : public OptionsGridModel {
  Q_OBJECT

 public:
  enum Column { CategoryColumn = 0, UnitsColumn = 1, RateColumn = 2 };

  explicit OptionsUnitsModel(GeneralOptions& options, QObject* parent = nullptr);

  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  // Units take a QVariantList {numerator, denominator} of item indexes
  // (denominator -1 for none); the rate takes its item index.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
};

}  // namespace tolvane::ui
