#pragma once
// The converter as the fuzzer drives it: a build with small records, so
// that short inputs reach both the copy and the rebuild of every record,
// and catalogues whose registers cover every rule of the value mapping,
// some of them with offsets outside the records.
#include <cstdint>
#include <string>

#include "modules/conversion/converter_profile.h"
#include "tests/modules/conversion/support/catalogue_fixture.h"

namespace tavrox::fuzz {

inline constexpr conversion::ConverterProfile kFuzzProfile{
    "TavroA-G1",
    "3.106",
    3106,
    {516, 1024, 256, 512, 512},
    conversion::blockTemplate(sdf::kSystemBlockId, 3106, 1, 2, 3, 0x5151AAAA, 4, 5, 1024),
    conversion::blockTemplate(sdf::kCalibrationBlockId, 3106, 1, 2, 3, 0x5252BBBB, 4, 5, 256),
    conversion::blockTemplate(sdf::kNetworkBlockId, 3106, 1, 2, 3, 0x5353CCCC, 4, 5, 512),
    conversion::blockTemplate(sdf::kArchiveBlockId, 3106, 1, 2, 3, 0x5454DDDD, 4, 5, 512)};

// The same lists whatever version is asked for: the old file's version
// still decides which mapping rules apply.
class FuzzCatalogue final : public conversion::CatalogueSource {
 public:
  FuzzCatalogue() {
    using test::Register;
    const auto add = [this](std::uint32_t id, std::uint32_t group, const char* manager, const char* cls,
                            std::uint32_t instance, std::uint32_t attributes, std::uint32_t oldOffset,
                            std::uint32_t newOffset) {
      Register r{id, group, manager, cls, instance, "Config", attributes, oldOffset};
      oldConfig_.add(r);
      r.registerId = id ^ 0x100;  // every register renumbered in the new build
      r.valueOffset = newOffset;
      newConfig_.add(r);
    };
    add(0x10101100, 0x10101100, "Mail Manager", "Manager Class", 0, 0, 0x50, 0x54);
    add(0x10101101, 0x10101101, "Mail Manager", "Manager Class", 0, 0x200, 0x54, 0x58);  // reference
    add(0x10101102, 0x10101102, "Mail Manager", "Manager Class", 0, 0x200, 0x3FC, 0x100);
    add(0x2079A001, 0x2079A001, "Flow Computer", "Input Block", 1, 0, 0x60, 0x104);
    add(0x2079B001, 0x2079B001, "Flow Computer", "Input Block", 1, 0, 0x64, 0x108);
    add(0x20A01002, 0x20A01002, "Flow Computer", "Input Block", 1, 0, 0x68, 0x10C);
    add(0x20B01024, 0x20B01024, "Flow Computer", "Input Block", 1, 0, 0x3F8, 0x110);
    add(0x40101100, 0x40101100, "Protocol Manager", "Wi Fi Manager", 1, 0, 0x70, 0x114);
    add(0x40204100, 0x40204100, "Protocol Manager", "Serial Port", 4, 0x200, 0x74, 0x118);
    add(0x30101100, 0x30101100, "Real Time Manager", "Manager Class", 0, 0, 0x400, 0x11C);  // beyond the old record
    add(0x30101101, 0x30101101, "Real Time Manager", "Manager Class", 0, 0, 0x78, 0x3FE);   // beyond the new record
    add(0x30101102, 0x30101102, "Real Time Manager", "Manager Class", 0, 0, 0xFFFFFFFF, 0x120);
    add(0x50101100, 0x50101100, "Network Manager", "Manager Class", 0, 0x200, 0x50, 0x5C);
    add(0x50101101, 0x50101101, "Network Manager", "Manager Class", 0, 0, 0x1FC, 0x1FC);
    add(0x60301100, 0x60301100, "Archive Manager", "Flow Archive", 1, 0x200, 0x50, 0x58);
    add(0x60301101, 0x60301101, "Archive Manager", "Flow Archive", 1, 0, 0x1FC, 0x200);
    oldRef_.add({0x70101100, 0x70101180, "Conversion Manager", "Manager Class", 0, "Config", 0, 0});
    newRef_.add({0x70101133, 0x70101180, "Conversion Manager", "Manager Class", 0, "Config", 0, 0});
    Register calibration{0x20402000, 0x20402000, "Flow Computer", "Input Block", 1, "Calibration", 0, 0x7C};
    oldConfig_.add(calibration);
    oldConfig_.add({0x10101103, 0x10101103, "Mail Manager", "Manager Class", 0, "Config", 0, 0x80});
    newConfig_.add({0x10101103, 0x10101103, "Mail Manager", "Manager Class", 0, "Config", 0, 0x124});

    const auto text = [this](std::uint32_t group, std::uint32_t attributes, std::uint32_t oldOffset,
                             std::uint32_t newOffset) {
      Register r{group, group, "Archive Manager", "Flow Computer Labels", 0, "Device", attributes, oldOffset};
      oldCollection_.add(r);
      r.valueOffset = newOffset;
      newCollection_.add(r);
    };
    text(0x60600000, 0x410, 0x200, 0x300);
    text(0x60600100, 0x428, 0x210, 0x3D8);
    text(0x60600200, 0x428, 0x3F0, 0x340);  // runs past the old record
    text(0x60700000, 0xC00, 0x100, 0x100);  // longer than either record
  }

  // The lists of the build converted to, as a module holds its own.
  [[nodiscard]] conversion::BuildLists Own() const {
    return {newConfig_.data(), newRef_.data(), empty_.data(), newCollection_.data()};
  }

  const CatalogRecord* FirmwareList(ListKind kind, const char* version) const override { return list(kind, version); }
  const CatalogRecord* TargetList(ListKind kind, const char* version, const char*) const override {
    return list(kind, version);
  }

 private:
  const CatalogRecord* list(ListKind kind, const char* version) const {
    const bool target = version != nullptr && std::string(version) == kFuzzProfile.versionText;
    switch (kind) {
      case ListKind::Config: return (target ? newConfig_ : oldConfig_).data();
      case ListKind::Ref: return (target ? newRef_ : oldRef_).data();
      case ListKind::Collection: return (target ? newCollection_ : oldCollection_).data();
      default: return empty_.data();
    }
  }

  test::CatalogueList oldConfig_, newConfig_, oldRef_, newRef_, oldCollection_, newCollection_, empty_;
};

inline void SetUpFuzzLayout(test::FakeLayout& layout) {
  layout.blocksOf(conversion::LayoutRegion::System) = {
      {160, std::byte{0xD1}}, {48, std::byte{0xD2}}, {20, std::byte{0xD3}}};
  layout.blocksOf(conversion::LayoutRegion::Network) = {{68, std::byte{0xC1}}, {200, std::byte{0xC2}}};
  layout.blocksOf(conversion::LayoutRegion::Archive) = {{248, std::byte{0xA1}}};
}

}  // namespace tavrox::fuzz
