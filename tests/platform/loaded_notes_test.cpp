// Notes of loaded objects, found from an address inside the object.
#include <elf.h>

#include <gtest/gtest.h>

#include "platform/loaded_notes.h"

namespace tolvane::platform {
namespace {

int aFunctionOfThisProgram() { return 1; }

// The build id every linked object of this build carries.
TEST(LoadedNotes, FindsANoteOfTheObjectHoldingTheAddress) {
  const auto id = loadedNote(reinterpret_cast<const void*>(&aFunctionOfThisProgram), "GNU", NT_GNU_BUILD_ID);
  ASSERT_FALSE(id.empty());
  EXPECT_GE(id.size(), 8u);
}

TEST(LoadedNotes, NothingForANoteTheObjectLacksOrAnAddressNoObjectHolds) {
  const auto* program = reinterpret_cast<const void*>(&aFunctionOfThisProgram);
  EXPECT_TRUE(loadedNote(program, "Tolvane", 1).empty());
  EXPECT_TRUE(loadedNote(program, "GN", NT_GNU_BUILD_ID).empty());
  EXPECT_TRUE(loadedNote(program, "GNU", 0x7FFF).empty());
  int onTheStack = 0;
  EXPECT_TRUE(loadedNote(&onTheStack, "GNU", NT_GNU_BUILD_ID).empty());
  EXPECT_TRUE(loadedNote(nullptr, "GNU", NT_GNU_BUILD_ID).empty());
}

}  // namespace
}  // namespace tolvane::platform
