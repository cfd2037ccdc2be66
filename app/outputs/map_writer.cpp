/*
 * Turns a MapInput into the bytes of a map file in one pass. MapBuild walks the groups in order,
 * checking addresses, overlap and the size budget as it appends each group's chunk of ids and
 * words and builds its fixed-size record. It then places the units block, the records and the gzip
 * members after the chunks. If nothing refused the map, it assembles the header, offset tables,
 * data area and trailer. The manual and database members are compressed on other threads while the
 * walk runs and are collected only if the map is still wanted; each refusal or warning leaves a
 * finding flag and mostly a log line.
 */
#include "app/outputs/map_writer.h"

#include <algorithm>
#include <bit>
#include <span>

#include "app/model/registers/register_size.h"
#include "common/crc32.h"

namespace tolvane::map {
namespace {

using Bytes = std::vector<std::uint8_t>;

// CRC-32 of a byte range, used for chunks, records, the record table, the units block, the header
// and the whole file.
std::uint32_t crcOf(std::span<const std::uint8_t> bytes) noexcept {
  return tavrox::Crc32::compute(bytes.data(), bytes.size());
}

// Views the text's own bytes without copying, so the span is valid only while the text lives.
std::span<const std::uint8_t> asBytes(std::string_view text) noexcept {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// An address must fit a 16-bit field, so the accepted range is 0 to 65535 inclusive; both -1 and
// 65536 fail.
bool fitsAddressField(std::int64_t address) noexcept { return address >= 0 && address <= kHighestAddress; }

// One group as it goes into the file.
struct WrittenGroup {
  std::array<std::uint8_t, record::kSize> record{};
  // Counted from the start of the data area; the group's ids begin here and its words follow them.
  std::uint32_t chunkOffset = 0;
};

// The walk over groups and registers with its running state. Each budget test
// has the form "value >= budget means too large"; a refusal that stops the
// walk (too large, overlap, address out of range) ends it at once.
class MapBuild {
 public:
  // The budget is the cap less the file's fixed part. A cap at or below that part leaves a budget
  // of 0, and since every test is value >= budget, any map not already refused then ends refused
  // as too large. The units block length follows the firmware's category count.
  explicit MapBuild(const MapInput& input)
      : in_(input),
        generation1_(isGeneration1(input.modelId)),
        slots_(slotCount(input.modelId)),
        budget_(input.maxFileSize > kFixedOverhead ? input.maxFileSize - kFixedOverhead : 0u),
        unitsLength_(units::blockLength(input.olderFirmware ? units::kOlderFirmwareCategories
                                                            : units::kCategories)) {}

  MapBuildResult run() {
    // The members are made beside the walk, each on a thread of its own;
    // what a refused map did not need of them is never looked at.
    const bool withManual = in_.manualPage.has_value() || in_.manualMember.valid();
    // A job the caller already started is reused as it is and counts even without a page;
    // otherwise the page is compressed here.
    std::shared_future<GzipResult> manualJob = in_.manualMember;
    if (withManual && !manualJob.valid()) {
      manualJob = startGzip(asBytes(*in_.manualPage), kManualCompressionLevel, in_.compress);
    }
    // Generation-1 maps never carry the database. A database with a read error gets no job and
    // refuses the map further down.
    const bool withDatabase = in_.database.has_value() && !generation1_;
    std::shared_future<GzipResult> databaseJob;
    if (withDatabase && in_.database->readError.empty()) {
      databaseJob = startGzip(in_.database->bytes, kDefaultCompressionLevel, in_.compress);
    }

    // Only the first slots_ groups are walked, and stopped_ ends the walk at the first stopping
    // refusal; groupCount is this bound, not the number of groups actually visited.
    const auto groupCount = static_cast<std::uint32_t>(std::min<std::size_t>(in_.groups.size(), slots_));
    result_.groupCount = groupCount;
    for (std::uint32_t g = 0; g < groupCount && !stopped_; ++g) visitGroup(in_.groups[g]);
    // Groups past the map's slots are left out; the log says which.
    for (std::size_t g = groupCount; g < in_.groups.size(); ++g) {
      ++f().groupsLeftOut;
      f().lines.push_back(groupLeftOutLine(in_.groups[g].name, slots_));
    }

    // Invalid registers refuse only when not allowed, and an empty group always refuses. Neither
    // one stops the walk, so every such row and group gets its log line.
    if ((f().invalidSeen && !in_.allowInvalidRegister) || f().emptyGroup) refused_ = true;

    Bytes manualMember;
    // get() waits for the manual's compression, which a refused map never does.
    if (!refused_ && withManual) takeMember(manualJob.get(), manualMember);

    // Tests room for a units block of the full category count before the real block is placed,
    // whatever the firmware.
    if (!refused_) overBudget(dataLength_ + units::blockLength(units::kCategories));
    std::uint64_t unitsOffset = 0;
    std::uint64_t recordsOffset = 0;
    if (!refused_) {
      // Offsets are counted from the data area's start: chunks fill 0 up to dataLength_, then come
      // the units block and one record per written group. Example: 40 chunk bytes and a 60-byte
      // units block put the units at 40 and the records at 100.
      unitsOffset = dataLength_;
      dataLength_ += unitsLength_;
      recordsOffset = dataLength_;
      dataLength_ += std::uint64_t{record::kSize} * groups_.size();
      overBudget(dataLength_);
    }

    std::int64_t manualOffset = kAbsentMember;
    // The manual follows the records; if it fails the budget, kAbsentMember stays and refused_ is
    // set.
    if (!refused_ && withManual && !overBudget(dataLength_ + manualMember.size())) {
      manualOffset = static_cast<std::int64_t>(dataLength_);
      dataLength_ += manualMember.size();
    }

    Bytes databaseMember;
    std::int64_t databaseOffset = kAbsentMember;
    if (!refused_ && withDatabase) {
      // A read error refuses the map as a compression failure carrying that error's text.
      if (!in_.database->readError.empty()) {
        failCompression(in_.database->readError);
      } else {
        takeMember(databaseJob.get(), databaseMember);
      }
      // If taking the member failed, refused_ is already set, so the empty member is never placed.
      if (!refused_ && !overBudget(dataLength_ + databaseMember.size())) {
        databaseOffset = static_cast<std::int64_t>(dataLength_);
        dataLength_ += databaseMember.size();
      }
    }

    result_.refused = refused_;
    if (!refused_) {
      // Every length added was followed by a passing budget test, so dataLength_ stays below
      // budget_, which is no more than the 32-bit cap; the narrowing casts here and in assemble
      // are exact.
      assemble(static_cast<std::uint32_t>(unitsOffset), static_cast<std::uint32_t>(recordsOffset), manualOffset,
               manualMember, databaseOffset, databaseMember);
    }
    // The result is moved out, so a MapBuild serves a single run.
    return std::move(result_);
  }

 private:
  MapFindings& f() { return result_.findings; }

  // Example: with a budget of 1000, a value of 999 passes and 1000 refuses. This sets refused_ but
  // not stopped_; callers inside the walk set stopped_ themselves.
  bool overBudget(std::uint64_t value) {
    if (value >= budget_) {
      f().tooLarge = true;
      refused_ = true;
      return true;
    }
    return false;
  }

  // refused_ skips assembly; stopped_ also ends the group loop in run.
  void stop() {
    refused_ = true;
    stopped_ = true;
  }

  void outOfRange(const MapGroupInput& group) {
    f().addressOutOfRange = true;
    f().outOfRangeStartingAddress = group.startingAddress;
    f().lines.push_back(addressOutOfRangeLine(group.name));
    stop();
  }

  // A group with no number for an address has no place in the map: it
  // stops the walk as an address out of range does, in words of its own.
  void notANumber(const MapGroupInput& group) {
    f().addressNotANumber = true;
    f().notANumberGroup = group.name;
    f().lines.push_back(addressNotANumberLine(group.name));
    stop();
  }

  // Called for each row of the first pass, invalid rows included, until a stop.
  void step() const {
    if (in_.stepProgress) in_.stepProgress();
  }

  void visitGroup(const MapGroupInput& group) {
    // The not-a-number test comes before the range test, so such a group is reported in its own
    // words.
    if (group.addressNotANumber) {
      notANumber(group);
      return;
    }
    if (!fitsAddressField(group.startingAddress)) {
      outOfRange(group);
      return;
    }
    // Only chunk bytes are added during the walk, so dataLength_ is exactly where this group's
    // chunk starts.
    const std::uint64_t chunkStart = dataLength_;
    std::vector<std::uint32_t> ids;
    // Stays at the highest address when no row is written.
    std::int64_t lastAddress = kHighestAddress;

    // First pass: addresses, ids and the budget.
    for (const MapRegisterInput& row : group.registers) {
      // Invalid rows are logged here and skipped in both passes, which keeps ids and words paired.
      if (row.registerId == kInvalidRegisterId) {
        f().invalidSeen = true;
        f().lines.push_back(invalidRegisterLine(in_.allowInvalidRegister, row.name, row.tag));
        step();
        continue;
      }
      // A 16-bit register takes two addresses; its second word must fit too.
      if (!fitsAddressField(row.address) || !fitsAddressField(row.address + (isSixteenBit(group.dataType) ? 1 : 0))) {
        outOfRange(group);
        return;
      }
      // previousAddress_ carries over from group to group, so addresses may not go down anywhere
      // in the map, while equal addresses pass. Example: a group ending at 200 followed by one
      // whose first register is at 150 stops as an overlap, recorded with the second group's
      // starting address.
      if (row.address < previousAddress_) {
        f().overlap = true;
        f().overlapStartingAddress = group.startingAddress;
        stop();
        return;
      }
      previousAddress_ = row.address;
      lastAddress = row.address;
      ids.push_back(row.registerId);
      // Each id takes 4 bytes. overBudget has already refused, so setting stopped_ only ends the
      // walk.
      dataLength_ += 4;
      if (overBudget(dataLength_)) {
        stopped_ = true;
        return;
      }
      step();
    }

    // Second pass: the register words of the same rows.
    std::vector<std::uint32_t> words;
    bool anyBit30 = false;
    for (const MapRegisterInput& row : group.registers) {
      if (row.registerId == kInvalidRegisterId) continue;
      words.push_back(MapRegisterWord(row.attributes, row.unitConfig, row.modbusFlags));
      // A set bit 30 in the Modbus flags of any one register marks the whole group.
      anyBit30 = anyBit30 || (row.modbusFlags & 0x40000000u) != 0;
      dataLength_ += 4;
      if (overBudget(dataLength_)) {
        stopped_ = true;
        return;
      }
    }

    const auto registerCount = static_cast<std::uint32_t>(ids.size());
    const std::size_t chunkBegin = chunks_.size();
    // The chunk holds all the ids, then all the words, in row order; the words offset below
    // depends on that layout.
    for (std::uint32_t id : ids) appendU32(chunks_, id);
    for (std::uint32_t word : words) appendU32(chunks_, word);
    const std::span<const std::uint8_t> chunk(chunks_.data() + chunkBegin, chunks_.size() - chunkBegin);

    WrittenGroup written;
    written.chunkOffset = static_cast<std::uint32_t>(chunkStart);
    auto& rec = written.record;
    putText(rec, record::kGroupName, record::kGroupNameWidth, fileText(group.name));
    // Only data type 1 sets the 32-bit flag.
    std::uint32_t flags = group.dataType == 1 ? record::kFlag32Bit : 0u;
    if (anyBit30) flags |= record::kFlagBit30Register;
    putU32(rec, record::kGroupFlags, flags);
    // Both casts are exact: the starting address and each written row address passed the range
    // test, and an empty group's last address is 65535.
    const auto first = static_cast<std::uint16_t>(group.startingAddress);
    const auto last = static_cast<std::uint16_t>(lastAddress);
    putU16(rec, record::kFirstAddress, first);
    putU16(rec, record::kLastAddress, last);
    // Example: a 16-bit group starting at 100 whose last register is at 110 counts 110 - 100 + 1 +
    // 1 = 12 addresses, the last register's second word included.
    const std::uint32_t addressCount =
        static_cast<std::uint32_t>(last) - first + 1u + (isSixteenBit(group.dataType) ? 1u : 0u);
    putU32(rec, record::kAddressCount, addressCount);
    putU32(rec, record::kRegisterCount, registerCount);
    putU32(rec, record::kReserved, 0xFFFFFFFFu);
    putU32(rec, record::kIdsOffset, written.chunkOffset);
    putU32(rec, record::kWordsOffset, written.chunkOffset + 4u * registerCount);
    putU32(rec, record::kNamesOffset, 0xFFFFFFFFu);
    putU32(rec, record::kChunkCrc, crcOf(chunk));
    // This CRC covers every record byte before its own field, so all other fields must be placed
    // first.
    putU32(rec, record::kRecordCrc, crcOf(std::span<const std::uint8_t>(rec.data(), record::kRecordCrc)));
    // A register at the highest address leaves the last address where an
    // empty group leaves it, so emptiness is judged by the count.
    if (registerCount == 0) {
      f().emptyGroup = true;
      f().lines.push_back(emptyGroupLine(group.name));
    }
    groups_.push_back(written);
    // With a budget of 0, even a group without rows refuses here, since 0 >= 0.
    if (overBudget(dataLength_)) stopped_ = true;
  }

  void failCompression(const std::string& error) {
    f().compressionFailed = true;
    // Only the first error is kept in compressionError, but each one gets its log line.
    if (f().compressionError.empty()) f().compressionError = error;
    f().lines.push_back("Error: " + error);
    refused_ = true;
  }

  // An error and an empty result both fail the member and refuse the map.
  void takeMember(GzipResult packed, Bytes& member) {
    if (!packed.ok()) {
      failCompression(packed.error);
      return;
    }
    if (packed.bytes.empty()) {
      failCompression("Compression failed: no data produced");
      return;
    }
    member = std::move(packed.bytes);
  }

  std::string fileText(std::string_view text) const {
    // Without an encoder the UTF-8 text is written unchanged.
    return in_.toFileText ? in_.toFileText(text) : std::string(text);
  }

  void assemble(std::uint32_t unitsOffset, std::uint32_t recordsOffset, std::int64_t manualOffset,
                const Bytes& manualMember, std::int64_t databaseOffset, const Bytes& databaseMember) {
    // The header and both tables sit before this point; the data-area offsets stored in the file
    // count from here.
    const std::uint32_t dataStart = dataStartFor(slots_);
    const auto dataLength = static_cast<std::uint32_t>(dataLength_);
    Bytes& file = result_.bytes;
    // Zero-filled first, so any byte not written below stays zero.
    file.assign(std::size_t{dataStart} + dataLength + kTrailerSize, 0);
    const std::span<std::uint8_t> out(file);

    // Offset tables.
    const std::size_t recordTable = kHeaderSize;
    const std::size_t chunkTable = kHeaderSize + 4u * slots_;
    // Each slot gets an entry in both tables; slots past the written groups hold kEmptySlot.
    // Record offsets step by record::kSize from recordsOffset.
    for (std::uint32_t g = 0; g < slots_; ++g) {
      const bool used = g < groups_.size();
      putU32(out, recordTable + 4u * g, used ? recordsOffset + record::kSize * g : kEmptySlot);
      putU32(out, chunkTable + 4u * g, used ? groups_[g].chunkOffset : kEmptySlot);
    }

    // Data area: chunks, units block, group records, members.
    std::size_t at = dataStart;
    // Chunks start at data offset 0, which matches the chunk offsets taken during the walk.
    std::copy(chunks_.begin(), chunks_.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    at = dataStart + std::size_t{unitsOffset};
    writeUnitsBlock(out.subspan(at, unitsLength_));
    at = dataStart + std::size_t{recordsOffset};
    for (const WrittenGroup& group : groups_) {
      std::copy(group.record.begin(), group.record.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
      at += record::kSize;
    }
    if (manualOffset != kAbsentMember) {
      std::copy(manualMember.begin(), manualMember.end(),
                file.begin() + static_cast<std::ptrdiff_t>(dataStart + manualOffset));
    }
    if (databaseOffset != kAbsentMember) {
      std::copy(databaseMember.begin(), databaseMember.end(),
                file.begin() + static_cast<std::ptrdiff_t>(dataStart + databaseOffset));
    }

    // Header last: it carries the CRC of the record table and its own CRC.
    std::copy(std::begin(kMagic), std::end(kMagic), file.begin());
    // Generation-1 maps get their own format version and a model id of 0.
    putU16(out, header::kFormatVersion, generation1_ ? kGeneration1FormatVersion : kFormatVersion);
    putU16(out, header::kNewerFirmwareFlag, in_.olderFirmware ? 0 : 1);
    putU32(out, header::kFirmwareVersion, std::bit_cast<std::uint32_t>(in_.firmwareVersion));
    putText(out, header::kMapName, header::kMapNameWidth, fileText(in_.mapName));
    putU32(out, header::kCreatedFileDate, dosDateTime(in_.created));
    putU32(out, header::kGroupCount, static_cast<std::uint32_t>(groups_.size()));
    putU32(out, header::kDataStart, dataStart);
    // The record offset table is already filled, so its CRC is final here.
    putU32(out, header::kRecordTableCrc, crcOf(out.subspan(recordTable, 4u * slots_)));
    putU32(out, header::kDataLength, dataLength);
    putU32(out, header::kManualOffset, static_cast<std::uint32_t>(manualOffset));
    putU32(out, header::kManualLength, manualOffset != kAbsentMember ? static_cast<std::uint32_t>(manualMember.size()) : 0u);
    putU32(out, header::kUnitsOffset, unitsOffset);
    putU32(out, header::kUnitsLength, unitsLength_);
    putU32(out, header::kDatabaseOffset, static_cast<std::uint32_t>(databaseOffset));
    putU32(out, header::kDatabaseLength,
           databaseOffset != kAbsentMember ? static_cast<std::uint32_t>(databaseMember.size()) : 0u);
    putU32(out, header::kModelId, generation1_ ? 0u : in_.modelId);
    // The header CRC covers every header byte before its own field, so it comes after all other
    // header fields.
    putU32(out, header::kHeaderCrc, crcOf(out.first(header::kHeaderCrc)));

    // The trailer CRC covers the file from its first byte to the end of the data area, header and
    // tables included, so it is taken last; the end word follows it.
    const std::size_t covered = std::size_t{dataStart} + dataLength;
    putU32(out, covered, crcOf(out.first(covered)));
    putU32(out, covered + 4, kEndWord);
    result_.dataLength = dataLength;
  }

  void writeUnitsBlock(std::span<std::uint8_t> block) const {
    // This is the same category choice that gave unitsLength_, so the block fills exactly the span
    // made for it.
    const std::uint32_t categories = in_.olderFirmware ? units::kOlderFirmwareCategories : units::kCategories;
    putU32(block, 0, units::kMarker);
    putU32(block, 4, categories);
    putU32(block, 8, units::blockLength(categories));
    putU16(block, 12, 0);
    // With older firmware, only the first kOlderFirmwareCategories entries of unitConfigs are
    // written.
    for (std::uint32_t i = 0; i < categories; ++i) putU16(block, units::kFirstEntry + 2u * i, in_.unitConfigs[i]);
    const std::size_t covered = units::kFirstEntry + 2u * categories;
    // The CRC covers the block's fixed fields and its entries, and it sits right after them.
    putU32(block, covered, crcOf(block.first(covered)));
  }

  const MapInput& in_;
  const bool generation1_;
  const std::uint32_t slots_;
  const std::uint64_t budget_;
  const std::uint32_t unitsLength_;
  MapBuildResult result_;
  std::uint64_t dataLength_ = 0;
  // Starts at 0 and is never reset between groups, which is what makes the overlap test map-wide.
  std::int64_t previousAddress_ = 0;
  bool refused_ = false;
  bool stopped_ = false;
  // The chunks of the written groups, back to back. After a complete walk, its size equals
  // dataLength_ before the units block and records are added.
  Bytes chunks_;
  // Records in walk order, where index g is slot g.
  std::vector<WrittenGroup> groups_;
};

}  // namespace

// Each call builds a fresh MapBuild, so running state never carries from one build to the next.
MapBuildResult buildMapFile(const MapInput& input) { return MapBuild(input).run(); }

std::string invalidRegisterLine(bool allowInvalid, std::string_view name, std::string_view tag) {
  // Example: with invalid registers allowed, a row named Speed with tag SPD logs "Warning:
  // Register doesn't exist in firmware: Speed (SPD)"; otherwise the same line starts with "Error".
  std::string line = allowInvalid ? "Warning" : "Error";
  line += ": Register doesn't exist in firmware: ";
  line += name;
  line += " (";
  line += tag;
  line += ")";
  return line;
}

std::string emptyGroupLine(std::string_view groupName) {
  return "Error: Group '" + std::string(groupName) + "' is empty or has only invalid registers";
}

std::string addressOutOfRangeLine(std::string_view groupName) {
  return "Error: Group '" + std::string(groupName) + "' has addresses outside 0 to 65535";
}

std::string addressNotANumberLine(std::string_view groupName) {
  return "Error: Group '" + std::string(groupName) + "' has a starting address that is not a number";
}

std::string groupLeftOutLine(std::string_view groupName, std::uint32_t slotCount) {
  // Example: with 32 slots, the warning says only the first 32 groups are written.
  return "Warning: Group '" + std::string(groupName) + "' left out: only the first " + std::to_string(slotCount) +
         " groups are written to the map file of this target";
}

}  // namespace tolvane::map
