/*
 * Checks UTF-8 and Windows-1252 conversion in both directions. It covers how characters
 * Windows-1252 cannot hold and broken UTF-8 are replaced, and the UTF-8 validity test that decides
 * whether legacy text must be decoded. It also covers the ANSI text file helpers, which write
 * Windows-1252 with CR LF line ends and read it back as UTF-8 with LF.
 */
#include "app/model/text_encoding.h"

#include <gtest/gtest.h>

#include "tests/app/model/temp_folder.h"

namespace tolvane {
namespace {

TEST(TextEncoding, Windows1252RoundTrip) {
  struct Case {
    const char* utf8;
    const char* cp1252;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"°C µs m³ kg/cm²", "\xB0" "C \xB5s m\xB3 kg/cm\xB2"},
      {"€ ‘x’ “y” — Zähler", "\x80 \x91x\x92 \x93y\x94 \x97 Z\xE4hler"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    EXPECT_EQ(cp1252ToUtf8(c.cp1252), c.utf8) << c.utf8;
  }
}

TEST(TextEncoding, WhatWindows1252LacksBecomesAQuestionMark) {
  EXPECT_EQ(utf8ToCp1252("a→b·c"), "a?b\xB7" "c");
  EXPECT_EQ(utf8ToCp1252("bad \xFF byte"), "bad ? byte");
  // A multi-byte sequence cut off at the end gives one question mark, not one per byte.
  EXPECT_EQ(utf8ToCp1252("cut \xE2\x82"), "cut ?");
  // The other direction never yields a question mark: this byte comes back as a two-byte UTF-8
  // sequence.
  EXPECT_EQ(cp1252ToUtf8("\x81"), "\xC2\x81");
}

TEST(TextEncoding, LegacyTextIsRecognised) {
  EXPECT_TRUE(isValidUtf8("Zähler"));
  EXPECT_FALSE(isValidUtf8("Z\xE4hler"));
  EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));  // a surrogate
  EXPECT_FALSE(isValidUtf8("\xC0\xAF"));      // overlong
  EXPECT_EQ(decodeLegacyText("Z\xE4hler"), "Zähler");
  // Text that is already valid UTF-8 passes through unchanged.
  EXPECT_EQ(decodeLegacyText("Zähler"), "Zähler");
}

TEST(TextEncoding, AnsiTextFilesUseCrLfAndRoundTrip) {
  testing::TempFolder folder;
  const auto file = folder / "out.log";
  // The old contents are longer than the new ones, so the byte comparison below also shows that
  // the write truncates.
  testing::writeBytes(file, "old contents that are longer");
  writeAnsiTextFile(file, "Error: 10 °C\nWarning: x\r\n\nlast");
  // A lone LF becomes CR LF, while an existing CR LF is not doubled.
  EXPECT_EQ(testing::readBytes(file), "Error: 10 \xB0" "C\r\nWarning: x\r\n\r\nlast");
  EXPECT_EQ(readAnsiTextFile(file), "Error: 10 °C\nWarning: x\n\nlast");
  // A write into a folder that does not exist throws instead of failing silently.
  EXPECT_THROW(writeAnsiTextFile(folder / "missing" / "x.log", "x"), std::runtime_error);
  EXPECT_THROW((void)readAnsiTextFile(folder / "missing.log"), std::runtime_error);
}

}  // namespace
}  // namespace tolvane
