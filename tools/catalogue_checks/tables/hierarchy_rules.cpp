// The vocabulary of the register hierarchy as the tables hold it, compared
// with the expected one: classes with their codes, texts and instance counts,
// categories with their Map texts and lists, and the registers per instance
// of every Config category.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <type_traits>

#include "common/register_id.h"
#include "tools/catalogue_checks/tables/record_rules.h"

namespace tavrox::check {
namespace {

// What the records of one category showed. maps gathers every Map text, and inConfig the lists it
// came from (true for Config, false for Ref), so a category in both lists holds {false, true}.
// Sets let one comparison test a single value while the message shows every variant found.
struct SeenCategory {
  std::set<std::string> maps;
  std::set<bool> inConfig;
  std::map<std::uint32_t, std::uint32_t> registersPerInstance;  // instance number -> registers
};

// What the records of one class showed, with categories keyed by the category number of their
// register ids.
struct SeenClass {
  std::set<std::string> codes, texts;
  std::set<std::uint32_t> instanceFields;  // the Instance field of its records
  std::map<std::uint32_t, SeenCategory> categories;
};

using ClassKey = std::pair<std::uint32_t, std::uint32_t>;

// The class part of a TagID: between its second and third underscore.
std::string classCodeOf(std::string_view tag) {
  const std::size_t first = tag.find('_');
  // A failed find stays npos, because npos + 1 wraps to 0 and would restart the search at the
  // tag's start. For "a_b_c_d" the result is "c"; with fewer than three underscores the whole tag
  // comes back and then fails the code comparison.
  const std::size_t second = first == std::string_view::npos ? first : tag.find('_', first + 1);
  const std::size_t third = second == std::string_view::npos ? second : tag.find('_', second + 1);
  if (third == std::string_view::npos) return std::string(tag);
  return std::string(tag.substr(second + 1, third - second - 1));
}

// Classes are keyed by manager and class number of the register id. operator[] creates an entry
// for every record, so unexpected classes also appear and are reported at the end.
void collect(const std::vector<CatalogRecord>& list, bool config, std::map<ClassKey, SeenClass>& seen) {
  for (const CatalogRecord& r : list) {
    const std::uint32_t id = r.registerId();
    SeenClass& c = seen[{managerOf(id), classOf(id)}];
    c.codes.insert(classCodeOf(r.tagId()));
    c.texts.insert(std::string(r.className()));
    c.instanceFields.insert(r.instance());
    SeenCategory& cat = c.categories[categoryOf(id)];
    cat.maps.insert(std::string(r.map()));
    cat.inConfig.insert(config);
    ++cat.registersPerInstance[instanceOf(id)];
  }
}

// Joins a set in ascending order with ", " for failure messages; an empty set gives an empty
// string.
template <typename T>
std::string joined(const std::set<T>& values) {
  std::string s;
  for (const auto& v : values) {
    if (!s.empty()) s += ", ";
    if constexpr (std::is_same_v<T, std::string>) s += v;
    else s += std::to_string(v);
  }
  return s;
}

}  // namespace

// Config and Ref records go into one pool and Collection records into another. A class whose
// expectation lists no categories is looked up only among the Collection records, and only its
// code and text are checked.
void checkHierarchyVocabulary(const SetLists& s, Report& rep) {
  const std::string where = s.name() + " hierarchy";
  const bool target = s.shape.targetFamily;
  std::map<ClassKey, SeenClass> seen, labels;
  collect(s.config, true, seen);
  collect(s.ref, false, seen);
  collect(s.collection, false, labels);

  std::set<ClassKey> expected;
  for (const ClassExpectation& e : hierarchyExpectations()) {
    const ClassKey key{e.manager, e.number};
    expected.insert(key);
    const std::string name = "class " + hex(e.manager) + "/" + hex(e.number) + " \"" + std::string(e.text) + "\"";
    const bool labelClass = e.categories.empty();
    const auto& pool = labelClass ? labels : seen;
    const auto it = pool.find(key);
    if (it == pool.end()) {
      rep.fail(where, name + " has no records");
      continue;
    }
    const SeenClass& c = it->second;
    rep.require(where, c.codes == std::set<std::string>{std::string(e.code)}, name + ": class codes " + joined(c.codes));
    rep.require(where, c.texts == std::set<std::string>{std::string(e.text)}, name + ": class texts " + joined(c.texts));
    if (labelClass) continue;
    // The target family and the firmware family each have their own instance count.
    const std::uint32_t instances = target ? e.instancesTarget : e.instancesFirmware;
    std::set<std::uint32_t> wantFields;
    // Three instances expect Instance fields {1, 2, 3}; zero instances expect {0}.
    if (instances == 0) wantFields.insert(0);
    for (std::uint32_t n = 1; n <= instances; ++n) wantFields.insert(n);
    rep.require(where, c.instanceFields == wantFields, name + ": Instance values " + joined(c.instanceFields));

    std::set<std::uint32_t> wantCategories;
    for (const CategoryExpectation& ce : e.categories) {
      wantCategories.insert(ce.number);
      const std::string catName = name + " category " + std::to_string(ce.number) + " \"" + std::string(ce.map) + "\"";
      const auto ct = c.categories.find(ce.number);
      if (ct == c.categories.end()) {
        rep.fail(where, catName + " has no records");
        continue;
      }
      const SeenCategory& cat = ct->second;
      rep.require(where, cat.maps == std::set<std::string>{std::string(ce.map)}, catName + ": Map texts " + joined(cat.maps));
      // A category must come from the list its expectation names, and only that list.
      rep.require(where, cat.inConfig == std::set<bool>{ce.config}, catName + " is not in the " + (ce.config ? "Config" : "Ref") + " list alone");
      std::set<std::uint32_t> ids;
      for (const auto& [instance, count] : cat.registersPerInstance) ids.insert(instance);
      std::set<std::uint32_t> wantIds;
      // Instance numbers from register ids run from 1 upward even with zero instances, so zero
      // expects {1}.
      for (std::uint32_t n = 1; n <= std::max<std::uint32_t>(instances, 1); ++n) wantIds.insert(n);
      rep.require(where, ids == wantIds, catName + ": instance numbers " + joined(ids));
      // Register counts per instance are fixed only for Config categories.
      if (ce.config) {
        const std::uint32_t want = target ? ce.registersTarget : ce.registersFirmware;
        for (const auto& [instance, count] : cat.registersPerInstance)
          rep.equal(where, catName + " instance " + std::to_string(instance) + " registers", count, want);
      }
    }
    // Any category present in the records but absent from the expectation fails.
    for (const auto& [number, cat] : c.categories)
      rep.require(where, wantCategories.count(number) != 0, name + ": unexpected category " + std::to_string(number));
  }
  // Any class in either pool that no expectation names fails, with its texts in the message.
  for (const auto* pool : {&seen, &labels})
    for (const auto& [key, c] : *pool)
      rep.require(where, expected.count(key) != 0,
                  "unexpected class " + hex(key.first) + "/" + hex(key.second) + " \"" + joined(c.texts) + "\"");
}

}  // namespace tavrox::check
