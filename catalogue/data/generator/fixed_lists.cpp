/*
 * Builds the four fixed lists of a built-in set from the files under fixed/. Each builder checks
 * the field lines from readFieldLines and collects rows. It then hands them to pack, which writes
 * one zero-filled entry per row and sets count to the row count. Commands start from the target
 * file, and the firmware set applies the changes file on top. Overrides are filtered per set and
 * sorted by GroupID.
 */
#include "catalogue/data/generator/fixed_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/data/generator/quoted_fields.h"
#include "common/catalog_record.h"
#include "common/catalogue_entries.h"

namespace tavrox::gen {
namespace {

using quoted::FieldLine;
using quoted::readFieldLines;

std::filesystem::path fixedFile(const std::filesystem::path& descriptionDir, const char* name) {
  return descriptionDir / "fixed" / name;
}

// Packs one entry per row; every entry starts zero-filled, so text fields are
// NUL up to their end.
template <typename Entry, typename Row, typename Fill>
TableBytes pack(const std::vector<Row>& rows, Fill fill) {
  TableBytes table;
  table.count = static_cast<std::uint32_t>(rows.size());
  // Entry i goes at offset i*sizeof(Entry): three rows of a 40-byte entry make 120 bytes.
  table.entries.resize(rows.size() * sizeof(Entry));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Entry entry{};
    fill(entry, rows[i]);
    std::memcpy(table.entries.data() + i * sizeof(Entry), &entry, sizeof entry);
  }
  return table;
}

// --- Command -----------------------------------------------------------------

constexpr std::size_t kCommandNameWidth = sizeof(CommandEntry::Name);

struct Command {
  std::uint16_t code;
  std::string name;
};

std::vector<Command> readTargetCommands(const std::filesystem::path& descriptionDir) {
  std::vector<Command> commands;
  for (const FieldLine& line : readFieldLines(fixedFile(descriptionDir, "commands_target.txt"))) {
    // Codes keep file order; nothing is sorted or checked for duplicates here.
    line.expectFieldCount(2);
    commands.push_back({static_cast<std::uint16_t>(line.number32(0, 0xFFFF)), line.fieldText(1, kCommandNameWidth)});
  }
  return commands;
}

// A name column of the changes file: a quoted name, or "-" for no entry.
bool changeSide(const FieldLine& line, std::size_t index, std::string& name) {
  // Only an unquoted - means no entry; a quoted "-" is a name like any other.
  if (index < line.fields.size() && !line.fields[index].quoted && line.fields[index].text == "-") return false;
  name = line.fieldText(index, kCommandNameWidth);
  return true;
}

// The firmware list is the target list with the listed codes added, renamed
// or removed. The target column of every change must agree with the target
// list, so that the two files cannot drift apart unnoticed.
void applyFirmwareChanges(std::vector<Command>& commands, const std::filesystem::path& descriptionDir) {
  for (const FieldLine& line : readFieldLines(fixedFile(descriptionDir, "commands_firmware_changes.txt"))) {
    line.expectFieldCount(3);
    const auto code = static_cast<std::uint16_t>(line.number32(0, 0xFFFF));
    if (code == 0 || code == 0xFFFF) line.fail("the code-0 entries and the last entry are the same in both sets");
    std::string targetName, firmwareName;
    const bool inTarget = changeSide(line, 1, targetName);
    const bool inFirmware = changeSide(line, 2, firmwareName);
    if (!inTarget && !inFirmware) line.fail("a change needs an entry in at least one set");
    if (inTarget && inFirmware && targetName == firmwareName) line.fail("both sets carry the same name");

    // Starting at the second entry keeps the first entry out of every match and insert.
    const auto found = std::find_if(commands.begin() + 1, commands.end(),
                                    [code](const Command& c) { return c.code == code; });
    if (!inTarget) {
      if (found != commands.end()) line.fail("the target list already has this code");
      // With codes 0, 5, 9, 0xFFFF, code 7 goes between 5 and 9. If no code is larger, it is
      // appended.
      const auto next = std::find_if(commands.begin() + 1, commands.end(),
                                     [code](const Command& c) { return c.code > code; });
      commands.insert(next, {code, firmwareName});
      continue;
    }
    // Both names rename the entry; a target name alone removes it. Lines apply in file order, so
    // each sees the list as earlier lines left it.
    if (found == commands.end()) line.fail("the target list has no entry with this code");
    if (found->name != targetName) line.fail("the target list names this code \"" + found->name + "\"");
    if (inFirmware)
      found->name = firmwareName;
    else
      commands.erase(found);
  }
}

// --- Override ----------------------------------------------------------------

struct Override {
  std::uint32_t groupId;
  std::string name;
};

bool overrideInSet(const FieldLine& line, BuiltinSet set) {
  // "both" keeps the line in every set, "target" only in the Target set; any other word fails.
  const std::string& sets = line.word(0);
  if (sets == "both") return true;
  if (sets == "target") return set == BuiltinSet::Target;
  line.fail("sets must be \"both\" or \"target\", not \"" + sets + "\"");
}

std::vector<std::uint32_t> groupIds(const FieldLine& line) {
  std::vector<std::uint32_t> ids;
  const std::string& list = line.word(1);
  std::size_t start = 0;
  // Running while start <= size always takes the text after the last comma, even when empty;
  // 0x10,0x20 gives two ids.
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    std::uint32_t id = 0;
    if (!quoted::parseNumber(std::string_view(list).substr(start, comma - start), id))
      line.fail("\"" + list + "\" is not a list of GroupIDs");
    ids.push_back(id);
    start = comma + 1;
  }
  return ids;
}

}  // namespace

TableBytes buildCommandList(BuiltinSet set, const std::filesystem::path& descriptionDir) {
  std::vector<Command> commands = readTargetCommands(descriptionDir);
  // Only the Firmware set takes the changes file.
  if (set == BuiltinSet::Firmware) applyFirmwareChanges(commands, descriptionDir);
  return pack<CommandEntry>(commands, [](CommandEntry& e, const Command& c) {
    e.setCode(c.code);
    e.setName(c.name);
  });
}

// The set is ignored, so both sets get the same list. Every line is checked first, so the lambda
// reads only fields that passed the range and width checks.
TableBytes buildSlaveStructureList(BuiltinSet, const std::filesystem::path& descriptionDir) {
  constexpr std::size_t kNameWidth = sizeof(SlaveStructureEntry::Name);
  constexpr std::size_t kClassWidth = sizeof(SlaveStructureEntry::StructureClass);
  const std::vector<FieldLine> lines = readFieldLines(fixedFile(descriptionDir, "slave_structures.txt"));
  for (const FieldLine& line : lines) {
    line.expectFieldCount(3);
    line.number32(0, 0xFFFF);
    line.fieldText(1, kNameWidth);
    line.fieldText(2, kClassWidth);
  }
  return pack<SlaveStructureEntry>(lines, [](SlaveStructureEntry& e, const FieldLine& line) {
    e.setCode(static_cast<std::uint16_t>(line.number32(0)));
    e.setName(line.text(1));
    e.setStructureClass(line.text(2));
  });
}

TableBytes buildOverrideList(BuiltinSet set, const std::filesystem::path& descriptionDir) {
  std::vector<Override> overrides;
  for (const FieldLine& line : readFieldLines(fixedFile(descriptionDir, "overrides.txt"))) {
    line.expectFieldCount(3);
    // The name and ids are checked before the set filter, so lines of the other set must be
    // well-formed too. Duplicates are sought only among the GroupIDs kept for this set.
    const std::string& name = line.fieldText(2, sizeof(OverrideEntry::Name));
    const std::vector<std::uint32_t> ids = groupIds(line);
    if (!overrideInSet(line, set)) continue;
    for (std::uint32_t id : ids) {
      if (std::any_of(overrides.begin(), overrides.end(), [id](const Override& o) { return o.groupId == id; }))
        {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(id));
        line.fail(std::string("GroupID ") + hex + " is listed twice");
      }
      overrides.push_back({id, name});
    }
  }
  // The description groups entries by name; the list is ordered by GroupID.
  std::stable_sort(overrides.begin(), overrides.end(),
                   [](const Override& a, const Override& b) { return a.groupId < b.groupId; });
  return pack<OverrideEntry>(overrides, [](OverrideEntry& e, const Override& o) {
    e.setGroupId(o.groupId);
    e.setName(o.name);
  });
}

TableBytes buildNotLegalRelevantCollection(BuiltinSet, const std::filesystem::path& descriptionDir) {
  std::vector<std::uint32_t> ids;
  for (const FieldLine& line : readFieldLines(fixedFile(descriptionDir, "not_legal_relevant.txt"))) {
    line.expectFieldCount(4);
    const std::uint32_t id = line.number32(0);
    // The Manager and Class texts are only checked against their field widths, not stored.
    if (instanceOf(id) != 0 || registerOf(id) != 0) line.fail("an id names a class or a category, never an instance or a register");
    line.fieldText(1, sizeof(CatalogRecord::Manager));
    line.fieldText(2, sizeof(CatalogRecord::Class));
    if (line.fields[3].quoted) line.fieldText(3, sizeof(CatalogRecord::Map));
    else if (line.fields[3].text != "-") line.fail("the category is a quoted text or \"-\"");
    // A class id, with zero category bits, takes "-"; a category id takes a quoted Map text.
    if ((categoryOf(id) == 0) != !line.fields[3].quoted) line.fail("the category text must match the id's category bits");
    ids.push_back(id);
  }
  // The collection holds bare 32-bit ids, each stored at i*4: three ids make 12 bytes.
  TableBytes table;
  table.count = static_cast<std::uint32_t>(ids.size());
  table.entries.resize(ids.size() * sizeof(std::uint32_t));
  for (std::size_t i = 0; i < ids.size(); ++i) packed::store(table.entries.data(), i * sizeof(std::uint32_t), ids[i]);
  return table;
}

}  // namespace tavrox::gen
