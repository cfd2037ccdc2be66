/*
 * Reads a set's layout facts file into a SetLayoutFacts, one keyword and its values per line, and
 * answers lookups on register ids by masking each id the way the parser masked the ids it stored.
 * ReadSetLayoutFacts loads the whole file and hands the text to ParseSetLayoutFacts. Every fault
 * throws std::runtime_error naming the line it is on.
 */
#include "tools/defaults_generator/set_layout_facts.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace tavrox::modules::gen {
namespace {

// Turns a failed ParseFactNumber into an exception that names the line.
std::uint32_t number(const std::string& word, int line) {
  const auto value = ParseFactNumber(word);
  if (!value) throw std::runtime_error("layout facts line " + std::to_string(line) + ": not a number: " + word);
  return *value;
}

// Any word other than the three region names throws.
Region region(const std::string& word, int line) {
  if (word == "system") return Region::System;
  if (word == "network") return Region::Network;
  if (word == "archive") return Region::Archive;
  throw std::runtime_error("layout facts line " + std::to_string(line) + ": no record image " + word);
}

}  // namespace

// A "0x" or "0X" prefix switches to base 16, so "0x1F" gives 31 and "31" gives 31. Text that is
// empty after the prefix, that overflows 32 bits or that has characters left over (like "12a")
// gives nullopt.
std::optional<std::uint32_t> ParseFactNumber(std::string_view text) noexcept {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

Region SetLayoutFacts::regionOf(std::uint32_t registerId) const {
  // The manager number is the top four bits, so 0x3000ABCD looks up manager 3. Managers with no
  // image line fall back to System.
  const auto it = managerRegions.find(registerId >> 28);
  return it == managerRegions.end() ? Region::System : it->second;
}

bool SetLayoutFacts::isZeroFilled(std::uint32_t registerId) const {
  return zeroFilledCategories.count(registerId & kCategoryBits) != 0;
}

std::optional<LabelRole> SetLayoutFacts::labelRole(std::uint32_t registerId) const {
  const auto it = labelClasses.find(registerId & kClassBits);
  if (it == labelClasses.end()) return std::nullopt;
  return it->second;
}

// The pointer refers into labelDefaults, so it stays usable only while this facts object lives and
// the entry is not removed.
const std::string* SetLayoutFacts::labelDefault(std::uint32_t registerId) const {
  const auto it = labelDefaults.find(registerId);
  return it == labelDefaults.end() ? nullptr : &it->second;
}

SetLayoutFacts ParseSetLayoutFacts(std::string_view text) {
  SetLayoutFacts facts;
  std::istringstream lines{std::string(text)};
  std::string line;
  // n counts every line, blank and comment lines too, so messages give the file's own line number.
  for (int n = 1; std::getline(lines, line); ++n) {
    std::istringstream words(line);
    std::string key;
    if (!(words >> key) || key.starts_with('#')) continue;
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    // Only a minimum is checked; values past the count are ignored.
    const auto need = [&](std::size_t count) {
      if (args.size() < count)
        throw std::runtime_error("layout facts line " + std::to_string(n) + ": " + key + " takes " +
                                 std::to_string(count) + " values");
    };
    if (key == "set") {
      need(1);
      facts.set = args[0];
    } else if (key == "target") {
      // The value is required but not kept.
      need(1);
    } else if (key == "build") {
      need(1);
      facts.build = number(args[0], n);
    } else if (key == "region-bases") {
      need(3);
      facts.bases = RegionBases{number(args[0], n), number(args[1], n), number(args[2], n)};
    } else if (key == "image") {
      need(2);
      // A later line for the same manager replaces an earlier one. Numbers above 15 are stored but
      // can never be found by regionOf.
      facts.managerRegions[number(args[0], n)] = region(args[1], n);
    } else if (key == "zero-filled") {
      need(1);
      facts.zeroFilledCategories.insert(number(args[0], n) & SetLayoutFacts::kCategoryBits);
    } else if (key == "label-class") {
      need(2);
      if (args[1] != "entries" && args[1] != "names")
        throw std::runtime_error("layout facts line " + std::to_string(n) + ": label classes hold entries or names");
      // A later line for the same class replaces the earlier role.
      facts.labelClasses[number(args[0], n) & SetLayoutFacts::kClassBits] =
          args[1] == "names" ? LabelRole::Names : LabelRole::Entries;
    } else if (key == "label-default") {
      need(2);
      // The text is taken from the raw line between the first and last quote, so its spaces
      // survive. For example, label-default 0x10 "Main menu" stores "Main menu" under the unmasked
      // id 0x10.
      const auto open = line.find('"');
      const auto close = line.rfind('"');
      // A single quote mark leaves open and close equal.
      if (open == std::string::npos || close == open)
        throw std::runtime_error("layout facts line " + std::to_string(n) + ": the default text is quoted");
      facts.labelDefaults[number(args[0], n)] = line.substr(open + 1, close - open - 1);
    } else {
      throw std::runtime_error("layout facts line " + std::to_string(n) + ": unknown fact " + key);
    }
  }
  return facts;
}

SetLayoutFacts ReadSetLayoutFacts(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return ParseSetLayoutFacts(text.str());
}

}  // namespace tavrox::modules::gen
