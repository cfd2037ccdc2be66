// The services with the delivered firmware register modules in the Registers
// folder of the current directory, as outside callers use them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "catalogue/tavrox_registers.h"
#include "services_fixture.h"
#include "tests/modules/exports/module_files.h"
#include "tests/modules/sdf/support/sdf_builder.h"

namespace tavrox::testing {
namespace {

constexpr std::uint32_t kNoCode = 0xFFFFFFFFu;

class DeliveredModules : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    for (const module_files::ModuleFile& m : module_files::kModuleFiles) {
      std::filesystem::create_symlink(module_files::moduleFilePath(m), std::filesystem::path("Registers") / m.file);
    }
  }

  // The code the module's own export answers, from the module as the library left it loaded.
  static std::uint32_t moduleOwnCode(const char* file, const std::string& exportName) {
    void* handle = dlopen(("./Registers/" + std::string(file)).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return kNoCode;
    const auto code = reinterpret_cast<std::uint32_t (*)()>(dlsym(handle, exportName.c_str()));
    const std::uint32_t value = code != nullptr ? code() : kNoCode;
    dlclose(handle);
    return value;
  }
};

TEST_F(DeliveredModules, BootLoaderCodesOfFR3106AndBG2AreEqualAndDifferFromCG2s) {
  const std::uint32_t fr3106 = GetFirmwareBootLoaderFlagsVersion("3.106");
  const std::uint32_t bg2 = GetTargetBootLoaderFlagsVersion("3.541", "TavroBG2");
  const std::uint32_t cg2 = GetTargetBootLoaderFlagsVersion("3.541", "TavroCG2");
  EXPECT_NE(fr3106, kNoCode);
  EXPECT_NE(cg2, kNoCode);
  EXPECT_EQ(fr3106, bg2);
  EXPECT_NE(fr3106, cg2);
  EXPECT_EQ(fr3106, moduleOwnCode("Tavrox_FR3106.dll", "GetTavroAFM3106BootLoaderFlagsVersionCode"));
  EXPECT_EQ(bg2, moduleOwnCode("TavroBG2_FR3541.dll", "GetTavroBG2_FM3541BootLoaderFlagsVersionCode"));
  EXPECT_EQ(cg2, moduleOwnCode("TavroCG2_FR3541.dll", "GetTavroCG2_FM3541BootLoaderFlagsVersionCode"));
  // Build 1013 is below the first build with a code; no module of build 3041 is delivered.
  EXPECT_EQ(GetFirmwareBootLoaderFlagsVersion("1.013"), kNoCode);
  EXPECT_EQ(GetFirmwareBootLoaderFlagsVersion("3.200"), kNoCode);
}

TEST_F(DeliveredModules, RefusingConverterIsPassedBackUnchanged) {
  std::array<char, 256> error{};
  EXPECT_EQ(ConvertToFirmwareVersion("in.sdf", "out.sdf", "1.013", error.data()), 0);
  EXPECT_STREQ(error.data(), "Conversion is not supported");
  EXPECT_FALSE(std::filesystem::exists("out.sdf"));
}

// Whatever the converters can convert, a missing input file fails in the
// module's converter, with the module's own short message.
TEST_F(DeliveredModules, ConvertersOfEveryFamilyAreReached) {
  struct Case {
    const char* version;
    const char* target;  // null: the firmware family
    const char* module;
  };
  const Case cases[] = {
      {"3.106", nullptr, "Tavrox_FR3106"}, {"3.541", "TavroCG2", "TavroCG2_FR3541"}, {"3.541", "TavroBG2", "TavroBG2_FR3541"}};
  for (const Case& c : cases) {
    std::array<char, 256> error{};
    std::strcpy(error.data(), "the caller's text");
    const int result = c.target == nullptr
                           ? ConvertToFirmwareVersion("missing.sdf", "out.sdf", c.version, error.data())
                           : ConvertToTargetVersion("missing.sdf", "out.sdf", c.version, c.target, error.data());
    EXPECT_EQ(result, 0) << c.module;
    const std::string message(error.data());
    EXPECT_NE(message, "the caller's text") << c.module;
    EXPECT_NE(message, "File: " + std::string(c.module) + ".dll - Does not exist") << c.module;
    EXPECT_LT(message.size(), 40u) << c.module;
    EXPECT_EQ(releaseEveryLoad(c.module), 1) << c.module << " is not held exactly once";
  }
  std::array<char, 256> error{};
  EXPECT_EQ(ConvertToTargetVersion("in.sdf", "out.sdf", "3.541", "TavroAG1", error.data()), 0);
  EXPECT_STREQ(error.data(), "File: TavroAG1_FR3541.dll - Does not exist");
}

// An older device file, converted as an outside caller asks for it: the
// library reaches the module of the build and the module rebuilds the file
// into its own layout.
TEST_F(DeliveredModules, OlderFileIsConvertedThroughTheLibrary) {
  struct Case {
    const char* version;
    const char* target;  // null: the firmware family
    std::size_t size;    // of the converted file in the module's layout
  };
  const Case cases[] = {{"3.106", nullptr, 184971}, {"3.541", "TavroCG2", 192819}, {"3.541", "TavroBG2", 179411}};
  test::SdfContents older;
  older.model = "Tavro-old";
  older.version = "3.000";
  older.records = {{test::Record::Info, test::InfoData(62, "Tavro-old", 3.0f)},
                   {test::Record::System, test::RecordData(0xFFFA5000u, 1, 96000, std::byte{0x11})},
                   {test::Record::Calibration, test::RecordData(0xFFFB5000u, 1, 2040, std::byte{0x44})},
                   {test::Record::Archive, test::RecordData(0xFFFE5000u, 1, 1420, std::byte{0x33})},
                   {test::Record::Network, test::RecordData(0xFFFC5000u, 1, 1420, std::byte{0x22})}};
  test::WriteFileBytes("older.sdf", test::BuildSdf(older));
  for (const Case& c : cases) {
    std::array<char, 256> error{};
    std::filesystem::remove("converted.sdf");
    const int result = c.target == nullptr
                           ? ConvertToFirmwareVersion("older.sdf", "converted.sdf", c.version, error.data())
                           : ConvertToTargetVersion("older.sdf", "converted.sdf", c.version, c.target, error.data());
    ASSERT_EQ(result, 1) << c.version << " " << error.data();
    const test::Bytes converted = test::ReadFileBytes("converted.sdf");
    EXPECT_EQ(converted.size(), c.size) << c.version;
    const auto parsed = test::ParseSdf(converted, 5);
    ASSERT_TRUE(parsed.has_value()) << c.version;
    EXPECT_TRUE(parsed->headerCrcHolds) << c.version;
    EXPECT_TRUE(parsed->fileCrcHolds) << c.version;
    EXPECT_EQ(parsed->trailer, 0xFFEEDDCCu) << c.version;
    for (const test::ParsedRecord& record : parsed->records) EXPECT_TRUE(record.crcHolds) << c.version;
    const char* versionField = reinterpret_cast<const char*>(parsed->header.data()) + 29;
    const std::string version(versionField, strnlen(versionField, 20));
    EXPECT_EQ(version, c.target == nullptr ? "3.106" : "3.541");
  }
}

TEST_F(DeliveredModules, MailMessagesAreDecodedByTheModulesCatalogue) {
  std::array<unsigned char, 284> message{};
  // Up to the slave-structure code: the command at offset 24, the code at 28.
  const std::uint32_t words[] = {0x0000C0FFu, 0x21414952u, 0u, 0x00ABC123u, 0x10100000u, 0x2020A000u, 0x0602u, 0xAF02u};
  std::memcpy(message.data(), words, sizeof words);
  // The line and the structure code of `message` at a detail level.
  const auto decode = [&message](const char* version, std::uint16_t level) {
    std::array<char, 674> text{};
    std::array<char, 5> code{};
    const int length = GetFirmwareCommandString(version, message.data(), text.data(), code.data(), level);
    EXPECT_EQ(length, static_cast<int>(std::strlen(text.data())));
    return std::string(text.data()) + " | " + code.data();
  };
  for (const char* version : {"3.106", "1.013"}) {
    EXPECT_EQ(decode(version, 0), "[Rec], Slave Data #10: Send Slave Info | C10") << version;
    EXPECT_EQ(decode(version, 255),
              "[Rec], MsgID: 0x00ABC, Source: Mail Manager: Manager Class (0x10100000), Destination: Flow Computer: "
              "Slave Data #10 (0x2020A000), Command: Send Slave Structure (0x0602), Slave Structure: Slave Info "
              "(0xAF02), | C10")
        << version;
  }
  // Command 0x0118 is in the catalogue of build 3106 but not in that of build 1013.
  const std::uint16_t updateGlobalSecurity = 0x0118;
  std::memcpy(message.data() + 24, &updateGlobalSecurity, sizeof updateGlobalSecurity);
  EXPECT_EQ(decode("3.106", 0), "[Rec], Slave Data #10: Update Global Security | NA");
  EXPECT_EQ(decode("1.013", 0), "[Rec], Slave Data #10: Unknown Command (0x0118) | NA");
}

}  // namespace
}  // namespace tavrox::testing
