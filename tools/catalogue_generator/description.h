#pragma once
// The hand-kept description of the register catalogue, as read from its text
// files: sets, managers, classes, categories and register templates, with the
// per-set and per-instance properties attached where the text gives them.
//
// The text format, one statement per line ('#' starts a comment):
//   set <name> [base=<set>] [set props]
//   manager <number> <code> "<Manager text>" [image=network|archive]
//   class <number> <code> "<Class text>" [props] [selectors]
//   category <number> "<Map text>" config|ref [props] [selectors]
//   r <word> ["<Register text>"] [props] [selectors]  a register of the category
//   repeat <first>..<last> ... end                     repeats the lines between, {#} = the number
//   labels [label props] / l "<Map text>" [label props]  texts of a label class
//   calibration <first offset> <stride> <class code>:<category>,...
//   addition-source <class code>:<category>
//   addition "<Class text>" <first>..<last> <register numbers> "<Manager text>" <flags> [blocks=<a>..<b>@<set>]
//
// Sets. Every set after the first names its base and holds everything its
// base holds; the description states only where it differs. A selector
// "@<set>" puts a class, category or register into that set and the sets
// derived from it only; "!<set>" takes it out of them (set_tree.h has the
// rule where several apply). A register keeps the GroupID its base set gives
// its tag, so a register is the same register in every set that holds it.
//
// Properties are key=value, key[<lo>-<hi>]=value (instances lo..hi only), or
// either with a trailing @<set> (that set and the sets derived from it). The
// property of the nearest set wins, an unqualified one being the farthest;
// among equally near ones the last; and a register's own properties win over
// its category's, its category's over its class's.
// {a..b} in a word or text makes one register per number; $<class code>
// in a range stands for that class's instance count in the set. A numeric
// property written {x..y} follows the register's range (x, x+1, ...).
//
// Register properties (on a class, category or register):
//   a= flags= sm= aux=   Attributes, ModbusFlags, SlaveMapping, AuxiliaryFlags
//   lim=<d>,<min>,<max>  DefaultValue, MinimumValue, MaximumValue
//   gclass= gcat=        class or category field of the GroupID
//   grot=<a>..<b>        GroupID register numbers: a becomes b, a+1..b move down one
//   grotr=<a>..<b>       GroupID register numbers: b becomes a, a..b-1 move up one
// Class only:   instances=<n>|none   instance count ("none": the Manager Class)
// Category only: word=<text>  its TagID word where it is not Map without blanks
//                defaults=none  its default blocks carry no default values
//                               (they are zero-filled in a default image)
// Register only: greg= gid=   GroupID register number, or the whole GroupID
//                             (the whole GroupID wins over the one the base set gives)
//                from=<word>  keeps the base set's GroupID of the tag with that
//                             word, for a register whose tag the base set lacks
// Labels:  bytes= step=      text length, RegisterID step between texts
//          flags=            ModbusFlags
//          defaults=entries|names  how a default image holds the class's texts:
//                            as counted default entries, or as ranges of numbered
//                            default names built from one base name
//          default=<text>    a text's default (the base name of a names class)
// Set properties (inherited by the sets derived from the set):
//   archive-image=none  the Archive Manager's values lie in the system record image
//   label-word=<word>   register word ending the tags of label texts
//   lists=<Kind>,...    the list kinds the set has (default: all eleven)
//   target=<text> build=<n>  the module's target family text and firmware build
//   region-bases=<system>,<archive>,<network>  device addresses of the record
//                       images' data in the set's default layout
// Keys, set names and from= words the description does not know are faults.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/catalogue_generator/set_tree.h"

namespace tavrox::gen {

struct Property {
  std::string key;
  std::string value;
  std::uint32_t firstInstance = 0;  // 0: every instance
  std::uint32_t lastInstance = 0;
  std::string set;                  // empty: every set
};

class Properties {
 public:
  void add(Property p) { items_.push_back(std::move(p)); }
  // The value of the matching property of the nearest set, if any.
  [[nodiscard]] std::optional<std::string> find(const std::string& key, const SetTree& tree, const std::string& set,
                                                std::uint32_t instance) const;
  [[nodiscard]] const std::vector<Property>& items() const { return items_; }

 private:
  std::vector<Property> items_;
};

struct RegisterTemplate {
  std::string word;     // may hold {a..b} and {#}
  std::string text;     // empty: derived from the word
  Properties props;
  SetSelector sets;
  int line = 0;
};

struct LabelTemplate {
  std::string map;  // may hold {a..b}
  Properties props;
  int line = 0;
};

struct CategoryDef {
  std::uint32_t number = 0;
  std::string map;
  bool config = false;
  Properties props;
  SetSelector sets;
  std::vector<RegisterTemplate> registers;
};

struct ClassDef {
  std::uint32_t number = 0;
  std::string code;
  std::string text;
  Properties props;  // instances=, gclass=, ...
  SetSelector sets;
  std::vector<CategoryDef> categories;
  bool isLabelClass = false;
  Properties labelProps;
  std::vector<LabelTemplate> labels;
};

struct ManagerDef {
  std::uint32_t number = 0;
  std::string code;
  std::string text;
  std::string image;  // record image of its Config values: "system", "network" or "archive"
  std::vector<ClassDef> classes;
};

struct SetDef {
  std::string name;
  std::string base;  // empty for the first set
  Properties props;  // unqualified; a set inherits its base's
};

struct CalibrationBlockDef {
  std::string classCode;
  std::uint32_t category = 0;
};

struct CalibrationDef {
  std::uint32_t firstOffset = 0;
  std::uint32_t stride = 0;
  std::vector<CalibrationBlockDef> blocks;  // in list order, every instance of each in turn
};

struct AdditionDef {
  std::string classText;
  std::uint32_t firstBlock = 0;
  std::uint32_t lastBlock = 0;
  Properties props;  // blocks=<first>..<last>@<set>
  std::vector<std::uint32_t> registers;
  std::string managerText;
  std::uint32_t modbusFlags = 0;
};

struct Description {
  std::vector<SetDef> sets;
  SetTree tree;
  std::vector<ManagerDef> managers;
  CalibrationDef calibration;
  std::vector<AdditionDef> additions;
  std::string additionSource;  // "<class code>:<category number>"

  // A set property as the set or its nearest base gives it.
  [[nodiscard]] std::optional<std::string> setProperty(const std::string& set, const std::string& key) const;
  // Throws when the description has no such set.
  void requireSet(const std::string& set) const;
};

// Reads every "*.cat" file of the folder in name order. Throws with file and
// line on any fault of the text.
Description readDescription(const std::filesystem::path& folder);

// The description of the folder, read once per process.
const Description& cachedDescription(const std::filesystem::path& folder);

// Numbers as the description writes them: decimal or 0x-hexadecimal.
std::uint32_t parseNumber(const std::string& text);

}  // namespace tavrox::gen
