/*
 * Keeps a copy of the session's group rows with their shown texts and serves them to the groups
 * grid. The copy is read at construction and again on every open, close or change of groups. data
 * gives each column's text, a tooltip on the address, the BlockID and the invalid flag, and lets
 * row_style colour invalid rows. rowOf and blockIdAt map between grid rows and BlockIDs.
 */
#include "app/ui/models/groups_model.h"

#include "app/model/rules/group_rules.h"
#include "app/model/session/design_session.h"
#include "app/ui/models/model_roles.h"
#include "app/ui/models/qt_text.h"
#include "app/ui/models/row_style.h"

namespace tolvane::ui {

GroupsModel::GroupsModel(DesignSession& session, QObject* parent) : QAbstractTableModel(parent), session_(session) {
  // Registering is what makes the designOpened, designClosed and groupsChanged overrides reload
  // the rows.
  session_.addObserver(*this);
  rows_ = session_.groups(TextExtent::Shown);
}

GroupsModel::~GroupsModel() { session_.removeObserver(*this); }

void GroupsModel::reload() {
  // Read first: when the design cannot be read, the rows shown stay.
  std::vector<GroupRow> rows = session_.groups(TextExtent::Shown);
  // The whole vector is replaced, so a reset is needed: views must drop every index they hold.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int GroupsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int GroupsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

const GroupRow* GroupsModel::groupAt(int row) const {
  // Negative or past-the-end rows give nullptr, which blockIdAt turns into no value.
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return nullptr;
  return &rows_[static_cast<std::size_t>(row)];
}

std::optional<std::int64_t> GroupsModel::blockIdAt(int row) const {
  const GroupRow* group = groupAt(row);
  return group != nullptr ? std::optional<std::int64_t>(group->blockId) : std::nullopt;
}

int GroupsModel::rowOf(std::int64_t blockId) const {
  // A linear scan in address order. A group that the last reload no longer holds gives -1.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].blockId == blockId) return static_cast<int>(i);
  }
  return -1;
}

QVariant GroupsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.parent().isValid()) return {};
  const GroupRow* group = groupAt(index.row());
  if (group == nullptr) return {};
  // Worked out once per call, because both the style roles and InvalidRowRole use it.
  const bool invalid = isInvalidGroupRow(*group);
  // The style roles are answered before the switch, so an invalid row is styled in every column.
  if (isRowStyleRole(role)) return rowStyle(role, invalid);
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case StartingAddress:
          return shownText(groupAddressText(*group));
        case BlockName:
          return shownText(group->blockName);
        case DataType:
          return qtText(registerSizeText(group->dataType));
        default:
          return {};
      }
    case Qt::ToolTipRole:
      // Why no map holds the group's address, when none does.
      if (index.column() == StartingAddress && !groupAddressHint(*group).empty()) {
        return qtText(groupAddressHint(*group));
      }
      return {};
    case RowKeyRole:
      return QVariant::fromValue<qint64>(group->blockId);
    case InvalidRowRole:
      return invalid;
    default:
      return {};
  }
}

QVariant GroupsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case StartingAddress:
      return QStringLiteral("Address");
    case BlockName:
      return QStringLiteral("Group Name");
    case DataType:
      return QStringLiteral("Register Size");
    default:
      return {};
  }
}

Qt::ItemFlags GroupsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // There is no ItemIsEditable flag, so the grid's cells cannot be edited in place.
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

}  // namespace tolvane::ui
