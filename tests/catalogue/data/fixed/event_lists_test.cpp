// Event and EventFlag lists of the built-in sets, read through the exported
// getters the way an outside caller turns an event or alarm code into texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/catalogue_entries.h"
#include "tests/catalogue/data/fixed/builtin_family.h"

namespace tavrox::testing {
namespace {

// Holds one set's event and flag lists. The flags form consecutive runs, one run per event in
// event order, and each run's length is that event's flagCount. The start of a run is found by
// summing the counts of all earlier events.
struct EventLists {
  const EventEntry* events;
  std::uint32_t eventCount;
  const EventFlagEntry* flags;
  std::uint32_t flagCount;

  // Linear search by identifier. The first match wins, and the result is nullptr when no event
  // carries the identifier.
  const EventEntry* event(std::string_view identifier) const {
    const auto* found = std::find_if(events, events + eventCount,
                                     [&](const EventEntry& e) { return e.identifier() == identifier; });
    return found == events + eventCount ? nullptr : found;
  }

  // Code to texts: the event by its cleared low bits, then its run of flags.
  struct Lookup {
    // Both fields are null when no event matches. The flag field alone is null when the event
    // matches but no flag in its run has the exact code.
    const EventEntry* event = nullptr;
    const EventFlagEntry* flag = nullptr;
  };
  // Clears the low five bits to find the event, then scans only that event's run. For example,
  // code 0x0088 masks to 0x0080; the event with id 0x0080 is found, and its run is searched for
  // flag code 0x0088.
  Lookup lookup(std::uint32_t code) const {
    std::uint32_t runStart = 0;
    for (std::uint32_t i = 0; i < eventCount; ++i) {
      if (events[i].eventId() == (code & ~0x1Fu)) {
        // The k < flagCount bound keeps the scan inside the flag list even if the run counts add
        // up past its end.
        for (std::uint32_t k = runStart; k < runStart + events[i].flagCount() && k < flagCount; ++k)
          if (flags[k].flagCode() == code) return {&events[i], &flags[k]};
        return {&events[i], nullptr};
      }
      // An event that does not match still moves the run start past its own flags.
      runStart += events[i].flagCount();
    }
    return {};
  }

  // Returns the flag codes of the named event's run in their stored order, not sorted. The result
  // is empty when no event has the identifier.
  std::vector<std::uint32_t> runCodes(std::string_view identifier) const {
    std::uint32_t runStart = 0;
    for (std::uint32_t i = 0; i < eventCount; ++i) {
      if (events[i].identifier() == identifier) {
        std::vector<std::uint32_t> codes;
        for (std::uint32_t k = 0; k < events[i].flagCount(); ++k) codes.push_back(flags[runStart + k].flagCode());
        return codes;
      }
      runStart += events[i].flagCount();
    }
    return {};
  }
};

// Reads through the firmware getters or the target getters, depending on the family; the target
// getters also receive the target text.
EventLists eventLists(const Family& f) {
  return {f.list<EventEntry>(GetFirmwareEventList, GetTargetEventList),
          f.size(GetFirmwareEventListSize, GetTargetEventListSize),
          f.list<EventFlagEntry>(GetFirmwareEventFlagList, GetTargetEventFlagList),
          f.size(GetFirmwareEventFlagListSize, GetTargetEventFlagListSize)};
}

// True when the first 4 bytes are all 0xFF and the remaining bytes up to the given size are zero,
// which is the shape of an end entry.
bool onlyEndMark(const void* entry, std::size_t bytes) {
  const auto* b = static_cast<const unsigned char*>(entry);
  return std::all_of(b, b + 4, [](unsigned char c) { return c == 0xFF; }) &&
         std::all_of(b + 4, b + bytes, [](unsigned char c) { return c == 0; });
}

class EventListsOfSet : public ::testing::TestWithParam<Family> {
 protected:
  // An ASSERT in SetUp ends the test when a getter returns null, so the test bodies can index the
  // lists without checking first.
  void SetUp() override {
    lists_ = eventLists(GetParam());
    ASSERT_NE(lists_.events, nullptr);
    ASSERT_NE(lists_.flags, nullptr);
  }
  EventLists lists_{};
};

// Each event's run must carry flag codes whose masked value equals the event id, and identifiers
// prefixed with the event identifier plus "_". Event ids must strictly ascend. The run lengths
// must add up to exactly the flag count.
TEST_P(EventListsOfSet, CountsEndEntriesAndFlagRunsAgree) {
  const bool target = GetParam().isTargetSet();
  ASSERT_EQ(lists_.eventCount, target ? 87u : 86u);
  ASSERT_EQ(lists_.flagCount, target ? 775u : 733u);
  // Indexing at the count reads the end entry, which directly follows the last entry.
  EXPECT_TRUE(onlyEndMark(&lists_.events[lists_.eventCount], sizeof(EventEntry)));
  EXPECT_TRUE(onlyEndMark(&lists_.flags[lists_.flagCount], sizeof(EventFlagEntry)));
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i < lists_.eventCount; ++i) {
    const EventEntry& e = lists_.events[i];
    for (std::uint32_t k = sum; k < sum + e.flagCount(); ++k) {
      EXPECT_EQ(lists_.flags[k].flagCode() & ~0x1Fu, e.eventId()) << e.identifier();
      EXPECT_TRUE(lists_.flags[k].identifier().starts_with(std::string(e.identifier()) + "_"));
    }
    sum += e.flagCount();
    if (i > 0) {
      EXPECT_LT(lists_.events[i - 1].eventId(), e.eventId());
    }
  }
  EXPECT_EQ(sum, lists_.flagCount);
}

// The expected fields of one event. A null name or description skips that field's check.
struct EventRow {
  std::uint32_t id;
  const char *kind, *group, *name, *identifier, *description, *label1;
  std::uint32_t type1;
  const char* label2;
  std::uint32_t type2, flagCount;
};

TEST_P(EventListsOfSet, TellingEventsHoldEveryField) {
  constexpr EventRow kRows[] = {
      {0x0000, "Events", "Special Events", "Login Event", "EV_SE_Login", "User Login Event", "", 0, "User ID", 1, 6},
      {0x8080, "Alarms", "Operational Alarms", "Gas Chromatograph Alarm", "AL_OA_GasChromAlarm",
       "Gas Chromatograph Alarm Type", "Gas Stream Name", 4, "GC Alarm Code", 7, 2},
      {0xA000, "Alarms", "Real Time Clock", "Device Date Changed", "AL_RTC_Date", "Device Date Changed", "As Found", 9,
       "As Left", 9, 1},
      {0xA460, "Alarms", "Logic Controller", "Program Alarm Set", "AL_TLC_ProgAlarmSet", "Program Alarm Set", "", 0, "",
       0, 32},
      // Parameters whose label and type stand apart.
      {0x00A0, "Events", "Special Events", nullptr, "EV_SE_HTTPupload", nullptr, "", 0, "", 1, 6},
      {0x9840, "Alarms", "Ethernet Alarms", nullptr, "AL_ETH_DhcpStatus", nullptr, "", 0, "IP Address", 0, 4},
      {0xA420, "Alarms", "Logic Controller", nullptr, "AL_TLC_Execution", nullptr, "", 11, "", 12, 2},
  };
  for (const EventRow& row : kRows) {
    SCOPED_TRACE(row.identifier);
    // Looks the event up by identifier rather than by position, so the rows hold for both sets
    // even where the lists differ.
    const EventEntry* e = lists_.event(row.identifier);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->eventId(), row.id);
    EXPECT_EQ(e->kind(), row.kind);
    EXPECT_EQ(e->groupName(), row.group);
    if (row.name != nullptr) {
      EXPECT_EQ(e->name(), row.name);
    }
    if (row.description != nullptr) {
      EXPECT_EQ(e->description(), row.description);
    }
    EXPECT_EQ(e->param1Label(), row.label1);
    EXPECT_EQ(e->param1Type(), row.type1);
    EXPECT_EQ(e->param2Label(), row.label2);
    EXPECT_EQ(e->param2Type(), row.type2);
    EXPECT_EQ(e->flagCount(), row.flagCount);
  }
}

// Every code here must resolve to both an event and a flag. A null name or identifier skips that
// field.
TEST_P(EventListsOfSet, CodesTurnIntoTheirTexts) {
  struct FlagRow {
    std::uint32_t code;
    const char *eventIdentifier, *name, *identifier;
  };
  constexpr FlagRow kRows[] = {
      {0x0000, "EV_SE_Login", "Log In", "EV_SE_Login_LogIn"},
      {0x0040, "EV_SE_FTPserver", "Log In", nullptr},
      {0x0088, "EV_SE_ConfigLock", "Legally Relevant Change ACK FTP", "EV_SE_ConfigLock_EventsAckFTP"},
      {0x88DB, "AL_SA_BLupdate", "Bootloader Firmware", "AL_SA_BLupdate_BLD"},
      {0x9C30, "AL_DIO_SpecialFunction", "Tavro Logic Program Reset", "AL_DIO_SpecialFunction_TLogicReset"},
      {0xA47F, "AL_TLC_ProgAlarmSet", "Alarm 32 Set", "AL_TLC_ProgAlarmSet_Alarm32Set"},
      {0xA49F, "AL_TLC_ProgAlarmReset", nullptr, "AL_TLC_ProgAlarmReset_Alarm32Reset"},
      {0xA51C, "AL_TLC_ResourceModeError", "Local Display not controlled by TLogic", "AL_TLC_ResourceModeError_DIS"},
      {0x8970, "AL_SA_LEP", "Brown Out Reset", nullptr},
      {0x8972, "AL_SA_LEP", "Brown Out Reset", nullptr},
  };
  for (const FlagRow& row : kRows) {
    SCOPED_TRACE(row.eventIdentifier);
    const EventLists::Lookup found = lists_.lookup(row.code);
    ASSERT_NE(found.event, nullptr);
    ASSERT_NE(found.flag, nullptr);
    EXPECT_EQ(found.event->identifier(), row.eventIdentifier);
    if (row.name != nullptr) {
      EXPECT_EQ(found.flag->name(), row.name);
    }
    if (row.identifier != nullptr) {
      EXPECT_EQ(found.flag->identifier(), row.identifier);
    }
  }
  // The first stored flag and the last stored flag, the same in both sets.
  EXPECT_EQ(lists_.flags[0].flagCode(), 0x0000u);
  EXPECT_EQ(lists_.flags[lists_.flagCount - 1].flagCode(), 0xA51Cu);
  // A code inside an event's block that no flag carries finds the event only.
  EXPECT_EQ(lists_.lookup(0x0082).flag, nullptr);
  EXPECT_NE(lists_.lookup(0x0082).event, nullptr);
}

// Runs keep their stored order and their gaps. EV_SE_ConfigLock skips 0x0082 to 0x0087, and
// AL_SA_BLupdate lists 0x88DB before 0x88C1.
TEST_P(EventListsOfSet, RunsKeepTheirOrderGapsAndPairs) {
  EXPECT_EQ(lists_.runCodes("EV_SE_ConfigLock"), (std::vector<std::uint32_t>{0x0080, 0x0081, 0x0088, 0x0089}));
  const std::vector<std::uint32_t> update = lists_.runCodes("AL_SA_BLupdate");
  ASSERT_EQ(update.size(), 22u);
  EXPECT_EQ(update.front(), 0x88DBu);  // flag 27 first, not 0x88C1
  EXPECT_EQ(update[1], 0x88C1u);
  const std::vector<std::uint32_t> erase = lists_.runCodes("AL_SA_BLerase");
  ASSERT_EQ(erase.size(), update.size());
  // AL_SA_BLerase mirrors AL_SA_BLupdate at the same offsets into its own block. For example,
  // 0x88DB sits at offset 0x1B from 0x88C0, so the first erase code must be 0x88E0 + 0x1B =
  // 0x88FB.
  for (std::size_t i = 0; i < erase.size(); ++i) EXPECT_EQ(erase[i] - 0x88E0, update[i] - 0x88C0);
  // Offsets 1, 2, 4, 8 and 0x10 above the event's block at 0x8920.
  EXPECT_EQ(lists_.runCodes("AL_SA_NVreg"), (std::vector<std::uint32_t>{0x8921, 0x8922, 0x8924, 0x8928, 0x8930}));
  for (const char* pair : {"AL_OA_GasStreamAlarm", "AL_OA_FlowRunAlarm", "AL_OA_FlowInfoAlarm", "AL_OA_FluidInfoAlarm",
                           "AL_DAA_PulseInputAlarm", "AL_TLC_ProgAlarm"}) {
    const std::vector<std::uint32_t> set = lists_.runCodes(std::string(pair) + "Set");
    const std::vector<std::uint32_t> reset = lists_.runCodes(std::string(pair) + "Reset");
    ASSERT_EQ(set.size(), reset.size()) << pair;
    // The Reset run is the Set run moved one 32-code block on. For example, 0xA47F Alarm32Set
    // pairs with 0xA49F Alarm32Reset.
    for (std::size_t i = 0; i < set.size(); ++i) EXPECT_EQ(reset[i], set[i] + 0x20) << pair;
  }
}

TEST_P(EventListsOfSet, BlanksAroundFlagNamesAreKept) {
  // The stack overflow event's block starts at 0x8A40 in the target set and at 0x8A20 in the
  // firmware set; adding 9 picks the same flag in both. The leading blank of its name must
  // survive.
  const EventLists::Lookup stack = lists_.lookup((GetParam().isTargetSet() ? 0x8A40u : 0x8A20u) + 9);
  ASSERT_NE(stack.flag, nullptr);
  EXPECT_EQ(stack.event->identifier(), "AL_SA_STKOVR");
  EXPECT_EQ(stack.flag->name(), " RealTimeManager Stack Overflow");
  bool trailing = false;
  // Scans the whole flag list, since the name with a trailing blank is checked by text alone.
  for (std::uint32_t k = 0; k < lists_.flagCount; ++k)
    trailing = trailing || lists_.flags[k].name() == "Alloc memory failed - out of memory ";
  EXPECT_TRUE(trailing);
}

// Four runs. The bodies branch only on isTargetSet, so the two families of one set share their
// expected values.
INSTANTIATE_TEST_SUITE_P(BuiltinSets, EventListsOfSet, ::testing::ValuesIn(kFamilies), familyName);

// Compares the first firmware family with the first target family, where the same code names
// different events.
TEST(EventListSets, OneCodeNamesDifferentEventsInTheTwoSets) {
  const EventLists firmware = eventLists(kFamilies[0]);
  const EventLists target = eventLists(kFamilies[2]);
  ASSERT_NE(firmware.lookup(0x8A20).event, nullptr);
  ASSERT_NE(target.lookup(0x8A20).event, nullptr);
  EXPECT_EQ(firmware.lookup(0x8A20).event->identifier(), "AL_SA_STKOVR");
  EXPECT_EQ(target.lookup(0x8A20).event->identifier(), "AL_SA_AOC");
  EXPECT_EQ(target.lookup(0x8A40).event->identifier(), "AL_SA_STKOVR");
  EXPECT_EQ(firmware.event("AL_SA_AOC"), nullptr);
  const EventEntry* aoc = target.event("AL_SA_AOC");
  ASSERT_NE(aoc, nullptr);
  EXPECT_EQ(aoc->name(), "Analog Output Peripheral");
  EXPECT_EQ(aoc->description(), "AnalogOut Controller");
  const auto flagName = [](const EventLists& lists, std::uint32_t code) {
    const EventFlagEntry* flag = lists.lookup(code).flag;
    return flag != nullptr ? std::string(flag->name()) : std::string("<no flag>");
  };
  // The analog peripheral takes the place of the advanced communication peripheral's firmware flags.
  EXPECT_EQ(flagName(firmware, 0x88C6), "Restore Adv Comm Peripheral Firmware");
  EXPECT_EQ(flagName(target, 0x88C6), "Restore Analog Peripheral Firmware");
  // Code 0x8810, like 0x8C4C below, carries a flag only in the target set; in the firmware set the
  // lookup finds no flag.
  EXPECT_EQ(firmware.lookup(0x8810).flag, nullptr);
  ASSERT_NE(target.lookup(0x8810).flag, nullptr);
  EXPECT_EQ(target.lookup(0x8810).flag->identifier(), "AL_SA_DeviceReset_RGU_SRC_SLEP");
  EXPECT_EQ(flagName(target, 0x8C4C), "AI7 Sample Estimated");
  EXPECT_EQ(firmware.lookup(0x8C4C).flag, nullptr);
}

}  // namespace
}  // namespace tavrox::testing
