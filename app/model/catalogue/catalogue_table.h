#pragma once
// The register catalogue of the firmware and target in use: every register
// the user can put into a design, as a tree. Register rows (one per admitted
// catalogue record) hang below group rows (manager, class, instance and
// category levels) through their parent id.
//
// Rows are filled from the catalogue library's lists in this order: Config,
// Collection, Ref, the addition list (when the firmware has one), then the
// program's command and Enron archive tables; all group rows follow, in
// ascending order of their node ids.
//
// The table never copies a list: its rows point into the library's (or a
// module's) records, which live as long as the process, and into the
// program's static tables. Only the few names made up here are owned.
//
// Loading only asks the library for its lists; the rows (register rows and
// the group rows of the tree) are made when a caller first asks for rows,
// the indexes when a caller first looks a row up. A catalogue that only
// re-resolves tags (firstRegistersWithTags) makes neither. The parts made on
// request make the table a single-thread object, like all of the design
// model.
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/model/support/text_encoding.h"
#include "common/catalog_record.h"
#include "common/catalogue_entries.h"
#include "common/tag_index.h"

namespace tolvane {

class CatalogueLibrary;

// Parent id of a manager row: the root of the tree.
inline constexpr std::uint32_t kCatalogueRootId = 0xFFFFFFFFu;

// [Debug] Access values that widen admission.
inline constexpr int kAccessConversionManager = 1;  // also "Conversion Manager" records
inline constexpr int kAccessEverything = 2;         // every record

// How a list is walked: the kind decides keys, names and flags.
enum class CatalogueListRole : std::uint8_t { Config, Collection, Ref, Addition, Static };

struct CatalogueRow {
  std::int32_t recId = 0;
  std::uint32_t parentId = kCatalogueRootId;  // node id of the row above
  std::uint32_t registerId = 0;               // the record's RegisterID; a group row's node id
  std::string_view tagId;                     // empty on group rows
  std::string_view groupName;                 // what the tree shows: display name or group label
  std::string_view manager;
  std::string_view className;
  std::int32_t instance = 0;
  std::string_view map;           // category text
  std::string_view registerName;  // the display name again; empty on group rows
  std::uint32_t attributes = 0;
  std::uint32_t modbusFlags = 0;  // adjusted by the list's kind
  const tavrox::CatalogRecord* record = nullptr;  // the source record; null on group rows

  [[nodiscard]] bool isGroup() const noexcept { return record == nullptr; }
};

// What re-resolution needs of a register row.
struct CatalogueRegisterFacts {
  std::string_view tagId;
  std::uint32_t registerId = 0;
  std::uint32_t modbusFlags = 0;  // adjusted by the list's kind
};

// The lists the table was built from, as the library answered them.
struct CatalogueLists {
  const tavrox::CatalogRecord* config = nullptr;
  const tavrox::CatalogRecord* calibr = nullptr;  // fetched, not part of the tree
  const tavrox::CatalogRecord* collection = nullptr;
  const tavrox::CatalogRecord* ref = nullptr;
  const tavrox::CatalogRecord* addition = nullptr;  // null when the firmware has none
  const tavrox::OverrideEntry* overrides = nullptr;
  std::uint32_t overrideCount = 0;
  // The tag indexes of the lists that tags are looked up in, where the
  // library has them; a lookup through them reads no other record.
  std::optional<tavrox::TagIndex> configTags;
  std::optional<tavrox::TagIndex> collectionTags;
  std::optional<tavrox::TagIndex> refTags;
  std::optional<tavrox::TagIndex> additionTags;
};

// Asks the library for the lists of a firmware and target: the generation-1
// target takes the firmware family's lists (the addition list only above
// firmware 3004), every other target the target family's.
[[nodiscard]] CatalogueLists fetchCatalogueLists(const CatalogueLibrary& library, const std::string& firmware,
                                                 const std::string& model);

class CatalogueTable {
 public:
  CatalogueTable() = default;
  CatalogueTable(CatalogueTable&&) noexcept = default;
  CatalogueTable& operator=(CatalogueTable&&) noexcept = default;
  // Rows point into the owned names; a copy would point into the original.
  CatalogueTable(const CatalogueTable&) = delete;
  CatalogueTable& operator=(const CatalogueTable&) = delete;

  // The catalogue of a firmware and target. debugAccess is the [Debug]
  // Access setting (0 unless debugging).
  static CatalogueTable load(const CatalogueLibrary& library, const std::string& firmware,
                             const std::string& model, int debugAccess = 0);
  // The same from lists already fetched.
  static CatalogueTable build(const CatalogueLists& lists, const std::string& firmware, const std::string& model,
                              int debugAccess = 0);

  // The firmware and target the catalogue describes, and the firmware number.
  [[nodiscard]] const std::string& firmwareVersion() const noexcept { return firmwareVersion_; }
  [[nodiscard]] const std::string& deviceModelName() const noexcept { return deviceModelName_; }
  [[nodiscard]] std::int32_t firmwareNumber() const noexcept { return firmwareNumber_; }
  [[nodiscard]] int debugAccess() const noexcept { return debugAccess_; }
  // The table is the catalogue of this firmware and target, with this
  // admission: a caller that needs that catalogue can use it as it is.
  [[nodiscard]] bool describes(std::string_view firmware, std::string_view model, int debugAccess) const noexcept {
    return loaded_ && firmware == firmwareVersion_ && model == deviceModelName_ && debugAccess == debugAccess_;
  }
  // Firmware older than the first with the newer K-factor categories.
  [[nodiscard]] bool isOlderFirmware() const noexcept;

  [[nodiscard]] const CatalogueLists& lists() const noexcept { return lists_; }
  [[nodiscard]] std::uint32_t overrideListSize() const noexcept { return lists_.overrideCount; }

  // Register rows first, then group rows.
  [[nodiscard]] std::span<const CatalogueRow> rows() const;
  [[nodiscard]] std::span<const CatalogueRow> registerRows() const;
  [[nodiscard]] std::span<const CatalogueRow> groupRows() const;
  // The next running number after the register rows (dropped records count).
  [[nodiscard]] std::int32_t registerRecIdEnd() const;

  // For each of the tags, the first register row (in row order) with that
  // tag and a non-zero id; tags no such row has are left out. Needs no rows
  // either: with the lists' tag indexes it reads only the records of the
  // tags, without them it walks the lists until every tag is found.
  using TagFacts = std::unordered_map<std::string_view, CatalogueRegisterFacts>;
  [[nodiscard]] TagFacts firstRegistersWithTags(const std::unordered_set<std::string_view>& tags) const;

  // First register row (in row order) with this RegisterID; null when none.
  [[nodiscard]] const CatalogueRow* findByRegisterId(std::uint32_t registerId) const;
  // All register rows with this RegisterID, in row order.
  [[nodiscard]] std::vector<const CatalogueRow*> findAllByRegisterId(std::uint32_t registerId) const;
  // First register row (in row order) with this tag; an empty tag finds nothing.
  [[nodiscard]] const CatalogueRow* findByTagId(std::string_view tagId) const;

 private:
  friend class CatalogueBuilder;
  void buildRows() const;
  void buildIndexes() const;

  std::string firmwareVersion_;
  std::string deviceModelName_;
  std::int32_t firmwareNumber_ = 3000;
  int debugAccess_ = 0;
  bool loaded_ = false;
  CatalogueLists lists_;
  // Made on first request (see above).
  mutable bool rowsBuilt_ = false;
  mutable bool indexesBuilt_ = false;
  mutable std::vector<CatalogueRow> rows_;
  mutable std::size_t registerRowCount_ = 0;
  mutable std::int32_t registerRecIdEnd_ = 0;
  mutable std::deque<std::string> ownedNames_;      // names made up here; stable addresses
  mutable std::vector<std::uint32_t> byRegisterId_;  // register-row positions sorted by (RegisterID, position)
  mutable std::vector<std::uint32_t> byTagId_;       // register-row positions sorted by (TagID, position)
};

}  // namespace tolvane
