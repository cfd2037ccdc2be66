#pragma once
// Small hand-made catalogues and a stand-in for the module's defaults, so
// that the conversion can be driven without the generated module data.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "common/catalog_record.h"
#include "common/list_kind.h"
#include "modules/conversion/catalogue_source.h"
#include "modules/conversion/default_layout.h"

namespace tavrox::test {

// One catalogue record; fields the conversion does not read stay zero.
struct Register {
  std::uint32_t registerId = 0;
  std::uint32_t groupId = 0;
  std::string manager = "Flow Computer";
  std::string className = "Input Block";
  std::uint32_t instance = 1;
  std::string map = "Config";
  std::uint32_t attributes = 0;
  std::uint32_t valueOffset = 0;
};

// A list of records closed by its end entry, as the getters hand lists out.
class CatalogueList {
 public:
  CatalogueList() { records_.resize(1, endEntry()); }
  explicit CatalogueList(const std::vector<Register>& registers);

  CatalogueList& add(const Register& r);
  // Appends records after the end entry, where no reader may look.
  CatalogueList& addBeyondEnd(const Register& r);
  [[nodiscard]] const CatalogRecord* data() const noexcept { return records_.data(); }

 private:
  static CatalogRecord endEntry();
  std::vector<CatalogRecord> records_;
};

[[nodiscard]] CatalogRecord MakeRecord(const Register& r);

// Lists by family and kind, recording every request.
class FakeCatalogue final : public conversion::CatalogueSource {
 public:
  struct Request {
    bool firmwareFamily;
    ListKind kind;
    std::string version;
    std::string target;
    friend bool operator==(const Request&, const Request&) = default;
  };

  // Lists for requests with this version text (any target); unknown versions get an empty list.
  void set(const std::string& version, ListKind kind, const CatalogueList& list) {
    lists_[{version, kind}] = list.data();
  }

  const CatalogRecord* FirmwareList(ListKind kind, const char* version) const override;
  const CatalogRecord* TargetList(ListKind kind, const char* version, const char* target) const override;

  mutable std::vector<Request> requests;

 private:
  const CatalogRecord* find(const char* version, ListKind kind) const;
  std::map<std::pair<std::string, ListKind>, const CatalogRecord*> lists_;
  CatalogueList empty_;
};

// Default blocks of a small made-up layout: per region, blocks back to back
// from offset 0x40, ids counting from the region's block id + 1, payloads
// filled with a byte of their own.
class FakeLayout final : public conversion::DefaultLayout {
 public:
  struct Block {
    std::uint32_t payload;
    std::byte fill;
  };

  bool EnsureImage() override {
    ++ensureCalls;
    return verified;
  }
  bool FillHolder() override {
    ++holderFills;
    return true;
  }
  bool WriteDefaultBlocks(conversion::LayoutRegion region, std::span<std::byte> record) override;
  bool RefreshDefaultBlockCrcs(conversion::LayoutRegion region, std::span<std::byte> record) override;
  // A region whose blocks the stand-in refuses to write, as a broken module build would.
  std::optional<conversion::LayoutRegion> refusedRegion;

  std::vector<Block>& blocksOf(conversion::LayoutRegion region) { return blocks_[static_cast<int>(region)]; }
  // Where block `index` of a region starts and ends (the end is where its CRC lies).
  [[nodiscard]] std::pair<std::size_t, std::size_t> span(conversion::LayoutRegion region, std::size_t index);

  bool verified = true;
  int ensureCalls = 0;
  int holderFills = 0;
  std::vector<conversion::LayoutRegion> writes;

 private:
  std::vector<Block> blocks_[3];
};

}  // namespace tavrox::test
