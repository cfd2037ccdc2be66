// Rules of the Calibr, Collection and TolvaneAddition lists, which repeat or
// complete the Ref list.
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common/register_id.h"
#include "tools/catalogue_checks/tables/record_rules.h"

namespace tavrox::check {
namespace {

std::string str(std::string_view v) { return std::string(v); }
// Builds the text used in reports, for example "tag (0x...)" with the RegisterID in hex.
std::string label(const CatalogRecord& r) { return str(r.tagId()) + " (" + hex(r.registerId()) + ")"; }

// Compares two records byte for byte, leaving out the named fields.
bool equalExcept(const CatalogRecord& a, const CatalogRecord& b, std::initializer_list<std::pair<std::size_t, std::size_t>> skip) {
  const auto* x = reinterpret_cast<const unsigned char*>(&a);
  const auto* y = reinterpret_cast<const unsigned char*>(&b);
  for (std::size_t i = 0; i < sizeof(CatalogRecord); ++i) {
    bool skipped = false;
    for (const auto& [offset, width] : skip) skipped = skipped || (i >= offset && i < offset + width);
    if (!skipped && x[i] != y[i]) return false;
  }
  return true;
}

constexpr std::pair<std::size_t, std::size_t> kValueOffset{offsetof(CatalogRecord, ValueOffset), 4};
// These widths are fixed here rather than taken from sizeof, so they must match the record's field
// sizes to skip exactly those fields.
constexpr std::pair<std::size_t, std::size_t> kManager{offsetof(CatalogRecord, Manager), 32};
constexpr std::pair<std::size_t, std::size_t> kClass{offsetof(CatalogRecord, Class), 40};
constexpr std::pair<std::size_t, std::size_t> kInstance{offsetof(CatalogRecord, Instance), 4};
constexpr std::pair<std::size_t, std::size_t> kFlags{offsetof(CatalogRecord, ModbusFlags), 4};

// Names the 58 registers of a calibration block. Registers 0–6 have fixed names. Registers 7–9 are
// nominal names, or "Unused 1..3" in a verification block. 0x0A–0x19 are Output Factor 1–16,
// 0x1A–0x29 are Input Factor 1–16, and 0x2A–0x39 are As Found 1–16. For example, register 0x1C
// gives "Input Factor 3".
std::string calibrationName(std::uint32_t reg, bool verification) {
  static const char* first[] = {"Index", "Cal Mode", "Control", "Input Range Low", "Input Range High", "Rate Range Low",
                                "Rate Range High"};
  if (reg < 7) return first[reg];
  if (reg < 10) {
    static const char* nominal[] = {"Nominal Factor", "Absolute Offset Applied", "Absolute Offset Measured"};
    return verification ? "Unused " + std::to_string(reg - 6) : nominal[reg - 7];
  }
  if (reg < 0x1A) return "Output Factor " + std::to_string(reg - 9);
  if (reg < 0x2A) return "Input Factor " + std::to_string(reg - 0x19);
  return "As Found " + std::to_string(reg - 0x29);
}

void checkCalibr(const SetLists& s, Report& rep) {
  const std::string where = s.name() + " Calibr";
  const bool target = s.shape.targetFamily;
  std::unordered_map<std::uint32_t, const CatalogRecord*> refById;
  std::uint32_t refInCategories = 0;
  for (const auto& r : s.ref) {
    refById[r.registerId()] = &r;
    // Counts the Ref records of the three calibrated categories; the Calibr list must repeat every
    // one of them.
    const std::uint32_t cat = r.registerId() & 0xFFF00F00u;
    refInCategories += cat == 0x20400200u || cat == 0x20400300u || cat == 0x20800600u;
  }
  rep.equal(where, "records", s.calibr.size(), std::size_t{refInCategories});
  // expected block order: input calibration 1..n, flow run calibration 1..2, input verification 1..n
  std::vector<std::uint32_t> blocks;
  // Puts the instance number in bits 12 and up. For example, with inputBlocks 2 the blocks are
  // 0x20401200, 0x20402200, 0x20801600, 0x20802600, 0x20401300, 0x20402300, which is six blocks or
  // 348 records.
  for (std::uint32_t i = 1; i <= s.shape.inputBlocks; ++i) blocks.push_back(0x20400200u | (i << 12));
  for (std::uint32_t i = 1; i <= 2; ++i) blocks.push_back(0x20800600u | (i << 12));
  for (std::uint32_t i = 1; i <= s.shape.inputBlocks; ++i) blocks.push_back(0x20400300u | (i << 12));
  rep.equal(where, "records", s.calibr.size(), blocks.size() * 58);
  std::uint32_t falls = 0;
  int faults = 0;
  // Reports at most 20 faults, so one shifted record cannot flood the report with every record
  // after it.
  const auto bad = [&](const CatalogRecord& r, const std::string& what) {
    if (++faults <= 20) rep.fail(where, label(r) + ": " + what);
  };
  for (std::size_t i = 0; i < s.calibr.size() && i < blocks.size() * 58; ++i) {
    const CatalogRecord& c = s.calibr[i];
    // k is the block index and reg the register within the block; 58 records make one block.
    const std::uint32_t k = static_cast<std::uint32_t>(i / 58), reg = static_cast<std::uint32_t>(i % 58);
    // Exactly one fall is expected: the step from the last flow run block (0x208...) back down to
    // the first verification block (0x204...).
    if (i > 0) falls += c.registerId() < s.calibr[i - 1].registerId();
    if (c.registerId() != (blocks[k] | reg)) bad(c, "out of its block order");
    // Each block spans 2040 bytes from offset 236, at four bytes per register. For example, block
    // 1 register 3 sits at 236 + 2040 + 12 = 2288.
    if (c.valueOffset() != 236 + 2040 * k + 4 * reg) bad(c, "ValueOffset off the calibration record layout");
    const auto ref = refById.find(c.registerId());
    // The Ref counterpart must exist, carry ValueOffset 0 and agree byte for byte everywhere else.
    if (ref == refById.end() || !equalExcept(c, *ref->second, {kValueOffset}) || ref->second->valueOffset() != 0)
      bad(c, "differs from its Ref record in more than ValueOffset");
    if (c.groupId() != c.registerId() || c.auxiliaryFlags() != 0) bad(c, "GroupID or AuxiliaryFlags");
    const bool verification = categoryOf(c.registerId()) == 3;
    const bool flowRun = classOf(c.registerId()) == 8;
    if (c.registerName() != calibrationName(reg, verification)) bad(c, "register name of the calibration block");
    std::uint32_t attributes, flags;
    // Registers 0–2 take one attribute value, registers 5 and 6 add the 0x4000 bit, and the rest
    // take the base value. In the target family, flow run blocks add 0x21; for example, flow run
    // register 5 becomes 0x4121.
    if (flowRun) {
      const std::uint32_t unit = target ? 0x21 : 0;
      attributes = reg <= 2 ? 0 : (reg == 5 || reg == 6) ? 0x4100 | unit : 0x100 | unit;
      flags = 0x80;
    } else if (verification) {
      attributes = reg <= 2 ? 0 : (reg == 5 || reg == 6) ? 0x4180 : 0x180;
      flags = 0x80000020;
    } else {
      attributes = reg <= 2 ? 0x40 : (reg == 5 || reg == 6) ? 0x41C0 : 0x1C0;
      flags = 0x20;
    }
    if (c.attributes() != attributes || c.modbusFlags() != flags) bad(c, "Attributes or ModbusFlags of its block");
  }
  rep.equal(where, "RegisterID falls", falls, 1u);
}

// The tag of a label text without the register word some builds end it with.
std::string textKey(const CatalogRecord& r, const std::string& labelWord) {
  std::string tag = str(r.tagId());
  // Strips the word only from a tag longer than "_" plus the word, so a tag made only of the word
  // is kept whole.
  if (!labelWord.empty() && tag.size() > labelWord.size() + 1 && tag.ends_with("_" + labelWord))
    tag.resize(tag.size() - labelWord.size() - 1);
  return tag;
}

CollectionLayout checkCollection(const SetLists& s, const SetLists* base, Report& rep) {
  const std::string where = s.name() + " Collection";
  // number is the class field of the RegisterID, bytes the space each text takes, and step the
  // RegisterID distance between texts. texts pairs each Map text with its ModbusFlags.
  struct LabelClass {
    std::uint32_t number;
    std::string code, text;
    std::uint32_t bytes, attributes, step;
    std::vector<std::pair<std::string, std::uint32_t>> texts;  // Map, ModbusFlags
  };
  const std::uint32_t n = s.shape.inputBlocks;
  // The expected count is derived from these lists. For example, with n 4 and controlBlocks 2 it
  // is 25 Flow Computer labels, 6 prefixes, 12 Meter labels, 10 Device strings and 5
  // Identification texts, 58 in all.
  std::vector<LabelClass> classes{{6, "FClabels", "Flow Computer Labels", 16, 0x410, 0x100, {}},
                                  {7, "MDprefix", "Master Data Prefixes", 2048, 0xC00, 0x8000, {}},
                                  {8, "Mlabels", "Meter Labels", 24, 0x418, 0x100, {}},
                                  {9, "Dstrings", "Device Strings", 24, 0x418, 0x100, {}},
                                  {10, "IDlabels", "Identification", 40, 0x428, 0x100, {}}};
  auto& fc = classes[0].texts;
  fc.push_back({"Device", 0x80000002});
  for (std::uint32_t i = 1; i <= n; ++i) fc.push_back({"IN " + std::to_string(i), 0x80000002});
  for (std::uint32_t i = 1; i <= 2; ++i) fc.push_back({"FR " + std::to_string(i), 0x80000002});
  for (std::uint32_t i = 1; i <= 8; ++i) fc.push_back({"GS " + std::to_string(i), 0x80000002});
  for (std::uint32_t i = 1; i <= 8; ++i) fc.push_back({"CR " + std::to_string(i), 0x80000002});
  for (std::uint32_t i = 1; i <= s.shape.controlBlocks; ++i) fc.push_back({"CN " + std::to_string(i), 0});
  for (std::uint32_t i = 1; i <= 6; ++i) classes[1].texts.push_back({"P " + std::to_string(i), 0x80000002});
  auto& ml = classes[2].texts;
  for (std::uint32_t i = 1; i <= n; ++i) ml.push_back({"IN " + std::to_string(i) + " Model", 0x80000020});
  for (std::uint32_t i = 1; i <= 2; ++i) ml.push_back({"FR " + std::to_string(i) + " Model", 0x80000020});
  for (std::uint32_t i = 1; i <= n; ++i) ml.push_back({"IN " + std::to_string(i) + " Serial", 0x80000020});
  for (std::uint32_t i = 1; i <= 2; ++i) ml.push_back({"FR " + std::to_string(i) + " Serial", 0x80000080});
  for (std::uint32_t i = 1; i <= 8; ++i) classes[3].texts.push_back({"GS " + std::to_string(i) + " Ref", 0x80000020});
  for (std::uint32_t i = 1; i <= 2; ++i) classes[3].texts.push_back({"FR " + std::to_string(i) + " Ref", 0x80000020});
  for (const char* t : {"Company Name", "Site Name", "Field Name", "Location Name", "Legal Description"})
    classes[4].texts.push_back({t, 0x80000002});

  // the texts begin 8 bytes after the last value of the system record
  std::uint32_t lastSystem = 0;
  // Excludes Archive Manager records and, when the set has an archive image, also manager 6
  // records. For example, a last value at 1000 places the first text at 1008.
  for (const auto& r : s.config) {
    const std::uint32_t m = managerOf(r.registerId());
    if (m != 5 && (m != 6 || !s.shape.archiveImage)) lastSystem = std::max(lastSystem, r.valueOffset());
  }
  CollectionLayout layout;
  layout.firstOffset = lastSystem + 8;

  // a text keeps the GroupID its base set gives it; a new one takes the next of its class
  std::unordered_map<std::string, std::uint32_t> baseGroups;
  std::map<std::uint32_t, std::uint32_t> nextNew;
  if (base)
    for (const auto& r : base->collection) {
      baseGroups[textKey(r, base->shape.labelWord)] = r.groupId();
      nextNew[classOf(r.registerId())] = std::max(nextNew[classOf(r.registerId())], r.groupId());
    }
  std::unordered_set<std::uint32_t> otherIds, otherGroups;
  std::unordered_set<std::string> otherTags;
  // Collection ids, GroupIDs and tags must not also appear in the Config or Ref lists.
  for (const auto* list : {&s.config, &s.ref})
    for (const auto& r : *list) {
      otherIds.insert(r.registerId());
      otherGroups.insert(r.groupId());
      otherTags.insert(str(r.tagId()));
    }
  std::size_t i = 0;
  std::uint32_t offset = layout.firstOffset, equalIds = 0;
  int faults = 0;
  const auto bad = [&](const CatalogRecord& r, const std::string& what) {
    if (++faults <= 20) rep.fail(where, label(r) + ": " + what);
  };
  std::size_t expectedCount = 0;
  for (const auto& c : classes) expectedCount += c.texts.size();
  rep.equal(where, "records", s.collection.size(), expectedCount);
  for (const auto& c : classes)
    for (std::size_t t = 0; t < c.texts.size() && i < s.collection.size(); ++t, ++i) {
      const CatalogRecord& r = s.collection[i];
      const std::string map = c.texts[t].first;
      std::string word;
      // Drops the spaces, so "IN 1 Model" in class Mlabels expects the tag
      // "m32_AM_Mlabels_IN1Model", with "_" and the label word appended when the shape has one.
      for (char ch : map)
        if (ch != ' ') word += ch;
      // For example, class 8 and its third text (t 2) give 0x60800000 + 2 × 0x100 = 0x60800200.
      const std::uint32_t id = 0x60000000u | (c.number << 20);
      const std::string tag = "m32_AM_" + c.code + "_" + word;
      if (r.tagId() != (s.shape.labelWord.empty() ? tag : tag + "_" + s.shape.labelWord) || r.map() != map)
        bad(r, "expected the text " + map + " here");
      if (r.registerId() != id + c.step * t) bad(r, "RegisterID off its class numbering");
      if (r.manager() != "Archive Manager" || r.className() != c.text || r.instance() != 0 || r.registerName() != "0")
        bad(r, "texts of a label record");
      if (r.attributes() != c.attributes || r.modbusFlags() != c.texts[t].second || r.auxiliaryFlags() != 0) bad(r, "Attributes or flags");
      if (r.valueOffset() != offset) bad(r, "ValueOffset " + std::to_string(r.valueOffset()) + ", packed at " + std::to_string(offset));
      // Advances by the expected size even after a misplaced text, so later texts are measured
      // against the packed layout rather than against the fault.
      offset += c.bytes;
      std::uint32_t wantGroup = r.registerId();
      if (base) {
        // Looks up the tag without the word, which is the same form textKey gives the base set's
        // tags.
        const auto it = baseGroups.find(tag);
        // Without a base set, the GroupID must equal the RegisterID.
        wantGroup = it != baseGroups.end() ? it->second : (nextNew[c.number] += c.step);
      }
      if (r.groupId() != wantGroup) bad(r, "GroupID " + hex(r.groupId()) + ", expected " + hex(wantGroup));
      equalIds += r.groupId() == r.registerId();
      if (otherIds.count(r.registerId()) || otherGroups.count(r.groupId()) || otherTags.count(str(r.tagId())))
        bad(r, "id or tag also in the Config or Ref list");
    }
  // The offset just past the last text examined.
  layout.end = offset;
  layout.groupIdEqual = equalIds;
  return layout;
}

void checkAddition(const SetLists& s, Report& rep) {
  const std::string where = s.name() + " TolvaneAddition";
  std::unordered_map<std::string, const CatalogRecord*> refByTag;
  for (const auto& r : s.ref) refByTag[str(r.tagId())] = &r;
  struct Selection {
    const char* cls;
    std::uint32_t first, last;
    std::vector<std::uint32_t> regs;
  };
  // Blocks 5–64 and 65–124 take six registers each, and blocks from 125 to lastTriggeredBlock take
  // eight. For example, block 5 register 2 expects RegisterID 0x20705102.
  const std::vector<Selection> selections{{"Flow Archive 1 Selections", 5, 64, {2, 3, 5, 6, 7, 9}},
                                          {"Flow Archive 2 Selections", 65, 124, {2, 3, 5, 6, 7, 9}},
                                          {"Triggered Archive Selections", 125, s.shape.lastTriggeredBlock, {2, 3, 4, 5, 6, 7, 8, 9}}};
  std::size_t i = 0;
  int faults = 0;
  const auto bad = [&](const CatalogRecord& r, const std::string& what) {
    if (++faults <= 20) rep.fail(where, label(r) + ": " + what);
  };
  for (const auto& sel : selections)
    for (std::uint32_t block = sel.first; block <= sel.last; ++block)
      for (std::uint32_t reg : sel.regs) {
        // Returns before the final count check, since the list is already known to be short.
        if (i >= s.addition.size()) {
          rep.fail(where, "list ends early");
          return;
        }
        const CatalogRecord& r = s.addition[i++];
        if (r.registerId() != (0x20700100u | (block << 12) | reg)) bad(r, "expected block " + std::to_string(block) + " register " + std::to_string(reg));
        const auto ref = refByTag.find(str(r.tagId()));
        // An addition must repeat its Ref record, found by tag, in everything but Manager, Class,
        // Instance and ModbusFlags.
        if (ref == refByTag.end() || !equalExcept(r, *ref->second, {kManager, kClass, kInstance, kFlags})) bad(r, "differs from its Ref record beyond the four fields");
        // Instances count from 1 within each selection; for example, block 65 is instance 1 of
        // Flow Archive 2 Selections.
        if (r.manager() != "Archive Selections" || r.className() != sel.cls || r.instance() != block - sel.first + 1 ||
            r.modbusFlags() != 0x80000002u)
          bad(r, "Manager, Class, Instance or ModbusFlags of its selection");
        // Registers 2 and 6 add the 0x2000 attribute bit and carry AuxiliaryFlags 1; the others
        // carry 0x180 and 0.
        const bool daily = reg == 2 || reg == 6;
        if (r.attributes() != (daily ? 0x2180u : 0x180u) || r.auxiliaryFlags() != (daily ? 1 : 0) || r.groupId() != r.registerId())
          bad(r, "Attributes, AuxiliaryFlags or GroupID");
        if (ref != refByTag.end() && ref->second->modbusFlags() != 1) bad(r, "its Ref record is not kept out of maps");
      }
  // i is the number of records the selections consumed. Any record beyond them makes this
  // comparison fail.
  rep.equal(where, "records", s.addition.size(), i);
}

}  // namespace

void checkDerivedLists(const SetLists& s, Report& rep) {
  checkCalibr(s, rep);
  // Calibr is always checked; TolvaneAddition is checked only when the shape says the set has
  // additions.
  if (s.shape.additions) checkAddition(s, rep);
}

// Returns the measured layout without comparing it, so a caller without built-in figures can use
// it as it needs.
CollectionLayout checkCollectionRules(const SetLists& s, const SetLists* base, Report& rep) {
  return checkCollection(s, base, rep);
}

void checkCollectionList(const SetLists& s, const SetLists* base, Report& rep) {
  const std::string where = s.name() + " Collection";
  const CollectionLayout layout = checkCollection(s, base, rep);
  // Compares the layout against the built-in figures through s.expect, so the set must have a
  // SetExpectation.
  rep.equal(where, "first text offset", layout.firstOffset, s.expect->collectionFirstOffset);
  rep.equal(where, "end of the texts", layout.end, s.expect->collectionEnd);
  rep.equal(where, "records with GroupID equal to RegisterID", layout.groupIdEqual, s.expect->collectionGroupIdEqual);
}

}  // namespace tavrox::check
