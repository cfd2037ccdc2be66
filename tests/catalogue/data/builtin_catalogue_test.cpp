// The built-in catalogue sets read back through the library's exports, with
// no firmware register module present: counts, the rows other parts of the
// system key on, the list order and the identities across the two sets.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/tavrox_registers.h"
#include "common/catalog_list.h"
#include "common/catalog_record.h"
#include "tests/common/catalog_lookups.h"

namespace {

using tavrox::CatalogRecord;

// Which of the two built-in sets a lookup reads: Firmware calls pass only kFirmwareVersion, Target
// calls pass kTargetVersion and kTarget.
enum class Family { Firmware, Target };
// The five lists these tests walk; countCaseName indexes its name table by this order, so a new
// member needs a name at the same position.
enum class List { Config, Ref, Calibr, Collection, Addition };

std::string_view familyName(Family f) { return f == Family::Firmware ? "Firmware" : "Target"; }

// A version text and target text no module answers for: the built-in sets.
constexpr const char* kFirmwareVersion = "3.041";
// Goes together with kTarget into every Target getter in first() and size().
constexpr const char* kTargetVersion = "3.538";
constexpr const char* kTarget = "TavroCG2";

// Maps a family and list to the matching export and casts its untyped result to the first record;
// the version texts are fixed, so every test reads the same set for a family.
const CatalogRecord* first(Family f, List l) {
  const void* p = nullptr;
  if (f == Family::Firmware) {
    switch (l) {
      case List::Config: p = GetFirmwareConfigList(kFirmwareVersion); break;
      case List::Ref: p = GetFirmwareRefList(kFirmwareVersion); break;
      case List::Calibr: p = GetFirmwareCalibrList(kFirmwareVersion); break;
      case List::Collection: p = GetFirmwareCollectionList(kFirmwareVersion); break;
      case List::Addition: p = GetFirmwareTolvaneAdditionList(kFirmwareVersion); break;
    }
  } else {
    switch (l) {
      case List::Config: p = GetTargetConfigList(kTargetVersion, kTarget); break;
      case List::Ref: p = GetTargetRefList(kTargetVersion, kTarget); break;
      case List::Calibr: p = GetTargetCalibrList(kTargetVersion, kTarget); break;
      case List::Collection: p = GetTargetCollectionList(kTargetVersion, kTarget); break;
      case List::Addition: p = GetTargetTolvaneAdditionList(kTargetVersion, kTarget); break;
    }
  }
  return static_cast<const CatalogRecord*>(p);
}

// Reads the count from the size export, a route separate from walking the records, so tests can
// set one against the other; the trailing return 0 is reached only for a List value outside the
// named ones.
std::uint32_t size(Family f, List l) {
  if (f == Family::Firmware) {
    switch (l) {
      case List::Config: return GetFirmwareConfigListSize(kFirmwareVersion);
      case List::Ref: return GetFirmwareRefListSize(kFirmwareVersion);
      case List::Calibr: return GetFirmwareCalibrListSize(kFirmwareVersion);
      case List::Collection: return GetFirmwareCollectionListSize(kFirmwareVersion);
      case List::Addition: return GetFirmwareTolvaneAdditionListSize(kFirmwareVersion);
    }
  }
  switch (l) {
    case List::Config: return GetTargetConfigListSize(kTargetVersion, kTarget);
    case List::Ref: return GetTargetRefListSize(kTargetVersion, kTarget);
    case List::Calibr: return GetTargetCalibrListSize(kTargetVersion, kTarget);
    case List::Collection: return GetTargetCollectionListSize(kTargetVersion, kTarget);
    case List::Addition: return GetTargetTolvaneAdditionListSize(kTargetVersion, kTarget);
  }
  return 0;
}

// The span covers the records before the end entry: the count tests expect its size to equal the
// size export, which the walk test also reaches when it stops on the end entry.
std::span<const CatalogRecord> records(Family f, List l) { return tavrox::recordsUntilEnd(first(f, l)); }

// Throws when the tag is absent, so a missing row fails its own parameterized case with the tag
// named instead of dereferencing a null pointer.
const CatalogRecord& recordOf(Family f, List l, std::string_view tag) {
  const CatalogRecord* r = tavrox::findByTagId(records(f, l), tag);
  if (r == nullptr) throw std::runtime_error("no record " + std::string(tag));
  return *r;
}

// ---- counts ---------------------------------------------------------------

struct CountCase {
  Family family;
  List list;
  // Expected from both the size export and the walk.
  std::uint32_t count;
};

// Joins family and list into a test name, e.g. Family::Target with List::Addition gives
// TargetTolvaneAddition; each pair appears once in BothSets, so the names stay unique.
std::string countCaseName(const ::testing::TestParamInfo<CountCase>& info) {
  static constexpr std::array<std::string_view, 5> kNames{"Config", "Ref", "Calibr", "Collection", "TolvaneAddition"};
  return std::string(familyName(info.param.family)) + std::string(kNames[static_cast<std::size_t>(info.param.list)]);
}

class BuiltinRecordListCount : public ::testing::TestWithParam<CountCase> {};

// Two independent routes to the count must agree with each other and with the fixed number.
TEST_P(BuiltinRecordListCount, SizeGetterAndWalkToTheEndEntryAgree) {
  const CountCase c = GetParam();
  EXPECT_EQ(size(c.family, c.list), c.count);
  EXPECT_EQ(records(c.family, c.list).size(), c.count);
}

// The Addition counts are the same for both sets, as TheAdditionListsAreByteIdentical requires.
INSTANTIATE_TEST_SUITE_P(BothSets, BuiltinRecordListCount,
                         ::testing::Values(CountCase{Family::Firmware, List::Config, 17663},
                                           CountCase{Family::Target, List::Config, 17778},
                                           CountCase{Family::Firmware, List::Ref, 19042},
                                           CountCase{Family::Target, List::Ref, 19614},
                                           CountCase{Family::Firmware, List::Calibr, 1392},
                                           CountCase{Family::Target, List::Calibr, 1740},
                                           CountCase{Family::Firmware, List::Collection, 89},
                                           CountCase{Family::Target, List::Collection, 98},
                                           CountCase{Family::Firmware, List::Addition, 880},
                                           CountCase{Family::Target, List::Addition, 880}),
                         countCaseName);

// Pointer comparisons: a second target text lands on the same built-in target list, and that list
// is a different object from the firmware one.
TEST(BuiltinCatalogue, AnotherTargetTextGetsTheBuiltInTargetSet) {
  EXPECT_EQ(GetTargetConfigList(kTargetVersion, "TavroBG2"), GetTargetConfigList(kTargetVersion, kTarget));
  EXPECT_NE(GetTargetConfigList(kTargetVersion, kTarget), GetFirmwareConfigList(kFirmwareVersion));
}

// ---- telling rows -----------------------------------------------------------

struct RowCase {
  Family family;
  List list;
  std::string_view tag;
  // RegisterID and GroupID can differ within one row, e.g. Firmware m32_FC_CR_1_Config_Index has
  // 0x20901000 and 0x20E01000.
  std::uint32_t registerId;
  std::uint32_t groupId;
  std::string_view manager;
  std::string_view className;
  std::uint32_t instance;
  std::string_view map;
  std::string_view registerName;
  std::uint32_t attributes;
  // Offsets differ between the sets for the same tag, e.g. 11288 (Firmware) against 11600 (Target)
  // for m32_FC_CR_1_Config_Index; every Ref row carries 0.
  std::uint32_t valueOffset;
  std::uint32_t modbusFlags;
  // The optional fields are checked only when given and, as rows are filled by position, must come
  // in this order: in the Ref rows, F{0, 0, 0}, 0, 54 sets limits, slaveMapping 0 and
  // auxiliaryFlags 54, while std::nullopt, 0, 2 leaves limits unchecked.
  std::optional<std::array<float, 3>> limits = std::nullopt;
  std::optional<std::uint32_t> slaveMapping = std::nullopt;
  std::optional<std::uint16_t> auxiliaryFlags = std::nullopt;
};

// Lets gtest name a failing case by family and tag, e.g. Target m32_FC_CR_1_Config_Index, rather
// than dumping the struct's bytes.
void PrintTo(const RowCase& c, std::ostream* os) { *os << familyName(c.family) << " " << c.tag; }

class BuiltinTellingRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(BuiltinTellingRow, ReadsBackFieldByField) {
  const RowCase c = GetParam();
  const CatalogRecord& r = recordOf(c.family, c.list, c.tag);
  EXPECT_EQ(r.registerId(), c.registerId);
  EXPECT_EQ(r.groupId(), c.groupId);
  EXPECT_EQ(r.manager(), c.manager);
  EXPECT_EQ(r.className(), c.className);
  EXPECT_EQ(r.instance(), c.instance);
  EXPECT_EQ(r.map(), c.map);
  EXPECT_EQ(r.registerName(), c.registerName);
  EXPECT_EQ(r.attributes(), c.attributes);
  EXPECT_EQ(r.valueOffset(), c.valueOffset);
  EXPECT_EQ(r.modbusFlags(), c.modbusFlags);
  // Limits are compared with exact float equality, in the order default, minimum, maximum.
  if (c.limits) {
    EXPECT_EQ(r.defaultValue(), (*c.limits)[0]);
    EXPECT_EQ(r.minimumValue(), (*c.limits)[1]);
    EXPECT_EQ(r.maximumValue(), (*c.limits)[2]);
  }
  if (c.slaveMapping) {
    EXPECT_EQ(r.slaveMapping(), *c.slaveMapping);
  }
  if (c.auxiliaryFlags) {
    EXPECT_EQ(r.auxiliaryFlags(), *c.auxiliaryFlags);
  }
}

using F = std::array<float, 3>;
// Short aliases so each row fits its aggregate initialiser.
constexpr auto FW = Family::Firmware;
constexpr auto TG = Family::Target;

// Every tag here appears for both families; mostly only valueOffset differs, but
// m32_CM_MC_AcquisitionConfig_ExcitationControl also moves its RegisterID from 0x7010110C to
// 0x7010110F while keeping GroupID 0x7010110C, the pair translateRegisterTag is checked against.
INSTANTIATE_TEST_SUITE_P(
    ConfigList, BuiltinTellingRow,
    ::testing::Values(
        RowCase{FW, List::Config, "m32_MM_MC_CategoryConfig_UnitsSelection", 0x10101100, 0x10101100, "Mail Manager",
                "Manager Class", 0, "Category Config", "Units Selection", 0, 80, 0x1, F{0, 0, 3}},
        RowCase{TG, List::Config, "m32_FC_IN_1_Config_OverrideEnable", 0x20401002, 0x20401014, "Flow Computer",
                "Input Block", 1, "Config", "Override Enable", 0x40, 2096, 0x20, F{0, 0, 1}},
        RowCase{FW, List::Config, "m32_FC_CR_1_Config_Index", 0x20901000, 0x20E01000, "Flow Computer",
                "Calculator Block", 1, "Config", "Index", 0, 11288, 0x6, F{0, 0, 0}},
        RowCase{TG, List::Config, "m32_FC_CR_1_Config_Index", 0x20901000, 0x20E01000, "Flow Computer",
                "Calculator Block", 1, "Config", "Index", 0, 11600, 0x6, F{0, 0, 0}},
        RowCase{FW, List::Config, "m32_PM_SlaveDevice_1_SlaveInfo_DeviceName1", 0x40F01603, 0x40F01603,
                "Protocol Manager", "Slave Device", 1, "Slave Info", "Device Name 1", 0x400, 48136, 0x80000002,
                F{0, 0, 0}, 0xF0},
        RowCase{TG, List::Config, "m32_PM_SlaveDevice_1_SlaveInfo_DeviceName1", 0x40F01603, 0x40F01603,
                "Protocol Manager", "Slave Device", 1, "Slave Info", "Device Name 1", 0x400, 48668, 0x80000002,
                F{0, 0, 0}, 0xF0},
        RowCase{TG, List::Config, "m32_NM_MC_EthernetConfig_Static_IP_Address", 0x50101101, 0x50101101,
                "Network Manager", "Manager Class", 0, "Ethernet Config", "Static IP Address", 0, 84, 0x2},
        RowCase{FW, List::Config, "m32_AM_FlowArchive_1_Config_Index", 0x60301100, 0x60301100, "Archive Manager",
                "Flow Archive", 1, "Config", "Index", 0x40, 80, 0x1, F{0, 0, 0}},
        RowCase{FW, List::Config, "m32_CM_MC_AcquisitionConfig_ExcitationControl", 0x7010110C, 0x7010110C,
                "Conversion Manager", "Manager Class", 0, "Acquisition Config", "Excitation Control", 0x40, 78320,
                0x20, F{0, 0, 4294967296.0f}},
        RowCase{TG, List::Config, "m32_CM_MC_AcquisitionConfig_ExcitationControl", 0x7010110F, 0x7010110C,
                "Conversion Manager", "Manager Class", 0, "Acquisition Config", "Excitation Control", 0x40, 78864,
                0x20, F{0, 0, 4294967296.0f}},
        RowCase{FW, List::Config, "m32_LM_SW_16_Config_WatchState", 0x90D10002, 0x90C10002, "Logic Manager",
                "lm State Watcher", 16, "Config", "Watch State", 0, 79504, 0x1, F{16, 0, 102}},
        RowCase{TG, List::Config, "m32_LM_SW_16_Config_WatchState", 0x90D10002, 0x90C10002, "Logic Manager",
                "lm State Watcher", 16, "Config", "Watch State", 0, 80084, 0x1, F{16, 0, 102}},
        // the rows whose values both sets share, read through the other family too
        RowCase{TG, List::Config, "m32_MM_MC_CategoryConfig_UnitsSelection", 0x10101100, 0x10101100, "Mail Manager",
                "Manager Class", 0, "Category Config", "Units Selection", 0, 80, 0x1, F{0, 0, 3}},
        RowCase{FW, List::Config, "m32_FC_IN_1_Config_OverrideEnable", 0x20401002, 0x20401014, "Flow Computer",
                "Input Block", 1, "Config", "Override Enable", 0x40, 2096, 0x20, F{0, 0, 1}},
        RowCase{FW, List::Config, "m32_NM_MC_EthernetConfig_Static_IP_Address", 0x50101101, 0x50101101,
                "Network Manager", "Manager Class", 0, "Ethernet Config", "Static IP Address", 0, 84, 0x2},
        RowCase{TG, List::Config, "m32_AM_FlowArchive_1_Config_Index", 0x60301100, 0x60301100, "Archive Manager",
                "Flow Archive", 1, "Config", "Index", 0x40, 80, 0x1, F{0, 0, 0}}));

// Aoc1Version (Target) and AcpVersion (Firmware) share RegisterID 0x10101204 and GroupID
// 0x10101229 under different tags, so a tag lookup cannot link them;
// m32_MM_MC_SystemInfo_ModelNumber_S1 keeps GroupID 0x10101205 while its RegisterID moves from
// 0x10101207 to 0x10101208.
INSTANTIATE_TEST_SUITE_P(
    RefList, BuiltinTellingRow,
    ::testing::Values(
        RowCase{TG, List::Ref, "m32_MM_MC_MailServerStatus_LocalMessageCount", 0x10101000, 0x10101000, "Mail Manager",
                "Manager Class", 0, "Mail Server Status", "Local Message Count", 0, 0, 0x1, F{0, 0, 0}, 0, 0},
        RowCase{FW, List::Ref, "m32_MM_MC_SystemInfo_FirmwareVersion", 0x10101200, 0x10101200, "Mail Manager",
                "Manager Class", 0, "System Info", "Firmware Version", 0x100, 0, 0x80000002, std::nullopt, 0, 2},
        RowCase{TG, List::Ref, "m32_MM_MC_SystemInfo_Aoc1Version", 0x10101204, 0x10101229, "Mail Manager",
                "Manager Class", 0, "System Info", "Aoc 1 Version", 0x100, 0, 0x80000002, std::nullopt, 0, 0},
        RowCase{FW, List::Ref, "m32_MM_MC_SystemInfo_AcpVersion", 0x10101204, 0x10101229, "Mail Manager",
                "Manager Class", 0, "System Info", "Acp Version", 0x100, 0, 0x80000002, std::nullopt, 0, 0},
        RowCase{TG, List::Ref, "m32_MM_MC_SystemInfo_ModelNumber_S1", 0x10101208, 0x10101205, "Mail Manager",
                "Manager Class", 0, "System Info", "Model Number S 1", 0x400, 0, 0x80000002},
        RowCase{FW, List::Ref, "m32_MM_MC_SystemInfo_ModelNumber_S1", 0x10101207, 0x10101205, "Mail Manager",
                "Manager Class", 0, "System Info", "Model Number S 1", 0x400, 0, 0x80000002},
        RowCase{TG, List::Ref, "m32_FC_IN_1_Holding_InstReading", 0x2040110B, 0x2040110A, "Flow Computer",
                "Input Block", 1, "Holding", "Inst Reading", 0x180, 0, 0x80000020, std::nullopt, 0, 62},
        RowCase{FW, List::Ref, "m32_FC_IN_1_Calibration_CalMode", 0x20401201, 0x20401201, "Flow Computer",
                "Input Block", 1, "Calibration", "Cal Mode", 0x40, 0, 0x20, std::nullopt, 0, 0},
        RowCase{TG, List::Ref, "m32_FC_CR_1_Holding_Index", 0x20901100, 0x20E01100, "Flow Computer",
                "Calculator Block", 1, "Holding", "Index", 0, 0, 0x80000006},
        RowCase{FW, List::Ref, "m32_FC_CC_1_Setup_FactoryPointer", 0x21001004, 0x20D01004, "Flow Computer",
                "Calibration Controller", 1, "Setup", "Factory Pointer", 0x200, 0, 0x1},
        RowCase{TG, List::Ref, "m32_PM_SlaveDevice_1_RTdata_Index", 0x40F01500, 0x40F01500, "Protocol Manager",
                "Slave Device", 1, "RT Data", "Index", 0, 0, 0x80000124},
        RowCase{FW, List::Ref, "m32_LM_HF_2_Holding_R64", 0x90E02040, 0x90E02040, "Logic Manager", "lm Hmi Fields", 2,
                "Holding", "R 64", 0x180, 0, 0xA, F{0, 0, 0}, 0, 54},
        // the rows whose values both sets share, read through the other family too
        RowCase{FW, List::Ref, "m32_MM_MC_MailServerStatus_LocalMessageCount", 0x10101000, 0x10101000, "Mail Manager",
                "Manager Class", 0, "Mail Server Status", "Local Message Count", 0, 0, 0x1, F{0, 0, 0}, 0, 0},
        RowCase{TG, List::Ref, "m32_MM_MC_SystemInfo_FirmwareVersion", 0x10101200, 0x10101200, "Mail Manager",
                "Manager Class", 0, "System Info", "Firmware Version", 0x100, 0, 0x80000002, std::nullopt, 0, 2},
        RowCase{FW, List::Ref, "m32_FC_IN_1_Holding_InstReading", 0x2040110B, 0x2040110A, "Flow Computer",
                "Input Block", 1, "Holding", "Inst Reading", 0x180, 0, 0x80000020, std::nullopt, 0, 62},
        RowCase{TG, List::Ref, "m32_FC_IN_1_Calibration_CalMode", 0x20401201, 0x20401201, "Flow Computer",
                "Input Block", 1, "Calibration", "Cal Mode", 0x40, 0, 0x20, std::nullopt, 0, 0},
        RowCase{FW, List::Ref, "m32_FC_CR_1_Holding_Index", 0x20901100, 0x20E01100, "Flow Computer",
                "Calculator Block", 1, "Holding", "Index", 0, 0, 0x80000006, std::nullopt, 0, 0},
        RowCase{TG, List::Ref, "m32_FC_CC_1_Setup_FactoryPointer", 0x21001004, 0x20D01004, "Flow Computer",
                "Calibration Controller", 1, "Setup", "Factory Pointer", 0x200, 0, 0x1, std::nullopt, 0, 0},
        RowCase{FW, List::Ref, "m32_PM_SlaveDevice_1_RTdata_Index", 0x40F01500, 0x40F01500, "Protocol Manager",
                "Slave Device", 1, "RT Data", "Index", 0, 0, 0x80000124, std::nullopt, 0, 0},
        RowCase{TG, List::Ref, "m32_LM_HF_2_Holding_R64", 0x90E02040, 0x90E02040, "Logic Manager", "lm Hmi Fields", 2,
                "Holding", "R 64", 0x180, 0, 0xA, F{0, 0, 0}, 0, 54}));

// Collection rows carry the registerName "0" and their own value offsets, Calibr rows have offsets
// though the Ref record they repeat has 0, and Addition rows report a different class and flags
// from the Ref record with their RegisterID, as CalibrAndAdditionRecordsRepeatTheirRefRecords
// shows.
INSTANTIATE_TEST_SUITE_P(
    DerivedLists, BuiltinTellingRow,
    ::testing::Values(
        RowCase{FW, List::Collection, "m32_AM_FClabels_Device", 0x60600000, 0x60600000, "Archive Manager",
                "Flow Computer Labels", 0, "Device", "0", 0x410, 79512, 0x80000002},
        RowCase{TG, List::Collection, "m32_AM_FClabels_FR1", 0x60600F00, 0x60600C00, "Archive Manager",
                "Flow Computer Labels", 0, "FR 1", "0", 0x410, 80332, 0x80000002},
        RowCase{TG, List::Collection, "m32_AM_Mlabels_IN12Serial", 0x60801B00, 0x60801D00, "Archive Manager",
                "Meter Labels", 0, "IN 12 Serial", "0", 0x418, 93748, 0x80000020},
        RowCase{FW, List::Collection, "m32_AM_MDprefix_P2", 0x60708000, 0x60708000, "Archive Manager",
                "Master Data Prefixes", 0, "P 2", "0", 0xC00, 82232, 0x80000002},
        RowCase{TG, List::Calibr, "m32_FC_IN_2_Calibration_RateRangeLow", 0x20402205, 0x20402205, "Flow Computer",
                "Input Block", 2, "Calibration", "Rate Range Low", 0x41C0, 2296, 0x20},
        RowCase{FW, List::Calibr, "m32_FC_IN_1_Verification_Unused1", 0x20401307, 0x20401307, "Flow Computer",
                "Input Block", 1, "Verification", "Unused 1", 0x180, 26784, 0x80000020},
        RowCase{TG, List::Calibr, "m32_FC_IN_1_Verification_Unused1", 0x20401307, 0x20401307, "Flow Computer",
                "Input Block", 1, "Verification", "Unused 1", 0x180, 32904, 0x80000020},
        RowCase{TG, List::Addition, "m32_FC_CB_5_Holding_DailyValue", 0x20705102, 0x20705102, "Archive Selections",
                "Flow Archive 1 Selections", 1, "Holding", "Daily Value", 0x2180, 0, 0x80000002, F{0, 0, 0}, 0, 1},
        RowCase{FW, List::Addition, "m32_FC_CB_125_Holding_TriggeredValue", 0x2077D104, 0x2077D104,
                "Archive Selections", "Triggered Archive Selections", 1, "Holding", "Triggered Value", 0x180, 0,
                0x80000002, std::nullopt, 0, 0},
        RowCase{FW, List::Collection, "m32_AM_FClabels_FR1", 0x60600C00, 0x60600C00, "Archive Manager",
                "Flow Computer Labels", 0, "FR 1", "0", 0x410, 79704, 0x80000002},
        RowCase{TG, List::Collection, "m32_AM_MDprefix_P2", 0x60708000, 0x60708000, "Archive Manager",
                "Master Data Prefixes", 0, "P 2", "0", 0xC00, 82860, 0x80000002},
        RowCase{FW, List::Calibr, "m32_FC_IN_2_Calibration_RateRangeLow", 0x20402205, 0x20402205, "Flow Computer",
                "Input Block", 2, "Calibration", "Rate Range Low", 0x41C0, 2296, 0x20},
        RowCase{FW, List::Addition, "m32_FC_CB_5_Holding_DailyValue", 0x20705102, 0x20705102, "Archive Selections",
                "Flow Archive 1 Selections", 1, "Holding", "Daily Value", 0x2180, 0, 0x80000002, F{0, 0, 0}, 0, 1},
        RowCase{TG, List::Addition, "m32_FC_CB_125_Holding_TriggeredValue", 0x2077D104, 0x2077D104,
                "Archive Selections", "Triggered Archive Selections", 1, "Holding", "Triggered Value", 0x180, 0,
                0x80000002, std::nullopt, 0, 0}));

// ---- order and identity -----------------------------------------------------

class BuiltinSetRules : public ::testing::TestWithParam<Family> {};

TEST_P(BuiltinSetRules, StaleDelayStandsDirectlyBeforeTheFirstMixtureRegister) {
  const auto config = records(GetParam(), List::Config);
  const CatalogRecord* stale = tavrox::findByTagId(config, "m32_FC_GS_8_Config_StaleDelay");
  ASSERT_NE(stale, nullptr);
  // Makes sure a following record lies inside the span before stale[1] is read.
  ASSERT_LT(stale + 1, config.data() + config.size());
  EXPECT_EQ(stale[1].tagId(), "m32_FC_GS_1_ConfigMixture_Index");
  // list order, not RegisterID order
  EXPECT_GT(stale[0].registerId(), stale[1].registerId());
}

// Checks, by position in the list, the record that follows the last status record of the master
// data instances.
TEST_P(BuiltinSetRules, StatusOfTheLastMasterDataInstanceIsFollowedByTheFirstDataGroup) {
  const auto ref = records(GetParam(), List::Ref);
  const CatalogRecord* last = tavrox::findByTagId(ref, "m32_FC_MD_6_Status_S128");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last[1].tagId(), "m32_FC_MD_1_Data_Index");
}

// front() and back() are the first and last records before the end entry, the same rows the
// ConfigList and RefList cases read field by field.
TEST_P(BuiltinSetRules, FirstAndLastRecordsOfConfigAndRef) {
  const auto config = records(GetParam(), List::Config);
  const auto ref = records(GetParam(), List::Ref);
  EXPECT_EQ(config.front().tagId(), "m32_MM_MC_CategoryConfig_UnitsSelection");
  EXPECT_EQ(config.back().tagId(), "m32_LM_SW_16_Config_WatchState");
  EXPECT_EQ(ref.front().tagId(), "m32_MM_MC_MailServerStatus_LocalMessageCount");
  EXPECT_EQ(ref.back().tagId(), "m32_LM_HF_2_Holding_R64");
}

// The same number finds different records depending on the field: 0x20E01000 is the GroupID of
// m32_FC_CR_1_Config_Index but the RegisterID of m32_FC_DV_1_Config_Index.
TEST_P(BuiltinSetRules, GroupIdAndRegisterIdLookupsFindDifferentRecords) {
  const auto config = records(GetParam(), List::Config);
  EXPECT_EQ(tavrox::findByGroupId(config, 0x20E01000)->tagId(), "m32_FC_CR_1_Config_Index");
  EXPECT_EQ(tavrox::findByRegisterId(config, 0x20E01000)->tagId(), "m32_FC_DV_1_Config_Index");
  const auto ref = records(GetParam(), List::Ref);
  // In Ref, GroupID 0x2040910A leads to instance 9's InstReading, whose RegisterID is 0x2040910B,
  // the same offset by one seen in instance 1's row (0x2040110B against 0x2040110A).
  EXPECT_EQ(tavrox::findByGroupId(ref, 0x2040910A)->tagId(), "m32_FC_IN_9_Holding_InstReading");
  EXPECT_EQ(tavrox::findByGroupId(ref, 0x2040910A)->registerId(), 0x2040910Bu);
}

// Walks from the first record, stopping at the end entry or at the first record in the Calibration
// category; the walk must reach the end entry, so no Config record has that map, and its step
// count must equal the size export.
TEST_P(BuiltinSetRules, AWalkStoppingAtTheCalibrationCategoryReachesTheEndEntry) {
  const CatalogRecord* r = first(GetParam(), List::Config);
  std::uint32_t walked = 0;
  while (!r->isEndEntry() && r->map() != "Calibration") {
    ++r;
    ++walked;
  }
  EXPECT_TRUE(r->isEndEntry());
  EXPECT_EQ(walked, size(GetParam(), List::Config));
}

// Every Ref record must have value offset 0 and a GroupID that no Config record has; ASSERT ends
// the test at the first offending record, so one fault gives one message instead of one per
// record.
TEST_P(BuiltinSetRules, ConfigAndRefShareNoIdentity) {
  const auto config = records(GetParam(), List::Config);
  for (const CatalogRecord& r : records(GetParam(), List::Ref)) {
    ASSERT_EQ(r.valueOffset(), 0u) << r.tagId();
    ASSERT_EQ(tavrox::findByGroupId(config, r.groupId()), nullptr) << r.tagId();
  }
}

// Each Calibr record's RegisterID must lead to a Ref record with the same tag and attributes whose
// offset is 0, while the Calibr record keeps its own, e.g. 26784 for Firmware
// m32_FC_IN_1_Verification_Unused1.
TEST_P(BuiltinSetRules, CalibrAndAdditionRecordsRepeatTheirRefRecords) {
  const auto ref = records(GetParam(), List::Ref);
  for (const CatalogRecord& c : records(GetParam(), List::Calibr)) {
    const CatalogRecord* r = tavrox::findByRegisterId(ref, c.registerId());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->tagId(), c.tagId());
    EXPECT_EQ(r->attributes(), c.attributes());
    EXPECT_EQ(r->valueOffset(), 0u);
  }
  // Each Addition record's RegisterID must lead to a Ref record of class Calculation Block with
  // Modbus flags 0x1, unlike the Addition record's own class and flags.
  for (const CatalogRecord& a : records(GetParam(), List::Addition)) {
    const CatalogRecord* r = tavrox::findByRegisterId(ref, a.registerId());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->className(), "Calculation Block");
    EXPECT_EQ(r->modbusFlags(), 0x1u);
  }
}

// Runs each rule on both sets, the test names ending in Firmware or Target.
INSTANTIATE_TEST_SUITE_P(BothSets, BuiltinSetRules, ::testing::Values(Family::Firmware, Family::Target),
                         [](const auto& info) { return std::string(familyName(info.param)); });

TEST(BuiltinSetDifferences, RegistersKeepTheirGroupIdAcrossTheSets) {
  const auto fw = records(Family::Firmware, List::Config);
  const auto tg = records(Family::Target, List::Config);
  const auto fwRef = records(Family::Firmware, List::Ref);
  const auto tgRef = records(Family::Target, List::Ref);
  // For the Config pair and then the Ref pair, a tag found in both sets must keep its GroupID;
  // tags found only in the firmware set are skipped.
  for (const auto& [from, to] : {std::pair{fw, tg}, std::pair{fwRef, tgRef}})
    for (const CatalogRecord& r : from) {
      const CatalogRecord* same = tavrox::findByTagId(to, r.tagId());
      if (same != nullptr) {
        ASSERT_EQ(same->groupId(), r.groupId()) << r.tagId();
      }
    }
  // a register tag of the firmware set carried to the target set through GroupID
  const tavrox::BuildRegisterLists oldBuild{fw, fwRef}, newBuild{tg, tgRef};
  // Firmware RegisterID 0x10101207 (ModelNumber_S1, GroupID 0x10101205) maps to the target record
  // of that GroupID, RegisterID 0x10101208; 0x7010110C maps the same way to 0x7010110F.
  EXPECT_EQ(tavrox::translateRegisterTag(0x10101207, oldBuild, newBuild), 0x10101208u);
  EXPECT_EQ(tavrox::translateRegisterTag(0x7010110C, oldBuild, newBuild), 0x7010110Fu);
  // The test expects no value for the RegisterID of m32_CM_MC_SystemMeasurements_ACP_PortExpander,
  // found by tag in the firmware Ref list.
  EXPECT_FALSE(tavrox::translateRegisterTag(
                   tavrox::findByTagId(fwRef, "m32_CM_MC_SystemMeasurements_ACP_PortExpander")->registerId(),
                   oldBuild, newBuild)
                   .has_value());
}

TEST(BuiltinSetDifferences, TheAdditionListsAreByteIdentical) {
  const auto fw = records(Family::Firmware, List::Addition);
  const auto tg = records(Family::Target, List::Addition);
  ASSERT_EQ(fw.size(), tg.size());
  // Compares whole records byte for byte, size_bytes being the count times sizeof(CatalogRecord),
  // so every field, offsets included, must match; equal sizes are asserted first so both spans are
  // read only within their length.
  EXPECT_EQ(std::memcmp(fw.data(), tg.data(), fw.size_bytes()), 0);
}

}  // namespace
