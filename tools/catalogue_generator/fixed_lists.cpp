/*
 * Builds the fixed lists of a set from the files under <descriptionDir>/fixed: Command,
 * SlaveStructure, Override and the NotLegalRelevant collection. The slave structure, override and
 * not-legal-relevant builders read one file each. linesOfSet keeps the lines whose selectors pick
 * the set, each line is checked, and pack writes zero-filled entries. Commands are inherited
 * instead: the first set reads commands.txt, and every derived set applies its
 * command_changes_<set>.txt to the list of its base set. Each builder first resolves the cached
 * description and requires the set to exist.
 */
#include "tools/catalogue_generator/fixed_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/catalog_record.h"
#include "common/catalogue_entries.h"
#include "tools/catalogue_generator/description.h"
#include "tools/catalogue_generator/quoted_fields.h"
#include "tools/catalogue_generator/selected_line.h"

namespace tavrox::gen {
namespace {

using quoted::FieldLine;
using quoted::readFieldLines;

std::filesystem::path fixedFile(const std::filesystem::path& descriptionDir, const std::string& name) {
  return descriptionDir / "fixed" / name;
}

// The lines of a fixed list's file that belong to the set, selectors taken off.
std::vector<FieldLine> linesOfSet(const std::filesystem::path& file, const std::string& set,
                                  const std::filesystem::path& descriptionDir) {
  // requireSet throws for an unknown set before the file is read.
  const Description& d = cachedDescription(descriptionDir);
  d.requireSet(set);
  std::vector<FieldLine> lines;
  for (FieldLine& line : readFieldLines(file)) {
    SelectedLine selected = takeSelectors(std::move(line), d.tree);
    if (selected.sets.selects(d.tree, set)) lines.push_back(std::move(selected.line));
  }
  return lines;
}

// Packs one entry per row; every entry starts zero-filled, so text fields are
// NUL up to their end.
template <typename Entry, typename Row, typename Fill>
TableBytes pack(const std::vector<Row>& rows, Fill fill) {
  // count is the row count and entries is sized up front, so entry i lies at i * sizeof(Entry).
  TableBytes table;
  table.count = static_cast<std::uint32_t>(rows.size());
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

// Each line is a code 0..0xFFFF and a quoted name that fits the field; order is kept as the file
// gives it.
std::vector<Command> readCommands(const std::filesystem::path& file) {
  std::vector<Command> commands;
  for (const FieldLine& line : readFieldLines(file)) {
    line.expectFieldCount(2);
    commands.push_back({static_cast<std::uint16_t>(line.number32(0, 0xFFFF)), line.fieldText(1, kCommandNameWidth)});
  }
  return commands;
}

// A name column of the changes file: a quoted name, or "-" for no entry.
bool changeSide(const FieldLine& line, std::size_t index, std::string& name) {
  // Only an unquoted "-" means no entry, so a quoted "-" is a name.
  if (index < line.fields.size() && !line.fields[index].quoted && line.fields[index].text == "-") return false;
  name = line.fieldText(index, kCommandNameWidth);
  return true;
}

// A set's list is its base set's list with the listed codes added, renamed
// or removed. The base column of every change must agree with the base
// set's list, so that the files cannot drift apart unnoticed.
void applyChanges(std::vector<Command>& commands, const std::filesystem::path& file) {
  // Each line reads <code> <base name|-> <own name|->. A "-" base column adds the code, a "-" own
  // column removes it, and two names rename it; 0x0105 "Old" "New" renames only when the base list
  // names 0x0105 "Old".
  for (const FieldLine& line : readFieldLines(file)) {
    line.expectFieldCount(3);
    const auto code = static_cast<std::uint16_t>(line.number32(0, 0xFFFF));
    // Codes 0 and 0xFFFF can never be changed.
    if (code == 0 || code == 0xFFFF) line.fail("the code-0 entries and the last entry are the same in every set");
    std::string baseName, ownName;
    const bool inBase = changeSide(line, 1, baseName);
    const bool inOwn = changeSide(line, 2, ownName);
    if (!inBase && !inOwn) line.fail("a change needs an entry in at least one set");
    if (inBase && inOwn && baseName == ownName) line.fail("both sets carry the same name");

    // Searches start after the first entry, so the first entry is never found, renamed or removed.
    const auto found = std::find_if(commands.begin() + 1, commands.end(),
                                    [code](const Command& c) { return c.code == code; });
    if (!inBase) {
      if (found != commands.end()) line.fail("the base set's list already has this code");
      // A new code goes before the first entry after the first with a greater code, or at the end
      // when none is greater.
      const auto next = std::find_if(commands.begin() + 1, commands.end(),
                                     [code](const Command& c) { return c.code > code; });
      commands.insert(next, {code, ownName});
      continue;
    }
    if (found == commands.end()) line.fail("the base set's list has no entry with this code");
    if (found->name != baseName) line.fail("the base set's list names this code \"" + found->name + "\"");
    if (inOwn)
      found->name = ownName;
    else
      commands.erase(found);
  }
}

// Recurses along the base chain, so a set's list holds the changes of every set between it and the
// first set. A set without a changes file has its base's list unchanged.
std::vector<Command> commandsOf(const std::string& set, const std::filesystem::path& descriptionDir) {
  const Description& d = cachedDescription(descriptionDir);
  d.requireSet(set);
  const std::string& base = d.tree.baseOf(set);
  if (base.empty()) return readCommands(fixedFile(descriptionDir, "commands.txt"));
  std::vector<Command> commands = commandsOf(base, descriptionDir);
  const std::filesystem::path changes = fixedFile(descriptionDir, "command_changes_" + set + ".txt");
  if (std::filesystem::exists(changes)) applyChanges(commands, changes);
  return commands;
}

// A changes file must name a set of the description.
void requireChangeFilesOfKnownSets(const std::filesystem::path& descriptionDir) {
  const Description& d = cachedDescription(descriptionDir);
  for (const auto& entry : std::filesystem::directory_iterator(descriptionDir / "fixed")) {
    const std::string name = entry.path().filename().string();
    const std::string head = "command_changes_";
    if (name.starts_with(head) && name.ends_with(".txt")) {
      // Drops the prefix and the four characters of ".txt", so command_changes_B.txt names set B.
      const std::string set = name.substr(head.size(), name.size() - head.size() - 4);
      if (!d.tree.has(set)) throw std::runtime_error(entry.path().string() + ": no set named " + set);
      if (d.tree.baseOf(set).empty()) throw std::runtime_error(entry.path().string() + ": the first set's list is commands.txt");
    }
  }
}

// --- Override ----------------------------------------------------------------

struct Override {
  std::uint32_t groupId;
  std::string name;
};

// Splits the first field at commas; an empty item, as from a trailing comma, fails to parse and
// throws.
std::vector<std::uint32_t> groupIds(const FieldLine& line) {
  std::vector<std::uint32_t> ids;
  const std::string& list = line.word(0);
  std::size_t start = 0;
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

// The change files are checked before the list is built, so a stray file stops every set's build.
TableBytes buildCommandList(const std::string& set, const std::filesystem::path& descriptionDir) {
  requireChangeFilesOfKnownSets(descriptionDir);
  const std::vector<Command> commands = commandsOf(set, descriptionDir);
  return pack<CommandEntry>(commands, [](CommandEntry& e, const Command& c) {
    e.setCode(c.code);
    e.setName(c.name);
  });
}

// The loop checks every line before packing, so the packing callback reads the fields without
// limits.
TableBytes buildSlaveStructureList(const std::string& set, const std::filesystem::path& descriptionDir) {
  constexpr std::size_t kNameWidth = sizeof(SlaveStructureEntry::Name);
  constexpr std::size_t kClassWidth = sizeof(SlaveStructureEntry::StructureClass);
  const std::vector<FieldLine> lines = linesOfSet(fixedFile(descriptionDir, "slave_structures.txt"), set, descriptionDir);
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

// Every GroupID of a line gets an entry with that line's name. A GroupID may appear once among all
// lines kept for the set.
TableBytes buildOverrideList(const std::string& set, const std::filesystem::path& descriptionDir) {
  std::vector<Override> overrides;
  for (const FieldLine& line : linesOfSet(fixedFile(descriptionDir, "overrides.txt"), set, descriptionDir)) {
    line.expectFieldCount(2);
    const std::string& name = line.fieldText(1, sizeof(OverrideEntry::Name));
    for (std::uint32_t id : groupIds(line)) {
      if (std::any_of(overrides.begin(), overrides.end(), [id](const Override& o) { return o.groupId == id; })) {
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

// Lines read <id> "<Manager>" "<Class>" "<Map>"|-. The three texts are only checked against their
// record field widths, and only the ids are stored, in strictly ascending order.
TableBytes buildNotLegalRelevantCollection(const std::string& set, const std::filesystem::path& descriptionDir) {
  std::vector<std::uint32_t> ids;
  for (const FieldLine& line : linesOfSet(fixedFile(descriptionDir, "not_legal_relevant.txt"), set, descriptionDir)) {
    line.expectFieldCount(4);
    const std::uint32_t id = line.number32(0);
    if (instanceOf(id) != 0 || registerOf(id) != 0) line.fail("an id names a class or a category, never an instance or a register");
    line.fieldText(1, sizeof(CatalogRecord::Manager));
    line.fieldText(2, sizeof(CatalogRecord::Class));
    if (line.fields[3].quoted) line.fieldText(3, sizeof(CatalogRecord::Map));
    else if (line.fields[3].text != "-") line.fail("the category is a quoted text or \"-\"");
    // A quoted Map text is needed exactly when the id's category bits are not zero; "-" stands for
    // a class-level id.
    if ((categoryOf(id) == 0) != !line.fields[3].quoted) line.fail("the category text must match the id's category bits");
    if (!ids.empty() && ids.back() >= id) line.fail("ids must stand in ascending order");
    ids.push_back(id);
  }
  TableBytes table;
  table.count = static_cast<std::uint32_t>(ids.size());
  table.entries.resize(ids.size() * sizeof(std::uint32_t));
  // Writes each id through packed::store at a four-byte stride.
  for (std::size_t i = 0; i < ids.size(); ++i) packed::store(table.entries.data(), i * sizeof(std::uint32_t), ids[i]);
  return table;
}

}  // namespace tavrox::gen
