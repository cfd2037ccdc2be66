/*
 * Exercises SettingsFile and its helpers on real files in a temporary folder. It checks which
 * number forms parseIniInteger accepts and profile-style lookup that ignores case. It checks that
 * writes go to disk at once, keep the other lines, keep the file's encoding and line ends, and are
 * refused for files that are not text or may not be written. It also checks where settingsFilePath
 * looks for the file. Each SettingsFileTest writes bytes with writeBytes, builds a SettingsFile on
 * them, and compares readBytes after each call, so any change to the exact bytes written breaks
 * these tests. SettingsLocationTest saves and restores the environment variables it changes.
 */
#include "app/model/settings/settings_file.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/as_another_user.h"
#include "tests/support/temp_folder.h"
#include "tests/support/utf16_text.h"

namespace tolvane {
namespace {

using testing::TempFolder;
using testing::utf16Bytes;

// Decimal may carry a sign and surrounding spaces. Hexadecimal, written with $ or 0x, is taken as
// a 32-bit pattern, so $FFFFFFFF wraps to -1 and 0x80000000 to INT32_MIN. The decimal 2147483648
// is out of range and gives nullopt, as does 0x100000000, which needs 33 bits. Trailing letters,
// words, fractions, an empty text and a bare $ are all refused.
TEST(IniInteger, ReadsDecimalAndHexadecimalAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  const Case cases[] = {
      {"42", 42},
      {" -7 ", -7},
      {"+5", 5},
      {"$1F", 31},
      {"0x1f", 31},
      {"0X10", 16},
      {"$FFFFFFFF", -1},
      {"0x80000000", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"0x100000000", std::nullopt},
      {"12abc", std::nullopt},
      {"true", std::nullopt},
      {"", std::nullopt},
      {"$", std::nullopt},
      {"1.5", std::nullopt},
  };
  // The text is streamed after the check so a failing case names its input.
  for (const auto& c : cases) EXPECT_EQ(parseIniInteger(c.text), c.value) << c.text;
}

// Each test gets a fresh temporary folder; folder is declared before file, so it is built first
// and file can be formed from it.
class SettingsFileTest : public ::testing::Test {
 protected:
  TempFolder folder;
  // Only the path is set here; tests that need content write it, and a SettingsFile may be built
  // on it before it exists.
  std::filesystem::path file = folder / "Tolvane.INI";
};

// The input mixes a byte-order mark, a comment, CR LF and LF ends, padded names and values, a
// quoted value, a repeated key and a repeated section in other case. Lookups ignore the case of
// section and key and trim spaces around names and values. They strip one pair of quotes but keep
// the spaces inside, and take only the first of each repeated section or key, so Later and
// /ignored/ are never seen.
TEST_F(SettingsFileTest, ReadsLikeAProfile) {
  testing::writeBytes(file,
                      "\xEF\xBB\xBF; settings\r\n"
                      "[Common]\r\n"
                      "  MapsDirectory =  /maps/  \r\n"
                      "Quoted=\"  padded  \"\r\n"
                      "mapsdirectory=/ignored/\r\n"
                      "[generate]\n"
                      "IncludeManual=0\n"
                      "IncludeDatabaseZip=true\n"
                      "Count=$10\n"
                      "[COMMON]\n"
                      "Later=1\n"
                      "[TavroA INPUT NAME]\n"
                      "1=Z\xE4hler\n");
  const SettingsFile settings(file);

  EXPECT_EQ(settings.readString("common", "MAPSDIRECTORY", "?"), "/maps/");
  EXPECT_EQ(settings.readString("Common", "Quoted", "?"), "  padded  ");
  EXPECT_EQ(settings.readString("Common", "Later", "none"), "none");  // the second [Common] is not read
  EXPECT_EQ(settings.readString("Common", "Missing", "default"), "default");
  // readBool goes through the integer parse: 0 gives false, and a word like true is no number, so
  // the default comes back whichever it is, as the two checks after this show.
  EXPECT_FALSE(settings.readBool("Generate", "IncludeManual", true));
  EXPECT_TRUE(settings.readBool("Generate", "IncludeDatabaseZip", true));  // not a number: the default
  EXPECT_FALSE(settings.readBool("Generate", "IncludeDatabaseZip", false));
  // $10 is read as hexadecimal, giving 16.
  EXPECT_EQ(settings.readInteger("Generate", "Count", 0), 16);
  // The section holds an 8-bit byte that is not UTF-8, yet the value comes back as UTF-8.
  EXPECT_EQ(settings.readString("TavroA INPUT NAME", "1", ""), "Zähler");
  // keys keeps the spelling and order of the file and lists only the first of the case-folded
  // duplicates.
  EXPECT_EQ(settings.keys("Common"), (std::vector<std::string>{"MapsDirectory", "Quoted"}));
}

// Each write is on disk when the call returns. An existing key is replaced in place, spelled as
// passed (a=10). A new key goes after the section's last key and before its trailing blank line. A
// line break inside a value becomes a space, so the value stays on one line. A new section is
// appended after a blank line. The comment and the other section keep their bytes.
TEST_F(SettingsFileTest, WritesGoThroughAtOnceAndKeepOtherLines) {
  testing::writeBytes(file, "; keep me\n[Common]\nA=1\n\n[Other]\nB=2\n");
  SettingsFile settings(file);

  settings.writeString("common", "a", "10");
  settings.writeString("Common", "New", "x\ny");
  settings.writeInteger("Brand New", "N", -3);

  EXPECT_EQ(testing::readBytes(file), "; keep me\n[Common]\na=10\nNew=x y\n\n[Other]\nB=2\n\n[Brand New]\nN=-3\n");
  const SettingsFile reread(file);
  EXPECT_EQ(reread.readInteger("Brand New", "N", 0), -3);
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
            1);
}

// writeStrings must apply the list in order, as the same writeString calls would. So the later of
// two writes to one key wins ("brand new"/"n" gives 4), and a section the list added is found
// again by an entry spelled in other case.
TEST_F(SettingsFileTest, ManyValuesAtOnceLandAsTheyWouldOneByOne) {
  const std::string start = "; keep me\n[Common]\nA=1\n\n[Other]\nB=2\n";
  const std::vector<SettingsValue> values = {
      {"common", "a", "10"}, {"Brand New", "N", "-3"}, {"Other", "C", "line\nbreak"},
      {"Common", "New", "x"}, {"brand new", "n", "4"},
  };
  testing::writeBytes(file, start);
  SettingsFile together(file);
  together.writeStrings(values);

  const auto oneByOne = folder / "one-by-one.INI";
  testing::writeBytes(oneByOne, start);
  SettingsFile single(oneByOne);
  for (const auto& value : values) single.writeString(value.section, value.key, value.value);

  // Comparing whole files checks placement and blank lines too, not just the values.
  EXPECT_EQ(testing::readBytes(file), testing::readBytes(oneByOne));
  EXPECT_EQ(SettingsFile(file).readString("Brand New", "N", ""), "4");
}

// eraseSection removes every section whose name matches regardless of case, with all its lines,
// and leaves the section between them untouched.
TEST_F(SettingsFileTest, ErasingASectionRemovesEveryCopyOfIt) {
  testing::writeBytes(file, "[Recent Files]\nH0=/a.tvd\n[Common]\nA=1\n[recent files]\nH1=/b.tvd\n");
  SettingsFile settings(file);
  settings.eraseSection("Recent Files");
  // sectionExists is checked in the other case to show the erased name is gone in every spelling.
  EXPECT_FALSE(settings.sectionExists("Recent Files"));
  EXPECT_EQ(testing::readBytes(file), "[Common]\nA=1\n");
}

// Reading a missing file gives the defaults and creates nothing. The first write makes every
// missing folder on the path and writes only the new section, with LF ends, no leading blank line,
// and true stored as 1.
TEST_F(SettingsFileTest, AMissingFileReadsEmptyAndIsCreatedWithItsFolderOnWrite) {
  const auto nested = folder / "config" / "Tolvane" / "Tolvane.INI";
  SettingsFile settings(nested);
  EXPECT_EQ(settings.readInteger("Common", "X", 7), 7);
  settings.writeBool("Generate", "IncludeManual", true);
  EXPECT_EQ(testing::readBytes(nested), "[Generate]\nIncludeManual=1\n");
}

// Each path must make the constructor throw a runtime_error naming the path and the reason. The
// pipe has no writer, so the test would hang if the constructor opened it and waited for one.
TEST_F(SettingsFileTest, AFileThatCannotBeReadIsNamedWithTheReasonInWords) {
  // TOLVANE_SETTINGS naming a folder, or a pipe no one writes to.
  const auto named = folder / "settings";
  std::filesystem::create_directories(named);
  const auto pipe = folder / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::vector<std::pair<std::filesystem::path, std::string>> cases = {
      {named, "it is a folder, not a file"},
      {pipe, "it is not an ordinary file"},
  };
  // Only root can hand entries to another user with lchown, so the shared-folder cases run only as
  // root. There, a link or file owned by someone else in a folder everyone may write to is
  // refused. So is a path that passes through such a link to a folder.
  if (::geteuid() == 0) {
    // Another user's link or file in a folder everyone may write to, and a
    // link to a pipe through another user's link to a folder.
    const auto shared = folder / "shared";
    std::filesystem::create_directory(shared);
    // 01777 makes the folder writable by everyone with the sticky bit set, like a shared temporary
    // folder.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const auto own = folder / "private" / "Tolvane.INI";
    std::filesystem::create_directory(own.parent_path());
    testing::writeBytes(own, "[Common]\n");
    const auto give = [](const std::filesystem::path& entry) {
      // lchown changes the owner of the link itself, not of its target, so the file behind the
      // link stays root's.
      EXPECT_EQ(::lchown(entry.c_str(), test_user::kOrdinaryUser, test_user::kOrdinaryUser), 0) << entry;
    };
    std::filesystem::create_symlink(own, shared / "Tolvane.INI");
    give(shared / "Tolvane.INI");
    testing::writeBytes(shared / "theirs.INI", "[Common]\n");
    give(shared / "theirs.INI");
    std::filesystem::create_symlink(folder.path(), shared / "dir");
    give(shared / "dir");
    cases.push_back({shared / "Tolvane.INI", "the link " + (shared / "Tolvane.INI").string() +
                                                 " belongs to another user of the shared folder " + shared.string() +
                                                 ", so it is not followed"});
    cases.push_back({shared / "theirs.INI", "the file " + (shared / "theirs.INI").string() +
                                                " belongs to another user of the shared folder " + shared.string() +
                                                ", so it is left as it is"});
    // The message names the link dir, not the pipe behind it, so the link is judged before it is
    // followed.
    cases.push_back({shared / "dir" / "pipe", "the link " + (shared / "dir").string() +
                                                  " belongs to another user of the shared folder " + shared.string() +
                                                  ", so it is not followed"});
  }
  // The bound name file hides the fixture's member inside this loop.
  for (const auto& [file, reason] : cases) {
    try {
      const SettingsFile settings(file);
      // Getting here means the constructor accepted the path instead of throwing.
      ADD_FAILURE() << file << " read as a settings file";
    } catch (const std::runtime_error& error) {
      // The message form is exact: the quoted path, the reason, then a full stop.
      EXPECT_EQ(std::string(error.what()), "The file \"" + file.string() + "\" cannot be read: " + reason + ".");
    }
  }
}

// The lines, each ended by `end`.
std::string joined(std::initializer_list<std::string_view> lines, std::string_view end) {
  std::string text;
  // Appends each line and then its end, so the last line is ended too; joined({"a","b"}, "\n")
  // gives "a\nb\n".
  for (const std::string_view line : lines) (text += line) += end;
  return text;
}

// The UTF-16 twin, whose result utf16Bytes turns into bytes in either byte order.
std::u16string joined(std::initializer_list<std::u16string_view> lines, std::u16string_view end) {
  std::u16string text;
  for (const std::u16string_view line : lines) (text += line) += end;
  return text;
}

// Ten encodings and line-end forms of one file must each read to the same UTF-8 values. After one
// write, the bytes must be the saved ones followed by a blank line, [Common] and the new key, in
// the same encoding, mark and line end. A fresh object must then read the written value back.
TEST_F(SettingsFileTest, ARewrittenFileKeepsItsEncodingAndItsLineEnds) {
  // As editors on Windows and Linux save them; a key the program writes
  // goes in, in the file's encoding and with its line ends, and every other
  // line stays as it was.
  const std::string mark = "\xEF\xBB\xBF";
  // Each helper returns the bytes as saved and the bytes expected after the write, for the given
  // line end.
  const auto utf8 = [](std::string_view end) {
    return std::pair{joined({"[Generate]", "SaveManualCSV=1", "[TavroA INPUT NAME]", "1=Zähler €"}, end),
                     joined({"[Generate]", "SaveManualCSV=1", "[TavroA INPUT NAME]", "1=Zähler €", "", "[Common]",
                             "MapsDirectory=/maps/Zähler/"},
                            end)};
  };
  const auto windows1252 = [](std::string_view end) {
    return std::pair{joined({"[Generate]", "SaveManualCSV=1", "[TavroA INPUT NAME]", "1=Z\xE4hler \x80"}, end),
                     joined({"[Generate]", "SaveManualCSV=1", "[TavroA INPUT NAME]", "1=Z\xE4hler \x80", "",
                             "[Common]", "MapsDirectory=/maps/Z\xE4hler/"},
                            end)};
  };
  // The flag picks the byte order; the saved and the expected bytes use the same one.
  const auto utf16 = [](std::u16string_view end, bool littleEndian) {
    return std::pair{
        utf16Bytes(joined({u"[Generate]", u"SaveManualCSV=1", u"[TavroA INPUT NAME]", u"1=Zähler €"}, end),
                   littleEndian),
        utf16Bytes(joined({u"[Generate]", u"SaveManualCSV=1", u"[TavroA INPUT NAME]", u"1=Zähler €", u"",
                           u"[Common]", u"MapsDirectory=/maps/Zähler/"},
                          end),
                   littleEndian)};
  };
  struct Case {
    const char* label;
    std::pair<std::string, std::string> savedAndWritten;
  };
  // Puts the UTF-8 mark in front of both, so a file saved with the mark must keep it after the
  // write.
  const auto withMark = [&](std::pair<std::string, std::string> bytes) {
    return std::pair{mark + bytes.first, mark + bytes.second};
  };
  const Case cases[] = {
      {"UTF-8, LF", utf8("\n")},
      {"UTF-8, CR LF", utf8("\r\n")},
      {"UTF-8 with its mark, LF", withMark(utf8("\n"))},
      {"UTF-8 with its mark, CR LF", withMark(utf8("\r\n"))},
      {"Windows-1252, LF", windows1252("\n")},
      {"Windows-1252, CR LF", windows1252("\r\n")},
      {"UTF-16, little-endian, LF", utf16(u"\n", true)},
      {"UTF-16, little-endian, CR LF", utf16(u"\r\n", true)},
      {"UTF-16, big-endian, LF", utf16(u"\n", false)},
      {"UTF-16, big-endian, CR LF", utf16(u"\r\n", false)},
  };
  // One path serves every case; writeBytes replaces its content and a new SettingsFile reads it
  // each time.
  for (const Case& c : cases) {
    const auto& [saved, written] = c.savedAndWritten;
    testing::writeBytes(file, saved);
    SettingsFile settings(file);
    EXPECT_TRUE(settings.readBool("Generate", "SaveManualCSV", false)) << c.label;
    EXPECT_EQ(settings.readString("TavroA INPUT NAME", "1", ""), "Zähler €") << c.label;
    settings.writeString("Common", "MapsDirectory", "/maps/Zähler/");
    EXPECT_EQ(testing::readBytes(file), written) << c.label;
    EXPECT_EQ(SettingsFile(file).readString("Common", "MapsDirectory", ""), "/maps/Zähler/") << c.label;
  }
}

// Characters beyond the basic plane, a surrogate pair in UTF-16 and four bytes in UTF-8, must
// survive a read and a write unchanged in both UTF-16 byte orders and in UTF-8 with the mark.
TEST_F(SettingsFileTest, UnicodeFilesAreReadAndWrittenBackInTheEncodingTheyCameIn) {
  // Characters beyond the basic plane and beyond any 8-bit code page.
  const std::u16string saved = u"[Generate]\r\nSaveManualCSV=1\r\n[TavroA INPUT NAME]\r\n1=Zähler Ω 🛢\r\n";
  const std::u16string written =
      u"[Generate]\r\nSaveManualCSV=1\r\n[TavroA INPUT NAME]\r\n1=Zähler Ω 🛢\r\n\r\n[Common]\r\nMapsDirectory=/maps/\r\n";
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    const char* label;
    std::string saved;
    std::string written;
  };
  const Case cases[] = {
      {"UTF-16, little-endian", utf16Bytes(saved, true), utf16Bytes(written, true)},
      {"UTF-16, big-endian", utf16Bytes(saved, false), utf16Bytes(written, false)},
      {"UTF-8 with its mark", mark + "[Generate]\r\nSaveManualCSV=1\r\n[TavroA INPUT NAME]\r\n1=Zähler Ω 🛢\r\n",
       mark + "[Generate]\r\nSaveManualCSV=1\r\n[TavroA INPUT NAME]\r\n1=Zähler Ω 🛢\r\n\r\n[Common]\r\n"
              "MapsDirectory=/maps/\r\n"},
  };
  for (const Case& c : cases) {
    testing::writeBytes(file, c.saved);
    SettingsFile settings(file);
    EXPECT_TRUE(settings.readBool("Generate", "SaveManualCSV", false)) << c.label;
    EXPECT_EQ(settings.readString("TavroA INPUT NAME", "1", ""), "Zähler Ω 🛢") << c.label;
    settings.writeString("Common", "MapsDirectory", "/maps/");
    EXPECT_EQ(testing::readBytes(file), c.written) << c.label;
    EXPECT_EQ(SettingsFile(file).readString("Common", "MapsDirectory", ""), "/maps/") << c.label;
  }
}

TEST_F(SettingsFileTest, AWindows1252FileGivenWhatItsCodePageLacksBecomesUtf8Whole) {
  // One line in UTF-8 among Windows-1252 bytes would make a file that is
  // neither: the whole file goes to UTF-8 with its mark, its line ends kept,
  // and stays so when the value goes (as the file now reads). So does a
  // value whose Windows-1252 bytes would read as UTF-8 ("Ã¤" is C3 A4). A
  // value the code page holds keeps the file as it was, byte for byte.
  const std::string mark = "\xEF\xBB\xBF";
  const auto inUtf8 = [&](std::string_view value, std::string_view end) {
    return std::pair{mark + joined({"[Common]", "Name=Zähler", "MapsDirectory=" + std::string(value)}, end),
                     mark + joined({"[Common]", "Name=Zähler", "MapsDirectory=/maps/é/"}, end)};
  };
  struct Case {
    const char* value;
    std::string_view end;
    std::pair<std::string, std::string> writtenAndAfterwards;
  };
  // The first four values push the whole file to UTF-8 with the mark, Name included, so the later
  // /maps/é/ is written in UTF-8 too. The last value fits the code page, so the file stays 8-bit
  // and the later value is written as code-page bytes.
  const Case cases[] = {
      {"m-Ω", "\r\n", inUtf8("m-Ω", "\r\n")},
      {"m-Ω", "\n", inUtf8("m-Ω", "\n")},
      {"/maps/🛢/", "\r\n", inUtf8("/maps/🛢/", "\r\n")},
      {"Ã¤", "\n", inUtf8("Ã¤", "\n")},
      {"/maps/ä €/", "\r\n",
       {joined({"[Common]", "Name=Z\xE4hler", "MapsDirectory=/maps/\xE4 \x80/"}, "\r\n"),
        joined({"[Common]", "Name=Z\xE4hler", "MapsDirectory=/maps/\xE9/"}, "\r\n")}},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.value) + (c.end == "\n" ? ", LF" : ", CR LF");
    const auto& [written, afterwards] = c.writtenAndAfterwards;
    // Each case starts from an 8-bit file with the chosen line end.
    testing::writeBytes(file, joined({"[Common]", "Name=Z\xE4hler"}, c.end));
    SettingsFile settings(file);
    settings.writeString("Common", "MapsDirectory", c.value);
    EXPECT_EQ(testing::readBytes(file), written) << label;
    const SettingsFile reread(file);
    EXPECT_EQ(reread.readString("Common", "Name", ""), "Zähler") << label;
    // The value reads back exactly as given, whichever encoding the file ended in.
    EXPECT_EQ(reread.readString("Common", "MapsDirectory", ""), c.value) << label;
    settings.writeString("Common", "MapsDirectory", "/maps/é/");
    EXPECT_EQ(testing::readBytes(file), afterwards) << label;
  }
}

TEST_F(SettingsFileTest, AUtf8FileStaysUtf8WhenAValueBringsBytesThatAreNot) {
  // A file name of an older 8-bit folder: its bytes are read as
  // Windows-1252, as they would read back, and the file stays UTF-8.
  testing::writeBytes(file, "[Common]\nName=Zähler\n");
  SettingsFile settings(file);
  // The value passed is not valid UTF-8. It is taken as Windows-1252 and converted, so the file
  // keeps one encoding throughout.
  settings.writeString("Common", "MapsDirectory", "/maps/Z\xE4hler/");
  EXPECT_EQ(testing::readBytes(file), "[Common]\nName=Zähler\nMapsDirectory=/maps/Zähler/\n");
  EXPECT_EQ(SettingsFile(file).readString("Common", "Name", ""), "Zähler");
}

// Each byte string must make the constructor throw with the one message and must be left on disk
// byte for byte.
TEST_F(SettingsFileTest, AFileThatIsNoTextIsRefusedAndLeftAsItIs) {
  using namespace std::string_literals;
  const std::string cases[] = {
      "[Common]\nMapsDirectory=/maps/\n\0\x01\x02"s,  // 8-bit text with a NUL
      utf16Bytes(u"[Common]\n", true) + "A",          // UTF-16 cut off
      utf16Bytes(u"[Common]\n1=\xD800\n", true),      // half a surrogate pair
      utf16Bytes(u"[Common]\n1=", false) + "\0\0"s,   // UTF-16 with a NUL
      "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s,                // an image
  };
  const std::string message = "The file \"" + file.string() + "\" cannot be read: it holds bytes that are not text.";
  for (const std::string& bytes : cases) {
    testing::writeBytes(file, bytes);
    try {
      const SettingsFile settings(file);
      ADD_FAILURE() << "read as a settings file: " << ::testing::PrintToString(bytes);
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
    EXPECT_EQ(testing::readBytes(file), bytes);
  }
  // A file that stops being text after it was read is refused by the next
  // write, and not replaced.
  testing::writeBytes(file, "[Common]\nA=1\n");
  // This object read good text before the file was replaced with bad bytes. Both writes must
  // throw, so the first failure leaves nothing that lets the second through, and the bad file is
  // not overwritten.
  SettingsFile settings(file);
  testing::writeBytes(file, cases[0]);
  EXPECT_THROW(settings.writeString("Common", "A", "2"), std::runtime_error);
  EXPECT_THROW(settings.writeString("Common", "A", "2"), std::runtime_error);
  EXPECT_EQ(testing::readBytes(file), cases[0]);
}

// The path's parent is a regular file, so no folder can be made there; the write throws and the
// blocking file keeps its bytes.
TEST_F(SettingsFileTest, AWriteThatCannotReachTheDiskSaysSo) {
  // The folder named by the path is a file, so nothing can be written there.
  testing::writeBytes(folder / "blocker", "not a folder");
  SettingsFile settings(folder / "blocker" / "Tolvane.INI");
  EXPECT_THROW(settings.writeString("Common", "MapsDirectory", "/maps/"), std::runtime_error);
  EXPECT_EQ(testing::readBytes(folder / "blocker"), "not a folder");
}

// All four writers must throw SettingsFileReadOnly with the same message, and the file keeps its
// bytes and its 0444 mode.
TEST_F(SettingsFileTest, AReadOnlyFileIsLeftAsItIsAndTheNewValueServesAllTheSame) {
  const std::string before = "[Common]\nMapsDirectory=/maps/\n";
  testing::writeBytes(file, before);
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  SettingsFile settings(file);
  // Every writer: one value, several, a section and a key gone.
  const std::function<void()> writes[] = {
      [&] { settings.writeString("Common", "MapsDirectory", "/other/"); },
      [&] { settings.writeStrings({{"Generate", "SaveManualCSV", "1"}}); },
      [&] { settings.eraseSection("Generate"); },
      [&] { settings.deleteKey("Common", "MapsDirectory"); },
  };
  for (const auto& write : writes) {
    try {
      write();
      ADD_FAILURE() << "a read-only settings file was written";
    } catch (const SettingsFileReadOnly& refused) {
      EXPECT_EQ(std::string(refused.what()),
                "the settings file " + file.string() + " is read-only, so it is left as it is");
    }
  }
  EXPECT_EQ(testing::readBytes(file), before);
  // 07777 keeps the permission, set-id and sticky bits, so any change of mode by the writer would
  // show.
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0444u);

  // An object built while the file was read-only writes once the mode allows it, so the refusal is
  // judged at each write, not fixed when the object is made.
  SettingsFile again(file);
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  again.writeString("Common", "MapsDirectory", "/other/");
  EXPECT_EQ(again.readString("Common", "MapsDirectory", ""), "/other/");
}

// As root, a file root owns in a folder everyone may write to is written under another user. That
// write must throw SettingsFileReadOnly, yet the same object must then read the new value, and the
// file must keep its bytes.
TEST_F(SettingsFileTest, AFileThisUserMayNotWriteIsLeftAsItIs) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can leave a file another user may not write";
  // Root's settings in a folder everyone may write to: another user could
  // replace the file there, but it is not theirs to change.
  ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
  const std::string before = "[Common]\nMapsDirectory=/maps/\n";
  testing::writeBytes(file, before);
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  // The lambda returns true only when the write was refused as read-only and the value still reads
  // back; the verdict is then expected to be Held.
  const test_user::Verdict verdict = test_user::holdsAsAnotherUser([&] {
    SettingsFile settings(file);
    try {
      settings.writeString("Common", "MapsDirectory", "/other/");
    } catch (const SettingsFileReadOnly&) {
      return settings.readString("Common", "MapsDirectory", "") == "/other/";
    }
    return false;
  });
  if (verdict == test_user::Verdict::NoOtherUser) GTEST_SKIP() << "this root may not become another user";
  EXPECT_EQ(verdict, test_user::Verdict::Held);
  EXPECT_EQ(testing::readBytes(file), before);
}

// Writing a value the file already holds must leave the same inode at the path. A changed value
// gives a new inode, so the file is replaced rather than rewritten in place.
TEST_F(SettingsFileTest, WritingWhatTheFileAlreadySaysLeavesItAlone) {
  SettingsFile settings(file);
  settings.writeString("Common", "MapsDirectory", "/maps/");
  const auto inode = [&] {
    struct stat status {};
    ::stat(file.c_str(), &status);
    return status.st_ino;
  };
  const auto before = inode();
  settings.writeString("Common", "MapsDirectory", "/maps/");
  EXPECT_EQ(inode(), before) << "an unchanged value must not replace the file";
  settings.writeString("Common", "MapsDirectory", "/other/");
  EXPECT_NE(inode(), before);
  EXPECT_EQ(SettingsFile(file).readString("Common", "MapsDirectory", ""), "/other/");
}

// Two objects on one path: each read reflects what the other wrote after both were built, and an
// erase through one is seen by the other.
TEST_F(SettingsFileTest, TwoObjectsOnOneFileSeeEachOthersWrites) {
  SettingsFile program(file);
  SettingsFile options(file);
  program.writeString("Common", "MapsDirectory", "/maps/");
  options.writeInteger("TavroK UNITS", "3", 0x4C03);
  EXPECT_EQ(options.readString("Common", "MapsDirectory", ""), "/maps/");
  EXPECT_EQ(program.readInteger("TavroK UNITS", "3", 0), 0x4C03);
  program.eraseSection("TavroK UNITS");
  EXPECT_FALSE(options.sectionExists("TavroK UNITS"));
  EXPECT_EQ(SettingsFile(file).readString("Common", "MapsDirectory", ""), "/maps/");
}

// SetUp records the three variables and TearDown puts each back, or unsets it if it was unset, so
// a test may change them freely.
class SettingsLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"TOLVANE_SETTINGS", "XDG_CONFIG_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      // nullopt marks a variable that was unset, which differs from one set to an empty string.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  TempFolder folder;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Search order: TOLVANE_SETTINGS as the file path when set. Otherwise Tolvane.INI beside the
// program path when that folder exists. Otherwise Tolvane/Tolvane.INI under XDG_CONFIG_HOME, or
// under HOME/.config when that variable is unset. For example, folder/Tolvane gives
// folder/Tolvane.INI.
TEST_F(SettingsLocationTest, TheVariableWinsThenTheProgramFolderThenTheConfigFolder) {
  setenv("XDG_CONFIG_HOME", (folder / "xdg").c_str(), 1);
  unsetenv("TOLVANE_SETTINGS");

  EXPECT_EQ(settingsFilePath(folder / "Tolvane"), folder / "Tolvane.INI");
  EXPECT_EQ(settingsFilePath(folder / "no-such-folder" / "Tolvane"), folder / "xdg" / "Tolvane" / "Tolvane.INI");

  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", (folder / "home").c_str(), 1);
  EXPECT_EQ(settingsFilePath(folder / "no-such-folder" / "Tolvane"),
            folder / "home" / ".config" / "Tolvane" / "Tolvane.INI");

  setenv("TOLVANE_SETTINGS", (folder / "test.ini").c_str(), 1);
  EXPECT_EQ(settingsFilePath(folder / "Tolvane"), folder / "test.ini");
}

// With HOME unset as well, the home folder in the password entry for the real user id is used; the
// test is skipped when there is none.
TEST_F(SettingsLocationTest, WithoutHomeTheAccountsHomeFolderServes) {
  unsetenv("TOLVANE_SETTINGS");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  const passwd* account = ::getpwuid(::getuid());
  if (account == nullptr || *account->pw_dir == '\0') GTEST_SKIP() << "this user has no home folder of its account";
  EXPECT_EQ(settingsFilePath(folder / "no-such-folder" / "Tolvane"),
            std::filesystem::path(account->pw_dir) / ".config" / "Tolvane" / "Tolvane.INI");
}

// The account's home is not the user's to write (nobody's is /nonexistent):
// the settings' folder cannot be made there, and that is what is said.
TEST_F(SettingsLocationTest, AHomeFolderThatCannotBeWrittenSaysTheFolderCouldNotBeMadeAndWhy) {
  unsetenv("TOLVANE_SETTINGS");
  unsetenv("XDG_CONFIG_HOME");
  const std::filesystem::path home = folder / "home";
  std::filesystem::create_directory(home);
  // Both folders get mode 0755, so another user may pass through but cannot make .config inside
  // home.
  for (const std::filesystem::path& open : {folder.path(), home}) {
    std::filesystem::permissions(open, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                           std::filesystem::perms::others_exec);
  }
  setenv("HOME", home.c_str(), 1);
  const std::filesystem::path settings = home / ".config" / "Tolvane" / "Tolvane.INI";
  const std::string expected = "cannot write " + settings.string() + ": the folder " +
                               settings.parent_path().string() + " could not be made: Permission denied";
  // Run as another user, the write must throw with exactly the expected text, and no .config may
  // be left behind.
  const test_user::Verdict verdict = test_user::holdsAsAnotherUser([&] {
    try {
      SettingsFile(settingsFilePath(folder / "no-such-folder" / "Tolvane"))
          .writeString("Common", "MapsDirectory", "/maps/");
      return false;
    } catch (const std::runtime_error& error) {
      return error.what() == expected;
    }
  });
  if (verdict == test_user::Verdict::NoOtherUser) GTEST_SKIP() << "this root may not become another user";
  EXPECT_EQ(verdict, test_user::Verdict::Held) << "expected: " << expected;
  EXPECT_FALSE(std::filesystem::exists(home / ".config"));
}

// As root, a user id with no password entry is found by counting up from 54321. With the three
// variables unset, that user has no home, so settingsFilePath itself throws.
TEST_F(SettingsLocationTest, WithNoHomeAtAllThereIsNoPlaceAndThatIsSaid) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can become a user the password database does not know";
  unsetenv("TOLVANE_SETTINGS");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  uid_t stranger = 54321;
  while (::getpwuid(stranger) != nullptr) ++stranger;
  const test_user::Verdict verdict = test_user::holdsAsAnotherUser(
      [&] {
        try {
          (void)settingsFilePath(folder / "no-such-folder" / "Tolvane");
          return false;
        } catch (const std::runtime_error& error) {
          return std::string(error.what()).find("HOME is not set and the account has no home folder") !=
                 std::string::npos;
        }
      },
      stranger);
  EXPECT_EQ(verdict, test_user::Verdict::Held);
}

}  // namespace
}  // namespace tolvane
