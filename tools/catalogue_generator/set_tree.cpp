/*
 * Keeps the declared sets as two parallel vectors, names and their bases, in declaration order,
 * and resolves a line's selectors against them by walking each set's base chain. Because add takes
 * a base only when it is already declared and refuses a repeated name, every chain is free of
 * cycles and ends at the first set, whose base is empty.
 */
#include "tools/catalogue_generator/set_tree.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace tavrox::gen {

void SetTree::add(const std::string& name, const std::string& base) {
  if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
      }))
    throw std::runtime_error("set name '" + name + "' is not made of lower-case letters, digits and '_'");
  if (has(name)) throw std::runtime_error("set " + name + " is declared twice");
  if (!base.empty() && !has(base)) throw std::runtime_error("set " + name + ": base set " + base + " is not declared before it");
  if (base.empty() && !names_.empty())
    throw std::runtime_error("set " + name + " needs a base: only the first set stands on its own");
  names_.push_back(name);
  bases_.push_back(base);
}

bool SetTree::has(const std::string& name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

const std::string& SetTree::baseOf(const std::string& name) const {
  const auto it = std::find(names_.begin(), names_.end(), name);
  if (it == names_.end()) throw std::runtime_error("no set " + name);
  return bases_[static_cast<std::size_t>(it - names_.begin())];
}

// Walks up the base chain until the empty base of the first set. Example: with a ← b ← c,
// distance(c, a) checks c (0), b (1), a (2) and gives 2; distance(a, c) reaches the empty base and
// gives nothing.
std::optional<std::size_t> SetTree::distance(const std::string& set, const std::string& ancestor) const {
  std::size_t steps = 0;
  for (std::string at = set; !at.empty(); at = baseOf(at), ++steps)
    if (at == ancestor) return steps;
  return std::nullopt;
}

bool isSelectorWord(const std::string& word) { return word.size() > 1 && (word[0] == '@' || word[0] == '!'); }

bool SetSelector::add(const std::string& word) {
  if (!isSelectorWord(word)) return false;
  items_.push_back({word.substr(1), word[0] == '@'});
  return true;
}

// Example: with a ← b ← c and the selectors "!a @b", for c the @b item (distance 1) beats !a
// (distance 2), so the line is in; for a, only !a applies, so it is out.
bool SetSelector::selects(const SetTree& tree, const std::string& set) const {
  std::size_t nearest = std::numeric_limits<std::size_t>::max();
  bool decided = false, in = true, anyInclude = false;
  for (const Item& item : items_) {
    anyInclude = anyInclude || item.include;
    const auto d = tree.distance(set, item.set);
    // Because of <=, on equal distances the later item wins: "@b !b" leaves the line out of b.
    if (d && *d <= nearest) {
      nearest = *d;
      decided = true;
      in = item.include;
    }
  }
  // When no selector applies to this set, the line is in only if it has no "@" item at all.
  return decided ? in : !anyInclude;
}

std::vector<std::string> SetSelector::names() const {
  std::vector<std::string> out;
  for (const Item& item : items_) out.push_back(item.set);
  return out;
}

}  // namespace tavrox::gen
