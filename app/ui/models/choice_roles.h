#pragma once
// Item data roles through which a grid model tells its cell editor what to
// offer: the items of a combo, which one is current, whether the combo may
// be used at all, and for unit cells the second (denominator) combo.
#include <QString>
#include <QStringList>
#include <Qt>

#include <string>
#include <vector>

namespace tolvane {

enum ChoiceRole : int {
  ChoiceItemsRole = Qt::UserRole + 1,  // QStringList
  ChoiceIndexRole,                     // int, -1 for none
  ChoiceEnabledRole,                   // bool
  SecondChoiceItemsRole,               // QStringList; empty: one combo takes the whole cell
  SecondChoiceIndexRole,               // int
};

[[nodiscard]] inline QStringList toQStringList(const std::vector<std::string>& items) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(items.size()));
  for (const auto& item : items) list.push_back(QString::fromStdString(item));
  return list;
}

}  // namespace tolvane
