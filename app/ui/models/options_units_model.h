#pragma once
// The default units grid of the options dialog: one row per unit category,
// columns "Category", "Units" (numerator and denominator combos) and
// "Scalar for Rate" (rate combo). Edits go to the GeneralOptions shown.
#include <QAbstractTableModel>

namespace tolvane {
class GeneralOptions;
}

namespace tolvane::ui {

class OptionsUnitsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { CategoryColumn = 0, UnitsColumn = 1, RateColumn = 2 };

  explicit OptionsUnitsModel(GeneralOptions& options, QObject* parent = nullptr);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Units take a QVariantList {numerator, denominator} of item indexes
  // (denominator -1 for none); the rate takes its item index.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // Every row anew, after the options were loaded or filled with defaults.
  void reload();

 signals:
  // The user edited a cell.
  void edited();

 private:
  GeneralOptions& options_;
};

}  // namespace tolvane::ui
