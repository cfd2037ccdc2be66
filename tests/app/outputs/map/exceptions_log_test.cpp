/*
 * Checks the exceptions log in three steps: how each header line is centred, the nine-line header
 * built from the product details and a fixed local time, and the file the log is saved to. The
 * save test follows the whole path. A log is built, given one entry and written over a longer
 * file. It must then come back as 8-bit text with CRLF line ends and none of the older file left.
 */
#include <gtest/gtest.h>

#include "app/model/support/text_encoding.h"
#include "app/outputs/exceptions_log.h"
#include "map_test_support.h"

namespace {

using tolvane::centredLogLine;
using tolvane::ExceptionsLog;

// Blanks are 1 plus half of what the text leaves of 46 characters, and never fewer than 1. A
// 13-character text gives 1 + 33/2 = 17, the empty text gives 1 + 23 = 24, and 45 or more
// characters give 1. The last case counts each two-byte UTF-8 sequence as one character, so its 9
// characters give 1 + 37/2 = 19.
TEST(ExceptionsLogCentring, OneBlankPlusHalfOfWhatIsLeftOfFortySix) {
  struct Case {
    std::string text;
    std::size_t blanks;
  };
  const Case cases[] = {
      {"", 24},
      {"Tolvane 1.0.0", 17},                       // 13 characters
      {"Created on: 2024-03-15 14:30:08", 8},      // 31 characters
      {std::string(45, 'x'), 1},
      {std::string(46, 'x'), 1},
      {std::string(60, 'x'), 1},
      {"M\xC2\xB3 per \xC2\xB0" "C", 19},          // characters, not bytes: 9 characters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(centredLogLine(c.text), std::string(c.blanks, ' ') + c.text) << c.text;
  }
  // A zero or negative count gives an empty string rather than failing.
  EXPECT_EQ(tolvane::BlankText(0), "");
  EXPECT_EQ(tolvane::BlankText(-3), "");
}

TEST(ExceptionsLogHeader, NineLinesWithTheProductAndTheTime) {
  const tolvane::ProductInfo product{"Tolvane", "1.0.0", "Copyright (c) Quarlen"};
  const ExceptionsLog log(product, maptest::localTime(2024, 3, 15, 14, 30, 8));
  const std::string rule(47, '=');
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             rule,
                             std::string(17, ' ') + "Tolvane 1.0.0",
                             std::string(13, ' ') + "Copyright (c) Quarlen",
                             "",
                             "                Exceptions Log",
                             "",
                             std::string(8, ' ') + "Created on: 2024-03-15 14:30:08",
                             rule,
                             "",
                         }));
}

TEST(ExceptionsLogFile, NamedAfterTheMapAndSavedAsAnsiWithCrLf) {
  // Only the file name's extension is replaced; the dot in a folder name such as maps.v2 is not
  // taken for one.
  EXPECT_EQ(tolvane::exceptionsLogPath("/maps/Plant.pmap"), std::filesystem::path("/maps/Plant_Exceptions.log"));
  EXPECT_EQ(tolvane::exceptionsLogPath("/maps.v2/Plant"), std::filesystem::path("/maps.v2/Plant_Exceptions.log"));

  maptest::ScratchFolder folder;
  ExceptionsLog log({"Tolvane", "1.0.0", "x"}, maptest::localTime(2024, 3, 15, 14, 30, 8));
  log.add("Error: Group 'Temp \xC2\xB0" "C' is empty or has only invalid registers");
  const auto file = folder / "Plant_Exceptions.log";
  // A longer file already at the path lets the size check below show that none of it survives the
  // save.
  maptest::writeFile(file, maptest::Bytes(5000, 'o'));
  log.save(file);
  const maptest::Bytes bytes = maptest::readFile(file);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.substr(0, 49), std::string(47, '=') + "\r\n");
  // The entry's two-byte UTF-8 degree sign must be stored as the single byte B0.
  EXPECT_NE(text.find("Error: Group 'Temp \xB0" "C' is empty or has only invalid registers\r\n"), std::string::npos)
      << "8-bit text, one line per entry";
  // 11 is the length of "registers\r\n", so the file must end right after the one entry.
  EXPECT_EQ(text.size(), text.find("registers\r\n") + 11) << "the older, longer file is replaced whole";
}

}  // namespace
