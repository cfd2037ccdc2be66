#include "app/model/catalogue/retarget.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/catalogue/catalogue_table.h"
#include "app/model/design/design_database.h"
#include "app/model/design/design_open.h"
#include "app/model/design/design_state.h"
#include "app/model/design/register_fields.h"
#include "app/model/registers/register_attributes.h"
#include "common/catalog_record.h"
#include "common/register_id.h"

namespace tolvane {

std::optional<std::uint32_t> parseRegisterStr(std::string_view text) noexcept {
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
  } else if (text.starts_with("$")) {
    text.remove_prefix(1);
  } else {
    return std::nullopt;
  }
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string formatRegisterStr(std::uint32_t registerId) { return fmt::format("0x{:08X}", registerId); }

namespace {

constexpr std::uint32_t kArrayElementFlags = 0x00100000u;
// A text array has at most 63 characters, far fewer elements than this.
constexpr std::uint32_t kMaxElementIndex = 64;

using TagMap = CatalogueTable::TagFacts;

// Tag -> the facts of the first register row (in row order) with that tag
// and a non-zero id, for the tags the rows use. Group rows carry no tag and
// resolve nothing.
TagMap resolveTags(const CatalogueTable& catalogue, const std::vector<RegisterRow>& rows) {
  std::unordered_set<std::string_view> tags;
  for (const RegisterRow& row : rows) {
    if (row.registerId != kPseudoRegisterId && !row.tagIdStr.empty()) tags.insert(row.tagIdStr);
  }
  return catalogue.firstRegistersWithTags(tags);
}

// Position of an array element within its array. Elements are stored one
// row each, consecutive, with the same tag; a row's own id and RegisterStr
// give its index. Where they cannot (a row marked invalid, or a RegisterStr
// that is missing or damaged) the row's place in the run of its array
// stands in, so that an array that comes back after an invalid spell gets
// distinct ids again.
class ElementIndexer {
 public:
  std::uint32_t indexOf(const RegisterRow& row) {
    if (runLength_ > 0 && row.tagIdStr == runTag_) {
      ++runPosition_;
    } else {
      runTag_ = row.tagIdStr;
      runPosition_ = 0;
    }
    runLength_ = 1;
    if (row.registerId != tavrox::kInvalidRegisterId) {
      if (const auto base = parseRegisterStr(row.registerStr)) {
        const std::uint32_t index = row.registerId - *base;
        if (index < kMaxElementIndex) return index;
      }
    }
    const std::uint32_t elements = RegisterAttributes(row.attributes).textElements();
    return runPosition_ % elements;
  }
  void endRun() { runLength_ = 0; }

 private:
  std::string runTag_;
  std::uint32_t runPosition_ = 0;
  std::uint32_t runLength_ = 0;
};

// Re-resolves one row; returns whether any stored field changed.
bool resolveRow(RegisterRow& row, std::uint32_t index, bool isArray, const TagMap& tags) {
  const std::uint32_t idBefore = row.registerId;
  const std::uint32_t flagsBefore = row.modbusFlags;
  const std::int32_t rwBefore = row.rw;
  std::string strBefore = std::move(row.registerStr);
  const auto found = tags.find(row.tagIdStr);
  if (found != tags.end()) {
    const std::uint32_t base = found->second.registerId;
    row.registerId = base + index;
    row.registerStr = formatRegisterStr(base);
    row.modbusFlags = found->second.modbusFlags + (isArray ? kArrayElementFlags : 0u);
    row.rw = tavrox::modbus_flags::isReadOnly(row.modbusFlags) ? 0 : 1;
  } else {
    // Flags and access stay as they were: the map writer refuses the row anyway.
    row.registerId = tavrox::kInvalidRegisterId;
    row.registerStr = formatRegisterStr(tavrox::kInvalidRegisterId);
  }
  return row.registerId != idBefore || row.registerStr != strBefore || row.modbusFlags != flagsBefore ||
         row.rw != rwBefore;
}

}  // namespace

RetargetOutcome retargetDesign(RetargetContext& context, const std::string& firmware, const std::string& model,
                               bool force, const std::function<void()>& alsoRead) {
  RetargetOutcome outcome;
  DesignDatabase& database = context.database;
  if (!force && firmware == context.state.firmwareVersion && model == context.state.deviceModelName) {
    // Nothing to move, unless another window moved the design meanwhile:
    // then the pair in use is not the design's, and the user must see that.
    database.inTransaction([&] { requireStoredTarget(database, context.state); });
    return outcome;
  }
  outcome.ran = true;

  // The catalogue comes first, before the design is held. The catalogue in
  // use serves when it already is the new pair's.
  std::optional<CatalogueTable> loaded;
  if (!context.catalogue.describes(firmware, model, context.debugAccess)) {
    loaded = CatalogueTable::load(context.library, firmware, model, context.debugAccess);
  }
  const CatalogueTable& catalogue = loaded ? *loaded : context.catalogue;

  std::vector<RegisterRow> rows;
  const auto resolve = [&] {
    // A move is asked for from the pair in use: when another window moved
    // the design meanwhile, the user chose from what the design no longer is.
    if (!force) requireStoredTarget(database, context.state);
    // One read of all rows, walked group by group in address order.
    rows = database.allRegisters();
    const TagMap tags = resolveTags(catalogue, rows);
    std::unordered_map<std::int64_t, std::vector<std::size_t>> rowsOfGroup;
    for (std::size_t i = 0; i < rows.size(); ++i) rowsOfGroup[rows[i].blockId].push_back(i);

    std::vector<const RegisterRow*> changedRows;
    {
      ProgressScope progress(context.progress, rows.size());
      // The groups give the order alone: their names are not read whole.
      for (const GroupRow& group : database.groups(TextExtent::Shown)) {
        const auto members = rowsOfGroup.find(group.blockId);
        if (members == rowsOfGroup.end()) continue;
        ElementIndexer indexer;
        for (const std::size_t i : members->second) {
          RegisterRow& row = rows[i];
          ++outcome.rowsVisited;
          progress.step();
          if (row.registerId == kPseudoRegisterId) {
            indexer.endRun();
            continue;
          }
          const bool isArray = RegisterAttributes(row.attributes).isText();
          std::uint32_t index = 0;
          if (isArray) {
            index = indexer.indexOf(row);
          } else {
            indexer.endRun();
          }
          const bool changed = resolveRow(row, index, isArray, tags);
          if (row.registerId == tavrox::kInvalidRegisterId) ++outcome.rowsInvalid;
          if (changed) changedRows.push_back(&row);
        }
      }
    }

    // An equal value is left as it is.
    database.setSetting("Firmware", firmware);
    database.setSetting("Model", model);
    // Only what re-resolution decides is written; names, units and the
    // row's place stay exactly as stored.
    for (const RegisterRow* row : changedRows) database.updateRegisterResolution(*row);
    outcome.rowsWritten = changedRows.size();
    if (alsoRead) alsoRead();
  };
  if (force) {
    database.inTransaction(resolve);
  } else {
    database.inWriteTransaction(resolve);
  }

  // Committed: the program now works with the new pair.
  DesignState& state = context.state;
  state.firmwareVersion = firmware;
  state.deviceModelName = model;
  state.deviceModelId = context.library.modelId(model.c_str());
  state.overrideListSize = catalogue.overrideListSize();
  if (loaded) context.catalogue = std::move(*loaded);
  outcome.rows = std::move(rows);
  return outcome;
}

}  // namespace tolvane
