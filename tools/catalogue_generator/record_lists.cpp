/*
 * Packs the record lists of a set's register model into tables of CatalogRecord entries.
 * buildRecordList takes the set's cached model from setModel and picks the list of one of the five
 * kinds; pack checks that each text fits its field, fills a zeroed CatalogRecord through its
 * setters and copies it into the next sizeof(CatalogRecord) slot of the table. The five one-line
 * builders fix the kind so that they match the ListBuilder signature used by the builder table.
 */
#include "tools/catalogue_generator/record_lists.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "common/catalog_record.h"
#include "tools/catalogue_generator/register_model.h"

namespace tavrox::gen {
namespace {

// A text must leave one byte for its NUL: in a 32-byte field at most 31 characters pass, and an
// empty text fails as well.
void requireFits(const std::string& text, std::size_t width, const char* field, const std::string& tag) {
  if (text.empty() || text.size() >= width)
    throw std::runtime_error(std::string(field) + " of " + tag + " is empty or does not fit: '" + text + "'");
}

TableBytes pack(const std::vector<ModelRecord>& records) {
  TableBytes table;
  // The count is the number of records, and the byte buffer is exactly count times the entry size,
  // zero-filled.
  table.count = static_cast<std::uint32_t>(records.size());
  table.entries.resize(records.size() * sizeof(CatalogRecord), 0);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ModelRecord& m = records[i];
    // Each error names the record by its TagID, so the TagID check itself reports the offending
    // TagID text.
    requireFits(m.tagId, sizeof CatalogRecord::TagID, "TagID", m.tagId);
    requireFits(m.manager, sizeof CatalogRecord::Manager, "Manager", m.tagId);
    requireFits(m.className, sizeof CatalogRecord::Class, "Class", m.tagId);
    requireFits(m.map, sizeof CatalogRecord::Map, "Map", m.tagId);
    requireFits(m.registerName, sizeof CatalogRecord::Register, "Register", m.tagId);
    CatalogRecord r;
    // Zeroing the whole record, padding and the unused tail of each text field included, makes the
    // bytes depend only on the model, so the same model gives the same table bytes.
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.setRegisterId(m.registerId);
    r.setGroupId(m.groupId);
    r.setTagId(m.tagId);
    r.setManager(m.manager);
    r.setClassName(m.className);
    r.setInstance(m.instance);
    r.setMap(m.map);
    r.setRegisterName(m.registerName);
    r.setAttributes(m.attributes);
    r.setValueOffset(m.valueOffset);
    r.setSlaveMapping(m.slaveMapping);
    r.setModbusFlags(m.modbusFlags);
    r.setDefaultValue(m.defaultValue);
    r.setMinimumValue(m.minimumValue);
    r.setMaximumValue(m.maximumValue);
    r.setAuxiliaryFlags(m.auxiliaryFlags);
    // Record i goes to byte offset i * sizeof(CatalogRecord), keeping the model's order.
    std::memcpy(table.entries.data() + i * sizeof r, &r, sizeof r);
  }
  return table;
}

}  // namespace

TableBytes buildRecordList(const std::string& set, ListKind kind, const std::filesystem::path& dir) {
  const SetModel& m = setModel(dir, set);
  switch (kind) {
    case ListKind::Config: return pack(m.config);
    case ListKind::Ref: return pack(m.ref);
    case ListKind::Calibr: return pack(m.calibr);
    case ListKind::Collection: return pack(m.collection);
    case ListKind::TolvaneAddition: return pack(m.addition);
    // The six other kinds have their own builders; reaching here with one of them throws.
    default: throw std::runtime_error("not a CatalogRecord list kind");
  }
}

TableBytes buildConfigList(const std::string& set, const std::filesystem::path& dir) {
  return buildRecordList(set, ListKind::Config, dir);
}
TableBytes buildRefList(const std::string& set, const std::filesystem::path& dir) {
  return buildRecordList(set, ListKind::Ref, dir);
}
TableBytes buildCalibrList(const std::string& set, const std::filesystem::path& dir) {
  return buildRecordList(set, ListKind::Calibr, dir);
}
TableBytes buildCollectionList(const std::string& set, const std::filesystem::path& dir) {
  return buildRecordList(set, ListKind::Collection, dir);
}
TableBytes buildTolvaneAdditionList(const std::string& set, const std::filesystem::path& dir) {
  return buildRecordList(set, ListKind::TolvaneAddition, dir);
}

}  // namespace tavrox::gen
