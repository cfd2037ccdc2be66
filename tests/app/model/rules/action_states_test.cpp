/*
 * Table-tests actionStates, which turns facts about the window's design into the set of enabled
 * commands. Each expected set is built up in layers, from no design through an open design, groups
 * and registers, and a few cases then switch single commands off. The test compares the whole set,
 * so a command enabled too early or too late fails. It also checks that the eight file and help
 * commands stay on in every state.
 */
#include "app/model/rules/action_states.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// The four states a design can be in, and the commands each enables.
struct StateCase {
  const char* name;
  WindowFacts facts;
  ActionStates expected;
};

// The default ActionStates is taken to hold only the commands that never depend on the design.
ActionStates alwaysOnly() { return ActionStates{}; }

ActionStates withOpenDesign() {
  ActionStates s;
  s.editMapName = s.editFirmwareVersion = s.addBlock = true;
  return s;
}

ActionStates withGroups() {
  ActionStates s = withOpenDesign();
  // Having any group enables deleting and editing groups, along with the address, name and size
  // editors.
  s.deleteBlock = s.editGroup = s.startingAddressEditor = s.groupNameEditor = s.registerSizeEditor = true;
  return s;
}

ActionStates withRegisters() {
  ActionStates s = withGroups();
  // Registers enable default units, generating and creating the manual.
  s.defaultUnits = s.generate = s.createManual = true;
  return s;
}

// gtest uses this to print a failing case by its name instead of its bytes.
void PrintTo(const StateCase& c, std::ostream* out) { *out << c.name; }

class EnableMatrix : public ::testing::TestWithParam<StateCase> {};

TEST_P(EnableMatrix, EnablesExactlyWhatTheDesignAllows) {
  const StateCase& c = GetParam();
  const ActionStates states = actionStates(c.facts);
  EXPECT_EQ(states, c.expected);
  // The commands that never depend on the design.
  EXPECT_TRUE(states.openFile && states.createFile && states.openCopy && states.extractDatabase &&
              states.generalOptions && states.helpManual && states.helpAbout && states.fileExit);
}

ActionStates focusedGroupEmpty() {
  ActionStates s = withGroups();
  // defaultUnits stays off here because the focused group holds no registers.
  s.generate = s.createManual = true;  // other groups hold registers
  return s;
}

ActionStates archiveRequestsFixTheSize() {
  ActionStates s = withRegisters();
  // With the fourth fact false, the register size editor is switched off while everything else
  // stays on.
  s.registerSizeEditor = false;
  return s;
}

ActionStates full() {
  ActionStates s = withRegisters();
  // At 128 groups, adding a group is switched off; 127 still allows it.
  s.addBlock = false;
  return s;
}

// The facts are given in their declared order. The first is whether a design is open, then the
// group count and the focused group's register count. The fourth turns the size editor off when
// false, and the fifth is the design's register count.
INSTANTIATE_TEST_SUITE_P(
    States, EnableMatrix,
    ::testing::Values(
        StateCase{"NoDesign", {}, alwaysOnly()},
        // Counts left over from a closed design enable nothing.
        StateCase{"NoDesignWithStaleCounts", {false, 3, 2, true, 5}, alwaysOnly()},
        StateCase{"NoGroups", {true, 0, 0, true, 0}, withOpenDesign()},
        StateCase{"EmptyGroups", {true, 2, 0, true, 0}, withGroups()},
        StateCase{"Registers", {true, 2, 4, true, 7}, withRegisters()},
        StateCase{"FocusedGroupEmptyOthersNot", {true, 2, 0, true, 7}, focusedGroupEmpty()},
        StateCase{"ArchiveRequestsInFocusedGroup", {true, 2, 4, false, 7}, archiveRequestsFixTheSize()},
        StateCase{"OneHundredTwentyEightGroups", {true, 128, 4, true, 7}, full()},
        StateCase{"OneHundredTwentySevenGroups", {true, 127, 4, true, 7}, withRegisters()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane
