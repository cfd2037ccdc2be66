// The shared library's getters with no module to be found: every answer comes
// from the built-in sets, whose layout readers rely on.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "getter_table.h"
#include "registers_folder.h"

namespace tavrox::testing {
namespace {

struct ExpectedCounts {
  ListKind kind;
  std::uint32_t firmware;  // TavroAG1 3.041
  std::uint32_t target;    // TavroCG2 3.538
};

constexpr ExpectedCounts kCounts[] = {
    {ListKind::Command, 259, 276},       {ListKind::SlaveStructure, 29, 29},
    {ListKind::Override, 57, 70},        {ListKind::Config, 17663, 17778},
    {ListKind::Calibr, 1392, 1740},      {ListKind::Collection, 89, 98},
    {ListKind::Ref, 19042, 19614},       {ListKind::TolvaneAddition, 880, 880},
    {ListKind::Event, 86, 87},           {ListKind::EventFlag, 733, 775},
    {ListKind::NotLegalRelevantCollection, 27, 27},
};

// Checks what follows the counted entries of a list: the end entry where the
// kind has one (first u32 0xFFFFFFFF, every other byte zero), then zero
// padding to the next 4-byte boundary and the count word there.
void expectListEnding(const void* list, std::uint32_t count, ListKind kind) {
  const ListKindInfo& info = listKindInfo(kind);
  const auto* bytes = static_cast<const unsigned char*>(list);
  const unsigned char* end = bytes + std::size_t{count} * info.entryBytes;
  if (info.hasEndEntry) {
    EXPECT_EQ(firstWord(end), 0xFFFFFFFFu);
    for (std::size_t i = 4; i < info.entryBytes; ++i) {
      ASSERT_EQ(end[i], 0) << "end entry byte " << i;
    }
    end += info.entryBytes;
  }
  const auto address = reinterpret_cast<std::uintptr_t>(end);
  const unsigned char* countWord = end + ((4 - address % 4) % 4);
  for (const unsigned char* pad = end; pad < countWord; ++pad) {
    EXPECT_EQ(*pad, 0) << "padding before the count word";
  }
  EXPECT_EQ(firstWord(countWord), count);
}

using BuiltinAnswerTest = RegistersFolderTest;

TEST_F(BuiltinAnswerTest, EveryGetterAnswersItsBuiltInTable) {
  for (const ExpectedCounts& expected : kCounts) {
    const KindGetters& g = kGetters[static_cast<std::size_t>(expected.kind)];
    SCOPED_TRACE(std::string(listKindInfo(expected.kind).listText));

    EXPECT_EQ(g.firmwareSize("3.041"), expected.firmware);
    const void* firmwareList = g.firmwareList("3.041");
    ASSERT_NE(firmwareList, nullptr);
    expectListEnding(firmwareList, expected.firmware, expected.kind);

    EXPECT_EQ(g.targetSize("3.538", "TavroCG2"), expected.target);
    const void* targetList = g.targetList("3.538", "TavroCG2");
    ASSERT_NE(targetList, nullptr);
    expectListEnding(targetList, expected.target, expected.kind);

    EXPECT_NE(firmwareList, targetList);
  }
}

// Whatever is asked for, a family without a module ends at its one built-in set.
TEST_F(BuiltinAnswerTest, AnswerDoesNotDependOnVersionOrTargetText) {
  struct Request {
    const char* version;
    const char* target;
  };
  const Request requests[] = {
      {"3.541", "TavroBG2"}, {"3.106", "TavroAG1"}, {"1.068", "tavrocg2"},
      {"", ""},              {"V3.541", "x"},       {nullptr, nullptr},
  };
  for (const KindGetters& g : kGetters) {
    SCOPED_TRACE(std::string(listKindInfo(g.kind).listText));
    const void* targetList = g.targetList("3.538", "TavroCG2");
    const std::uint32_t targetCount = g.targetSize("3.538", "TavroCG2");
    const void* firmwareList = g.firmwareList("3.041");
    const std::uint32_t firmwareCount = g.firmwareSize("3.041");
    for (const Request& r : requests) {
      EXPECT_EQ(g.targetList(r.version, r.target), targetList);
      EXPECT_EQ(g.targetSize(r.version, r.target), targetCount);
      EXPECT_EQ(g.firmwareList(r.version), firmwareList);
      EXPECT_EQ(g.firmwareSize(r.version), firmwareCount);
    }
  }
}

// A fresh current directory with no Registers folder at all.
class BuiltinAnswerWithoutRegistersFolder : public RegistersFolderTest {
 protected:
  void SetUp() override {
    RegistersFolderTest::SetUp();
    fs::remove(root() / "Registers");
  }
};

TEST_F(BuiltinAnswerWithoutRegistersFolder, AnswersFromTheBuiltInSets) {
  ASSERT_FALSE(fs::exists("Registers"));
  const std::uint32_t count = GetTargetConfigListSize("3.541", "TavroCG2");
  const std::uint32_t firmwareCount = GetFirmwareRefListSize("3.106");
  EXPECT_EQ(count, 17778u);
  EXPECT_EQ(firmwareCount, 19042u);
}

// The delivered library binds modules the same way as its objects do.
TEST_F(BuiltinAnswerTest, ModuleAnswersThroughTheSharedLibrary) {
  install("TavroCG2_FR3541");
  install("Tavrox_FR1013");
  EXPECT_EQ(GetTargetConfigListSize("3.541", "TavroCG2"), fakeAnswer(35, ListKind::Config));
  EXPECT_EQ(GetFirmwareOverrideListSize("1.013"), fakeAnswer(10, ListKind::Override));
  EXPECT_EQ(GetFirmwareEventListSize("1.013"), 86u);
}

}  // namespace
}  // namespace tavrox::testing
