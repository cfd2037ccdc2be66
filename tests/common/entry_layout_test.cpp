// Entries are read in place from arrays at any byte address; these tests put
// fields at their wire offsets by hand and read them back through the structs.
#include <gtest/gtest.h>

#include <string>

#include "common/catalog_record.h"
#include "common/catalogue_entries.h"
#include "tests/common/byte_image.h"

namespace tavrox {
namespace {

using test::ByteImage;

// The record array starts at image byte 1, so records[1] begins at 1 + 354 = 355, which is kBase.
// Each offset below is kBase plus the field's wire offset, so attributes lands at 355 + 324 = 679,
// an odd address.
TEST(CatalogRecordLayout, SecondRecordOfAnOddlyPlacedArrayReadsEveryField) {
  // One byte of lead-in puts the array itself off alignment; the second
  // record then sits 354 bytes further, with every u32 misaligned.
  constexpr std::size_t kBase = 1 + 354;
  // The image holds the lead-in byte plus room for two whole records, and only the second is
  // filled in.
  ByteImage image(1 + 2 * 354);
  image.putU32(kBase + 0, 0x2040910Bu);
  image.putU32(kBase + 4, 0x2040910Au);
  // Text widths follow from the start offsets: the tag id runs from 8 to 148, which is 140 bytes,
  // and the manager runs from 148 to 180, which is 32 bytes.
  image.putText(kBase + 8, "m32_FC_IN_9_RTdata_InstReading");
  image.putText(kBase + 148, "Flow Computer");
  image.putText(kBase + 180, "Input Block");
  image.putU32(kBase + 220, 9);
  image.putText(kBase + 224, "RT Data");
  image.putText(kBase + 264, "Inst Reading");
  image.putU32(kBase + 324, 0x4185u);
  image.putU32(kBase + 328, 80084);
  image.putU32(kBase + 332, 0x0000FFFFu);
  image.putU32(kBase + 336, 0x80000002u);
  image.putF32(kBase + 340, 0.6f);
  image.putF32(kBase + 344, -1.5f);
  image.putF32(kBase + 348, 4294967296.0f);
  image.putU16(kBase + 352, 0x0122u);

  // Indexing records[1] steps by sizeof(CatalogRecord), so this read lands on kBase only while the
  // struct is exactly 354 bytes with no padding.
  const auto* records = &image.as<CatalogRecord>(1);
  const CatalogRecord& r = records[1];
  EXPECT_EQ(r.registerId(), 0x2040910Bu);
  EXPECT_EQ(r.groupId(), 0x2040910Au);
  EXPECT_EQ(r.tagId(), "m32_FC_IN_9_RTdata_InstReading");
  EXPECT_EQ(r.manager(), "Flow Computer");
  EXPECT_EQ(r.className(), "Input Block");
  EXPECT_EQ(r.instance(), 9u);
  EXPECT_EQ(r.map(), "RT Data");
  EXPECT_EQ(r.registerName(), "Inst Reading");
  EXPECT_EQ(r.attributes(), 0x4185u);
  EXPECT_EQ(r.valueOffset(), 80084u);
  EXPECT_EQ(r.slaveMapping(), 0xFFFFu);
  EXPECT_EQ(r.modbusFlags(), 0x80000002u);
  EXPECT_EQ(r.defaultValue(), 0.6f);
  EXPECT_EQ(r.minimumValue(), -1.5f);
  EXPECT_EQ(r.maximumValue(), 4294967296.0f);
  EXPECT_EQ(r.auxiliaryFlags(), 0x0122u);
}

TEST(CatalogRecordLayout, WritersProduceTheWireImage) {
  // The value-initialised record is all zero bytes, so the memcmp needs every byte no setter
  // touched to match the expected image, including the group id and the bytes after each text's
  // NUL.
  CatalogRecord r{};
  r.setRegisterId(0x10101100u);
  r.setTagId("m32_MM_MC_CategoryConfig_UnitsSelection");
  r.setMaximumValue(3.0f);
  r.setAuxiliaryFlags(34);

  ByteImage expected(354);
  expected.putU32(0, 0x10101100u);
  expected.putText(8, "m32_MM_MC_CategoryConfig_UnitsSelection");
  expected.putF32(348, 3.0f);
  expected.putU16(352, 34);
  // Comparing all 354 bytes catches a setter that writes outside its own field.
  EXPECT_EQ(std::memcmp(&r, expected.data(), 354), 0);
}

TEST(EntryLayout, SmallEntriesReadAtOddAddresses) {
  // Each entry starts at byte 1, so its 16- and 32-bit codes are misaligned.
  {
    ByteImage image(1 + 64);
    image.putU32(1, 0x2040910Au);
    image.putText(1 + 4, "Reading 9");
    // OverrideEntry is a 4-byte group id followed by a 60-byte name, 64 bytes in all.
    const auto& e = image.as<OverrideEntry>(1);
    EXPECT_EQ(e.groupId(), 0x2040910Au);
    EXPECT_EQ(e.name(), "Reading 9");
  }
  {
    // CommandEntry is a 2-byte code and a 120-byte name, which is 122 bytes.
    ByteImage image(1 + 122);
    image.putU16(1, 0x010E);
    image.putText(1 + 2, "Tx Asset Map XML");
    const auto& e = image.as<CommandEntry>(1);
    EXPECT_EQ(e.code(), 0x010Eu);
    EXPECT_EQ(e.name(), "Tx Asset Map XML");
  }
  {
    ByteImage image(1 + 122);
    image.putU16(1, 0xAB04);
    image.putText(1 + 2, "MVT Config");
    // The name spans 2 to 62 and the structure class spans 62 to 122, so each is 60 bytes wide.
    image.putText(1 + 62, "Slave_CONFIGdata");
    const auto& e = image.as<SlaveStructureEntry>(1);
    EXPECT_EQ(e.code(), 0xAB04u);
    EXPECT_EQ(e.name(), "MVT Config");
    EXPECT_EQ(e.structureClass(), "Slave_CONFIGdata");
  }
  {
    // Most texts here are 52 bytes wide, but the identifier runs from 160 to 240, which is 80
    // bytes. The three u32 values follow at 396, 400 and 404.
    ByteImage image(1 + 408);
    image.putU32(1, 0x8A20u);
    image.putText(1 + 4, "Alarms");
    image.putText(1 + 56, "System Alarms");
    image.putText(1 + 108, "Stack Overflow");
    image.putText(1 + 160, "AL_SA_STKOVR");
    image.putText(1 + 240, "Task Stack Overflow");
    image.putText(1 + 292, "Task");
    image.putText(1 + 344, "Depth");
    image.putU32(1 + 396, 3);
    image.putU32(1 + 400, 7);
    image.putU32(1 + 404, 32);
    const auto& e = image.as<EventEntry>(1);
    EXPECT_EQ(e.eventId(), 0x8A20u);
    EXPECT_EQ(e.kind(), "Alarms");
    EXPECT_EQ(e.groupName(), "System Alarms");
    EXPECT_EQ(e.name(), "Stack Overflow");
    EXPECT_EQ(e.identifier(), "AL_SA_STKOVR");
    EXPECT_EQ(e.description(), "Task Stack Overflow");
    EXPECT_EQ(e.param1Label(), "Task");
    EXPECT_EQ(e.param2Label(), "Depth");
    EXPECT_EQ(e.param1Type(), 3u);
    EXPECT_EQ(e.param2Type(), 7u);
    EXPECT_EQ(e.flagCount(), 32u);
    EXPECT_FALSE(e.isEndEntry());
  }
  {
    ByteImage image(1 + 136);
    // EventFlagEntry holds a 4-byte code, a 52-byte name from 4 to 56 and an 80-byte identifier
    // from 56 to 136.
    image.putU32(1, 0x8A29u);
    image.putText(1 + 4, " RealTimeManager Stack Overflow");
    image.putText(1 + 56, "AL_SA_STKOVR_RealTimeManager");
    const auto& e = image.as<EventFlagEntry>(1);
    EXPECT_EQ(e.flagCode(), 0x8A29u);
    EXPECT_EQ(e.name(), " RealTimeManager Stack Overflow");  // the leading blank is part of the text
    EXPECT_EQ(e.identifier(), "AL_SA_STKOVR_RealTimeManager");
  }
  {
    ByteImage image(1 + 8);
    image.putU32(1, 0x40300000u);
    image.putU32(5, 0x10100200u);
    // The index counts u32 slots from the given pointer, so index 1 reads bytes 4 to 8 of the
    // array, and both reads start at odd image addresses.
    EXPECT_EQ(notLegalRelevantIdAt(image.data() + 1, 0), 0x40300000u);
    EXPECT_EQ(notLegalRelevantIdAt(image.data() + 1, 1), 0x10100200u);
  }
}

TEST(EntryText, FieldWithoutNulIsReadOnlyToItsWidth) {
  // A module's text field that lacks its NUL must not run into the next field.
  ByteImage image(2 * 64);
  // Bytes 4 to 64 fill the name with no NUL, and the next entry's text starts at 68, so any read
  // past the 60-byte width would pick it up.
  image.fill(4, 60, 'A');
  image.putText(64 + 4, "next entry");
  const auto& first = image.as<OverrideEntry>(0);
  EXPECT_EQ(first.name(), std::string(60, 'A'));
}

TEST(EntryText, WriterCutsLongTextToKeepTheClosingNul) {
  CommandEntry e{};
  // Filling with 0x5A first makes any byte that setName leaves untouched show up as non-zero.
  std::memset(&e, 0x5A, sizeof e);
  e.setName(std::string(200, 'x'));
  // Of 200 characters, 119 fit, and the field's last byte, 2 + 119 = 121, keeps the NUL.
  EXPECT_EQ(e.name(), std::string(119, 'x'));
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&e)[2 + 119], 0);

  // A shorter text is NUL-filled to the end of the field, leaving no old bytes behind.
  e.setName("NOP");
  const auto* bytes = reinterpret_cast<const unsigned char*>(&e);
  // This checks every byte from the NUL after "NOP" to the end, so both the 0x5A fill and the
  // earlier 'x' bytes must be gone.
  for (std::size_t i = 2 + 3; i < sizeof e; ++i) ASSERT_EQ(bytes[i], 0) << "at byte " << i;
  EXPECT_EQ(e.name(), "NOP");
}

}  // namespace
}  // namespace tavrox
