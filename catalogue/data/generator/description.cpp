/*
 * Turns the description text into a Description. readDescription runs the sorted .cat files
 * through one Reader, so a later file can reopen a manager or class of an earlier one. Reader
 * tokenizes each line, replays repeat blocks once per number, and hands every other line to
 * statement. statement keeps the current manager, class and category as pointers into the
 * Description, and attaches each line to the innermost one.
 */
#include "catalogue/data/generator/description.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <stdexcept>

namespace tavrox::gen {

// Scans every item instead of stopping at the first hit, so the last match wins. With lim=1
// followed by lim[2-3]=5, instance 2 gets 5 and instance 4 gets 1.
std::optional<std::string> Properties::find(const std::string& key, const std::string& set,
                                            std::uint32_t instance) const {
  std::optional<std::string> found;
  for (const Property& p : items_) {
    if (p.key != key) continue;
    if (!p.set.empty() && p.set != set) continue;
    if (p.firstInstance != 0 && (instance < p.firstInstance || instance > p.lastInstance)) continue;
    found = p.value;
  }
  return found;
}

// The whole text must be consumed. "0x1F" gives 31, while "0x" alone, a sign, trailing characters
// or anything above 0xFFFFFFFF throws. Parsing into 64 bits lets values just over 32 bits reach
// the bound check.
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
  // Set for text taken from between double quotes, so statements can insist that a text was quoted
  // and a word was not.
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

// An unquoted '#' ends the line only at the start of a token; inside a word such as a#b it stays
// part of the word. Quoted text runs to the next double quote, with no escape.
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

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// expanded again.
void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// Splits at the first '=', then the value at its last '@', then the key at '['. For example,
// lim[2-4]=1,0,9@target gives key lim, value 1,0,9, set target and instances 2..4. The bracket
// must end the key, and instance 0 is refused because 0 means every instance.
Property parseProperty(const Token& token, const Line& line) {
  const std::size_t eq = token.text.find('=');
  if (token.quoted || eq == std::string::npos || eq == 0) fail(line, "expected key=value, got '" + token.text + "'");
  Property p;
  p.key = token.text.substr(0, eq);
  p.value = token.text.substr(eq + 1);
  if (const std::size_t at = p.value.rfind('@'); at != std::string::npos) {
    p.set = p.value.substr(at + 1);
    p.value.erase(at);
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

// Splits at the first ".."; first above last is not refused here.
std::pair<std::uint32_t, std::uint32_t> parseRange(const std::string& text, const Line& line) {
  const std::size_t dots = text.find("..");
  if (dots == std::string::npos) fail(line, "expected a range first..last, got '" + text + "'");
  return {parseNumber(text.substr(0, dots)), parseNumber(text.substr(dots + 2))};
}

class Reader {
 public:
  explicit Reader(Description& d) : d_(d) {}

  void read(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    // Only the category is cleared per file. manager_ and class_ carry over, so class lines at the
    // top of a file join the previous file's last manager.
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
      // Inside a block, lines up to end are only stored. A nested repeat fails later as an unknown
      // statement, so blocks do not nest.
      if (repeating) {
        if (head == "end") {
          // Each body line is copied before {#} is replaced, so the stored body stays intact:
          // repeat 1..3 around r x{#} yields x1, x2 and x3. If first is above last, nothing is
          // emitted.
          for (std::uint32_t n = repeat.first; n <= repeat.second; ++n) {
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

 private:
  void statement(const Line& line) {
    const auto& t = line.tokens;
    const std::string& head = t[0].text;
    if (head == "set") {
      if (t.size() < 2) fail(line, "set needs a name");
      SetDef s;
      s.name = t[1].text;
      // Only archive-image=none is recognised; any other value falls through to the
      // unknown-property error.
      for (std::size_t i = 2; i < t.size(); ++i) {
        const Property p = parseProperty(t[i], line);
        if (p.key == "base") s.base = p.value;
        else if (p.key == "archive-image" && p.value == "none") s.archiveImage = false;
        else if (p.key == "label-word") s.labelWord = p.value;
        else fail(line, "unknown set property " + p.key + "=" + p.value);
      }
      d_.sets.push_back(s);
    } else if (head == "manager") {
      if (t.size() != 4 || !t[3].quoted) fail(line, "manager <number> <code> \"<text>\"");
      const std::uint32_t number = parseNumber(t[1].text);
      // A known number reopens the manager, provided its code and text match. Either way, class
      // and category are cleared.
      auto it = std::find_if(d_.managers.begin(), d_.managers.end(), [&](const ManagerDef& m) { return m.number == number; });
      if (it == d_.managers.end()) {
        d_.managers.push_back({number, t[2].text, t[3].text, {}});
        manager_ = &d_.managers.back();
      } else {
        if (it->code != t[2].text || it->text != t[3].text) fail(line, "manager reopened with other names");
        manager_ = &*it;
      }
      class_ = nullptr;
      category_ = nullptr;
    } else if (head == "class") {
      if (!manager_) fail(line, "class outside a manager");
      if (t.size() < 4 || !t[3].quoted) fail(line, "class <number> <code> \"<text>\" [props]");
      const std::uint32_t number = parseNumber(t[1].text);
      // Reopening works as for managers; properties on the reopening line are appended, and later
      // ones win in find.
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
      for (std::size_t i = 4; i < t.size(); ++i) class_->props.add(parseProperty(t[i], line));
      category_ = nullptr;
    } else if (head == "category") {
      if (!class_) fail(line, "category outside a class");
      if (t.size() < 4 || !t[2].quoted || (t[3].text != "config" && t[3].text != "ref"))
        fail(line, "category <number> \"<Map text>\" config|ref [props]");
      // Categories are never reopened: each line appends a new one, even with a number already
      // used.
      class_->categories.push_back({});
      category_ = &class_->categories.back();
      category_->number = parseNumber(t[1].text);
      category_->map = t[2].text;
      category_->config = t[3].text == "config";
      for (std::size_t i = 4; i < t.size(); ++i) category_->props.add(parseProperty(t[i], line));
    } else if (head == "r") {
      if (!category_) fail(line, "register outside a category");
      if (t.size() < 2 || t[1].quoted) fail(line, "r <word> [\"<text>\"] [props]");
      RegisterTemplate r;
      r.word = t[1].text;
      r.line = line.number;
      // Only the token right after the word may be quoted text; a quoted token later on is refused
      // by parseProperty. An unquoted @name sets onlySet, and the last one wins.
      std::size_t i = 2;
      if (i < t.size() && t[i].quoted) r.text = t[i++].text;
      for (; i < t.size(); ++i) {
        if (!t[i].quoted && t[i].text.size() > 1 && t[i].text[0] == '@') {
          r.onlySet = t[i].text.substr(1);
        } else {
          r.props.add(parseProperty(t[i], line));
        }
      }
      category_->registers.push_back(std::move(r));
    } else if (head == "labels") {
      if (!class_) fail(line, "labels outside a class");
      // Clearing the category makes any r line after labels fail until a new category line.
      class_->isLabelClass = true;
      category_ = nullptr;
      for (std::size_t i = 1; i < t.size(); ++i) class_->labelProps.add(parseProperty(t[i], line));
    } else if (head == "l") {
      if (!class_ || !class_->isLabelClass) fail(line, "label outside a labels block");
      if (t.size() < 2 || !t[1].quoted) fail(line, "l \"<Map text>\" [props]");
      LabelTemplate l{t[1].text, {}, line.number};
      for (std::size_t i = 2; i < t.size(); ++i) l.props.add(parseProperty(t[i], line));
      class_->labels.push_back(std::move(l));
    } else if (head == "calibration") {
      if (t.size() != 4) fail(line, "calibration <first offset> <stride> <code>:<category>,...");
      // Offset and stride are replaced, but blocks are appended to those of earlier calibration
      // lines.
      d_.calibration.firstOffset = parseNumber(t[1].text);
      d_.calibration.stride = parseNumber(t[2].text);
      // The added comma lets the loop take the last item: AB:3,CD:1 gives AB/3 and CD/1. An empty
      // item has no colon and fails.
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
      if (t.size() != 6 || !t[1].quoted || !t[4].quoted)
        fail(line, "addition \"<Class>\" <first>..<last> <registers> \"<Manager>\" <flags>");
      AdditionDef a;
      a.classText = t[1].text;
      std::tie(a.firstBlock, a.lastBlock) = parseRange(t[2].text, line);
      std::string list = t[3].text + ",";
      // Same split as calibration: 1,2,5 gives registers 1, 2 and 5.
      for (std::size_t at = 0, comma; (comma = list.find(',', at)) != std::string::npos; at = comma + 1)
        a.registers.push_back(parseNumber(list.substr(at, comma - at)));
      a.managerText = t[4].text;
      a.modbusFlags = parseNumber(t[5].text);
      d_.additions.push_back(std::move(a));
    } else {
      fail(line, "unknown statement '" + head + "'");
    }
  }

  Description& d_;
  ManagerDef* manager_ = nullptr;
  ClassDef* class_ = nullptr;
  CategoryDef* category_ = nullptr;
};

}  // namespace

Description readDescription(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".cat") files.push_back(entry.path());
  // The sorted order decides which file opens each manager or class and the order of appended
  // lists.
  std::sort(files.begin(), files.end());
  if (files.empty()) throw std::runtime_error("no description files in " + folder.string());
  Description d;
  // Reader points manager_ into this vector; the reserve lets up to 16 managers be appended
  // without moving those already pointed at.
  d.managers.reserve(16);
  Reader reader(d);
  for (const auto& f : files) reader.read(f);
  return d;
}

}  // namespace tavrox::gen
