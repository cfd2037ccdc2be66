// The catalogue library's getters with the delivered modules in the
// Registers folder of the current directory: the module builds answer from
// their modules, kinds a module lacks and other builds from the built-in sets.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "catalogue/tavrox_registers.h"
#include "common/catalog_record.h"
#include "tests/modules/exports/module_files.h"

namespace {

using namespace tavrox;

class RegistersFolder : public ::testing::Test {
 protected:
  // Built once before the suite's first test, so every test runs with the fixture's folder as the
  // current directory and its Registers links already in place.
  static void SetUpTestSuite() { folder_ = std::make_unique<module_files::DeliveredRegistersFolder>(); }
  // Destroying the folder restores the earlier current directory, so later suites do not run
  // inside it.
  static void TearDownTestSuite() { folder_.reset(); }

  // The address a module's own export hands out, from the module as the
  // library left it loaded.
  static const void* moduleList(const char* file, const std::string& exportName) {
    // RTLD_NOLOAD makes dlopen return null unless the module is already loaded, so this never
    // loads a module itself and the address comes only from the catalogue library's own load; the
    // path is relative to the fixture's current directory.
    void* handle = dlopen(("./Registers/" + std::string(file)).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return nullptr;
    const auto getter = reinterpret_cast<const void* (*)()>(dlsym(handle, exportName.c_str()));
    const void* list = getter == nullptr ? nullptr : getter();
    // Balances the reference this dlopen took; the library's own load is left in place.
    dlclose(handle);
    return list;
  }

  static inline std::unique_ptr<module_files::DeliveredRegistersFolder> folder_;
};

// One getter call and the size it must return; exactly one of firmware and targetFamily is set,
// and target being null picks which one the test calls.
struct SizeCase {
  const char* name;
  const char* version;
  const char* target;  // null: the firmware family
  std::uint32_t (*firmware)(const char*);
  std::uint32_t (*targetFamily)(const char*, const char*);
  std::uint32_t expected;
};

class RegistersFolderSizes : public RegistersFolder, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(RegistersFolderSizes, AnswerFromTheModuleOrTheBuiltInSet) {
  const SizeCase& c = GetParam();
  EXPECT_EQ(c.target == nullptr ? c.firmware(c.version) : c.targetFamily(c.version, c.target), c.expected);
}

// Module builds expect their module's counts from kModuleFiles, e.g. 18147 for the Config list of
// 3.106; build 1.013's module has no Event or NotLegalRelevantCollection export (-1), so those
// sizes come from the built-in firmware set, and TavroAG1 at 3.541 has no module, so it gets the
// same built-in target size as 3.538.
INSTANTIATE_TEST_SUITE_P(
    Builds, RegistersFolderSizes,
    ::testing::Values(
        SizeCase{"FR3106Config", "3.106", nullptr, GetFirmwareConfigListSize, nullptr, 18147},
        SizeCase{"FR3106Ref", "3.106", nullptr, GetFirmwareRefListSize, nullptr, 19607},
        SizeCase{"FR3106Addition", "3.106", nullptr, GetFirmwareTolvaneAdditionListSize, nullptr, 1200},
        SizeCase{"FR3106Override", "3.106", nullptr, GetFirmwareOverrideListSize, nullptr, 75},
        SizeCase{"FR3106NotLegalRelevant", "3.106", nullptr, GetFirmwareNotLegalRelevantCollectionSize, nullptr, 29},
        SizeCase{"FR3106EventFlag", "3.106", nullptr, GetFirmwareEventFlagListSize, nullptr, 733},
        SizeCase{"CG2Config", "3.541", "TavroCG2", nullptr, GetTargetConfigListSize, 17784},
        SizeCase{"CG2Ref", "3.541", "TavroCG2", nullptr, GetTargetRefListSize, 19619},
        SizeCase{"BG2Ref", "3.541", "TavroBG2", nullptr, GetTargetRefListSize, 19619},
        SizeCase{"BG2Collection", "3.541", "TavroBG2", nullptr, GetTargetCollectionListSize, 98},
        SizeCase{"FR1013Command", "1.013", nullptr, GetFirmwareCommandListSize, nullptr, 251},
        SizeCase{"FR1013Config", "1.013", nullptr, GetFirmwareConfigListSize, nullptr, 17402},
        SizeCase{"FR1013Collection", "1.013", nullptr, GetFirmwareCollectionListSize, nullptr, 83},
        // kinds the module lacks: the built-in firmware set
        SizeCase{"FR1013Event", "1.013", nullptr, GetFirmwareEventListSize, nullptr, 86},
        SizeCase{"FR1013NotLegalRelevant", "1.013", nullptr, GetFirmwareNotLegalRelevantCollectionSize, nullptr, 27},
        // builds without a module: the built-in sets
        SizeCase{"CurrentFirmware", "3.041", nullptr, GetFirmwareConfigListSize, nullptr, 17663},
        SizeCase{"CurrentTarget", "3.538", "TavroCG2", nullptr, GetTargetConfigListSize, 17778},
        SizeCase{"OtherTargetText", "3.541", "TavroAG1", nullptr, GetTargetConfigListSize, 17778}),
    [](const auto& info) { return std::string(info.param.name); });

// Equal addresses show the library hands out the module's own array, not a copy; CG2 and BG2 share
// version and counts yet come from different modules, and 3.538 of CG2 has no module, so its list
// differs from the 3.541 one.
TEST_F(RegistersFolder, ListsAreTheModulesOwnArrays) {
  const void* fr3106 = GetFirmwareConfigList("3.106");
  EXPECT_EQ(fr3106, moduleList("Tavrox_FR3106.dll", "GetTavroAFM3106ConfigList"));
  const void* cg2 = GetTargetConfigList("3.541", "TavroCG2");
  const void* bg2 = GetTargetConfigList("3.541", "TavroBG2");
  EXPECT_EQ(cg2, moduleList("TavroCG2_FR3541.dll", "GetTavroCG2_FM3541ConfigList"));
  EXPECT_EQ(bg2, moduleList("TavroBG2_FR3541.dll", "GetTavroBG2_FM3541ConfigList"));
  EXPECT_NE(cg2, bg2);
  EXPECT_NE(cg2, GetTargetConfigList("3.538", "TavroCG2"));
}

TEST_F(RegistersFolder, FirstRecordsOfBuild3106) {
  // The list is read as an array of CatalogRecord, so its first element is the first record of the
  // module's Config list.
  const auto* config = static_cast<const CatalogRecord*>(GetFirmwareConfigList("3.106"));
  // ASSERT ends the test before a null list is dereferenced.
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->tagId(), "m32_MM_MC_CategoryConfig_UnitsSelection");
  EXPECT_EQ(config->valueOffset(), 0x50u);
  const auto* collection = static_cast<const CatalogRecord*>(GetFirmwareCollectionList("3.106"));
  ASSERT_NE(collection, nullptr);
  EXPECT_EQ(collection->registerId(), 0x60600000u);
  EXPECT_EQ(collection->valueOffset(), 0x13BF0u);
}

}  // namespace
