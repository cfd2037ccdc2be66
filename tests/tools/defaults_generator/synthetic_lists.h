#pragma once
// A small catalogue of the shape the module sets have, laid out by the
// record-image rules: System groups of several managers (with a Slave
// Device class whose own "Config" category has defaults and whose "Slave
// Info" category has none), Network and Archive groups, and label texts of
// four classes after the last System value.
#include <cstdint>
#include <string>
#include <vector>

#include "common/catalog_record.h"
#include "tools/defaults_generator/defaults_model.h"

namespace tavrox::modules::test {

struct GroupSpec {
  const char* manager;
  const char* className;
  const char* map;
  std::uint32_t firstId;
  std::uint32_t registers;
};

struct TextSpec {
  const char* className;
  const char* map;
  std::uint32_t id;
  std::uint32_t bytes;
};

inline const std::vector<GroupSpec> kGroups = {
    {"Mail Manager", "Manager Class", "Category Config", 0x10101100, 4},
    {"Mail Manager", "Manager Class", "Debug Config", 0x10101300, 2},
    {"Flow Computer", "Input Block", "Config", 0x20401200, 3},
    {"Flow Computer", "Input Block", "Config", 0x20402200, 3},
    {"Protocol Manager", "Slave Device", "Config", 0x40F01200, 2},
    {"Protocol Manager", "Slave Device", "Config", 0x40F02200, 2},
    {"Protocol Manager", "Slave Device", "Slave Info", 0x40F01600, 3},
    {"Protocol Manager", "Slave Device", "Slave Info", 0x40F02600, 3},
    {"Network Manager", "Manager Class", "Ethernet Config", 0x50101100, 2},
    {"Network Manager", "Manager Class", "Serial Config", 0x50101300, 3},
    {"Archive Manager", "Flow Archive", "Config", 0x60301100, 2},
    {"Logic Manager", "lm State Watcher", "Config", 0x90D01000, 2},
};

inline const std::vector<TextSpec> kTexts = {
    {"Flow Computer Labels", "Device", 0x60600000, 16},  {"Flow Computer Labels", "IN 1", 0x60600100, 16},
    {"Master Data Prefixes", "P 1", 0x60700000, 2048},   {"Master Data Prefixes", "P 2", 0x60708000, 2048},
    {"Meter Labels", "IN 1 Model", 0x60800000, 24},      {"Identification", "Company Name", 0x60A00000, 40},
    {"Identification", "Location Name", 0x60A00100, 40},
};

// Default sets: MM 24 bytes, FC 24, Slave Device 16, LM 8, NM 20, AM 8 = 100;
// the room before the counted entries leaves the first class its three sets.
inline constexpr std::uint32_t kSetsRoom = 148;

inline gen::DefaultsProfile profile() { return {"synthetic", kSetsRoom + gen::kCountedEntriesRoom + 72}; }

inline constexpr const char* kFacts = R"(# layout facts of the small catalogue
set synthetic
target TavroAG1
build 3106
region-bases 0x800 0x2E800 0x40800
image 5 network
image 6 archive
zero-filled 0x40F00600
label-class 0x60600000 entries
label-class 0x60700000 names
label-class 0x60800000 entries
label-class 0x60A00000 entries
label-default 0x60700000 "P1_"
label-default 0x60708000 "P2_"
label-default 0x60A00000 "Company"
label-default 0x60A00100 "Location"
)";

inline gen::SetLayoutFacts facts() { return gen::ParseSetLayoutFacts(kFacts); }

// Register r of a group: floats in the Mail Manager, integers elsewhere;
// default r + 1 (negative for the Logic Manager), minimum 0, maximum 100 + r.
inline std::vector<CatalogRecord> configList(const std::vector<GroupSpec>& groups = kGroups) {
  std::vector<CatalogRecord> list;
  std::uint32_t next[3] = {80, 80, 80};  // System, Network, Archive
  for (const GroupSpec& g : groups) {
    const std::string manager = g.manager;
    const int region = manager == "Network Manager" ? 1 : manager == "Archive Manager" ? 2 : 0;
    for (std::uint32_t r = 0; r < g.registers; ++r) {
      CatalogRecord record{};
      record.setRegisterId(g.firstId + r);
      record.setGroupId(g.firstId + r);
      record.setTagId("t_" + std::to_string(g.firstId + r));
      record.setManager(g.manager);
      record.setClassName(g.className);
      record.setMap(g.map);
      record.setRegisterName("R " + std::to_string(r));
      record.setAttributes(manager == "Mail Manager" ? 0x100 : 0);
      record.setValueOffset(next[region] + 4 * r);
      record.setDefaultValue(manager == "Logic Manager" ? -1.0f - static_cast<float>(r) : 1.0f + static_cast<float>(r));
      record.setMaximumValue(100.0f + static_cast<float>(r));
      list.push_back(record);
    }
    next[region] += 4 * g.registers + 20;
  }
  return list;
}

// Packed from 8 bytes past the last System value on.
inline std::vector<CatalogRecord> collectionList(const std::vector<CatalogRecord>& config,
                                                 const std::vector<TextSpec>& texts = kTexts) {
  std::uint32_t offset = 0;
  for (const CatalogRecord& r : config)
    if (r.manager() != "Network Manager" && r.manager() != "Archive Manager")
      offset = std::max(offset, r.valueOffset() + 8);
  std::vector<CatalogRecord> list;
  for (const TextSpec& t : texts) {
    CatalogRecord record{};
    record.setRegisterId(t.id);
    record.setGroupId(t.id);
    record.setTagId(std::string("m32_AM_") + t.map);
    record.setManager("Archive Manager");
    record.setClassName(t.className);
    record.setMap(t.map);
    record.setRegisterName("0");
    record.setAttributes(t.bytes == 2048 ? 0xC00 : 0x400 + t.bytes);
    record.setValueOffset(offset);
    offset += t.bytes;
    list.push_back(record);
  }
  return list;
}

}  // namespace tavrox::modules::test
