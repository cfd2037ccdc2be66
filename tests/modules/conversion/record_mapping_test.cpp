// Carrying values across builds: which registers a record takes, where
// their values land, how references are renamed, and that a catalogue with
// offsets outside the records cannot make the mapping leave its buffers.
#include "modules/conversion/record_mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/packed_field.h"
#include "modules/conversion/catalogue_lookups.h"
#include "tests/modules/conversion/support/catalogue_fixture.h"

namespace tavrox::conversion {
namespace {

using test::CatalogueList;
using test::Register;

// Every byte of the new image starts as kDefault, so a word read back as kDefaultWord means the
// mapping wrote nothing there; each value a test expects to be carried is chosen to differ from
// it.
constexpr std::byte kDefault{0xEE};
constexpr std::uint32_t kDefaultWord = 0xEEEEEEEEu;
// Given as the attributes of a register, this marks that register's stored word as a register id,
// which the mapping renames to the new build's id instead of copying it unchanged.
constexpr std::uint32_t kRefKind = 0x200;  // Attributes data kind 2

// Id and group are separate arguments because the mapping pairs an old register with a new one by
// group id, so a test can give the same group a different id in each build; the manager defaults
// to one whose registers the System selection carries.
Register reg(std::uint32_t id, std::uint32_t group, std::uint32_t offset, std::string manager = "Flow Computer",
             std::uint32_t attributes = 0) {
  Register r;
  r.registerId = id;
  r.groupId = group;
  r.valueOffset = offset;
  r.manager = std::move(manager);
  r.attributes = attributes;
  return r;
}

class Mapping : public ::testing::Test {
 protected:
  // oldData_ is 512 zeroed bytes and newImage_ is 512 bytes of kDefault; offsets stay inside these
  // 512 bytes except where a test aims past them on purpose.
  Mapping() : oldData_(512), newImage_(512, kDefault) {}

  // Both helpers go through packed store/load, so an offset need not be 4-byte aligned; each
  // touches exactly four bytes from the given offset.
  void putOld(std::size_t offset, std::uint32_t value) { packed::store<std::uint32_t>(oldData_.data(), offset, value); }
  std::uint32_t newWord(std::size_t offset) const { return packed::load<std::uint32_t>(newImage_.data(), offset); }

  // Both source config slots share one list, and so do both target config slots. Source and target
  // lists are kept apart so a test can give a register different ids or offsets in each build. The
  // target version stays 3.541 while tests vary the source version to reach version-dependent
  // rules. Text registers are copied only under the System selection, so text cases must run with
  // it.
  void run(RecordSelection selection, float sourceVersion = 3.106f) {
    ConversionContext context;
    context.sourceConfigWalked = sourceConfig.data();
    context.sourceConfigLookedUp = sourceConfig.data();
    context.sourceRef = sourceRef.data();
    context.sourceCollection = sourceCollection.data();
    context.targetConfigByOffset = targetConfig.data();
    context.targetConfigById = targetConfig.data();
    context.targetRef = targetRef.data();
    context.targetCollection = targetCollection.data();
    context.sourceVersion = sourceVersion;
    context.targetVersion = 3.541f;
    // The lookups are rebuilt on every call, so lists a test replaces between cases take effect on
    // the next run.
    const CatalogueLookups lookups(context);
    MapRecordRegisters(lookups, oldData_, newImage_, selection);
    if (selection == RecordSelection::System) CopyTextRegisters(lookups, oldData_, newImage_);
  }

  CatalogueList sourceConfig, sourceRef, sourceCollection, targetConfig, targetRef, targetCollection;
  std::vector<std::byte> oldData_;
  std::vector<std::byte> newImage_;
};

// Old 0x20401002 has group 0x20401014, which the new build gives to 0x20401099 at 160, so the word
// from old offset 80 lands at 160. Offset 80 in the new image keeps its default, because no new
// register of a matching group sits there.
TEST_F(Mapping, ValueMovesFromItsOldOffsetToItsNewOneByGroupId) {
  sourceConfig.add(reg(0x20401002, 0x20401014, 80)).add(reg(0x20401003, 0x20401015, 84));
  targetConfig.add(reg(0x20401015, 0x20401015, 200)).add(reg(0x20401099, 0x20401014, 160));
  putOld(80, 0x11111111);
  putOld(84, 0x22222222);
  run(RecordSelection::System);
  EXPECT_EQ(newWord(160), 0x11111111u);
  EXPECT_EQ(newWord(200), 0x22222222u);
  EXPECT_EQ(newWord(80), kDefaultWord);
}

// The two registers share no group, so nothing is carried, even though both builds place a
// register at offset 80.
TEST_F(Mapping, RegisterTheNewBuildLacksIsLeftOutAndNewRegistersKeepTheirDefaults) {
  sourceConfig.add(reg(0x20401002, 0x20401002, 80));
  targetConfig.add(reg(0x20401003, 0x20401003, 80));
  putOld(80, 0x11111111);
  run(RecordSelection::System);
  EXPECT_EQ(newWord(80), kDefaultWord);
}

// Each manager gets its own offset (80, 84, 88, 92) and stores its group as the value, so a
// carried word can be told from a default one and traced to its manager.
TEST_F(Mapping, EachRecordTakesOnlyTheRegistersOfItsManagers) {
  const std::pair<const char*, std::uint32_t> managers[] = {{"Mail Manager", 0x10101100},
                                                            {"Network Manager", 0x50101100},
                                                            {"Archive Manager", 0x60301100},
                                                            {"Logic Manager", 0x90D10000}};
  std::uint32_t offset = 80;
  for (const auto& [manager, group] : managers) {
    sourceConfig.add(reg(group, group, offset, manager));
    targetConfig.add(reg(group, group, offset, manager));
    putOld(offset, group);
    offset += 4;
  }
  struct Case {
    RecordSelection selection;
    std::vector<bool> carried;  // per manager, in the order above
  };
  const Case cases[] = {{RecordSelection::System, {true, false, false, true}},
                        {RecordSelection::Network, {false, true, false, false}},
                        {RecordSelection::Archive, {false, false, true, false}}};
  for (const Case& c : cases) {
    // The image is reset before each selection so a word left by the previous case cannot pass for
    // a carried one.
    std::fill(newImage_.begin(), newImage_.end(), kDefault);
    run(c.selection);
    for (std::size_t i = 0; i < c.carried.size(); ++i) {
      EXPECT_EQ(newWord(80 + 4 * i), c.carried[i] ? managers[i].second : kDefaultWord)
          << "selection " << static_cast<int>(c.selection) << ", " << managers[i].first;
    }
  }
}

// The old words are 1, 2 and 3 at 80, 84 and 88, and the new build has all three ids at the same
// offsets. Only 1 arrives, because the walk of the old list stops when it reaches the Calibration
// record.
TEST_F(Mapping, WalkEndsAtTheFirstCalibrationRecord) {
  Register calibration = reg(0x20402000, 0x20402000, 84);
  calibration.map = "Calibration";
  sourceConfig.add(reg(0x10101100, 0x10101100, 80)).add(calibration).add(reg(0x10101101, 0x10101101, 88));
  const std::uint32_t ids[] = {0x10101100u, 0x20402000u, 0x10101101u};
  for (std::uint32_t i = 0; i < 3; ++i) {
    targetConfig.add(reg(ids[i], ids[i], 80 + 4 * i));
    putOld(80 + 4 * i, i + 1);
  }
  run(RecordSelection::System);
  EXPECT_EQ(newWord(80), 1u);
  EXPECT_EQ(newWord(84), kDefaultWord);  // the Calibration record itself
  EXPECT_EQ(newWord(88), kDefaultWord);  // after it
}

// At 3.001 the Protocol Manager's Serial Port instance 4 and its Wi Fi Manager register are left
// out, while its instance 3 and the Real Time Manager's Serial Port 4 are still carried; from
// 3.002 all four are carried.
TEST_F(Mapping, WifiAndFourthSerialPortAreCarriedOnlyFromVersion3002) {
  struct Reg {
    const char* manager;
    const char* className;
    std::uint32_t instance;
  };
  const Reg regs[] = {{"Protocol Manager", "Serial Port", 4},
                      {"Protocol Manager", "Serial Port", 3},
                      {"Protocol Manager", "Wi Fi Manager", 1},
                      {"Real Time Manager", "Serial Port", 4}};
  for (std::uint32_t i = 0; i < 4; ++i) {
    Register r = reg(0x40000000 + i, 0x40000000 + i, 80 + 4 * i);
    r.manager = regs[i].manager;
    r.className = regs[i].className;
    r.instance = regs[i].instance;
    sourceConfig.add(r);
    targetConfig.add(r);
    putOld(80 + 4 * i, 0x100 + i);
  }
  struct Case {
    float version;
    std::vector<bool> carried;
  };
  const Case cases[] = {{3.001f, {false, true, false, true}}, {3.002f, {true, true, true, true}}};
  for (const Case& c : cases) {
    std::fill(newImage_.begin(), newImage_.end(), kDefault);
    run(RecordSelection::System, c.version);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(newWord(80 + 4 * i), c.carried[i] ? 0x100 + i : kDefaultWord) << c.version << " register " << i;
    }
  }
}

// The register at offset 80 holds a register id. Each case stores one id there and expects the new
// build's id for it, or 0xFFFFFFFF when none can be found.
TEST_F(Mapping, ReferencesAreRenamedToTheNewBuildsRegisterIds) {
  // The referring register and the registers it may name.
  sourceConfig.add(reg(0x20100100, 0x20100100, 80, "Flow Computer", kRefKind));
  targetConfig.add(reg(0x20100100, 0x20100100, 80, "Flow Computer", kRefKind));
  sourceConfig.add(reg(0x20401002, 0x20401014, 200));  // renumbered in the new build
  targetConfig.add(reg(0x20401013, 0x20401014, 200));
  sourceConfig.add(reg(0x20401005, 0x20401005, 204));  // same id in both builds
  targetConfig.add(reg(0x20401005, 0x20401005, 204));
  sourceConfig.add(reg(0x20401006, 0x20401006, 208));  // gone in the new build
  sourceRef.add(reg(0x30101100, 0x30101180, 0));       // only in the Ref lists
  targetRef.add(reg(0x30101101, 0x30101180, 0));
  // The case that stores 0x20501000 finds no old register under that id but finds one under
  // 0x20501000 + 0x200. The word it expects, 0x20501200, is neither the stored id nor the new id
  // 0x20501400.
  sourceConfig.add(reg(0x20501200, 0x20501200, 212));  // found only 0x200 further on
  targetConfig.add(reg(0x20501400, 0x20501200, 212));
  sourceConfig.add(reg(0x20601200, 0x20601200, 216));  // further on, but gone in the new build

  struct Case {
    std::uint32_t stored;
    std::uint32_t expected;
    const char* what;
  };
  const Case cases[] = {
      {0x20401002, 0x20401013, "renumbered register"},
      {0x20401005, 0x20401005, "unchanged register"},
      {0x20401006, 0xFFFFFFFF, "register gone from the new build"},
      {0x12345678, 0xFFFFFFFF, "register unknown to the old build"},
      {0x30101100, 0x30101101, "register of the Ref lists"},
      {0x20501000, 0x20501200, "register found 0x200 further on"},
      {0x20601000, 0xFFFFFFFF, "register found further on but gone"},
      {0xFFFFFFFF, 0xFFFFFFFF, "no register"},
      {0x50200000, 0x50200000, "network class 2"},
      {0x50400000, 0x50400000, "network class 4"},
      {0x50900000, 0x50900000, "network class 9"},
  };
  // The image is reset per case so the check at offset 80 sees only this case's renamed word.
  for (const Case& c : cases) {
    std::fill(newImage_.begin(), newImage_.end(), kDefault);
    putOld(80, c.stored);
    run(RecordSelection::System);
    EXPECT_EQ(newWord(80), c.expected) << c.what;
  }
}

// The old build names both 0x50400000 and 0x50A00000 as registers. The first is kept as stored,
// unlike the second, which is renamed through its group to 0x50A99900.
TEST_F(Mapping, NetworkClassIdsAreKeptEvenWhenTheOldBuildNamesThemAsRegisters) {
  sourceConfig.add(reg(0x20100100, 0x20100100, 80, "Flow Computer", kRefKind));
  targetConfig.add(reg(0x20100100, 0x20100100, 80, "Flow Computer", kRefKind));
  sourceConfig.add(reg(0x50400000, 0x50400000, 84, "Network Manager"));
  targetConfig.add(reg(0x50499900, 0x50400000, 84, "Network Manager"));
  sourceConfig.add(reg(0x50A00000, 0x50A00000, 88, "Network Manager"));
  targetConfig.add(reg(0x50A99900, 0x50A00000, 88, "Network Manager"));
  // oldData_ and newImage_ are not reset here; each case overwrites offset 80 before the run and
  // checks only that word.
  for (const auto& [stored, expected] : {std::pair{0x50400000u, 0x50400000u}, std::pair{0x50A00000u, 0x50A99900u}}) {
    putOld(80, stored);
    run(RecordSelection::System);
    EXPECT_EQ(newWord(80), expected);
  }
}

// The cases show how builds below 1.2 differ. Under 1.1 the value of old 0x2079A001 lands at
// 0x2079B001's offset 100 instead of its own 104. 0x2079A010 stays at 108 in both builds. The
// reference 0x207A4000 becomes 0x207A5099 instead of 0x207A4099. The word at 132 joins 0x0000F00F
// from old offset 120 with 0x00F0F000 from old offset 124 into 0x00F0F00F.
TEST_F(Mapping, BuildsBelow1_2MoveTheRenumberedGroupsAndJoinTheSplitWord) {
  // A value register inside the renumbered run, one at its round start
  // (low four bits 0), a reference into the run, and the split word.
  sourceConfig.add(reg(0x2079A001, 0x2079A001, 80));
  targetConfig.add(reg(0x2079B001, 0x2079B001, 100));
  targetConfig.add(reg(0x2079A001, 0x2079A001, 104));
  sourceConfig.add(reg(0x2079A010, 0x2079A010, 84));
  targetConfig.add(reg(0x2079A010, 0x2079A010, 108));
  targetConfig.add(reg(0x2079B010, 0x2079B010, 112));
  sourceConfig.add(reg(0x20100100, 0x20100100, 88, "Flow Computer", kRefKind));
  targetConfig.add(reg(0x20100100, 0x20100100, 116, "Flow Computer", kRefKind));
  sourceConfig.add(reg(0x207A4000, 0x207A4000, 92));
  targetConfig.add(reg(0x207A5099, 0x207A5000, 300));
  targetConfig.add(reg(0x207A4099, 0x207A4000, 304));
  sourceConfig.add(reg(0x20A01002, 0x20A01002, 120));
  targetConfig.add(reg(0x20A01002, 0x20A01002, 124));
  targetConfig.add(reg(0x20B01024, 0x20B01024, 132));
  putOld(80, 0xA1);
  putOld(84, 0xA2);
  putOld(88, 0x207A4000);
  // Old offset 124 has no source register, so it is read directly from the old data only by the
  // under-1.2 rule that fills offset 132.
  putOld(120, 0x0000F00F);
  putOld(124, 0x00F0F000);

  struct Case {
    float version;
    std::uint32_t at100, at104, at108, at112, at116, at124, at132;
  };
  const Case cases[] = {
      {1.1f, 0xA1, kDefaultWord, 0xA2, kDefaultWord, 0x207A5099, 0x0000F00F, 0x00F0F00F},
      {1.2f, kDefaultWord, 0xA1, 0xA2, kDefaultWord, 0x207A4099, 0x0000F00F, kDefaultWord},
  };
  for (const Case& c : cases) {
    std::fill(newImage_.begin(), newImage_.end(), kDefault);
    run(RecordSelection::System, c.version);
    EXPECT_EQ(newWord(100), c.at100) << c.version;
    EXPECT_EQ(newWord(104), c.at104) << c.version;
    EXPECT_EQ(newWord(108), c.at108) << c.version;
    EXPECT_EQ(newWord(112), c.at112) << c.version;
    EXPECT_EQ(newWord(116), c.at116) << c.version;
    EXPECT_EQ(newWord(124), c.at124) << c.version;
    EXPECT_EQ(newWord(132), c.at132) << c.version;
  }
}

TEST_F(Mapping, OffsetsOutsideEitherRecordAreSkipped) {
  // 508 is the last offset at which a four-byte word still fits in the 512-byte buffers; one byte
  // further, at 509, the word would end past the buffer.
  const std::uint32_t last = 512 - 4;
  struct Case {
    std::uint32_t source;
    std::uint32_t target;
    bool carried;
  };
  // The offsets near 2^32 are ones where offset + 4 wraps in 32-bit arithmetic, so a range check
  // on them has to hold without relying on that sum.
  const Case cases[] = {{last, last, true},      {last + 1, 80, false},   {80, last + 1, false},
                        {0xFFFFFFFC, 80, false}, {80, 0xFFFFFFFE, false}, {0xFFFFFFFF, 0xFFFFFFF0, false}};
  for (const Case& c : cases) {
    CatalogueList source({reg(0x10101100, 0x10101100, c.source)});
    CatalogueList target({reg(0x10101100, 0x10101100, c.target)});
    sourceConfig = source;
    targetConfig = target;
    // Filling the old data with 0x5A, a byte the image never starts with, lets a single carried
    // byte show up in the count below.
    std::fill(oldData_.begin(), oldData_.end(), std::byte{0x5A});
    std::fill(newImage_.begin(), newImage_.end(), kDefault);
    run(RecordSelection::System);
    const bool changed = std::count(newImage_.begin(), newImage_.end(), std::byte{0x5A}) != 0;
    EXPECT_EQ(changed, c.carried) << c.source << " -> " << c.target;
  }
}

// Old byte i holds i & 0x7F, never kDefault (0xEE), so the run of matching bytes measured from the
// target offset is exactly the number of bytes copied. Each attributes value in the table is
// paired with the length its text must be copied by. A text that would run past either buffer is
// not copied at all, not even in part.
TEST_F(Mapping, CollectionTextsAreCopiedByTheirDeclaredLength) {
  for (std::size_t i = 0; i < oldData_.size(); ++i) oldData_[i] = static_cast<std::byte>(i & 0x7F);
  struct Case {
    std::uint32_t attributes;
    std::uint32_t source;
    std::uint32_t target;
    std::size_t copied;
    const char* what;
  };
  const Case cases[] = {
      {0x410, 16, 300, 16, "16-byte label"},
      {0x418, 40, 300, 24, "24-byte label"},
      {0x428, 100, 300, 40, "40-byte label"},
      {0x400, 16, 300, 0, "one-word text of length 0"},
      {0x010, 16, 300, 0, "record that is no text"},
      {0x428, 500, 300, 0, "text running past the old data"},
      {0x428, 16, 480, 0, "text running past the new record"},
      {0xC00, 0, 0, 0, "2048-byte text larger than both records"},
  };
  for (const Case& c : cases) {
    Register text = reg(0x60600000, 0x60600000, c.source, "Archive Manager", c.attributes);
    sourceCollection = CatalogueList({text});
    text.valueOffset = c.target;
    targetCollection = CatalogueList({text});
    std::fill(newImage_.begin(), newImage_.end(), kDefault);
    run(RecordSelection::System);
    // The count stops at the first byte that differs from the source or at the end of the new
    // image.
    std::size_t copied = 0;
    while (c.target + copied < newImage_.size() && newImage_[c.target + copied] == oldData_[c.source + copied])
      ++copied;
    EXPECT_EQ(copied, c.copied) << c.what;
    // The count of default bytes confirms that nothing was written outside the copied run.
    EXPECT_EQ(std::count(newImage_.begin(), newImage_.end(), kDefault),
              static_cast<std::ptrdiff_t>(newImage_.size() - c.copied))
        << c.what;
  }
}

}  // namespace
}  // namespace tavrox::conversion
