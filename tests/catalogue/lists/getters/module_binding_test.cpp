#include "catalogue/lists/module_binding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/module_loader.h"
#include "registers_folder.h"
#include "tests/platform/loaded_module.h"

namespace tavrox::testing {
namespace {

using tolvane::platform::findExport;
using tolvane::testing::isModuleLoaded;

TEST(ModuleNames, AreBuiltFromTargetBuildAndKindText) {
  EXPECT_EQ(targetModuleFileName("TavroCG2", "3541"), "TavroCG2_FR3541.dll");
  EXPECT_EQ(targetExportName("TavroCG2", "3541", "ConfigList"), "GetTavroCG2_FM3541ConfigList");
  EXPECT_EQ(firmwareModuleFileName("3106"), "Tavrox_FR3106.dll");
  EXPECT_EQ(firmwareExportName("3106", "RefListSize"), "GetTavroAFM3106RefListSize");
  // Converters carry another head and no kind text.
  EXPECT_EQ(targetExportName("TavroBG2", "3541", "", kConverterHead), "ConvertToTavroBG2_FM3541");
  EXPECT_EQ(firmwareExportName("3106", "", kConverterHead), "ConvertToTavroAFM3106");
  // The target text is taken as it is: no case change, no trimming.
  EXPECT_EQ(targetModuleFileName(" tavrocg2", "-15"), " tavrocg2_FR-15.dll");
}

TEST(ModuleNames, OnlyNamesWithoutSeparatorOrColonArePlain) {
  struct Case {
    const char* name;
    bool plain;
  };
  const Case cases[] = {
      {"TavroCG2_FR3541.dll", true},   {"Tavrox_FR-15.dll", true},
      {"..TavroCG2_FR3541.dll", true}, {"sub/TavroCG2_FR3541.dll", false},
      {"../Tavrox_FR3106.dll", false}, {"/tmp/Tavrox_FR3106.dll", false},
      {"sub\\X_FR3541.dll", false},    {"C:X_FR3541.dll", false},
      {"X_FR3541.dll:stream", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isPlainModuleFileName(c.name), c.plain) << c.name;
  }
}

using ModuleLoaderTest = RegistersFolderTest;

TEST_F(ModuleLoaderTest, RequestedModuleIsLoadedFromTheRegistersFolderWithItsOwnExportName) {
  install("TavroCG2_FR3541");
  install("TavroCG2_FR3538");
  std::string file = "TavroCG2_FR3541.dll";
  std::string exportName = "GetTavroCG2_FM3541ConfigList";
  ModuleHandle module = TargetModuleLoader(file, exportName, "ConfigList", "TavroCG2");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(file, "./Registers/TavroCG2_FR3541.dll");
  EXPECT_EQ(exportName, "GetTavroCG2_FM3541ConfigList");
  EXPECT_NE(findExport(module, exportName.c_str()), nullptr);
  EXPECT_FALSE(wasEverLoaded("TavroCG2_FR3538")) << "the fallback is not tried after a success";
}

// After a failed first attempt both loaders name the current build's module
// and export, whether or not that module loads.
TEST_F(ModuleLoaderTest, FallbackRewritesFileAndExportNameToTheCurrentBuild) {
  install("TavroCG2_FR3538");
  install("Tavrox_FR3041");

  std::string file = "TavroCG2_FR3999.dll";
  std::string exportName = "GetTavroCG2_FM3999EventListSize";
  ModuleHandle module = TargetModuleLoader(file, exportName, "EventListSize", "TavroCG2");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(file, "./Registers/TavroCG2_FR3538.dll");
  EXPECT_EQ(exportName, "GetTavroCG2_FM3538EventListSize");
  EXPECT_NE(findExport(module, exportName.c_str()), nullptr);

  file = "Tavrox_FR3025.dll";
  exportName = "GetTavroAFM3025RefList";
  module = FirmwareModuleLoader(file, exportName, "RefList");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(file, "./Registers/Tavrox_FR3041.dll");
  EXPECT_EQ(exportName, "GetTavroAFM3041RefList");
  EXPECT_NE(findExport(module, exportName.c_str()), nullptr);

  // The other target's current-build module is not there: nothing loads,
  // but the names still point at the current build.
  file = "TavroBG2_FR3541.dll";
  exportName = "GetTavroBG2_FM3541ConfigList";
  EXPECT_EQ(TargetModuleLoader(file, exportName, "ConfigList", "TavroBG2"), nullptr);
  EXPECT_EQ(file, "./Registers/TavroBG2_FR3538.dll");
  EXPECT_EQ(exportName, "GetTavroBG2_FM3538ConfigList");
}

TEST_F(ModuleLoaderTest, UnloadableRequestedFileFallsBackToTheCurrentBuild) {
  std::ofstream("Registers/Tavrox_FR3025.dll") << "not a module";
  install("Tavrox_FR3041");
  std::string file = "Tavrox_FR3025.dll";
  std::string exportName = "GetTavroAFM3025ConfigList";
  EXPECT_NE(FirmwareModuleLoader(file, exportName, "ConfigList"), nullptr);
  EXPECT_EQ(exportName, "GetTavroAFM3041ConfigList");
}

TEST_F(ModuleLoaderTest, RepeatedLoadsGiveTheSameInstance) {
  install("TavroCG2_FR3541");
  std::string file = "TavroCG2_FR3541.dll";
  std::string exportName;
  ModuleHandle first = TargetModuleLoader(file, exportName, "ConfigList", "TavroCG2");
  file = "TavroCG2_FR3541.dll";
  ModuleHandle second = TargetModuleLoader(file, exportName, "ConfigList", "TavroCG2");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
}

TEST_F(ModuleLoaderTest, ModulesOutsideTheRegistersFolderAreNotFound) {
  // Beside Registers/ rather than in it.
  install("Tavrox_FR3041", "Tavrox_FR3041.dll");
  std::string file = "Tavrox_FR3041.dll";
  std::string exportName = "GetTavroAFM3041ConfigList";
  EXPECT_EQ(FirmwareModuleLoader(file, exportName, "ConfigList"), nullptr);
  EXPECT_FALSE(wasEverLoaded("Tavrox_FR3041"));
}

// A target text is the only way a caller can put a path into a module file
// name. Even with a loadable module planted where the path would lead, for the
// requested build and for the fallback alike, nothing may be loaded.
TEST_F(ModuleLoaderTest, TargetTextWithSeparatorOrColonLoadsNothing) {
  struct Case {
    const char* target;
    const char* plantedDir;  // where target + "_FR<build>.dll" would resolve
    const char* plantedStem;
  };
  const Case cases[] = {
      {"sub/TavroCG2", "Registers/sub", "TavroCG2"},
      {"../TavroCG2", ".", "TavroCG2"},
      {"Tavro\\CG2", "Registers", "Tavro\\CG2"},
      {"Tavro:CG2", "Registers", "Tavro:CG2"},
  };
  for (const Case& c : cases) {
    for (const char* build : {"3541", "3538"}) {
      install("TavroCG2_FR3541", fs::path(c.plantedDir) / (std::string(c.plantedStem) + "_FR" + build + ".dll"));
    }
    std::string file = std::string(c.target) + "_FR3541.dll";
    std::string exportName = "Get" + std::string(c.target) + "_FM3541ConfigList";
    EXPECT_EQ(TargetModuleLoader(file, exportName, "ConfigList", c.target), nullptr) << c.target;
    EXPECT_EQ(file, "./Registers/" + std::string(c.target) + "_FR3538.dll");
    EXPECT_FALSE(wasEverLoaded("TavroCG2_FR3541")) << c.target;
    EXPECT_FALSE(isModuleLoaded(("./Registers/" + std::string(c.target) + "_FR3541.dll").c_str()));
  }
}

}  // namespace
}  // namespace tavrox::testing
