#pragma once
// Which commands and editors of the main window are enabled, decided from
// what the window knows about the open design.
#include <cstddef>
#include <cstdint>

namespace tolvane {

// What the enable rules look at.
struct WindowFacts {
  bool databaseOpen = false;
  std::size_t groupCount = 0;               // groups of the open design
  std::size_t focusedGroupRegisters = 0;    // registers of the focused group
  bool focusedGroupSizeChangeAllowed = true;  // see registerSizeChangeAllowed
  std::uint32_t recordsUsed = 0;            // register rows of the whole design
};

struct ActionStates {
  // Always enabled.
  bool openFile = true;         // Open Database
  bool createFile = true;       // New Database
  bool openCopy = true;         // New from Existing
  bool extractDatabase = true;  // Extract from Generated Map
  bool generalOptions = true;
  bool helpManual = true;
  bool helpAbout = true;
  bool fileExit = true;
  // Need an open design.
  bool editMapName = false;
  bool editFirmwareVersion = false;  // Change Target
  bool addBlock = false;             // and fewer than 128 groups
  // Need at least one group.
  bool deleteBlock = false;
  bool editGroup = false;            // Edit Registers
  bool startingAddressEditor = false;
  bool groupNameEditor = false;
  bool registerSizeEditor = false;   // and no archive request in the focused group
  // Need registers.
  bool defaultUnits = false;         // in the focused group
  bool generate = false;             // Create Map && Manual, anywhere in the design
  bool createManual = false;         // Create Manual Only

  bool operator==(const ActionStates&) const = default;
};

[[nodiscard]] ActionStates actionStates(const WindowFacts& facts) noexcept;

}  // namespace tolvane
