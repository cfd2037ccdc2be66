#pragma once
// The registers of one group of the open design, in their order: what the
// registers grid shows. The texts are the calculated fields of each row
// (address, data type, category, access, name shown); rows that re-
// resolution did not find show in the invalid style. The model follows
// the session by itself; the window tells it which group is focused. In
// the register-group editor it shows the editor's own copy of the group's
// registers instead.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <QAbstractTableModel>

#include "app/model/design/design_rows.h"
#include "app/model/design/register_fields.h"
#include "app/model/session/session_observer.h"

namespace tolvane {
class DesignSession;
class GroupEditor;
}

namespace tolvane::ui {

class RegistersModel final : public QAbstractTableModel, private SessionObserver {
  Q_OBJECT

 public:
  enum Column : int { Address, TagId, RegisterName, DataType, Category, Units, Access, ColumnCount };

  explicit RegistersModel(DesignSession& session, QObject* parent = nullptr);
  ~RegistersModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Shows the registers of a group; no value: none. Throws when the design
  // cannot be read, and then keeps what it showed.
  void setGroup(std::optional<std::int64_t> blockId);
  // Shows the registers of a group editor as edited, in place of any
  // group's in the design; null: none. The editor outlives the showing.
  void setEditor(const GroupEditor* editor);
  [[nodiscard]] std::optional<std::int64_t> group() const noexcept { return blockId_; }
  // The rows shown, their texts cut to a field's width (withShownTexts).
  [[nodiscard]] std::span<const RegisterRow> registers() const noexcept { return rows_; }
  [[nodiscard]] const RegisterRow* registerAt(int row) const;
  // The row of a register by its rowid; -1 when the group shown has none.
  [[nodiscard]] int rowOf(std::int64_t rowId) const;

  // Reads the group's registers again (the editor's, while one is shown).
  void reload();

 private:
  // Shows the rows held as their group now places them: only the group is
  // read again. Throws when the design cannot be read, and then keeps what
  // it showed.
  void showGroupAgain();
  void designOpened() override { setGroup(std::nullopt); }
  void designClosed() override { setGroup(std::nullopt); }
  // A group's address or register size moves its registers' addresses;
  // the registers themselves change only with registersChanged.
  void groupsChanged() override { showGroupAgain(); }
  void registersChanged() override { reload(); }

  DesignSession& session_;
  const GroupEditor* editor_ = nullptr;
  std::optional<std::int64_t> blockId_;
  std::vector<RegisterRow> rows_;
  std::vector<RegisterDisplayFields> shown_;  // of each row, in the same order
};

}  // namespace tolvane::ui
