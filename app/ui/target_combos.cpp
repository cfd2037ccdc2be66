/*
 * Fills the target combo from a TargetList, each item carrying its firmware text as data, and
 * refills the firmware combo from the current target's data. TargetPicker ties the two together:
 * each target change refills the firmware list and enables OK only when some version was offered.
 */
#include "app/ui/target_combos.h"

#include <QAction>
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
  // An empty list selects nothing (-1); otherwise the list's selected index is used.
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

TargetPicker::TargetPicker(QComboBox& targets, QComboBox& firmware, QAction& ok)
    : QObject(&targets), targets_(targets), firmware_(firmware), ok_(ok) {
  ok_.setEnabled(false);
  connect(&targets_, &QComboBox::currentIndexChanged, this, [this] { cbxTargetChange(); });
}

void TargetPicker::setTargets(const TargetList& list) {
  fillTargetCombo(targets_, list);
  // The slot must be called here because fillTargetCombo blocks signals, so filling never fires
  // currentIndexChanged.
  cbxTargetChange();
}

void TargetPicker::cbxTargetChange() { ok_.setEnabled(fillFirmwareCombo(firmware_, targets_)); }

QString TargetPicker::targetText() const { return targets_.currentText(); }
QString TargetPicker::firmwareText() const { return firmware_.currentText(); }

}  // namespace tolvane::ui
