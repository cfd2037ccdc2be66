/*
 * Gives every options grid the same frame: rows and headers are fixed at construction, and only
 * horizontal display captions are answered. Derived grids supply their own data and call
 * cellEdited after each write.
 */
#include "app/ui/models/options_grid_model.h"

#include <utility>

namespace tolvane::ui {

OptionsGridModel::OptionsGridModel(GeneralOptions& options, int rows, QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), options_(options), rows_(rows), headers_(std::move(headers)) {}

int OptionsGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int OptionsGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant OptionsGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers_.size()) return {};
  return headers_[section];
}

Qt::ItemFlags OptionsGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (index.column() == 0) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void OptionsGridModel::reload() {
  // An empty reset is enough: the model keeps no copy of the options, so every view reads every
  // cell again from options_.
  beginResetModel();
  endResetModel();
}

void OptionsGridModel::cellEdited(const QModelIndex& index) {
  emit dataChanged(index, index, {Qt::DisplayRole});
  emit edited();
}

}  // namespace tolvane::ui
