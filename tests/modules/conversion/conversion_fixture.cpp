/*
 * Sets up conversions of SDF files into the build 3106 profile against a made-up layout and
 * catalogue, and builds the input files the tests convert. The constructor fills the layout's
 * System, Network and Archive blocks and gives each version a source or target catalogue that
 * places four tracked values at old and new offsets. Convert writes the input to in.sdf, then
 * ConvertPaths assembles a ConverterModule from the fixture members and runs ConvertSdfFile into
 * out.sdf. Any message from the conversion is left in error_.
 */
#include "tests/modules/conversion/conversion_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tavrox::conversion::testing {

namespace {

// Both registerId and groupId take the placement's group, and the target flag chooses between
// offsets: kSystemValue yields 0x54 for a target list and 0x50 for a source list.
test::Register reg(const Placement& p, const char* manager, bool target, std::uint32_t attributes = 0) {
  test::Register r;
  r.registerId = p.group;
  r.groupId = p.group;
  r.manager = manager;
  r.className = "Manager Class";
  r.instance = 0;
  r.attributes = attributes;
  r.valueOffset = target ? p.newOffset : p.oldOffset;
  return r;
}

}  // namespace

// The record image holds the profile's System and Archive records back to back, so it is sized as
// their sum.
ConversionTest::ConversionTest() : recordImage_(profile_.sizes.system + profile_.sizes.archive) {
  in_ = (folder_ / "in.sdf").string();
  out_ = (folder_ / "out.sdf").string();

  layout_.blocksOf(LayoutRegion::System) = {{160, std::byte{0xD1}}, {48, std::byte{0xD2}}, {20, std::byte{0xD3}}};
  layout_.blocksOf(LayoutRegion::Network) = {{68, std::byte{0xC1}}, {800, std::byte{0xC2}}};
  layout_.blocksOf(LayoutRegion::Archive) = {{248, std::byte{0xA1}}, {248, std::byte{0xA2}}};

  // Each pass fills one side with the same four registers, so source and target lists differ only
  // in their value offsets.
  for (bool target : {false, true}) {
    test::CatalogueList& config = target ? targetConfig_ : sourceConfig_;
    config.add(reg(kSystemValue, "Mail Manager", target))
        .add(reg(kNetworkValue, "Network Manager", target))
        .add(reg(kArchiveValue, "Archive Manager", target));
    (target ? targetCollection_ : sourceCollection_).add(reg(kSystemText, "Archive Manager", target, 0x410));
  }
  // Only 3.106 gets the target lists, so a file of 3.041, 2.154 or 2.155 is read through the
  // source lists and written through the target ones.
  for (const char* version : {"3.041", "2.154", "2.155", "3.106"}) {
    const bool target = std::strcmp(version, "3.106") == 0;
    catalogue_.set(version, ListKind::Config, target ? targetConfig_ : sourceConfig_);
    catalogue_.set(version, ListKind::Collection, target ? targetCollection_ : sourceCollection_);
  }
}

ConversionTest::~ConversionTest() = default;

bool ConversionTest::Convert(const Bytes& input, const char* model) {
  test::WriteFileBytes(in_, input);
  return ConvertPaths(in_, out_, model);
}

ConverterModule ConversionTest::Module() {
  // The module's own Ref and Calibr lists are empty, so only Config and Collection registers
  // describe the new build.
  return {profile_, layout_, catalogue_, recordImage_,
          BuildLists{targetConfig_.data(), emptyList_.data(), emptyList_.data(), targetCollection_.data()}};
}

bool ConversionTest::ConvertPaths(const std::string& in, const std::string& out, const char* model) {
  const ConverterModule module = Module();
  // The context is reset before each run so that state from an earlier conversion does not carry
  // into the next one.
  context_ = ConversionContext{};
  return ConvertSdfFile(module, context_, in.c_str(), out.c_str(), "ignored", model, error_);
}

test::SdfContents ConversionTest::SameBuildFile() const {
  test::SdfContents contents;
  contents.model = "TavroA-G1";
  contents.version = "3.106";
  for (std::size_t i = 0; i < contents.deviceWords.size(); ++i)
    contents.deviceWords[i] = static_cast<std::uint16_t>(0x1100 + i);
  // The header's first word and layout code come from the profile's own template, so every record
  // matches build 3106 and is copied rather than rebuilt.
  const auto record = [&](Record r, const sdf::BlockHeaderTemplate& t, std::uint32_t size, std::uint8_t fill) {
    Bytes data = test::RecordData(t.words[0], t.layoutCode(), size, std::byte{fill});
    contents.records.push_back({r, std::move(data)});
  };
  contents.records.push_back({Record::Info, test::InfoData(63, "TavroA-G1", 3.106f)});
  record(Record::System, profile_.system, profile_.sizes.system, 0x51);
  record(Record::Calibration, profile_.calibration, profile_.sizes.calibration, 0x52);
  record(Record::Archive, profile_.archive, profile_.sizes.archive, 0x53);
  record(Record::Network, profile_.network, profile_.sizes.network, 0x54);
  return contents;
}

test::SdfContents ConversionTest::OlderBuildFile(const std::string& version) const {
  test::SdfContents contents;
  contents.model = "TavroA-G1";
  contents.version = version;
  for (std::size_t i = 0; i < contents.deviceWords.size(); ++i)
    contents.deviceWords[i] = static_cast<std::uint16_t>(0x2200 + i);
  contents.records.push_back({Record::Info, test::InfoData(62, "TavroA-G1", 3.041f)});

  // Layout codes and sizes that differ from the profile force a rebuild; the tracked words then
  // sit at each placement's old offset 0x50.
  Bytes system = test::RecordData(0xFFFA5000u, 0x01020304u, 1024, std::byte{0x61});
  test::PutU32(system, kSystemValue.oldOffset, kSystemWord);
  // Only the 16 label characters are copied, without the terminating null, at the System text's
  // old offset 0x200.
  std::memcpy(system.data() + kSystemText.oldOffset, kLabel, 16);
  contents.records.push_back({Record::System, std::move(system)});
  contents.records.push_back({Record::Calibration, test::RecordData(0xFFFB5000u, 0x01020305u, 2000, std::byte{0x62})});
  Bytes archive = test::RecordData(0xFFFE5000u, 0x01020306u, 600, std::byte{0x63});
  test::PutU32(archive, kArchiveValue.oldOffset, kArchiveWord);
  contents.records.push_back({Record::Archive, std::move(archive)});
  Bytes network = test::RecordData(0xFFFC5000u, 0x01020307u, 1420, std::byte{0x64});
  test::PutU32(network, kNetworkValue.oldOffset, kNetworkWord);
  contents.records.push_back({Record::Network, std::move(network)});
  return contents;
}

std::vector<std::string> ConversionTest::FolderEntries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
  // Sorting keeps the result independent of the order in which the directory is read.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tavrox::conversion::testing
