/*
 * Produces the text of a set's layout facts, one fact per line, from the set's properties in the
 * cached description and from its cached register model. It starts with a comment line and "set
 * <name>", adds target, build and region-bases only when the set gives them, then the image of
 * each manager, the zero-filled categories of config records without defaults, each label class
 * with its defaults role, and each label default text. It throws when region-bases= does not hold
 * exactly three numbers or a label class has no defaults=.
 */
#include "tools/catalogue_generator/layout_facts.h"

#include <cstdio>
#include <set>
#include <stdexcept>

#include "tools/catalogue_generator/description.h"
#include "tools/catalogue_generator/register_model.h"

namespace tavrox::gen {
namespace {

// Eight upper-case hex digits after "0x", so 0x2A becomes "0x0000002A"; the ten characters and the
// NUL fit the 16-byte buffer.
std::string hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(v));
  return text;
}

}  // namespace

std::string layoutFacts(const std::string& set, const std::filesystem::path& descriptionDir) {
  const Description& d = cachedDescription(descriptionDir);
  const SetModel& m = setModel(descriptionDir, set);
  std::string out = "# Facts of set " + set + " for its default image and block layouts.\n";
  out += "set " + set + "\n";
  if (const auto target = d.setProperty(set, "target")) out += "target " + *target + "\n";
  // The number is parsed and written back with std::to_string, so the line always carries the
  // decimal form of the value.
  if (const auto build = d.setProperty(set, "build")) out += "build " + std::to_string(parseNumber(*build)) + "\n";
  if (const auto bases = d.setProperty(set, "region-bases")) {
    std::string line = "region-bases";
    // Appending a comma lets every field, the last included, end at a comma: "1,2,3" becomes
    // "1,2,3," and the loop runs three times, giving count 3.
    std::string text = *bases + ",";
    int count = 0;
    for (std::size_t at = 0, comma; (comma = text.find(',', at)) != std::string::npos; at = comma + 1, ++count)
      line += " " + hex(parseNumber(text.substr(at, comma - at)));
    if (count != 3) throw std::runtime_error("set " + set + ": region-bases= takes system,archive,network");
    out += line + "\n";
  }
  // True when the set has no archive-image= property; when it has one, archive managers are listed
  // as "system", the same choice Builder::imageOf makes for the offsets of their records.
  const bool archiveImage = !d.setProperty(set, "archive-image");
  for (const ManagerDef& mgr : d.managers)
    out += "image " + std::to_string(mgr.number) + " " +
           (mgr.image == "archive" && !archiveImage ? std::string("system") : mgr.image) + "\n";
  std::set<std::uint32_t> zeroFilled;
  for (const ModelRecord& r : m.config)
    if (r.withoutDefaults) zeroFilled.insert(r.registerId & 0xFFF00F00u);
  for (std::uint32_t category : zeroFilled) out += "zero-filled " + hex(category) + "\n";
  for (const ManagerDef& mgr : d.managers)
    for (const ClassDef& cls : mgr.classes) {
      if (!cls.isLabelClass) continue;
      // The defaults value is looked up for this set at instance 0 and written unchanged; a label
      // class without one stops the whole run.
      const auto role = cls.labelProps.find("defaults", d.tree, set, 0);
      if (!role) throw std::runtime_error("label class " + cls.text + " has no defaults=entries|names");
      out += "label-class " + hex((mgr.number << 28) | (cls.number << 20)) + " " + *role + "\n";
    }
  for (const ModelRecord& r : m.collection)
    if (!r.defaultText.empty()) out += "label-default " + hex(r.registerId) + " \"" + r.defaultText + "\"\n";
  return out;
}

}  // namespace tavrox::gen
