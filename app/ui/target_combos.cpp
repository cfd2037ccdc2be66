#include "app/ui/target_combos.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "app/ui/models/qt_text.h"

namespace tolvane::ui {

void fillTargetCombo(QComboBox& targets, const TargetList& list) {
  const QSignalBlocker quiet(targets);
  targets.clear();
  for (const TargetChoice& choice : list.choices) {
    targets.addItem(qtText(choice.displayName), qtText(choice.firmwareVersions));
  }
  targets.setCurrentIndex(list.choices.empty() ? -1 : static_cast<int>(list.selected));
}

bool fillFirmwareCombo(QComboBox& firmware, const QComboBox& targets) {
  const QSignalBlocker quiet(firmware);
  firmware.clear();
  if (targets.currentIndex() < 0) return false;
  for (const std::string& version : firmwareChoices(coreText(targets.currentData().toString()))) {
    firmware.addItem(qtText(version));
  }
  firmware.setCurrentIndex(firmware.count() > 0 ? 0 : -1);
  return firmware.count() > 0;
}

}  // namespace tolvane::ui
