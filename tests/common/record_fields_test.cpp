#include <gtest/gtest.h>

#include <optional>

#include "common/catalog_record.h"

namespace tavrox {
namespace {

struct AttributesCase {
  std::uint32_t attributes;
  DataKind kind;
  std::optional<std::uint32_t> unitCategory;
  std::optional<std::uint32_t> textLength;
  std::uint32_t valueSize;
  friend void PrintTo(const AttributesCase& c, std::ostream* os) { *os << std::hex << c.attributes; }
};

class AttributesDecoding : public ::testing::TestWithParam<AttributesCase> {};

TEST_P(AttributesDecoding, KindUnitCategoryTextLengthAndValueSize) {
  const auto& c = GetParam();
  CatalogRecord r{};
  r.setAttributes(c.attributes);
  EXPECT_EQ(r.dataKind(), c.kind);
  EXPECT_EQ(r.unitCategory(), c.unitCategory);
  EXPECT_EQ(r.textLength(), c.textLength);
  EXPECT_EQ(r.valueSize(), c.valueSize);
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, AttributesDecoding,
    ::testing::Values(
        // One-word text: length 0 still takes a 4-byte word.
        AttributesCase{0x400u, DataKind::Text, std::nullopt, 0u, 4u},
        // A text's low bits are its length, not a unit category (16 would read "Fraction").
        AttributesCase{0x410u, DataKind::Text, std::nullopt, 16u, 16u},
        AttributesCase{0x428u, DataKind::Text, std::nullopt, 40u, 40u},
        // Bit 11 adds 2048 to a text's length.
        AttributesCase{0xC00u, DataKind::Text, std::nullopt, 2048u, 2048u},
        // Integer in unit category 19 with bit 11 set: no text length, 4 bytes.
        AttributesCase{0x0813u, DataKind::Integer, 19u, std::nullopt, 4u},
        // Float with rate and fixed-units bits around the kind bits.
        AttributesCase{0xC145u, DataKind::Float, 5u, std::nullopt, 4u},
        AttributesCase{0x200u, DataKind::RegisterTag, 0u, std::nullopt, 4u},
        AttributesCase{0x300u, DataKind::UnitsValue, 0u, std::nullopt, 4u},
        // An unused kind has neither a unit category nor a text length.
        AttributesCase{0x510u, static_cast<DataKind>(5), std::nullopt, std::nullopt, 4u}));

TEST(Attributes, UnitCategoryAndFlagBits) {
  EXPECT_EQ(attributes::unitCategory(0xC145u), 5u);
  EXPECT_EQ(attributes::unitCategory(0x0126u), 38u);  // bits 0-5 only; bit 6 is not part of it
  EXPECT_TRUE(attributes::isRate(0x4000u));
  EXPECT_FALSE(attributes::isRate(0x8000u));
  EXPECT_TRUE(attributes::hasFixedUnits(0x8000u));
  EXPECT_TRUE(attributes::unitFollowsSource(0x0180u));
  EXPECT_FALSE(attributes::unitFollowsSource(0x0140u));
}

struct FlagsCase {
  std::uint32_t flags;
  bool available;
  bool readOnly;
  friend void PrintTo(const FlagsCase& c, std::ostream* os) { *os << std::hex << c.flags; }
};

class ModbusFlagsDecoding : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(ModbusFlagsDecoding, AvailabilityAndReadOnly) {
  CatalogRecord r{};
  r.setModbusFlags(GetParam().flags);
  EXPECT_EQ(r.isAvailableForMaps(), GetParam().available);
  EXPECT_EQ(r.isReadOnly(), GetParam().readOnly);
}

INSTANTIATE_TEST_SUITE_P(ModbusFlags, ModbusFlagsDecoding,
                         ::testing::Values(FlagsCase{0x80000002u, true, true},
                                           FlagsCase{0x00000001u, false, false},
                                           FlagsCase{0x00000000u, false, false},
                                           FlagsCase{0x00000020u, true, false},
                                           FlagsCase{0x00000002u, true, false},
                                           // Compared unsigned: bit 31 alone is a large value.
                                           FlagsCase{0x80000000u, true, true}));

}  // namespace
}  // namespace tavrox
