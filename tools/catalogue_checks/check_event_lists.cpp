// Self-check of the Event and EventFlag lists of both built-in sets: the
// pinned codes, identifiers, counts and parameters, the flag runs and their
// order, the maxima, and the exact differences between the two sets.
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/catalogue_entries.h"
#include "tools/catalogue_checks/list_check_support.h"

namespace tavrox::check {
namespace {

// One entry of an event's run, copied out of the EventFlag table. number() keeps the low five bits
// of the code, the flag's place within its event: 0x88DB gives 27, and the other bits, 0x88C0, are
// the owning event's code.
struct Flag {
  std::uint32_t code;
  std::string name, identifier;
  std::uint32_t number() const { return code & 0x1F; }
};

// One row of the Event table copied into owned strings, together with the flags read for it.
// flagCount is the value the table states; readEvents compares it with flags.size() to catch a run
// cut short by the end of the flag table.
struct Event {
  std::uint32_t id, param1Type, param2Type, flagCount;
  std::string kind, groupName, name, identifier, description, param1Label, param2Label;
  std::vector<Flag> flags;  // the event's run of the EventFlag list
};

// The events of one built-in set in table order, as readEvents leaves them; every check function
// takes it read-only and looks events up through find.
struct EventSet {
  BuiltinSet set;
  std::vector<Event> events;
  // Entry count of the whole flag table, kept apart from the flags held in runs, so table sizes
  // can still be tested when the runs do not add up.
  std::size_t flagEntries = 0;
  bool runsComplete = false;  // every run lies inside the counted flag entries

  // Linear search that returns the first event with this identifier, or nullptr; callers test for
  // nullptr before use. A duplicated identifier is found only once here, and checkStructure
  // reports the duplicate separately.
  const Event* find(std::string_view identifier) const {
    for (const Event& e : events)
      if (e.identifier == identifier) return &e;
    return nullptr;
  }
};

// Marks a set that lacks an event; it cannot clash with a real code, because checkStructure holds
// event codes to at most 0xFFFF.
constexpr std::uint32_t kAbsent = 0xFFFFFFFF;

// Every event of both sets: code in each set (kAbsent where the set lacks it),
// Identifier and FlagCount in each set.
struct PinnedEvent {
  // Expected code in each set. In this table only AL_SA_AOC is kAbsent in the firmware column, and
  // only AL_SA_STKOVR moves, from 0x8A20 to 0x8A40, which is the one code change checkDifferences
  // allows.
  std::uint32_t firmwareCode, targetCode;
  std::string_view identifier;
  // Expected FlagCount in each set; the firmware column of AL_SA_AOC is 0 because checkPinned
  // skips an absent event before it reads the count.
  std::uint32_t firmwareFlags, targetFlags;
};

// Row order is also the expected event order: checkPinned builds expectedOrder from these rows,
// leaving out rows that are kAbsent for the set being checked, so rows must stay sorted by code in
// both columns.
constexpr PinnedEvent kPinnedEvents[] = {
    {0x0000, 0x0000, "EV_SE_Login", 6, 6},
    {0x0020, 0x0020, "EV_SE_SecurityReset", 1, 1},
    {0x0040, 0x0040, "EV_SE_FTPserver", 3, 3},
    {0x0060, 0x0060, "EV_SE_FTPupload", 6, 6},
    {0x0080, 0x0080, "EV_SE_ConfigLock", 4, 4},
    {0x00A0, 0x00A0, "EV_SE_HTTPupload", 6, 6},
    {0x0400, 0x0400, "EV_MAP_ModbusMaster1", 5, 5},
    {0x0420, 0x0420, "EV_MAP_ModbusMaster2", 5, 5},
    {0x0440, 0x0440, "EV_MAP_ModbusMaster3", 5, 5},
    {0x0460, 0x0460, "EV_MAP_ModbusMaster4", 5, 5},
    {0x0480, 0x0480, "EV_MAP_ModbusMaster5", 5, 5},
    {0x04A0, 0x04A0, "EV_MAP_ModbusMaster6", 5, 5},
    {0x8000, 0x8000, "AL_OA_UserAlarm", 8, 8},
    {0x8020, 0x8020, "AL_OA_InputAlarm", 8, 8},
    {0x8040, 0x8040, "AL_OA_GasStreamAlarmSet", 22, 22},
    {0x8060, 0x8060, "AL_OA_GasStreamAlarmReset", 22, 22},
    {0x8080, 0x8080, "AL_OA_GasChromAlarm", 2, 2},
    {0x8140, 0x8140, "AL_OA_FlowRunAlarmSet", 19, 19},
    {0x8160, 0x8160, "AL_OA_FlowRunAlarmReset", 19, 19},
    {0x8180, 0x8180, "AL_OA_FlowInfoAlarmSet", 24, 24},
    {0x81A0, 0x81A0, "AL_OA_FlowInfoAlarmReset", 24, 24},
    {0x81C0, 0x81C0, "AL_OA_FluidInfoAlarmSet", 9, 9},
    {0x81E0, 0x81E0, "AL_OA_FluidInfoAlarmReset", 9, 9},
    {0x8400, 0x8400, "AL_MAINT_Maintenance", 3, 3},
    {0x8420, 0x8420, "AL_MAINT_InputCalSave", 11, 14},
    {0x8440, 0x8440, "AL_MAINT_InputCalRecall", 11, 14},
    {0x8460, 0x8460, "AL_MAINT_InputVerSave", 11, 14},
    {0x8480, 0x8480, "AL_MAINT_InputVerRecall", 11, 14},
    {0x84A0, 0x84A0, "AL_MAINT_InputZeroOffset", 11, 14},
    {0x84C0, 0x84C0, "AL_MAINT_ConeCalSave", 2, 2},
    {0x84E0, 0x84E0, "AL_MAINT_ConeCalRecall", 2, 2},
    {0x8500, 0x8500, "AL_MAINT_AOCalSave", 2, 2},
    {0x8520, 0x8520, "AL_MAINT_AOCalRecall", 2, 2},
    {0x8540, 0x8540, "AL_MAINT_AOCalClear", 2, 2},
    {0x8800, 0x8800, "AL_SA_DeviceReset", 7, 8},
    {0x8820, 0x8820, "AL_SA_LoadDefaults", 4, 4},
    {0x8840, 0x8840, "AL_SA_RTOS", 20, 20},
    {0x8860, 0x8860, "AL_SA_NetStack", 8, 8},
    {0x8880, 0x8880, "AL_SA_MemoryTests", 4, 4},
    {0x88A0, 0x88A0, "AL_SA_Peripherals", 2, 2},
    {0x88C0, 0x88C0, "AL_SA_BLupdate", 22, 22},
    {0x88E0, 0x88E0, "AL_SA_BLerase", 22, 22},
    {0x8900, 0x8900, "AL_SA_BLrestore", 22, 22},
    {0x8920, 0x8920, "AL_SA_NVreg", 5, 5},
    {0x8940, 0x8940, "AL_SA_SysFile", 5, 5},
    {0x8960, 0x8960, "AL_SA_LEP", 24, 24},
    {0x8980, 0x8980, "AL_SA_UIC", 21, 21},
    {0x89A0, 0x89A0, "AL_SA_RTC", 1, 1},
    {0x89C0, 0x89C0, "AL_SA_TskRst", 16, 16},
    {0x89E0, 0x89E0, "AL_SA_FirmwareState", 12, 12},
    {0x8A00, 0x8A00, "AL_SA_ACP", 21, 21},
    {kAbsent, 0x8A20, "AL_SA_AOC", 0, 21},
    {0x8A20, 0x8A40, "AL_SA_STKOVR", 19, 19},
    {0x8C00, 0x8C00, "AL_DAA_FactoryCal", 5, 5},
    {0x8C20, 0x8C20, "AL_DAA_MVT", 4, 4},
    {0x8C40, 0x8C40, "AL_DAA_PADC", 10, 13},
    {0x8D40, 0x8D40, "AL_DAA_PulseInputAlarmSet", 9, 9},
    {0x8D60, 0x8D60, "AL_DAA_PulseInputAlarmReset", 9, 9},
    {0x9000, 0x9000, "AL_AA_UserEvent", 1, 1},
    {0x9020, 0x9020, "AL_AA_SnapShotSys", 6, 6},
    {0x9400, 0x9400, "AL_SD_SlaveConnection", 2, 2},
    {0x9420, 0x9420, "AL_SD_SlaveRTsync", 2, 2},
    {0x9440, 0x9440, "AL_SD_SlaveComms", 2, 2},
    {0x9800, 0x9800, "AL_ETH_EthLinkStatus", 1, 1},
    {0x9820, 0x9820, "AL_ETH_EthNegTime", 1, 1},
    {0x9840, 0x9840, "AL_ETH_DhcpStatus", 4, 4},
    {0x9860, 0x9860, "AL_ETH_DhcpNegTime", 1, 1},
    {0x9900, 0x9900, "AL_ETH_WiFiReboot", 3, 3},
    {0x9920, 0x9920, "AL_ETH_KioskReboot", 3, 5},
    {0x9C20, 0x9C20, "AL_DIO_SpecialFunction", 19, 19},
    {0x9C40, 0x9C40, "AL_DIO_ManualControl", 2, 2},
    {0x9C60, 0x9C60, "AL_DIO_DeviceAlarms", 2, 2},
    {0x9C80, 0x9C80, "AL_DIO_LowerLimit", 2, 2},
    {0x9CA0, 0x9CA0, "AL_DIO_UpperLimit", 2, 2},
    {0x9CC0, 0x9CC0, "AL_DIO_WindowLimit", 2, 2},
    {0x9CE0, 0x9CE0, "AL_DIO_TimeOfDay", 2, 2},
    {0xA000, 0xA000, "AL_RTC_Date", 1, 1},
    {0xA020, 0xA020, "AL_RTC_Time", 1, 1},
    {0xA400, 0xA400, "AL_TLC_Image", 2, 2},
    {0xA420, 0xA420, "AL_TLC_Execution", 2, 2},
    {0xA440, 0xA440, "AL_TLC_State", 9, 9},
    {0xA460, 0xA460, "AL_TLC_ProgAlarmSet", 32, 32},
    {0xA480, 0xA480, "AL_TLC_ProgAlarmReset", 32, 32},
    {0xA4A0, 0xA4A0, "AL_TLC_UserEventValue", 8, 8},
    {0xA4C0, 0xA4C0, "AL_TLC_ProgramErrorCode", 2, 2},
    {0xA4E0, 0xA4E0, "AL_TLC_RegInError", 3, 3},
    {0xA500, 0xA500, "AL_TLC_ResourceModeError", 22, 22},
};

// Expected label and type of both parameters of one event, compared field by field; an empty label
// with a nonzero type, as for EV_SE_HTTPupload, is a valid expectation.
struct PinnedParameters {
  std::string_view identifier, label1;
  std::uint32_t type1;
  std::string_view label2;
  std::uint32_t type2;
};

// The events with a parameter label or type; every other event has none.
constexpr PinnedParameters kPinnedParameters[] = {
    {"EV_SE_Login", "", 0, "User ID", 1},
    {"EV_SE_FTPserver", "", 0, "User ID", 1},
    {"EV_SE_HTTPupload", "", 0, "", 1},
    {"AL_OA_UserAlarm", "Register Name", 3, "Alarm Value", 2},
    {"AL_OA_InputAlarm", "Input Name", 3, "Alarm Value", 2},
    {"AL_OA_GasStreamAlarmSet", "Gas Stream Name", 4, "", 0},
    {"AL_OA_GasStreamAlarmReset", "Gas Stream Name", 4, "", 0},
    {"AL_OA_GasChromAlarm", "Gas Stream Name", 4, "GC Alarm Code", 7},
    {"AL_OA_FlowRunAlarmSet", "Flow Run Name", 4, "", 0},
    {"AL_OA_FlowRunAlarmReset", "Flow Run Name", 4, "", 0},
    {"AL_OA_FlowInfoAlarmSet", "Flow Run Name", 4, "", 0},
    {"AL_OA_FlowInfoAlarmReset", "Flow Run Name", 4, "", 0},
    {"AL_OA_FluidInfoAlarmSet", "Flow Run Name", 4, "", 0},
    {"AL_OA_FluidInfoAlarmReset", "Flow Run Name", 4, "", 0},
    {"AL_SA_LoadDefaults", "", 0, "Default Index", 6},
    {"AL_SA_RTC", "", 0, "Seconds", 8},
    {"AL_SA_FirmwareState", "", 0, "Version", 8},
    {"AL_DAA_MVT", "", 0, "Value", 6},
    {"AL_SD_SlaveConnection", "", 0, "Slave Index", 5},
    {"AL_SD_SlaveRTsync", "", 0, "Slave Index", 5},
    {"AL_SD_SlaveComms", "", 0, "Slave Index", 5},
    {"AL_ETH_EthLinkStatus", "", 0, "Link Status", 7},
    {"AL_ETH_EthNegTime", "", 0, "Percent", 8},
    {"AL_ETH_DhcpStatus", "", 0, "IP Address", 0},
    {"AL_ETH_DhcpNegTime", "", 0, "Percent", 8},
    {"AL_DIO_SpecialFunction", "DIO Name", 4, "", 0},
    {"AL_DIO_ManualControl", "DIO Name", 4, "", 0},
    {"AL_DIO_DeviceAlarms", "DIO Name", 4, "Int Alarm Value", 7},
    {"AL_DIO_LowerLimit", "DIO Name", 4, "Alarm Value", 8},
    {"AL_DIO_UpperLimit", "DIO Name", 4, "Alarm Value", 8},
    {"AL_DIO_WindowLimit", "DIO Name", 4, "Alarm Value", 8},
    {"AL_DIO_TimeOfDay", "DIO Name", 4, "", 0},
    {"AL_RTC_Date", "As Found", 9, "As Left", 9},
    {"AL_RTC_Time", "As Found", 10, "As Left", 10},
    {"AL_TLC_Execution", "", 11, "", 12},
    {"AL_TLC_State", "Task Name", 11, "State Number", 12},
    {"AL_TLC_UserEventValue", "", 0, "Event Value", 8},
    {"AL_TLC_ProgramErrorCode", "Task Name", 11, "Error Code", 13},
    {"AL_TLC_RegInError", "", 0, "Reg Number", 6},
};

// A group is matched on the code bits kept by the mask 0xFC00 in groupOf; the two counts are how
// many events checkStructure expects in that group in each set.
struct PinnedGroup {
  std::uint32_t codeBase;  // class and group bits
  std::string_view kind, name, prefix;
  std::size_t firmwareEvents, targetEvents;
};

// The firmware counts add up to 6+6+11+11+18+5+2+3+6+7+2+9 = 86 and the target counts to 87, the
// totals checkStructure demands; AL_SA_AOC accounts for the one extra System Alarm.
constexpr PinnedGroup kGroups[] = {
    {0x0000, "Events", "Special Events", "EV_SE_", 6, 6},
    {0x0400, "Events", "Map Change Events", "EV_MAP_", 6, 6},
    {0x8000, "Alarms", "Operational Alarms", "AL_OA_", 11, 11},
    {0x8400, "Alarms", "Maintenance Alarms", "AL_MAINT_", 11, 11},
    {0x8800, "Alarms", "System Alarms", "AL_SA_", 18, 19},
    {0x8C00, "Alarms", "Data Acquisition Alarms", "AL_DAA_", 5, 5},
    {0x9000, "Alarms", "Archive Alarms", "AL_AA_", 2, 2},
    {0x9400, "Alarms", "Slave Device Alarms", "AL_SD_", 3, 3},
    {0x9800, "Alarms", "Ethernet Alarms", "AL_ETH_", 6, 6},
    {0x9C00, "Alarms", "DIO Alarms", "AL_DIO_", 7, 7},
    {0xA000, "Alarms", "Real Time Clock", "AL_RTC_", 2, 2},
    {0xA400, "Alarms", "Logic Controller", "AL_TLC_", 9, 9},
};

// Drops the low ten bits of the code before comparing with codeBase: 0x9C20 & 0xFC00 = 0x9C00
// gives DIO Alarms, while 0x0800 matches no group and yields nullptr.
const PinnedGroup* groupOf(std::uint32_t code) {
  for (const PinnedGroup& g : kGroups)
    if ((code & 0xFC00) == g.codeBase) return &g;
  return nullptr;
}

// Flag numbers in run order, not sorted, so comparing with an expected vector checks order as well
// as content.
std::vector<std::uint32_t> flagNumbers(const Event& e) {
  std::vector<std::uint32_t> numbers;
  for (const Flag& flag : e.flags) numbers.push_back(flag.number());
  return numbers;
}

// Inclusive on both ends: range(0, 4) is {0, 1, 2, 3, 4}, and from greater than to gives an empty
// vector.
std::vector<std::uint32_t> range(std::uint32_t from, std::uint32_t to) {
  std::vector<std::uint32_t> numbers;
  for (std::uint32_t n = from; n <= to; ++n) numbers.push_back(n);
  return numbers;
}

// Concatenates the parts in argument order without sorting or removing duplicates: joined({{1, 5},
// range(9, 11)}) is {1, 5, 9, 10, 11}.
std::vector<std::uint32_t> joined(std::initializer_list<std::vector<std::uint32_t>> parts) {
  std::vector<std::uint32_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// --- reading ----------------------------------------------------------------------------

EventSet readEvents(const std::filesystem::path& dir, BuiltinSet set, Findings& f) {
  const std::string where = std::string(setName(set)) + " Event list: ";
  EventSet result{set, {}, 0, false};
  const Table events = loadTable(dir, set, ListKind::Event, f);
  const Table flags = loadTable(dir, set, ListKind::EventFlag, f);
  result.flagEntries = flags.size();
  // Cursor into the flag table shared by all events: each event takes its flagCount entries
  // starting where the previous one stopped, so the runs follow from table order and FlagCount
  // alone.
  std::size_t next = 0;
  // Starts true only when both tables are readable; any run that ends early clears it below.
  result.runsComplete = events.readable && flags.readable;
  for (std::size_t i = 0; i < events.size(); ++i) {
    // Each text field is checked in place through its offset and size in EventEntry; the two label
    // fields pass an extra true argument that the other five do not.
    const auto* e = reinterpret_cast<const EventEntry*>(events.entry(i));
    bool clean = cleanText(e, offsetof(EventEntry, Kind), sizeof(EventEntry::Kind)) &&
                 cleanText(e, offsetof(EventEntry, GroupName), sizeof(EventEntry::GroupName)) &&
                 cleanText(e, offsetof(EventEntry, Name), sizeof(EventEntry::Name)) &&
                 cleanText(e, offsetof(EventEntry, Identifier), sizeof(EventEntry::Identifier)) &&
                 cleanText(e, offsetof(EventEntry, Description), sizeof(EventEntry::Description)) &&
                 cleanText(e, offsetof(EventEntry, Param1Label), sizeof(EventEntry::Param1Label), true) &&
                 cleanText(e, offsetof(EventEntry, Param2Label), sizeof(EventEntry::Param2Label), true);
    // An unclean row is reported but still read, so the later checks still see this event.
    f.require(clean, where + "entry " + std::to_string(i) + " has an unclean text");
    Event event{e->eventId(), e->param1Type(), e->param2Type(), e->flagCount(),
                std::string(e->kind()), std::string(e->groupName()), std::string(e->name()),
                std::string(e->identifier()), std::string(e->description()),
                std::string(e->param1Label()), std::string(e->param2Label()), {}};
    // Stops after flagCount flags or at the end of the table, whichever comes first: with 10
    // entries left and a FlagCount of 22, only 10 flags are taken, and the size test below then
    // clears runsComplete.
    for (std::uint32_t k = 0; k < event.flagCount && next < flags.size(); ++k, ++next) {
      const auto* fl = reinterpret_cast<const EventFlagEntry*>(flags.entry(next));
      f.require(cleanText(fl, offsetof(EventFlagEntry, Name), sizeof(EventFlagEntry::Name)) &&
                    cleanText(fl, offsetof(EventFlagEntry, Identifier), sizeof(EventFlagEntry::Identifier)),
                std::string(setName(set)) + " EventFlag list: entry " + std::to_string(next) + " has an unclean text");
      event.flags.push_back({fl->flagCode(), std::string(fl->name()), std::string(fl->identifier())});
    }
    if (event.flags.size() != event.flagCount) result.runsComplete = false;
    result.events.push_back(std::move(event));
  }
  // Needs every run to be full and no flags left over: FlagCounts adding up to 730 against 733
  // entries leave next at 730 and fail.
  f.require(result.runsComplete && next == flags.size(),
            std::string(setName(set)) + " EventFlag list: the FlagCount values do not add up to the flag count");
  return result;
}

// --- rules of one set ---------------------------------------------------------------------

void checkStructure(const EventSet& s, Findings& f) {
  const std::string where = std::string(setName(s.set)) + " Event list: ";
  const bool target = s.set == BuiltinSet::Target;
  // The totals differ per set, 87 events and 775 flags for the target against 86 and 733 for the
  // firmware; the difference of 42 flags is checked again in checkDifferences.
  f.require(s.events.size() == (target ? 87u : 86u), where + "does not hold " + (target ? "87" : "86") + " events");
  f.require(s.flagEntries == (target ? 775u : 733u), where + "the EventFlag list does not hold " + (target ? "775" : "733") + " flags");

  // These sets collect values across every event of the set, so uniqueness is checked over the
  // whole list; insert().second is false for a value already present.
  std::set<std::uint32_t> ids, flagCodes;
  std::set<std::string> identifiers, names, flagIdentifiers;
  // Keyed by codeBase; operator[] in the group loop below inserts 0 for a group with no events, so
  // an empty group compares as holding 0.
  std::map<std::uint32_t, std::size_t> perGroup;
  // Counts events whose Description repeats their Name; both sets are held to the same 34.
  std::size_t sameText = 0;
  // The labels slot takes the longer of both parameter labels of each event.
  std::array<std::size_t, 6> longest{};     // Kind, GroupName, Name, Identifier, Description, labels
  std::array<std::size_t, 2> longestFlag{};  // Name, Identifier
  for (std::size_t i = 0; i < s.events.size(); ++i) {
    const Event& e = s.events[i];
    const std::string at = where + e.identifier + ": ";
    // An event code fits in 16 bits and has its low five bits clear, since those bits number its
    // flags: 0x8A20 passes, 0x8A21 fails.
    f.require(e.id <= 0xFFFF && (e.id & 0x1F) == 0, at + "EventID " + hex(e.id, 8) + " is not an event code");
    // Requiring each code to be strictly greater than the one before also rules out duplicates
    // among neighbours.
    if (i > 0) f.require(s.events[i - 1].id < e.id, at + "EventIDs do not rise");
    // The && stops at the first duplicate, so a repeated EventID leaves that row's Identifier and
    // Name out of their sets.
    f.require(ids.insert(e.id).second && identifiers.insert(e.identifier).second && names.insert(e.name).second,
              at + "EventID, Identifier or Name is not unique");
    const PinnedGroup* group = groupOf(e.id);
    // The result of require gates the block, so group is dereferenced only when a group was found.
    if (f.require(group != nullptr, at + "code lies outside the twelve groups")) {
      ++perGroup[group->codeBase];
      f.require(e.kind == group->kind && e.groupName == group->name, at + "Kind or GroupName do not match the code");
      f.require(e.identifier.starts_with(group->prefix), at + "Identifier lacks the group prefix " + std::string(group->prefix));
    }
    // Five flag bits give 32 flag numbers per event, hence the upper bound.
    f.require(e.flagCount >= 1 && e.flagCount <= 32, at + "FlagCount outside 1 to 32");
    if (e.name == e.description) ++sameText;
    longest[0] = std::max(longest[0], e.kind.size());
    longest[1] = std::max(longest[1], e.groupName.size());
    longest[2] = std::max(longest[2], e.name.size());
    longest[3] = std::max(longest[3], e.identifier.size());
    longest[4] = std::max(longest[4], e.description.size());
    longest[5] = std::max({longest[5], e.param1Label.size(), e.param2Label.size()});
    for (const Flag& flag : e.flags) {
      // The flag's code with its low five bits cleared must equal the event's code: flag 0xA47F
      // belongs under event 0xA460.
      f.require((flag.code & ~0x1Fu) == e.id, at + "flag " + hex(flag.code) + " lies outside the event's codes");
      // Each flag Identifier must extend its event's Identifier with an underscore, as
      // AL_SA_BLupdate_BLD does.
      f.require(flag.identifier.starts_with(e.identifier + "_"), at + "flag " + flag.identifier + " lacks the event's Identifier");
      f.require(flagCodes.insert(flag.code).second, at + "FlagCode " + hex(flag.code) + " is not unique");
      f.require(flagIdentifiers.insert(flag.identifier).second, at + "flag Identifier " + flag.identifier + " is not unique");
      longestFlag[0] = std::max(longestFlag[0], flag.name.size());
      longestFlag[1] = std::max(longestFlag[1], flag.identifier.size());
    }
  }
  // Runs over every pinned group, so a group that lost all its events still fails here.
  for (const PinnedGroup& g : kGroups)
    f.require(perGroup[g.codeBase] == (target ? g.targetEvents : g.firmwareEvents),
              where + "group \"" + std::string(g.name) + "\" holds " + std::to_string(perGroup[g.codeBase]) + " events");
  f.require(sameText == 34, where + std::to_string(sameText) + " events have Description equal to Name, not 34");
  // Longest lengths in the order Kind, GroupName, Name, Identifier, Description, labels; both sets
  // are held to the same values.
  const std::array<std::size_t, 6> expectedLongest{6, 23, 29, 27, 28, 15};
  f.require(longest == expectedLongest, where + "longest Kind, GroupName, Name, Identifier, Description or label is off");
  f.require(longestFlag[0] == 47 && longestFlag[1] == 64, where + "longest flag Name is not 47 or flag Identifier not 64");
}

void checkPinned(const EventSet& s, Findings& f) {
  const std::string where = std::string(setName(s.set)) + " Event list: ";
  const bool target = s.set == BuiltinSet::Target;
  std::vector<std::string_view> expectedOrder;
  for (const PinnedEvent& p : kPinnedEvents) {
    // A set that lacks the event expects the event to be absent and leaves it out of the expected
    // order.
    const std::uint32_t code = target ? p.targetCode : p.firmwareCode;
    const Event* e = s.find(p.identifier);
    if (code == kAbsent) {
      f.require(e == nullptr, where + std::string(p.identifier) + " belongs to the target set only");
      continue;
    }
    expectedOrder.push_back(p.identifier);
    // A missing event is reported once and skipped, so e is never dereferenced as null.
    if (!f.require(e != nullptr, where + std::string(p.identifier) + " is missing")) continue;
    f.require(e->id == code, where + std::string(p.identifier) + " is not at " + hex(code));
    f.require(e->flagCount == (target ? p.targetFlags : p.firmwareFlags), where + std::string(p.identifier) + " has the wrong FlagCount");
  }
  // Comparing whole identifier sequences catches extra events, missing ones and a wrong order in
  // one test.
  std::vector<std::string_view> order;
  for (const Event& e : s.events) order.push_back(e.identifier);
  f.require(order == expectedOrder, where + "events are not exactly the expected ones in order");

  // Events without a row in kPinnedParameters must have both labels empty and both types 0.
  for (const Event& e : s.events) {
    const auto pinned = std::find_if(std::begin(kPinnedParameters), std::end(kPinnedParameters),
                                     [&](const PinnedParameters& p) { return p.identifier == e.identifier; });
    const PinnedParameters expected = pinned != std::end(kPinnedParameters) ? *pinned : PinnedParameters{e.identifier, "", 0, "", 0};
    f.require(e.param1Label == expected.label1 && e.param1Type == expected.type1 && e.param2Label == expected.label2 &&
                  e.param2Type == expected.type2,
              where + e.identifier + ": parameters are not the expected ones");
  }
}

// Spot-checks every text field of a few chosen rows, plus single flags, in each set.
void checkTellingRows(const EventSet& s, Findings& f) {
  const std::string where = std::string(setName(s.set)) + " Event list: ";
  struct Row {
    std::uint32_t id;
    std::string_view kind, group, name, identifier, description;
  };
  constexpr Row kRows[] = {
      {0x0000, "Events", "Special Events", "Login Event", "EV_SE_Login", "User Login Event"},
      {0x8080, "Alarms", "Operational Alarms", "Gas Chromatograph Alarm", "AL_OA_GasChromAlarm", "Gas Chromatograph Alarm Type"},
      {0xA000, "Alarms", "Real Time Clock", "Device Date Changed", "AL_RTC_Date", "Device Date Changed"},
      {0xA460, "Alarms", "Logic Controller", "Program Alarm Set", "AL_TLC_ProgAlarmSet", "Program Alarm Set"},
  };
  for (const Row& row : kRows) {
    const Event* e = s.find(row.identifier);
    f.require(e != nullptr && e->id == row.id && e->kind == row.kind && e->groupName == row.group &&
                  e->name == row.name && e->description == row.description,
              where + "telling row " + std::string(row.identifier) + " differs");
  }
  // AL_SA_AOC exists only in the target set, so its texts are checked there only.
  if (s.set == BuiltinSet::Target) {
    const Event* aoc = s.find("AL_SA_AOC");
    f.require(aoc != nullptr && aoc->name == "Analog Output Peripheral" && aoc->description == "AnalogOut Controller",
              where + "AL_SA_AOC is not \"Analog Output Peripheral\" / \"AnalogOut Controller\"");
  }

  struct FlagRow {
    std::uint32_t code;
    std::string_view name, identifier;
  };
  constexpr FlagRow kFlagRows[] = {
      {0x0000, "Log In", "EV_SE_Login_LogIn"},
      {0x0088, "Legally Relevant Change ACK FTP", "EV_SE_ConfigLock_EventsAckFTP"},
      {0x88DB, "Bootloader Firmware", "AL_SA_BLupdate_BLD"},
      {0x9C30, "Tavro Logic Program Reset", "AL_DIO_SpecialFunction_TLogicReset"},
      {0xA47F, "Alarm 32 Set", "AL_TLC_ProgAlarmSet_Alarm32Set"},
      {0xA51C, "Local Display not controlled by TLogic", "AL_TLC_ResourceModeError_DIS"},
  };
  // Looks through every flag of every event; a flag matches only when code, name and identifier
  // all agree at once.
  for (const FlagRow& row : kFlagRows) {
    bool found = false;
    for (const Event& e : s.events)
      for (const Flag& flag : e.flags)
        found = found || (flag.code == row.code && flag.name == row.name && flag.identifier == row.identifier);
    f.require(found, where + "telling flag " + std::string(row.identifier) + " differs");
  }
  // Guards front() and back() against an empty list or run; in both sets the first flag must be
  // 0x0000 and the last 0xA51C.
  if (!s.events.empty() && !s.events.front().flags.empty() && !s.events.back().flags.empty()) {
    f.require(s.events.front().flags.front().code == 0x0000, where + "the first flag is not 0x0000");
    f.require(s.events.back().flags.back().code == 0xA51C, where + "the last counted flag is not 0xA51C");
  }
}

void checkRuns(const EventSet& s, Findings& f) {
  const std::string where = std::string(setName(s.set)) + " EventFlag list: ";
  const bool target = s.set == BuiltinSet::Target;
  // A missing event yields an empty vector, so expectNumbers reports a mismatch instead of
  // dereferencing null.
  const auto numbersOf = [&](std::string_view identifier) {
    const Event* e = s.find(identifier);
    return e != nullptr ? flagNumbers(*e) : std::vector<std::uint32_t>{};
  };
  const auto expectNumbers = [&](std::string_view identifier, const std::vector<std::uint32_t>& numbers) {
    f.require(numbersOf(identifier) == numbers, where + "flag numbers of " + std::string(identifier) + " are not the expected ones");
  };
  // The order in which the flag numbers stand in the run, not sorted; all three bootloader events
  // must share it.
  const std::vector<std::uint32_t> imageOrder{27, 1, 2, 6, 3, 4, 11, 12, 5, 8, 25, 26, 14, 15, 16, 17, 19, 18, 20, 21, 13, 9};
  for (std::string_view bl : {"AL_SA_BLupdate", "AL_SA_BLerase", "AL_SA_BLrestore"}) expectNumbers(bl, imageOrder);
  expectNumbers("EV_SE_ConfigLock", {0, 1, 8, 9});
  expectNumbers("AL_SA_NVreg", {1, 2, 4, 8, 16});
  // 2 + 15 + 2 numbers, the 19 flags pinned for this event in both sets.
  expectNumbers("AL_OA_FlowRunAlarmSet", joined({{1, 5}, range(9, 23), {26, 27}}));
  // 5 + 3 + 16 numbers, the 24 flags pinned for AL_SA_LEP.
  expectNumbers("AL_SA_LEP", joined({range(0, 4), range(10, 12), range(16, 31)}));
  // 5 + 16 numbers, the 21 flags pinned for each of these events; AL_SA_AOC is held to the same
  // pattern in the target set only.
  for (std::string_view peripheral : {"AL_SA_UIC", "AL_SA_ACP"}) expectNumbers(peripheral, joined({range(0, 4), range(16, 31)}));
  if (target) expectNumbers("AL_SA_AOC", joined({range(0, 4), range(16, 31)}));
  // The first five flags of each peripheral event must carry the five state names in this order.
  // AL_SA_AOC is found only in the target set, and a run shorter than five is skipped here because
  // the number checks above already report it.
  for (std::string_view peripheral : {"AL_SA_LEP", "AL_SA_UIC", "AL_SA_ACP", "AL_SA_AOC"}) {
    const Event* e = s.find(peripheral);
    if (e == nullptr || e->flags.size() < 5) continue;
    constexpr std::string_view kStates[] = {"Validated", "Boot Loader Failure", "Boot Loader Incompatible",
                                            "Firmware Out Of Date", "Firmware Updated"};
    for (std::size_t n = 0; n < 5; ++n)
      f.require(e->flags[n].name == kStates[n], where + std::string(peripheral) + " flag " + std::to_string(n) + " is misnamed");
  }
  // Each of the six Modbus master events must have flags 0 to 4 named "Query Config 1" to "Query
  // Config 5"; the number test comes first and guarantees five flags before flags[n] is read.
  for (int master = 1; master <= 6; ++master) {
    const std::string identifier = "EV_MAP_ModbusMaster" + std::to_string(master);
    const Event* e = s.find(identifier);
    bool ok = e != nullptr && flagNumbers(*e) == range(0, 4);
    for (std::size_t n = 0; ok && n < 5; ++n) ok = e->flags[n].name == "Query Config " + std::to_string(n + 1);
    f.require(ok, where + identifier + " does not carry \"Query Config 1\" to \"Query Config 5\"");
  }
  for (std::string_view suffix : {"Set", "Reset"}) {
    const std::string identifier = "AL_TLC_ProgAlarm" + std::string(suffix);
    const Event* e = s.find(identifier);
    // Matching range(0, 31) guarantees 32 flags before the loop indexes them; identifiers run
    // Alarm1Set to Alarm32Set, or the same with Reset.
    bool ok = e != nullptr && flagNumbers(*e) == range(0, 31);
    for (std::size_t n = 0; ok && n < 32; ++n)
      ok = e->flags[n].identifier == identifier + "_Alarm" + std::to_string(n + 1) + std::string(suffix);
    f.require(ok, where + identifier + " does not carry Alarm1 to Alarm32");
  }
  // Input maintenance: flag n - 1 for input n, suffix "_IN" and the input number.
  constexpr std::string_view kInputs[] = {"Diff Pressure", "Static Pressure", "RTD1", "RTD2", "AI1", "AI2", "AI3",
                                          "AI4", "PI1", "PI2", "PI3", "AI5", "AI6", "AI7"};
  for (std::string_view identifier : {"AL_MAINT_InputCalSave", "AL_MAINT_InputCalRecall", "AL_MAINT_InputVerSave",
                                      "AL_MAINT_InputVerRecall", "AL_MAINT_InputZeroOffset"}) {
    const Event* e = s.find(identifier);
    const std::size_t inputs = target ? 14 : 11;
    // The size test comes before the loop, so flags[n] and kInputs[n] stay in range; a name must
    // start with the input name and a blank, such as "AI5 ".
    bool ok = e != nullptr && e->flags.size() == inputs;
    for (std::size_t n = 0; ok && n < inputs; ++n)
      ok = e->flags[n].number() == n &&
           e->flags[n].identifier == std::string(identifier) + "_IN" + std::to_string(n + 1) &&
           e->flags[n].name.starts_with(std::string(kInputs[n]) + " ");
    f.require(ok, where + std::string(identifier) + " does not follow the input pattern");
  }
  // Set and Reset events lie 0x20 apart with the same flag numbers.
  for (std::string_view base : {"AL_OA_GasStreamAlarm", "AL_OA_FlowRunAlarm", "AL_OA_FlowInfoAlarm",
                                "AL_OA_FluidInfoAlarm", "AL_DAA_PulseInputAlarm", "AL_TLC_ProgAlarm"}) {
    // Set and Reset must lie 0x20 apart, as with AL_TLC_ProgAlarmSet at 0xA460 and its Reset at
    // 0xA480; the && short-circuits before a null event is dereferenced.
    const Event* set = s.find(std::string(base) + "Set");
    const Event* reset = s.find(std::string(base) + "Reset");
    f.require(set != nullptr && reset != nullptr && reset->id == set->id + 0x20 && flagNumbers(*set) == flagNumbers(*reset),
              where + std::string(base) + " Set and Reset do not pair");
  }
  // Repeated names, blanks that belong to the text.
  const auto nameAt = [&](std::string_view identifier, std::uint32_t number) -> std::string {
    const Event* e = s.find(identifier);
    if (e != nullptr)
      for (const Flag& flag : e->flags)
        if (flag.number() == number) return flag.name;
    return {};
  };
  // "Log In" also names EV_SE_Login's flag 0x0000; uniqueness is checked on codes and identifiers,
  // not on names, so repeated names are allowed.
  f.require(nameAt("EV_SE_FTPserver", 0) == "Log In",
            where + "\"Log In\" does not stand under EV_SE_FTPserver");
  f.require(nameAt("AL_SA_LEP", 16) == "Brown Out Reset" && nameAt("AL_SA_LEP", 18) == "Brown Out Reset",
            where + "AL_SA_LEP flags 16 and 18 are not both \"Brown Out Reset\"");
  // In the firmware set the expectation is met when flag 16 is missing, because nameAt then
  // returns an empty string.
  f.require(nameAt("AL_SA_DeviceReset", 16) == (target ? "SLEP Not Responding Reset" : ""),
            where + "AL_SA_DeviceReset flag 16 is wrong");
  const Event* stack = s.find("AL_SA_STKOVR");
  bool blanks = stack != nullptr;
  // Flags 9 to 23 must each start with exactly one blank and then a non-blank; the loop stops at
  // the first flag that fails.
  for (std::uint32_t n = 9; blanks && n <= 23; ++n) {
    const std::string name = nameAt("AL_SA_STKOVR", n);
    blanks = name.size() > 1 && name.front() == ' ' && name[1] != ' ';
  }
  f.require(blanks, where + "AL_SA_STKOVR flags 9 to 23 do not begin with one blank");
  // The || !blanks part skips this report when the blank test above already failed, so a single
  // fault is reported once.
  f.require(nameAt("AL_SA_STKOVR", 9) == " RealTimeManager Stack Overflow" || !blanks,
            where + "AL_SA_STKOVR flag 9 is not \" RealTimeManager Stack Overflow\"");
  // The trailing blank belongs to the name, so it must not be trimmed when the tables are read or
  // written.
  bool trailing = false;
  for (const Event& e : s.events)
    for (const Flag& flag : e.flags) trailing = trailing || flag.name == "Alloc memory failed - out of memory ";
  f.require(trailing, where + "no flag is named \"Alloc memory failed - out of memory \" with its trailing blank");
}

// --- the two sets against each other --------------------------------------------------

struct FlagKey {
  std::string event;
  std::uint32_t number;
  std::string identifier, name;
  auto operator<=>(const FlagKey&) const = default;
};

std::vector<FlagKey> flagKeys(const Event& e) {
  std::vector<FlagKey> keys;
  for (const Flag& flag : e.flags) keys.push_back({e.identifier, flag.number(), flag.identifier, flag.name});
  return keys;
}

void checkDifferences(const EventSet& fw, const EventSet& tg, Findings& f) {
  const std::string where = "Event lists: ";
  std::set<FlagKey> onlyTarget, onlyFirmware;
  for (const Event& t : tg.events) {
    const Event* w = fw.find(t.identifier);
    // The only event allowed to be new in the target set is AL_SA_AOC, and all of its flags count
    // as target-only.
    if (w == nullptr) {
      f.require(t.identifier == "AL_SA_AOC", where + t.identifier + " is new in the target set");
      for (const FlagKey& k : flagKeys(t)) onlyTarget.insert(k);
      continue;
    }
    // An event present in both sets must have the same texts and parameters.
    f.require(t.kind == w->kind && t.groupName == w->groupName && t.name == w->name && t.description == w->description &&
                  t.param1Label == w->param1Label && t.param2Label == w->param2Label &&
                  t.param1Type == w->param1Type && t.param2Type == w->param2Type,
              where + t.identifier + " differs between the sets");
    // Codes must match, except that AL_SA_STKOVR moves from 0x8A20 to 0x8A40 to make room for
    // AL_SA_AOC.
    f.require(t.id == w->id || (t.identifier == "AL_SA_STKOVR" && w->id == 0x8A20 && t.id == 0x8A40),
              where + t.identifier + " has a different code in the sets");
    // The shared flags stand in the same order in both runs.
    const std::vector<FlagKey> tk = flagKeys(t), wk = flagKeys(*w);
    // Splits each run into flags present in both sets, kept in run order, and flags found in one
    // set only. Because a key includes name and identifier, a renamed flag counts as one removed
    // and one added.
    const std::set<FlagKey> ts(tk.begin(), tk.end()), ws(wk.begin(), wk.end());
    std::vector<FlagKey> tShared, wShared;
    for (const FlagKey& k : tk) (ws.count(k) ? tShared.push_back(k) : (void)onlyTarget.insert(k));
    for (const FlagKey& k : wk) (ts.count(k) ? wShared.push_back(k) : (void)onlyFirmware.insert(k));
    f.require(tShared == wShared, where + t.identifier + " lists its shared flags in a different order");
  }
  // The reverse direction: every firmware event must still exist in the target set.
  for (const Event& w : fw.events) f.require(tg.find(w.identifier) != nullptr, where + w.identifier + " is missing in the target set");

  std::set<FlagKey> expectedTarget, expectedFirmware;
  // Builds the identifier as event, underscore, suffix; an empty suffix leaves the key ending in
  // "_", which marks an open key matched later on event, number and name only.
  const auto key = [](std::string_view event, std::uint32_t number, std::string_view suffix, std::string_view name) {
    return FlagKey{std::string(event), number, std::string(event) + "_" + std::string(suffix), std::string(name)};
  };
  // Three bootloader events with two replaced flags each, plus the two of AL_SA_FirmwareState,
  // give the 8 firmware-only flags.
  for (std::string_view bl : {"AL_SA_BLupdate", "AL_SA_BLerase", "AL_SA_BLrestore"}) {
    expectedFirmware.insert(key(bl, 6, "RAC", "Restore Adv Comm Peripheral Firmware"));
    expectedFirmware.insert(key(bl, 8, "AAC", "Active Adv Comm Peripheral Firmware"));
    expectedTarget.insert(key(bl, 6, "RAO", "Restore Analog Peripheral Firmware"));
    expectedTarget.insert(key(bl, 8, "AAO", "Active Analog Peripheral Firmware"));
  }
  expectedFirmware.insert(key("AL_SA_FirmwareState", 4, "ACPlaunch", "Advanced Communication Peripheral Launch"));
  expectedFirmware.insert(key("AL_SA_FirmwareState", 20, "ACPshtdn", "Advanced Communication Peripheral Shut Down"));
  expectedTarget.insert(key("AL_SA_FirmwareState", 4, "AOClaunch", "Analog Peripheral Launch"));
  expectedTarget.insert(key("AL_SA_FirmwareState", 20, "AOCshtdn", "Analog Peripheral Shut Down"));
  expectedTarget.insert(key("AL_SA_DeviceReset", 16, "RGU_SRC_SLEP", "SLEP Not Responding Reset"));
  // n - 5 maps flags 10 to 12 onto AI5 to AI7, such as 10 giving "AI5 Sample Estimated".
  for (std::uint32_t n = 10; n <= 12; ++n)
    expectedTarget.insert(key("AL_DAA_PADC", n, "", "AI" + std::to_string(n - 5) + " Sample Estimated"));
  expectedTarget.insert(key("AL_ETH_KioskReboot", 3, "", "Kiosk Reset Postponed"));
  expectedTarget.insert(key("AL_ETH_KioskReboot", 4, "", "Kiosk Application Started"));
  // The expected AL_SA_AOC run copies the firmware AL_SA_ACP run with the same numbers and names,
  // replacing the 10-character prefix "AL_SA_ACP_" with "AL_SA_AOC_"; if the firmware set lacks
  // AL_SA_ACP, nothing is added.
  if (const Event* acp = fw.find("AL_SA_ACP"))
    for (const Flag& flag : acp->flags)
      expectedTarget.insert(FlagKey{"AL_SA_AOC", flag.number(), "AL_SA_AOC_" + flag.identifier.substr(10), flag.name});

  f.require(onlyFirmware == expectedFirmware, where + "the flags only in the firmware set are not the 8 expected");
  // Flags whose suffix is left open are matched on event, number and name.
  std::size_t inputFlags = 0, openMatched = 0;
  // Counts the open keys: three PADC flags plus two kiosk flags make 5.
  const auto openKeys = static_cast<std::size_t>(std::count_if(
      expectedTarget.begin(), expectedTarget.end(), [](const FlagKey& k) { return k.identifier == k.event + "_"; }));
  for (auto it = onlyTarget.begin(); it != onlyTarget.end();) {
    // A new input flag has number 11 to 13 in an AL_MAINT_Input event, with identifier suffix
    // _IN12 to _IN14 and a name starting with AI5 to AI7: number 11 gives _IN12 and "AI5 ".
    const bool input = it->event.starts_with("AL_MAINT_Input") && it->number >= 11 && it->number <= 13 &&
                       it->identifier == it->event + "_IN" + std::to_string(it->number + 1) &&
                       it->name.starts_with("AI" + std::to_string(it->number - 6) + " ");
    const bool openSuffix = std::any_of(expectedTarget.begin(), expectedTarget.end(), [&](const FlagKey& k) {
      return k.identifier == k.event + "_" && k.event == it->event && k.number == it->number && k.name == it->name;
    });
    if (input) ++inputFlags;
    if (openSuffix) ++openMatched;
    // Matched flags leave onlyTarget, and erase returns the next iterator, so the loop neither
    // skips an element nor reads an erased one.
    if (input || openSuffix) it = onlyTarget.erase(it);
    else ++it;
  }
  // The open keys are dropped from the expectation, so the final comparison covers only keys with
  // full identifiers.
  std::erase_if(expectedTarget, [](const FlagKey& k) { return k.identifier == k.event + "_"; });
  f.require(openMatched == openKeys, where + "the new PADC or kiosk flags of the target set are not the expected ones");
  // Five input events with three new flags each make 15.
  f.require(inputFlags == 15, where + "the target set does not add AI5 to AI7 to the five input events");
  // What remains must be exactly AL_SA_AOC's run, the six bootloader replacements, the two
  // AL_SA_FirmwareState replacements and the SLEP reset flag.
  f.require(onlyTarget == expectedTarget, where + "the flags only in the target set are not the expected ones");
  // 775 - 733 = 42, which equals 50 target-only flags (21 AOC, 15 input, 3 PADC, 2 kiosk, 1 SLEP,
  // 8 replacements) minus the 8 firmware-only replacements.
  f.require(tg.flagEntries - fw.flagEntries == 42, where + "the target set does not hold 42 flags more");
}

}  // namespace

// Reads both sets first, because checkDifferences needs both of them; then runs the four per-set
// checks on each set. Every failed rule is recorded in findings and checking goes on, so one run
// reports every broken rule.
void checkEventLists(const std::filesystem::path& dir, Findings& findings) {
  const EventSet firmware = readEvents(dir, BuiltinSet::Firmware, findings);
  const EventSet target = readEvents(dir, BuiltinSet::Target, findings);
  for (const EventSet* s : {&firmware, &target}) {
    checkStructure(*s, findings);
    checkPinned(*s, findings);
    checkTellingRows(*s, findings);
    checkRuns(*s, findings);
  }
  checkDifferences(firmware, target, findings);
}

}  // namespace tavrox::check
