#include "modules/conversion/sdf_conversion.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "common/crc32.h"
#include "common/packed_field.h"
#include "modules/conversion/catalogue_lookups.h"
#include "modules/conversion/conversion_files.h"
#include "modules/conversion/converter_messages.h"
#include "modules/conversion/record_mapping.h"
#include "modules/conversion/version_number.h"
#include "modules/sdf/block_header.h"
#include "modules/sdf/device_record.h"
#include "modules/sdf/group_header.h"
#include "modules/sdf/info_record.h"
#include "modules/sdf/sdf_header.h"

namespace tavrox::conversion {
namespace {

using sdf::GroupRecord;
using Failure = const char*;  // a message, or null when the step succeeded

constexpr float kArchiveRecordAbove = 2.154f;  // files of later versions hold an Archive record
constexpr std::string_view kFirmwareFamilyModel = "TavroAG1";
// The TavroB-G2 is described by the TavroC-G2's catalogue.
constexpr std::string_view kDescribedByTavroCG2 = "TavroBG2";
constexpr const char* kTavroCG2 = "TavroCG2";

// The message of a record whose data is shorter than its header states.
Failure wrongDataSize(GroupRecord record) noexcept {
  switch (record) {
    case GroupRecord::Info: return messages::kWrongInfoRecordSize;
    case GroupRecord::System: return messages::kWrongSystemRecordHeaderSize;
    case GroupRecord::Calibration: return messages::kWrongCalibrationRecordHeaderSize;
    case GroupRecord::Archive: return messages::kWrongArchiveRecordHeaderSize;
    case GroupRecord::Network: return messages::kWrongNetworkRecordHeaderSize;
  }
  return messages::kWrongGroupRecordHeaderSize;
}

LayoutRegion regionOf(GroupRecord record) noexcept {
  switch (record) {
    case GroupRecord::Network: return LayoutRegion::Network;
    case GroupRecord::Archive: return LayoutRegion::Archive;
    default: return LayoutRegion::System;
  }
}

RecordSelection selectionOf(GroupRecord record) noexcept {
  switch (record) {
    case GroupRecord::Network: return RecordSelection::Network;
    case GroupRecord::Archive: return RecordSelection::Archive;
    default: return RecordSelection::System;
  }
}

// Writes the new file and keeps its running CRCs: the whole-file CRC over
// everything after the header, the record CRC over one group header and
// its data.
class SdfWriter {
 public:
  explicit SdfWriter(OutputFile& file) : file_(file) {}

  void WriteHeader(std::span<const std::byte> header) { ok_ = file_.Write(header) && ok_; }
  void Write(std::span<const std::byte> bytes) {
    fileCrc_.update(bytes);
    recordCrc_.update(bytes);
    ok_ = file_.Write(bytes) && ok_;
  }
  void BeginRecord(std::span<const std::byte> groupHeader) {
    recordCrc_ = Crc32();
    Write(groupHeader);
  }
  void EndRecord() { WriteWord(recordCrc_.value()); }
  void WriteFileEnd() {
    WriteWord(fileCrc_.value());
    std::array<std::byte, 4> trailer{};
    packed::store<std::uint32_t>(trailer.data(), 0, sdf::kTrailingWord);
    ok_ = file_.Write(trailer) && ok_;
  }
  [[nodiscard]] bool ok() const noexcept { return ok_; }

 private:
  void WriteWord(std::uint32_t value) {
    std::array<std::byte, 4> word{};
    packed::store<std::uint32_t>(word.data(), 0, value);
    Write(word);
  }

  OutputFile& file_;
  Crc32 fileCrc_;
  Crc32 recordCrc_;
  bool ok_ = true;
};

class Conversion {
 public:
  Conversion(const ConverterModule& module, ConversionContext& context, InputFile& input, SdfWriter& writer)
      : module_(module), profile_(module.profile), context_(context), input_(input), out_(writer) {}

  Failure Run(const char* model) {
    if (Failure f = Header(model)) return f;
    if (Failure f = DeviceRecord()) return f;
    if (Failure f = InfoRecord()) return f;
    if (Failure f = ImageRecord(GroupRecord::System)) return f;
    if (Failure f = CalibrationRecord()) return f;
    if (context_.targetVersion > kArchiveRecordAbove) {
      const bool oldFileHasArchive = context_.sourceVersion > kArchiveRecordAbove;
      if (Failure f = oldFileHasArchive ? ImageRecord(GroupRecord::Archive) : DefaultArchiveRecord()) return f;
    }
    if (Failure f = ImageRecord(GroupRecord::Network)) return f;
    out_.WriteFileEnd();
    return nullptr;
  }

 private:
  Failure Header(const char* model) {
    sdf::HeaderBytes old{};
    if (!input_.Read(old)) return messages::kWrongSdfHeaderSize;
    sdf::HeaderBytes fresh = sdf::BuildSdfHeader(profile_.versionText, sdf::PackDateTime());
    sdf::CopyHeaderIdentity(fresh, old);
    sdf::SealSdfHeader(fresh);
    out_.WriteHeader(fresh);

    const sdf::HeaderText oldVersion = sdf::HeaderVersionText(old);
    const sdf::HeaderText newVersion = sdf::HeaderVersionText(fresh);
    context_.sourceVersion = ReadVersionNumber(oldVersion.c_str());
    context_.targetVersion = ReadVersionNumber(newVersion.c_str());
    BindSourceLists(context_, module_.catalogue, oldVersion.c_str(), model);
    BindTargetLists(context_, module_.ownLists);
    return nullptr;
  }

  Failure DeviceRecord() {
    sdf::DeviceRecordBytes old{};
    if (!input_.Read(old)) return messages::kWrongDeviceRecordHeaderSize;
    out_.Write(sdf::BuildDeviceRecord(profile_.sizes, true));
    return nullptr;
  }

  // Reads an old group header and the data it states. The stated size is
  // checked against the largest record and against what the file still
  // holds before anything is allocated, with the same message as a short
  // read.
  Failure ReadOldRecord(GroupRecord record, std::vector<std::byte>& data) {
    sdf::GroupHeaderBytes header{};
    if (!input_.Read(header)) return messages::kWrongGroupRecordHeaderSize;
    out_.BeginRecord(sdf::BuildGroupHeader(record, profile_.sizes.of(record)));
    // A size no build's record has is refused before anything is allocated
    // for it, however much the file (a sparse one, say) still holds.
    const std::uint32_t stated = sdf::DecodeGroupHeader(header).dataSize;
    if (stated > sdf::kLargestRecordData || stated > input_.remaining()) return wrongDataSize(record);
    data.resize(stated);
    if (!input_.Read(data)) return wrongDataSize(record);
    return nullptr;
  }

  Failure SkipOldCrc(Failure whenMissing) {
    std::array<std::byte, sdf::kCrcSize> crc{};
    return input_.Read(crc) ? nullptr : whenMissing;
  }

  Failure InfoRecord() {
    std::vector<std::byte> old;
    if (Failure f = ReadOldRecord(GroupRecord::Info, old)) return f;
    const std::size_t size = profile_.sizes.info;
    std::vector<std::byte> data;
    if (sdf::InfoRecordEntryCount(old) == sdf::info_record::kCurrentEntryCount && old.size() >= size) {
      data.assign(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(size));
    } else {
      data = sdf::BuildInfoRecord(profile_.modelText, context_.targetVersion);
      data.resize(size);
    }
    out_.Write(data);
    if (Failure f = SkipOldCrc(messages::kUnableToReadRecordCrc)) return f;
    out_.EndRecord();
    return nullptr;
  }

  // The record image cleared, with the record's freshly stamped block
  // header at its start; the span covers the record's data.
  std::span<std::byte> StartImage(GroupRecord record) {
    std::fill(module_.recordImage.begin(), module_.recordImage.end(), std::byte{0});
    const std::span<std::byte> image = module_.recordImage.first(profile_.sizes.of(record));
    const sdf::BlockHeaderBytes header = profile_.templateOf(record).bytes();
    std::copy(header.begin(), header.end(), image.begin());
    sdf::StampBlockHeader(image.first<sdf::kBlockHeaderSize>(), sdf::PackDateTime());
    return image;
  }

  bool SameLayout(GroupRecord record, std::span<const std::byte> old) const {
    return sdf::BlockLayoutCode(old) == profile_.templateOf(record).layoutCode();
  }

  const CatalogueLookups& Lookups() {
    if (!lookups_) lookups_.emplace(context_);
    return *lookups_;
  }

  // System, Archive and Network: copied when the layouts match, else
  // rebuilt from the defaults with the old values mapped in.
  Failure ImageRecord(GroupRecord record) {
    std::vector<std::byte> old;
    if (Failure f = ReadOldRecord(record, old)) return f;
    const std::span<std::byte> image = StartImage(record);
    if (SameLayout(record, old)) {
      // A matching record too short to fill the new one cannot be copied.
      if (old.size() < image.size()) return wrongDataSize(record);
      std::copy_n(old.begin(), image.size(), image.begin());
    } else {
      const LayoutRegion region = regionOf(record);
      if (!module_.layout.WriteDefaultBlocks(region, image)) return messages::kDefaultImageDamaged;
      MapRecordRegisters(Lookups(), old, image, selectionOf(record));
      if (record == GroupRecord::System) CopyTextRegisters(Lookups(), old, image);
      if (!module_.layout.RefreshDefaultBlockCrcs(region, image)) return messages::kDefaultImageDamaged;
    }
    out_.Write(image);
    if (record != GroupRecord::Network) {
      if (Failure f = SkipOldCrc(messages::kUnableToReadRecordCrc)) return f;
    }
    out_.EndRecord();
    return nullptr;
  }

  // Files of versions up to 2.154 have no Archive record: the new file gets
  // the defaults, and nothing is read.
  Failure DefaultArchiveRecord() {
    out_.BeginRecord(sdf::BuildGroupHeader(GroupRecord::Archive, profile_.sizes.archive));
    const std::span<std::byte> image = StartImage(GroupRecord::Archive);
    if (!module_.layout.WriteDefaultBlocks(LayoutRegion::Archive, image) ||
        !module_.layout.RefreshDefaultBlockCrcs(LayoutRegion::Archive, image)) {
      return messages::kDefaultImageDamaged;
    }
    out_.Write(image);
    out_.EndRecord();
    return nullptr;
  }

  // Calibration values are not carried across layouts: another layout gets
  // the stamped block header and zeros.
  Failure CalibrationRecord() {
    std::vector<std::byte> old;
    if (Failure f = ReadOldRecord(GroupRecord::Calibration, old)) return f;
    std::vector<std::byte> data(profile_.sizes.calibration);
    sdf::BlockHeaderBytes header = profile_.calibration.bytes();
    sdf::StampBlockHeader(header, sdf::PackDateTime());
    if (SameLayout(GroupRecord::Calibration, old)) {
      if (old.size() < data.size()) return messages::kWrongCalibrationRecordHeaderSize;
      std::copy_n(old.begin(), data.size(), data.begin());
    } else {
      std::copy_n(header.begin(), std::min(header.size(), data.size()), data.begin());
    }
    out_.Write(data);
    if (Failure f = SkipOldCrc(messages::kUnabledToReadRecordCrc)) return f;
    out_.EndRecord();
    return nullptr;
  }

  const ConverterModule& module_;
  const ConverterProfile& profile_;
  ConversionContext& context_;
  InputFile& input_;
  SdfWriter& out_;
  std::optional<CatalogueLookups> lookups_;
};

bool fail(char* error, Failure message) {
  messages::report(error, message);
  return false;
}

}  // namespace

bool IsKnownSourceModel(const char* model) noexcept {
  if (model == nullptr) return false;
  const std::string_view text = model;
  return text == kFirmwareFamilyModel || text == kDescribedByTavroCG2 || text == kTavroCG2;
}

void BindSourceLists(ConversionContext& context, const CatalogueSource& catalogue, const char* version,
                     const char* model) {
  const std::string_view modelText = model != nullptr ? model : "";
  if (modelText == kFirmwareFamilyModel) {
    context.sourceConfigWalked = catalogue.FirmwareList(ListKind::Config, version);
    context.sourceConfigLookedUp = catalogue.FirmwareList(ListKind::Config, version);
    context.sourceRef = catalogue.FirmwareList(ListKind::Ref, version);
    context.sourceCalibr = catalogue.FirmwareList(ListKind::Calibr, version);
    context.sourceCollection = catalogue.FirmwareList(ListKind::Collection, version);
    return;
  }
  const char* target = modelText == kDescribedByTavroCG2 ? kTavroCG2 : model;
  context.sourceConfigWalked = catalogue.TargetList(ListKind::Config, version, target);
  context.sourceConfigLookedUp = catalogue.TargetList(ListKind::Config, version, target);
  context.sourceRef = catalogue.TargetList(ListKind::Ref, version, target);
  context.sourceCalibr = catalogue.TargetList(ListKind::Calibr, version, target);
  context.sourceCollection = catalogue.TargetList(ListKind::Collection, version, target);
}

void BindTargetLists(ConversionContext& context, const BuildLists& own) noexcept {
  context.targetConfigByOffset = own.config;
  context.targetConfigById = own.config;
  context.targetRef = own.ref;
  context.targetCalibr = own.calibr;
  context.targetCollection = own.collection;
}

bool ConvertSdfFile(const ConverterModule& module, ConversionContext& context, const char* inputPath,
                    const char* outputPath, const char* version, const char* model, char* error) {
  std::optional<InputFile> input = InputFile::Open(inputPath);
  if (!input) return fail(error, messages::kUnableToOpenInputFile);
  return ConvertSdfFile(module, context, *input, outputPath, version, model, error);
}

bool ConvertSdfFile(const ConverterModule& module, ConversionContext& context, InputFile& input,
                    const char* outputPath, const char* /*version: the target is always the module's build*/,
                    const char* model, char* error) {
  // Without the old file's model its lists are unknown, and values would be
  // carried from the wrong places: refuse before the output is touched.
  if (!IsKnownSourceModel(model)) return fail(error, messages::kUnknownSourceModel);
  // Nor can a module without its own lists place any value.
  const BuildLists& own = module.ownLists;
  if (own.config == nullptr || own.ref == nullptr || own.calibr == nullptr || own.collection == nullptr) {
    return fail(error, messages::kDefaultImageDamaged);
  }

  // A module whose record buffer cannot hold its own records, or whose
  // default image is damaged, would write a configuration that only looks
  // right: refuse before the output is touched.
  const sdf::RecordSizes& sizes = module.profile.sizes;
  const std::uint32_t smallest = std::min({sizes.system, sizes.archive, sizes.network, sizes.calibration});
  if (module.recordImage.size() < std::size_t{sizes.system} + sizes.archive || smallest < sdf::kBlockHeaderSize ||
      !module.layout.EnsureImage() || !module.layout.FillHolder()) {
    return fail(error, messages::kDefaultImageDamaged);
  }

  // An output that is the input is refused: writing the output would
  // otherwise destroy the input before it is read.
  if (input.IsSameFileAs(outputPath)) return fail(error, messages::kSameInputAndOutput);
  OutputFile::Created created = OutputFile::Create(outputPath);
  if (!created.file) {
    return fail(error, created.folderNotWritable ? messages::kOutputFolderNotWritable
                                                 : messages::kUnableToCreateOutputFile);
  }
  OutputFile& output = *created.file;

  SdfWriter writer(output);
  Conversion conversion(module, context, input, writer);
  if (Failure f = conversion.Run(model)) return fail(error, f);
  if (!writer.ok() || !output.Commit()) return fail(error, messages::kUnableToWriteOutputFile);
  return true;
}

}  // namespace tavrox::conversion
