#pragma once
// What the two grids of the options dialog share: a fixed number of rows
// over the GeneralOptions shown, a first column that names the row and is
// never edited, headers from a fixed list, and one signal for every edit
// the user makes. The grids say what their cells show and store.
#include <QAbstractTableModel>
#include <QStringList>

namespace tolvane {
class GeneralOptions;
}

namespace tolvane::ui {

class OptionsGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // The first column is shown only; every other cell opens an editor (a
  // fixed choice too, as a disabled combo that shows it).
  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Every row anew, after the options were loaded or filled with defaults.
  void reload();

 signals:
  // The user edited a cell.
  void edited();

 protected:
  OptionsGridModel(GeneralOptions& options, int rows, QStringList headers, QObject* parent);

  // Tells the views and the dialog that the cell's stored value changed.
  void cellEdited(const QModelIndex& index);

  GeneralOptions& options_;

 private:
  int rows_;
  QStringList headers_;
};

}  // namespace tolvane::ui
