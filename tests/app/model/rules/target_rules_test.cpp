#include "app/model/rules/target_rules.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/model/catalogue/catalogue_library.h"

namespace tolvane {
namespace {

// A version directory of the test's making; it has no lists.
class Directory final : public CatalogueLibrary {
 public:
  // current is the version the generation-1 target is compared with, and currentTarget the one
  // every other model text is compared with, as the note cases show.
  std::string current = "3.041";
  std::string currentTarget = "3.538";
  std::string targets = "TavroCG2,TavroBG2,TavroAG1";
  std::map<std::string, std::string> versions;

  const char* currentFirmwareVersion() const override { return current.c_str(); }
  const char* currentTargetFirmwareVersion() const override { return currentTarget.c_str(); }
  const char* supportedTargets() const override { return targets.c_str(); }
  // A target without an entry gets an empty version text, which firmwareChoices turns into no
  // choices.
  const char* supportedTargetFirmwareVersions(const char* target) const override {
    const auto found = versions.find(target);
    return found != versions.end() ? found->second.c_str() : "";
  }
  // The list methods return zero or null; none of these tests reads them.
  std::uint32_t modelId(const char*) const override { return 0; }
  const void* firmwareList(CatalogueListKind, const char*) const override { return nullptr; }
  std::uint32_t firmwareOverrideListSize(const char*) const override { return 0; }
  const void* targetList(CatalogueListKind, const char*, const char*) const override { return nullptr; }
  std::uint32_t targetOverrideListSize(const char*, const char*) const override { return 0; }
};

TEST(TargetCaption, ShowsTheDisplayFormOfTheTargetAndTheFirmware) {
  // The display form puts a dash before the trailing G and its digit.
  EXPECT_EQ(targetCaption("TavroAG1", "3.041"), "Target: TavroA-G1 (Firmware 3.041)");
  EXPECT_EQ(targetCaption("TavroCG2", "3.538"), "Target: TavroC-G2 (Firmware 3.538)");
}

// Only the exact generation-1 model text is compared with current; every other model, the
// lower-case spelling included, is compared with currentTarget.
TEST(NewerFirmwareNote, ComparesWithTheCurrentVersionOfTheTargetsFamily) {
  const Directory directory;
  const struct {
    const char* model;
    const char* firmware;
    bool visible;
  } cases[] = {
      {"TavroAG1", "3.041", false}, {"TavroAG1", "3.025", true},
      // Texts are compared: a newer or differently written version shows it too.
      {"TavroAG1", "3.538", true},  {"TavroAG1", "3.0410", true},
      {"TavroCG2", "3.538", false}, {"TavroBG2", "3.538", false},
      {"TavroCG2", "3.041", true},  {"tavroag1", "3.041", true},  // only the exact text is the generation-1 target
  };
  for (const auto& c : cases) {
    EXPECT_EQ(newerFirmwareNoteVisible(c.model, c.firmware, directory), c.visible) << c.model << " " << c.firmware;
  }
}

TEST(TargetList, ListsEveryTargetWithItsVersionsAndSelectsTheDesigns) {
  // The expected choices follow the built-in library's data. Selection matches the stored model
  // text exactly, so a model the list lacks, or one given in display form with the dash, selects
  // index 0.
  const CatalogueLibrary& library = tavroxRegistersLibrary();
  const TargetList list = targetList(library, "TavroBG2");
  ASSERT_EQ(list.choices.size(), 3u);
  EXPECT_EQ(list.choices[0], (TargetChoice{"TavroC-G2", "3.538"}));
  EXPECT_EQ(list.choices[1], (TargetChoice{"TavroB-G2", "3.538"}));
  EXPECT_EQ(list.choices[2], (TargetChoice{"TavroA-G1", "3.041,3.025,3.005,3.000,2.004,2.002"}));
  EXPECT_EQ(list.selected, 1u);
  EXPECT_EQ(targetList(library, "TavroAG1").selected, 2u);
  // A target the library does not list selects the first.
  EXPECT_EQ(targetList(library, "TavroZG9").selected, 0u);
  EXPECT_EQ(targetList(library, "TavroA-G1").selected, 0u);
}

TEST(TargetList, TrimsTheLibrarysTargetsAndKeepsItsOrder) {
  Directory directory;
  // Blanks around names are trimmed and empty entries dropped, leaving two choices in the
  // library's order.
  directory.targets = " TavroAG1 , ,TavroCG2";
  directory.versions = {{"TavroAG1", "3.041"}, {"TavroCG2", "3.538,3.528"}};
  const TargetList list = targetList(directory, "TavroCG2");
  ASSERT_EQ(list.choices.size(), 2u);
  EXPECT_EQ(list.choices[0], (TargetChoice{"TavroA-G1", "3.041"}));
  EXPECT_EQ(list.choices[1], (TargetChoice{"TavroC-G2", "3.538,3.528"}));
  EXPECT_EQ(list.selected, 1u);

  // An empty target text gives no choices at all.
  directory.targets = "";
  EXPECT_TRUE(targetList(directory, "TavroCG2").choices.empty());
}

TEST(FirmwareChoices, SplitTheValueAtCommasInOrder) {
  using List = std::vector<std::string>;
  // Each comma-separated piece is trimmed, and blank pieces are dropped.
  EXPECT_EQ(firmwareChoices("3.041,3.025,3.005,3.000,2.004,2.002"),
            (List{"3.041", "3.025", "3.005", "3.000", "2.004", "2.002"}));
  EXPECT_EQ(firmwareChoices("3.538"), (List{"3.538"}));
  EXPECT_EQ(firmwareChoices(" 3.538 , 3.528"), (List{"3.538", "3.528"}));
  // A target without versions offers nothing, so its dialog cannot be accepted.
  EXPECT_EQ(firmwareChoices(""), List{});
  EXPECT_EQ(firmwareChoices(" , "), List{});
}

}  // namespace
}  // namespace tolvane
