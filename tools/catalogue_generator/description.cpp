/*
 * Builds a Description from the .cat files of a folder. It covers sets with their bases and own
 * properties, managers holding classes, categories holding register templates, label classes, the
 * calibration layout and the addition entries. Reader tokenizes each line, expands repeat blocks
 * and dispatches each statement. Statements nest through the manager, class and category it
 * currently holds, so a class needs an earlier manager and a register an earlier category.
 * Properties are key=value tokens that may carry an @set and an instance range; Properties::find
 * later picks among them by nearness in the set tree. Set names are checked only after all files
 * are read, and cachedDescription keeps one parsed Description per folder path.
 */
#include "tools/catalogue_generator/description.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

namespace tavrox::gen {

// Skips a property whose key differs, whose instance range excludes `instance` (firstInstance 0
// means all instances) or whose set the tree gives no distance to. Because `<=` is used, a later
// property wins a tie. Example: x=1, then x=2@A, then x=3, queried at distance 0 from A. x=1 takes
// the unqualified distance, x=2 beats it at 0, and x=3 loses, so the result is "2".
std::optional<std::string> Properties::find(const std::string& key, const SetTree& tree, const std::string& set,
                                            std::uint32_t instance) const {
  // An unqualified property is farther than any set; among equally near ones the last wins.
  constexpr std::size_t kUnqualified = static_cast<std::size_t>(-1);
  std::optional<std::string> found;
  std::size_t nearest = kUnqualified;
  for (const Property& p : items_) {
    if (p.key != key) continue;
    if (p.firstInstance != 0 && (instance < p.firstInstance || instance > p.lastInstance)) continue;
    std::size_t d = kUnqualified;
    if (!p.set.empty()) {
      const auto steps = tree.distance(set, p.set);
      if (!steps) continue;
      d = *steps;
    }
    if (d <= nearest) {
      nearest = d;
      found = p.value;
    }
  }
  return found;
}

// Walks from `set` up its bases until baseOf yields an empty name, and returns the first value one
// of those sets' own properties gives. Instance 0 is passed, so a property with an instance range
// never matches here.
std::optional<std::string> Description::setProperty(const std::string& set, const std::string& key) const {
  requireSet(set);
  for (std::string at = set; !at.empty(); at = tree.baseOf(at)) {
    const auto def = std::find_if(sets.begin(), sets.end(), [&](const SetDef& s) { return s.name == at; });
    if (auto v = def->props.find(key, tree, at, 0)) return v;
  }
  return std::nullopt;
}

void Description::requireSet(const std::string& set) const {
  if (!tree.has(set)) throw std::runtime_error("the description has no set " + set);
}

// Accepts decimal text or 0x-prefixed hex; the whole text must be digits that fit in 32 bits.
// "0x1F" gives 31. "0x" alone is read as decimal and fails on the 'x', and empty or signed text
// fails as well.
std::uint32_t parseNumber(const std::string& text) {
  std::uint64_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    first += 2;
    base = 16;
  }
  const auto [end, ec] = std::from_chars(first, last, value, base);
  if (ec != std::errc{} || end != last || value > 0xFFFFFFFFull)
    throw std::runtime_error("not a number: '" + text + "'");
  return static_cast<std::uint32_t>(value);
}

namespace {

struct Token {
  std::string text;
  bool quoted = false;
};

struct Line {
  std::string file;
  int number = 0;
  std::vector<Token> tokens;
};

[[noreturn]] void fail(const Line& line, const std::string& what) {
  throw std::runtime_error(line.file + ":" + std::to_string(line.number) + ": " + what);
}

// Splits on spaces, tabs and carriage returns. A '#' ends the line only where a token would start,
// so inside a word it stays part of the word. Quoted text runs to the next quote with no escapes;
// it is stored without the quotes and marked, so a quoted "a=b" is never read as a property.
std::vector<Token> tokenize(const std::string& text, const Line& where) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      const std::size_t close = text.find('"', i + 1);
      if (close == std::string::npos) fail(where, "unterminated text");
      tokens.push_back({text.substr(i + 1, close - i - 1), true});
      i = close + 1;
    } else {
      std::size_t end = i;
      while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r') ++end;
      tokens.push_back({text.substr(i, end - i), false});
      i = end;
    }
  }
  return tokens;
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again.
void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// The property keys each statement takes; any other key is a fault.
const std::set<std::string> kRegisterKeys{"a", "flags", "sm", "aux", "lim", "gclass", "gcat", "grot", "grotr"};
const std::set<std::string> kClassOnlyKeys{"instances"};
const std::set<std::string> kCategoryOnlyKeys{"word", "defaults"};
const std::set<std::string> kRegisterOnlyKeys{"greg", "gid", "from"};
const std::set<std::string> kLabelKeys{"bytes", "step", "flags", "defaults", "default"};
const std::set<std::string> kSetKeys{"archive-image", "label-word", "lists", "target", "build", "region-bases"};
const std::set<std::string> kAdditionKeys{"blocks"};

// A key is allowed when any one of the given key sets holds it.
bool allowed(const std::string& key, std::initializer_list<const std::set<std::string>*> sets) {
  for (const auto* s : sets)
    if (s->count(key)) return true;
  return false;
}

// Splits at the first '=' and then at the last '@', whose remainder names the set. An instance
// suffix [n] or [n-m] must end the key and is removed from it. Example: "lim[2-4]=0,10@tg" gives
// key lim, value "0,10", set tg and instances 2 to 4. Instance 0 is refused because firstInstance
// 0 means no range.
Property parseProperty(const Token& token, const Line& line) {
  const std::size_t eq = token.text.find('=');
  if (token.quoted || eq == std::string::npos || eq == 0) fail(line, "expected key=value, got '" + token.text + "'");
  Property p;
  p.key = token.text.substr(0, eq);
  p.value = token.text.substr(eq + 1);
  if (const std::size_t at = p.value.rfind('@'); at != std::string::npos) {
    p.set = p.value.substr(at + 1);
    p.value.erase(at);
    if (p.set.empty()) fail(line, "'" + token.text + "' names no set after '@'");
  }
  if (const std::size_t open = p.key.find('['); open != std::string::npos) {
    const std::size_t dash = p.key.find('-', open);
    const std::size_t close = p.key.find(']', open);
    if (close == std::string::npos || close + 1 != p.key.size()) fail(line, "bad instance range in '" + token.text + "'");
    if (dash != std::string::npos && dash < close) {
      p.firstInstance = parseNumber(p.key.substr(open + 1, dash - open - 1));
      p.lastInstance = parseNumber(p.key.substr(dash + 1, close - dash - 1));
    } else {
      p.firstInstance = p.lastInstance = parseNumber(p.key.substr(open + 1, close - open - 1));
    }
    if (p.firstInstance == 0 || p.lastInstance < p.firstInstance) fail(line, "bad instance range in '" + token.text + "'");
    p.key.erase(open);
  }
  return p;
}

// Reads the inclusive range "first..last": "1..12" gives (1, 12), and "5..3" fails.
std::pair<std::uint32_t, std::uint32_t> parseRange(const std::string& text, const Line& line) {
  const std::size_t dots = text.find("..");
  if (dots == std::string::npos) fail(line, "expected a range first..last, got '" + text + "'");
  const auto range = std::make_pair(parseNumber(text.substr(0, dots)), parseNumber(text.substr(dots + 2)));
  if (range.second < range.first) fail(line, "range '" + text + "' runs backwards");
  return range;
}

class Reader {
 public:
  explicit Reader(Description& d) : d_(d) {}

  // The lines between repeat and end are stored and, for each n in the range, run again with "{#}"
  // replaced by n. Only category_ is reset per file, so a file can add categories only after its
  // own class line, yet can continue the manager and class left by the previous file.
  void read(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    category_ = nullptr;
    std::string text;
    int number = 0;
    std::vector<Line> repeatBody;
    bool repeating = false;
    std::pair<std::uint32_t, std::uint32_t> repeat{};
    while (std::getline(in, text)) {
      Line line{file.filename().string(), ++number, {}};
      line.tokens = tokenize(text, line);
      if (line.tokens.empty()) continue;
      const std::string& head = line.tokens[0].text;
      if (repeating) {
        if (head == "end") {
          for (std::uint32_t n = repeat.first; n <= repeat.second; ++n) {
            // The body line is copied so each n starts again from the text that still holds "{#}".
            // Errors report the body line's own number.
            for (Line body : repeatBody) {
              for (Token& t : body.tokens) replaceAll(t.text, "{#}", std::to_string(n));
              statement(body);
            }
          }
          repeating = false;
          repeatBody.clear();
        } else {
          repeatBody.push_back(line);
        }
        continue;
      }
      if (head == "repeat") {
        if (line.tokens.size() != 2) fail(line, "repeat takes one range");
        repeat = parseRange(line.tokens[1].text, line);
        repeating = true;
        continue;
      }
      statement(line);
    }
    if (repeating) throw std::runtime_error(file.string() + ": repeat without end");
  }

  // Every set a selector or property names must be declared somewhere.
  void checkSetNames() const {
    // Runs after every file has been read, so a set may be named before the file that declares it.
    for (const auto& [name, where] : setReferences_)
      if (!d_.tree.has(name)) fail(where, "no set named " + name);
  }

 private:
  // Properties and selectors of a statement from token `first` on.
  void readTail(const Line& line, std::size_t first, Properties& props, SetSelector* sets,
                std::initializer_list<const std::set<std::string>*> keys, const char* what) {
    // An unquoted selector word is added to `sets` and its name, without its first character, is
    // recorded for checkSetNames. Every other token must be a key=value property whose key is in
    // `keys`.
    for (std::size_t i = first; i < line.tokens.size(); ++i) {
      const Token& t = line.tokens[i];
      if (!t.quoted && isSelectorWord(t.text)) {
        if (!sets) fail(line, std::string("a ") + what + " takes no set selector");
        sets->add(t.text);
        setReferences_.emplace_back(t.text.substr(1), line);
        continue;
      }
      Property p = parseProperty(t, line);
      if (!allowed(p.key, keys)) fail(line, std::string("unknown ") + what + " property '" + p.key + "'");
      if (!p.set.empty()) setReferences_.emplace_back(p.set, line);
      props.add(std::move(p));
    }
  }

  void statement(const Line& line) {
    const auto& t = line.tokens;
    const std::string& head = t[0].text;
    if (head == "set") {
      // The base key is stored apart from the other properties, which must come from kSetKeys.
      // Errors from tree.add are rethrown with file and line.
      if (t.size() < 2 || t[1].quoted) fail(line, "set needs a name");
      SetDef s;
      s.name = t[1].text;
      for (std::size_t i = 2; i < t.size(); ++i) {
        Property p = parseProperty(t[i], line);
        if (!p.set.empty() || p.firstInstance != 0) fail(line, "a set property is the set's own: no @set, no instances");
        if (p.key == "base") {
          s.base = p.value;
        } else {
          if (!kSetKeys.count(p.key)) fail(line, "unknown set property '" + p.key + "'");
          if (p.key == "archive-image" && p.value != "none") fail(line, "archive-image takes only none");
          s.props.add(std::move(p));
        }
      }
      try {
        d_.tree.add(s.name, s.base);
      } catch (const std::exception& e) {
        fail(line, e.what());
      }
      d_.sets.push_back(std::move(s));
    } else if (head == "manager") {
      if (t.size() < 4 || !t[3].quoted) fail(line, "manager <number> <code> \"<text>\" [image=network|archive]");
      std::string image = "system";
      for (std::size_t i = 4; i < t.size(); ++i) {
        const Property p = parseProperty(t[i], line);
        if (p.key != "image" || !p.set.empty() || p.firstInstance != 0) fail(line, "unknown manager property '" + p.key + "'");
        if (p.value != "network" && p.value != "archive") fail(line, "image is network or archive");
        image = p.value;
      }
      const std::uint32_t number = parseNumber(t[1].text);
      // Reopening a manager number must repeat its code and text. Its image is compared only when
      // the reopening line gives one.
      auto it = std::find_if(d_.managers.begin(), d_.managers.end(), [&](const ManagerDef& m) { return m.number == number; });
      if (it == d_.managers.end()) {
        d_.managers.push_back({number, t[2].text, t[3].text, image, {}});
        manager_ = &d_.managers.back();
      } else {
        if (it->code != t[2].text || it->text != t[3].text) fail(line, "manager reopened with other names");
        if (t.size() > 4 && it->image != image) fail(line, "manager reopened with another image");
        manager_ = &*it;
      }
      class_ = nullptr;
      category_ = nullptr;
    } else if (head == "class") {
      if (!manager_) fail(line, "class outside a manager");
      if (t.size() < 4 || !t[3].quoted) fail(line, "class <number> <code> \"<text>\" [props]");
      const std::uint32_t number = parseNumber(t[1].text);
      // A reopened class keeps its earlier properties and selectors, and the new ones are
      // appended.
      auto it = std::find_if(manager_->classes.begin(), manager_->classes.end(),
                             [&](const ClassDef& c) { return c.number == number; });
      if (it == manager_->classes.end()) {
        manager_->classes.push_back({});
        class_ = &manager_->classes.back();
        class_->number = number;
        class_->code = t[2].text;
        class_->text = t[3].text;
      } else {
        if (it->code != t[2].text || it->text != t[3].text) fail(line, "class reopened with other names");
        class_ = &*it;
      }
      readTail(line, 4, class_->props, &class_->sets, {&kRegisterKeys, &kClassOnlyKeys}, "class");
      category_ = nullptr;
    } else if (head == "category") {
      if (!class_) fail(line, "category outside a class");
      if (t.size() < 4 || !t[2].quoted || (t[3].text != "config" && t[3].text != "ref"))
        fail(line, "category <number> \"<Map text>\" config|ref [props]");
      // Categories are never looked up: each category line appends a new one, even when its number
      // repeats.
      class_->categories.push_back({});
      category_ = &class_->categories.back();
      category_->number = parseNumber(t[1].text);
      category_->map = t[2].text;
      category_->config = t[3].text == "config";
      readTail(line, 4, category_->props, &category_->sets, {&kRegisterKeys, &kCategoryOnlyKeys}, "category");
      for (const Property& p : category_->props.items())
        if (p.key == "defaults" && p.value != "none") fail(line, "a category's defaults= takes only none");
    } else if (head == "r") {
      if (!category_) fail(line, "register outside a category");
      if (t.size() < 2 || t[1].quoted) fail(line, "r <word> [\"<text>\"] [props]");
      RegisterTemplate r;
      r.word = t[1].text;
      r.line = line.number;
      std::size_t i = 2;
      if (i < t.size() && t[i].quoted) r.text = t[i++].text;
      readTail(line, i, r.props, &r.sets, {&kRegisterKeys, &kRegisterOnlyKeys}, "register");
      category_->registers.push_back(std::move(r));
    } else if (head == "labels") {
      if (!class_) fail(line, "labels outside a class");
      // The labels line turns the class into a label class and ends the current category, so r
      // lines fail until the next category line.
      class_->isLabelClass = true;
      category_ = nullptr;
      readTail(line, 1, class_->labelProps, nullptr, {&kLabelKeys}, "labels");
      for (const Property& p : class_->labelProps.items())
        if (p.key == "defaults" && p.value != "entries" && p.value != "names")
          fail(line, "a label class's defaults= is entries or names");
    } else if (head == "l") {
      if (!class_ || !class_->isLabelClass) fail(line, "label outside a labels block");
      if (t.size() < 2 || !t[1].quoted) fail(line, "l \"<Map text>\" [props]");
      LabelTemplate l{t[1].text, {}, line.number};
      readTail(line, 2, l.props, nullptr, {&kLabelKeys}, "label");
      class_->labels.push_back(std::move(l));
    } else if (head == "calibration") {
      if (t.size() != 4) fail(line, "calibration <first offset> <stride> <code>:<category>,...");
      d_.calibration.firstOffset = parseNumber(t[1].text);
      d_.calibration.stride = parseNumber(t[2].text);
      // A trailing comma is added so the last item goes through the same loop: "3:7,4:8" gives
      // blocks (3, 7) and (4, 8). Each further calibration line overwrites offset and stride but
      // appends its blocks.
      std::string list = t[3].text + ",";
      for (std::size_t at = 0, comma; (comma = list.find(',', at)) != std::string::npos; at = comma + 1) {
        const std::string item = list.substr(at, comma - at);
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos) fail(line, "calibration block needs <code>:<category>");
        d_.calibration.blocks.push_back({item.substr(0, colon), parseNumber(item.substr(colon + 1))});
      }
    } else if (head == "addition-source") {
      if (t.size() != 2) fail(line, "addition-source <code>:<category>");
      d_.additionSource = t[1].text;
    } else if (head == "addition") {
      if (t.size() < 6 || !t[1].quoted || !t[4].quoted)
        fail(line, "addition \"<Class>\" <first>..<last> <registers> \"<Manager>\" <flags> [blocks=<a>..<b>@<set>]");
      AdditionDef a;
      a.classText = t[1].text;
      std::tie(a.firstBlock, a.lastBlock) = parseRange(t[2].text, line);
      std::string list = t[3].text + ",";
      for (std::size_t at = 0, comma; (comma = list.find(',', at)) != std::string::npos; at = comma + 1)
        a.registers.push_back(parseNumber(list.substr(at, comma - at)));
      a.managerText = t[4].text;
      a.modbusFlags = parseNumber(t[5].text);
      readTail(line, 6, a.props, nullptr, {&kAdditionKeys}, "addition");
      // Each blocks= value must parse as a range; the result is only checked, not kept.
      for (const Property& p : a.props.items()) (void)parseRange(p.value, line);
      d_.additions.push_back(std::move(a));
    } else {
      fail(line, "unknown statement '" + head + "'");
    }
  }

  Description& d_;
  ManagerDef* manager_ = nullptr;
  ClassDef* class_ = nullptr;
  CategoryDef* category_ = nullptr;
  std::vector<std::pair<std::string, Line>> setReferences_;
};

}  // namespace

// Files are sorted by path, so the reading order, and with it declaration order and which of two
// tied properties wins, is the same every run. It throws when there are no .cat files or no set is
// declared.
Description readDescription(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".cat") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  if (files.empty()) throw std::runtime_error("no description files in " + folder.string());
  Description d;
  // manager_ points into this vector; reserving 16 entries keeps it pointing at the same manager
  // while up to 16 managers are declared.
  d.managers.reserve(16);
  Reader reader(d);
  for (const auto& f : files) reader.read(f);
  if (d.sets.empty()) throw std::runtime_error("the description declares no set");
  reader.checkSetNames();
  return d;
}

// The cache is keyed by the path exactly as given and is never cleared. If reading throws, the
// slot stays empty, so the next call for that folder reads again.
const Description& cachedDescription(const std::filesystem::path& folder) {
  static std::map<std::filesystem::path, std::unique_ptr<Description>> cache;
  auto& slot = cache[folder];
  if (!slot) slot = std::make_unique<Description>(readDescription(folder));
  return *slot;
}

}  // namespace tavrox::gen
