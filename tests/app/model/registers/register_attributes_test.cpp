/*
 * Checks how RegisterAttributes splits a register's attribute word into its fields. It also checks
 * how the register size helpers turn a group's data type into a number of addresses.
 */
#include "app/model/registers/register_attributes.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "app/model/registers/register_size.h"

namespace tolvane {
namespace {

TEST(RegisterAttributes, CategoryAndRateChangeOnlyTheirBits) {
  // withCategory replaces only the low six bits. The bits above them, here 0xC180, stay as they
  // were.
  EXPECT_EQ(RegisterAttributes(0xC188).withCategory(7).bits(), 0xC187u);
  // The bits of 0x47 beyond the low six are dropped, so only 7 lands, and bit 7 of the old word is
  // kept.
  EXPECT_EQ(RegisterAttributes(0x0188).withCategory(0x47).bits(), 0x0187u);
  // The rate flag is bit 0x4000. Setting or clearing it leaves 0x8000 and the low bits alone.
  EXPECT_EQ(RegisterAttributes(0x0083).withRate(true).bits(), 0x4083u);
  EXPECT_EQ(RegisterAttributes(0xC083).withRate(false).bits(), 0x8083u);
  // The unit rules read the low word only.
  EXPECT_EQ(RegisterAttributes(0x0001C183u).word(), 0xC183u);
}

TEST(RegisterAttributes, NameEachPartOfTheWord) {
  struct Case {
    std::uint32_t bits;
    tavrox::DataKind kind;
    std::uint32_t category;
    std::uint32_t shownTextLength;
    std::uint32_t textElements;
    bool followsSource;
    bool rate;
    bool fixedUnits;
  };
  // Across these cases, 0x01xx reads as Float, 0x02xx as RegisterTag, 0x03xx as UnitsValue and
  // 0x04xx as Text. Bit 0x80 means the unit follows its source, 0x4000 means rate and 0x8000 means
  // fixed units.
  const Case cases[] = {
      {0x0000, tavrox::DataKind::Integer, 0, 4, 1, false, false, false},
      {0x0103, tavrox::DataKind::Float, 3, 3, 1, false, false, false},
      {0x4183, tavrox::DataKind::Float, 3, 3, 1, true, true, false},
      {0x8216, tavrox::DataKind::RegisterTag, 22, 22, 5, false, false, true},
      {0x0300, tavrox::DataKind::UnitsValue, 0, 4, 1, false, false, false},
      // Texts: the low six bits of the length, four characters a register.
      {0x0400, tavrox::DataKind::Text, 0, 4, 1, false, false, false},
      {0x0410, tavrox::DataKind::Text, 16, 16, 4, false, false, false},
      {0x0428, tavrox::DataKind::Text, 40, 40, 10, false, false, false},
      {0x0483, tavrox::DataKind::Text, 3, 3, 1, true, false, false},
  };
  for (const Case& c : cases) {
    // Two cases show that a zero length is shown as four: 0x0000 and 0x0400. The row 0x8216 shows
    // a non-text word still reports 22 as its length and five elements.
    const RegisterAttributes word(c.bits);
    SCOPED_TRACE(c.bits);
    EXPECT_EQ(word.dataKind(), c.kind);
    EXPECT_EQ(word.isText(), c.kind == tavrox::DataKind::Text);
    EXPECT_EQ(word.category(), c.category);
    EXPECT_EQ(word.shownTextLength(), c.shownTextLength);
    EXPECT_EQ(word.textElements(), c.textElements);
    EXPECT_EQ(word.unitFollowsSource(), c.followsSource);
    EXPECT_EQ(word.isRate(), c.rate);
    EXPECT_EQ(word.hasFixedUnits(), c.fixedUnits);
  }
}

TEST(RegisterSize, OnlyDataTypeZeroIsSixteenBitsTakingTwoAddresses) {
  // Data type 0 is the only sixteen-bit one and needs two addresses per register. Every other
  // value, including -1, needs one.
  const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 2}, {1, 1}, {2, 1}, {-1, 1}};
  for (const auto& [dataType, addresses] : cases) {
    EXPECT_EQ(isSixteenBit(dataType), addresses == 2) << dataType;
    EXPECT_EQ(addressesPerRegister(dataType), addresses) << dataType;
  }
}

}  // namespace
}  // namespace tolvane
