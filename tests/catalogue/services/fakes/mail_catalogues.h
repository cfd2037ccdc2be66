#pragma once
// The catalogues of the stand-in modules that serve the mail-message decoder:
// the five lists it reads (Command, SlaveStructure, Config, Ref, Collection).
// Shared by the modules, which hand the lists out, and by the tests, which
// know from here what the modules hold.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/catalog_record.h"
#include "common/catalogue_entries.h"

namespace tavrox::fake {

struct MailLists {
  std::vector<CommandEntry> commands;
  std::vector<SlaveStructureEntry> slaveStructures;
  // Each record list holds its end entry behind the counted records.
  std::vector<CatalogRecord> config;
  std::vector<CatalogRecord> ref;
  std::vector<CatalogRecord> collection;
};

struct RecordTexts {
  std::uint32_t id;
  std::string_view manager;
  std::string_view className;
  std::uint32_t instance;
  std::string_view map;
  std::string_view registerName;
};

inline CatalogRecord makeRecord(const RecordTexts& texts) {
  CatalogRecord record{};
  record.setRegisterId(texts.id);
  record.setGroupId(texts.id);
  record.setManager(texts.manager);
  record.setClassName(texts.className);
  record.setInstance(texts.instance);
  record.setMap(texts.map);
  record.setRegisterName(texts.registerName);
  return record;
}

inline CatalogRecord endRecord() {
  CatalogRecord record{};
  record.setRegisterId(kEndOfListId);
  return record;
}

inline std::vector<CatalogRecord> recordList(std::initializer_list<RecordTexts> rows) {
  std::vector<CatalogRecord> records;
  for (const RecordTexts& row : rows) records.push_back(makeRecord(row));
  records.push_back(endRecord());
  return records;
}

inline CommandEntry makeCommand(std::uint16_t code, std::string_view name) {
  CommandEntry entry{};
  entry.setCode(code);
  entry.setName(name);
  return entry;
}

inline SlaveStructureEntry makeSlaveStructure(std::uint16_t code, std::string_view name,
                                              std::string_view structureClass) {
  SlaveStructureEntry entry{};
  entry.setCode(code);
  entry.setName(name);
  entry.setStructureClass(structureClass);
  return entry;
}

// A small catalogue in which every text ends within its field.
//  - Config begins with the category of the mail manager's units selection
//    and holds, further on, an instance-10 register of the flow computer's
//    slave data and a register whose instance number reads as -1.
//  - Ref repeats the first Config id under other names (Config is searched
//    first) and holds a register of its own; Collection holds one more.
//  - Commands lack 0x0600 and 0x0618, which carry slave structures.
//  - Slave structures of every class kind, one class of none of the kinds and
//    one class shorter than the kind it begins like.
inline MailLists exampleMailLists() {
  MailLists lists;
  lists.commands = {
      makeCommand(0x0000, "All Commands"),         makeCommand(0x0602, "Send Slave Structure"),
      makeCommand(0x0610, "Process Slave List"),   makeCommand(0x0616, "Slave Archive Record"),
      makeCommand(0x061A, "Slave Validate Config"), makeCommand(0xFFFF, "Dummy"),
  };
  lists.slaveStructures = {
      makeSlaveStructure(0xAF02, "Slave Info", "Slave_CONFIGdata"),
      makeSlaveStructure(0xAF00, "Polling Values", "Slave_RTdata"),
      makeSlaveStructure(0xAE00, "Data Request", "Slave_MAINTdata"),
      makeSlaveStructure(0xAA00, "Daily Archive Record", "Slave_ARCHdata"),
      makeSlaveStructure(0xAF30, "Master Table", "Master_CONFIGdata"),
      makeSlaveStructure(0xAF32, "Short Class", "Slave_R"),
  };
  lists.config = recordList({
      {0x10101100, "Mail Manager", "Manager Class", 0, "Category Config", "Units Selection"},
      {0x10101101, "Mail Manager", "Manager Class", 0, "Category Config", "None Units"},
      {0x2020A003, "Flow Computer", "Slave Data", 10, "Config", "Temperature Pointer"},
      {0x2030B105, "Flow Computer", "Meter Run", 0xFFFFFFFF, "Status", "Flow Rate"},
  });
  lists.ref = recordList({
      {0x10101100, "Ref Manager", "Ref Class", 0, "Ref Category", "Ref Register"},
      {0x40102201, "Protocol Manager", "Serial Port", 2, "Settings", "Baud Rate"},
  });
  lists.collection = recordList({
      {0x60600000, "Archive Manager", "Flow Computer Labels", 0, "Labels", "Device"},
  });
  return lists;
}

// Texts that fill their fields to the last byte, with no NUL: every field
// holds one letter throughout, and the slave-structure classes begin with a
// kind and are filled up with 'x'. Instance numbers of the widest signed text.
inline constexpr char kManagerLetter = 'M';
inline constexpr char kClassLetter = 'C';
inline constexpr char kMapLetter = 'P';
inline constexpr char kRegisterLetter = 'R';
inline constexpr char kCommandLetter = 'K';
inline constexpr char kStructureLetter = 'S';

inline void fillField(void* entry, std::size_t offset, std::size_t width, char letter) {
  std::memset(static_cast<char*>(entry) + offset, letter, width);
}

inline CatalogRecord fieldFillingRecord(std::uint32_t id, std::uint32_t instance) {
  CatalogRecord record = makeRecord({id, "", "", instance, "", ""});
  fillField(&record, offsetof(CatalogRecord, Manager), sizeof record.Manager, kManagerLetter);
  fillField(&record, offsetof(CatalogRecord, Class), sizeof record.Class, kClassLetter);
  fillField(&record, offsetof(CatalogRecord, Map), sizeof record.Map, kMapLetter);
  fillField(&record, offsetof(CatalogRecord, Register), sizeof record.Register, kRegisterLetter);
  return record;
}

inline CommandEntry fieldFillingCommand(std::uint16_t code) {
  CommandEntry entry = makeCommand(code, "");
  fillField(&entry, offsetof(CommandEntry, Name), sizeof entry.Name, kCommandLetter);
  return entry;
}

inline SlaveStructureEntry fieldFillingSlaveStructure(std::uint16_t code, std::string_view classKind) {
  SlaveStructureEntry entry = makeSlaveStructure(code, "", "");
  fillField(&entry, offsetof(SlaveStructureEntry, Name), sizeof entry.Name, kStructureLetter);
  fillField(&entry, offsetof(SlaveStructureEntry, StructureClass), sizeof entry.StructureClass, 'x');
  std::memcpy(reinterpret_cast<char*>(&entry) + offsetof(SlaveStructureEntry, StructureClass), classKind.data(),
              classKind.size());
  return entry;
}

inline MailLists fieldFillingMailLists() {
  MailLists lists;
  for (const std::uint16_t code : {0x0000, 0x0600, 0x0602, 0x0616, 0x0618, 0x061A, 0xFFFF}) {
    lists.commands.push_back(fieldFillingCommand(code));
  }
  lists.slaveStructures = {
      fieldFillingSlaveStructure(0xAE00, "Slave_MAINT"), fieldFillingSlaveStructure(0xAF00, "Slave_RT"),
      fieldFillingSlaveStructure(0xAF02, "Slave_CONFIG"), fieldFillingSlaveStructure(0xAA00, "Slave_ARCH"),
      fieldFillingSlaveStructure(0xAF30, "Master"),
  };
  lists.config = {fieldFillingRecord(0x10101100, 0), fieldFillingRecord(0x2020A003, 0x80000000),
                  fieldFillingRecord(0x20FFF001, 0x7FFFFFFF), endRecord()};
  lists.ref = {fieldFillingRecord(0x30101101, 0x80000000), endRecord()};
  lists.collection = {fieldFillingRecord(0x60600000, 0), endRecord()};
  return lists;
}

}  // namespace tavrox::fake
