// The generator's description reader and register model, driven by small
// descriptions written by the tests: expansion, numbering, record images,
// GroupID remapping, sets that derive from sets, and the messages for faulty
// text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"
#include "tools/catalogue_generator/description.h"
#include "tools/catalogue_generator/register_model.h"

namespace {

namespace fs = std::filesystem;
using tavrox::gen::ModelRecord;
using tavrox::gen::setModel;

// A description folder of its own per test; the model cache keys on the folder.
class DescriptionFolder {
 public:
  // The ofstream temporary closes at the end of this statement, so the description is complete on
  // disk before any model is built. Its file name is the "10-test.cat:" prefix that the fault
  // messages are checked for.
  explicit DescriptionFolder(const std::string& text) { std::ofstream(folder_ / "10-test.cat") << text; }
  const fs::path& path() const { return folder_.path(); }

 private:
  // Each TempFolder gets a fresh mkdtemp name, so setModel never hands one test a model that was
  // cached for another test's description.
  const tolvane::testing::TempFolder folder_{"tavrox-description"};
};

// Returns the first record whose tag matches exactly, or nullptr. Several checks rely on nullptr
// to mean that the set lacks the register.
const ModelRecord* byTag(const std::vector<ModelRecord>& list, const std::string& tag) {
  for (const auto& r : list)
    if (r.tagId == tag) return &r;
  return nullptr;
}

// target derives from firmware. In this text, `@target` on a register keeps the register to
// target, `!target` keeps it out of target, and a property ending in @target applies only there.
constexpr const char* kTwoSets = R"(set firmware
set target base=firmware
manager 2 FC "Flow Computer"
class 1 MC "Manager Class" instances=none
category 1 "Flow Config" config flags=0x1
  r UnitsSelection lim=0,0,3
  r Static_IP_Address
class 4 IN "Input Block" instances=2 instances=3@target gclass=0x0E
category 0 "Config" config flags=0x20 flags[2-3]=0 grot=1..3
  r Index
  r Value{1..3} a=0x100 sm={240..242}
  r Extra @target
category 1 "Holding" ref flags=0x80000020
  r Index
  r OldName !target
  r NewName from=OldName @target
  r Added @target
)";

TEST(RegisterModel, ExpandsInstancesRangesAndPerSetRegisters) {
  DescriptionFolder d(kTwoSets);
  const auto& fw = setModel(d.path(), "firmware");
  const auto& tg = setModel(d.path(), "target");
  // Firmware has 2 MC registers plus 2 input instances of Index and Value1..Value3: 2 + 2×4 = 10.
  // Target has 3 instances and adds Extra: 2 + 3×5 = 17.
  EXPECT_EQ(fw.config.size(), 2u + 2u * 4u);
  EXPECT_EQ(tg.config.size(), 2u + 3u * 5u);

  const ModelRecord* mc = byTag(fw.config, "m32_FC_MC_FlowConfig_Static_IP_Address");
  ASSERT_NE(mc, nullptr);
  EXPECT_EQ(mc->registerName, "Static IP Address");
  // instances=none gives instance 0, and the tag carries no instance number.
  EXPECT_EQ(mc->instance, 0u);
  EXPECT_EQ(mc->registerId, 0x20101101u);

  const ModelRecord* value = byTag(fw.config, "m32_FC_IN_2_Config_Value3");
  ASSERT_NE(value, nullptr);
  // Value{1..3} expands to Value1..Value3, and the register name gains a space before the number.
  // sm={240..242} pairs with the expansion in order, so Value3 takes 242.
  EXPECT_EQ(value->registerName, "Value 3");
  EXPECT_EQ(value->registerId, 0x20402003u);
  EXPECT_EQ(value->instance, 2u);
  EXPECT_EQ(value->attributes, 0x100u);
  EXPECT_EQ(value->slaveMapping, 242u);
  EXPECT_EQ(value->modbusFlags, 0u);  // instances 2-3 carry their own flags
  // Instance 1 lies outside flags[2-3] and keeps the category's flags=0x20.
  EXPECT_EQ(byTag(fw.config, "m32_FC_IN_1_Config_Value3")->modbusFlags, 0x20u);
  EXPECT_EQ(byTag(fw.config, "m32_FC_MC_FlowConfig_UnitsSelection")->maximumValue, 3.0f);

  EXPECT_EQ(byTag(fw.config, "m32_FC_IN_1_Config_Extra"), nullptr);
  ASSERT_NE(byTag(tg.config, "m32_FC_IN_3_Config_Extra"), nullptr);
  // Registers are counted from 0 in category order: Index 0, Value1..Value3 1..3, Extra 4.
  EXPECT_EQ(byTag(tg.config, "m32_FC_IN_3_Config_Extra")->registerNumber, 4u);
}

TEST(RegisterModel, LaysOutConfigGroupsInListOrderWithGapsBetweenGroups) {
  DescriptionFolder d(kTwoSets);
  const auto& fw = setModel(d.path(), "firmware");
  // two manager-class registers, then four per input instance, 20 bytes between groups
  ASSERT_EQ(fw.config.size(), 10u);
  // Worked layout: each config register is 4 bytes. The MC registers sit at 80 and 84. IN_1 Index
  // sits at 84+4+20=108, and its Value1..3 at 112, 116 and 120. IN_2 Index sits at 120+4+20=144.
  EXPECT_EQ(fw.config[0].valueOffset, 80u);
  EXPECT_EQ(fw.config[1].valueOffset, 84u);
  EXPECT_EQ(fw.config[2].valueOffset, 84u + 24u);
  EXPECT_EQ(fw.config[5].valueOffset, 84u + 24u + 12u);
  EXPECT_EQ(fw.config[6].valueOffset, 84u + 24u + 12u + 24u);
  // Ref records get no place in the value image.
  for (const auto& r : fw.ref) EXPECT_EQ(r.valueOffset, 0u);
}

TEST(RegisterModel, RemapsGroupIdsAndKeepsThemAcrossSets) {
  DescriptionFolder d(kTwoSets);
  const auto& fw = setModel(d.path(), "firmware");
  const auto& tg = setModel(d.path(), "target");
  // class remapped, registers 1..3 rotated: the first becomes the last
  EXPECT_EQ(byTag(fw.config, "m32_FC_IN_1_Config_Value1")->groupId, 0x20E01003u);
  EXPECT_EQ(byTag(fw.config, "m32_FC_IN_1_Config_Value2")->groupId, 0x20E01001u);
  // Index lies outside grot=1..3, so it keeps position 0 in its GroupID.
  EXPECT_EQ(byTag(fw.config, "m32_FC_IN_1_Config_Index")->groupId, 0x20E01000u);
  // a renamed register keeps the GroupID of its old name
  const ModelRecord* renamed = byTag(tg.ref, "m32_FC_IN_1_Holding_NewName");
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(renamed->groupId, byTag(fw.ref, "m32_FC_IN_1_Holding_OldName")->groupId);
  // a register only the target set has does not take a GroupID a kept register carries
  for (const auto* list : {&tg.config, &tg.ref})
    for (const auto& a : *list)
      for (const auto* other : {&tg.config, &tg.ref})
        for (const auto& b : *other)
          if (&a != &b) {
            // Compares every ordered pair across both lists, skipping a record paired with itself
            // by address.
            ASSERT_NE(a.groupId, b.groupId) << a.tagId << " and " << b.tagId;
          }
}

TEST(RegisterModel, AnOlderBuildKeepsArchiveValuesInTheSystemImageAndWordsItsLabelTags) {
  DescriptionFolder d(R"(set firmware
set old base=firmware archive-image=none label-word=0
manager 4 PM "Protocol Manager"
class 1 MC "Manager Class" instances=none
category 1 "Port Config" config
  r Mode
manager 6 AM "Archive Manager" image=archive
class 3 FlowArchive "Flow Archive" instances=1
category 1 "Config" config
  r Index
class 6 FClabels "Flow Computer Labels" instances=none
labels bytes=16 flags=0x80000002
  l "Device"
)");
  const auto& current = setModel(d.path(), "firmware");
  const auto& old = setModel(d.path(), "old");
  // With image=archive, the current set starts the archive manager's values at 80, in an image of
  // their own.
  EXPECT_EQ(byTag(current.config, "m32_AM_FlowArchive_1_Config_Index")->valueOffset, 80u);
  // In old, archive-image=none puts the archive register into the System image: after Port Config
  // Mode (80, 4 bytes) and the 20-byte gap between groups.
  EXPECT_EQ(byTag(old.config, "m32_AM_FlowArchive_1_Config_Index")->valueOffset, 80u + 4u + 20u);
  ASSERT_EQ(old.collection.size(), 1u);
  EXPECT_EQ(old.collection[0].tagId, "m32_AM_FClabels_Device_0");
  // The label's tag gains "_0" in old, yet the label keeps firmware's GroupID.
  EXPECT_EQ(old.collection[0].groupId, current.collection[0].groupId);
  // The label follows 8 bytes after the archive register: 80+4+20+8 = 112.
  EXPECT_EQ(old.collection[0].valueOffset, 80u + 4u + 20u + 8u);
}

// A set derived from a derived set holds what both bases hold, with the
// nearest set's properties, and states only its own differences.
constexpr const char* kFamily = R"(set firmware
set target base=firmware
set module base=target
set other base=firmware
manager 2 FC "Flow Computer"
class 4 IN "Input Block" instances=2 instances=3@target instances=4@module
category 0 "Config" config flags=0x20 flags=0x40@target lim=1,0,9 lim[1-1]=2,0,9@module
  r Index
  r Shared
  r TargetOnly @target
  r NotInModule !module
  r ModuleOnly @module
  r Renamed !target
  r NewName from=Renamed @target
  r Pinned gid=0x20401055@other
category 1 "Extra" config @module flags=0x1
  r Index
class 5 GS "Gas Stream Block" instances=1 !other
category 0 "Config" config
  r Index
)";

TEST(SetFamily, ADerivedSetHoldsItsBasesRecordsAndItsOwnDifferences) {
  DescriptionFolder d(kFamily);
  const auto& tg = setModel(d.path(), "target");
  const auto& module = setModel(d.path(), "module");
  const auto& other = setModel(d.path(), "other");
  // instance counts: the nearest set's
  EXPECT_NE(byTag(module.config, "m32_FC_IN_4_Config_Index"), nullptr);
  EXPECT_EQ(byTag(tg.config, "m32_FC_IN_4_Config_Index"), nullptr);
  // registers of the base's base, of the base, and of the set itself
  EXPECT_NE(byTag(module.config, "m32_FC_IN_1_Config_TargetOnly"), nullptr);
  EXPECT_NE(byTag(module.config, "m32_FC_IN_1_Config_NewName"), nullptr);
  EXPECT_NE(byTag(module.config, "m32_FC_IN_1_Config_ModuleOnly"), nullptr);
  EXPECT_EQ(byTag(module.config, "m32_FC_IN_1_Config_NotInModule"), nullptr);
  // NotInModule is dropped only in module; target, its base, still holds it.
  EXPECT_NE(byTag(tg.config, "m32_FC_IN_1_Config_NotInModule"), nullptr);
  EXPECT_EQ(byTag(tg.config, "m32_FC_IN_1_Config_ModuleOnly"), nullptr);
  // other derives from firmware directly, so nothing qualified for target or module reaches it.
  EXPECT_EQ(byTag(other.config, "m32_FC_IN_1_Config_TargetOnly"), nullptr);
  // a category and a class selected by set
  EXPECT_NE(byTag(module.config, "m32_FC_IN_1_Extra_Index"), nullptr);
  EXPECT_EQ(byTag(tg.config, "m32_FC_IN_1_Extra_Index"), nullptr);
  // The GS class carries !other, so other lacks it, while module holds it through firmware.
  EXPECT_EQ(byTag(other.config, "m32_FC_GS_1_Config_Index"), nullptr);
  EXPECT_NE(byTag(module.config, "m32_FC_GS_1_Config_Index"), nullptr);
  // the nearest set's property wins over an unqualified or farther one
  EXPECT_EQ(byTag(module.config, "m32_FC_IN_1_Config_Shared")->modbusFlags, 0x40u);
  EXPECT_EQ(byTag(other.config, "m32_FC_IN_1_Config_Shared")->modbusFlags, 0x20u);
  // lim[1-1]=2,0,9@module applies to instance 1 alone. Instance 2 keeps the unqualified lim=1,0,9
  // and its default 1.
  EXPECT_EQ(byTag(module.config, "m32_FC_IN_1_Config_Shared")->defaultValue, 2.0f);
  EXPECT_EQ(byTag(module.config, "m32_FC_IN_2_Config_Shared")->defaultValue, 1.0f);
}

TEST(SetFamily, RegistersKeepTheirGroupIdDownTheFamilyUnlessTheDescriptionGivesOne) {
  DescriptionFolder d(kFamily);
  const auto& fw = setModel(d.path(), "firmware");
  const auto& module = setModel(d.path(), "module");
  const auto& other = setModel(d.path(), "other");
  // renamed in target, kept by name in module, whose base holds the new name
  EXPECT_EQ(byTag(module.config, "m32_FC_IN_1_Config_NewName")->groupId,
            byTag(fw.config, "m32_FC_IN_1_Config_Renamed")->groupId);
  // in `other` the register has moved (ModuleOnly and TargetOnly are absent)
  // but keeps its GroupID; the given one wins and may repeat another's
  EXPECT_EQ(byTag(other.config, "m32_FC_IN_1_Config_Pinned")->groupId, 0x20401055u);
  // Without gid= and without a gclass, firmware's GroupID equals the RegisterID.
  EXPECT_EQ(byTag(fw.config, "m32_FC_IN_1_Config_Pinned")->groupId,
            byTag(fw.config, "m32_FC_IN_1_Config_Pinned")->registerId);
}

TEST(SetFamily, AdditionsTakeTheirSetsBlockRange) {
  DescriptionFolder d(R"(set firmware
set wide base=firmware
set wider base=wide
addition-source CB:1
addition "Selections" 2..3 1 "Archive Selections" 0x80000002 blocks=2..5@wide
manager 2 FC "Flow Computer"
class 7 CB "Calculation Block" instances=6
category 1 "Holding" ref flags=0x1
  r Index
  r Value
)");
  // firmware uses the stated 2..3 block range and gets 2 records. wider states no range, so it
  // takes wide's blocks=2..5 and gets 4, the last from CB_5.
  EXPECT_EQ(setModel(d.path(), "firmware").addition.size(), 2u);
  const auto& wider = setModel(d.path(), "wider");
  ASSERT_EQ(wider.addition.size(), 4u);
  EXPECT_EQ(wider.addition.back().tagId, "m32_FC_CB_5_Holding_Value");
  EXPECT_EQ(wider.addition.back().instance, 4u);
}


struct FaultCase {
  const char* name;
  const char* text;
  const char* message;
  // Defaults to nullptr so that the Faults cases can be written with three fields.
  const char* set = nullptr;  // the set to build; none: the description is only read
};

class DescriptionFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(DescriptionFault, NamesFileLineAndFault) {
  DescriptionFolder d(GetParam().text);
  try {
    // Without a set, only readDescription runs. The BuildFaults cases name a set because their
    // faults, such as from=Olb naming no tag of the base, appear only when setModel builds that
    // set.
    if (GetParam().set == nullptr)
      (void)tavrox::gen::readDescription(d.path());
    else
      (void)setModel(d.path(), GetParam().set);
    // FAIL records a fatal failure and returns. It is reached only when neither call threw.
    FAIL() << "no error reported";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// None of these cases names a set, so each fault must surface from readDescription alone.
INSTANTIATE_TEST_SUITE_P(
    Faults, DescriptionFault,
    ::testing::Values(FaultCase{"UnknownStatement", "set firmware\nregister x\n", "10-test.cat:2: unknown statement"},
                      FaultCase{"RegisterOutsideCategory", "manager 1 MM \"Mail Manager\"\nr Index\n",
                                "10-test.cat:2: register outside a category"},
                      FaultCase{"BadNumber", "manager 0xZZ MM \"Mail Manager\"\n", "not a number"},
                      FaultCase{"UnterminatedText", "manager 1 MM \"Mail Manager\n", "unterminated text"},
                      FaultCase{"RepeatWithoutEnd", "repeat 1..2\n", "repeat without end"},
                      FaultCase{"MisspelledKey",
                                "set firmware\nmanager 1 MM \"Mail Manager\"\nclass 1 MC \"Manager Class\" instances=none\n"
                                "category 1 \"Category Config\" config\n  r Units lmi=0,0,3\n",
                                "10-test.cat:5: unknown register property 'lmi'"},
                      FaultCase{"KeyOfAnotherStatement",
                                "set firmware\nmanager 1 MM \"Mail Manager\"\nclass 1 MC \"Manager Class\" instances=none\n"
                                "category 1 \"Category Config\" config instances=2\n",
                                "10-test.cat:4: unknown category property 'instances'"},
                      FaultCase{"UnknownSetInSelector",
                                "set firmware\nmanager 1 MM \"Mail Manager\"\nclass 1 MC \"Manager Class\" instances=none\n"
                                "category 1 \"Category Config\" config\n  r Units @targte\n",
                                "10-test.cat:5: no set named targte"},
                      FaultCase{"UnknownSetInProperty",
                                "set firmware\nmanager 1 MM \"Mail Manager\"\nclass 1 MC \"Manager Class\" instances=none\n"
                                "category 1 \"Category Config\" config flags=0x1@targte\n",
                                "10-test.cat:4: no set named targte"},
                      FaultCase{"BaseNotDeclared", "set target base=firmware\n", "base set firmware is not declared"},
                      FaultCase{"SecondSetWithoutBase", "set firmware\nset other\n", "set other needs a base"},
                      FaultCase{"UnknownSetProperty", "set firmware archive=none\n", "unknown set property 'archive'"}),
    [](const auto& info) { return std::string(info.param.name); });

// Faults that show only when a set is built: each is reported, never skipped.
INSTANTIATE_TEST_SUITE_P(
    BuildFaults, DescriptionFault,
    ::testing::Values(
        FaultCase{"FromNamesNoTag",
                       "set firmware\nset target base=firmware\nmanager 1 MM \"Mail Manager\"\n"
                       "class 1 MC \"Manager Class\" instances=none\ncategory 1 \"Category Config\" config\n"
                       "  r Old\n  r New from=Olb @target\n",
                       "from=Olb names no tag of set firmware", "target"},
        FaultCase{"FromInTheFirstSet",
                       "set firmware\nmanager 1 MM \"Mail Manager\"\n"
                       "class 1 MC \"Manager Class\" instances=none\ncategory 1 \"Category Config\" config\n"
                       "  r New from=Old\n",
                       "which has no base set", "firmware"},
        FaultCase{"UnknownSet", "set firmware\n", "the description has no set target", "target"}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder holding no .cat file must throw runtime_error rather than yield an empty description.
TEST(DescriptionFault, AFolderWithoutDescriptionFilesIsReported) {
  const tolvane::testing::TempFolder empty("tavrox-empty");
  EXPECT_THROW((void)tavrox::gen::readDescription(empty.path()), std::runtime_error);
}

}  // namespace
