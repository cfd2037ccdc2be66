/*
 * Reads events.txt for one set into events with their flags, then packs them as Event and
 * EventFlag table entries. EventReader walks the field lines once, in order. Group lines record
 * code bases. Each event line starts an event, and that event is kept only when its selectors pick
 * the set. The flag, flags, use and copy lines that follow add flags to the last kept event, and a
 * template block stores flag lines for later "use" lines. Each builder gets its events through
 * readEvents, and the reader throws on any text that breaks the code, width or uniqueness rules.
 */
#include "tools/catalogue_generator/event_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/catalogue_entries.h"
#include "tools/catalogue_generator/description.h"
#include "tools/catalogue_generator/quoted_fields.h"
#include "tools/catalogue_generator/selected_line.h"

namespace tavrox::gen {
namespace {

using quoted::FieldLine;

constexpr std::size_t kEventTextWidth = sizeof(EventEntry::Name);
constexpr std::size_t kIdentifierWidth = sizeof(EventEntry::Identifier);
constexpr std::size_t kFlagNameWidth = sizeof(EventFlagEntry::Name);
// Bit 15 is set in the base of every Alarms group, so alarm codes lie in 0x8000..0xFFFF and event
// codes below 0x8000.
constexpr std::uint32_t kClassBit = 0x8000;

// One group line. groups_ keys it by the class bit and its number shifted to bits 10-14, and
// prefix is what each of its events' Identifiers must start with.
struct Group {
  std::string kind;  // "Events" or "Alarms"
  std::string name;
  std::string prefix;
};

// number (0..31) is added to the event code to give the flag's code, and suffix is joined to the
// event Identifier with '_' to give the flag's Identifier.
struct Flag {
  std::uint32_t number;
  std::string suffix;
  std::string name;
};

struct Event {
  std::uint32_t id = 0;
  std::string kind, groupName, name, identifier, description;
  std::string param1Label, param2Label;
  std::uint32_t param1Type = 0, param2Type = 0;
  std::vector<Flag> flags;
};

// Pads to at least four hex digits, for example 32 gives "0x0020".
std::string hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
  return text;
}

// The next search starts after the inserted text, so a replacement that itself holds the
// placeholder is not expanded again; replaceAll("A{}B{}", "{}", "7") gives "A7B7". Callers always
// pass "{}".
std::string replaceAll(std::string text, std::string_view placeholder, std::string_view by) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + by.size()))
    text.replace(at, placeholder.size(), by);
  return text;
}

// Holds the parse state of one pass over events.txt for one set; read moves events_ out, so each
// reader serves one read.
class EventReader {
 public:
  EventReader(const SetTree& tree, std::string set) : tree_(tree), set_(std::move(set)) {}

  // Selectors are taken off every line first. A template consumes its lines up to "end" and
  // returns that index, so the loop resumes after it.
  std::vector<Event> read(const std::filesystem::path& file) {
    std::vector<FieldLine> lines = quoted::readFieldLines(file);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      SelectedLine selected = takeSelectors(std::move(lines[i]), tree_);
      const FieldLine& line = selected.line;
      const std::string& keyword = line.word(0);
      if (keyword == "template") {
        i = readTemplate(lines, i, selected);
        continue;
      }
      if (keyword == "group") {
        readGroup(selected);
        continue;
      }
      if (keyword == "event") {
        readEvent(selected);
        continue;
      }
      // Group lines and template ends clear inEvent_, so a flag line there fails even when its
      // event would not be in the set.
      if (!inEvent_) line.fail("\"" + keyword + "\" must follow an event line");
      // Flag lines of an event outside the set, and flag lines whose own selectors leave out the
      // set, are skipped. They still had to follow an event line.
      if (!currentInSet_ || !in(selected)) continue;
      readFlagSource(line, events_.back());
    }
    // An event that is kept but whose flag lines all leave out the set ends with no flags and
    // fails here.
    for (const Event& event : events_)
      if (event.flags.empty()) throw std::runtime_error("event " + event.identifier + " has no flags");
    return std::move(events_);
  }

 private:
  // Stores the flag lines between "template <name>" and "end" with their selectors still on them;
  // those selectors are weighed at each "use". A body can never be empty once stored, so a
  // non-empty entry means the name was taken.
  std::size_t readTemplate(std::vector<FieldLine>& lines, std::size_t at, const SelectedLine& head) {
    head.line.expectFieldCount(2);
    if (!head.sets.empty()) head.line.fail("a template serves every set; its lines may select sets");
    std::vector<SelectedLine>& body = templates_[head.line.word(1)];
    if (!body.empty()) head.line.fail("template " + head.line.word(1) + " is defined twice");
    for (std::size_t i = at + 1; i < lines.size(); ++i) {
      SelectedLine selected = takeSelectors(std::move(lines[i]), tree_);
      const std::string& keyword = selected.line.word(0);
      if (keyword == "end") {
        if (body.empty()) selected.line.fail("empty template");
        inEvent_ = false;
        return i;
      }
      if (keyword != "flag" && keyword != "flags") selected.line.fail("a template holds flag lines only");
      body.push_back(std::move(selected));
    }
    head.line.fail("template without \"end\"");
  }

  // group <Events|Alarms> <number 0..31> "<Name>" <prefix>. For example Alarms 3 gives base 0x8000
  // | 0x0C00 = 0x8C00, whose events carry codes 0x8C00..0x8FE0 in steps of 0x20.
  void readGroup(const SelectedLine& selected) {
    const FieldLine& line = selected.line;
    line.expectFieldCount(5);
    if (!selected.sets.empty()) line.fail("groups are the same in every set");
    const std::string& kind = line.word(1);
    if (kind != "Events" && kind != "Alarms") line.fail("the class is \"Events\" or \"Alarms\"");
    const std::uint32_t number = line.number32(2, 31);
    const std::uint32_t base = (kind == "Alarms" ? kClassBit : 0) | (number << 10);
    if (groups_.count(base) != 0) line.fail("group defined twice");
    groups_[base] = {kind, line.fieldText(3, kEventTextWidth), line.word(4)};
    inEvent_ = false;
  }

  // The code field: one code for every set, or "<code>,<code>@<set>,...":
  // the first code, and other codes for the named sets and the sets derived
  // from them, the nearest set's winning.
  std::uint32_t eventCode(const FieldLine& line) const {
    // Splits at commas, with the final item ending at the word's end. A trailing comma yields an
    // empty item, which fails the '@' check.
    const std::string& word = line.word(1);
    std::string chosen;
    std::size_t nearest = static_cast<std::size_t>(-1);
    std::size_t start = 0;
    while (start <= word.size()) {
      const std::size_t comma = std::min(word.find(',', start), word.size());
      const std::string item = word.substr(start, comma - start);
      const std::size_t at = item.find('@');
      if (start == 0) {
        if (at != std::string::npos) line.fail("the first code of \"" + word + "\" serves every set and names none");
        chosen = item;
      } else {
        if (at == std::string::npos) line.fail("every further code of \"" + word + "\" names its set after '@'");
        const std::string set = item.substr(at + 1);
        if (!tree_.has(set)) line.fail("no set named " + set);
        // Only items with a distance from the built set count. Because of <=, a qualifying item
        // always beats the unqualified first one, and among equally near items the later one wins.
        const auto d = tree_.distance(set_, set);
        if (d && *d <= nearest) {
          nearest = *d;
          chosen = item.substr(0, at);
        }
      }
      start = comma + 1;
    }
    std::uint32_t code = 0;
    if (!quoted::parseNumber(chosen, code)) line.fail("\"" + word + "\" is not an event code");
    // The low five bits must be zero so that code + flag number (0..31) stays in the event's own
    // span; 0x0420 passes, while 0x0421 and 0x10000 fail.
    if (code > 0xFFFF || (code & 0x1F) != 0) line.fail(hex(code) + " is not an event code: bits 0-4 and 16-31 are zero");
    return code;
  }

  // Field counts are checked and inEvent_ is set before the set test, so the lines of an event
  // that is not kept still parse as its flag lines and are skipped.
  void readEvent(const SelectedLine& selected) {
    const FieldLine& line = selected.line;
    if (line.fields.size() != 5 && line.fields.size() != 9)
      line.fail("an event line holds code, Identifier, Name, Description and optionally four parameter fields");
    inEvent_ = true;
    currentInSet_ = in(selected);
    if (!currentInSet_) return;

    Event event;
    event.id = eventCode(line);
    // Masking keeps the class bit and the group number, for example 0x8C40 & 0xFC00 = 0x8C00.
    const auto group = groups_.find(event.id & 0xFC00);
    if (group == groups_.end()) line.fail("no group holds code " + hex(event.id));
    event.kind = group->second.kind;
    event.groupName = group->second.name;
    event.identifier = line.word(2);
    // The Identifier must be longer than the prefix, not equal to it.
    if (!event.identifier.starts_with(group->second.prefix) || event.identifier.size() == group->second.prefix.size())
      line.fail("the Identifier must begin with its group's prefix " + group->second.prefix);
    // The +1 leaves room for the terminating NUL in the fixed field.
    if (event.identifier.size() + 1 > kIdentifierWidth) line.fail("the Identifier is too long");
    event.name = line.fieldText(3, kEventTextWidth);
    event.description = line.fieldText(4, kEventTextWidth);
    if (line.fields.size() == 9) {
      event.param1Label = line.fieldText(5, kEventTextWidth, true);
      event.param1Type = line.number32(6);
      event.param2Label = line.fieldText(7, kEventTextWidth, true);
      event.param2Type = line.number32(8);
    }
    // Only kept events are compared, so code order and Identifier uniqueness hold within the set;
    // events of other sets are not checked against these.
    for (const Event& earlier : events_) {
      if (earlier.id >= event.id) line.fail("events must stand in ascending code order");
      if (earlier.identifier == event.identifier) line.fail("Identifier used twice");
    }
    events_.push_back(std::move(event));
  }

  // Checks one flag against the event it joins. The joined Identifier event_suffix plus its NUL
  // must fit the Identifier field, and the name must be 1..width-1 printable ASCII characters. The
  // flag's number and suffix must also be new within that event.
  void addFlag(const FieldLine& line, Event& event, Flag flag) {
    if (flag.number > 31) line.fail("flag numbers run from 0 to 31");
    if (flag.suffix.empty()) line.fail("empty flag suffix");
    if (event.identifier.size() + 1 + flag.suffix.size() + 1 > kIdentifierWidth)
      line.fail("flag Identifier " + event.identifier + "_" + flag.suffix + " is too long");
    if (flag.name.empty() || flag.name.size() + 1 > kFlagNameWidth) line.fail("flag name \"" + flag.name + "\" does not fit");
    if (std::any_of(flag.name.begin(), flag.name.end(), [](char c) { return c < 0x20 || c > 0x7E; }))
      line.fail("flag name \"" + flag.name + "\" holds a character that is not printable ASCII");
    for (const Flag& other : event.flags) {
      if (other.number == flag.number) line.fail("flag number " + std::to_string(flag.number) + " used twice in " + event.identifier);
      if (other.suffix == flag.suffix) line.fail("flag suffix " + flag.suffix + " used twice in " + event.identifier);
    }
    event.flags.push_back(std::move(flag));
  }

  // "flag" and "flags" lines; `word` replaces "{}" in the name of a "flag" line.
  void readFlagLine(const FieldLine& line, Event& event, std::string_view word) {
    const std::string& keyword = line.word(0);
    if (keyword == "flag") {
      line.expectFieldCount(4);
      addFlag(line, event, {line.number32(1, 31), line.word(2), replaceAll(line.text(3), "{}", word)});
      return;
    }
    // flags <first number> <from>..<to> <suffix pattern> "<name pattern>"
    line.expectFieldCount(5);
    // For a flags line, {} in both suffix and name becomes the running number and the use word is
    // not applied. For example flags 4 1..3 CH{} "Channel {}" makes flags 4, 5 and 6 named
    // CH1..CH3. A number past 31 is caught in addFlag.
    const std::uint32_t first = line.number32(1, 31);
    const std::string& range = line.word(2);
    const std::size_t dots = range.find("..");
    std::uint32_t from = 0, to = 0;
    if (dots == std::string::npos || !quoted::parseNumber(range.substr(0, dots), from) ||
        !quoted::parseNumber(range.substr(dots + 2), to) || to < from)
      line.fail("\"" + range + "\" is not a range from..to");
    for (std::uint32_t i = from; i <= to; ++i) {
      const std::string n = std::to_string(i);
      addFlag(line, event, {first + (i - from), replaceAll(line.word(3), "{}", n), replaceAll(line.text(4), "{}", n)});
    }
  }

  // Adds flags to the last kept event, which is always events_.back() because only kept events
  // reach here.
  void readFlagSource(const FieldLine& line, Event& event) {
    const std::string& keyword = line.word(0);
    if (keyword == "flag" || keyword == "flags") {
      readFlagLine(line, event, {});
    } else if (keyword == "use") {
      if (line.fields.size() != 2 && line.fields.size() != 3) line.fail("use <template> [\"<word>\"]");
      const auto found = templates_.find(line.word(1));
      if (found == templates_.end()) line.fail("no template " + line.word(1));
      const std::string word = line.fields.size() == 3 ? line.text(2) : std::string();
      // Each template line is filtered by its own selectors against the built set at this point of
      // use.
      for (const SelectedLine& body : found->second)
        if (in(body)) readFlagLine(body.line, event, word);
    } else if (keyword == "copy") {
      line.expectFieldCount(2);
      // The search ends before the last event, which is the one receiving the flags, so copying
      // from itself or from an event of another set fails.
      const auto source = std::find_if(events_.begin(), events_.end() - 1,
                                       [&](const Event& e) { return e.identifier == line.word(1); });
      if (source == events_.end() - 1) line.fail("no earlier event " + line.word(1) + " in this set");
      const std::vector<Flag> flags = source->flags;
      // Copied flags are checked again, so the new Identifier must still fit with each suffix and
      // must not clash with flags already added.
      for (const Flag& flag : flags) addFlag(line, event, flag);
    } else {
      line.fail("unknown keyword \"" + keyword + "\"");
    }
  }

  bool in(const SelectedLine& line) const { return line.sets.selects(tree_, set_); }

  const SetTree& tree_;
  std::string set_;
  std::map<std::uint32_t, Group> groups_;  // by the code bits of class and group
  std::map<std::string, std::vector<SelectedLine>> templates_;
  std::vector<Event> events_;
  bool inEvent_ = false;       // flag lines may follow
  bool currentInSet_ = false;  // the event being read belongs to the set built
};

// Uses the description cached for the folder for its set tree, and throws for an unknown set
// before the events file is read.
std::vector<Event> readEvents(const std::string& set, const std::filesystem::path& descriptionDir) {
  const Description& d = cachedDescription(descriptionDir);
  d.requireSet(set);
  return EventReader(d.tree, set).read(descriptionDir / "events" / "events.txt");
}

// Appends the entry's raw bytes and counts it, so entries.size() stays count * sizeof(Entry).
template <typename Entry>
void append(TableBytes& table, const Entry& entry) {
  const std::size_t at = table.entries.size();
  table.entries.resize(at + sizeof entry);
  std::memcpy(table.entries.data() + at, &entry, sizeof entry);
  ++table.count;
}

}  // namespace

// One entry per kept event, in ascending code order. The flag count tells how many consecutive
// EventFlag entries belong to the event.
TableBytes buildEventList(const std::string& set, const std::filesystem::path& descriptionDir) {
  TableBytes table;
  for (const Event& event : readEvents(set, descriptionDir)) {
    EventEntry entry{};
    entry.setEventId(event.id);
    entry.setKind(event.kind);
    entry.setGroupName(event.groupName);
    entry.setName(event.name);
    entry.setIdentifier(event.identifier);
    entry.setDescription(event.description);
    entry.setParam1Label(event.param1Label);
    entry.setParam2Label(event.param2Label);
    entry.setParam1Type(event.param1Type);
    entry.setParam2Type(event.param2Type);
    entry.setFlagCount(static_cast<std::uint32_t>(event.flags.size()));
    append(table, entry);
  }
  return table;
}

// Flags follow their event order, then the order they were added, not flag number. The code is id
// + number with no carry into the group bits, for example 0x0420 + 3 = 0x0423.
TableBytes buildEventFlagList(const std::string& set, const std::filesystem::path& descriptionDir) {
  TableBytes table;
  for (const Event& event : readEvents(set, descriptionDir)) {
    for (const Flag& flag : event.flags) {
      EventFlagEntry entry{};
      entry.setFlagCode(event.id + flag.number);
      entry.setName(flag.name);
      entry.setIdentifier(event.identifier + "_" + flag.suffix);
      append(table, entry);
    }
  }
  return table;
}

}  // namespace tavrox::gen
