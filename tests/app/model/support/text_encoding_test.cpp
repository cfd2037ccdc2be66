/*
 * Checks the Windows-1252 and UTF-8 conversions and the ANSI text-file helpers. Fixed pairs must
 * round-trip, and characters or broken sequences the code page lacks must become '?'. Every code
 * point and every byte is swept and compared with the system's iconv. It also covers UTF-8
 * validation, decodeLegacyText, and CR LF handling when writing and reading ANSI files.
 */
#include "app/model/support/text_encoding.h"

#include <iconv.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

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
  // A sequence cut off at the end of the text gives a single '?'.
  EXPECT_EQ(utf8ToCp1252("cut \xE2\x82"), "cut ?");
  EXPECT_EQ(utf8ToCp1252("\xE2\x82X \xED\xA0\x80 \xC0\xAF"), "??X ??? ??");
  // Byte 0x81 has no character in the code page and comes back as the C1 control U+0081.
  EXPECT_EQ(cp1252ToUtf8("\x81"), "\xC2\x81");
}

// The system's own converter as the reference: one character at a time, a
// character it cannot convert being '?'.
std::string convertOne(iconv_t converter, std::string input) {
  // Eight bytes are more than one character needs in either direction.
  char buffer[8];
  char* in = input.data();
  std::size_t inLeft = input.size();
  char* out = buffer;
  std::size_t outLeft = sizeof buffer;
  // Resets the converter's state so the previous character cannot affect this one.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  // Any failure, unconvertible or invalid input alike, counts as '?', the mark utf8ToCp1252 uses.
  if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) return "?";
  return std::string(buffer, static_cast<std::size_t>(out - buffer));
}

// Encodes one code point as UTF-8. For example, 0xE4 is below 0x800, giving 0xC0|(0xE4>>6) = C3
// and 0x80|(0xE4&0x3F) = A4.
std::string utf8Of(std::uint32_t point) {
  std::string text;
  if (point < 0x80) {
    text += static_cast<char>(point);
  } else if (point < 0x800) {
    text += static_cast<char>(0xC0 | (point >> 6));
    text += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    text += static_cast<char>(0xE0 | (point >> 12));
    text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (point >> 18));
    text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (point & 0x3F));
  }
  return text;
}

TEST(TextEncoding, EveryCharacterConvertsAsTheSystemConverterDoes) {
  const iconv_t toCp1252 = iconv_open("WINDOWS-1252", "UTF-8");
  ASSERT_NE(toCp1252, reinterpret_cast<iconv_t>(-1));
  // Starts at 1 and skips the surrogate range, which has no UTF-8 form.
  for (std::uint32_t point = 1; point <= 0x10FFFF; ++point) {
    if (point >= 0xD800 && point <= 0xDFFF) continue;
    const std::string text = utf8Of(point);
    ASSERT_EQ(utf8ToCp1252(text), convertOne(toCp1252, text)) << "U+" << std::hex << point;
  }
  iconv_close(toCp1252);

  const iconv_t fromCp1252 = iconv_open("UTF-8", "WINDOWS-1252");
  ASSERT_NE(fromCp1252, reinterpret_cast<iconv_t>(-1));
  for (unsigned byte = 1; byte < 256; ++byte) {
    const std::string text(1, static_cast<char>(byte));
    const std::string reference = convertOne(fromCp1252, text);
    // The bytes the code page leaves undefined read as the C1 controls.
    const std::string expected = reference == "?" ? utf8Of(byte) : reference;
    ASSERT_EQ(cp1252ToUtf8(text), expected) << "byte " << byte;
    // The single-byte form must agree with the string form for every byte.
    ASSERT_EQ(cp1252CharAsUtf8(static_cast<unsigned char>(byte)), expected) << "byte " << byte;
  }
  iconv_close(fromCp1252);
}

// isValidUtf8 refuses 8-bit bytes, encoded surrogates and overlong forms. decodeLegacyText reads
// the 8-bit text as Windows-1252 and passes UTF-8 through unchanged.
TEST(TextEncoding, LegacyTextIsRecognised) {
  EXPECT_TRUE(isValidUtf8("Zähler"));
  EXPECT_FALSE(isValidUtf8("Z\xE4hler"));
  EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));  // a surrogate
  EXPECT_FALSE(isValidUtf8("\xC0\xAF"));      // overlong
  EXPECT_EQ(decodeLegacyText("Z\xE4hler"), "Zähler");
  EXPECT_EQ(decodeLegacyText("Zähler"), "Zähler");
}

// The write replaces longer old contents and turns LF and CR LF alike into a single CR LF in the
// code page; the read gives back LF and UTF-8. A missing folder or a missing file throws.
TEST(TextEncoding, AnsiTextFilesUseCrLfAndRoundTrip) {
  testing::TempFolder folder;
  const auto file = folder / "out.log";
  testing::writeBytes(file, "old contents that are longer");
  writeAnsiTextFile(file, "Error: 10 °C\nWarning: x\r\n\nlast");
  EXPECT_EQ(testing::readBytes(file), "Error: 10 \xB0" "C\r\nWarning: x\r\n\r\nlast");
  EXPECT_EQ(readAnsiTextFile(file), "Error: 10 °C\nWarning: x\n\nlast");
  EXPECT_THROW(writeAnsiTextFile(folder / "missing" / "x.log", "x"), std::runtime_error);
  EXPECT_THROW((void)readAnsiTextFile(folder / "missing.log"), std::runtime_error);
}

}  // namespace
}  // namespace tolvane
