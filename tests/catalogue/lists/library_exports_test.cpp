// The catalogue library is loaded the way outside callers load it and its
// version directory is reached by the plain export names. (That nothing else
// is exported is checked with the list getters.)
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

class LoadedLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = dlopen(TAVROX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  void TearDown() override {
    if (handle_ != nullptr) dlclose(handle_);
  }
  void* find(const char* name) const { return dlsym(handle_, name); }

 private:
  void* handle_ = nullptr;
};

TEST_F(LoadedLibrary, DirectoryExportsCarryTheirPlainNames) {
  for (const char* name : {"GetSupportedTargets", "GetSupportedTargetFirmwareVersions", "GetSupportedFirmwareVersions",
                           "GetCurrentFirmwareVersion", "GetCurrentTargetFirmwareVersion",
                           "GetCurrentFirmwareVersionByTarget", "GetCurrentTargetModelName", "GetModelID"}) {
    EXPECT_NE(find(name), nullptr) << name;
  }
  using ModelIdFn = std::uint32_t (*)(const char*);
  const auto getModelId = reinterpret_cast<ModelIdFn>(find("GetModelID"));
  ASSERT_NE(getModelId, nullptr);
  EXPECT_EQ(getModelId("TavroBG2"), 0x32000002u);
}

}  // namespace
