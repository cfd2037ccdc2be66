/*
 * Expands the description into the register model of a set: config and ref records from the
 * manager, class, category and register templates selected for the set, then the values derived
 * from them. setModel caches one model per description folder and set, and builds the set's base
 * model first, because Builder keeps GroupIDs of tags the base set already has. Builder::build
 * runs in a fixed order: expand, sort, move clashing new GroupIDs, lay out the config images, then
 * build the label collection (which starts after the system image offsets), the calibration list
 * and the addition list (both copied from ref records).
 */
#include "tools/catalogue_generator/register_model.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "common/register_id.h"
#include "tools/catalogue_generator/description.h"

namespace tavrox::gen {
namespace {

// Attribute bit that marks a label record as text; buildCollection ORs it with the label's byte
// count.
constexpr std::uint32_t kTextKind = 0x400;

// Only spaces are dropped; tabs and other characters stay.
std::string withoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// "Static_IP_Address" -> "Static IP Address", "Aoc1Version" -> "Aoc 1 Version".
std::string textFromWord(const std::string& word) {
  // A space is inserted at a lower-to-upper, letter-to-digit or digit-to-letter change, but not
  // right after an underscore; upper-case runs stay together, so "IPAddress" is unchanged.
  std::string text;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (c == '_') {
      text += ' ';
      continue;
    }
    if (i > 0 && word[i - 1] != '_') {
      const unsigned char p = static_cast<unsigned char>(word[i - 1]);
      const unsigned char u = static_cast<unsigned char>(c);
      const bool boundary = (std::islower(p) && std::isupper(u)) || (std::isalpha(p) && std::isdigit(u)) ||
                            (std::isdigit(p) && std::isalpha(u));
      if (boundary) text += ' ';
    }
    text += c;
  }
  return text;
}

// The whole string must be a number: from_chars takes no leading blank or "+", and trailing
// characters make it throw.
float parseFloat(const std::string& s) {
  float v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || end != s.data() + s.size()) throw std::runtime_error("not a number: '" + s + "'");
  return v;
}

// Builds one set's model; it reads the description and the base model without changing them, and
// keeps per-register state in rangeIndex_ and inheritedGroup_ while it expands.
class Builder {
 public:
  // archiveImage_ is true when the set has no archive-image= property; labelWord_ is empty when
  // label-word= is absent.
  Builder(const Description& d, const std::string& set, const SetModel* base)
      : d_(d), set_(set), base_(base), archiveImage_(!d.setProperty(set, "archive-image")),
        labelWord_(d.setProperty(set, "label-word").value_or("")) {
    if (base_) {
      // Only config and ref records of the base feed the GroupID lookup; label records are matched
      // separately in buildCollection.
      for (const auto* list : {&base_->config, &base_->ref})
        for (const ModelRecord& r : *list) {
          baseGroupByTag_[r.tagId] = r.groupId;
          baseTagPrefixes_.insert(r.tagPrefix);
        }
    }
  }

  SetModel build() {
    SetModel m;
    m.name = set_;
    m.labelWord = labelWord_;
    for (const ManagerDef& mgr : d_.managers)
      for (const ClassDef& cls : mgr.classes) {
        // Label classes are skipped here and expanded by buildCollection; other classes and
        // categories must be selected for this set.
        if (cls.isLabelClass || !cls.sets.selects(d_.tree, set_)) continue;
        const std::uint32_t count = instanceCount(cls);
        for (const CategoryDef& cat : cls.categories) {
          if (!cat.sets.selects(d_.tree, set_)) continue;
          // A class with instances=none has count 0 and is expanded once with inst 0, which gives
          // a tag without an instance number; instances=3 expands inst 1, 2 and 3.
          for (std::uint32_t inst = 1; inst <= std::max<std::uint32_t>(count, 1); ++inst)
            expandGroup(mgr, cls, cat, count == 0 ? 0 : inst, cat.config ? m.config : m.ref);
        }
      }
    // stable_sort leaves records with equal keys in the order they were expanded.
    const auto byKey = [](const ModelRecord& a, const ModelRecord& b) {
      return std::tie(a.managerNumber, a.classNumber, a.category, a.instanceNumber, a.registerNumber) <
             std::tie(b.managerNumber, b.classNumber, b.category, b.instanceNumber, b.registerNumber);
    };
    std::stable_sort(m.config.begin(), m.config.end(), byKey);
    std::stable_sort(m.ref.begin(), m.ref.end(), byKey);
    // Group moves come before the collection is built; without a base set every record keeps the
    // GroupID computed for it.
    if (base_) moveClashingNewGroups(m);
    // Offsets follow list order, so they must be assigned after sorting.
    layOutConfigImages(m.config);
    // The collection must follow the image layout, since its first offset comes from the largest
    // system-image offset of the config records.
    buildCollection(m);
    buildCalibr(m);
    buildAddition(m);
    return m;
  }

 private:
  std::uint32_t instanceCount(const ClassDef& cls) const {
    const auto v = cls.props.find("instances", d_.tree, set_, 0);
    // A class without instances= for this set throws rather than defaulting.
    if (!v) throw std::runtime_error("class " + cls.text + " has no instances=");
    return *v == "none" ? 0 : parseNumber(*v);
  }

  // Searches every class of every manager, whether or not it is selected for this set; a code
  // found twice or not at all throws.
  std::uint32_t countOfCode(const std::string& code) const {
    const ClassDef* found = nullptr;
    for (const ManagerDef& mgr : d_.managers)
      for (const ClassDef& cls : mgr.classes)
        if (cls.code == code) {
          if (found) throw std::runtime_error("class code " + code + " is ambiguous in a range");
          found = &cls;
        }
    if (!found) throw std::runtime_error("no class with code " + code);
    return instanceCount(*found);
  }

  std::uint32_t rangeBound(const std::string& s) const {
    // A bound "$C1" stands for the instance count of class code C1: with instances=4, "{1..$C1}"
    // expands to 1 through 4.
    return !s.empty() && s[0] == '$' ? countOfCode(s.substr(1)) : parseNumber(s);
  }

  // Replaces the one "{a..b}" range of the first text (and the same range in
  // the second) by each of its numbers; without a range, the texts as they are.
  std::vector<std::pair<std::string, std::string>> expandRange(const std::string& a, const std::string& b) const {
    // Only the first "{" is expanded; "Input{1..3}" with text "Input {1..3}" gives ("Input1",
    // "Input 1") through ("Input3", "Input 3"), and a first bound above the last gives no pair.
    const std::size_t open = a.find('{');
    if (open == std::string::npos) return {{a, b}};
    const std::size_t close = a.find('}', open);
    const std::size_t dots = a.find("..", open);
    if (close == std::string::npos || dots == std::string::npos || dots > close)
      throw std::runtime_error("bad range in '" + a + "'");
    const std::string range = a.substr(open, close - open + 1);
    const std::uint32_t first = rangeBound(a.substr(open + 1, dots - open - 1));
    const std::uint32_t last = rangeBound(a.substr(dots + 2, close - dots - 2));
    std::vector<std::pair<std::string, std::string>> out;
    for (std::uint32_t n = first; n <= last; ++n) {
      std::string x = a, y = b;
      x.replace(open, range.size(), std::to_string(n));
      // In the second text only the first occurrence of the same range text is replaced; a second
      // text without it is used unchanged for every number.
      if (const std::size_t at = y.find(range); at != std::string::npos) y.replace(at, range.size(), std::to_string(n));
      out.emplace_back(std::move(x), std::move(y));
    }
    return out;
  }

  struct Scope {
    const Properties* reg;
    const Properties* cat;
    const Properties* cls;
  };

  // The register's properties are asked first, then the category's, then the class's; the first
  // that gives a value for this set and instance wins, and a null scope is skipped.
  std::optional<std::string> lookup(const Scope& s, const std::string& key, std::uint32_t inst) const {
    for (const Properties* p : {s.reg, s.cat, s.cls})
      if (p)
        if (auto v = p->find(key, d_.tree, set_, inst)) return v;
    return std::nullopt;
  }

  // A value written as a range "{x..y}" follows the register's own range:
  // the k-th register of the line takes x + k.
  std::uint32_t number(const Scope& s, const std::string& key, std::uint32_t inst, std::uint32_t fallback) const {
    // With "{10..12}" on a line "R{1..3}" the registers take 10, 11 and 12 as rangeIndex_ runs 0
    // to 2; a fourth register would throw.
    const auto v = lookup(s, key, inst);
    if (!v) return fallback;
    if (!v->empty() && v->front() == '{') {
      const std::size_t dots = v->find("..");
      if (dots == std::string::npos || v->back() != '}') throw std::runtime_error("bad value range " + *v);
      const std::uint32_t first = parseNumber(v->substr(1, dots - 1));
      const std::uint32_t last = parseNumber(v->substr(dots + 2, v->size() - dots - 3));
      if (first + rangeIndex_ > last) throw std::runtime_error("value range " + *v + " shorter than its register range");
      return first + rangeIndex_;
    }
    return parseNumber(*v);
  }

  void expandGroup(const ManagerDef& mgr, const ClassDef& cls, const CategoryDef& cat, std::uint32_t inst,
                   std::vector<ModelRecord>& out) {
    // A class without instances still needs an instance in its register id, so inst 0 is encoded
    // as 1 there while the tag and the Instance field keep 0.
    const std::uint32_t idInstance = inst == 0 ? 1 : inst;
    // Without word= the category word is its map text with spaces removed.
    const std::string categoryWord = cat.props.find("word", d_.tree, set_, 0).value_or(withoutBlanks(cat.map));
    // With manager code A, class code B, instance 2 and word Cfg the prefix is "m32_A_B_2_Cfg_";
    // inst 0 leaves out the "_2".
    std::string tagPrefix = "m32_" + mgr.code + "_" + cls.code;
    if (inst != 0) tagPrefix += "_" + std::to_string(inst);
    tagPrefix += "_" + categoryWord + "_";
    // Register numbers run over every selected template of the category, range members included,
    // so a template left out for this set renumbers those after it.
    std::uint32_t registerNumber = 0;
    for (const RegisterTemplate& t : cat.registers) {
      if (!t.sets.selects(d_.tree, set_)) continue;
      // Each template starts its own value ranges from index 0.
      rangeIndex_ = 0;
      for (auto& [word, text] : expandRange(t.word, t.text)) {
        const Scope scope{&t.props, &cat.props, &cls.props};
        ModelRecord r;
        r.managerNumber = mgr.number;
        r.classNumber = cls.number;
        r.classCode = cls.code;
        r.category = cat.number;
        r.instanceNumber = idInstance;
        r.registerNumber = registerNumber++;
        // A register number must fit its byte of the register id, so the 257th register of a group
        // throws.
        if (r.registerNumber > 0xFF) throw std::runtime_error("more than 256 registers in " + tagPrefix);
        r.registerId = composeRegisterId(static_cast<std::uint8_t>(mgr.number), static_cast<std::uint8_t>(cls.number),
                                         static_cast<std::uint8_t>(idInstance), static_cast<std::uint8_t>(cat.number),
                                         static_cast<std::uint8_t>(r.registerNumber));
        r.tagId = tagPrefix + word;
        r.tagPrefix = tagPrefix;
        r.manager = mgr.text;
        r.className = cls.text;
        r.instance = inst;
        r.map = cat.map;
        // A register without its own text takes one made from its word, e.g. "Static_IP_Address"
        // becomes "Static IP Address".
        r.registerName = text.empty() ? textFromWord(word) : text;
        r.attributes = number(scope, "a", inst, 0);
        r.modbusFlags = number(scope, "flags", inst, 0);
        r.slaveMapping = number(scope, "sm", inst, 0);
        // aux keeps only its low 16 bits.
        r.auxiliaryFlags = static_cast<std::uint16_t>(number(scope, "aux", inst, 0));
        // Limits are set only when some scope gives lim=.
        if (const auto lim = lookup(scope, "lim", inst)) setLimits(r, *lim);
        r.groupId = groupId(scope, r, tagPrefix, inst);
        // groupId() has just set inheritedGroup_ for this register; it is copied before the next
        // call resets it.
        r.inheritedGroup = inheritedGroup_;
        // Only a gid= on the register itself marks the GroupID as explicit, which keeps it out of
        // moveClashingNewGroups.
        r.explicitGroup = lookup({&t.props, nullptr, nullptr}, "gid", inst).has_value();
        // defaults= is read from the category only, and withoutDefaults is assigned only when that
        // property exists.
        if (const auto defaults = lookup({nullptr, &cat.props, nullptr}, "defaults", inst)) r.withoutDefaults = *defaults == "none";
        out.push_back(std::move(r));
        ++rangeIndex_;
      }
    }
  }

  static void setLimits(ModelRecord& r, const std::string& lim) {
    // "1.5,0,10" gives default 1.5, minimum 0 and maximum 10; a third comma leaves "10,x" for the
    // maximum and parseFloat throws.
    const std::size_t c1 = lim.find(',');
    const std::size_t c2 = lim.find(',', c1 + 1);
    if (c1 == std::string::npos || c2 == std::string::npos) throw std::runtime_error("lim needs default,min,max");
    r.defaultValue = parseFloat(lim.substr(0, c1));
    r.minimumValue = parseFloat(lim.substr(c1 + 1, c2 - c1 - 1));
    r.maximumValue = parseFloat(lim.substr(c2 + 1));
  }

  // A GroupID the description gives wins; otherwise a register keeps the
  // GroupID its base set gives its tag (or, for a tag the base set lacks, the
  // tag named by from=); otherwise it gets its own id, remapped where the
  // class, category or register carries the remapping.
  std::uint32_t groupId(const Scope& s, const ModelRecord& r, const std::string& tagPrefix, std::uint32_t inst) const {
    // Cleared on every call, so a register gets inheritedGroup_ true only from the two base-set
    // branches below.
    inheritedGroup_ = false;
    const Scope own{s.reg, nullptr, nullptr};
    // gid= counts only on the register itself, and a range value such as "{x..y}" follows the
    // register's range as in number().
    if (lookup(own, "gid", inst)) return number(own, "gid", inst, 0);
    const auto from = lookup(own, "from", inst);
    if (base_) {
      // A tag that the base set has keeps its base GroupID, even when from= is also given.
      if (const auto it = baseGroupByTag_.find(r.tagId); it != baseGroupByTag_.end()) {
        inheritedGroup_ = true;
        return it->second;
      }
      // from= names a register of the same group in the base set; a group
      // the base set does not have (a new instance) has nothing to keep
      if (from && baseTagPrefixes_.count(tagPrefix)) {
        const auto it = baseGroupByTag_.find(tagPrefix + *from);
        if (it == baseGroupByTag_.end())
          throw std::runtime_error(r.tagId + ": from=" + *from + " names no tag of set " + base_->name);
        inheritedGroup_ = true;
        return it->second;
      }
    } else if (from) {
      throw std::runtime_error(r.tagId + ": from=" + *from + " in set " + set_ + ", which has no base set");
    }
    // gclass= and gcat= may come from register, category or class; without them the GroupID uses
    // the register's own class and category numbers.
    const std::uint32_t cls = number(s, "gclass", inst, r.classNumber);
    const std::uint32_t cat = number(s, "gcat", inst, r.category);
    std::uint32_t reg = r.registerNumber;
    if (const auto rot = lookup(s, "grot", inst)) {
      // registers first..last: the first becomes the last, the others move down by one
      const std::size_t dots = rot->find("..");
      const std::uint32_t first = parseNumber(rot->substr(0, dots));
      const std::uint32_t last = parseNumber(rot->substr(dots + 2));
      if (reg == first) reg = last;
      else if (reg > first && reg <= last) reg -= 1;
    }
    if (const auto rot = lookup(s, "grotr", inst)) {
      // registers first..last: the last becomes the first, the others move up by one
      const std::size_t dots = rot->find("..");
      const std::uint32_t first = parseNumber(rot->substr(0, dots));
      const std::uint32_t last = parseNumber(rot->substr(dots + 2));
      if (reg == last) reg = first;
      else if (reg >= first && reg < last) reg += 1;
    }
    // greg= on the register itself is applied after both rotations and replaces their result.
    reg = number({s.reg, nullptr, nullptr}, "greg", inst, reg);
    return composeRegisterId(static_cast<std::uint8_t>(r.managerNumber), static_cast<std::uint8_t>(cls),
                             static_cast<std::uint8_t>(r.instanceNumber), static_cast<std::uint8_t>(cat),
                             static_cast<std::uint8_t>(reg));
  }

  // A register that only this set has must not take a GroupID that a
  // register kept from the base set already carries: it moves to the highest
  // free register number of its group.
  static void moveClashingNewGroups(SetModel& m) {
    // The set is seeded with every kept or explicit GroupID before any new register is placed, so
    // a new register never displaces one of them.
    std::set<std::uint32_t> used;
    for (const auto* list : {&m.config, &m.ref})
      for (const ModelRecord& r : *list)
        if (r.inheritedGroup || r.explicitGroup) used.insert(r.groupId);
    for (auto* list : {&m.config, &m.ref})
      for (ModelRecord& r : *list) {
        if (r.inheritedGroup || r.explicitGroup) continue;
        if (used.count(r.groupId)) {
          // Searching downward from 0xFF: if 0x05 and 0xFF are both taken, a new register whose
          // GroupID ends in 0x05 gets 0xFE; a taken 0x00 ends the search with an error.
          std::uint32_t candidate = (r.groupId & 0xFFFFFF00u) | 0xFFu;
          while (used.count(candidate)) {
            if ((candidate & 0xFFu) == 0) throw std::runtime_error("no free GroupID for " + r.tagId);
            --candidate;
          }
          r.groupId = candidate;
        }
        // Each new register's final GroupID is claimed too, so of two new registers with the same
        // id the first in list order keeps it and the second moves.
        used.insert(r.groupId);
      }
  }

  // Three record images: the Network Manager's, the Archive Manager's and the
  // system image of every other manager (the description names each
  // manager's image). Groups lie in list order from byte 80, four bytes per
  // register, 20 bytes between groups.
  void layOutConfigImages(std::vector<ModelRecord>& config) const {
    // Per image: the next free byte offset, and the group key of the last record placed, so a
    // change of group can be detected.
    struct Image {
      std::uint32_t next = 80;
      std::uint32_t groupKey = 0xFFFFFFFF;
      bool started = false;
    };
    std::map<std::string, Image> images;
    for (ModelRecord& r : config) {
      Image& image = images[imageOf(r.managerNumber)];
      // Clearing the low byte (the register number) makes all registers of one group share a key.
      const std::uint32_t groupKey = r.registerId & 0xFFFFFF00u;
      // Two registers of one group sit at 80 and 84; the next group starts at 88 + 20 = 108.
      if (image.started && groupKey != image.groupKey) image.next += 20;
      image.started = true;
      image.groupKey = groupKey;
      r.valueOffset = image.next;
      image.next += 4;
    }
  }

  std::string imageOf(std::uint32_t managerNumber) const {
    for (const ManagerDef& m : d_.managers)
      if (m.number == managerNumber) return m.image == "archive" && !archiveImage_ ? "system" : m.image;
    return "system";
  }

  void buildCollection(SetModel& m) const {
    std::uint32_t lastSystemOffset = 0;
    for (const ModelRecord& r : m.config)
      if (imageOf(r.managerNumber) == "system") lastSystemOffset = std::max(lastSystemOffset, r.valueOffset);
    // Labels follow the system image: if the last system-image config register sits at 200 the
    // first label sits at 208; with no such register they start at 8.
    std::uint32_t offset = lastSystemOffset + 8;
    std::unordered_map<std::string, std::uint32_t> baseIdByTag;
    std::map<std::uint32_t, std::uint32_t> nextNewGroupByClass;
    if (base_)
      for (const ModelRecord& r : base_->collection) {
        // a text keeps its identity (the GroupID its base gives it) whatever word its tag ends with
        std::string key = r.tagId;
        // Dropping "_" plus the base's label word makes the key equal the textKey built below, so
        // a label matches across sets whose label words differ.
        if (!base_->labelWord.empty()) key.resize(key.size() - base_->labelWord.size() - 1);
        baseIdByTag[key] = r.groupId;
        // Per class, the highest GroupID the base set uses; each new label of that class takes the
        // next step above it.
        auto& next = nextNewGroupByClass[r.classNumber];
        next = std::max(next, r.groupId);
      }
    for (const ManagerDef& mgr : d_.managers)
      for (const ClassDef& cls : mgr.classes) {
        if (!cls.isLabelClass) continue;
        // Without step= on the label class, register ids of successive labels lie 0x100 apart.
        const std::uint32_t step = number({nullptr, &cls.labelProps, nullptr}, "step", 0, 0x100);
        std::uint32_t index = 0;
        for (const LabelTemplate& l : cls.labels)
          for (auto& [map, unused] : expandRange(l.map, "")) {
            (void)unused;
            const Scope scope{&l.props, &cls.labelProps, nullptr};
            ModelRecord r;
            r.managerNumber = mgr.number;
            r.classNumber = cls.number;
            r.classCode = cls.code;
            // index counts over every label of the class, range members included, so the fourth
            // label gets the class base plus 3 * step.
            r.registerId = composeRegisterId(static_cast<std::uint8_t>(mgr.number), static_cast<std::uint8_t>(cls.number), 0, 0, 0) +
                           step * index++;
            const std::string textKey = "m32_" + mgr.code + "_" + cls.code + "_" + withoutBlanks(map);
            r.tagId = labelWord_.empty() ? textKey : textKey + "_" + labelWord_;
            r.manager = mgr.text;
            r.className = cls.text;
            r.map = map;
            r.registerName = "0";
            const std::uint32_t bytes = number(scope, "bytes", 0, 0);
            // Allowed sizes are 1 to 255 and 2048 to 2303; anything from 256 to 2047 has one of
            // bits 8 to 10 set and is rejected.
            if (bytes == 0 || (bytes & 0x7FF & ~0xFFu) != 0 || bytes > 2048 + 0xFF)
              throw std::runtime_error("label " + map + " needs bytes= of at most 255 or 2048 plus at most 255");
            // A size of 2100 keeps its low byte 0x34 and sets 0x800, giving attributes 0x400 |
            // 0x34 | 0x800.
            r.attributes = kTextKind | (bytes & 0xFF) | (bytes >= 2048 ? 0x800u : 0u);
            r.modbusFlags = number(scope, "flags", 0, 0);
            r.defaultText = lookup(scope, "default", 0).value_or("");
            r.valueOffset = offset;
            // Labels are packed back to back in description order, each taking its byte count.
            offset += bytes;
            if (!base_) {
              // Without a base set a label's GroupID is its own register id.
              r.groupId = r.registerId;
            } else if (const auto it = baseIdByTag.find(textKey); it != baseIdByTag.end()) {
              r.groupId = it->second;
            } else {
              auto& next = nextNewGroupByClass[r.classNumber];
              next += step;
              r.groupId = next;
            }
            m.collection.push_back(std::move(r));
          }
      }
  }

  // The calibration record: one block per instance of each calibration
  // category in turn, each block at a fixed stride, four bytes per register.
  void buildCalibr(SetModel& m) const {
    // The block counter runs on across all calibration definitions, counting each instance that
    // has matching records.
    std::uint32_t block = 0;
    for (const CalibrationBlockDef& def : d_.calibration.blocks) {
      std::map<std::uint32_t, std::vector<const ModelRecord*>> byInstance;
      for (const ModelRecord& r : m.ref)
        if (r.classCode == def.classCode && r.managerNumber == 2 && r.category == def.category)
          byInstance[r.instanceNumber].push_back(&r);
      // Instances come in ascending order from the std::map, and each instance's registers keep
      // their list order.
      for (const auto& [inst, records] : byInstance) {
        for (const ModelRecord* r : records) {
          ModelRecord c = *r;
          // With first offset F and stride S, register 3 of the third block lies at F + 2S + 12.
          c.valueOffset = d_.calibration.firstOffset + d_.calibration.stride * block + 4 * r->registerNumber;
          m.calibr.push_back(std::move(c));
        }
        ++block;
      }
    }
  }

  void buildAddition(SetModel& m) const {
    // Without additions the addition list stays empty and addition-source= is not read.
    if (d_.additions.empty()) return;
    const std::size_t colon = d_.additionSource.find(':');
    if (colon == std::string::npos) throw std::runtime_error("addition-source <code>:<category> missing");
    const std::string code = d_.additionSource.substr(0, colon);
    // addition-source= has the form "<code>:<category>"; the text after the colon is the category
    // number.
    const std::uint32_t category = parseNumber(d_.additionSource.substr(colon + 1));
    std::map<std::pair<std::uint32_t, std::uint32_t>, const ModelRecord*> source;
    for (const ModelRecord& r : m.ref)
      if (r.managerNumber == 2 && r.classCode == code && r.category == category)
        source[{r.instanceNumber, r.registerNumber}] = &r;
    if (source.empty()) return;  // the self-check reports the missing list
    for (const AdditionDef& a : d_.additions) {
      std::uint32_t firstBlock = a.firstBlock, lastBlock = a.lastBlock;
      // A blocks=first..last for this set replaces the definition's own block range.
      if (const auto blocks = a.props.find("blocks", d_.tree, set_, 0)) {
        const std::size_t dots = blocks->find("..");
        firstBlock = parseNumber(blocks->substr(0, dots));
        lastBlock = parseNumber(blocks->substr(dots + 2));
      }
      for (std::uint32_t blockNumber = firstBlock; blockNumber <= lastBlock; ++blockNumber)
        for (std::uint32_t reg : a.registers) {
          const auto it = source.find({blockNumber, reg});
          if (it == source.end())
            throw std::runtime_error("addition " + a.classText + ": no register " + std::to_string(reg) + " in block " +
                                     std::to_string(blockNumber));
          ModelRecord r = *it->second;
          r.manager = a.managerText;
          r.className = a.classText;
          // Instances are renumbered from 1 within the range: blocks 3 to 5 become instances 1 to
          // 3.
          r.instance = blockNumber - firstBlock + 1;
          r.modbusFlags = a.modbusFlags;
          m.addition.push_back(std::move(r));
        }
    }
  }

  const Description& d_;
  std::string set_;
  // Null for a set without a base set; otherwise the cached model of its base, which outlives this
  // Builder.
  const SetModel* base_;
  bool archiveImage_;
  std::string labelWord_;
  // Index of the current register within its template's range, read by number() for "{x..y}"
  // values.
  std::uint32_t rangeIndex_ = 0;
  mutable bool inheritedGroup_ = false;  // set by groupId() for the register it names
  std::unordered_map<std::string, std::uint32_t> baseGroupByTag_;
  std::set<std::string> baseTagPrefixes_;
};

}  // namespace

// Models are built once per description folder and set and kept for the whole run; the unique_ptr
// keeps each model at a fixed address, so returned references stay valid as more are added.
const SetModel& setModel(const std::filesystem::path& descriptionDir, const std::string& setName) {
  static std::map<std::pair<std::filesystem::path, std::string>, std::unique_ptr<SetModel>> models;
  const Description& d = cachedDescription(descriptionDir);
  d.requireSet(setName);
  auto& slot = models[{descriptionDir, setName}];
  if (!slot) {
    const std::string& base = d.tree.baseOf(setName);
    // The base model is built first through the same cache; the slot reference taken above stays
    // valid across that insertion because std::map does not move its elements.
    const SetModel* baseModel = base.empty() ? nullptr : &setModel(descriptionDir, base);
    slot = std::make_unique<SetModel>(Builder(d, setName, baseModel).build());
  }
  return *slot;
}

}  // namespace tavrox::gen
