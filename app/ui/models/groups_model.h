#pragma once
// The groups of the open design, in address order: what the groups grid
// shows. Its display texts are the cells; rows that overlap an earlier
// group (or whose mark is unknown) show in the invalid style. The model
// follows the session by itself.
#include <cstdint>
#include <optional>
#include <vector>

#include <QAbstractTableModel>

#include "app/model/design/design_rows.h"
#include "app/model/session/session_observer.h"

namespace tolvane {
class DesignSession;
}

namespace tolvane::ui {

class GroupsModel final : public QAbstractTableModel, private SessionObserver {
  Q_OBJECT

 public:
  enum Column : int { StartingAddress, BlockName, DataType, ColumnCount };

  explicit GroupsModel(DesignSession& session, QObject* parent = nullptr);
  ~GroupsModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The row of a group; -1 when the design has no such group.
  [[nodiscard]] int rowOf(std::int64_t blockId) const;
  [[nodiscard]] std::optional<std::int64_t> blockIdAt(int row) const;
  [[nodiscard]] const GroupRow* groupAt(int row) const;

  // Reads the groups again.
  void reload();

 private:
  void designOpened() override { reload(); }
  void designClosed() override { reload(); }
  void groupsChanged() override { reload(); }

  DesignSession& session_;
  std::vector<GroupRow> rows_;
};

}  // namespace tolvane::ui
