/*
 * Derives the main window's enabled commands from WindowFacts. Beyond the always-enabled ones,
 * each needs an open design, and some also need groups, registers in the focused group, or
 * register rows in the design.
 */
#include "app/model/rules/action_states.h"

#include "app/model/rules/group_rules.h"

namespace tolvane {

ActionStates actionStates(const WindowFacts& facts) noexcept {
  ActionStates states;
  const bool open = facts.databaseOpen;
  // A closed design has no groups, whatever a caller counted.
  const bool hasGroups = open && facts.groupCount > 0;
  const bool hasRecords = open && facts.recordsUsed > 0;

  states.editMapName = open;
  states.editFirmwareVersion = open;
  // Add Block switches off once the group count reaches kMaxGroups.
  states.addBlock = open && facts.groupCount < kMaxGroups;

  states.deleteBlock = hasGroups;
  states.editGroup = hasGroups;
  states.startingAddressEditor = hasGroups;
  states.groupNameEditor = hasGroups;
  states.registerSizeEditor = hasGroups && facts.focusedGroupSizeChangeAllowed;

  states.defaultUnits = hasGroups && facts.focusedGroupRegisters > 0;
  states.generate = hasRecords;
  states.createManual = hasRecords;
  return states;
}

}  // namespace tolvane
