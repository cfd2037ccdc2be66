/*
 * Tests loadModule, findExport and releaseModule against modules built into PROBE_MODULE_DIR:
 * Probe_FR1.dll exports ProbeValue, which returns 4711, and Unresolved_FR1.dll needs a function
 * nothing defines. isModuleLoaded checks through dlopen with RTLD_NOLOAD, apart from the loader,
 * whether a module is still resident. So each test must release what it loads, or later
 * reference-count checks fail.
 */
#include "platform/module_loader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/platform/loaded_module.h"

namespace {

namespace fs = std::filesystem;
using tolvane::platform::findExport;
using tolvane::platform::loadModule;
using tolvane::platform::ModuleHandle;
using tolvane::platform::releaseModule;
using tolvane::testing::isModuleLoaded;

const std::string kProbeDir = PROBE_MODULE_DIR;
const std::string kProbePath = kProbeDir + "/Probe_FR1.dll";

using ProbeFunction = int (*)();

TEST(ModuleLoader, LoadsAModuleAndCallsItsExport) {
  ModuleHandle module = loadModule(kProbePath.c_str());
  ASSERT_NE(module, nullptr);
  auto probe = reinterpret_cast<ProbeFunction>(findExport(module, "ProbeValue"));
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe(), 4711);
  releaseModule(module);
}

TEST(ModuleLoader, ExportLookupIsExactAndCaseSensitive) {
  ModuleHandle module = loadModule(kProbePath.c_str());
  ASSERT_NE(module, nullptr);
  // The near misses are wrong case, a truncated name, a trailing space, an empty name and an
  // underscore prefix.
  for (const char* name : {"probeValue", "ProbeValu", "ProbeValue ", "", "_ProbeValue"}) {
    EXPECT_EQ(findExport(module, name), nullptr) << '"' << name << '"';
  }
  EXPECT_EQ(findExport(module, nullptr), nullptr);
  EXPECT_EQ(findExport(nullptr, "ProbeValue"), nullptr);
  releaseModule(module);
}

TEST(ModuleLoader, FailedLookupAfterAnEarlierFailureStillFindsTheExport) {
  // A stale loader error must not make the next, successful lookup look failed.
  EXPECT_EQ(loadModule((kProbeDir + "/missing.dll").c_str()), nullptr);
  ModuleHandle module = loadModule(kProbePath.c_str());
  ASSERT_NE(module, nullptr);
  // A miss between the failed load and the hit must not make the hit fail.
  EXPECT_EQ(findExport(module, "Missing"), nullptr);
  EXPECT_NE(findExport(module, "ProbeValue"), nullptr);
  releaseModule(module);
}

TEST(ModuleLoader, RefusesMissingEmptyAndNullPaths) {
  EXPECT_EQ(loadModule((kProbeDir + "/NoSuchModule.dll").c_str()), nullptr);
  // An empty or null path must not hand back the program itself.
  EXPECT_EQ(loadModule(""), nullptr);
  EXPECT_EQ(loadModule(nullptr), nullptr);
  EXPECT_FALSE(isModuleLoaded(""));
  EXPECT_FALSE(isModuleLoaded(nullptr));
}

TEST(ModuleLoader, ModuleWithUnresolvedSymbolsFailsToLoad) {
  // The missing function fails the load itself, not only a later call, and nothing stays loaded.
  EXPECT_EQ(loadModule((kProbeDir + "/Unresolved_FR1.dll").c_str()), nullptr);
  EXPECT_FALSE(isModuleLoaded((kProbeDir + "/Unresolved_FR1.dll").c_str()));
}

TEST(ModuleLoader, ModuleSymbolsStayOutOfTheGlobalScope) {
  ModuleHandle module = loadModule(kProbePath.c_str());
  ASSERT_NE(module, nullptr);
  // RTLD_DEFAULT searches only the global scope, so a hit would mean the probe's symbols had been
  // made global.
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "ProbeValue"), nullptr);
  releaseModule(module);
}

TEST(ModuleLoader, EachLoadTakesOneReferenceAndEachReleaseGivesOneBack) {
  // This holds only if every earlier test released its loads.
  ASSERT_FALSE(isModuleLoaded(kProbePath.c_str()));
  ModuleHandle first = loadModule(kProbePath.c_str());
  ModuleHandle second = loadModule(kProbePath.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second) << "one instance per module file";

  releaseModule(first);
  // The second reference keeps the module resident after the first release.
  EXPECT_TRUE(isModuleLoaded(kProbePath.c_str()));
  // The probe itself must not have left a reference behind.
  EXPECT_TRUE(isModuleLoaded(kProbePath.c_str()));
  releaseModule(second);
  EXPECT_FALSE(isModuleLoaded(kProbePath.c_str()));
}

TEST(ModuleLoader, RelativePathIsResolvedAgainstTheCurrentDirectoryOfTheCall) {
  const fs::path saved = fs::current_path();
  const fs::path elsewhere = fs::temp_directory_path();

  fs::current_path(elsewhere);
  // From the temp directory, neither the ./ form nor the bare name finds the probe.
  EXPECT_EQ(loadModule("./Probe_FR1.dll"), nullptr);
  EXPECT_EQ(loadModule("Probe_FR1.dll"), nullptr);

  fs::current_path(kProbeDir);
  ModuleHandle module = loadModule("./Probe_FR1.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_NE(findExport(module, "ProbeValue"), nullptr);
  // The relative and absolute names reach the same loaded file.
  EXPECT_TRUE(isModuleLoaded("./Probe_FR1.dll"));
  EXPECT_TRUE(isModuleLoaded(kProbePath.c_str()));

  // While that module is still loaded, the same relative path in another
  // directory must not find it.
  fs::current_path(elsewhere);
  // The same string now resolves against the temp directory, not against the file already loaded.
  EXPECT_EQ(loadModule("./Probe_FR1.dll"), nullptr);
  EXPECT_FALSE(isModuleLoaded("./Probe_FR1.dll"));

  // The directory goes back before the release, so later tests start where they began.
  fs::current_path(saved);
  releaseModule(module);
}

}  // namespace
