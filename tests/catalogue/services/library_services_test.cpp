// The services as outside callers reach them: the delivered shared library
// loaded at run time, its exports found by their plain names.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "services_fixture.h"

namespace tavrox::testing {
namespace {

// Each test of this fixture gets the delivered library freshly loaded, after the base fixture has
// made a fresh current directory with an empty Registers folder.
class LoadedLibraryServices : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // RTLD_NOW resolves the library's symbols at load, so a missing dependency fails this
    // assertion rather than a later call; RTLD_LOCAL keeps them out of the global namespace.
    handle_ = dlopen(TAVROX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  void TearDown() override {
    // TearDown runs even after SetUp failed its assertion, and then the handle is still null.
    if (handle_ != nullptr) dlclose(handle_);
    ServicesTest::TearDown();
  }
  template <typename Function>
  Function find(const char* name) const {
    // dlsym gives null for a name the library doesn't export, so callers assert the pointer before
    // calling it.
    return reinterpret_cast<Function>(dlsym(handle_, name));
  }

 private:
  void* handle_ = nullptr;
};

TEST_F(LoadedLibraryServices, AnswerThroughTheirPlainNames) {
  install("Tavrox_FR3106");
  install("TavroBG2_FR3541");

  using FirmwareConvert = int (*)(const char*, const char*, const char*, char*);
  using TargetConvert = int (*)(const char*, const char*, const char*, const char*, char*);
  const auto convertFirmware = find<FirmwareConvert>("ConvertToFirmwareVersion");
  const auto convertTarget = find<TargetConvert>("ConvertToTargetVersion");
  ASSERT_NE(convertFirmware, nullptr);
  ASSERT_NE(convertTarget, nullptr);
  std::array<char, 256> error{};
  EXPECT_EQ(convertFirmware("in.sdf", "out.sdf", "3.106", error.data()), 1);
  EXPECT_STREQ(error.data(), "ConvertToTavroAFM3106(in.sdf,out.sdf,3.106)");
  // Only the TavroBG2 module was installed, so no TavroCG2_FR3541 module is found: the call
  // answers 0 and names the missing file.
  EXPECT_EQ(convertTarget("in.sdf", "out.sdf", "3.541", "TavroCG2", error.data()), 0);
  EXPECT_STREQ(error.data(), "File: TavroCG2_FR3541.dll - Does not exist");

  using FirmwareCode = std::uint32_t (*)(const char*);
  using TargetCode = std::uint32_t (*)(const char*, const char*);
  const auto firmwareCode = find<FirmwareCode>("GetFirmwareBootLoaderFlagsVersion");
  const auto targetCode = find<TargetCode>("GetTargetBootLoaderFlagsVersion");
  ASSERT_NE(firmwareCode, nullptr);
  ASSERT_NE(targetCode, nullptr);
  EXPECT_EQ(firmwareCode("3.106"), 0xA5063106u);
  EXPECT_EQ(targetCode("3.541", "TavroBG2"), 0xA50B3541u);

  using CommandString = int (*)(const char*, const void*, char*, char*, std::uint16_t);
  const auto commandString = find<CommandString>("GetFirmwareCommandString");
  ASSERT_NE(commandString, nullptr);
  // Words of the message up to its slave-structure code; the command at 24, the code at 28.
  std::array<unsigned char, 284> message{};
  // The two header words are the pair the fuzz target treats as received, which opens the line
  // with "[Rec],"; command 0x0602 is one that carries a slave-structure code.
  const std::uint32_t words[] = {0x0000C0FFu, 0x21414952u, 0u, 0x00ABC123u, 0x10100000u, 0x2020A000u, 0x0602u, 0xAF02u};
  std::memcpy(message.data(), words, sizeof words);
  std::array<char, 674> text{};
  std::array<char, 5> code{};
  // The answer is the line's length: 6 characters for "[Rec]," plus 32 for the rest give 38.
  EXPECT_EQ(commandString("3.041", message.data(), text.data(), code.data(), 0), 38);
  EXPECT_STREQ(text.data(), "[Rec], Slave Data #10: Send Slave Info");
  EXPECT_STREQ(code.data(), "C10");
}

}  // namespace
}  // namespace tavrox::testing
