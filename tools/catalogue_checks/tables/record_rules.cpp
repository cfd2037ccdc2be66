/*
 * Runs the record-level and list-level checks on a set's Config and Ref lists, reporting every
 * result to a shared Report. checkRecordFields looks at single records: their text fields,
 * Attributes, AuxiliaryFlags, SlaveMapping and limits, plus whether ids are unique.
 * checkHierarchyList checks the sort order and register numbering of a list, that TagID, Manager,
 * Class, Map and Register texts agree, and that every instance of a category repeats the first
 * one's registers. checkConfig and checkRef compare counts with the set's expectation and then run
 * checkConfigRules or checkRefRules, and checkPartition checks that Config and Ref share nothing.
 * Most loops report only their first 10 or 20 faults.
 */
#include "tools/catalogue_checks/tables/record_rules.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "common/register_id.h"

namespace tavrox::check {
namespace {

using Records = std::vector<CatalogRecord>;

std::string str(std::string_view v) { return std::string(v); }

// Removes every copy of one character, for example "RT Data" without ' ' gives "RTData".
std::string withoutChar(std::string_view s, char c) {
  std::string out;
  for (char x : s)
    if (x != c) out += x;
  return out;
}

// The cast to unsigned char keeps std::tolower defined for bytes above 0x7F.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Strips only blanks (' ') from both ends, not tabs or other whitespace.
std::string trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// The register id with its low byte cleared; consecutive records sharing this key count as one
// group throughout this file.
std::uint32_t groupKey(const CatalogRecord& r) { return r.registerId() & 0xFFFFFF00u; }
// Bits 8 to 10 of Attributes, so 0 to 7; checkRecordFields rejects anything above 4.
std::uint32_t kindOf(const CatalogRecord& r) { return (r.attributes() >> 8) & 7u; }

// ok is true only when the tag starts with "m32" and has a non-empty category word.
struct TagParts {
  bool ok = false;
  std::string manager, cls, instance, category, word;
};

// "m32_AB_CD_2_Map_Some_Word" gives manager "AB", class "CD", instance "2", category "Map" and
// word "Some_Word". With fewer than three underscores, or a first part other than "m32", ok stays
// false.
TagParts splitTag(std::string_view tag) {
  TagParts p;
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t u = tag.find('_', at);
    if (u == std::string_view::npos) return p;
    parts.emplace_back(tag.substr(at, u - at));
    at = u + 1;
  }
  if (parts[0] != "m32") return p;
  p.manager = parts[1];
  p.cls = parts[2];
  std::string_view rest = tag.substr(at);
  std::size_t digits = 0;
  while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) ++digits;
  // A digit run becomes the instance only when an underscore follows it. For "12Foo_x" the digits
  // end at 'F', so the category is "12Foo", which checkHierarchyList then flags for starting with
  // a digit.
  if (digits > 0 && digits < rest.size() && rest[digits] == '_') {
    p.instance = std::string(rest.substr(0, digits));
    rest.remove_prefix(digits + 1);
  }
  const std::size_t u = rest.find('_');
  p.category = std::string(rest.substr(0, u));
  // The word is everything after the category's underscore and may contain further underscores;
  // without one the word is empty.
  if (u != std::string_view::npos) p.word = std::string(rest.substr(u + 1));
  p.ok = !p.category.empty();
  return p;
}

// Every text field: printable ASCII, not empty, NUL-terminated inside its field and NUL to its end.
bool textFieldClean(const CatalogRecord& rec, std::size_t offset, std::size_t width) {
  // Reads the raw bytes of the record at the field's offset. n == width means no NUL inside the
  // field, n == 0 means the field is empty, and both are rejected.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&rec) + offset;
  std::size_t n = 0;
  while (n < width && bytes[n] != 0) {
    if (bytes[n] < 0x20 || bytes[n] > 0x7E) return false;
    ++n;
  }
  if (n == 0 || n == width) return false;
  for (std::size_t i = n; i < width; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

// The AuxiliaryFlags values accepted on any record; checkConfigRules narrows Config further.
const std::set<std::uint32_t> kAuxValues{0, 1, 2, 3, 4, 10, 14, 15, 32, 34, 35, 38, 39, 46, 54, 62, 288, 512};

// Message prefix for a record: its TagID and hex RegisterID.
std::string label(const CatalogRecord& r) { return str(r.tagId()) + " (" + hex(r.registerId()) + ")"; }

}  // namespace

// Checks one list record by record. shared names the GroupIDs that may sit on two records; it is
// non-empty only for Config. The lowest and highest slave register numbers seen in Config must
// come out as exactly 240 and 4446.
void checkRecordFields(const std::string& where, ListKind kind, const Records& list, Report& rep,
                       const std::set<std::uint32_t>& shared) {
  std::unordered_set<std::uint32_t> ids, groups;
  std::unordered_set<std::string> tags;
  std::map<std::uint32_t, int> sharedSeen;
  // Starts inverted so the first slave register found sets both. If no Config record has a counted
  // mapping, 0xFFFF and 0 remain and both final equality checks fail.
  std::uint32_t lowestSlaveRegister = 0xFFFF, highestSlaveRegister = 0;
  bool unique = true;
  int faults = 0;
  // Caps messages at 20 per call. Later faults in the same call are neither reported nor counted
  // in the Report.
  const auto bad = [&](const CatalogRecord& r, const std::string& what) {
    if (++faults <= 20) rep.fail(where, label(r) + ": " + what);
  };
  for (const CatalogRecord& r : list) {
    // The insert comes before "&& unique" so it still runs after a duplicate has cleared unique.
    // All duplicates together yield the single message at the end.
    unique = ids.insert(r.registerId()).second && unique;
    // A shared GroupID may appear at most twice; the loop after the records requires exactly two.
    if (shared.count(r.groupId()))
      unique = ++sharedSeen[r.groupId()] <= 2 && unique;
    else
      unique = groups.insert(r.groupId()).second && unique;
    unique = tags.insert(str(r.tagId())).second && unique;
    if (!textFieldClean(r, offsetof(CatalogRecord, TagID), 140) || !textFieldClean(r, offsetof(CatalogRecord, Manager), 32) ||
        !textFieldClean(r, offsetof(CatalogRecord, Class), 40) || !textFieldClean(r, offsetof(CatalogRecord, Map), 40) ||
        !textFieldClean(r, offsetof(CatalogRecord, Register), 60))
      bad(r, "a text field is empty, not printable ASCII or not NUL-filled");
    const std::uint32_t m = managerOf(r.registerId());
    if (m < 1 || m > 9) bad(r, "manager number outside 1-9");
    if (r.registerId() == kInvalidRegisterId) bad(r, "reserved id");
    if (managerOf(r.groupId()) != m) bad(r, "GroupID manager differs from RegisterID");
    const std::uint32_t a = r.attributes();
    const std::uint32_t k = kindOf(r);
    if ((a & 0xFFFF0000u) != 0 || (a & 0x1000u) != 0 || k > 4) bad(r, "Attributes with reserved bits or kind");
    // a % 64 equals the low six bits (a & 0x3F), which the next line calls the unit category;
    // integers (kind 0) may carry only 0, 18, 19 or 20 there.
    if (k == 0 && a % 64 != 0 && a % 64 != 18 && a % 64 != 19 && a % 64 != 20) bad(r, "integer with a unit category other than 0, 18, 19, 20");
    if ((k == 2 || k == 3) && (a & 0x3F) != 0) bad(r, "register tag or units value with a unit category");
    const std::uint16_t aux = r.auxiliaryFlags();
    if (((a >> 13) & 1u) != (aux & 1u)) bad(r, "Attributes bit 13 and AuxiliaryFlags bit 0 disagree");
    // Kind 4 records are exempt from the bit 11 match.
    if (k != 4 && ((a >> 11) & 1u) != ((aux >> 8) & 1u)) bad(r, "Attributes bit 11 and AuxiliaryFlags bit 8 disagree");
    if (!kAuxValues.count(aux)) bad(r, "AuxiliaryFlags value outside the known set");
    if ((r.modbusFlags() & 0x7FFFFC00u) != 0) bad(r, "ModbusFlags bits 10-30 set");
    // True only for Config records of manager 4, class 0x0F, in categories 6, 7, 9, 10, 11 or 12;
    // only these may have a non-zero SlaveMapping.
    const bool slaveMapped = kind == ListKind::Config && m == 4 && classOf(r.registerId()) == 0x0F &&
                             (categoryOf(r.registerId()) == 6 || (categoryOf(r.registerId()) >= 7 && categoryOf(r.registerId()) <= 12 &&
                                                                  categoryOf(r.registerId()) != 8));
    if (r.slaveMapping() != 0 && !slaveMapped) bad(r, "SlaveMapping outside the slave device value categories");
    if ((a & 0x2000u) != 0 && r.registerName().find("Daily") == std::string_view::npos) bad(r, "Attributes bit 13 on a register that is not a daily value");
    static const std::set<std::string_view> connectionRegisters{"Index", "Mode", "Slave ID", "Slave Address", "Port Mode", "Port Baud"};
    if (slaveMapped && connectionRegisters.count(r.registerName()) && r.slaveMapping() != 0) bad(r, "connection register with a SlaveMapping");
    if (slaveMapped && r.slaveMapping() != 0) {
      // The low half holds the first slave register and the high half a second one, with 0 for
      // none. For 0x00F100F0 the low is 240 and the high 241 (+1), so the range becomes 240 to
      // 241. A low half of 0xFFFF is left out of the range.
      if ((r.slaveMapping() & 0xFFFF) != 0xFFFF) {
        lowestSlaveRegister = std::min(lowestSlaveRegister, r.slaveMapping() & 0xFFFF);
        highestSlaveRegister = std::max(highestSlaveRegister, std::max(r.slaveMapping() & 0xFFFF, r.slaveMapping() >> 16));
      }
      const std::uint32_t lo = r.slaveMapping() & 0xFFFF, hi = r.slaveMapping() >> 16;
      if (lo != 0xFFFF && (lo < 240 || lo > 4446)) bad(r, "slave register number outside 240-4446");
      if (hi != 0 && hi != lo + 1 && hi + 1 != lo && hi != lo + 2 && hi != lo + 7) bad(r, "second slave register not +1, -1, +2 or +7");
    }
    // Default, minimum and maximum may be set only in Config, and every Config record needs a
    // ValueOffset.
    if (kind != ListKind::Config && (r.defaultValue() != 0 || r.minimumValue() != 0 || r.maximumValue() != 0))
      bad(r, "limits outside the Config list");
    if (kind == ListKind::Config && r.valueOffset() == 0) bad(r, "Config record without ValueOffset");
    if ((kind == ListKind::Ref || kind == ListKind::TolvaneAddition) && r.valueOffset() != 0) bad(r, "ValueOffset set");
    // Read-only Config records must carry ModbusFlags 0x80000002 exactly.
    if (kind == ListKind::Config && r.isReadOnly() && r.modbusFlags() != 0x80000002u) bad(r, "read-only Config record other than 0x80000002");
  }
  rep.require(where, unique, "RegisterID, GroupID and TagID are not each unique");
  // operator[] yields 0 for a shared id that never appeared, so a missing one fails as well.
  for (std::uint32_t id : shared)
    rep.require(where, sharedSeen[id] == 2, "GroupID " + hex(id) + " does not stand on exactly two records");
  if (kind == ListKind::Config) {
    rep.equal(where, "lowest slave register number", lowestSlaveRegister, 240u);
    rep.equal(where, "highest slave register number", highestSlaveRegister, 4446u);
  }
}

// Checks list order and naming. Records must rise strictly by (manager, class, category, instance,
// register), and register numbers must start at 0 in each group and step by one. Codes, texts and
// Map must stay the same within a class or category. Every instance after a category's first must
// repeat its registers. For Config lists, 25% to 40% of register words must contain an underscore:
// for 1000 records, 250 to 400.
void checkHierarchyList(const std::string& where, bool configList, const Records& list, Report& rep) {
  int faults = 0;
  const auto bad = [&](const CatalogRecord& r, const std::string& what) {
    if (++faults <= 20) rep.fail(where, label(r) + ": " + what);
  };
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::pair<std::string, std::string>> classTexts;  // -> code, text
  std::map<std::uint32_t, std::string> mapTexts;  // (mgr,cls,cat) key -> Map
  // (mgr, cls, cat) -> the register list of its first instance: number, word,
  // text and slave mapping (the same in every instance)
  using Entry = std::tuple<std::uint32_t, std::string, std::string, std::uint32_t>;
  std::map<std::uint32_t, std::vector<Entry>> firstInstance;
  std::map<std::uint32_t, std::uint32_t> firstInstanceNumber;
  std::map<std::uint32_t, std::vector<Entry>> current;
  std::size_t wordsWithUnderscore = 0;
  const auto orderKey = [](std::uint32_t id) {
    return std::make_tuple(managerOf(id), classOf(id), categoryOf(id), instanceOf(id), registerOf(id));
  };
  for (std::size_t i = 0; i < list.size(); ++i) {
    const CatalogRecord& r = list[i];
    const std::uint32_t id = r.registerId();
    if (i > 0) {
      const std::uint32_t prev = list[i - 1].registerId();
      if (!(orderKey(prev) < orderKey(id))) bad(r, "not strictly after the record before it in list order");
      // Within a group (same id apart from its low byte) the register must be the previous one
      // plus one, e.g. 3 then 4; a new group must start at 0.
      if ((prev & 0xFFFFFF00u) == (id & 0xFFFFFF00u) ? registerOf(id) != registerOf(prev) + 1 : registerOf(id) != 0)
        bad(r, "register numbers of its group do not run 0, 1, 2 ...");
    } else if (registerOf(id) != 0) {
      bad(r, "first register number is not 0");
    }
    const std::uint32_t m = managerOf(id);
    // The text tables are indexed by manager number minus one; managers outside 1 to 9 are already
    // reported by checkRecordFields.
    if (m >= 1 && m <= 9 && r.manager() != kManagerTexts[m - 1]) bad(r, "Manager text does not match the manager number");
    const TagParts tag = splitTag(r.tagId());
    // Every later step reads the TagID parts, so a tag that does not split skips the rest of this
    // record.
    if (!tag.ok) {
      bad(r, "TagID does not split");
      continue;
    }
    if (m >= 1 && m <= 9 && tag.manager != kManagerCodes[m - 1]) bad(r, "manager code of TagID");
    const auto clsKey = std::make_pair(m, std::uint32_t{classOf(id)});
    // The first record of a class fixes its code and text; later records are compared against that
    // pair.
    auto [it, inserted] = classTexts.emplace(clsKey, std::make_pair(tag.cls, str(r.className())));
    if (!inserted && (it->second.first != tag.cls || it->second.second != r.className())) bad(r, "class code or text differs within its class");
    const bool managerClass = classOf(id) == 1;
    // Class number 1, code "MC" and text "Manager Class" must go together.
    if (managerClass != (tag.cls == "MC") || managerClass != (r.className() == "Manager Class")) bad(r, "Manager Class rule");
    if (managerClass) {
      // Manager Class records need Instance 0, instance number 1 in the id and no instance part in
      // the TagID.
      if (r.instance() != 0 || instanceOf(id) != 1 || !tag.instance.empty()) bad(r, "Manager Class record with an instance");
    } else {
      if (r.instance() == 0 || r.instance() != instanceOf(id) || tag.instance != std::to_string(instanceOf(id)))
        bad(r, "instance number, Instance and the TagID instance part disagree");
    }
    const std::string mapWord = withoutChar(r.map(), ' ');
    // In Ref and Collection lists these three Map texts must match the category word except in
    // letter case, and an exact match fails. "RT Data" gives "RTData", so "RtData" passes and
    // "RTData" does not.
    const bool caseException = !configList && (r.map() == "RT Data" || r.map() == "GC Input" || r.map() == "Accepted GC Input");
    if (caseException ? (tag.category == mapWord || lower(tag.category) != lower(mapWord)) : tag.category != mapWord)
      bad(r, "category word of TagID does not match Map");
    if (std::isdigit(static_cast<unsigned char>(tag.category[0]))) bad(r, "category word starts with a digit");
    // Compared without underscores and blanks: word "Slave_ID" and text "Slave ID" both become
    // "SlaveID".
    if (tag.word.empty() || withoutChar(tag.word, '_') != withoutChar(r.registerName(), ' ')) bad(r, "register word and Register text disagree");
    for (char c : tag.word)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') bad(r, "register word holds other than letters, digits and underscores");
    wordsWithUnderscore += tag.word.find('_') != std::string::npos;
    const std::uint32_t catKey = id & 0xFFF00F00u;
    auto [mt, minserted] = mapTexts.emplace(catKey, str(r.map()));
    if (!minserted && mt->second != r.map()) bad(r, "Map text differs within its category");
    if (r.registerName() == "Index" && registerOf(id) != 0) bad(r, "\"Index\" names a register other than register 0");
    // identical registers per instance
    const std::uint32_t inst = instanceOf(id);
    // The first instance number seen for a category becomes the reference. Its records build
    // firstInstance, and every other instance is rebuilt in current and compared entry by entry.
    auto [ft, finserted] = firstInstanceNumber.emplace(catKey, inst);
    Entry entry{registerOf(id), tag.word, str(r.registerName()), r.slaveMapping()};
    if (ft->second == inst) {
      firstInstance[catKey].push_back(entry);
    } else {
      auto& seq = current[catKey];
      // Register 0 opens a new instance, which the order check guarantees, so the previous
      // instance's sequence is dropped.
      if (registerOf(id) == 0) seq.clear();
      seq.push_back(entry);
      const auto& ref = firstInstance[catKey];
      // Checking the size first keeps the index inside ref; seq is never empty here after
      // push_back.
      if (seq.size() > ref.size() || ref[seq.size() - 1] != entry) bad(r, "registers differ from the first instance of its class");
      // A change of group key in the next record ends this instance, so its length must now equal
      // the reference.
      const bool lastOfGroup = i + 1 == list.size() || groupKey(list[i + 1]) != groupKey(r);
      if (lastOfGroup && seq.size() != ref.size()) bad(r, "instance has another number of registers than the first");
    }
  }
  // about two thirds of the Config register words are the Register text
  // without blanks; the rest mark some word boundaries with "_"
  if (configList)
    rep.require(where, wordsWithUnderscore * 4 >= list.size() && wordsWithUnderscore * 5 <= list.size() * 2,
                std::to_string(wordsWithUnderscore) + " of " + std::to_string(list.size()) +
                    " register words hold \"_\", not about a third");
}

namespace {

// Counts records per ModbusFlags value.
std::map<std::uint32_t, std::uint32_t> flagHistogram(const Records& list) {
  std::map<std::uint32_t, std::uint32_t> h;
  for (const auto& r : list) ++h[r.modbusFlags()];
  return h;
}

// Each entry ends in a blank, so the caller appends "expected" directly.
std::string histogramText(const std::map<std::uint32_t, std::uint32_t>& h) {
  std::string s;
  for (const auto& [k, v] : h) s += hex(k) + ":" + std::to_string(v) + " ";
  return s;
}

// A group is counted wherever the group key differs from the previous record's, so a group split
// by other records counts twice. indexCount counts groups whose first record is named "Index".
void checkCommonCounts(const std::string& where, const Records& list, const std::array<std::uint32_t, 9>& perManager,
                       std::uint32_t groups, std::uint32_t indexGroups, const std::map<std::uint32_t, std::uint32_t>& flags,
                       Report& rep) {
  std::array<std::uint32_t, 9> managers{};
  std::uint32_t groupCount = 0, indexCount = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& r = list[i];
    const std::uint32_t m = managerOf(r.registerId());
    if (m >= 1 && m <= 9) ++managers[m - 1];
    if (i == 0 || groupKey(list[i - 1]) != groupKey(r)) {
      ++groupCount;
      if (r.registerName() == "Index") ++indexCount;
    }
  }
  for (std::size_t m = 0; m < 9; ++m) rep.equal(where, "records of " + str(kManagerTexts[m]), managers[m], perManager[m]);
  rep.equal(where, "category groups", groupCount, groups);
  rep.equal(where, "groups starting with \"Index\"", indexCount, indexGroups);
  const auto h = flagHistogram(list);
  rep.require(where, h == flags, "ModbusFlags histogram is " + histogramText(h) + "expected " + histogramText(flags));
}

}  // namespace

// Lays the Config records out again into images. Manager 5 goes to "network", manager 6 to
// "archive" when the shape has an archive image, and the rest to "system". Each image starts at
// offset 80; each register takes 4 bytes and each new group adds a 20-byte gap. A first group of
// three sits at 80, 84 and 88, and the next group starts at 92 + 20 = 112. Each ValueOffset must
// match its computed offset. Returns each image's register count, group count and last offset.
std::map<std::string, ImageLayout> checkConfigRules(const SetLists& s, Report& rep) {
  const std::string where = s.name() + " Config";
  const Records& list = s.config;

  // record images, laid out anew from the list order and group sizes
  struct Image {
    std::uint32_t registers = 0, groups = 0, next = 80, last = 0, key = 0;
  };
  std::map<std::string, Image> images;
  int offsetFaults = 0;
  for (const auto& r : list) {
    const std::uint32_t m = managerOf(r.registerId());
    Image& im = images[m == 5 ? "network" : m == 6 && s.shape.archiveImage ? "archive" : "system"];
    // The group change is judged against this image's own last key, so records of other images in
    // between do not start a new group.
    if (im.registers > 0 && groupKey(r) != im.key) {
      im.next += 20;
      ++im.groups;
    } else if (im.registers == 0) {
      im.groups = 1;
    }
    im.key = groupKey(r);
    if (r.valueOffset() != im.next && ++offsetFaults <= 10)
      rep.fail(where, label(r) + ": ValueOffset " + std::to_string(r.valueOffset()) + ", laid out at " + std::to_string(im.next));
    im.last = im.next;
    im.next += 4;
    ++im.registers;
  }
  std::map<std::string, ImageLayout> layouts;
  for (const auto& [name, im] : images) layouts[name] = {im.registers, im.groups, im.last};

  // GroupID by category
  int gidFaults = 0;
  // Records with a shared GroupID are skipped. For the others the last matching rule row wins,
  // because the search does not stop at the first match.
  for (const auto& r : list) {
    const std::uint32_t id = r.registerId(), gid = r.groupId();
    if (s.shape.sharedConfigGroupIds.count(gid)) continue;
    const GroupIdRule* rule = nullptr;
    for (const auto& g : configGroupIdRules())
      if (g.manager == managerOf(id) && g.classNumber == classOf(id) && g.category == categoryOf(id) &&
          (g.sets == Sets::Both || (g.sets == Sets::Target) == s.shape.targetFamily))
        rule = &g;
    bool ok;
    // Without a rule, the GroupID must equal the RegisterID.
    if (!rule) {
      ok = gid == id;
    } else {
      const bool alarmRegisterTwo = rule->classNumber == 0x0C && rule->category == 0 && registerOf(id) == 2;
      // An unset group class or category means the record's own. registersRenumbered lifts the
      // need for equal register numbers.
      const std::uint32_t wantClass = alarmRegisterTwo ? 0x0B : rule->groupClass.value_or(classOf(id));
      ok = managerOf(gid) == managerOf(id) && instanceOf(gid) == instanceOf(id) && classOf(gid) == wantClass &&
           categoryOf(gid) == rule->groupCategory.value_or(categoryOf(id)) &&
           (rule->registersRenumbered || registerOf(gid) == registerOf(id));
    }
    if (!ok && ++gidFaults <= 10) rep.fail(where, label(r) + ": GroupID " + hex(gid) + " breaks its category's rule");
  }

  // "Index" opens every group of an instanced class, but for the query and backup exceptions
  const std::map<std::string, std::string> firstRegisterExceptions{
      {"Query Config 1", "Period 1"}, {"Query Config 2", "Period 31"}, {"Query Config 3", "Period 61"},
      {"Query Config 4", "Period 91"}, {"Query Config 5", "Period 121"}, {"CBBackup", "F 1m"}};
  // A non-zero AuxiliaryFlags is allowed only as 34 on the "Reference Beta Ratio Override"
  // register, and exactly two such records must exist.
  std::uint32_t auxRecords = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& r = list[i];
    if (r.auxiliaryFlags() != 0) {
      ++auxRecords;
      rep.require(where, r.auxiliaryFlags() == 34 && r.registerName() == "Reference Beta Ratio Override",
                  label(r) + ": AuxiliaryFlags outside the two Reference Beta Ratio Override registers");
    }
    // The first-register rules below look only at register 0 of each group, so each group adds one
    // check per rule.
    if (registerOf(r.registerId()) != 0) continue;
    const auto ex = firstRegisterExceptions.find(str(r.map()));
    // Manager Class groups must not open with "Index"; groups listed in the exceptions by Map text
    // must open with the named register; all other groups must open with "Index".
    if (classOf(r.registerId()) == 1)
      rep.require(where, r.registerName() != "Index", label(r) + ": Manager Class group starts with \"Index\"");
    else if (ex != firstRegisterExceptions.end())
      rep.require(where, r.registerName() == ex->second, label(r) + ": group starts with " + str(r.registerName()));
    else
      rep.require(where, r.registerName() == "Index", label(r) + ": group of an instanced class without \"Index\"");
    rep.require(where, r.map() != "Calibration", "Config holds the category \"Calibration\"");
  }
  rep.equal(where, "records with AuxiliaryFlags", auxRecords, 2u);
  // the Input Block's configuration registers all carry Attributes bit 6
  for (const auto& r : list)
    if ((r.registerId() & 0xFFF00F00u) == 0x20400000u)
      rep.require(where, (r.attributes() & 0x40u) != 0, label(r) + ": Input Block Config register without Attributes bit 6");
  return layouts;
}

// Runs the shared counts, then counts where the numeric RegisterID falls below the previous one
// and records whose GroupID equals their RegisterID, then compares the image layouts from
// checkConfigRules.
void checkConfig(const SetLists& s, Report& rep) {
  const std::string where = s.name() + " Config";
  const ConfigExpectation& e = s.expect->config;
  const Records& list = s.config;
  checkCommonCounts(where, list, e.perManager, e.groups, e.indexGroups, e.flags, rep);
  std::uint32_t falls = 0, equalIds = 0;
  for (std::size_t i = 1; i < list.size(); ++i) falls += list[i].registerId() < list[i - 1].registerId();
  rep.equal(where, "RegisterID falls", falls, e.registerIdFalls);
  for (const auto& r : list) equalIds += r.registerId() == r.groupId();
  rep.equal(where, "records with GroupID equal to RegisterID", equalIds, e.groupIdEqual);
  auto images = checkConfigRules(s, rep);
  for (const auto& ie : e.images) {
    // operator[] gives an all-zero layout for an image without records, which then must be
    // expected as zero.
    const ImageLayout& im = images[str(ie.name)];
    rep.equal(where, str(ie.name) + " image registers", im.registers, ie.registers);
    rep.equal(where, str(ie.name) + " image groups", im.groups, ie.groups);
    rep.equal(where, str(ie.name) + " image last offset", im.last, ie.lastOffset);
  }
}

// Checks Ref records one by one, then per category. A text record (kind 4) must have Attributes
// exactly 0x400, which is kind 4 with no other bit set.
void checkRefRules(const SetLists& s, Report& rep) {
  const std::string where = s.name() + " Ref";
  const Records& list = s.ref;
  std::map<std::uint32_t, std::set<std::uint32_t>> flagsByCategory;
  int faults = 0;
  const auto bad = [&](const CatalogRecord& r, const std::string& what) {
    if (++faults <= 20) rep.fail(where, label(r) + ": " + what);
  };
  for (const auto& r : list) {
    if (kindOf(r) == 4 && r.attributes() != 0x400) bad(r, "text other than one word");
    if (r.valueOffset() != 0 || r.slaveMapping() != 0) bad(r, "ValueOffset or SlaveMapping set");
    // A GroupID may point elsewhere only within the same manager and instance.
    if (r.groupId() != r.registerId() &&
        (managerOf(r.groupId()) != managerOf(r.registerId()) || instanceOf(r.groupId()) != instanceOf(r.registerId())))
      bad(r, "GroupID differs in manager or instance");
    flagsByCategory[r.registerId() & 0xFFF00F00u].insert(r.modbusFlags());
  }
  // every record carries the value its category's row names
  int flagFaults = 0;
  for (const auto& r : list) {
    // The flags table is keyed by owner and Map. The owner is the Manager text for class 1 and the
    // class text otherwise, and the last matching row wins.
    const std::string owner = classOf(r.registerId()) == 1 ? str(r.manager()) : str(r.className());
    const RefCategoryFlags* row = nullptr;
    for (const auto& c : refCategoryFlags())
      if (c.owner == owner && c.map == r.map() && (c.sets == Sets::Both || (c.sets == Sets::Target) == s.shape.targetFamily))
        row = &c;
    if (!row) {
      if (++flagFaults <= 10) rep.fail(where, label(r) + ": category missing from the ModbusFlags table");
      continue;
    }
    // firstInstance 0 means the row covers every instance; otherwise instances outside first to
    // last take otherFlags.
    const bool inRange = row->firstInstance == 0 || (r.instance() >= row->firstInstance && r.instance() <= row->lastInstance);
    const std::uint32_t want = inRange ? row->flags : row->otherFlags;
    if (r.modbusFlags() != want && ++flagFaults <= 10)
      rep.fail(where, label(r) + ": ModbusFlags " + hex(r.modbusFlags()) + ", its category carries " + hex(want));
  }
  for (const auto& [cat, values] : flagsByCategory) {
    // Every category must carry one ModbusFlags value; these two categories may carry two.
    const bool perInstance = cat == 0x20B00100u || cat == 0x20F00100u;  // Control Block and Digital Output Block holding
    rep.require(where, values.size() == 1 || (perInstance && values.size() == 2),
                "category " + hex(cat) + " carries " + std::to_string(values.size()) + " ModbusFlags values");
  }
}

// After the shared counts and rules, tallies per expectation: data kinds 0 to 4 (kinds 5 to 7 are
// not counted), GroupID equal to RegisterID, non-zero AuxiliaryFlags, and records with ModbusFlags
// above 1 that are neither "Index" nor kind 2 or 3, also split by read-only. Owner/Map pairs must
// number 110.
void checkRef(const SetLists& s, Report& rep) {
  const std::string where = s.name() + " Ref";
  const RefExpectation& e = s.expect->ref;
  const Records& list = s.ref;
  checkCommonCounts(where, list, e.perManager, e.groups, e.indexGroups, e.flags, rep);
  checkRefRules(s, rep);
  std::array<std::uint32_t, 5> kinds{};
  std::uint32_t equalIds = 0, aux = 0, admits = 0, admitsRO = 0;
  std::set<std::string> categories;
  for (const auto& r : list) {
    const std::uint32_t k = kindOf(r);
    if (k < 5) ++kinds[k];
    equalIds += r.groupId() == r.registerId();
    aux += r.auxiliaryFlags() != 0;
    if (r.modbusFlags() > 1 && trimmed(r.registerName()) != "Index" && k != 2 && k != 3) {
      ++admits;
      admitsRO += r.isReadOnly();
    }
    categories.insert((classOf(r.registerId()) == 1 ? str(r.manager()) : str(r.className())) + "/" + str(r.map()));
  }
  for (int k = 0; k < 5; ++k) rep.equal(where, "records of data kind " + std::to_string(k), kinds[k], e.kinds[k]);
  rep.equal(where, "records with GroupID equal to RegisterID", equalIds, e.groupIdEqual);
  rep.equal(where, "records with AuxiliaryFlags", aux, e.auxiliaryNonZero);
  rep.equal(where, "records the program's loader admits", admits, e.loaderAdmits);
  rep.equal(where, "admitted read-only records", admitsRO, e.loaderAdmitsReadOnly);
  rep.equal(where, "Ref categories", categories.size(), std::size_t{110});
}

// Collects Config's ids, GroupIDs, TagIDs, group keys, category keys and Map texts. Each Ref
// record adds one for every one it shares, so the sum must be 0. Classes are compared by the top
// 12 bits of the RegisterID.
void checkPartition(const SetLists& s, Report& rep, const PartitionCounts& counts) {
  const std::string where = s.name() + " Config/Ref";
  std::unordered_set<std::uint32_t> ids, gids, cats, triples;
  std::unordered_set<std::string> tags, maps;
  std::set<std::uint32_t> configClasses, refClasses, configCats, refCats;
  std::set<std::string> configMaps, refMaps;
  for (const auto& r : s.config) {
    ids.insert(r.registerId());
    gids.insert(r.groupId());
    tags.insert(str(r.tagId()));
    cats.insert(groupKey(r));
    triples.insert(r.registerId() & 0xFFF00F00u);
    configClasses.insert(r.registerId() >> 20);
    configCats.insert(r.registerId() & 0xFFF00F00u);
    configMaps.insert(str(r.map()));
  }
  int shared = 0;
  for (const auto& r : s.ref) {
    shared += ids.count(r.registerId()) + gids.count(r.groupId()) + tags.count(str(r.tagId())) + cats.count(groupKey(r)) +
              triples.count(r.registerId() & 0xFFF00F00u) + configMaps.count(str(r.map()));
    refClasses.insert(r.registerId() >> 20);
    refCats.insert(r.registerId() & 0xFFF00F00u);
    refMaps.insert(str(r.map()));
  }
  rep.equal(where, "ids, tags, categories or Map texts in both lists", shared, 0);
  rep.equal(where, "Config categories", configCats.size(), counts.configCategories);
  rep.equal(where, "Ref categories", refCats.size(), counts.refCategories);
  rep.equal(where, "Config Map texts", configMaps.size(), counts.configMaps);
  rep.equal(where, "Ref Map texts", refMaps.size(), counts.refMaps);
  rep.equal(where, "classes with Config records", configClasses.size(), counts.configClasses);
  rep.equal(where, "classes with Ref records", refClasses.size(), counts.refClasses);
  // Classes that appear in Ref and not in Config.
  std::size_t refOnly = 0;
  for (auto c : refClasses) refOnly += !configClasses.count(c);
  rep.equal(where, "classes with Ref records only", refOnly, counts.refOnlyClasses);
}

}  // namespace tavrox::check
