/*
 * Checks that the two conversion entry points load only the register module whose file name is
 * built from the caller's version and target texts. Each call goes through the ServicesTest
 * fixture, which installs module files, reports whether a module was ever loaded and counts the
 * loads it still holds. A parameterised table covers dispatch, the error text and modules that
 * must stay untouched. Separate fixture tests cover load counts, modules without a converter,
 * files that are not modules, path-like targets, message truncation and null arguments.
 */
#include "catalogue/tavrox_registers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "services_fixture.h"

namespace tavrox::testing {
namespace {

// Error-text buffers are 256 bytes; tests give a longer one and check that
// nothing past 256 bytes is touched.
constexpr std::size_t kErrorTextBytes = 256;
// Fill byte that every ErrorText starts with, so any byte a call writes shows up as changed.
constexpr char kUntouched = '\x5A';

struct ErrorText {
  // The 64 bytes past the 256-byte buffer are there only so that a write beyond it breaks
  // tailUntouched.
  std::array<char, kErrorTextBytes + 64> bytes;
  ErrorText() { bytes.fill(kUntouched); }
  char* data() { return bytes.data(); }
  // Reads up to the first NUL or at most 256 bytes, so an unterminated buffer still yields a
  // bounded string.
  std::string text() const { return std::string(bytes.data(), strnlen(bytes.data(), kErrorTextBytes)); }
  bool tailUntouched() const {
    return std::all_of(bytes.begin() + kErrorTextBytes, bytes.end(), [](char c) { return c == kUntouched; });
  }
  bool untouched() const {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == kUntouched; });
  }
};

// A null target selects the firmware entry point; the output name is always "out.sdf".
int convert(const char* version, const char* target, ErrorText& error, const char* input = "in.sdf") {
  return target == nullptr ? ConvertToFirmwareVersion(input, "out.sdf", version, error.data())
                           : ConvertToTargetVersion(input, "out.sdf", version, target, error.data());
}

struct ConversionCase {
  const char* name;
  std::vector<std::string> installed;
  const char* version;
  const char* target;  // null: the firmware family
  const char* input;
  int result;
  std::string errorText;
  // Empty skips the never-loaded check.
  std::string neverLoaded;  // a module that must not have been tried
};

// Test output names a case rather than dumping its bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class ConversionDispatch : public ServicesTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(ConversionDispatch, ReachesExactlyTheModuleOfTheUnfoldedBuild) {
  const ConversionCase& c = GetParam();
  for (const std::string& name : c.installed) install(name);
  ErrorText error;
  // A result of 1 means the module's converter was reached and succeeded; 0 covers both a refusing
  // converter and a module file that could not be found.
  EXPECT_EQ(convert(c.version, c.target, error, c.input), c.result);
  EXPECT_EQ(error.text(), c.errorText);
  // Holds for every case, including those whose message is built from the caller's texts.
  EXPECT_TRUE(error.tailUntouched());
  if (!c.neverLoaded.empty()) {
    EXPECT_FALSE(wasEverLoaded(c.neverLoaded)) << c.neverLoaded << " was loaded";
  }
}

// The expected messages show how the file name is derived: "1.068" gives build 1068 and no nearby
// installed build is used, "V3.106" gives build 0, and "-1.5" gives "-15" with its sign kept.
const ConversionCase kConversionCases[] = {
    {"FirmwareConverterGetsTheCallersTexts", {"Tavrox_FR3106", "Tavrox_FR3041"}, "3.106", nullptr, "in.sdf", 1,
     "ConvertToTavroAFM3106(in.sdf,out.sdf,3.106)", ""},
    {"VersionTextIsPassedOnAsGiven", {"Tavrox_FR3106"}, "3.1.06", nullptr, "in.sdf", 1,
     "ConvertToTavroAFM3106(in.sdf,out.sdf,3.1.06)", ""},
    {"ConverterFailureIsPassedBack", {"Tavrox_FR3106"}, "3.106", nullptr, "refuse", 0,
     "ConvertToTavroAFM3106(refuse,out.sdf,3.106)", ""},
    {"BuildIsNotFolded", {"Tavrox_FR1067", "Tavrox_FR1100"}, "1.067", nullptr, "in.sdf", 1,
     "ConvertToTavroAFM1067(in.sdf,out.sdf,1.067)", "Tavrox_FR1100"},
    {"FoldedBuildsModuleIsNotAsked", {"Tavrox_FR1100"}, "1.068", nullptr, "in.sdf", 0,
     "File: Tavrox_FR1068.dll - Does not exist", "Tavrox_FR1100"},
    {"NoFallbackToTheCurrentVersion", {"Tavrox_FR3041"}, "3.200", nullptr, "in.sdf", 0,
     "File: Tavrox_FR3200.dll - Does not exist", "Tavrox_FR3041"},
    {"TextWithoutDigitsIsBuildZero", {}, "V3.106", nullptr, "in.sdf", 0, "File: Tavrox_FR0.dll - Does not exist", ""},
    {"EmptyVersionReachesBuildZero", {"Tavrox_FR0"}, "", nullptr, "in.sdf", 1, "ConvertToTavroAFM0(in.sdf,out.sdf,)",
     ""},
    {"NegativeBuildKeepsItsSign", {}, "-1.5", nullptr, "in.sdf", 0, "File: Tavrox_FR-15.dll - Does not exist", ""},
    {"TargetConverterGetsTheTargetAsSourceModel", {"TavroBG2_FR3541", "TavroCG2_FR3541"}, "3.541", "TavroBG2",
     "in.sdf", 1, "ConvertToTavroBG2_FM3541(in.sdf,out.sdf,3.541,TavroBG2)", "TavroCG2_FR3541"},
    {"OtherTargetsModuleIsNotUsed", {"TavroBG2_FR3541"}, "3.541", "TavroCG2", "in.sdf", 0,
     "File: TavroCG2_FR3541.dll - Does not exist", "TavroBG2_FR3541"},
    {"NoFallbackToTheCurrentTargetVersion", {"TavroCG2_FR3538"}, "3.550", "TavroCG2", "in.sdf", 0,
     "File: TavroCG2_FR3550.dll - Does not exist", "TavroCG2_FR3538"},
    {"TargetTextIsTakenAsItIs", {"TavroCG2_FR3541"}, "3.541", "tavrocg2", "in.sdf", 0,
     "File: tavrocg2_FR3541.dll - Does not exist", "TavroCG2_FR3541"},
    {"UnknownTargetNamesItsOwnModule", {}, "3.541", "Foo", "in.sdf", 0, "File: Foo_FR3541.dll - Does not exist", ""},
    {"FirmwareFamilyIgnoresTargetModules", {"TavroCG2_FR3541"}, "3.541", nullptr, "in.sdf", 0,
     "File: Tavrox_FR3541.dll - Does not exist", "TavroCG2_FR3541"},
};

// Each case name becomes the test name, so names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, ConversionDispatch, ::testing::ValuesIn(kConversionCases),
                         [](const auto& info) { return std::string(info.param.name); });

using ConversionDispatchModules = ServicesTest;

// After two calls per module, two loads are still held for each, so every call that answered keeps
// one load.
TEST_F(ConversionDispatchModules, ModuleThatAnsweredStaysLoadedOnceForEveryCall) {
  install("Tavrox_FR3106");
  install("TavroCG2_FR3541");
  for (int call = 0; call < 2; ++call) {
    ErrorText error;
    EXPECT_EQ(convert("3.106", nullptr, error), 1);
    EXPECT_EQ(convert("3.541", "TavroCG2", error), 1);
  }
  EXPECT_EQ(releaseEveryLoad("Tavrox_FR3106"), 2);
  EXPECT_EQ(releaseEveryLoad("TavroCG2_FR3541"), 2);
}

TEST_F(ConversionDispatchModules, ModuleWithoutConverterIsReleasedAndTheBufferLeftAlone) {
  install("Tavrox_FR3300");
  // The same module is also planted under the target family's file name, so both families find a
  // file that lacks their converter.
  install("Tavrox_FR3300", "Registers/TavroCG2_FR3300.dll");
  for (const char* target : {static_cast<const char*>(nullptr), "TavroCG2"}) {
    ErrorText error;
    EXPECT_EQ(convert("3.300", target, error), 0);
    // Returns 0 without writing the buffer, unlike a missing file, which writes a message.
    EXPECT_TRUE(error.untouched());
  }
  EXPECT_TRUE(wasEverLoaded("Tavrox_FR3300"));
  // A count of 0 means each load was released again after the converter was not found.
  EXPECT_EQ(releaseEveryLoad("Tavrox_FR3300"), 0);
  EXPECT_EQ(releaseEveryLoad("TavroCG2_FR3300"), 0);
}

TEST_F(ConversionDispatchModules, FileThatIsNoModuleCountsAsMissing) {
  // A file that exists but is not a loadable module gives the same message as a missing file.
  std::ofstream("Registers/Tavrox_FR3106.dll") << "not a module";
  ErrorText error;
  EXPECT_EQ(convert("3.106", nullptr, error), 0);
  EXPECT_EQ(error.text(), "File: Tavrox_FR3106.dll - Does not exist");
}

TEST_F(ConversionDispatchModules, TargetTextWithSeparatorOrColonLoadsNothing) {
  for (const PathTarget& c : kPathTargets) {
    // plantedAt is where a real module would be found if the target text were followed as a path.
    install("TavroCG2_FR3541", c.plantedAt);
    ErrorText error;
    // The target is rejected before any load, yet the message still names the file built from the
    // unchanged target.
    EXPECT_EQ(convert("3.541", c.target, error), 0) << c.target;
    EXPECT_EQ(error.text(), "File: " + std::string(c.target) + "_FR3541.dll - Does not exist");
    EXPECT_FALSE(wasEverLoaded("TavroCG2_FR3541")) << c.target;
    std::filesystem::remove(c.plantedAt);
  }
}

// "File: " + target + "_FR3541.dll - Does not exist" is 34 characters and the
// target: 221 target characters fill the 255 characters a buffer can hold.
TEST_F(ConversionDispatchModules, LongTargetsMessageIsCutToTheBuffer) {
  // 221 fits exactly, 222 loses one character, and 600 is cut far into the target.
  for (const std::size_t targetLength : {221u, 222u, 600u}) {
    const std::string target(targetLength, 'T');
    const std::string message = "File: " + target + "_FR3541.dll - Does not exist";
    ErrorText error;
    EXPECT_EQ(convert("3.541", target.c_str(), error), 0);
    // Byte 255 is always the terminator, even when the message would run past it.
    EXPECT_EQ(error.bytes[kErrorTextBytes - 1], '\0') << targetLength;
    EXPECT_EQ(error.text(), message.substr(0, kErrorTextBytes - 1)) << targetLength;
    EXPECT_TRUE(error.tailUntouched()) << targetLength;
  }
}

TEST_F(ConversionDispatchModules, NullArgumentGivesZeroAndWritesNothing) {
  install("Tavrox_FR3106");
  install("TavroCG2_FR3541");
  // Each argument in turn is null; the last one is the error-text buffer.
  for (int nullArgument = 0; nullArgument < 4; ++nullArgument) {
    const char* texts[] = {"in.sdf", "out.sdf", "3.106", nullptr};
    texts[nullArgument] = nullptr;
    ErrorText error;
    // When the buffer itself is null, it is never handed over, so untouched() still has to hold.
    EXPECT_EQ(ConvertToFirmwareVersion(texts[0], texts[1], texts[2], nullArgument == 3 ? nullptr : error.data()), 0);
    EXPECT_TRUE(error.untouched()) << nullArgument;
  }
  for (int nullArgument = 0; nullArgument < 5; ++nullArgument) {
    const char* texts[] = {"in.sdf", "out.sdf", "3.541", "TavroCG2", nullptr};
    texts[nullArgument] = nullptr;
    ErrorText error;
    EXPECT_EQ(ConvertToTargetVersion(texts[0], texts[1], texts[2], texts[3], nullArgument == 4 ? nullptr : error.data()),
              0);
    EXPECT_TRUE(error.untouched()) << nullArgument;
  }
  // No argument set with a null in it may load either module.
  EXPECT_FALSE(wasEverLoaded("Tavrox_FR3106"));
  EXPECT_FALSE(wasEverLoaded("TavroCG2_FR3541"));
}

}  // namespace
}  // namespace tavrox::testing
