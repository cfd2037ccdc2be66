#include "tools/defaults_generator/set_layout_facts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tavrox::modules::gen {
namespace {

TEST(SetLayoutFacts, ReadsEveryFactOfASet) {
  const SetLayoutFacts facts = ParseSetLayoutFacts(R"(# Facts of set fr3106 for its default image and block layouts.
set fr3106
target TavroAG1
build 3106
region-bases 0x00000800 0x0002E800 0x00040800

image 1 system
image 5 network
image 6 archive
zero-filled 0x40F00600
zero-filled 0x40F00C00
label-class 0x60600000 entries
label-class 0x60700000 names
label-default 0x60700000 "P1_"
label-default 0x60A00000 "Two words"
)");
  EXPECT_EQ(facts.set, "fr3106");
  EXPECT_EQ(facts.build, 3106u);
  ASSERT_TRUE(facts.bases.has_value());
  EXPECT_EQ(facts.bases->system, 0x800u);
  EXPECT_EQ(facts.bases->archive, 0x2E800u);
  EXPECT_EQ(facts.bases->network, 0x40800u);
  EXPECT_EQ(facts.regionOf(0x50101100), Region::Network);
  EXPECT_EQ(facts.regionOf(0x60301105), Region::Archive);
  EXPECT_EQ(facts.regionOf(0x10101100), Region::System);
  EXPECT_EQ(facts.regionOf(0x90D10000), Region::System) << "a manager without an image line";
  // A zero-filled category holds for every instance and register of it.
  EXPECT_TRUE(facts.isZeroFilled(0x40F01600));
  EXPECT_TRUE(facts.isZeroFilled(0x40F14C05));
  EXPECT_FALSE(facts.isZeroFilled(0x40F01200));
  EXPECT_FALSE(facts.isZeroFilled(0x41001600));
  EXPECT_EQ(facts.labelRole(0x60600500), LabelRole::Entries);
  EXPECT_EQ(facts.labelRole(0x60728000), LabelRole::Names);
  EXPECT_EQ(facts.labelRole(0x60800000), std::nullopt);
  ASSERT_NE(facts.labelDefault(0x60700000), nullptr);
  EXPECT_EQ(*facts.labelDefault(0x60700000), "P1_");
  EXPECT_EQ(*facts.labelDefault(0x60A00000), "Two words");
  EXPECT_EQ(facts.labelDefault(0x60708000), nullptr);
}

class UnreadableFact : public ::testing::TestWithParam<const char*> {};

TEST_P(UnreadableFact, IsRefusedWithItsLine) {
  try {
    (void)ParseSetLayoutFacts(std::string("set x\n") + GetParam() + "\n");
    ADD_FAILURE() << GetParam() << ": accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(SetLayoutFacts, UnreadableFact,
                         ::testing::Values("regions-bases 0x800 0x2E800 0x40800", "build 3.106", "build",
                                           "region-bases 0x800 0x2E800", "image 5 flash", "zero-filled 0xG0",
                                           "label-class 0x60600000 values", "label-default 0x60700000 P1_",
                                           "label-default 0x60700000 \"P1_", "build 0x"));

}  // namespace
}  // namespace tavrox::modules::gen
