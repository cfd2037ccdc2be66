/*
 * Builds the test doubles the conversion is driven with: catalogue lists of zeroed records closed
 * by an end entry, a catalogue source that maps a version text and list kind to such a list while
 * logging each request, and a layout that writes made-up default blocks into a record buffer.
 * CatalogueList keeps its end entry last by inserting new records before it. FakeCatalogue keeps
 * only the data pointer of each list passed to set, so that list must outlive the catalogue and
 * gain no records afterwards. FakeLayout places a region's blocks through span, which both the
 * block writer and the CRC refresher use.
 */
#include "tests/modules/conversion/support/catalogue_fixture.h"

#include <cstring>

#include "common/crc32.h"
#include "common/packed_field.h"
#include "modules/sdf/block_header.h"

namespace tavrox::test {

// Zeroing first keeps every field the setters leave alone, and any padding, at zero; the tag id
// and register name are the same for all test records.
CatalogRecord MakeRecord(const Register& r) {
  CatalogRecord record;
  std::memset(&record, 0, sizeof record);
  record.setRegisterId(r.registerId);
  record.setGroupId(r.groupId);
  record.setTagId("m32_test");
  record.setManager(r.manager);
  record.setClassName(r.className);
  record.setInstance(r.instance);
  record.setMap(r.map);
  record.setRegisterName("Test");
  record.setAttributes(r.attributes);
  record.setValueOffset(r.valueOffset);
  return record;
}

CatalogRecord CatalogueList::endEntry() {
  CatalogRecord end;
  std::memset(&end, 0, sizeof end);
  end.setRegisterId(kEndOfListId);
  return end;
}

CatalogueList::CatalogueList(const std::vector<Register>& registers) : CatalogueList() {
  for (const Register& r : registers) add(r);
}

// Scans to the end entry, which the default constructor puts in place, and inserts before it, so
// the list stays closed after each add.
CatalogueList& CatalogueList::add(const Register& r) {
  std::size_t end = 0;
  while (!records_[end].isEndEntry()) ++end;
  records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(end), MakeRecord(r));
  return *this;
}

CatalogueList& CatalogueList::addBeyondEnd(const Register& r) {
  records_.push_back(MakeRecord(r));
  return *this;
}

const CatalogRecord* FakeCatalogue::find(const char* version, ListKind kind) const {
  // A null version looks up the same key as an empty one; an unknown key yields the empty list,
  // which holds only its end entry.
  const auto it = lists_.find({version != nullptr ? version : "", kind});
  return it != lists_.end() ? it->second : empty_.data();
}

const CatalogRecord* FakeCatalogue::FirmwareList(ListKind kind, const char* version) const {
  requests.push_back({true, kind, version != nullptr ? version : "", ""});
  return find(version, kind);
}

const CatalogRecord* FakeCatalogue::TargetList(ListKind kind, const char* version, const char* target) const {
  requests.push_back({false, kind, version != nullptr ? version : "", target != nullptr ? target : ""});
  return find(version, kind);
}

namespace {

std::uint32_t regionBlockId(conversion::LayoutRegion region) {
  switch (region) {
    case conversion::LayoutRegion::Network: return sdf::kNetworkBlockId;
    case conversion::LayoutRegion::Archive: return sdf::kArchiveBlockId;
    default: return sdf::kSystemBlockId;
  }
}

}  // namespace

// Blocks start at 0x40, and each takes 16 header bytes, its payload and a 4-byte CRC at its end.
// With payloads 8 and 4, block 0 spans 64..88 with its CRC at 88, and block 1 starts at 92 and
// ends at 112.
std::pair<std::size_t, std::size_t> FakeLayout::span(conversion::LayoutRegion region, std::size_t index) {
  std::size_t start = 0x40;
  const auto& blocks = blocksOf(region);
  for (std::size_t i = 0;; ++i) {
    const std::size_t end = start + 16 + blocks[i].payload;
    if (i == index) return {start, end};
    start = end + 4;
  }
}

bool FakeLayout::WriteDefaultBlocks(conversion::LayoutRegion region, std::span<std::byte> record) {
  writes.push_back(region);
  // The write is logged before the refusal check, so refused attempts still show up in writes, and
  // a refused region's record is left untouched.
  if (refusedRegion == region) return false;
  const auto& blocks = blocksOf(region);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const auto [start, end] = span(region, i);
    packed::store<std::uint32_t>(record.data(), start, regionBlockId(region) + 1 + static_cast<std::uint32_t>(i));
    packed::store<std::uint32_t>(record.data(), start + 4, 0x07E5031Cu);
    packed::store<std::uint32_t>(record.data(), start + 8, 0x09050700u);
    packed::store<std::uint32_t>(record.data(), start + 12, blocks[i].payload);
    std::fill(record.begin() + static_cast<std::ptrdiff_t>(start + 16),
              record.begin() + static_cast<std::ptrdiff_t>(end), blocks[i].fill);
    packed::store<std::uint32_t>(record.data(), end, Crc32::compute(record.data() + start, end - start));
  }
  return true;
}

bool FakeLayout::RefreshDefaultBlockCrcs(conversion::LayoutRegion region, std::span<std::byte> record) {
  for (std::size_t i = 0; i < blocksOf(region).size(); ++i) {
    const auto [start, end] = span(region, i);
    packed::store<std::uint32_t>(record.data(), end, Crc32::compute(record.data() + start, end - start));
  }
  return true;
}

}  // namespace tavrox::test
