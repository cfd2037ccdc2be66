/*
 * Builds the expected values for four module sets: fr3106, cg2_fr3541, bg2_fr3541 and fr1013.
 * sharedLayout holds what both default layouts have in common, and layoutA and layoutC add each
 * layout's own addresses, block rows and totals. The shape and firstConfigRecord helpers fill the
 * parts that sets repeat. moduleSetExpectations assembles the list on its first call and returns
 * the same vector afterwards; bg2 starts as a copy of cg2, so anything set on cg2 before the copy
 * carries over.
 */
#include "tools/catalogue_checks/modules/module_expectations.h"

namespace tavrox::check {
namespace {

using K = ListKind;
using F = std::array<float, 3>;

// The Network blocks of both layouts, as record offsets.
const std::vector<BlockRow> kNetworkBlocks{
    {0x40, 0x94, 0xFFFC5001, 68, 0x50101100},   {0x98, 0x3C8, 0xFFFC5002, 800, 0x50101300},
    {0x3CC, 0x468, 0xFFFC5003, 140, 0x50101400}, {0x46C, 0x508, 0xFFFC5004, 140, 0x50101500},
    {0x50C, 0x548, 0xFFFC5005, 44, 0x50101700},  {0x54C, 0x588, 0xFFFC5006, 44, 0x50101800}};

// One payload per run of 20 zero-filled System blocks; checkDefaultLayout reads entry k / 20 for
// the kth zero-filled block, so the seven entries cover 140 blocks.
constexpr std::array<std::uint32_t, 7> kZeroFilledPayloads{52, 68, 48, 296, 244, 364, 292};

// Sets only name, targetFamily and inputBlocks; the other SetShape fields keep their defaults
// unless a caller overrides them afterwards.
SetShape shape(std::string_view name, bool targetFamily, std::uint32_t inputBlocks) {
  SetShape s;
  s.name = std::string(name);
  s.targetFamily = targetFamily;
  s.inputBlocks = inputBlocks;
  return s;
}

// What both layouts share: the zero-filled run between the same two groups,
// the Network blocks and the first two Archive blocks (the flow archives).
LayoutExpectation sharedLayout() {
  // Value-initialised, so every field not set here or in layoutA or layoutC is zero or empty.
  LayoutExpectation e{};
  e.zeroFilledPayloads = kZeroFilledPayloads;
  e.zeroFilledAfterGroup = 0x40F14200;
  e.zeroFilledBeforeGroup = 0x41001200;
  e.networkBlocks = kNetworkBlocks;
  e.networkEnd = 0x58C;
  e.archiveBlocks = {{0x40, 0x148, 0xFFFE5001, 248, 0x60301100}, {0x14C, 0x254, 0xFFFE5002, 248, 0x60302100}};
  e.indexRowsC = 6;
  return e;
}

// The layout of TavroA-G1 (build 3106).
LayoutExpectation layoutA() {
  LayoutExpectation e = sharedLayout();
  e.systemBase = 0x800;
  e.archiveBase = 0x2E800;
  e.networkBase = 0x40800;
  e.systemBlocks = 585;
  // Record offset just past the last System CRC: row 585 ends at 0x143EC, less base 0x800 is
  // 0x13BEC, plus 4 is 0x13BF0; firstEntryAddress 0x143F0 is the base plus this offset.
  e.systemEnd = 0x13BF0;
  // Row 424 has source 0 as the first zero-filled block, and row 564, which is 424 + 140, is the
  // first block after the run, with the group of zeroFilledBeforeGroup.
  e.systemRows = {{1, {0x840, 0x8F0, 0xFFFA5001, 160, 0x10101100}},   {2, {0x8F4, 0x934, 0xFFFA5002, 48, 0x10101300}},
                  {3, {0x938, 0x95C, 0xFFFA5003, 20, 0x20201000}},    {424, {0xC944, 0xC988, 0xFFFA51A8, 52, 0}},
                  {564, {0x13EC4, 0x13F04, 0xFFFA5234, 48, 0x41001200}}, {585, {0x143D0, 0x143EC, 0xFFFA5249, 12, 0x90D10000}}};
  e.zeroFilledFirstRow = 424;
  // These follow the two shared flow archive blocks, making eight Archive blocks; archiveEnd is
  // the last end 0x998 plus the 4-byte CRC.
  e.archiveBlocks.insert(e.archiveBlocks.end(), {{0x258, 0x360, 0xFFFE5003, 248, 0x60301200},
                                                 {0x364, 0x46C, 0xFFFE5004, 248, 0x60302200},
                                                 {0x470, 0x57C, 0xFFFE5005, 252, 0x60401100},
                                                 {0x580, 0x690, 0xFFFE5006, 256, 0x60401200},
                                                 {0x694, 0x888, 0xFFFE5007, 484, 0x60401300},
                                                 {0x88C, 0x998, 0xFFFE5008, 252, 0x60401600}});
  e.archiveEnd = 0x99C;
  e.holderBytes = 72588;
  e.indexRowsA = 459;
  e.indexRowsB = 83;
  e.firstEntryAddress = 0x143F0;
  e.firstNamesAddress = 0x14690;
  e.imageDataLength = 52168;
  return e;
}

// The layout of TavroC-G2 (build 3541, both targets).
LayoutExpectation layoutC() {
  LayoutExpectation e = sharedLayout();
  e.systemBase = 0xD00;
  e.archiveBase = 0x40D00;
  e.networkBase = 0x62D00;
  e.systemBlocks = 550;
  // Row 550 ends at 0x145F0; less base 0xD00, plus 4, gives 0x138F4, and the base plus that offset
  // gives firstEntryAddress 0x145F4.
  e.systemEnd = 0x138F4;
  e.systemRows = {{1, {0xD40, 0xDF0, 0xFFFA5001, 160, 0x10101100}}, {550, {0x145D4, 0x145F0, 0xFFFA5226, 12, 0x90D10000}}};
  e.zeroFilledFirstRow = 389;
  e.archiveBlocks.insert(e.archiveBlocks.end(), {{0x258, 0x2C4, 0xFFFE5003, 92, 0x60401100},
                                                 {0x2C8, 0x338, 0xFFFE5004, 96, 0x60401200},
                                                 {0x33C, 0x3F0, 0xFFFE5005, 164, 0x60401300}});
  e.archiveEnd = 0x3F4;
  e.holderBytes = 71136;
  e.indexRowsA = 421;
  e.indexRowsB = 92;
  e.firstEntryAddress = 0x145F4;
  e.firstNamesAddress = 0x148C4;
  e.imageDataLength = 49324;
  return e;
}

// The first Config record of every module.
RowExpectation firstConfigRecord() {
  return {Sets::Both, K::Config, "m32_MM_MC_CategoryConfig_UnitsSelection", 0x10101100, 0x10101100, "Mail Manager",
          "Manager Class", 0, "Category Config", "Units Selection", 0, 0x50, 0, 0x1, F{0, 0, 3}, 0, 0};
}

}  // namespace

const std::vector<ModuleSetExpectation>& moduleSetExpectations() {
  // The immediately called lambda runs once, on first use; later calls return the same vector.
  static const std::vector<ModuleSetExpectation> sets = [] {
    std::vector<ModuleSetExpectation> v;

    ModuleSetExpectation fr3106{"fr3106", "firmware", "Tavrox_FR3106", {259, 29, 75, 18147, 1392, 89, 19607, 1200, 86, 733, 29},
                                shape("fr3106", false, 11), {70, 110, 37, 57, 39, 54, 17}, {}, {}, {}, layoutA(), {}};
    fr3106.shape.lastTriggeredBlock = 184;
    fr3106.differences = {{K::Config, 484, 0, 0}, {K::Ref, 565, 0, 0}, {K::Calibr, 0, 0, 0},
                          {K::Collection, 0, 0, 0}, {K::TolvaneAddition, 320, 0, 0}};
    fr3106.smallDifferences = {{K::Override, 18, 0, 0}, {K::NotLegalRelevantCollection, 2, 0, 0}};
    // The Collection row's 0x13BF0 equals layoutA's systemEnd, where checkDefaultLayout expects
    // the first label text; cg2's row carries layoutC's 0x138F4 in the same way.
    fr3106.rows = {
        firstConfigRecord(),
        {Sets::Both, K::Collection, "m32_AM_FClabels_Device", 0x60600000, 0x60600000, "Archive Manager",
         "Flow Computer Labels", 0, "Device", "0", 0x410, 0x13BF0, 0, 0x80000002, F{0, 0, 0}, 0, 0},
        {Sets::Both, K::TolvaneAddition, "m32_FC_CB_184_Holding_PreviousCalculationValue", 0x207B8109, 0x207B8109,
         "Archive Selections", "Triggered Archive Selections", 60, {}, {}, 0x180, 0, {}, 0x80000002, {}, 0, -1},
        {Sets::Both, K::Ref, "m32_LM_HF_2_Holding_R64", 0x90E02040, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, -1},
        {Sets::Both, K::Config, "m32_LM_SW_16_Config_WatchState", 0x90D10002, 0x90C10002, {}, {}, 16, {}, {}, {},
         0x13BE8, {}, {}, {}, {}, -1},
    };
    v.push_back(fr3106);

    ModuleSetExpectation cg2{"cg2_fr3541", "target", "TavroCG2_FR3541", {276, 29, 70, 17784, 1740, 98, 19619, 880, 87, 775, 27},
                             shape("cg2_fr3541", true, 14), {}, {}, {}, {}, layoutC(), {}};
    cg2.differences = {{K::Config, 6, 0, 0}, {K::Ref, 5, 0, 0}, {K::Calibr, 0, 0, 0}, {K::Collection, 0, 0, 0},
                       {K::TolvaneAddition, 0, 0, 0}};
    cg2.rows = {
        firstConfigRecord(),
        {Sets::Both, K::Collection, "m32_AM_FClabels_Device", 0x60600000, 0x60600000, {}, {}, {}, {}, {}, 0x410,
         0x138F4, {}, {}, {}, {}, 0},
        {Sets::Both, K::Config, "m32_DM_MC_DisplayConfig_DisplayBrightness", 0x80101103, {}, {}, {}, {}, {}, {}, {},
         {}, {}, {}, F{80, 0, 100}},
        {Sets::Both, K::Ref, "m32_RM_MC_CurrentTime_DstActive", 0x30101212, 0x30101212},
        {Sets::Both, K::Ref, "m32_LM_HF_2_Holding_R64", 0x90E02040, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, -1},
    };
    v.push_back(cg2);

    // bg2 is cg2 with its names, differences, one row's limits and sameButConfigAs replaced;
    // everything else, layoutC included, is shared.
    ModuleSetExpectation bg2 = cg2;
    bg2.set = "bg2_fr3541";
    bg2.base = "cg2_fr3541";
    bg2.module = "TavroBG2_FR3541";
    bg2.shape.name = "bg2_fr3541";
    bg2.differences = {{K::Config, 0, 0, 10}, {K::Ref, 0, 0, 0}, {K::Calibr, 0, 0, 0}, {K::Collection, 0, 0, 0},
                       {K::TolvaneAddition, 0, 0, 0}};
    // rows[2] is the DisplayBrightness row of cg2's list, so reordering those rows changes which
    // row gets these limits.
    bg2.rows[2].limits = F{60, 0, 100};
    bg2.sameButConfigAs = "cg2_fr3541";
    v.push_back(bg2);

    // std::nullopt in the layout position gives fr1013 no default layout expectation.
    ModuleSetExpectation fr1013{"fr1013", "firmware", "Tavrox_FR1013", {251, 29, 57, 17402, 1392, 83, 18698, -1, -1, -1, -1},
                                shape("fr1013", false, 11), {66, 109, 35, 57, 37, 53, 18}, {}, {}, {}, std::nullopt, {}};
    // Without an archive image, image() in the layout check files manager-6 records under System.
    fr1013.shape.archiveImage = false;
    fr1013.shape.labelWord = "0";
    fr1013.shape.controlBlocks = 6;
    fr1013.shape.additions = false;
    // The two rows after the first both expect 0x10101126 as their second id, one of them with its
    // own id 0x10101127.
    fr1013.shape.sharedConfigGroupIds = {0x10101126};
    fr1013.differences = {{K::Config, 0, 261, 1, 1}, {K::Ref, 0, 344, 0}, {K::Calibr, 0, 0, 0}, {K::Collection, 0, 6, 0}};
    fr1013.smallDifferences = {{K::Command, 0, 8, 0}};
    fr1013.rows = {
        firstConfigRecord(),
        {Sets::Both, K::Config, "m32_MM_MC_CategoryConfig_RelativeDensityUnits", 0x10101127, 0x10101126},
        {Sets::Both, K::Config, "m32_MM_MC_CategoryConfig_PulsesPerGasVolumeUnits", 0x10101126, 0x10101126},
        {Sets::Both, K::Collection, "m32_AM_FClabels_Device_0", 0x60600000, 0x60600000, "Archive Manager",
         "Flow Computer Labels", 0, "Device", "0", 0x410, {}, {}, {}, {}, {}, 0},
    };
    v.push_back(fr1013);
    return v;
  }();
  return sets;
}

}  // namespace tavrox::check
