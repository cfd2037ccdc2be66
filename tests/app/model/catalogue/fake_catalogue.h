/*
 * Builds catalogue records, end-terminated lists and override entries from short specs, and a fake
 * CatalogueLibrary that hands them out. Every list kind but Override starts as a list holding only
 * the end record. Tests replace entries of `lists` or fill `overrides` before the code under test
 * asks for them. Each list request is logged in `calls` and answered with a pointer into the
 * stored vector. That pointer holds only while the vector is not reassigned or resized. asked()
 * checks the log afterwards.
 */
#pragma once
// Hand-made catalogue lists for the loader, served through the same
// interface the program binds to the catalogue library.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/model/catalogue/catalogue_library.h"
#include "common/catalog_record.h"
#include "common/catalogue_entries.h"

// Hand-made records name only the fields a test is about, with designated
// initializers; the other fields keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace tolvane::testing {

// Defaults let a test spell out only the fields it is about; the rest take these values.
struct RecordSpec {
  std::uint32_t registerId = 0;
  std::uint32_t groupId = 0;
  std::string tag;
  std::string manager = "System Manager";
  std::string className = "Manager Class";
  std::uint32_t instance = 0;
  std::string map = "Config";
  std::string name = "Register";
  std::uint32_t attributes = 0;
  std::uint32_t modbusFlags = 0x2;
};

// Starts from a zero-initialized record and sets each spec field through its setter.
inline tavrox::CatalogRecord makeRecord(const RecordSpec& s) {
  tavrox::CatalogRecord r{};
  r.setRegisterId(s.registerId);
  r.setGroupId(s.groupId);
  r.setTagId(s.tag);
  r.setManager(s.manager);
  r.setClassName(s.className);
  r.setInstance(s.instance);
  r.setMap(s.map);
  r.setRegisterName(s.name);
  r.setAttributes(s.attributes);
  r.setModbusFlags(s.modbusFlags);
  return r;
}

// A list in the library's form: the records, then the end record.
inline std::vector<tavrox::CatalogRecord> makeList(const std::vector<RecordSpec>& specs) {
  std::vector<tavrox::CatalogRecord> list;
  for (const RecordSpec& s : specs) list.push_back(makeRecord(s));
  // The list leaves the library as a bare pointer with no length, so this record, zero apart from
  // its id, is what marks the end.
  tavrox::CatalogRecord end{};
  end.setRegisterId(tavrox::kEndOfListId);
  list.push_back(end);
  return list;
}

// Unlike makeList, no end record: the override count comes from the size functions, which report
// overrides.size().
inline std::vector<tavrox::OverrideEntry> makeOverrides(const std::vector<std::pair<std::uint32_t, std::string>>& entries) {
  std::vector<tavrox::OverrideEntry> list;
  for (const auto& [groupId, name] : entries) {
    tavrox::OverrideEntry e{};
    e.setGroupId(groupId);
    e.setName(name);
    list.push_back(e);
  }
  return list;
}

// Answers every firmware and target with the same lists and records which
// family and arguments were asked for.
class FakeCatalogueLibrary final : public CatalogueLibrary {
 public:
  std::map<CatalogueListKind, std::vector<tavrox::CatalogRecord>> lists;
  std::vector<tavrox::OverrideEntry> overrides;
  // Mutable because the const overrides below must log; an entry reads, for instance,
  // "F:Config:3.538".
  mutable std::vector<std::string> calls;  // "F:<kind>:<fw>" or "T:<kind>:<fw>:<target>"

  // Override gets no entry here; list() serves it from `overrides` instead.
  FakeCatalogueLibrary() {
    for (auto kind : {CatalogueListKind::Config, CatalogueListKind::Calibr, CatalogueListKind::Collection,
                      CatalogueListKind::Ref, CatalogueListKind::Addition}) {
      lists[kind] = makeList({});
    }
  }

  const char* currentFirmwareVersion() const override { return "3.041"; }
  const char* currentTargetFirmwareVersion() const override { return "3.538"; }
  const char* supportedTargets() const override { return "TavroCG2,TavroBG2,TavroAG1"; }
  const char* supportedTargetFirmwareVersions(const char*) const override { return ""; }
  // A target other than the three listed gives 0.
  std::uint32_t modelId(const char* target) const override {
    const std::string t(target);
    if (t == "TavroCG2") return 0x33000002u;
    if (t == "TavroBG2") return 0x32000002u;
    if (t == "TavroAG1") return 0x31000001u;
    return 0;
  }

  const void* firmwareList(CatalogueListKind kind, const char* firmware) const override {
    calls.push_back("F:" + kindText(kind) + ":" + firmware);
    return list(kind);
  }
  // The firmware argument is ignored; the count is always that of `overrides`.
  std::uint32_t firmwareOverrideListSize(const char*) const override {
    return static_cast<std::uint32_t>(overrides.size());
  }
  const void* targetList(CatalogueListKind kind, const char* firmware, const char* target) const override {
    calls.push_back("T:" + kindText(kind) + ":" + firmware + ":" + target);
    return list(kind);
  }
  std::uint32_t targetOverrideListSize(const char*, const char*) const override {
    return static_cast<std::uint32_t>(overrides.size());
  }

  // Needs an exact match of the whole logged string.
  bool asked(const std::string& call) const {
    for (const auto& c : calls) {
      if (c == call) return true;
    }
    return false;
  }

 private:
  // lists.at throws for a kind missing from the map; only Override is absent, and it is answered
  // before the lookup.
  const void* list(CatalogueListKind kind) const {
    if (kind == CatalogueListKind::Override) return overrides.data();
    return lists.at(kind).data();
  }
  static std::string kindText(CatalogueListKind kind) {
    switch (kind) {
      case CatalogueListKind::Override: return "Override";
      case CatalogueListKind::Config: return "Config";
      case CatalogueListKind::Calibr: return "Calibr";
      case CatalogueListKind::Collection: return "Collection";
      case CatalogueListKind::Ref: return "Ref";
      case CatalogueListKind::Addition: return "Addition";
    }
    // Reached only by a value outside the named enumerators.
    return "?";
  }
};

}  // namespace tolvane::testing
