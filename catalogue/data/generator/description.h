#pragma once
// The hand-kept description of the register catalogue, as read from its text
// files: sets, managers, classes, categories and register templates, with the
// per-set and per-instance properties attached where the text gives them.
//
// The text format, one statement per line ('#' starts a comment):
//   set <name> [base=<set>] [archive-image=none] [label-word=<word>]
//   manager <number> <code> "<Manager text>"
//   class <number> <code> "<Class text>" [props]
//   category <number> "<Map text>" config|ref [props]
//   r <word> ["<Register text>"] [props] [@<set>]   a register of the category
//   repeat <first>..<last> ... end                  repeats the lines between, {#} = the number
//   labels [props] / l "<Map text>" [props]         texts of a label class
//   calibration <first offset> <stride> <class code>:<category>,...
//   addition "<Class text>" <first>..<last> <register numbers> "<Manager text>" <flags>
// A property is key=value, key[<lo>-<hi>]=value (instances lo..hi only) or
// either with a trailing @<set> (that set only); the last match wins and a
// register's own properties win over its category's and class's.
// {a..b} in a word or text makes one register per number; $<class code>
// in a range stands for that class's instance count in the set. A numeric
// property written {x..y} follows the register's range (x, x+1, ...).
//
// Properties:
//   instances=<n>|none   class: instance count ("none": the Manager Class)
//   a= flags= sm= aux=   Attributes, ModbusFlags, SlaveMapping, AuxiliaryFlags
//   lim=<d>,<min>,<max>  DefaultValue, MinimumValue, MaximumValue
//   word=<text>          category: its TagID word where it is not Map without blanks
//   gclass= gcat=        class or category field of the GroupID
//   grot=<a>..<b>        GroupID register numbers: a becomes b, a+1..b move down one
//   grotr=<a>..<b>       GroupID register numbers: b becomes a, a..b-1 move up one
//   greg= gid=           register: GroupID register number, or the whole GroupID
//   from=<word>          register: keeps the base set's GroupID of the tag with that word
//   bytes= step=         labels: text length, RegisterID step between texts
// A register of a set with a base keeps the GroupID the base set gives its
// tag; one that only the set has and whose GroupID a kept register already
// carries takes the highest free register number of its group.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
  // The value the last matching property gives, if any.
  [[nodiscard]] std::optional<std::string> find(const std::string& key, const std::string& set,
                                                std::uint32_t instance) const;
  [[nodiscard]] const std::vector<Property>& items() const { return items_; }

 private:
  std::vector<Property> items_;
};

struct RegisterTemplate {
  std::string word;     // may hold {a..b} and {#}
  std::string text;     // empty: derived from the word
  Properties props;
  std::string onlySet;  // empty: in every set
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
  std::vector<RegisterTemplate> registers;
};

struct ClassDef {
  std::uint32_t number = 0;
  std::string code;
  std::string text;
  Properties props;  // instances=, gclass=, ...
  std::vector<CategoryDef> categories;
  bool isLabelClass = false;
  Properties labelProps;
  std::vector<LabelTemplate> labels;
};

struct ManagerDef {
  std::uint32_t number = 0;
  std::string code;
  std::string text;
  std::vector<ClassDef> classes;
};

struct SetDef {
  std::string name;
  std::string base;  // the set whose GroupIDs registers keep, if any
  // Older builds keep the Archive Manager's values in the system record
  // image, and end the tags of their label texts with a register word ("0").
  bool archiveImage = true;
  std::string labelWord;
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
  std::vector<std::uint32_t> registers;
  std::string managerText;
  std::uint32_t modbusFlags = 0;
};

struct Description {
  std::vector<SetDef> sets;
  std::vector<ManagerDef> managers;
  CalibrationDef calibration;
  std::vector<AdditionDef> additions;
  std::string additionSource;  // "<class code>:<category number>"
};

// Reads every "*.cat" file of the folder in name order. Throws with file and
// line on any fault of the text.
Description readDescription(const std::filesystem::path& folder);

// Numbers as the description writes them: decimal or 0x-hexadecimal.
std::uint32_t parseNumber(const std::string& text);

}  // namespace tavrox::gen
