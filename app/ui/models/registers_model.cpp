#include "app/ui/models/registers_model.h"

#include "app/model/rules/group_editor.h"
#include "app/model/rules/group_rules.h"
#include "app/model/session/design_session.h"
#include "app/ui/models/model_roles.h"
#include "app/ui/models/qt_text.h"
#include "app/ui/models/row_style.h"

namespace tolvane::ui {

RegistersModel::RegistersModel(DesignSession& session, QObject* parent)
    : QAbstractTableModel(parent), session_(session) {
  session_.addObserver(*this);
}

RegistersModel::~RegistersModel() { session_.removeObserver(*this); }

void RegistersModel::setGroup(std::optional<std::int64_t> blockId) {
  // Read first: when the design cannot be read, the rows shown stay.
  std::vector<Row> rows;
  if (editor_ != nullptr) {
    blockId = editor_->blockId();
    for (const RegisterRow& edited : editor_->registers()) {
      rows.push_back({edited, registerDisplayFields(edited, editor_->group())});
    }
  } else if (blockId) {
    if (const std::optional<GroupRow> group = session_.group(*blockId)) {
      for (RegisterRow& stored : session_.registers(*blockId)) {
        RegisterDisplayFields shown = registerDisplayFields(stored, *group);
        rows.push_back({std::move(stored), std::move(shown)});
      }
    } else {
      blockId.reset();
    }
  }
  beginResetModel();
  blockId_ = blockId;
  rows_ = std::move(rows);
  endResetModel();
}

void RegistersModel::setEditor(const GroupEditor* editor) {
  editor_ = editor;
  setGroup(std::nullopt);
}

void RegistersModel::reload() { setGroup(blockId_); }

int RegistersModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RegistersModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

const RegisterRow* RegistersModel::registerAt(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return nullptr;
  return &rows_[static_cast<std::size_t>(row)].stored;
}

int RegistersModel::rowOf(std::int64_t rowId) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].stored.rowId == rowId) return static_cast<int>(i);
  }
  return -1;
}

QVariant RegistersModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.parent().isValid()) return {};
  if (index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows_.size()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  const bool invalid = isInvalidRegisterRow(row.stored, row.shown.trueModbusId);
  if (isRowStyleRole(role)) return rowStyle(role, invalid);
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case Address:
          return qtText(registerAddressText(row.shown));
        case TagId:
          return shownText(row.stored.tagIdStr);
        case RegisterName:
          return shownText(row.shown.realRegisterName);
        case DataType:
          return qtText(row.shown.dataTypeStr);
        case Category:
          return qtText(row.shown.categoryStr);
        case Units:
          return shownText(row.stored.unitStr);
        case Access:
          return qtText(row.shown.rwStr);
        default:
          return {};
      }
    case Qt::ToolTipRole:
      // Tags are often wider than their column, and so is an address no
      // map holds.
      if (index.column() == TagId) return shownText(row.stored.tagIdStr);
      if (index.column() == Address && !registerAddressHint(row.shown).empty()) {
        return qtText(registerAddressHint(row.shown));
      }
      return {};
    case RowKeyRole:
      return QVariant::fromValue<qint64>(row.stored.rowId);
    case InvalidRowRole:
      return invalid;
    default:
      return {};
  }
}

QVariant RegistersModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kHeaders[ColumnCount] = {"Address", "Tag ID",   "Register Name", "Data Type",
                                                    "Category", "Units", "R/W"};
  if (section < 0 || section >= ColumnCount) return {};
  return QString::fromLatin1(kHeaders[section]);
}

Qt::ItemFlags RegistersModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

}  // namespace tolvane::ui
