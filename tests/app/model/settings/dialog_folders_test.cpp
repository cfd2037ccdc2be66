#include "app/model/settings/dialog_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/model/settings/paths.h"
#include "tests/support/temp_folder.h"
#include "tests/support/temporary_home.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::TemporaryHome;

// Where a file dialog starts, on a fresh home and on homes that block the
// default folders.
TEST(DialogFolders, AFolderThatExistsOrADefaultFolderThatCanBeMadeElseTheHome) {
  struct Case {
    const char* name;
    // What the home holds before the dialog.
    void (*prepare)(const fs::path& home);
    // The folder the settings name, under the home.
    std::string (*folder)(const fs::path& home);
    bool startsInFolder;  // else in the home
  };
  const Case cases[] = {
      {"the default folder for designs, made on a fresh home", [](const fs::path&) {},
       [](const fs::path&) { return defaultConfigurationsFolder(); }, true},
      {"the default folder for maps, made on a fresh home", [](const fs::path&) {},
       [](const fs::path&) { return defaultMapsFolder(); }, true},
      {"a default folder spelt without its last separator", [](const fs::path&) {},
       [](const fs::path&) { return fs::path(defaultMapsFolder()).parent_path().string(); }, true},
      {"a folder the user picked", [](const fs::path& home) { fs::create_directories(home / "Plant"); },
       [](const fs::path& home) { return (home / "Plant").string() + "/"; }, true},
      {"a picked folder that has gone", [](const fs::path&) {},
       [](const fs::path& home) { return (home / "Gone").string() + "/"; }, false},
      {"a file where the default folders would go",
       [](const fs::path& home) { testing::writeBytes(home / "Quarlen Data", "not a folder"); },
       [](const fs::path&) { return defaultConfigurationsFolder(); }, false},
      {"no folder at all", [](const fs::path&) {}, [](const fs::path&) { return std::string(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFolder folder;
    const TemporaryHome home(folder / "home");
    c.prepare(folder / "home");
    const std::string wanted = c.folder(folder / "home");
    const std::string start = dialogStartFolder(wanted);
    EXPECT_EQ(start, c.startsInFolder ? wanted : (folder / "home").string());
    EXPECT_TRUE(fs::is_directory(start));
    // Only a default folder is ever made.
    if (!c.startsInFolder && !wanted.empty()) {
      EXPECT_FALSE(fs::is_directory(wanted));
    }
  }
}

}  // namespace
}  // namespace tolvane
