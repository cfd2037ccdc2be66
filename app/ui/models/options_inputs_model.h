#pragma once
// The input grid of the options dialog: one row per device input, columns
// "Input", "Input Name" (text), "Categories" and "Calibration Type"
// (combos). Edits go to the GeneralOptions shown.
#include <QAbstractTableModel>

namespace tolvane {
class GeneralOptions;
}

namespace tolvane::ui {

class OptionsInputsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { InputColumn = 0, NameColumn = 1, CategoryColumn = 2, CalibrationColumn = 3 };

  explicit OptionsInputsModel(GeneralOptions& options, QObject* parent = nullptr);

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The name takes its text, the combos their item index.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  void reload();

 signals:
  void edited();

 private:
  [[nodiscard]] static int input(const QModelIndex& index) { return index.row() + 1; }

  GeneralOptions& options_;
};

}  // namespace tolvane::ui
