// Build-time self-check of the small lists of both built-in sets: Command,
// SlaveStructure, Override and NotLegalRelevantCollection here, Event and
// EventFlag in check_event_lists.cpp. It reads the generated table files back
// and compares them with the expectations below, which are kept apart from
// the description so that data and expectations cannot drift together.
//
//   (run by tavrox_check_fixed_lists on the sets folder)
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/catalog_record.h"
#include "common/catalogue_entries.h"
#include "tools/catalogue_checks/list_check_support.h"

namespace tavrox::check {
namespace {

// Maps a set to its slot in the two-element arrays of checkFixedLists. The firmware lists are read
// from slot 0 and the target lists from slot 1, so this cast has to give 0 for Firmware and 1 for
// Target for the difference checks to compare the right tables.
std::size_t index(BuiltinSet set) { return static_cast<std::size_t>(set); }

// --- Command ---------------------------------------------------------------------

struct CodeName {
  // The raw command code. It is not unique in the list, because the first two entries both carry
  // code 0.
  std::uint16_t code;
  std::string name;
};

// Reads each raw entry through the CommandEntry layout and copies its code and name into owned
// strings. Table order is kept, including the two code-0 entries, so index i here matches entry i
// of the table.
std::vector<CodeName> commands(const Table& table) {
  std::vector<CodeName> list;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto* e = reinterpret_cast<const CommandEntry*>(table.entry(i));
    list.push_back({e->code(), std::string(e->name())});
  }
  return list;
}

// Holds string_views into literals so that kTargetCommands can be constexpr. It is compared field
// by field against the CodeName values read from the table.
struct ExpectedCommand {
  std::uint16_t code;
  std::string_view name;
};

// The target set's list, entry for entry; the firmware set's follows from it
// through the differences checked in checkCommandDifferences.
constexpr ExpectedCommand kTargetCommands[] = {
    // Codes 0x00..
    {0x0000, "All Commands"}, {0x0000, "NOP"}, {0x0001, "Read Block"}, {0x0002, "Read Block Response"},
    {0x0003, "Write Block"}, {0x0004, "Write Block Response"}, {0x0005, "Read Live Block"},
    {0x0006, "Read Live Block Response"}, {0x0007, "Write Live Block"}, {0x0008, "Write Live Block Response"},
    {0x000A, "Write Tag"}, {0x000B, "Write Tag Response"}, {0x000C, "Write Live Tag"},
    {0x000D, "Write Live Tag Response"}, {0x0010, "Read Tags"}, {0x0011, "Read Tags Response"},
    {0x0012, "Write Tags"}, {0x0013, "Write Tags Response"}, {0x0014, "Manager Snapshot"},
    {0x0015, "MSnapshot Response"}, {0x0016, "Read Converted Tags"}, {0x0017, "Read Converted Tags Resp"},
    {0x0018, "Write Converted Tags"}, {0x0019, "Write Converted Tags Resp"}, {0x001A, "Tags Bit Set"},
    {0x001B, "Tags Bit Set Resp"}, {0x001C, "Tag Bit Set"}, {0x001D, "Tag Bit Set Resp"},
    {0x001E, "Tag Bit Set Live"}, {0x001F, "Tag Bit Set Live Resp"}, {0x0020, "Reset Mail Status"},
    {0x0026, "Soft Reset Device"}, {0x0030, "Load Config Defaults"}, {0x0031, "Load Config Defaults Resp"},
    {0x0032, "Accept Config Changes"}, {0x0033, "Accept Config Changes Resp"}, {0x0034, "Reset Holding Registers"},
    {0x0035, "Reset Holding Registers Resp"}, {0x0036, "Reject Config Changes"},
    {0x0037, "Reject Config Changes Resp"}, {0x0038, "Delayed Accept Changes"}, {0x003A, "Store Accumulators"},
    {0x003B, "Store Accumulators Resp"}, {0x003C, "Accept Slave Config"}, {0x003D, "Accept Slave Config Resp"},
    {0x003E, "Update Dynamic Categories"}, {0x0040, "Load Category Defaults"},
    {0x0041, "Load Category Defaults Resp"}, {0x0042, "Categories Customized"}, {0x0046, "Update Input Categories"},
    {0x0050, "Maint Mode Enter"}, {0x0051, "Maint Mode Enter Resp"}, {0x0052, "Maint Mode Exit"},
    {0x0053, "Maint Mode Exit Resp"}, {0x0058, "Alarm Record"}, {0x005A, "Alarm Report"},
    {0x005C, "User Event Record"}, {0x005E, "User Event Report"}, {0x0060, "Read String"},
    {0x0061, "Read String Resp"}, {0x0062, "Write String"}, {0x0063, "Write String Resp"},
    {0x0090, "Start Flow Tick Timer"}, {0x0092, "Stop Flow Tick Timer"}, {0x0094, "Reset Tick Timers"},
    {0x0096, "Start Logic Tick Timer"}, {0x0098, "Stop Logic Tick Timer"}, {0x00A8, "New Triggered Interval"},
    {0x00A9, "New Triggered Interval Resp"}, {0x00AA, "Create Partial Records"},
    {0x00AB, "Create Partial Records Resp"}, {0x00B4, "FCservice Complete"}, {0x00B5, "Create System Message"},
    {0x00C0, "Slave Data Sync"}, {0x00C2, "Slave Data"}, {0x00C4, "Slave Data Enable"}, {0x00C6, "Slave Time Sync"},
    {0x00D0, "Process Manager Command"}, {0x00FC, "Set TCPport Server"}, {0x00FE, "Set TCPport Client"},
    // Codes 0x01..
    {0x010A, "Send Policy File"}, {0x010B, "Reset TCPport"}, {0x010C, "Tx File Stream"},
    {0x010D, "Tx File Stream Response"}, {0x010E, "Tx Asset Map XML"}, {0x010F, "Tx Asset Map XMLResponse"},
    {0x0110, "UDPdiscovery Command"}, {0x0111, "UDPdiscovery Command Resp"}, {0x0120, "Gen Web User Codes"},
    {0x0121, "Gen Web User Codes Resp"}, {0x0122, "Display Network Settings"}, {0x0130, "Wi Fi Config Update"},
    {0x0132, "Enable Luci Interface"}, {0x0134, "Activate Wi Fi Session"}, {0x0136, "Deactivate Wi Fi Session"},
    {0x0140, "Reboot Wi Fi"}, {0x0142, "Restart Network"}, {0x0144, "Renegotiate Network"},
    {0x0150, "Set Stand Alone Mode"}, {0x0180, "Validate Web Image"},
    // Codes 0x02..
    {0x0200, "Reset Asset State"}, {0x0201, "Reset Asset State Resp"}, {0x0202, "Reset Asset Stats"},
    {0x0210, "Set Asset Mode"}, {0x0220, "Reset RAMdrive"}, {0x0280, "ADC 0 Results"}, {0x0282, "ADC 1 Results"},
    {0x0286, "Reload Factory Calibration"}, {0x0288, "Store MVTcalibration"}, {0x028A, "Store RTDcalibration"},
    {0x028C, "Store ANcalibration"}, {0x028E, "Store SERcalibration"}, {0x0290, "Store MISCcalibration"},
    {0x0292, "Store PIcalibration"}, {0x02B0, "Port Expander Change"},
    // Codes 0x03..
    {0x0300, "Erase Spi Flash Chip"}, {0x0301, "Erase Spi Flash Chip Resp"}, {0x0302, "Erase Spi Flash Web"},
    {0x0303, "Erase Spi Flash Web Resp"}, {0x0304, "Erase Spi Flash Boot Image"},
    {0x0305, "Erase Spi Flash Boot Image Resp"}, {0x0306, "Erase Spi Flash Archive"},
    {0x0307, "Erase Spi Flash Archive Resp"}, {0x030A, "Read Spi Flash Chip"}, {0x030B, "Read Spi Flash Chip Resp"},
    {0x030C, "Write Spi Flash Chip"}, {0x030D, "Write Spi Flash Chip Resp"}, {0x030E, "Format Web Disk"},
    {0x030F, "Format Web Disk Resp"}, {0x0310, "Erase EEPROM"}, {0x031A, "Read EEPROM"}, {0x031B, "Read EEPROMresp"},
    {0x031C, "Write EEPROM"}, {0x031D, "Write EEPROMresp"}, {0x032A, "Read MRAM"}, {0x032B, "Read MRAMresp"},
    {0x032C, "Write MRAM"}, {0x032D, "Write MRAMresp"}, {0x0330, "Read RTCtime"}, {0x0331, "Read RTCtime Resp"},
    {0x0332, "Set RTCtime"}, {0x0333, "Set RTCtime Resp"}, {0x0380, "TLogic Upload Open"},
    {0x0382, "TLogic Upload Write"}, {0x0384, "TLogic Upload Close"},
    // Codes 0x04..
    {0x0400, "Display Alert Message"}, {0x0402, "Set Display Group"}, {0x0404, "Advance Display Group"},
    {0x0408, "Display Asset Config"}, {0x040A, "Display Config Complete"}, {0x0410, "Display Update Progress Bar"},
    {0x0420, "User Input Update"}, {0x0422, "User Key Press Update"}, {0x0424, "Force Display Advance"},
    {0x0426, "Force Display Refresh"}, {0x0428, "Create Screen Capture"}, {0x0430, "Display Lcd Test Pattern"},
    {0x0432, "Set Display Brightness"}, {0x0434, "Reset Kiosk Up Flag"}, {0x0438, "Create Kiosk Data"},
    {0x0440, "Analog Out Saw Wave Test"}, {0x0480, "Special Function Assert"}, {0x0482, "Special Function Deassert"},
    {0x0484, "Wireless Transmit Control"}, {0x0488, "Get Wireless Path Info"}, {0x04A0, "Flow Run Accum Control"},
    // Codes 0x05..
    {0x0500, "Get Archive 0 Record"}, {0x0501, "Get Archive 0 Record Resp"}, {0x0502, "Get Archive 1 Record"},
    {0x0503, "Get Archive 1 Record Resp"}, {0x0504, "Get Archive 2 Record"}, {0x0505, "Get Archive 2 Record Resp"},
    {0x0506, "Get Archive 3 Record"}, {0x0507, "Get Archive 3 Record Resp"}, {0x0510, "Get Enron 0 Record"},
    {0x0511, "Get Enron 0 Record Resp"}, {0x0512, "Get Enron 1 Record"}, {0x0513, "Get Enron 1 Record Resp"},
    {0x0514, "Get Enron 2 Record"}, {0x0515, "Get Enron 2 Record Resp"}, {0x0516, "Get Enron 3 Record"},
    {0x0517, "Get Enron 3 Record Resp"}, {0x051A, "Reset Enron Event Pointer"},
    {0x051C, "Update Enron Event Pointer"}, {0x0520, "Search Archive 0"}, {0x0521, "Search Archive 0 Resp"},
    {0x0522, "Search Archive 1"}, {0x0523, "Search Archive 1 Resp"}, {0x0524, "Search Archive 2"},
    {0x0525, "Search Archive 2 Resp"}, {0x0526, "Search Archive 3"}, {0x0527, "Search Archive 3 Resp"},
    {0x052A, "Archive Data Range Querry"}, {0x0530, "Create Text Change Report"},
    {0x0531, "Create Text Change Report Resp"}, {0x0532, "Manager Text Change Report"},
    {0x0533, "Manager Text Change Report Resp"}, {0x0534, "Manager Text Change Report Complete"},
    {0x0536, "Change Report Success"}, {0x0538, "Change Report Fail"}, {0x0540, "Update File Listing"},
    {0x0542, "Update User Selections"}, {0x0544, "Update Selected Tags"}, {0x0546, "Reset Archive Pointers"},
    {0x0548, "Create Log Data"}, {0x054E, "Boot Load Command"}, {0x0550, "Store New Calibration"},
    {0x0552, "Recall Old Calibration"}, {0x0554, "Store New Verification"}, {0x0556, "Recall Old Verification"},
    {0x0558, "Store Zero Offset"}, {0x055A, "Store Protocol Calibration"}, {0x0560, "Erase SPIFISection"},
    {0x0562, "Erase SPIFLASHSection"}, {0x0564, "Erase SPIFIChip"}, {0x0566, "Erase SPIFLASHChip"},
    {0x0570, "Store SDFto SDcard"}, {0x0572, "Store Test To SDcard"}, {0x0574, "Read Test From SDcard"},
    {0x0576, "Read MVTFrom SDcard"}, {0x0578, "Read Config From SDcard"}, {0x057A, "Erase Config Complete"},
    {0x057C, "Store SCFto SDcard"}, {0x0580, "Read Boot Image From SDcard"}, {0x0582, "Erase Boot Image Complete"},
    {0x0590, "Trigger Override"}, {0x0592, "Trigger Single"}, {0x05A0, "Record Transfer Ack"},
    {0x05B0, "Load Arch Rec Preset"},
    // Codes 0x06..
    {0x0600, "Set Slave Structure"}, {0x0602, "Send Slave Structure"}, {0x0608, "Slave Device Admin"},
    {0x0610, "Process Slave List"}, {0x0612, "Slave Operational"}, {0x0614, "Slave Lost"},
    {0x0616, "Slave Archive Record"}, {0x0618, "Slave Event Record"}, {0x061A, "Slave Validate Config"},
    {0x061C, "Reset And Freeze Slaves"}, {0x0620, "Reset Slave Archive Pointers"}, {0x0622, "Load Slave Intervals"},
    {0x0624, "All Slaves Lost"}, {0x0626, "Slave Mote Config Change"}, {0x0630, "Slave Accept Reg Cmd"},
    // Codes 0x07..
    {0x0700, "LEP Acquisition Config"}, {0x0702, "LEP Config LEUART"}, {0x0704, "Set Pulse Input Level"},
    {0x0706, "Leuart Error Report"}, {0x0710, "LEP Pulse Health Data"}, {0x0720, "LEP Factory Cal MVT"},
    {0x0722, "LEP Factory Cal RTD"}, {0x0724, "LEP Factory Cal AN"}, {0x0740, "LEP DO Reset Accum"},
    {0x0742, "LEP DO Command"}, {0x0744, "LEP Calibration Data"}, {0x0746, "LEP Mvt Die Info"},
    {0x0760, "LEP Kiosk Msg"}, {0x0762, "LEP Kiosk Reboot"}, {0x0764, "LEP Slep Reboot"},
    {0x0766, "Zizedo Hard Reset"}, {0x0768, "Disable Kiosk WDT"}, {0x0770, "Acknowedge Manager Alarms"},
    {0x07A0, "Update Protocol Data"}, {0x07B0, "Create Snapshot File"}, {0x07B2, "Contribute To Snapshot"},
    {0x07B4, "Dependent Snapshot"}, {0x07B6, "Supplemental Snapshot"}, {0x07E0, "Force MVTranges"},
    // Codes 0x08.. and 0x09..
    {0x0800, "Gas Stream Update"}, {0x0900, "Send RT TLogic Mem Block"}, {0x0902, "TLogic Service Tag 1"},
    {0x0904, "TLogic Service Tag 2"}, {0x0910, "TLogic Reset Task"}, {0x0920, "TLogic Abort Command"},
    {0x0930, "TLogic Ack Alarms"},
    // Last
    {0xFFFF, "Dummy"},
};

// Checks one set's Command list in stages: the count, the fixed first and last entries, the text
// and order of every entry, the length of the longest name and a first-match lookup. For the
// target set only, it then compares the list entry for entry with kTargetCommands. The firmware
// list is covered by checkCommandDifferences instead.
void checkCommandList(BuiltinSet set, const Table& table, Findings& f) {
  const std::string where = std::string(setName(set)) + " Command list: ";
  // The counts follow from the differences: the target set has 19 codes the firmware lacks and
  // lacks 2 it has, so 259 + 19 - 2 = 276.
  const std::uint32_t expected = set == BuiltinSet::Firmware ? 259 : 276;
  f.require(table.count == expected, where + "holds " + std::to_string(table.count) + " entries, not " + std::to_string(expected));
  const std::vector<CodeName> list = commands(table);
  // The count finding has already been raised by this point. With fewer than three entries,
  // list[1] and the first/last checks would not have distinct entries to look at, so the remaining
  // checks are skipped.
  if (list.size() < 3) return;
  f.require(list[0].code == 0 && list[0].name == "All Commands", where + "first entry is not 0x0000 \"All Commands\"");
  f.require(list[1].code == 0 && list[1].name == "NOP", where + "second entry is not 0x0000 \"NOP\"");
  f.require(list.back().code == 0xFFFF && list.back().name == "Dummy", where + "last entry is not 0xFFFF \"Dummy\"");
  std::size_t longest = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Checks the fixed-size Name field in the raw entry bytes, located by offsetof and sizeof,
    // rather than the decoded string. This way anything stored past the terminator in the field is
    // checked too.
    f.require(cleanText(table.entry(i), offsetof(CommandEntry, Name), sizeof(CommandEntry::Name)),
              where + "name of entry " + std::to_string(i) + " is not a clean text");
    // Entry 1 ("NOP") repeats code 0 of entry 0, so the strict rise is only required from entry 2
    // onward. For example, 0x0001 at entry 2 must exceed the 0x0000 at entry 1.
    if (i >= 2)
      f.require(list[i].code > list[i - 1].code, where + "codes do not rise strictly at entry " + std::to_string(i));
    // Measured on the decoded name, so the length stops at the text's end, not at the field size.
    longest = std::max(longest, list[i].name.size());
  }
  // The 35 comes from "Manager Text Change Report Complete" (7+1+4+1+6+1+6+1+8 characters). The
  // check catches a table whose names were cut short.
  f.require(longest == 35, where + "longest name has " + std::to_string(longest) + " characters, not 35");
  // A first-match search, as the message decoder does it.
  const auto first = [&](std::uint16_t code) {
    // find_if returns the earliest match. Code 0 therefore resolves to "All Commands" and never to
    // "NOP". An absent code yields an empty string, which makes every comparison below fail rather
    // than throw.
    const auto found = std::find_if(list.begin(), list.end(), [code](const CodeName& c) { return c.code == code; });
    return found == list.end() ? std::string() : found->name;
  };
  // Confirms that the duplicate code 0 and the trailing 0xFFFF both resolve to the expected
  // entries.
  f.require(first(0x0000) == "All Commands" && first(0xFFFF) == "Dummy", where + "first-match search fails");
  // The device firmware's own spellings stay as they are.
  f.require(first(0x0770) == "Acknowedge Manager Alarms", where + "0x0770 is not \"Acknowedge Manager Alarms\"");
  // The misspelling is part of the expected data, so a spell-corrected table would be reported
  // here.
  f.require(first(0x052A) == "Archive Data Range Querry", where + "0x052A is not \"Archive Data Range Querry\"");
  // This is the name that sets the 35-character maximum checked above.
  f.require(first(0x0534) == "Manager Text Change Report Complete", where + "0x0534 is wrong");
  // Only the target list has a full expected copy here. The firmware list is derived from it
  // through the difference check.
  if (set != BuiltinSet::Target) return;
  // exact starts false when the sizes differ, so the loop is skipped entirely. In that case the
  // size check below reports the mismatch.
  bool exact = list.size() == std::size(kTargetCommands);
  // The loop stops right after the first mismatch. Exactly one entry is reported, and later
  // entries, which would all shift after an insertion, are not flooded into the findings.
  for (std::size_t i = 0; exact && i < list.size(); ++i) {
    exact = list[i].code == kTargetCommands[i].code && list[i].name == kTargetCommands[i].name;
    // This is only reported for the first entry where exact turns false. Matching entries pass the
    // require silently.
    f.require(exact, where + "entry " + std::to_string(i) + " is not " + hex(kTargetCommands[i].code) + " \"" +
                         std::string(kTargetCommands[i].name) + "\"");
  }
  // Catches a list of the wrong size, which the loop above never examines.
  f.require(list.size() == std::size(kTargetCommands), where + "does not hold exactly the expected entries");
}

// The two Command lists differ in exactly 25 codes: 19 only in the target
// set, 2 only in the firmware set and 4 named differently.
void checkCommandDifferences(const Table& firmware, const Table& target, Findings& f) {
  // Ordered maps from code to name, so both loops below walk codes in ascending order. Because
  // emplace keeps an existing key, the duplicate code 0 keeps the first name it met.
  std::map<std::uint16_t, std::string> fw, tg;
  for (const CodeName& c : commands(firmware)) fw.emplace(c.code, c.name);  // the first code-0 entry wins
  for (const CodeName& c : commands(target)) tg.emplace(c.code, c.name);
  std::set<std::uint16_t> onlyTarget, onlyFirmware, renamed;
  // Each target code is either absent from the firmware (only in the target set) or present under
  // another name (renamed). Codes with equal names go into neither set.
  for (const auto& [code, name] : tg) {
    const auto other = fw.find(code);
    if (other == fw.end()) onlyTarget.insert(code);
    else if (other->second != name) renamed.insert(code);
  }
  // The reverse direction: firmware codes that the target map lacks.
  for (const auto& [code, name] : fw)
    if (tg.count(code) == 0) onlyFirmware.insert(code);
  // The 19 target-only codes. Together with the 2 firmware-only and 4 renamed codes, they make up
  // the 25 documented differences.
  const std::set<std::uint16_t> expectedOnlyTarget{0x0142, 0x0144, 0x0180, 0x0432, 0x0434, 0x0438, 0x0706,
                                                   0x0720, 0x0722, 0x0724, 0x0740, 0x0742, 0x0744, 0x0746,
                                                   0x0760, 0x0762, 0x0764, 0x0766, 0x0768};
  // Set equality checks both the members and the count at once.
  f.require(onlyTarget == expectedOnlyTarget, "Command lists: the codes only in the target set are not the 19 expected");
  // With 19 added and 2 removed, this accounts for the 17-entry gap between the 276 and 259
  // counts.
  f.require(onlyFirmware == std::set<std::uint16_t>{0x0118, 0x0284},
            "Command lists: the codes only in the firmware set are not 0x0118 and 0x0284");
  // Renamed codes keep their place and count in both lists, so they do not affect the sizes.
  f.require(renamed == std::set<std::uint16_t>{0x0282, 0x0286, 0x0700, 0x0704},
            "Command lists: the renamed codes are not 0x0282, 0x0286, 0x0700 and 0x0704");
  // The target moved "Leuart Error Report" from 0x0704 to 0x0706 and reused 0x0704. That makes
  // 0x0704 a rename and 0x0706 target-only. operator[] on a missing code inserts an empty name
  // into these local maps, so the comparison fails instead of throwing. The difference sets are
  // already built at this point.
  f.require(tg[0x0704] == "Set Pulse Input Level" && fw[0x0704] == "Leuart Error Report" &&
                tg[0x0706] == "Leuart Error Report",
            "Command lists: \"Leuart Error Report\" is not at 0x0706 (target) and 0x0704 (firmware)");
  // 0x0282 is one of the four renamed codes. Both of its names are pinned here.
  f.require(tg[0x0282] == "ADC 1 Results" && fw[0x0282] == "PADC Service Calibration",
            "Command lists: 0x0282 is not \"ADC 1 Results\" / \"PADC Service Calibration\"");
  // Pins the firmware-side names of the two firmware-only codes and of two renamed codes, which
  // kTargetCommands cannot cover.
  f.require(fw[0x0118] == "Update Global Security" && fw[0x0284] == "PADC Service Conversion" &&
                fw[0x0286] == "PADC Reload Calibration" && fw[0x0700] == "LEP Config Pulse Input",
            "Command lists: a firmware-only name is wrong");
  // Outside the 25 codes the lists are entry for entry the same, in the same order.
  std::vector<CodeName> fwRest, tgRest;
  // Uses the difference sets computed from the data, not the expected ones. The remaining
  // comparison still means something even when the expected-set requires above have failed.
  const auto changed = [&](std::uint16_t c) {
    return onlyTarget.count(c) + onlyFirmware.count(c) + renamed.count(c) != 0;
  };
  // Walks the vectors, not the maps, so table order and both code-0 entries take part in the
  // comparison.
  for (const CodeName& c : commands(firmware))
    if (!changed(c.code)) fwRest.push_back(c);
  for (const CodeName& c : commands(target))
    if (!changed(c.code)) tgRest.push_back(c);
  // The size test comes first because the three-iterator std::equal reads as many target entries
  // as there are firmware entries.
  f.require(fwRest.size() == tgRest.size() &&
                std::equal(fwRest.begin(), fwRest.end(), tgRest.begin(),
                           [](const CodeName& a, const CodeName& b) { return a.code == b.code && a.name == b.name; }),
            "Command lists: the unchanged entries differ between the sets");
}

// --- SlaveStructure ---------------------------------------------------------------

struct SlaveStructure {
  // The structure code. In list order it is not sorted, and the check below requires exactly that
  // order.
  std::uint16_t code;
  std::string_view name, structureClass;
};

// Both sets, in list order.
constexpr SlaveStructure kSlaveStructures[] = {
    {0xAE00, "Data Request", "Slave_MAINTdata"},
    {0xAE02, "Configuration Validation", "Slave_MAINTdata"},
    {0xAF00, "Polling Values", "Slave_RTdata"},
    {0xAF02, "Slave Info", "Slave_CONFIGdata"},
    {0xAF04, "Archive Config", "Slave_CONFIGdata"},
    {0xAF06, "FlowRun Config", "Slave_CONFIGdata"},
    {0xAF08, "FlowRun Main", "Slave_CONFIGdata"},
    {0xAF0A, "Gas Comp Config", "Slave_CONFIGdata"},
    {0xAF0C, "Cone Calibration", "Slave_CONFIGdata"},
    {0xAF0E, "T1 Config", "Slave_CONFIGdata"},
    {0xAF10, "T1 Calibration", "Slave_CONFIGdata"},
    {0xAF12, "T2 Config", "Slave_CONFIGdata"},
    {0xAF14, "T2 Calibration", "Slave_CONFIGdata"},
    {0xAF16, "DP Config", "Slave_CONFIGdata"},
    {0xAF18, "DP Calibration", "Slave_CONFIGdata"},
    {0xAF1A, "SP Config", "Slave_CONFIGdata"},
    {0xAF1C, "SP Calibration", "Slave_CONFIGdata"},
    {0xAF1E, "PT Config", "Slave_CONFIGdata"},
    {0xAF20, "PT Calibration", "Slave_CONFIGdata"},
    {0xAF22, "A1 Config", "Slave_CONFIGdata"},
    {0xAD22, "A1 Config With PID", "Slave_CONFIGdata"},
    {0xAF24, "A1 Calibration", "Slave_CONFIGdata"},
    {0xAF26, "A2 Config", "Slave_CONFIGdata"},
    {0xAF28, "A2 Calibration", "Slave_CONFIGdata"},
    {0xAA00, "Daily Archive Record", "Slave_ARCHdata"},
    {0xAA02, "Interval Archive Record", "Slave_ARCHdata"},
    {0xAB00, "Calibration Data", "Slave_RTdata"},
    {0xAB02, "Instantaneous Data", "Slave_RTdata"},
    {0xAB04, "Incremental Accumulation", "Slave_RTdata"},
};

// Checks one set's SlaveStructure list. It looks at the count, text cleanliness, class membership,
// unique codes and the longest name. Then it compares all 29 entries with kSlaveStructures, and
// finally spot-checks the positions where the codes step out of ascending order.
void checkSlaveStructureList(BuiltinSet set, const Table& table, Findings& f) {
  const std::string where = std::string(setName(set)) + " SlaveStructure list: ";
  // Both sets expect the same 29 entries. checkFixedLists also requires the two tables to be
  // byte-identical.
  f.require(table.count == 29, where + "does not hold 29 entries");
  // Every entry's structure class must be one of these four texts. Any other text, including an
  // empty one, is reported.
  const std::set<std::string_view> classes{"Slave_MAINTdata", "Slave_RTdata", "Slave_CONFIGdata", "Slave_ARCHdata"};
  std::set<std::uint16_t> codes;
  std::size_t longest = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto* e = reinterpret_cast<const SlaveStructureEntry*>(table.entry(i));
    // Both fixed-size text fields are checked in the raw entry bytes, located by offsetof and
    // sizeof.
    f.require(cleanText(e, offsetof(SlaveStructureEntry, Name), sizeof(SlaveStructureEntry::Name)) &&
                  cleanText(e, offsetof(SlaveStructureEntry, StructureClass), sizeof(SlaveStructureEntry::StructureClass)),
              where + "entry " + std::to_string(i) + " has an unclean text");
    f.require(classes.count(e->structureClass()) == 1, where + "entry " + std::to_string(i) + " has an unknown class");
    // insert(...).second is false when the code was already seen, so a repeated code is reported
    // once for each repeat.
    f.require(codes.insert(e->code()).second, where + "code " + hex(e->code()) + " stands twice");
    longest = std::max(longest, e->name().size());
  }
  // Two names reach 24 characters: "Configuration Validation" (13+1+10) and "Incremental
  // Accumulation" (11+1+12).
  f.require(longest == 24, where + "longest name is not 24 characters");
  // The loop and the at(...) checks below read up to index 28, so they only run when the table
  // holds exactly 29 entries.
  if (table.count != 29) return;
  // Compares code, name and class at each position against kSlaveStructures, so a reordering is
  // caught even when the set of entries is right.
  for (std::size_t i = 0; i < 29; ++i) {
    const auto* e = reinterpret_cast<const SlaveStructureEntry*>(table.entry(i));
    const SlaveStructure& x = kSlaveStructures[i];
    f.require(e->code() == x.code && e->name() == x.name && e->structureClass() == x.structureClass,
              where + "entry " + std::to_string(i) + " is not " + hex(x.code) + " \"" + std::string(x.name) + "\"");
  }
  // Reinterprets entry i in place for the positional spot checks below.
  const auto at = [&](std::size_t i) { return reinterpret_cast<const SlaveStructureEntry*>(table.entry(i)); };
  // The list does not start with its lowest code (0xAA00 comes later), so the first entry is
  // pinned on its own.
  f.require(at(0)->code() == 0xAE00 && at(0)->name() == "Data Request" && at(0)->structureClass() == "Slave_MAINTdata",
            where + "first entry is not 0xAE00 \"Data Request\"");
  // 0xAD22 is lower than 0xAF22 yet stands after it. A table sorted by code would put it elsewhere
  // and fail here.
  f.require(at(19)->code() == 0xAF22 && at(20)->code() == 0xAD22 && at(20)->name() == "A1 Config With PID" &&
                at(21)->code() == 0xAF24,
            where + "0xAD22 \"A1 Config With PID\" does not stand between 0xAF22 and 0xAF24");
  // The switch to Slave_ARCHdata at index 24 goes down from 0xAF28 to 0xAA00. This is another
  // place where sorting would show.
  f.require(at(23)->code() == 0xAF28 && at(24)->code() == 0xAA00 && at(24)->structureClass() == "Slave_ARCHdata",
            where + "0xAA00 does not follow 0xAF28");
  // The last entry carries one of the two 24-character names and goes back to Slave_RTdata.
  f.require(at(28)->code() == 0xAB04 && at(28)->name() == "Incremental Accumulation" &&
                at(28)->structureClass() == "Slave_RTdata",
            where + "last entry is not 0xAB04 \"Incremental Accumulation\"");
}

// --- Override ---------------------------------------------------------------------

std::map<std::uint32_t, std::string> overrides(const Table& table) {
  // Keyed and ordered by GroupID whatever the table order. If a GroupID repeated, emplace would
  // keep its first name. checkOverrideList requires strictly rising ids, which rules repeats out.
  std::map<std::uint32_t, std::string> list;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto* e = reinterpret_cast<const OverrideEntry*>(table.entry(i));
    // The name is copied into an owned string, so the map does not point into the table bytes.
    list.emplace(e->groupId(), std::string(e->name()));
  }
  return list;
}

struct ExpectedOverride {
  std::uint32_t groupId;
  std::string_view name;
  // Marks entries that only the target set holds. checkOverrideList drops them when building the
  // firmware expectation.
  bool targetOnly;
};

// The target set's list in GroupID order; the firmware set holds the entries
// not marked target-only, in the same order.
constexpr ExpectedOverride kOverrides[] = {
    {0x20101300, "Inst Digital Inputs", false},
    {0x20101301, "Daily Digital Inputs", false},
    {0x20101302, "Interval Digital Inputs", false},
    {0x20101305, "Previous Daily Digital Inputs", false},
    {0x20101306, "Previous Interval Digital Inputs", false},
    {0x2040910A, "Grand Total", false},
    {0x2040910C, "Flow Rate", false},
    {0x2040910D, "Daily Total", false},
    {0x2040910E, "Interval Total", false},
    {0x2040910F, "Triggered Total", false},
    {0x20409111, "Previous Daily Total", false},
    {0x20409112, "Previous Interval Total", false},
    {0x20409113, "Previous Triggered Total", false},
    {0x20409115, "Frequency", false},
    {0x20409116, "Active K Factor", false},
    {0x2040920A, "Linear Meter Factor Out Fact 1", true},
    {0x2040A10A, "Grand Total", false},
    {0x2040A10C, "Flow Rate", false},
    {0x2040A10D, "Daily Total", false},
    {0x2040A10E, "Interval Total", false},
    {0x2040A10F, "Triggered Total", false},
    {0x2040A111, "Previous Daily Total", false},
    {0x2040A112, "Previous Interval Total", false},
    {0x2040A113, "Previous Triggered Total", false},
    {0x2040A115, "Frequency", false},
    {0x2040A116, "Active K Factor", false},
    {0x2040A20A, "Linear Meter Factor Out Fact 1", true},
    {0x2040B10A, "Grand Total", false},
    {0x2040B10C, "Flow Rate", false},
    {0x2040B10D, "Daily Total", false},
    {0x2040B10E, "Interval Total", false},
    {0x2040B10F, "Triggered Total", false},
    {0x2040B111, "Previous Daily Total", false},
    {0x2040B112, "Previous Interval Total", false},
    {0x2040B113, "Previous Triggered Total", false},
    {0x2040B115, "Frequency", false},
    {0x2040B116, "Active K Factor", false},
    {0x2040B20A, "Linear Meter Factor Out Fact 1", true},
    {0x20795103, "Interval Total", false},
    {0x20795107, "Previous Interval Total", false},
    {0x20795109, "Previous Calculation Total", false},
    {0x2079F103, "Interval Total", false},
    {0x2079F107, "Previous Interval Total", false},
    {0x2079F109, "Previous Calculation Total", false},
    {0x2080160A, "Linear Meter Factor Out Fact 1", true},
    {0x2080260A, "Linear Meter Factor Out Fact 1", true},
    {0x20A01202, "Device Alarms High", false},
    {0x20A01203, "Device Alarms Low", false},
    {0x20A01204, "Device Alarms High Or Low", false},
    {0x20A01209, "Device Alarms High Or Low", false},
    {0x40D01812, "SP 1 Data Stale 1 32", false},
    {0x40D01813, "SP 1 Data Stale 33 64", false},
    {0x40D01814, "SP 1 Data Stale 65 96", false},
    {0x40D01815, "SP 1 Data Stale 97 128", false},
    {0x40D02812, "SP 2 Data Stale 1 32", false},
    {0x40D02813, "SP 2 Data Stale 33 64", false},
    {0x40D02814, "SP 2 Data Stale 65 96", false},
    {0x40D02815, "SP 2 Data Stale 97 128", false},
    {0x40D03812, "SP 3 Data Stale 1 32", false},
    {0x40D03813, "SP 3 Data Stale 33 64", false},
    {0x40D03814, "SP 3 Data Stale 65 96", false},
    {0x40D03815, "SP 3 Data Stale 97 128", false},
    {0x40D04812, "TCP 1 Data Stale 1 32", true},
    {0x40D04813, "TCP 1 Data Stale 33 64", true},
    {0x40D04814, "TCP 1 Data Stale 65 96", true},
    {0x40D04815, "TCP 1 Data Stale 97 128", true},
    {0x40D05812, "TCP 2 Data Stale 1 32", true},
    {0x40D05813, "TCP 2 Data Stale 33 64", true},
    {0x40D05814, "TCP 2 Data Stale 65 96", true},
    {0x40D05815, "TCP 2 Data Stale 97 128", true},
};

// Checks one set's Override list. It looks at count, clean names, strictly rising GroupIDs and the
// longest name. It then compares the entries with kOverrides filtered for the set, and spot-checks
// names that several GroupIDs share.
void checkOverrideList(BuiltinSet set, const Table& table, Findings& f) {
  const std::string where = std::string(setName(set)) + " Override list: ";
  // kOverrides holds 70 entries, 13 of them marked target-only (5 Linear Meter Factor entries and
  // 8 TCP entries), so the firmware list expects 70 - 13 = 57.
  const std::uint32_t expected = set == BuiltinSet::Firmware ? 57 : 70;
  f.require(table.count == expected, where + "does not hold " + std::to_string(expected) + " entries");
  std::size_t longest = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto* e = reinterpret_cast<const OverrideEntry*>(table.entry(i));
    // Checks the fixed-size Name field in the raw bytes, as for the other lists.
    f.require(cleanText(e, offsetof(OverrideEntry, Name), sizeof(OverrideEntry::Name)),
              where + "entry " + std::to_string(i) + " has an unclean name");
    // Strict rise means no GroupID repeats. That keeps the map built by overrides() one-to-one
    // with the table.
    if (i > 0)
      f.require(reinterpret_cast<const OverrideEntry*>(table.entry(i - 1))->groupId() < e->groupId(),
                where + "GroupIDs do not rise strictly at entry " + std::to_string(i));
    longest = std::max(longest, e->name().size());
  }
  // The 32 comes from "Previous Interval Digital Inputs" (8+1+8+1+7+1+6 characters).
  f.require(longest == 32, where + "longest name is not 32 characters");
  // For the firmware set this skips target-only entries. The relative order of the rest is
  // unchanged, so the firmware list can be compared position by position.
  std::vector<ExpectedOverride> expectedEntries;
  for (const ExpectedOverride& o : kOverrides)
    if (set == BuiltinSet::Target || !o.targetOnly) expectedEntries.push_back(o);
  // A size mismatch leaves exact false and skips the loop. The loop stops at the first differing
  // entry, and a single message covers both cases.
  bool exact = table.size() == expectedEntries.size();
  for (std::size_t i = 0; exact && i < table.size(); ++i) {
    const auto* e = reinterpret_cast<const OverrideEntry*>(table.entry(i));
    exact = e->groupId() == expectedEntries[i].groupId && e->name() == expectedEntries[i].name;
  }
  f.require(exact, where + "entries are not exactly the expected ones in GroupID order");
  // operator[] below inserts an empty name for a missing GroupID, so a missing id fails the
  // comparison rather than throwing.
  std::map<std::uint32_t, std::string> list = overrides(table);
  // Several GroupIDs carry the same name, for example "Grand Total" under 0x2040910A and
  // 0x2040B10A. Each shared name is checked at specific ids.
  f.require(list[0x20101300] == "Inst Digital Inputs" && list[0x2040910A] == "Grand Total" &&
                list[0x2040B10A] == "Grand Total" && list[0x20795103] == "Interval Total" &&
                list[0x2040910E] == "Interval Total" && list[0x20A01204] == "Device Alarms High Or Low" &&
                list[0x20A01209] == "Device Alarms High Or Low" && list[0x40D03815] == "SP 3 Data Stale 97 128",
            where + "a name shared by several ids is wrong");
  // The list is ordered by GroupID, which interleaves ids of one name with others.
  if (set == BuiltinSet::Target && table.count == 70) {
    // Reads the GroupID of entry i straight from the table, without going through the map.
    const auto id = [&](std::size_t i) { return reinterpret_cast<const OverrideEntry*>(table.entry(i))->groupId(); };
    // In the target list, index 15 holds the target-only 0x2040920A, between the last 0x204091xx
    // entry at 14 and 0x2040A10A at 16. In the firmware list index 15 would be 0x2040A10A, hence
    // the guard on the target set and its full count of 70.
    f.require(id(0) == 0x20101300 && id(14) == 0x20409116 && id(15) == 0x2040920A && id(16) == 0x2040A10A &&
                  id(69) == 0x40D05815,
              where + "entries are not interleaved by GroupID");
  }
}

// Compares the two Override lists by GroupID. Shared ids must carry the same name, no id may be
// firmware-only, and the target-only ids must be exactly the 13 expected.
void checkOverrideDifferences(const Table& firmware, const Table& target, Findings& f) {
  const auto fw = overrides(firmware);
  const auto tg = overrides(target);
  std::set<std::uint32_t> onlyTarget;
  // Every target id is either recorded as target-only or checked for an equal name in the firmware
  // list.
  for (const auto& [id, name] : tg) {
    const auto other = fw.find(id);
    if (other == fw.end()) onlyTarget.insert(id);
    else f.require(other->second == name, "Override lists: " + hex(id, 8) + " is named differently in the sets");
  }
  // Reported once for each firmware id that the target lacks.
  for (const auto& [id, name] : fw) f.require(tg.count(id) == 1, "Override lists: " + hex(id, 8) + " only in the firmware set");
  // The same 13 ids that kOverrides marks as target-only.
  const std::set<std::uint32_t> expected{0x2040920A, 0x2040A20A, 0x2040B20A, 0x2080160A, 0x2080260A,
                                         0x40D04812, 0x40D04813, 0x40D04814, 0x40D04815,
                                         0x40D05812, 0x40D05813, 0x40D05814, 0x40D05815};
  f.require(onlyTarget == expected, "Override lists: the entries only in the target set are not the 13 expected");
  // The u suffix makes the initializer list uint32_t. Because && short-circuits, tg.at only runs
  // after count confirmed the key, so it cannot throw.
  for (std::uint32_t id : {0x2040920Au, 0x2080160Au})
    f.require(tg.count(id) == 1 && tg.at(id) == "Linear Meter Factor Out Fact 1",
              "Override lists: " + hex(id, 8) + " is not \"Linear Meter Factor Out Fact 1\"");
}

// --- NotLegalRelevantCollection ---------------------------------------------------

struct LegalId {
  std::uint32_t id;
  // The texts that every record under the id must carry. Manager and class are always compared;
  // the category is compared against the record's map text only when it is not empty.
  std::string_view manager, className, category;  // category empty: the whole class
};

// The 27 ids in ascending order. checkNotLegalRelevant requires the table to hold exactly this
// sequence. The texts are only used in checkLegalIdsAgainstRecords.
constexpr LegalId kNotLegalRelevant[] = {
    {0x10100100, "Mail Manager", "Manager Class", "Category Config"},
    {0x20400000, "Flow Computer", "Input Block", ""},
    {0x20400200, "Flow Computer", "Input Block", "Calibration"},
    {0x20500000, "Flow Computer", "Gas Stream Block", ""},
    {0x20500100, "Flow Computer", "Gas Stream Block", "Config Mixture"},
    {0x20800000, "Flow Computer", "Flow Run Block", ""},
    {0x20800100, "Flow Computer", "Flow Run Block", "Config Fluid Info"},
    {0x20800200, "Flow Computer", "Flow Run Block", "Config Flow Info"},
    {0x20800600, "Flow Computer", "Flow Run Block", "Calibration"},
    {0x20D00000, "Flow Computer", "Analog Output Block", ""},
    {0x20E00000, "Flow Computer", "Digital Valve Block", ""},
    {0x20F00000, "Flow Computer", "Digital Output Block", ""},
    {0x30100100, "Real Time Manager", "Manager Class", "Config"},
    {0x40200100, "Protocol Manager", "Serial Port LE", "Config"},
    {0x40300100, "Protocol Manager", "Serial Port", "Config"},
    {0x40400100, "Protocol Manager", "Tcp Port", "Config"},
    {0x40500100, "Protocol Manager", "Usb Port", "Config"},
    {0x40B00200, "Protocol Manager", "Modbus Tcp Server", "Config"},
    {0x40C00200, "Protocol Manager", "Modbus Enron", "Config"},
    {0x40D00100, "Protocol Manager", "Modbus Master", "Config"},
    {0x40E00200, "Protocol Manager", "Wired Manager", "Config"},
    {0x50100100, "Network Manager", "Manager Class", "Ethernet Config"},
    {0x60300100, "Archive Manager", "Flow Archive", "Config"},
    {0x60400100, "Archive Manager", "Triggered Archive", "Config"},
    {0x70100100, "Conversion Manager", "Manager Class", "Acquisition Config"},
    {0x80100100, "Display Manager", "Manager Class", "Display Config"},
    {0x80100200, "Display Manager", "Manager Class", "Message Config"},
};

// Reads the id of every entry from the raw table bytes through notLegalRelevantIdAt, keeping table
// order so that the caller's comparison also checks the order.
std::vector<std::uint32_t> legalIds(const Table& table) {
  std::vector<std::uint32_t> ids;
  for (std::size_t i = 0; i < table.size(); ++i) ids.push_back(notLegalRelevantIdAt(table.bytes.data(), i));
  return ids;
}

// Checks one set's NotLegalRelevantCollection against the ids of kNotLegalRelevant only. The texts
// are checked later against the register lists.
void checkNotLegalRelevant(BuiltinSet set, const Table& table, Findings& f) {
  const std::string where = std::string(setName(set)) + " NotLegalRelevantCollection: ";
  std::vector<std::uint32_t> expected;
  for (const LegalId& l : kNotLegalRelevant) expected.push_back(l.id);
  // Vector equality checks count, order and values in one comparison. Any missing, extra or
  // swapped id fails it.
  f.require(legalIds(table) == expected, where + "does not hold the 27 expected ids in ascending order");
}

// --- checks against the register lists ----------------------------------------------

struct RecordList {
  // Non-owning pointer. The Table must outlive the RecordList, as it does for the locals in the
  // checks below.
  const Table* table;
  std::size_t size() const { return table->size(); }
  // Reinterprets entry i of the table in place as a CatalogRecord.
  const CatalogRecord& at(std::size_t i) const { return *reinterpret_cast<const CatalogRecord*>(table->entry(i)); }
};

// The register lists are built elsewhere and may still be zero-filled
// stand-ins; a list counts as built once it holds its full number of records
// and none of them is a stand-in.
bool holdsRecords(const Table& table, std::uint32_t expectedCount) {
  // A list of the wrong length counts as not built, and every match check that depends on it is
  // skipped.
  if (table.size() != expectedCount) return false;
  // A single record with RegisterID 0 is enough to treat the whole list as not built.
  for (std::size_t i = 0; i < table.size(); ++i)
    if (reinterpret_cast<const CatalogRecord*>(table.entry(i))->registerId() == 0) return false;
  return true;
}

// Linear scan returning the index of every record whose GroupID equals the given one. It is called
// once per override entry, so the cost is the list length times the number of overrides.
std::vector<std::size_t> recordsWithGroupId(const RecordList& list, std::uint32_t groupId) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list.at(i).groupId() == groupId) found.push_back(i);
  return found;
}

// No override GroupID may equal the GroupID of any Config record. Each offending id is reported on
// its own.
void checkOverridesAgainstConfig(BuiltinSet set, const Table& overrideTable, const Table& config, Findings& f) {
  const RecordList configs{&config};
  for (const auto& [groupId, name] : overrides(overrideTable))
    f.require(recordsWithGroupId(configs, groupId).empty(),
              std::string(setName(set)) + " Override list: " + hex(groupId, 8) + " matches a Config record");
}

// Every override GroupID must match exactly one Ref record. The message gives the actual number of
// matches, which covers both zero and several.
void checkOverridesAgainstRef(BuiltinSet set, const Table& overrideTable, const Table& ref, Findings& f) {
  const std::string where = std::string(setName(set)) + " Override list: ";
  const RecordList refs{&ref};
  for (const auto& [groupId, name] : overrides(overrideTable)) {
    // The scan is on the record's GroupID, not its RegisterID, so the matched record may have a
    // different RegisterID.
    const std::vector<std::size_t> inRef = recordsWithGroupId(refs, groupId);
    f.require(inRef.size() == 1, where + hex(groupId, 8) + " matches " + std::to_string(inRef.size()) +
                                     " Ref records, not exactly one");
  }
  // The match is on GroupID: these entries match records whose RegisterID differs.
  const auto registerOf = [&](std::uint32_t groupId) -> std::uint32_t {
    // Repeats the scan so the lookup stands alone.
    const std::vector<std::size_t> found = recordsWithGroupId(refs, groupId);
    // Returns 0 unless there is exactly one match. A missing or ambiguous GroupID then fails the
    // comparison below instead of indexing an empty vector.
    return found.size() == 1 ? refs.at(found[0]).registerId() : 0;
  };
  // Worked case: override GroupID 0x2040910A finds the Ref record whose RegisterID is 0x2040910B.
  f.require(registerOf(0x2040910A) == 0x2040910B, where + "0x2040910A does not match the record 0x2040910B");
  // Here even the class part differs: GroupID 0x20A01209 finds the record 0x20C0120B.
  f.require(registerOf(0x20A01209) == 0x20C0120B, where + "0x20A01209 does not match the record 0x20C0120B");
}

// The Linear Meter Factor entries also name one calibration record each.
void checkOverridesAgainstCalibr(BuiltinSet set, const Table& overrideTable, const Table& calibr, Findings& f) {
  // Only the entries named "Linear Meter Factor Out Fact 1" are checked. Each needs exactly one
  // Calibr record with its GroupID, so in the firmware set none of them is checked.
  const RecordList calibrs{&calibr};
  for (const auto& [groupId, name] : overrides(overrideTable))
    if (name == "Linear Meter Factor Out Fact 1")
      f.require(recordsWithGroupId(calibrs, groupId).size() == 1,
                std::string(setName(set)) + " Override list: " + hex(groupId, 8) +
                    " does not match exactly one Calibr record");
}

// Each id names a class (or one category of it) whose records carry the expected texts.
void checkLegalIdsAgainstRecords(BuiltinSet set, const Table& ref, const Table& config, Findings& f) {
  // For each of the 27 ids, it scans the Config and Ref records that fall under it. At least one
  // must exist, and all of them must carry the id's manager, class and, where set, category text.
  const std::string where = std::string(setName(set)) + " NotLegalRelevantCollection: ";
  for (const LegalId& l : kNotLegalRelevant) {
    // When categoryOf gives a nonzero category, the mask keeps the top twelve bits and bits 8 to
    // 11. Record 0x20400204 then falls under 0x20400200. Otherwise only the top twelve bits count,
    // so 0x20412345 & 0xFFF00000 = 0x20400000.
    const std::uint32_t mask = categoryOf(l.id) != 0 ? 0xFFF00F00u : 0xFFF00000u;  // instance bits never count
    // textsMatch stays true when nothing is found, so an id without records is reported only by
    // the found check.
    bool found = false, textsMatch = true;
    // Both lists are scanned, and a match in either one counts as found.
    for (const Table* table : {&config, &ref}) {
      const RecordList records{table};
      for (std::size_t i = 0; i < records.size(); ++i) {
        const CatalogRecord& r = records.at(i);
        // With the class-only mask, records of a category-level id of the same class match as
        // well. Their texts must then satisfy both entries.
        if ((r.registerId() & mask) != l.id) continue;
        found = true;
        // Once one record fails, textsMatch stays false for this id. An empty category skips the
        // map comparison, so records of any category pass.
        textsMatch = textsMatch && r.manager() == l.manager && r.className() == l.className &&
                     (l.category.empty() || r.map() == l.category);
      }
    }
    // Reported when neither Config nor Ref has a record under the id.
    f.require(found, where + hex(l.id, 8) + " names no records");
    // One message per id, however many records under it carry other texts.
    f.require(textsMatch, where + "records under " + hex(l.id, 8) + " do not all carry the expected texts");
  }
}

}  // namespace

// Loads and checks the four fixed lists of each set, then compares the sets with each other. After
// that it matches the Override and NotLegalRelevant lists against the Ref, Config and Calibr
// register lists of each set, but only against those lists that are fully built.
void checkFixedLists(const std::filesystem::path& dir, Findings& f) {
  // Two slots per list kind, indexed through index(set), so the cross-set checks can reach both
  // sets after the loop.
  Table command[2], slave[2], overrideTable[2], legal[2];
  // Each table is loaded and checked for its set before the next set is loaded. Load problems are
  // passed to the same findings.
  for (BuiltinSet set : kSets) {
    const std::size_t i = index(set);
    command[i] = loadTable(dir, set, ListKind::Command, f);
    slave[i] = loadTable(dir, set, ListKind::SlaveStructure, f);
    overrideTable[i] = loadTable(dir, set, ListKind::Override, f);
    legal[i] = loadTable(dir, set, ListKind::NotLegalRelevantCollection, f);
    // The per-set checks run on whatever loadTable returned. Short tables are handled by their
    // count checks and early returns.
    checkCommandList(set, command[i], f);
    checkSlaveStructureList(set, slave[i], f);
    checkOverrideList(set, overrideTable[i], f);
    checkNotLegalRelevant(set, legal[i], f);
  }
  // Slot 0 is passed as the firmware table and slot 1 as the target table, matching the parameter
  // order.
  checkCommandDifferences(command[0], command[1], f);
  checkOverrideDifferences(overrideTable[0], overrideTable[1], f);
  // Compares the raw bytes, which is stricter than comparing fields: bytes past a name's
  // terminator must also be equal.
  f.require(slave[0].bytes == slave[1].bytes, "SlaveStructure lists differ between the sets");
  // The 27 ids are set-independent, so the two tables must be byte-identical as well.
  f.require(legal[0].bytes == legal[1].bytes, "NotLegalRelevantCollections differ between the sets");

  // Checks against the register lists run once those lists are built.
  for (BuiltinSet set : kSets) {
    // The set decides the expected record count of each register list.
    const bool target = set == BuiltinSet::Target;
    const Table ref = loadTable(dir, set, ListKind::Ref, f);
    const Table config = loadTable(dir, set, ListKind::Config, f);
    const Table calibr = loadTable(dir, set, ListKind::Calibr, f);
    // The target set expects 19614 Ref records against 19042 in the firmware set. A list with any
    // other length counts as not built.
    const bool refBuilt = holdsRecords(ref, target ? 19614 : 19042);
    const bool configBuilt = holdsRecords(config, target ? 17778 : 17663);
    const bool calibrBuilt = holdsRecords(calibr, target ? 1740 : 1392);
    // Reuses the Override table loaded in the first loop rather than reading it again.
    const Table& overrideList = overrideTable[index(set)];
    // Each match check needs only the list it reads. The legal-id check reads Ref and Config
    // together, so it needs both.
    if (configBuilt) checkOverridesAgainstConfig(set, overrideList, config, f);
    if (refBuilt) checkOverridesAgainstRef(set, overrideList, ref, f);
    if (calibrBuilt) checkOverridesAgainstCalibr(set, overrideList, calibr, f);
    if (refBuilt && configBuilt) checkLegalIdsAgainstRecords(set, ref, config, f);
    // Printed to standard output rather than raised through f, so lists that are not yet built are
    // only noted and each check runs for the lists that are built.
    if (!refBuilt || !configBuilt || !calibrBuilt)
      std::printf("check_fixed_lists: %s set: register lists not all built yet (Ref %s, Config %s, Calibr %s); "
                  "matches against them checked only where built\n",
                  std::string(setName(set)).c_str(), refBuilt ? "yes" : "no", configBuilt ? "yes" : "no",
                  calibrBuilt ? "yes" : "no");
  }

}

}  // namespace tavrox::check

