#include "catalogue/tavrox_registers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "services_fixture.h"
#include "tests/catalogue/services/fakes/mail_catalogues.h"

namespace tavrox::testing {
namespace {

// The versions whose catalogues the tests read: the library's built-in
// firmware set (no module of that build is installed) and the stand-in
// modules of fakes/mail_catalogues.h.
constexpr const char* kBuiltinVersion = "3.041";
// The example module holds the same names as the built-in catalogue, so the worked example reads
// alike for both versions.
constexpr const char* kExampleVersion = "3.210";
constexpr const char* kExampleModule = "Tavrox_FR3210";
// This module's texts fill their fields with no NUL. Only the truncation test uses it.
constexpr const char* kFieldFillingVersion = "3.220";
constexpr const char* kFieldFillingModule = "Tavrox_FR3220";

// Direction markers: both header words must match one pair to get [Rec] or [Snd]. A mixed pair
// counts as no marker, and the line then begins with a blank.
constexpr std::uint32_t kReceived[2] = {0x0000C0FFu, 0x21414952u};
constexpr std::uint32_t kSent[2] = {0x52494121u, 0xFFC00000u};

// The defaults form the worked example: a received message that sends slave 10 its Slave Info
// structure, with message id 0x00ABC.
struct Message {
  std::uint32_t header0 = kReceived[0];
  std::uint32_t header1 = kReceived[1];
  std::uint32_t messageWord = 0x00ABC123u;
  std::uint32_t source = 0x10100000u;
  std::uint32_t destination = 0x2020A000u;
  std::uint16_t command = 0x0602;
  std::uint16_t slaveStructure = 0xAF02;

  // The 284 bytes a caller passes. Bytes the decoder does not interpret hold
  // noise, so that reading them by mistake would show.
  std::array<unsigned char, 284> bytes() const {
    std::array<unsigned char, 284> out;
    out.fill(0xA7);
    // put copies each value in host byte order. Offsets 8 to 11, 26 and 27, and 32 onward keep the
    // noise.
    const auto put = [&out](std::size_t offset, auto value) { std::memcpy(out.data() + offset, &value, sizeof value); };
    put(0, header0);
    put(4, header1);
    put(12, messageWord);
    put(16, source);
    put(20, destination);
    put(24, command);
    put(28, slaveStructure);
    return out;
  }
};

// Buffers of the sizes callers provide, with a guard behind each.
constexpr std::size_t kTextBytes = 674;
// Five bytes hold at most four characters and a NUL, enough for the longest expected code, M255.
constexpr std::size_t kCodeBytes = 5;
// The guard fill: a changed byte beyond kTextBytes or kCodeBytes shows a write past the size the
// caller provides.
constexpr char kUntouched = '\x5A';

// What one call produced. Text and code are cut at their first NUL within the nominal sizes.
struct Decoded {
  int result = -1;
  std::string text;
  std::string code;
};

// The arrays are 32 and 8 bytes longer than the sizes a caller gives. strnlen stops reading at the
// nominal size, so a missing NUL shows as a length equal to that size, which the EXPECT_LT checks
// reject.
Decoded decode(const char* version, const Message& message, std::uint16_t detailLevel) {
  std::array<char, kTextBytes + 32> text;
  std::array<char, kCodeBytes + 8> code;
  text.fill(kUntouched);
  code.fill(kUntouched);
  const auto bytes = message.bytes();
  Decoded decoded;
  decoded.result = GetFirmwareCommandString(version, bytes.data(), text.data(), code.data(), detailLevel);
  decoded.text.assign(text.data(), strnlen(text.data(), kTextBytes));
  decoded.code.assign(code.data(), strnlen(code.data(), kCodeBytes));
  EXPECT_LT(decoded.text.size(), kTextBytes) << "the line is not NUL-terminated within its buffer";
  EXPECT_LT(decoded.code.size(), kCodeBytes) << "the code is not NUL-terminated within its buffer";
  for (std::size_t i = kTextBytes; i < text.size(); ++i) EXPECT_EQ(text[i], kUntouched) << "text byte " << i;
  for (std::size_t i = kCodeBytes; i < code.size(); ++i) EXPECT_EQ(code[i], kUntouched) << "code byte " << i;
  // The returned count is the line's length without its NUL: 38 for kWorkedLineShort.
  EXPECT_EQ(decoded.result, static_cast<int>(decoded.text.size()));
  return decoded;
}

// The short line names only the destination and the command with its structure. The labelled line
// adds message id, source, destination, command and structure fields. The coded form also appends
// each raw value in hex.
const char* const kWorkedLineShort = "[Rec], Slave Data #10: Send Slave Info";
const char* const kWorkedLineLabelled =
    "[Rec], MsgID: 0x00ABC, Source: Mail Manager: Manager Class, Destination: Flow Computer: Slave Data #10, "
    "Command: Send Slave Structure, Slave Structure: Slave Info,";
const char* const kWorkedLineWithCodes =
    "[Rec], MsgID: 0x00ABC, Source: Mail Manager: Manager Class (0x10100000), Destination: Flow Computer: "
    "Slave Data #10 (0x2020A000), Command: Send Slave Structure (0x0602), Slave Structure: Slave Info (0xAF02),";

using CommandString = ServicesTest;

// A received message that sends slave 10 its Slave Info structure, decoded by
// the built-in firmware catalogue and by a module's catalogue that holds the
// same names.
TEST_F(CommandString, WorkedExampleAtEachKindOfDetail) {
  install(kExampleModule);
  struct Case {
    std::uint16_t level;
    const char* line;
    int length;
  };
  // Level 0 gives the short line, 2 the labelled one and 255 the coded one. The same three lines
  // hold for both catalogues, and the code stays C10 at every level.
  const Case cases[] = {{0, kWorkedLineShort, 38}, {2, kWorkedLineLabelled, 163}, {255, kWorkedLineWithCodes, 207}};
  for (const char* version : {kBuiltinVersion, kExampleVersion}) {
    for (const Case& c : cases) {
      const Decoded decoded = decode(version, Message{}, c.level);
      EXPECT_EQ(decoded.text, c.line) << version << " level " << c.level;
      EXPECT_EQ(decoded.result, c.length) << version << " level " << c.level;
      EXPECT_EQ(decoded.code, "C10") << version << " level " << c.level;
    }
  }
}

TEST_F(CommandString, DetailLevelsShareThreeLines) {
  const struct {
    std::uint16_t level;
    const char* line;
  } cases[] = {{0, kWorkedLineShort},      {1, kWorkedLineShort},        {2, kWorkedLineLabelled},
               {3, kWorkedLineLabelled},   {254, kWorkedLineLabelled},   {255, kWorkedLineWithCodes},
               {256, kWorkedLineLabelled}, {65535, kWorkedLineLabelled}};
  // Only 0 and 1 give the short line and only 255 the coded one. Every other level, including 256
  // and 65535, gives the labelled line, so the level is not cut down to a byte.
  for (const auto& c : cases) {
    EXPECT_EQ(decode(kBuiltinVersion, Message{}, c.level).text, c.line) << "level " << c.level;
  }
}

// Message variations, each decoded by the example module's catalogue.
struct MessageCase {
  const char* name;
  Message message;
  std::uint16_t level;
  const char* line;
  const char* code;
};

// Test output names a case rather than dumping its bytes.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

// Applies one change to a default Message. The table's lambdas capture nothing, so they convert to
// this function pointer.
Message with(void (*change)(Message&)) {
  Message message;
  change(message);
  return message;
}

// The message id shown is messageWord shifted right by 12, kept to 20 bits: 0x00ABC123 gives
// 0x00ABC, 0x00000FFF gives 0x00000 and 0xFFFFFFFF gives 0xFFFFF. Command 0x0610 drops the
// structure field and gives code NA. An unknown command or structure is shown with its hex value
// inside its name, and level 255 appends no second hex value after it.
const MessageCase kMessageCases[] = {
    {"NoMarkerShortLineBeginsWithABlank", with([](Message& m) { m.header0 = m.header1 = 0; }), 0,
     " Slave Data #10: Send Slave Info", "C10"},
    {"NoMarkerLabelledLineBeginsWithABlank", with([](Message& m) { m.header0 = m.header1 = 0; }), 2,
     " MsgID: 0x00ABC, Source: Mail Manager: Manager Class, Destination: Flow Computer: Slave Data #10, "
     "Command: Send Slave Structure, Slave Structure: Slave Info,",
     "C10"},
    {"SentMarker", with([](Message& m) { m.header0 = kSent[0], m.header1 = kSent[1]; }), 0,
     "[Snd], Slave Data #10: Send Slave Info", "C10"},
    {"MarkerWordsOfTwoDirectionsAreNoMarker", with([](Message& m) { m.header1 = kSent[1]; }), 0,
     " Slave Data #10: Send Slave Info", "C10"},
    {"MessageIdLeavesTheLowTwelveBitsOut", with([](Message& m) { m.messageWord = 0x00000FFFu; }), 2,
     "[Rec], MsgID: 0x00000, Source: Mail Manager: Manager Class, Destination: Flow Computer: Slave Data #10, "
     "Command: Send Slave Structure, Slave Structure: Slave Info,",
     "C10"},
    {"MessageIdIsTwentyBits", with([](Message& m) { m.messageWord = 0xFFFFFFFFu; }), 2,
     "[Rec], MsgID: 0xFFFFF, Source: Mail Manager: Manager Class, Destination: Flow Computer: Slave Data #10, "
     "Command: Send Slave Structure, Slave Structure: Slave Info,",
     "C10"},
    {"OtherCommandCarriesNoStructure", with([](Message& m) { m.command = 0x0610; }), 2,
     "[Rec], MsgID: 0x00ABC, Source: Mail Manager: Manager Class, Destination: Flow Computer: Slave Data #10, "
     "Command: Process Slave List,",
     "NA"},
    {"UnknownCommandStillCarriesItsStructure", with([](Message& m) { m.command = 0x0600; }), 0,
     "[Rec], Slave Data #10: Unknown Command (0x0600) Slave Info", "C10"},
    {"UnknownCommandHasNoCodeAppended", with([](Message& m) { m.command = 0x0618; }), 255,
     "[Rec], MsgID: 0x00ABC, Source: Mail Manager: Manager Class (0x10100000), Destination: Flow Computer: "
     "Slave Data #10 (0x2020A000), Command: Unknown Command (0x0618), Slave Structure: Slave Info (0xAF02),",
     "C10"},
    {"ArchiveRecordCommandKeepsItsFullName", with([](Message& m) { m.command = 0x0616; }), 0,
     "[Rec], Slave Data #10: Slave Archive Record Slave Info", "C10"},
    {"ValidateCommandHasAShortName", with([](Message& m) { m.command = 0x061A; }), 1,
     "[Rec], Slave Data #10: Validate Slave Info", "C10"},
    {"UnknownStructure", with([](Message& m) { m.slaveStructure = 0x1234; }), 0,
     "[Rec], Slave Data #10: Send Unknown Structure (0x1234)", "NA"},
    {"UnknownStructureHasNoCodeAppended", with([](Message& m) { m.slaveStructure = 0x1234; }), 255,
     "[Rec], MsgID: 0x00ABC, Source: Mail Manager: Manager Class (0x10100000), Destination: Flow Computer: "
     "Slave Data #10 (0x2020A000), Command: Send Slave Structure (0x0602), Slave Structure: Unknown Structure "
     "(0x1234),",
     "NA"},
    {"RealTimeStructure", with([](Message& m) { m.slaveStructure = 0xAF00; }), 0,
     "[Rec], Slave Data #10: Send Polling Values", "R10"},
    {"MaintenanceStructureOfTheHighestInstance",
     with([](Message& m) { m.slaveStructure = 0xAE00, m.destination = 0x202FF000u; }), 0,
     "[Rec], Unknown ID: 0x202FF000: Send Data Request", "M255"},
    {"ArchiveStructureOfInstanceZero", with([](Message& m) { m.slaveStructure = 0xAA00, m.destination = 0x20000000u; }),
     0, "[Rec], Flow Computer: Send Daily Archive Record", "A0"},
    {"StructureClassOfNoKind", with([](Message& m) { m.slaveStructure = 0xAF30; }), 0,
     "[Rec], Slave Data #10: Send Master Table", "NASS"},
    {"StructureClassShorterThanItsKind", with([](Message& m) { m.slaveStructure = 0xAF32; }), 0,
     "[Rec], Slave Data #10: Send Short Class", "NASS"},
    {"SourceZeroIsUnknownWithoutCode", with([](Message& m) { m.source = 0; }), 255,
     "[Rec], MsgID: 0x00ABC, Source: Unknown ID: 0x00000000, Destination: Flow Computer: Slave Data #10 "
     "(0x2020A000), Command: Send Slave Structure (0x0602), Slave Structure: Slave Info (0xAF02),",
     "C10"},
    {"CategoryIdCarriesItsOwnValue", with([](Message& m) { m.source = 0x10101100u; }), 255,
     "[Rec], MsgID: 0x00ABC, Source: Mail Manager: Manager Class: Category Config (0x10101100), Destination: "
     "Flow Computer: Slave Data #10 (0x2020A000), Command: Send Slave Structure (0x0602), Slave Structure: "
     "Slave Info (0xAF02),",
     "C10"},
    {"ConfigIsSearchedBeforeRef", with([](Message& m) { m.destination = 0x10101100u; }), 0,
     "[Rec], Mail Manager: Manager Class: Category Config: Send Slave Info", "C1"},
    {"RegisterOnlyRefHolds", with([](Message& m) { m.source = 0x40102201u; }), 2,
     "[Rec], MsgID: 0x00ABC, Source: Protocol Manager: Serial Port #2: Settings: Baud Rate, Destination: "
     "Flow Computer: Slave Data #10, Command: Send Slave Structure, Slave Structure: Slave Info,",
     "C10"},
    {"IdOnlyCollectionHolds", with([](Message& m) { m.source = 0x60600000u; }), 2,
     "[Rec], MsgID: 0x00ABC, Source: Archive Manager: Flow Computer Labels, Destination: Flow Computer: "
     "Slave Data #10, Command: Send Slave Structure, Slave Structure: Slave Info,",
     "C10"},
};

// Combines the services fixture with a MessageCase parameter, so each case runs against a fresh
// Registers folder.
class CommandStringMessages : public ServicesTest, public ::testing::WithParamInterface<MessageCase> {};

// The code's letters follow the structure: C, R, M or A with an instance number. It is NASS for a
// structure class of no kind and NA for an unknown structure. A destination id that is in neither
// list is shown as Unknown ID with its hex value.
TEST_P(CommandStringMessages, DecodeByTheModulesCatalogue) {
  const MessageCase& c = GetParam();
  // Each case installs its module again and decodes at its own level.
  install(kExampleModule);
  const Decoded decoded = decode(kExampleVersion, c.message, c.level);
  EXPECT_EQ(decoded.text, c.line);
  EXPECT_EQ(decoded.code, c.code);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandStringMessages, ::testing::ValuesIn(kMessageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The names a register id is shown by, from the first record in the hierarchy
// part it names: every level, with and without an instance number, short and
// labelled.
TEST_F(CommandString, TagTextsFollowLevelInstanceAndDetail) {
  // In the short form, a destination with an instance number drops the manager name, as in Slave
  // Data #10 and Meter Run #-1. The labelled form keeps the manager name. 0x20200000 has no
  // instance, so it keeps the manager even in the short form.
  install(kExampleModule);
  struct Case {
    std::uint32_t destination;
    const char* shortText;
    const char* labelledText;
  };
  const Case cases[] = {
      {0x10101101u, "Mail Manager: Manager Class: Category Config: None Units",
       "Mail Manager: Manager Class: Category Config: None Units"},
      {0x2020A003u, "Slave Data #10: Config: Temperature Pointer",
       "Flow Computer: Slave Data #10: Config: Temperature Pointer"},
      {0x10101100u, "Mail Manager: Manager Class: Category Config", "Mail Manager: Manager Class: Category Config"},
      {0x2030B100u, "Meter Run #-1: Status", "Flow Computer: Meter Run #-1: Status"},
      {0x10101000u, "Mail Manager: Manager Class", "Mail Manager: Manager Class"},
      {0x2020A000u, "Slave Data #10", "Flow Computer: Slave Data #10"},
      {0x20200000u, "Flow Computer: Slave Data", "Flow Computer: Slave Data"},
      {0x20000000u, "Flow Computer", "Flow Computer"},
      {0x2030B105u, "Meter Run #-1: Status: Flow Rate", "Flow Computer: Meter Run #-1: Status: Flow Rate"},
  };
  for (const Case& c : cases) {
    Message message;
    message.destination = c.destination;
    // Command 0x0610 carries no structure, so both lines end with the destination tag and the
    // command name.
    message.command = 0x0610;
    EXPECT_EQ(decode(kExampleVersion, message, 0).text, "[Rec], " + std::string(c.shortText) + ": Process Slave List");
    EXPECT_EQ(decode(kExampleVersion, message, 2).text,
              "[Rec], MsgID: 0x00ABC, Source: Mail Manager: Manager Class, Destination: " +
                  std::string(c.labelledText) + ", Command: Process Slave List,");
  }
}

// Lookups against the library's own firmware catalogue.
TEST_F(CommandString, BuiltinCatalogueNamesCommandsAndStructures) {
  struct Case {
    std::uint16_t command;
    std::uint16_t slaveStructure;
    std::uint16_t level;
    const char* line;
    const char* code;
  };
  // The built-in catalogue names 0x0600 Set, which the example module does not know. It names
  // 0x0000 All Commands, with no structure field and code NA. Structure 0xAB04 gets the letter R,
  // like 0xAF00.
  const Case cases[] = {
      {0x0600, 0xAF02, 0, "[Rec], Slave Data #10: Set Slave Info", "C10"},
      {0x061A, 0xAF02, 0, "[Rec], Slave Data #10: Validate Slave Info", "C10"},
      {0x0616, 0xAA00, 0, "[Rec], Slave Data #10: Slave Archive Record Daily Archive Record", "A10"},
      {0x0618, 0xAE00, 0, "[Rec], Slave Data #10: Slave Event Record Data Request", "M10"},
      {0x0600, 0xAB04, 255,
       "[Rec], MsgID: 0x00ABC, Source: Mail Manager: Manager Class (0x10100000), Destination: Flow Computer: "
       "Slave Data #10 (0x2020A000), Command: Set Slave Structure (0x0600), Slave Structure: Incremental "
       "Accumulation (0xAB04),",
       "R10"},
      {0x0000, 0xAF02, 2,
       "[Rec], MsgID: 0x00ABC, Source: Mail Manager: Manager Class, Destination: Flow Computer: Slave Data #10, "
       "Command: All Commands,",
       "NA"},
  };
  for (const Case& c : cases) {
    Message message;
    message.command = c.command;
    message.slaveStructure = c.slaveStructure;
    const Decoded decoded = decode(kBuiltinVersion, message, c.level);
    EXPECT_EQ(decoded.text, c.line);
    EXPECT_EQ(decoded.code, c.code) << c.line;
  }
}

// A module's texts may fill their fields with no NUL: each is read to the end
// of its field and no further, and the line never outgrows its buffer.
TEST_F(CommandString, TextsFillingTheirFieldsStayWithinFieldsAndBuffer) {
  using namespace tavrox::fake;
  install(kFieldFillingModule);
  // Each string is as long as its field, made of one letter with no NUL, so the expected text ends
  // exactly where the field does.
  const std::string manager(32, kManagerLetter);
  const std::string className(40, kClassLetter);
  const std::string map(40, kMapLetter);
  const std::string registerName(60, kRegisterLetter);
  const std::string structure(60, kStructureLetter);

  Message message;
  message.source = 0x2020A003u;  // instance -2147483648
  message.destination = 0x2020A003u;

  // The short line stays under the buffer size, so it is kept whole.
  const std::string shortLine = "[Rec], " + className + " #-2147483648: " + map + ": " + registerName + ": Send " +
                                structure;
  const Decoded atShort = decode(kFieldFillingVersion, message, 0);
  EXPECT_EQ(atShort.text, shortLine);
  EXPECT_EQ(atShort.code, "C10");

  const std::string tag = manager + ": " + className + " #-2147483648: " + map + ": " + registerName + " (0x2020A003)";
  const std::string fullLine = "[Rec], MsgID: 0x00ABC, Source: " + tag + ", Destination: " + tag +
                               ", Command: " + std::string(120, kCommandLetter) + " (0x0602), Slave Structure: " +
                               structure + " (0xAF02),";
  // The full line is longer than 673 characters, the most that fits in 674 bytes with the NUL. So
  // the returned length is 673 and the text is the first 673 characters.
  ASSERT_GT(fullLine.size(), 673u);
  const Decoded withCodes = decode(kFieldFillingVersion, message, 255);
  EXPECT_EQ(withCodes.result, 673);
  EXPECT_EQ(withCodes.text, fullLine.substr(0, 673));
  EXPECT_EQ(withCodes.code, "C10");
}

// The buffers are filled with 'x' and have no guard, so the call must write its own terminators.
// Otherwise nothing stops the reads at the end of the line or the code.
TEST_F(CommandString, EveryCallStartsAnEmptyLineAndWritesItsCode) {
  install(kExampleModule);
  std::array<char, kTextBytes> text;
  std::array<char, kCodeBytes> code;
  text.fill('x');
  code.fill('x');
  Message message;
  message.command = 0x0610;
  const auto bytes = message.bytes();
  // 41 is the length of "[Rec], Slave Data #10: Process Slave List".
  const int length = GetFirmwareCommandString(kExampleVersion, bytes.data(), text.data(), code.data(), 0);
  EXPECT_EQ(std::string(text.data()), "[Rec], Slave Data #10: Process Slave List");
  EXPECT_EQ(length, 41);
  EXPECT_EQ(std::string(code.data()), "NA");
}

TEST_F(CommandString, NullArgumentGivesZeroAndWritesNothing) {
  install(kExampleModule);
  const auto bytes = Message{}.bytes();
  // Index 0 to 3 picks which of the version, message, text and code arguments is null. The other
  // three stay valid.
  for (int nullArgument = 0; nullArgument < 4; ++nullArgument) {
    std::array<char, kTextBytes> text;
    std::array<char, kCodeBytes> code;
    text.fill(kUntouched);
    code.fill(kUntouched);
    EXPECT_EQ(GetFirmwareCommandString(nullArgument == 0 ? nullptr : kExampleVersion,
                                       nullArgument == 1 ? nullptr : bytes.data(),
                                       nullArgument == 2 ? nullptr : text.data(),
                                       nullArgument == 3 ? nullptr : code.data(), 2),
              0)
        << nullArgument;
    // Every byte of both buffers must still hold the guard fill, so nothing was written before the
    // null argument was noticed.
    EXPECT_EQ(std::count(text.begin(), text.end(), kUntouched), static_cast<long>(text.size())) << nullArgument;
    EXPECT_EQ(std::count(code.begin(), code.end(), kUntouched), static_cast<long>(code.size())) << nullArgument;
  }
  // Checked after all four calls: none of them loaded the example module, so null arguments are
  // refused without reaching a catalogue.
  EXPECT_FALSE(wasEverLoaded(kExampleModule)) << "a call that writes nothing needs no catalogue";
}

}  // namespace
}  // namespace tavrox::testing
