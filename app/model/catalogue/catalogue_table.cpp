#include "app/model/catalogue/catalogue_table.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>

#include <fmt/format.h>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/catalogue/static_registers.h"
#include "app/model/registers/constants.h"
#include "app/model/registers/firmware_version.h"
#include "app/model/registers/register_attributes.h"

namespace tolvane {

namespace {

// The tag index of a list, when the library has one. The index lives in the
// same object as the list and was checked against it when both were built;
// two records at its end tell an index of another list apart cheaply: the
// end entry where the index puts it, and a record just before it.
std::optional<tavrox::TagIndex> tagIndexOf(const CatalogueLibrary& library, const tavrox::CatalogRecord* list) {
  if (list == nullptr) return std::nullopt;
  std::optional<tavrox::TagIndex> index = library.tagIndexOf(list);
  if (!index) return std::nullopt;
  const std::uint32_t count = index->recordCount();
  if (!list[count].isEndEntry() || (count > 0 && list[count - 1].isEndEntry())) return std::nullopt;
  return index;
}

}  // namespace

CatalogueLists fetchCatalogueLists(const CatalogueLibrary& library, const std::string& firmware,
                                   const std::string& model) {
  CatalogueLists lists;
  const char* fw = firmware.c_str();
  const auto records = [](const void* list) { return static_cast<const tavrox::CatalogRecord*>(list); };
  if (model == DefaultTargetText) {
    lists.overrides = static_cast<const tavrox::OverrideEntry*>(library.firmwareList(CatalogueListKind::Override, fw));
    lists.config = records(library.firmwareList(CatalogueListKind::Config, fw));
    lists.calibr = records(library.firmwareList(CatalogueListKind::Calibr, fw));
    lists.collection = records(library.firmwareList(CatalogueListKind::Collection, fw));
    lists.ref = records(library.firmwareList(CatalogueListKind::Ref, fw));
    // Firmware 3.004 and older has no addition list.
    if (firmwareNumber(firmware) > 3004) lists.addition = records(library.firmwareList(CatalogueListKind::Addition, fw));
    lists.overrideCount = library.firmwareOverrideListSize(fw);
  } else {
    const char* target = model.c_str();
    lists.overrides =
        static_cast<const tavrox::OverrideEntry*>(library.targetList(CatalogueListKind::Override, fw, target));
    lists.config = records(library.targetList(CatalogueListKind::Config, fw, target));
    lists.calibr = records(library.targetList(CatalogueListKind::Calibr, fw, target));
    lists.collection = records(library.targetList(CatalogueListKind::Collection, fw, target));
    lists.ref = records(library.targetList(CatalogueListKind::Ref, fw, target));
    lists.addition = records(library.targetList(CatalogueListKind::Addition, fw, target));
    lists.overrideCount = library.targetOverrideListSize(fw, target);
  }
  if (lists.overrides == nullptr) lists.overrideCount = 0;
  lists.configTags = tagIndexOf(library, lists.config);
  lists.collectionTags = tagIndexOf(library, lists.collection);
  lists.refTags = tagIndexOf(library, lists.ref);
  lists.additionTags = tagIndexOf(library, lists.addition);
  return lists;
}

namespace {

// A group row before it gets its running number. Rows are kept in the order
// of their texts "0x<id>,0x<parent>,<label>" (the root parent written "-1"),
// compared without regard to ASCII case; rows whose texts differ only in case
// are one row, the first added.
struct GroupKey {
  std::uint32_t id;
  std::uint32_t parent;
  std::string_view label;
};

int compareIgnoringCase(std::string_view a, std::string_view b) noexcept {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : static_cast<unsigned char>(c);
    };
    const unsigned char ca = lower(a[i]);
    const unsigned char cb = lower(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

struct GroupKeyLess {
  bool operator()(const GroupKey& a, const GroupKey& b) const noexcept {
    // Eight upper-case hexadecimal digits order as the numbers do; "-1"
    // orders before any "0x..." text.
    if (a.id != b.id) return a.id < b.id;
    if (a.parent != b.parent) {
      if (a.parent == kCatalogueRootId) return true;
      if (b.parent == kCatalogueRootId) return false;
      return a.parent < b.parent;
    }
    return compareIgnoringCase(a.label, b.label) < 0;
  }
};

// Instance labels: the number, and the input, HMI field or control name
// where the class has one.
std::string instanceLabel(std::string_view trimmedClass, std::int32_t instance) {
  const auto index = static_cast<std::size_t>(instance - 1);
  if (trimmedClass == "Input Block" && index < InputTypes.size()) {
    return fmt::format("{} ({})", instance, InputTypes[index].ShortName);
  }
  if (trimmedClass == "lm Hmi Fields" && index < HmiFieldNames.size()) {
    return fmt::format("{} ({})", instance, HmiFieldNames[index]);
  }
  if (trimmedClass == "Control Block" && index < ControlNames.size()) {
    return fmt::format("{} ({})", instance, ControlNames[index]);
  }
  return std::to_string(instance);
}

// The register text is "Index" once blanks and controls around it are
// gone. Most names start with another letter, which settles it at once.
bool isIndexRegister(const tavrox::CatalogRecord& record) {
  constexpr std::size_t kWidth = sizeof tavrox::CatalogRecord::Register;
  const char* name = reinterpret_cast<const char*>(&record) + offsetof(tavrox::CatalogRecord, Register);
  std::size_t i = 0;
  while (i < kWidth && name[i] != '\0' && static_cast<unsigned char>(name[i]) <= ' ') ++i;
  if (i == kWidth || name[i] != 'I') return false;
  return trimBlanksAndControls(record.registerName()) == "Index";
}

// Whether a record is offered at all: by its Modbus flags (or [Debug]
// Access), never a register tag or units word, never an "Index" register.
bool admitted(const tavrox::CatalogRecord& record, int debugAccess) {
  bool admit = record.isAvailableForMaps();
  if (debugAccess == kAccessConversionManager && record.manager() == "Conversion Manager") admit = true;
  if (debugAccess == kAccessEverything) admit = true;
  if (!admit) return false;
  const tavrox::DataKind kind = RegisterAttributes(record.attributes()).dataKind();
  if (kind == tavrox::DataKind::RegisterTag || kind == tavrox::DataKind::UnitsValue) return false;
  return !isIndexRegister(record);
}

// The record's Modbus flags as the list's kind adjusts them.
std::uint32_t adjustedFlags(const tavrox::CatalogRecord& record, CatalogueListRole role) {
  std::uint32_t flags = record.modbusFlags();
  if (role == CatalogueListRole::Config) flags += 0x40000000u;
  if (role == CatalogueListRole::Static) flags += (record.groupId() << 20) & 0x1FF00000u;
  return flags;
}

// A set of bits standing for a set of tags (by their length and last eight
// bytes): a tag whose bit is clear is not in the set; one whose bit is set
// may be.
class TagSketch {
 public:
  explicit TagSketch(const std::unordered_set<std::string_view>& tags) {
    std::size_t bits = 4096;
    while (bits < 16 * tags.size() && bits < (std::size_t{1} << 20)) bits *= 2;
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(bits));
    words_.assign(bits / 64, 0);
    for (const std::string_view tag : tags) {
      const std::uint64_t bit = bitOf(tag);
      words_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
  }

  [[nodiscard]] bool mayHold(std::string_view tag) const noexcept {
    const std::uint64_t bit = bitOf(tag);
    return (words_[bit / 64] >> (bit % 64)) & 1u;
  }

 private:
  [[nodiscard]] std::uint64_t bitOf(std::string_view tag) const noexcept {
    std::uint64_t last = 0;
    const std::size_t n = std::min<std::size_t>(tag.size(), sizeof last);
    std::memcpy(&last, tag.data() + tag.size() - n, n);
    return ((last ^ tag.size()) * 0x9E3779B97F4A7C15ull) >> shift_;
  }

  unsigned shift_ = 52;
  std::vector<std::uint64_t> words_;
};

// The lists in row order with their kinds (and tag indexes, where the
// library has them); the addition list only when the firmware has one.
struct ListInOrder {
  const tavrox::CatalogRecord* records;
  CatalogueListRole role;
  const std::optional<tavrox::TagIndex>* tags = nullptr;  // null for the program's own tables
};
std::vector<ListInOrder> listsInOrder(const CatalogueLists& lists) {
  std::vector<ListInOrder> order;
  if (lists.config != nullptr) order.push_back({lists.config, CatalogueListRole::Config, &lists.configTags});
  if (lists.collection != nullptr) {
    order.push_back({lists.collection, CatalogueListRole::Collection, &lists.collectionTags});
  }
  if (lists.ref != nullptr) order.push_back({lists.ref, CatalogueListRole::Ref, &lists.refTags});
  if (lists.addition != nullptr) order.push_back({lists.addition, CatalogueListRole::Addition, &lists.additionTags});
  order.push_back({commandRegisters(), CatalogueListRole::Static});
  order.push_back({enronArchiveRegisters(), CatalogueListRole::Static});
  return order;
}

// The program's own tables by tag: each tag's records in row order.
const std::unordered_map<std::string_view, std::vector<const tavrox::CatalogRecord*>>& staticRecordsByTag() {
  static const auto byTag = [] {
    std::unordered_map<std::string_view, std::vector<const tavrox::CatalogRecord*>> map;
    for (const tavrox::CatalogRecord* table : {commandRegisters(), enronArchiveRegisters()}) {
      for (const tavrox::CatalogRecord* record = table; !record->isEndEntry(); ++record) {
        map[record->tagId()].push_back(record);
      }
    }
    return map;
  }();
  return byTag;
}

// The first record of a tag in row order that `accept` takes, with the kind
// of its list: through the indexes of the lists, then in the program's own
// tables. Only the records of the tag are read.
struct RecordOfTag {
  const tavrox::CatalogRecord* record = nullptr;
  CatalogueListRole role = CatalogueListRole::Static;
};
template <typename Accept>
RecordOfTag firstThroughIndexes(const std::vector<ListInOrder>& order, std::string_view tag, const Accept& accept) {
  if (tag.empty()) return {};
  for (const ListInOrder& list : order) {
    if (list.tags == nullptr) continue;
    if (const tavrox::CatalogRecord* record = (*list.tags)->first(list.records, tag, accept)) {
      return {record, list.role};
    }
  }
  const auto& statics = staticRecordsByTag();
  const auto it = statics.find(tag);
  if (it == statics.end()) return {};
  for (const tavrox::CatalogRecord* record : it->second) {
    if (accept(*record)) return {record, CatalogueListRole::Static};
  }
  return {};
}

}  // namespace

// Walks the lists into a table; one object per load.
class CatalogueBuilder {
 public:
  CatalogueBuilder(const CatalogueTable& table, int debugAccess) : table_(table), debugAccess_(debugAccess) {}

  // Appends the register rows of one list and collects its group rows.
  // Returns the running number after the list's last record (dropped
  // records count too).
  std::int32_t addList(const tavrox::CatalogRecord* list, std::int32_t start, CatalogueListRole role) {
    AdditionState addition;
    std::int32_t position = 0;
    for (const tavrox::CatalogRecord* record = list; !record->isEndEntry(); ++record, ++position) {
      if (!admitted(*record, debugAccess_)) continue;
      addRecord(*record, start + position, role, addition);
    }
    return start + position;
  }

  // Appends the collected group rows after the register rows.
  void finish(std::int32_t recIdEnd) {
    table_.registerRowCount_ = table_.rows_.size();
    table_.rows_.reserve(table_.rows_.size() + groups_.size());
    table_.registerRecIdEnd_ = recIdEnd;
    std::int32_t i = 0;
    for (const GroupKey& key : groups_) {
      CatalogueRow row;
      row.recId = recIdEnd + i++;
      row.parentId = key.parent;
      row.registerId = key.id;
      // The row's text is split at commas, so a label ends at its first one.
      row.groupName = key.label.substr(0, key.label.find(','));
      table_.rows_.push_back(row);
    }
  }

 private:
  // Class and manager changes number the addition list's groups.
  struct AdditionState {
    std::string_view previousClass;
    std::string_view previousManager;
    std::uint32_t classCounter = 0;
    std::uint32_t managerBase = 0xE0000000u;
  };

  std::string_view own(std::string text) { return table_.ownedNames_.emplace_back(std::move(text)); }

  // The first Override entry of a group id names its registers.
  [[nodiscard]] const tavrox::OverrideEntry* overrideFor(std::uint32_t groupId) {
    if (!overridesIndexed_) {
      const CatalogueLists& lists = table_.lists_;
      for (std::uint32_t i = 0; i < lists.overrideCount; ++i) {
        overrideByGroup_.try_emplace(lists.overrides[i].groupId(), &lists.overrides[i]);
      }
      overridesIndexed_ = true;
    }
    const auto it = overrideByGroup_.find(groupId);
    return it != overrideByGroup_.end() ? it->second : nullptr;
  }

  void addRecord(const tavrox::CatalogRecord& record, std::int32_t recId, CatalogueListRole role,
                 AdditionState& addition) {
    const std::uint32_t registerId = record.registerId();
    const std::uint32_t groupId = record.groupId();
    const auto instance = static_cast<std::int32_t>(record.instance());
    const std::string_view trimmedClass = trimBlanksAndControls(record.className());

    std::uint32_t key = registerId + 0x60100u;
    std::uint32_t parent = key & 0xFFFFFF00u;
    std::string_view name = record.registerName();

    if (role == CatalogueListRole::Collection) {
      key = registerId + 0x60000u;
      name = record.map();
      if ((groupId & 0xFFFF0000u) == 0x60600000u) name = own(std::string(name) + " Name");
      if (groupId == 0x60A00100u) name = "Site/Well Name";
      if (groupId == 0x60A00200u) name = "Field/Lease Name";
      parent = key & 0xFFFF0000u;
    } else {
      if (groupId == 0x50101101u) name = "IP Address";
      if (const tavrox::OverrideEntry* entry = overrideFor(groupId)) name = entry->name();
      if (trimmedClass == "lm Hmi Fields" && instance == 2) {
        const std::uint32_t r = key & 0xFFu;
        if (r >= 1 && r <= LoopRegisterNames.size()) name = LoopRegisterNames[r - 1];
      }
      if (role == CatalogueListRole::Addition) {
        const std::string_view trimmedManager = trimBlanksAndControls(record.manager());
        if (trimmedClass != addition.previousClass) {
          addition.previousClass = trimmedClass;
          ++addition.classCounter;
        }
        if (trimmedManager != addition.previousManager) {
          addition.previousManager = trimmedManager;
          addition.managerBase -= 0x10000000u;
        }
        key = addition.classCounter * 0x1000000u + addition.managerBase + (key & 0xFFFFFu);
        parent = key & 0xFFFFFF00u;
      }
    }

    CatalogueRow row;
    row.recId = recId;
    row.parentId = parent;
    row.registerId = registerId;
    row.tagId = record.tagId();
    row.groupName = name;
    row.manager = record.manager();
    row.className = record.className();
    row.instance = instance;
    row.map = record.map();
    row.registerName = name;
    row.attributes = record.attributes();
    row.modbusFlags = adjustedFlags(record, role);
    row.record = &record;
    table_.rows_.push_back(row);

    addGroup(key & 0xF0000000u, kCatalogueRootId, record.manager());
    if (role == CatalogueListRole::Collection) {
      addGroup(key & 0xFFFF0000u, key & 0xF0000000u, record.className());
      return;
    }
    if (instance > 0) {
      addGroup(key & 0xFFF00000u, key & 0xF0000000u, record.className());
      addGroup(key & 0xFFFFF000u, key & 0xFFF00000u, instanceLabel(trimmedClass, instance));
    } else {
      addGroup(key & 0xFFFFF000u, key & 0xF0000000u, record.className());
    }
    addGroup(key & 0xFFFFFF00u, key & 0xFFFFF000u, record.map());
  }

  void addGroup(std::uint32_t id, std::uint32_t parent, std::string_view label) {
    groups_.insert(GroupKey{id, parent, label});
  }
  void addGroup(std::uint32_t id, std::uint32_t parent, std::string label) {
    if (groups_.contains(GroupKey{id, parent, label})) return;
    groups_.insert(GroupKey{id, parent, own(std::move(label))});
  }

  const CatalogueTable& table_;
  int debugAccess_;
  std::set<GroupKey, GroupKeyLess> groups_;
  std::unordered_map<std::uint32_t, const tavrox::OverrideEntry*> overrideByGroup_;
  bool overridesIndexed_ = false;
};

CatalogueTable CatalogueTable::load(const CatalogueLibrary& library, const std::string& firmware,
                                    const std::string& model, int debugAccess) {
  return build(fetchCatalogueLists(library, firmware, model), firmware, model, debugAccess);
}

CatalogueTable CatalogueTable::build(const CatalogueLists& lists, const std::string& firmware,
                                     const std::string& model, int debugAccess) {
  CatalogueTable table;
  table.firmwareVersion_ = firmware;
  table.deviceModelName_ = model;
  table.firmwareNumber_ = tolvane::firmwareNumber(firmware);
  table.debugAccess_ = debugAccess;
  table.lists_ = lists;
  table.loaded_ = true;
  return table;
}

void CatalogueTable::buildRows() const {
  if (rowsBuilt_) return;
  rowsBuilt_ = true;
  const std::vector<ListInOrder> order = listsInOrder(lists_);
  // Every record may become a row; reserving once spares the copies of a growing table.
  std::size_t records = 0;
  for (const ListInOrder& list : order) {
    for (const tavrox::CatalogRecord* r = list.records; !r->isEndEntry(); ++r) ++records;
  }
  rows_.reserve(records);

  CatalogueBuilder builder(*this, debugAccess_);
  std::int32_t next = 0;
  for (const ListInOrder& list : order) next = builder.addList(list.records, next, list.role);
  builder.finish(next);
}

std::span<const CatalogueRow> CatalogueTable::rows() const {
  buildRows();
  return rows_;
}

std::span<const CatalogueRow> CatalogueTable::registerRows() const { return rows().first(registerRowCount_); }

std::span<const CatalogueRow> CatalogueTable::groupRows() const { return rows().subspan(registerRowCount_); }

std::int32_t CatalogueTable::registerRecIdEnd() const {
  buildRows();
  return registerRecIdEnd_;
}

CatalogueTable::TagFacts CatalogueTable::firstRegistersWithTags(
    const std::unordered_set<std::string_view>& tags) const {
  TagFacts found;
  if (tags.empty()) return found;
  const auto wanted = [&tags](std::string_view tag, std::uint32_t registerId) {
    return !tag.empty() && registerId != 0 && tags.contains(tag);
  };
  if (rowsBuilt_) {
    for (const CatalogueRow& row : registerRows()) {
      if (wanted(row.tagId, row.registerId)) {
        found.try_emplace(row.tagId, CatalogueRegisterFacts{row.tagId, row.registerId, row.modbusFlags});
      }
    }
    return found;
  }
  const std::vector<ListInOrder> order = listsInOrder(lists_);
  const auto indexed = [](const ListInOrder& list) { return list.tags == nullptr || list.tags->has_value(); };
  if (std::all_of(order.begin(), order.end(), indexed)) {
    const auto accept = [this](const tavrox::CatalogRecord& record) {
      return record.registerId() != 0 && admitted(record, debugAccess_);
    };
    for (const std::string_view tag : tags) {
      const auto [record, role] = firstThroughIndexes(order, tag, accept);
      if (record == nullptr) continue;
      const std::string_view own = record->tagId();
      found.try_emplace(own, CatalogueRegisterFacts{own, record->registerId(), adjustedFlags(*record, role)});
    }
    return found;
  }
  // Straight from the lists, in row order; the search ends once every tag
  // is found. Tens of thousands of records go by, so a sketch of the tags
  // turns most of them away before a tag is looked up.
  const TagSketch sketch(tags);
  for (const ListInOrder& list : order) {
    for (const tavrox::CatalogRecord* record = list.records; !record->isEndEntry(); ++record) {
      if (!admitted(*record, debugAccess_)) continue;
      const std::string_view tag = record->tagId();
      if (!sketch.mayHold(tag) || !wanted(tag, record->registerId())) continue;
      found.try_emplace(tag, CatalogueRegisterFacts{tag, record->registerId(), adjustedFlags(*record, list.role)});
      if (found.size() == tags.size()) return found;
    }
  }
  return found;
}

bool CatalogueTable::isOlderFirmware() const noexcept {
  return tolvane::isOlderFirmware(deviceModelName_, firmwareNumber_);
}

void CatalogueTable::buildIndexes() const {
  if (indexesBuilt_) return;
  buildRows();
  indexesBuilt_ = true;
  byRegisterId_.resize(registerRowCount_);
  for (std::uint32_t i = 0; i < registerRowCount_; ++i) byRegisterId_[i] = i;
  byTagId_ = byRegisterId_;
  std::stable_sort(byRegisterId_.begin(), byRegisterId_.end(),
                   [this](std::uint32_t a, std::uint32_t b) { return rows_[a].registerId < rows_[b].registerId; });
  std::stable_sort(byTagId_.begin(), byTagId_.end(),
                   [this](std::uint32_t a, std::uint32_t b) { return rows_[a].tagId < rows_[b].tagId; });
}

const CatalogueRow* CatalogueTable::findByRegisterId(std::uint32_t registerId) const {
  buildIndexes();
  const auto it = std::lower_bound(byRegisterId_.begin(), byRegisterId_.end(), registerId,
                                   [this](std::uint32_t pos, std::uint32_t id) { return rows_[pos].registerId < id; });
  if (it == byRegisterId_.end() || rows_[*it].registerId != registerId) return nullptr;
  return &rows_[*it];
}

std::vector<const CatalogueRow*> CatalogueTable::findAllByRegisterId(std::uint32_t registerId) const {
  buildIndexes();
  std::vector<const CatalogueRow*> found;
  auto it = std::lower_bound(byRegisterId_.begin(), byRegisterId_.end(), registerId,
                             [this](std::uint32_t pos, std::uint32_t id) { return rows_[pos].registerId < id; });
  for (; it != byRegisterId_.end() && rows_[*it].registerId == registerId; ++it) found.push_back(&rows_[*it]);
  return found;
}

const CatalogueRow* CatalogueTable::findByTagId(std::string_view tagId) const {
  if (tagId.empty()) return nullptr;
  buildIndexes();
  const auto it = std::lower_bound(byTagId_.begin(), byTagId_.end(), tagId,
                                   [this](std::uint32_t pos, std::string_view tag) { return rows_[pos].tagId < tag; });
  if (it == byTagId_.end() || rows_[*it].tagId != tagId) return nullptr;
  return &rows_[*it];
}

}  // namespace tolvane
