/*
 * Checks the boot-loader flags code that the firmware-family and target-family queries read from a
 * register module. Each table case installs modules in the fixture's Registers folder and asks one
 * query. It then checks that the module read is left loaded exactly once and that another module
 * was never tried. The fixed tests cover releasing a module that lacks the export, repeated loads,
 * path-like target texts and null arguments. kNoCode is the answer whenever no module is asked or
 * none gives a code.
 */
#include "catalogue/tavrox_registers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "services_fixture.h"

namespace tavrox::testing {
namespace {

// The answer when no module gives a code. It differs from 0, which the module of build 2156 gives
// as a real code.
constexpr std::uint32_t kNoCode = 0xFFFFFFFFu;

// The codes the stand-in modules answer (see CMakeLists.txt).
constexpr std::uint32_t kCode3106 = 0xA5063106u;
constexpr std::uint32_t kCode3041 = 0x80003041u;
constexpr std::uint32_t kCodeCG2 = 0x5A0C3541u;
constexpr std::uint32_t kCodeBG2 = 0xA50B3541u;
constexpr std::uint32_t kCodeCG2Current = 0x5A0C3538u;

// Sends a case to the firmware-family query when target is null, else to the target-family query,
// so one table covers both families.
std::uint32_t query(const char* version, const char* target) {
  return target == nullptr ? GetFirmwareBootLoaderFlagsVersion(version)
                           : GetTargetBootLoaderFlagsVersion(version, target);
}

// One row of kBootCodeCases. An empty keptLoaded or neverLoaded skips that check.
struct BootCodeCase {
  const char* name;
  std::vector<std::string> installed;
  const char* version;
  const char* target;  // null: the firmware family
  std::uint32_t code;
  std::string keptLoaded;   // the module whose code was read
  std::string neverLoaded;  // a module that must not have been tried
};

// Test output names a case rather than dumping its bytes.
void PrintTo(const BootCodeCase& c, std::ostream* os) { *os << c.name; }

// Combines the services fixture with a BootCodeCase parameter, so each table row gets its own
// Registers folder.
class BootLoaderFlags : public ServicesTest, public ::testing::WithParamInterface<BootCodeCase> {};

TEST_P(BootLoaderFlags, AnswerTheCodeOfTheFoldedBuildsModule) {
  const BootCodeCase& c = GetParam();
  for (const std::string& name : c.installed) install(name);
  EXPECT_EQ(query(c.version, c.target), c.code);
  // A single query keeps a single load of the module it read, so the count of loads found for it
  // must be exactly one.
  if (!c.keptLoaded.empty()) {
    EXPECT_EQ(releaseEveryLoad(c.keptLoaded), 1) << c.keptLoaded << " is not held exactly once";
  }
  if (!c.neverLoaded.empty()) {
    EXPECT_FALSE(wasEverLoaded(c.neverLoaded)) << c.neverLoaded << " was loaded";
  }
}

// Builds up to 2155 answer kNoCode without loading, and 2156 is the first build whose module is
// asked. Texts folded onto 1100 or 2002, negative builds and texts without digits also skip
// modules. A missing firmware module falls back to the current build 3041, but a present module
// that lacks the code does not, and targets get no fallback.
const BootCodeCase kBootCodeCases[] = {
    {"FirmwareModuleAnswersItsCode", {"Tavrox_FR3106", "Tavrox_FR3041"}, "3.106", nullptr, kCode3106, "Tavrox_FR3106",
     "Tavrox_FR3041"},
    {"LastBuildWithoutCodeLoadsNothing", {"Tavrox_FR2155", "Tavrox_FR3041"}, "2.155", nullptr, kNoCode, "",
     "Tavrox_FR2155"},
    {"FirstBuildWithCodeIsAsked", {"Tavrox_FR2156"}, "2.156", nullptr, 0u, "Tavrox_FR2156", ""},
    {"OldBuildIgnoresModules", {"Tavrox_FR3041"}, "1.013", nullptr, kNoCode, "", "Tavrox_FR3041"},
    {"FoldedOldBuildIgnoresModules", {"Tavrox_FR3041"}, "1.100", nullptr, kNoCode, "", "Tavrox_FR3041"},
    {"BuildFoldedOnto2002IgnoresModules", {"Tavrox_FR3041"}, "2.002", nullptr, kNoCode, "", "Tavrox_FR3041"},
    {"NegativeBuildIgnoresModules", {"Tavrox_FR3041"}, "-3.106", nullptr, kNoCode, "", "Tavrox_FR3041"},
    {"TextWithoutDigitsIgnoresModules", {"Tavrox_FR3041"}, "", nullptr, kNoCode, "", "Tavrox_FR3041"},
    {"MissingModuleFallsBackToTheCurrentVersion", {"Tavrox_FR3041"}, "3.200", nullptr, kCode3041, "Tavrox_FR3041",
     ""},
    {"NoModuleAtAllGivesNoCode", {}, "3.200", nullptr, kNoCode, "", ""},
    {"ModuleWithoutCodeIsNotReplacedByTheCurrentOne", {"Tavrox_FR3300", "Tavrox_FR3041"}, "3.300", nullptr, kNoCode,
     "", "Tavrox_FR3041"},
    {"TargetModuleAnswersItsCodeCG2", {"TavroCG2_FR3541", "TavroBG2_FR3541"}, "3.541", "TavroCG2", kCodeCG2,
     "TavroCG2_FR3541", "TavroBG2_FR3541"},
    {"TargetModuleAnswersItsCodeBG2", {"TavroCG2_FR3541", "TavroBG2_FR3541"}, "3.541", "TavroBG2", kCodeBG2,
     "TavroBG2_FR3541", "TavroCG2_FR3541"},
    {"CurrentTargetBuildIsAskedLikeAnyOther", {"TavroCG2_FR3538"}, "3.538", "TavroCG2", kCodeCG2Current,
     "TavroCG2_FR3538", ""},
    {"TargetFamilyHasNoFallback", {"TavroCG2_FR3538"}, "3.550", "TavroCG2", kNoCode, "", "TavroCG2_FR3538"},
    {"OldTargetBuildIgnoresModules", {"TavroCG2_FR3541"}, "2.155", "TavroCG2", kNoCode, "", "TavroCG2_FR3541"},
    {"FirmwareFamilyIgnoresTargetModules", {"TavroCG2_FR3541"}, "3.541", nullptr, kNoCode, "", "TavroCG2_FR3541"},
};

// The name lambda makes each case's name the test name, so the names in kBootCodeCases must be
// unique and valid as gtest names.
INSTANTIATE_TEST_SUITE_P(Cases, BootLoaderFlags, ::testing::ValuesIn(kBootCodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

using BootLoaderFlagsModules = ServicesTest;

// The firmware module and its copy planted under a target name both lack the export. Each is
// loaded, found wanting and released, so no load of either stays held.
TEST_F(BootLoaderFlagsModules, ModuleWithoutCodeExportIsReleased) {
  install("Tavrox_FR3300");
  install("Tavrox_FR3300", "Registers/TavroCG2_FR3300.dll");
  EXPECT_EQ(GetFirmwareBootLoaderFlagsVersion("3.300"), kNoCode);
  EXPECT_EQ(GetTargetBootLoaderFlagsVersion("3.300", "TavroCG2"), kNoCode);
  EXPECT_TRUE(wasEverLoaded("Tavrox_FR3300"));
  EXPECT_EQ(releaseEveryLoad("Tavrox_FR3300"), 0);
  EXPECT_EQ(releaseEveryLoad("TavroCG2_FR3300"), 0);
}

// Each query loads afresh, so two answered queries leave two loads held, not one shared load.
TEST_F(BootLoaderFlagsModules, RepeatedQueriesReadTheSameCodeAndKeepEveryLoad) {
  install("Tavrox_FR3106");
  EXPECT_EQ(GetFirmwareBootLoaderFlagsVersion("3.106"), kCode3106);
  EXPECT_EQ(GetFirmwareBootLoaderFlagsVersion("3.106"), kCode3106);
  EXPECT_EQ(releaseEveryLoad("Tavrox_FR3106"), 2);
}

TEST_F(BootLoaderFlagsModules, TargetTextWithSeparatorOrColonLoadsNothing) {
  for (const PathTarget& c : kPathTargets) {
    // Each entry plants the module at the path its target text would point to if separators or
    // colons were honoured.
    install("TavroCG2_FR3541", c.plantedAt);
    EXPECT_EQ(GetTargetBootLoaderFlagsVersion("3.541", c.target), kNoCode) << c.target;
    EXPECT_FALSE(wasEverLoaded("TavroCG2_FR3541")) << c.target;
    // Removes the planted file so that the next entry's check is not affected by it.
    std::filesystem::remove(c.plantedAt);
  }
}

// A null version or target is refused before any module is loaded, even though matching modules
// are installed.
TEST_F(BootLoaderFlagsModules, NullArgumentGivesNoCode) {
  install("Tavrox_FR3041");
  install("TavroCG2_FR3541");
  EXPECT_EQ(GetFirmwareBootLoaderFlagsVersion(nullptr), kNoCode);
  EXPECT_EQ(GetTargetBootLoaderFlagsVersion(nullptr, "TavroCG2"), kNoCode);
  EXPECT_EQ(GetTargetBootLoaderFlagsVersion("3.541", nullptr), kNoCode);
  EXPECT_FALSE(wasEverLoaded("Tavrox_FR3041"));
  EXPECT_FALSE(wasEverLoaded("TavroCG2_FR3541"));
}

}  // namespace
}  // namespace tavrox::testing
