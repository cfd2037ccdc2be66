#pragma once
// The sets of the description and how they derive from one another, and the
// selectors with which a line of the description names the sets it is in.
//
// Every set but the first derives from a base set: it holds what its base
// holds and states only its own differences. A line selected "@name" belongs
// to that set and every set derived from it; "!name" takes it out of that set
// and every set derived from it. Where several selectors of a line apply to a
// set, the one naming the set's nearest ancestor (the set itself first)
// decides; a line with no selector is in every set, one with only "!"
// selectors in every set they do not exclude, and one with an "@" selector
// only in the sets that selector (or a nearer one) takes in.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tavrox::gen {

class SetTree {
 public:
  // Throws when the name is taken or the base is not yet declared.
  void add(const std::string& name, const std::string& base);

  [[nodiscard]] bool has(const std::string& name) const;
  [[nodiscard]] const std::string& baseOf(const std::string& name) const;  // empty for a root
  // Steps from `set` up its base chain to `ancestor` (0: the set itself), or
  // nothing when `ancestor` is neither the set nor one of its bases.
  [[nodiscard]] std::optional<std::size_t> distance(const std::string& set, const std::string& ancestor) const;
  [[nodiscard]] const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
  std::vector<std::string> bases_;
};

class SetSelector {
 public:
  // Takes "@name" or "!name"; false for any other word.
  bool add(const std::string& word);
  [[nodiscard]] bool empty() const { return items_.empty(); }
  [[nodiscard]] bool selects(const SetTree& tree, const std::string& set) const;
  // Every set name the selector mentions, for checking against the declared sets.
  [[nodiscard]] std::vector<std::string> names() const;

 private:
  struct Item {
    std::string set;
    bool include;
  };
  std::vector<Item> items_;
};

// True for a word that is a set selector ("@name" or "!name").
bool isSelectorWord(const std::string& word);

}  // namespace tavrox::gen
