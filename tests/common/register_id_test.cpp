#include "common/register_id.h"

#include <gtest/gtest.h>

namespace tavrox {
namespace {

struct IdCase {
  std::uint32_t id;
  RegisterIdFields fields;
  friend void PrintTo(const IdCase& c, std::ostream* os) { *os << std::hex << c.id; }
};

class RegisterIdFieldsTest : public ::testing::TestWithParam<IdCase> {};

TEST_P(RegisterIdFieldsTest, SplitsAndComposesBothWays) {
  EXPECT_EQ(splitRegisterId(GetParam().id), GetParam().fields);
  EXPECT_EQ(composeRegisterId(GetParam().fields), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(
    RegisterId, RegisterIdFieldsTest,
    ::testing::Values(
        // Mail Manager, Manager Class, instance 1, category 1, register 0.
        IdCase{0x10101100u, {1, 1, 1, 1, 0}},
        // Input 9's "Inst Reading": every field distinct.
        IdCase{0x2040910Bu, {2, 4, 9, 1, 0x0B}},
        // Category 0 and register 0 are real numbers, not "absent".
        IdCase{0x20E01000u, {2, 0x0E, 1, 0, 0}},
        IdCase{0xFFFFFFFFu, {0xF, 0xFF, 0xFF, 0xF, 0xFF}},
        IdCase{0xEEEEEEEEu, {0xE, 0xEE, 0xEE, 0xE, 0xEE}}));

TEST(RegisterId, ComposeKeepsFourBitFieldsFromSpillingOver) {
  // A manager or category above 15 must not leak into the neighbouring fields.
  EXPECT_EQ(composeRegisterId(0x12, 0, 0, 0, 0), 0x20000000u);
  EXPECT_EQ(composeRegisterId(0, 0, 0, 0x1F, 0), 0x00000F00u);
}

}  // namespace
}  // namespace tavrox
