// The getters' answers when firmware register modules are present.
#include <gtest/gtest.h>

#include <string>

#include "catalogue/data/builtin_tables.h"
#include "getter_table.h"
#include "platform/module_loader.h"
#include "registers_folder.h"
#include "tests/platform/loaded_module.h"

namespace tavrox::testing {
namespace {

using tolvane::platform::ModuleHandle;
using tolvane::platform::releaseModule;
using tolvane::testing::isModuleLoaded;

using ModuleGetterTest = RegistersFolderTest;

const void* builtinList(BuiltinSet set, ListKind kind) { return data::builtinTable(set, kind).first; }
std::uint32_t builtinCount(BuiltinSet set, ListKind kind) { return data::builtinTable(set, kind).count; }

// Every getter must call its own kind's export of its own family's module.
TEST_F(ModuleGetterTest, ModuleOfTheRequestedBuildAnswersEveryKind) {
  install("TavroCG2_FR3541");
  install("TavroCG2_FR3538");
  install("Tavrox_FR1100");
  install("Tavrox_FR3041");
  for (const KindGetters& g : kGetters) {
    SCOPED_TRACE(std::string(listKindInfo(g.kind).listText));
    EXPECT_EQ(g.targetSize("3.541", "TavroCG2"), fakeAnswer(35, g.kind));
    EXPECT_EQ(firstWord(g.targetList("3.541", "TavroCG2")), fakeAnswer(35, g.kind));
    // 1.068 folds onto build 1100.
    EXPECT_EQ(g.firmwareSize("1.068"), fakeAnswer(11, g.kind));
    EXPECT_EQ(firstWord(g.firmwareList("1.068")), fakeAnswer(11, g.kind));
  }
}

TEST_F(ModuleGetterTest, VersionTextsThatFoldOrParseAlikeReachTheSameModule) {
  install("Tavrox_FR1100");
  install("Tavrox_FR3041");
  for (const char* version : {"1.068", "1.066", "1.071", "1.100", "1.1.00", "11.00", " 1.100", "1.100a"}) {
    EXPECT_EQ(GetFirmwareConfigListSize(version), fakeAnswer(11, ListKind::Config)) << version;
  }
  // Neighbours that do not fold onto 1100 end at the current build's module.
  for (const char* version : {"1.065", "1.072", "1.101", "1,100", "V1.100"}) {
    EXPECT_EQ(GetFirmwareConfigListSize(version), fakeAnswer(30, ListKind::Config)) << version;
  }
}

// The current build's module only has the current build's export names, so
// an answer from it shows that the export name was rewritten too.
TEST_F(ModuleGetterTest, MissingModuleFallsBackToTheCurrentBuildsModule) {
  install("TavroCG2_FR3538");
  install("Tavrox_FR3041");
  for (const KindGetters& g : kGetters) {
    SCOPED_TRACE(std::string(listKindInfo(g.kind).listText));
    EXPECT_EQ(g.targetSize("3.541", "TavroCG2"), fakeAnswer(38, g.kind));
    EXPECT_EQ(firstWord(g.targetList("3.541", "TavroCG2")), fakeAnswer(38, g.kind));
    EXPECT_EQ(g.firmwareSize("3.025"), fakeAnswer(30, g.kind));
    EXPECT_EQ(firstWord(g.firmwareList("3.025")), fakeAnswer(30, g.kind));
  }
}

TEST_F(ModuleGetterTest, TargetWithoutAnyModuleGetsTheBuiltInTargetSet) {
  install("TavroCG2_FR3541");
  install("TavroCG2_FR3538");
  // TavroBG2_FR3541.dll and TavroBG2_FR3538.dll are both missing.
  EXPECT_EQ(GetTargetConfigList("3.541", "TavroBG2"), builtinList(BuiltinSet::Target, ListKind::Config));
  EXPECT_EQ(GetTargetConfigListSize("3.541", "TavroBG2"), builtinCount(BuiltinSet::Target, ListKind::Config));
  // Export names are matched exactly, so another letter case finds no export.
  EXPECT_EQ(GetTargetRefListSize("3.541", "tavrocg2"), builtinCount(BuiltinSet::Target, ListKind::Ref));
}

// Module 1013 has no event lists. Its getter must give the module back and
// answer from the built-in set, without going on to the current build's
// module, which does have them.
TEST_F(ModuleGetterTest, ModuleLackingTheExportIsReleasedAndTheBuiltInSetAnswers) {
  install("Tavrox_FR1013");
  install("Tavrox_FR3041");
  const std::string path = "./Registers/Tavrox_FR1013.dll";
  for (ListKind kind : {ListKind::TolvaneAddition, ListKind::Event, ListKind::EventFlag,
                        ListKind::NotLegalRelevantCollection}) {
    const KindGetters& g = kGetters[static_cast<std::size_t>(kind)];
    SCOPED_TRACE(std::string(listKindInfo(kind).listText));
    EXPECT_EQ(g.firmwareList("1.013"), builtinList(BuiltinSet::Firmware, kind));
    EXPECT_FALSE(isModuleLoaded(path.c_str()));
    EXPECT_EQ(g.firmwareSize("1.013"), builtinCount(BuiltinSet::Firmware, kind));
    EXPECT_FALSE(isModuleLoaded(path.c_str()));
  }
  EXPECT_TRUE(wasEverLoaded("Tavrox_FR1013"));

  // A kind that it does export is answered, and then the module stays.
  EXPECT_EQ(GetFirmwareCommandListSize("1.013"), fakeAnswer(10, ListKind::Command));
  EXPECT_TRUE(isModuleLoaded(path.c_str()));
}

TEST_F(ModuleGetterTest, ModulesNullAndZeroArePassedOn) {
  install("Tavrox_FR3106");
  install("Tavrox_FR3041");
  for (const KindGetters& g : kGetters) {
    SCOPED_TRACE(std::string(listKindInfo(g.kind).listText));
    EXPECT_EQ(g.firmwareList("3.106"), nullptr);
    EXPECT_EQ(g.firmwareSize("3.106"), 0u);
  }
}

// Callers keep pointers into a module's data, so every answered call keeps
// one more load reference: exactly one, as each call loads afresh.
TEST_F(ModuleGetterTest, EachAnsweredCallKeepsOneReferenceToItsModule) {
  install("Tavrox_FR2002");
  const char* path = "./Registers/Tavrox_FR2002.dll";
  ASSERT_FALSE(isModuleLoaded(path));
  const void* list = GetFirmwareCalibrList("2.001");
  EXPECT_EQ(GetFirmwareCalibrListSize("1.905"), fakeAnswer(20, ListKind::Calibr));
  EXPECT_EQ(firstWord(list), fakeAnswer(20, ListKind::Calibr));

  // Take one reference of our own to reach the module, then give back ours
  // and the two the getters kept.
  ModuleHandle module = tolvane::platform::loadModule(path);
  ASSERT_NE(module, nullptr);
  releaseModule(module);
  releaseModule(module);
  EXPECT_TRUE(isModuleLoaded(path));
  releaseModule(module);
  EXPECT_FALSE(isModuleLoaded(path));
}

TEST_F(ModuleGetterTest, TargetTextWithSeparatorOrColonGetsTheBuiltInSet) {
  for (const char* target : {"sub/TavroCG2", "Tavro\\CG2", "Tavro:CG2"}) {
    const std::string stem = target;
    install("TavroCG2_FR3541", "Registers/" + stem + "_FR3541.dll");
    install("TavroCG2_FR3541", "Registers/" + stem + "_FR3538.dll");
    EXPECT_EQ(GetTargetCommandListSize("3.541", target), builtinCount(BuiltinSet::Target, ListKind::Command));
    EXPECT_EQ(GetTargetCommandList("3.538", target), builtinList(BuiltinSet::Target, ListKind::Command));
    EXPECT_FALSE(wasEverLoaded("TavroCG2_FR3541")) << target;
  }
}

// A version text without leading digits is build 0, so its module is
// Tavrox_FR0.dll with exports GetTavroAFM0...; a null text counts as empty.
TEST_F(ModuleGetterTest, VersionTextWithoutDigitsIsBuildZero) {
  install("Tavrox_FR0");
  install("Tavrox_FR3041");
  for (const char* version : {"", "V3.541", ".", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(GetFirmwareRefListSize(version), fakeAnswer(1, ListKind::Ref)) << version;
  }
  EXPECT_EQ(GetTargetRefListSize(nullptr, nullptr), builtinCount(BuiltinSet::Target, ListKind::Ref));
  EXPECT_EQ(GetTargetRefList("3.541", nullptr), builtinList(BuiltinSet::Target, ListKind::Ref));
}

}  // namespace
}  // namespace tavrox::testing
