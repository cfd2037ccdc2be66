/*
 * Pins down the rules for a group's starting address, the group count label, the register size
 * editor and the marking of invalid rows, each tested through free functions fed small hand-made
 * inputs. The Design helper stands in for a document. It turns a list of groups into the text set
 * of used addresses and into a lookup of each group's last register, the two inputs
 * suggestGroupAddress takes. Parameterised suites print each case by its name, so a failure is
 * reported under a name such as TextOrderPicks701. No test shares state with another; each builds
 * its own rows and sets.
 */
#include "app/model/rules/group_rules.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/model/texts/window_texts.h"

namespace tolvane {
namespace {

// A design as Add Group sees it: groups by starting address, each with the
// address of its last register when it holds any.
struct Design {
  // Each pair is a starting address and, when the group has registers, the address of its last
  // one; a repeated start makes lastRegister() report the first pair's value.
  std::vector<std::pair<std::int64_t, std::optional<std::int64_t>>> groups;

  // Goes through usedAddressText, so the set holds texts in text order, and the suggestion rule
  // reads the last entry of that order rather than the highest number.
  UsedStartingAddresses used() const {
    UsedStartingAddresses addresses;
    for (const auto& [start, last] : groups) addresses.insert(usedAddressText(start));
    return addresses;
  }
  LastRegisterAddress lastRegister() const {
    // The returned function captures this, so the Design must outlive it; here it lives in the
    // case object GetParam() returns. A start not in the list gives nullopt, the same as a group
    // without registers.
    return [this](std::int64_t start) -> std::optional<std::int64_t> {
      for (const auto& [address, last] : groups) {
        if (address == start) return last;
      }
      return std::nullopt;
    };
  }
};

// name labels the case in test output through PrintTo and through the name generator passed to the
// suite.
struct SuggestionCase {
  const char* name;
  Design design;
  std::optional<std::int64_t> expected;  // none: no address left
};

// Lets gtest print the case name instead of dumping the struct's bytes when an expectation fails.
void PrintTo(const SuggestionCase& c, std::ostream* out) { *out << c.name; }

class GroupAddressSuggestion : public ::testing::TestWithParam<SuggestionCase> {};

TEST_P(GroupAddressSuggestion, FollowsTheLastUsedAddressInTextOrder) {
  const SuggestionCase& c = GetParam();
  // Most cases fit one trace: take the group last in text order, round its last register address
  // (or its start, when it has no registers) up to a hundred, add a hundred, and skip taken
  // candidates. For 950 with 1100 used: 1000 plus 100 is 1100, which is taken, so 1200. The empty
  // design and a group at 32 both expect 7000.
  EXPECT_EQ(suggestGroupAddress(c.design.used(), c.design.lastRegister()), c.expected);
}

// Nothing above 65535 is offered. 65500 would move to 65600, and 65450 rounds to 65500 and then
// moves to 65600, so both expect nullopt. The INT64_MAX cases expect nullopt rather than any
// wrapped-around address.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupAddressSuggestion,
    ::testing::Values(
        SuggestionCase{"EmptyDesign", {}, 7000},
        SuggestionCase{"OneEmptyGroupAt7000", {{{7000, std::nullopt}}}, 7100},
        // Ten registers of a 32-bit group end at 7009, which rounds up to 7100.
        SuggestionCase{"TenRegistersOf32Bit", {{{7000, 7009}}}, 7200},
        // "701" sorts after "7000": the suggestion follows the group at 701.
        SuggestionCase{"TextOrderPicks701", {{{701, std::nullopt}, {7000, std::nullopt}}}, 900},
        SuggestionCase{"EnronEventLogAt32", {{{32, std::nullopt}}}, 7000},
        // "950" is last in text order; 1100 is taken, so 1200.
        SuggestionCase{"UsedCandidatesAreSkipped", {{{950, std::nullopt}, {1100, std::nullopt}}}, 1200},
        // Sixty registers of a 16-bit group end at 7118.
        SuggestionCase{"SixtyRegistersOf16Bit", {{{7000, 7118}}}, 7300},
        SuggestionCase{"ExactHundredsStillMoveOn", {{{7000, 7100}}}, 7200},
        SuggestionCase{"SeveralTakenInARow", {{{950, std::nullopt}, {1100, std::nullopt}, {1200, std::nullopt}}}, 1300},
        // Nothing past the highest address a map holds is suggested.
        SuggestionCase{"LastHundredOfTheMap", {{{65400, std::nullopt}}}, 65500},
        SuggestionCase{"NoHundredLeftAfter65500", {{{65500, std::nullopt}}}, std::nullopt},
        SuggestionCase{"RegistersEndingNearTheTop", {{{65000, 65450}}}, std::nullopt},
        // "656" is last in text order; its registers end at 65250, and the
        // hundreds after it up to the top are taken.
        SuggestionCase{"EveryHundredUpToTheTopTaken", {{{656, 65250}, {65400, std::nullopt}, {65500, std::nullopt}}},
                       std::nullopt},
        // A crafted design's group at the top of the 64-bit range, and its
        // registers ending there.
        SuggestionCase{"GroupAtTheTopOf64Bits", {{{INT64_MAX, std::nullopt}}}, std::nullopt},
        SuggestionCase{"RegistersEndingAtTheTopOf64Bits", {{{7000, INT64_MAX}}}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// value is compared only when accepted is true; editorText is the one-line message for the field
// and boxText the two-line message, and both are empty on acceptance.
struct AddressCase {
  const char* name;
  std::string typed;
  bool accepted;
  std::int64_t value;
  std::string_view editorText;
  std::string_view boxText;
};

void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.name; }

class StartingAddressChecks : public ::testing::TestWithParam<AddressCase> {};

// Two groups already use 701 and 7000, and no own address is passed, so typing either one is
// refused as not unique.
TEST_P(StartingAddressChecks, RefuseWithBothTexts) {
  const AddressCase& c = GetParam();
  const UsedStartingAddresses used{"701", "7000"};
  const StartingAddressCheck check = checkStartingAddress(c.typed, used);
  EXPECT_EQ(check.accepted, c.accepted);
  if (c.accepted) {
    EXPECT_EQ(check.value, c.value);
  }
  EXPECT_EQ(check.editorText, c.editorText);
  EXPECT_EQ(check.boxText, c.boxText);
}

// Leading zeros are dropped before checking: "000" is zero, "0702" is 702 and "07000" collides
// with 7000. A non-digit text like "7a00" gets the blank message, and a thirty-digit number gets
// the upper-bound message rather than a parse error.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartingAddressChecks,
    ::testing::Values(
        AddressCase{"Blank", "", false, 0, "Starting Address must not be blank",
                    "Starting Address must not be blank.\nPlease enter a value > 0."},
        AddressCase{"NotDigits", "7a00", false, 0, "Starting Address must not be blank",
                    "Starting Address must not be blank.\nPlease enter a value > 0."},
        AddressCase{"Zero", "0", false, 0, "Starting Address must be > 0",
                    "Starting Address must be > 0.\nPlease enter a value > 0."},
        AddressCase{"ZeroesOnly", "000", false, 0, "Starting Address must be > 0",
                    "Starting Address must be > 0.\nPlease enter a value > 0."},
        AddressCase{"InUse", "7000", false, 0, "Starting Address must be unique",
                    "Starting Address must be unique.\nPlease enter a different one."},
        // Numbers, not texts, are compared.
        AddressCase{"InUseWithLeadingZero", "07000", false, 0, "Starting Address must be unique",
                    "Starting Address must be unique.\nPlease enter a different one."},
        AddressCase{"AboveTheMap", "65536", false, 0, "Starting Address must be <= 65535",
                    "Starting Address must be <= 65535.\nPlease enter a value <= 65535."},
        AddressCase{"MoreDigitsThanANumber", "123456789012345678901234567890", false, 0,
                    "Starting Address must be <= 65535",
                    "Starting Address must be <= 65535.\nPlease enter a value <= 65535."},
        AddressCase{"HighestAddress", "65535", true, 65535, "", ""},
        AddressCase{"LeadingZeroFree", "0702", true, 702, "", ""},
        AddressCase{"One", "1", true, 1, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The third argument is the group's own current address. Typing it again, with or without leading
// zeros, is accepted with value 7000 and no message. Another group's 701, zero, blank and
// out-of-range input are still refused, and an own address of 65536 does not lift the upper bound.
TEST(OwnStartingAddress, TypedAgainIsNoErrorButEveryOtherTestStillApplies) {
  const UsedStartingAddresses used{"701", "7000"};
  for (const char* typed : {"7000", "07000"}) {
    const StartingAddressCheck check = checkStartingAddress(typed, used, 7000);
    EXPECT_TRUE(check.accepted) << typed;
    EXPECT_EQ(check.value, 7000) << typed;
    EXPECT_TRUE(check.boxText.empty()) << typed;
  }
  EXPECT_EQ(checkStartingAddress("701", used, 7000).editorText, "Starting Address must be unique");
  EXPECT_EQ(checkStartingAddress("0", used, 7000).editorText, "Starting Address must be > 0");
  EXPECT_EQ(checkStartingAddress("", used, 7000).editorText, "Starting Address must not be blank");
  EXPECT_EQ(checkStartingAddress("65536", used, 65536).editorText, "Starting Address must be <= 65535");
}

// modelId is the target's model id passed to groupCountView; warning and colour are what the label
// should show.
struct CountCase {
  std::size_t groups;
  std::uint32_t modelId;
  bool warning;
  Rgb colour;
};

// Only model id 0x31000001 warns, and only from 101 groups on; 100 stays navy, and the other two
// ids stay navy even at 101 and 128. The count text always reads "N of 128 groups defined",
// whatever the count or model.
TEST(GroupCountLabel, WarnsInMaroonAboveOneHundredGroupsOfAGenerationOneTarget) {
  const CountCase cases[] = {
      {0, 0x31000001u, false, kNavy},   {100, 0x31000001u, false, kNavy}, {101, 0x31000001u, true, kMaroon},
      {128, 0x31000001u, true, kMaroon}, {101, 0x33000002u, false, kNavy}, {128, 0x32000002u, false, kNavy},
  };
  for (const CountCase& c : cases) {
    const GroupCountView view = groupCountView(c.groups, c.modelId);
    EXPECT_EQ(view.text, std::to_string(c.groups) + " of 128 groups defined");
    EXPECT_EQ(view.warningVisible, c.warning) << c.groups << " " << c.modelId;
    EXPECT_EQ(view.colour, c.colour) << c.groups << " " << c.modelId;
  }
  // The colour constants and the warning text are pinned exactly, leading spaces and carriage
  // return included, so changing any of them fails here.
  EXPECT_EQ(kMaroon, (Rgb{128, 0, 0}));
  EXPECT_EQ(kNavy, (Rgb{0, 0, 128}));
  EXPECT_EQ(texts::kGroupSizeWarning,
            "          Warning: \rOnly the first 100 groups will be written to Map file with this target.");
}

// Builds a pseudo register row: an all-ones register id, with flags carrying field from bit 20
// upward and bit 1 also set.
RegisterRow pseudo(std::uint32_t field) {
  RegisterRow row;
  row.registerId = 0xFFFFFFFFu;
  row.modbusFlags = (field << 20) | 0x2u;
  return row;
}

// Field values 439 and 12 leave the size editable, while 440 and 0x1FF fix it. One fixing pseudo
// row among others is enough, and an empty list allows the change.
TEST(RegisterSizeEditor, AnArchiveRequestPseudoRegisterFixesTheSize) {
  RegisterRow ordinary;
  ordinary.registerId = 0x20C01209u;
  ordinary.modbusFlags = 440u << 20;  // only pseudo registers count
  const struct {
    std::vector<RegisterRow> rows;
    bool allowed;
  } cases[] = {
      {{}, true},
      {{pseudo(439)}, true},
      {{pseudo(440)}, false},
      {{ordinary, pseudo(0x1FF)}, false},
      {{ordinary}, true},
      // Bit 29 is outside the field.
      {{pseudo(0x200 | 12)}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(registerSizeChangeAllowed(c.rows), c.allowed);
}

// isOverlapping is optional: false is valid, and both true and an unset value make the group
// invalid. For registers at the same address 7000, one register text gives a valid row and
// 0xEEEEEEEE an invalid one.
TEST(InvalidRows, OverlappingOrUnknownGroupsAndUnresolvedRegisters) {
  GroupRow group;
  group.isOverlapping = false;
  EXPECT_FALSE(isInvalidGroupRow(group));
  group.isOverlapping = true;
  EXPECT_TRUE(isInvalidGroupRow(group));
  group.isOverlapping.reset();  // NULL in the file
  EXPECT_TRUE(isInvalidGroupRow(group));

  RegisterRow row;
  row.registerStr = "0x20C01209";
  EXPECT_FALSE(isInvalidRegisterRow(row, 7000));
  row.registerStr = "0xEEEEEEEE";
  EXPECT_TRUE(isInvalidRegisterRow(row, 7000));
}

// The map holds 0 through 65535 inclusive. Outside that range both the group and a register at
// that address are invalid, and registerAddressText shows "> 65535" or "< 0" instead of the
// number, down to the int64 extremes.
TEST(InvalidRows, GroupsAndRegistersNoMapHolds) {
  GroupRow group;
  group.isOverlapping = false;
  RegisterRow row;
  row.registerStr = "0x20C01209";
  struct Case {
    std::int64_t address;
    bool inMap;
    const char* shown;
  };
  const Case cases[] = {
      {0, true, "0"},
      {65535, true, "65535"},
      {65536, false, "> 65535"},
      {-1, false, "< 0"},
      {INT64_MAX, false, "> 65535"},
      {INT64_MIN, false, "< 0"},
  };
  for (const Case& c : cases) {
    group.startingAddress = c.address;
    EXPECT_EQ(isInvalidGroupRow(group), !c.inMap) << c.address;
    EXPECT_EQ(isInvalidRegisterRow(row, c.address), !c.inMap) << c.address;
    EXPECT_EQ(registerAddressText(c.address), c.shown);
  }
}

// A group whose stored address is no number shows what it holds, as invalid
// as a group no map holds; its registers have no address to show.
TEST(InvalidRows, AGroupWhoseAddressIsNoNumberShowsWhatItHoldsAndItsRegistersNone) {
  GroupRow group;
  group.isOverlapping = false;
  // kNotANumberAddress together with the text in addressNotANumber marks a stored address that did
  // not read as a number. The group then shows that text, gets the not-a-number hint and is left
  // out of the used set.
  group.startingAddress = kNotANumberAddress;
  group.addressNotANumber = "abc";
  EXPECT_TRUE(isInvalidGroupRow(group));
  EXPECT_EQ(groupAddressText(group), "abc");
  EXPECT_EQ(groupAddressHint(group), texts::kAddressNotANumberHint);
  EXPECT_TRUE(usedStartingAddresses(std::vector<GroupRow>{group}).empty());

  // For a numeric start of 7000, modbusId 3 with dataType 1 shows as 7003 further down. Without a
  // numeric start, the register shows "?" and is invalid when checked against trueModbusId.
  group.dataType = 1;
  RegisterRow row;
  row.registerStr = "0x20C01209";
  row.modbusId = 3;
  const RegisterDisplayFields shown = registerDisplayFields(row, group);
  EXPECT_TRUE(isInvalidRegisterRow(row, shown.trueModbusId));
  EXPECT_EQ(registerAddressText(shown), "?");
  EXPECT_EQ(registerAddressHint(shown), texts::kAddressNotANumberHint);

  // A group with an address shows it, with a hint only when no map holds it.
  group.addressNotANumber.reset();
  // 70000 lies past the map, so the group shows it as a number while its register shows "> 65535",
  // and both get a hint.
  for (const std::int64_t address : {std::int64_t{7000}, std::int64_t{70000}}) {
    group.startingAddress = address;
    const RegisterDisplayFields numbered = registerDisplayFields(row, group);
    EXPECT_EQ(groupAddressText(group), std::to_string(address));
    EXPECT_EQ(registerAddressText(numbered), address == 7000 ? "7003" : "> 65535");
    EXPECT_EQ(groupAddressHint(group).empty(), address == 7000);
    EXPECT_EQ(registerAddressHint(numbered).empty(), address == 7000);
  }
  // After the loop the start is 70000: an out-of-map number still enters the used set, and only a
  // not-a-number address stays out.
  EXPECT_EQ(usedStartingAddresses(std::vector<GroupRow>{group}), (UsedStartingAddresses{"70000"}));
}

TEST(RegisterSizes, NameTheTwoSizesOnly) {
  // Only 0 and 1 have names; any other value, negative included, gives an empty text.
  EXPECT_EQ(registerSizeText(0), "16-Bit");
  EXPECT_EQ(registerSizeText(1), "32-Bit");
  EXPECT_EQ(registerSizeText(2), "");
  EXPECT_EQ(registerSizeText(-1), "");
}

}  // namespace
}  // namespace tolvane
