#pragma once
// The target and firmware lists of the New Database and Change Target
// dialogs: each target item carries, as its data, the comma list of its
// firmware versions.
#include <QObject>
#include <QString>

#include "app/model/rules/target_rules.h"

class QAction;
class QComboBox;

namespace tolvane::ui {

// Fills the target list and selects the list's chosen target; no change
// signal is sent while it fills.
void fillTargetCombo(QComboBox& targets, const TargetList& list);
// Fills the firmware list from the chosen target's versions and selects
// the first. Returns false when the target has none.
bool fillFirmwareCombo(QComboBox& firmware, const QComboBox& targets);

// The pair of lists in a dialog: choosing a target offers its firmware
// versions, the first selected; OK is enabled only while a version is
// offered.
class TargetPicker final : public QObject {
  Q_OBJECT

 public:
  TargetPicker(QComboBox& targets, QComboBox& firmware, QAction& ok);

  // Fills the target list and offers the chosen target's versions.
  void setTargets(const TargetList& list);
  // The chosen target's display text ("TavroC-G2") and firmware text.
  [[nodiscard]] QString targetText() const;
  [[nodiscard]] QString firmwareText() const;

 private:
  void cbxTargetChange();

  QComboBox& targets_;
  QComboBox& firmware_;
  QAction& ok_;
};

}  // namespace tolvane::ui
