#pragma once
// Item data roles through which a grid model tells its cell editor what to
// offer: the items of a combo, which one is current, whether the combo may
// be used at all, and for unit cells the second (denominator) combo.
#include <string>
#include <vector>

#include <QStringList>
#include <Qt>

#include "app/ui/models/qt_text.h"

namespace tolvane::ui {

enum ChoiceRole : int {
  ChoiceItemsRole = Qt::UserRole + 32,  // QStringList
  ChoiceIndexRole,                     // int, -1 for none
  ChoiceEnabledRole,                   // bool
  SecondChoiceItemsRole,               // QStringList; empty: one combo takes the whole cell
  SecondChoiceIndexRole,               // int
};

[[nodiscard]] inline QStringList toQStringList(const std::vector<std::string>& items) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(items.size()));
  for (const auto& item : items) list.push_back(qtText(item));
  return list;
}

}  // namespace tolvane::ui
