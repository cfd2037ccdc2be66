/*
 * Holds fixed figures for the register lists of the firmware and target sets: per-set totals and
 * their breakdowns, single register rows, pairs of names, group-id rules, differences between the
 * sets and per-kind totals. Each accessor builds its table in a function-local static on its first
 * call and returns a reference to it, so the data lives until program exit and is initialized once
 * even if first calls race. Rows and rules are positional brace lists: members written as {} and
 * members left off at the end are value-initialized or take their declared defaults. Within a set,
 * several lists re-split the same total, as traced below.
 */
#include "catalogue/data/check/tables/expectations.h"

namespace tavrox::check {

// Firmware comes first, then target. In the firmware entry the first flag list adds up to 17663
// (8780 + 4757 + ... + 68), which is the fourth of the eleven leading figures. The nine-figure
// array before it (52 + 2594 + ... + 116) and the first figures of the three region triples (17142
// + 309 + 212) give the same total. The second figures of the triples, 544 + 6 + 5, give the 555
// that follows the nine. The target entry keeps the same sums with 17778 and 561.
const std::array<SetExpectation, 2>& setExpectations() {
  // The second group of each entry splits the seventh leading figure. For firmware, 19042 is the
  // sum of its nine-figure array (109 + 9556 + ... + 1077), of its twenty flag counts, and of the
  // five figures 8020 + 10672 + 10 + 4 + 336. For target, the same lists give 19614.
  static const std::array<SetExpectation, 2> sets{{
      {"firmware",
       {259, 29, 57, 17663, 1392, 89, 19042, 880, 86, 733, 27},
       {{52, 2594, 9, 14278, 309, 212, 26, 67, 116},
        555,
        512,
        17,
        16199,
        {{0x1, 8780}, {0x20, 4757}, {0x80, 1564}, {0x80000002, 600}, {0x6, 408}, {0x2, 350}, {0x8, 268},
         {0x10, 240}, {0x100, 195}, {0x0, 171}, {0x40, 134}, {0x200, 128}, {0xA, 68}},
        {{{"system", 17142, 544, 79504}, {"network", 309, 6, 1412}, {"archive", 212, 5, 1004}}}},
       {{109, 9556, 24, 7068, 53, 705, 429, 21, 1077},
        591,
        523,
        14832,
        1364,
        {{0x0, 87},         {0x1, 7837},       {0x2, 76},          {0xA, 130},        {0x20, 958},
         {0x80, 116},       {0x100, 81},       {0x80000002, 4833}, {0x80000004, 299}, {0x80000006, 104},
         {0x80000008, 1020}, {0x8000000A, 407}, {0x80000010, 296},  {0x80000020, 1013}, {0x80000040, 79},
         {0x80000080, 106}, {0x80000100, 567}, {0x80000124, 940},  {0x80000140, 31},  {0x80000200, 62}},
        {8020, 10672, 10, 4, 336},
        10838,
        9529},
       11,
       79512,
       93536,
       89},
      {"target",
       {276, 29, 70, 17778, 1740, 98, 19614, 880, 87, 775, 27},
       {{52, 2687, 9, 14288, 309, 212, 37, 68, 116},
        561,
        518,
        17,
        16203,
        {{0x1, 8780}, {0x20, 4831}, {0x80, 1564}, {0x80000002, 600}, {0x6, 408}, {0x2, 360}, {0x8, 268},
         {0x10, 240}, {0x100, 226}, {0x0, 171}, {0x40, 134}, {0x200, 128}, {0xA, 68}},
        {{{"system", 17257, 550, 80084}, {"network", 309, 6, 1412}, {"archive", 212, 5, 1004}}}},
       {{113, 10014, 24, 7079, 53, 705, 527, 22, 1077},
        603,
        535,
        15140,
        1400,
        {{0x0, 87},         {0x1, 7912},       {0x2, 76},          {0xA, 130},        {0x20, 1132},
         {0x80, 116},       {0x100, 107},      {0x80000002, 4848}, {0x80000004, 308}, {0x80000006, 104},
         {0x80000008, 1020}, {0x8000000A, 407}, {0x80000010, 296},  {0x80000020, 1268}, {0x80000040, 79},
         {0x80000080, 106}, {0x80000100, 585}, {0x80000124, 940},  {0x80000140, 31},  {0x80000200, 62}},
        {8115, 11149, 10, 4, 336},
        11323,
        9819},
       14,
       80092,
       94308,
       44},
  }};
  // Some figures here recur in rowExpectations. The last figures of the system triples, 79504 for
  // firmware and 80084 for target, are the ones given to m32_LM_SW_16_Config_WatchState in each
  // set. The firmware 79512 after the groups is the figure of m32_AM_FClabels_Device. The 11 and
  // 14 match the input block numbers of the m32_FC_IN_11 and m32_FC_IN_14 rows.
  return sets;
}

// Each row gives its set or Both, its kind and a register name, then further fields in declaration
// order. A row may stop early, so m32_FC_DV_1_Config_Index states only one more value. A register
// whose values differ between the sets gets one row per set. For example, m32_FC_CR_1_Config_Index
// has 11288 in its firmware row and 11600 in its target row, and the target row leaves the texts
// as {}.
const std::vector<RowExpectation>& rowExpectations() {
  using K = ListKind;
  using F = std::array<float, 3>;
  // The same name may appear under two kinds. m32_FC_CB_5_Holding_DailyValue has a TolvaneAddition
  // row with the Archive Selections texts and a Ref row with the Flow Computer ones, so only kind
  // and name together single out one of them. A few registers, such as m32_AM_FClabels_FR1, have a
  // different first id in each set (0x60600C00 in firmware, 0x60600F00 in target).
  static const std::vector<RowExpectation> rows{
      // Config
      {Sets::Both, K::Config, "m32_MM_MC_CategoryConfig_UnitsSelection", 0x10101100, 0x10101100, "Mail Manager",
       "Manager Class", 0, "Category Config", "Units Selection", 0, 80, 0, 0x1, F{0, 0, 3}, 0, 0},
      {Sets::Both, K::Config, "m32_FC_IN_1_Config_OverrideEnable", 0x20401002, 0x20401014, "Flow Computer",
       "Input Block", 1, "Config", "Override Enable", 0x40, 2096, 0, 0x20, F{0, 0, 1}},
      {Sets::Firmware, K::Config, "m32_FC_CR_1_Config_Index", 0x20901000, 0x20E01000, "Flow Computer",
       "Calculator Block", 1, "Config", "Index", 0, 11288, 0, 0x6, F{0, 0, 0}},
      {Sets::Target, K::Config, "m32_FC_CR_1_Config_Index", 0x20901000, 0x20E01000, {}, {}, {}, {}, {}, 0, 11600,
       0, 0x6},
      {Sets::Firmware, K::Config, "m32_PM_SlaveDevice_1_SlaveInfo_DeviceName1", 0x40F01603, 0x40F01603,
       "Protocol Manager", "Slave Device", 1, "Slave Info", "Device Name 1", 0x400, 48136, 0xF0, 0x80000002,
       F{0, 0, 0}},
      {Sets::Target, K::Config, "m32_PM_SlaveDevice_1_SlaveInfo_DeviceName1", 0x40F01603, 0x40F01603, {}, {}, {},
       {}, {}, 0x400, 48668, 0xF0, 0x80000002},
      {Sets::Both, K::Config, "m32_NM_MC_EthernetConfig_Static_IP_Address", 0x50101101, 0x50101101,
       "Network Manager", "Manager Class", 0, "Ethernet Config", "Static IP Address", 0, 84, 0, 0x2},
      {Sets::Both, K::Config, "m32_NM_MC_EthernetConfig_Ethernet_Config", {}, {}, "Network Manager", {}, {}, {}, {},
       {}, 80},
      {Sets::Both, K::Config, "m32_AM_FlowArchive_1_Config_Index", 0x60301100, 0x60301100, "Archive Manager",
       "Flow Archive", 1, "Config", "Index", 0x40, 80, 0, 0x1, F{0, 0, 0}},
      {Sets::Firmware, K::Config, "m32_CM_MC_AcquisitionConfig_ExcitationControl", 0x7010110C, 0x7010110C,
       "Conversion Manager", "Manager Class", 0, "Acquisition Config", "Excitation Control", 0x40, 78320, 0, 0x20,
       F{0, 0, 4294967296.0f}},
      {Sets::Target, K::Config, "m32_CM_MC_AcquisitionConfig_ExcitationControl", 0x7010110F, 0x7010110C,
       "Conversion Manager", "Manager Class", 0, "Acquisition Config", "Excitation Control", 0x40, 78864, 0, 0x20,
       F{0, 0, 4294967296.0f}},
      {Sets::Firmware, K::Config, "m32_CM_MC_AcquisitionConfig_A1_Mode", {}, {}, {}, {}, {}, {}, "A1  Mode", {},
       78272},
      {Sets::Target, K::Config, "m32_CM_MC_AcquisitionConfig_SystemSamplePeriod", 0x70101122},
      {Sets::Firmware, K::Config, "m32_CM_MC_AcquisitionConfig_SystemSamplePeriod", 0x70101119},
      {Sets::Target, K::Config, "m32_DM_MC_DisplayConfig_DisplayBrightness", 0x80101103},
      {Sets::Firmware, K::Config, "m32_LM_SW_16_Config_WatchState", 0x90D10002, 0x90C10002, "Logic Manager",
       "lm State Watcher", 16, "Config", "Watch State", 0, 79504, 0, 0x1, F{16, 0, 102}, {}, -1},
      {Sets::Target, K::Config, "m32_LM_SW_16_Config_WatchState", 0x90D10002, 0x90C10002, "Logic Manager",
       "lm State Watcher", 16, "Config", "Watch State", 0, 80084, 0, 0x1, F{16, 0, 102}, {}, -1},
      {Sets::Both, K::Config, "m32_LM_SW_16_Config_Mode", 0x90D10001},
      {Sets::Both, K::Config, "m32_FC_LE_1_Config_Mode", {}, {}, {}, "Logic Exe Block", 1},
      {Sets::Both, K::Config, "m32_FC_GS_8_Config_StaleDelay", 0x20508018},
      {Sets::Both, K::Config, "m32_FC_IN_1_Config_LowInputCutoff", {}, {}, {}, "Input Block", 1},
      {Sets::Firmware, K::Config, "m32_FC_IN_11_Config_LowInputCutoff", {}, {}, {}, "Input Block", 11},
      {Sets::Target, K::Config, "m32_FC_IN_14_Config_LowInputCutoff", {}, {}, {}, "Input Block", 14},
      {Sets::Both, K::Config, "m32_PM_WiFiManager_1_Config_Index", {}, {}, "Protocol Manager", "Wi Fi Manager", 1},
      {Sets::Both, K::Config, "m32_FC_FR_1_Config_ReferenceBetaRatioOverride", {}, {}, {}, {}, {}, {},
       "Reference Beta Ratio Override", {}, {}, {}, {}, F{0.6f, 0, 1}, 34},
      {Sets::Both, K::Config, "m32_FC_DV_1_Config_Index", 0x20E01000},
      {Sets::Both, K::Config, "m32_FC_FR_1_ConfigFluidInfo_LiquidOilBaseAPI_Gravity", {}, {}, {}, "Flow Run Block",
       1, "Config Fluid Info", "Liquid Oil Base API Gravity"},
      // Ref
      {Sets::Both, K::Ref, "m32_MM_MC_MailServerStatus_LocalMessageCount", 0x10101000, 0x10101000, "Mail Manager",
       "Manager Class", 0, "Mail Server Status", "Local Message Count", 0, 0, 0, 0x1, F{0, 0, 0}, 0, 0},
      {Sets::Both, K::Ref, "m32_MM_MC_SystemInfo_FirmwareVersion", 0x10101200, 0x10101200, "Mail Manager",
       "Manager Class", 0, "System Info", "Firmware Version", 0x100, 0, 0, 0x80000002, F{0, 0, 0}, 2},
      {Sets::Target, K::Ref, "m32_MM_MC_SystemInfo_Aoc1Version", 0x10101204, 0x10101229, "Mail Manager",
       "Manager Class", 0, "System Info", "Aoc 1 Version", 0x100, 0, 0, 0x80000002, F{0, 0, 0}, 0},
      {Sets::Firmware, K::Ref, "m32_MM_MC_SystemInfo_AcpVersion", 0x10101204, 0x10101229, "Mail Manager",
       "Manager Class", 0, "System Info", "Acp Version", 0x100, 0, 0, 0x80000002, F{0, 0, 0}, 0},
      {Sets::Target, K::Ref, "m32_MM_MC_SystemInfo_ModelNumber_S1", 0x10101208, 0x10101205, "Mail Manager",
       "Manager Class", 0, "System Info", "Model Number S 1", 0x400, 0, 0, 0x80000002, F{0, 0, 0}, 0},
      {Sets::Firmware, K::Ref, "m32_MM_MC_SystemInfo_ModelNumber_S1", 0x10101207, 0x10101205, "Mail Manager",
       "Manager Class", 0, "System Info", "Model Number S 1", 0x400, 0, 0, 0x80000002, F{0, 0, 0}, 0},
      {Sets::Target, K::Ref, "m32_MM_MC_SystemInfo_AOC1_CRC", {}, 0x1010122A},
      {Sets::Firmware, K::Ref, "m32_MM_MC_SystemInfo_ACP_CRC", {}, 0x1010122A},
      {Sets::Firmware, K::Ref, "m32_CM_MC_SystemMeasurements_ACP_PortExpander", {}, 0x7010181B},
      {Sets::Both, K::Ref, "m32_FC_IN_1_Holding_InstReading", 0x2040110B, 0x2040110A, "Flow Computer",
       "Input Block", 1, "Holding", "Inst Reading", 0x180, 0, 0, 0x80000020, F{0, 0, 0}, 62},
      {Sets::Both, K::Ref, "m32_FC_IN_9_Holding_InstReading", 0x2040910B, 0x2040910A},
      {Sets::Both, K::Ref, "m32_FC_IN_1_Calibration_CalMode", 0x20401201, 0x20401201, "Flow Computer",
       "Input Block", 1, "Calibration", "Cal Mode", 0x40, 0, 0, 0x20, F{0, 0, 0}, 0},
      {Sets::Both, K::Ref, "m32_FC_IN_1_Calibration_Index", 0x20401200},
      {Sets::Both, K::Ref, "m32_FC_CR_1_Holding_Index", 0x20901100, 0x20E01100, "Flow Computer",
       "Calculator Block", 1, "Holding", "Index", 0, 0, 0, 0x80000006, F{0, 0, 0}, 0},
      {Sets::Both, K::Ref, "m32_FC_CC_1_Setup_FactoryPointer", 0x21001004, 0x20D01004, "Flow Computer",
       "Calibration Controller", 1, "Setup", "Factory Pointer", 0x200, 0, 0, 0x1, F{0, 0, 0}, 0},
      {Sets::Both, K::Ref, "m32_PM_SlaveDevice_1_RTdata_Index", 0x40F01500, 0x40F01500, "Protocol Manager",
       "Slave Device", 1, "RT Data", "Index", 0, 0, 0, 0x80000124, F{0, 0, 0}, 0},
      {Sets::Both, K::Ref, "m32_FC_MD_6_Status_S128", 0x20306180},
      {Sets::Both, K::Ref, "m32_FC_MD_1_Data_Index", 0x20301200},
      {Sets::Both, K::Ref, "m32_FC_GS_1_GCinput_Methane", {}, {}, {}, "Gas Stream Block", 1, "GC Input"},
      {Sets::Both, K::Ref, "m32_FC_FR_1_HoldingFluidInfo_FuelH_To_C_Ratio", {}, {}, {}, "Flow Run Block", 1,
       "Holding Fluid Info"},
      {Sets::Both, K::Ref, "m32_MM_MC_ScratchPad_U1", {}, {}, {}, {}, {}, "Scratch Pad", {}, 0x300, {}, {}, 0x2},
      {Sets::Both, K::Ref, "m32_LM_HF_2_Holding_R64", 0x90E02040, 0x90E02040, "Logic Manager", "lm Hmi Fields", 2,
       "Holding", "R 64", 0x180, 0, 0, 0xA, F{0, 0, 0}, 54, -1},
      // Collection
      {Sets::Firmware, K::Collection, "m32_AM_FClabels_Device", 0x60600000, 0x60600000, "Archive Manager",
       "Flow Computer Labels", 0, "Device", "0", 0x410, 79512, 0, 0x80000002, F{0, 0, 0}, 0, 0},
      {Sets::Firmware, K::Collection, "m32_AM_FClabels_FR1", 0x60600C00, 0x60600C00, {}, {}, {}, "FR 1", {}, {},
       79704},
      {Sets::Target, K::Collection, "m32_AM_FClabels_FR1", 0x60600F00, 0x60600C00, {}, {}, {}, "FR 1", {}, {},
       80332},
      {Sets::Target, K::Collection, "m32_AM_FClabels_IN12", 0x60600C00, 0x60602A00},
      {Sets::Target, K::Collection, "m32_AM_Mlabels_IN12Serial", 0x60801B00, 0x60801D00, {}, {}, {},
       "IN 12 Serial", {}, 0x418, 93748, {}, 0x80000020},
      {Sets::Firmware, K::Collection, "m32_AM_MDprefix_P2", 0x60708000, 0x60708000, {}, {}, {}, {}, {}, 0xC00,
       82232},
      {Sets::Target, K::Collection, "m32_AM_MDprefix_P2", 0x60708000, 0x60708000, {}, {}, {}, {}, {}, 0xC00, 82860},
      {Sets::Both, K::Collection, "m32_AM_MDprefix_P1", 0x60700000},
      {Sets::Both, K::Collection, "m32_AM_FClabels_CN1", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, 0},
      {Sets::Both, K::Collection, "m32_AM_Mlabels_FR1Serial", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, 0x80000080},
      {Sets::Both, K::Collection, "m32_AM_IDlabels_SiteName", {}, 0x60A00100},
      {Sets::Both, K::Collection, "m32_AM_IDlabels_FieldName", {}, 0x60A00200},
      // Calibr
      {Sets::Both, K::Calibr, "m32_FC_IN_2_Calibration_RateRangeLow", 0x20402205, 0x20402205, "Flow Computer",
       "Input Block", 2, "Calibration", "Rate Range Low", 0x41C0, 2296, 0, 0x20, F{0, 0, 0}, 0},
      {Sets::Firmware, K::Calibr, "m32_FC_IN_1_Verification_Unused1", 0x20401307, {}, {}, {}, {}, {}, {}, 0x180,
       26784, {}, 0x80000020},
      {Sets::Target, K::Calibr, "m32_FC_IN_1_Verification_Unused1", 0x20401307, {}, {}, {}, {}, {}, {}, 0x180, 32904,
       {}, 0x80000020},
      {Sets::Both, K::Calibr, "m32_FC_FR_2_Calibration_AsFound16", 0x20802639},
      // TolvaneAddition
      {Sets::Both, K::TolvaneAddition, "m32_FC_CB_5_Holding_DailyValue", 0x20705102, 0x20705102,
       "Archive Selections", "Flow Archive 1 Selections", 1, "Holding", "Daily Value", 0x2180, 0, 0, 0x80000002,
       F{0, 0, 0}, 1, 0},
      {Sets::Both, K::Ref, "m32_FC_CB_5_Holding_DailyValue", 0x20705102, 0x20705102, "Flow Computer",
       "Calculation Block", 5, {}, {}, 0x2180, 0, {}, 0x1, {}, 1},
      {Sets::Both, K::TolvaneAddition, "m32_FC_CB_125_Holding_TriggeredValue", 0x2077D104, {}, "Archive Selections",
       "Triggered Archive Selections", 1, {}, "Triggered Value", 0x180, {}, {}, {}, {}, 0},
  };
  return rows;
}

// Each pair gives a kind and two register names. Both first names, m32_FC_GS_8_Config_StaleDelay
// and m32_FC_MD_6_Status_S128, also have rows of the same kind in rowExpectations.
const std::vector<AdjacentExpectation>& adjacentExpectations() {
  static const std::vector<AdjacentExpectation> pairs{
      {ListKind::Config, "m32_FC_GS_8_Config_StaleDelay", "m32_FC_GS_1_ConfigMixture_Index"},
      {ListKind::Ref, "m32_FC_MD_6_Status_S128", "m32_FC_MD_1_Data_Index"},
  };
  return pairs;
}

// There are nineteen rules, all for both sets except the one starting 7, 0x01, 1, which is for
// target only. Rules that share their first two values differ in the third: 2, 0x08 with 0, 1 and
// 2; 5, 0x01 with 4, 5 and 7; and 2, 0x0C with 0 and 1, where the sixth flag also differs.
const std::vector<GroupIdRule>& configGroupIdRules() {
  static const std::vector<GroupIdRule> rules{
      {2, 0x04, 0, {}, {}, true, Sets::Both},
      {2, 0x08, 0, {}, {}, true, Sets::Both},
      {2, 0x08, 1, {}, {}, true, Sets::Both},
      {2, 0x08, 2, {}, {}, true, Sets::Both},
      {2, 0x09, 0, 0x0E, {}, false, Sets::Both},
      {2, 0x0A, 0, 0x1F, {}, false, Sets::Both},
      {2, 0x0B, 0, 0x09, {}, true, Sets::Both},
      {2, 0x0C, 0, 0x0A, {}, true, Sets::Both},  // register 2 takes class 0x0B
      {2, 0x0C, 1, 0x0A, {}, false, Sets::Both},
      {2, 0x0D, 0, 0x0B, {}, false, Sets::Both},
      {2, 0x0E, 0, 0x0F, {}, true, Sets::Both},
      {2, 0x0F, 0, 0x0C, {}, false, Sets::Both},
      {5, 0x01, 4, {}, {}, true, Sets::Both},
      {5, 0x01, 5, {}, 9, false, Sets::Both},
      {5, 0x01, 7, {}, 6, false, Sets::Both},
      {7, 0x01, 1, {}, {}, true, Sets::Target},
      {9, 0x05, 0, 0x09, {}, false, Sets::Both},
      {9, 0x06, 0, 0x0A, {}, false, Sets::Both},
      {9, 0x0D, 0, 0x0C, {}, false, Sets::Both},
  };
  // The rules are listed in ascending order of the first value, then the second, then the third.
  return rules;
}

const SetDifferenceExpectation& setDifferences() {
  // Twelve positional figures. Reordering the members of SetDifferenceExpectation would hand each
  // figure to a different member.
  static const SetDifferenceExpectation d{115, 0, 14, 593, 16549, 103, 19039, 3, 575, 143, 112, 18};
  return d;
}

const KindTotals& kindTotals() {
  // The inner braces fill the first member of KindTotals with five values in order. Any elements
  // that array has beyond five would be zero.
  static const KindTotals t{{33889, 41612, 2200, 8, 1467}};
  return t;
}

}  // namespace tavrox::check
