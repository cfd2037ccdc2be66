#pragma once
// The target and firmware lists of the New Database and Change Target
// dialogs: each target item carries, as its data, the comma list of its
// firmware versions.
#include "app/model/target_rules.h"

class QComboBox;

namespace tolvane::ui {

// Fills the target list and selects the list's chosen target; no change
// signal is sent while it fills.
void fillTargetCombo(QComboBox& targets, const TargetList& list);
// Fills the firmware list from the chosen target's versions and selects
// the first. Returns false when the target has none.
bool fillFirmwareCombo(QComboBox& firmware, const QComboBox& targets);

}  // namespace tolvane::ui
