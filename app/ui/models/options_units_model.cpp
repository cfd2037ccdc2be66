#include "app/ui/models/options_units_model.h"

#include "app/model/settings/general_options.h"
#include "app/ui/models/choice_roles.h"

namespace tolvane::ui {

namespace {

const char* const kHeaders[] = {"Category", "Units", "Scalar for Rate"};

std::size_t category(const QModelIndex& index) { return static_cast<std::size_t>(index.row()); }

}  // namespace

OptionsUnitsModel::OptionsUnitsModel(GeneralOptions& options, QObject* parent)
    : QAbstractTableModel(parent), options_(options) {}

int OptionsUnitsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kUnitCategoryCount);
}

int OptionsUnitsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant OptionsUnitsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const std::size_t c = category(index);
  switch (index.column()) {
    case CategoryColumn:
      if (role == Qt::DisplayRole) return qtText(GeneralOptions::categoryName(c));
      break;
    case UnitsColumn:
      switch (role) {
        case Qt::DisplayRole: return qtText(options_.unitsText(c));
        case ChoiceItemsRole: return toQStringList(GeneralOptions::numeratorItems(c));
        case ChoiceIndexRole: return options_.numeratorIndex(c);
        case ChoiceEnabledRole: return true;
        case SecondChoiceItemsRole: return toQStringList(GeneralOptions::denominatorItems(c));
        case SecondChoiceIndexRole: return options_.denominatorIndex(c);
        default: break;
      }
      break;
    case RateColumn:
      switch (role) {
        case Qt::DisplayRole: return qtText(options_.rateText(c));
        case ChoiceItemsRole: return toQStringList(GeneralOptions::rateItems(c));
        case ChoiceIndexRole: return options_.rateIndex(c);
        case ChoiceEnabledRole: return true;
        default: break;
      }
      break;
    default: break;
  }
  return {};
}

QVariant OptionsUnitsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 3) return {};
  return QString::fromLatin1(kHeaders[section]);
}

Qt::ItemFlags OptionsUnitsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (index.column() == CategoryColumn) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool OptionsUnitsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const std::size_t c = category(index);
  if (index.column() == UnitsColumn) {
    const QVariantList choice = value.toList();
    if (choice.size() != 2) return false;
    options_.setUnits(c, choice[0].toInt(), choice[1].toInt());
  } else if (index.column() == RateColumn) {
    if (!options_.setRate(c, value.toInt())) return true;
  } else {
    return false;
  }
  emit dataChanged(index, index, {Qt::DisplayRole});
  emit edited();
  return true;
}

void OptionsUnitsModel::reload() {
  beginResetModel();
  endResetModel();
}

}  // namespace tolvane::ui
