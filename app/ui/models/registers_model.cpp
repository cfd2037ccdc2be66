/*
 * Keeps a snapshot of one group's registers, with their computed display fields, for the registers
 * grid. It rebuilds the snapshot whenever the session reports a change. setGroup builds new rows
 * and fields from the attached GroupEditor or from the session, then swaps them in inside one
 * reset. data pairs rows_ with shown_ by index, so both vectors are always replaced together.
 */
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
  // Removed again in the destructor; between the two, session changes arrive through the observer
  // overrides.
  session_.addObserver(*this);
}

RegistersModel::~RegistersModel() { session_.removeObserver(*this); }

void RegistersModel::setGroup(std::optional<std::int64_t> blockId) {
  // Read first: when the design cannot be read, the rows shown stay.
  std::vector<RegisterRow> rows;
  std::vector<RegisterDisplayFields> shown;
  if (editor_ != nullptr) {
    // With an editor attached, the argument is ignored: the editor's block id and its register
    // copies are shown.
    blockId = editor_->blockId();
    // The editor holds the whole texts, for OK to store; the grid keeps a
    // field's width of them.
    for (const RegisterRow& edited : editor_->registers()) {
      // rows.back() is the trimmed copy, so the display fields are computed from the same texts
      // the grid shows.
      rows.push_back(withShownTexts(edited));
      shown.push_back(registerDisplayFields(rows.back(), editor_->group()));
    }
  } else if (blockId) {
    // The grid shows a field's width of each text: the texts are read no
    // further.
    if (const std::optional<GroupRow> group = session_.group(*blockId, TextExtent::Shown)) {
      rows = session_.registers(*blockId, TextExtent::Shown);
      for (const RegisterRow& stored : rows) shown.push_back(registerDisplayFields(stored, *group));
    } else {
      // A group that is no longer found shows as no group, with no rows.
      blockId.reset();
    }
  }
  // Until here only locals changed, so a throw from the session leaves the previous rows, fields
  // and block id in place.
  beginResetModel();
  blockId_ = blockId;
  rows_ = std::move(rows);
  shown_ = std::move(shown);
  endResetModel();
}

void RegistersModel::setEditor(const GroupEditor* editor) {
  editor_ = editor;
  // No value is enough: setGroup takes the block id from the editor when one is set, and shows
  // nothing when the editor is null.
  setGroup(std::nullopt);
}

void RegistersModel::reload() { setGroup(blockId_); }

void RegistersModel::showGroupAgain() {
  // With an editor, or with no group shown, there is no stored group to reread, so a full reload
  // is used.
  if (editor_ != nullptr || !blockId_) {
    reload();
    return;
  }
  const std::optional<GroupRow> group = session_.group(*blockId_, TextExtent::Shown);
  if (!group) {
    // Gone with its registers.
    setGroup(std::nullopt);
    return;
  }
  std::vector<RegisterDisplayFields> shown;
  shown.reserve(rows_.size());
  // rows_ keeps its registers; only their fields are recomputed, such as an address that follows
  // the group's address and register size.
  for (const RegisterRow& stored : rows_) shown.push_back(registerDisplayFields(stored, *group));
  beginResetModel();
  shown_ = std::move(shown);
  endResetModel();
}

int RegistersModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int RegistersModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

const RegisterRow* RegistersModel::registerAt(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return nullptr;
  return &rows_[static_cast<std::size_t>(row)];
}

// Linear search returning the first match; also -1 when no rows are shown.
int RegistersModel::rowOf(std::int64_t rowId) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].rowId == rowId) return static_cast<int>(i);
  }
  return -1;
}

QVariant RegistersModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.parent().isValid()) return {};
  if (index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows_.size()) return {};
  const RegisterRow& stored = rows_[static_cast<std::size_t>(index.row())];
  const RegisterDisplayFields& shown = shown_[static_cast<std::size_t>(index.row())];
  // Validity is judged per row, from the stored row and its resolved Modbus id; it drives both the
  // style roles and InvalidRowRole.
  const bool invalid = isInvalidRegisterRow(stored, shown.trueModbusId);
  if (isRowStyleRole(role)) return rowStyle(role, invalid);
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case Address:
          return qtText(registerAddressText(shown));
        case TagId:
          return shownText(stored.tagIdStr);
        case RegisterName:
          return shownText(shown.realRegisterName);
        case DataType:
          return qtText(shown.dataTypeStr);
        case Category:
          return qtText(shown.categoryStr);
        case Units:
          return shownText(stored.unitStr);
        case Access:
          return qtText(shown.rwStr);
        default:
          return {};
      }
    case Qt::ToolTipRole:
      // Tags are often wider than their column, and so is an address no
      // map holds.
      if (index.column() == TagId) return shownText(stored.tagIdStr);
      if (index.column() == Address && !registerAddressHint(shown).empty()) {
        return qtText(registerAddressHint(shown));
      }
      return {};
    case RowKeyRole:
      return QVariant::fromValue<qint64>(stored.rowId);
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
  // Without ItemIsEditable, rows can be selected but are never edited in place.
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

}  // namespace tolvane::ui
