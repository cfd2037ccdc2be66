/*
 * Renders a defaults model as C++ source text. Each index table and each region's block table
 * becomes a constexpr array of hex literals. An accessor returns a function-local static
 * GeneratedModuleDefaults that names those arrays and spans the separately embedded image between
 * its start and end symbols. An empty table gets no array and is named as {}, so writeTable and
 * span must agree on what counts as empty.
 */
#include "tools/defaults_generator/defaults_source.h"

#include <array>
#include <cstdio>
#include <sstream>

namespace tavrox::modules::gen {
namespace {

std::string hex(std::uint32_t v) {
  char text[16];
  // Example: 0x1A becomes "0x0000001Au"; eleven characters and the NUL fit the buffer.
  std::snprintf(text, sizeof text, "0x%08Xu", v);
  return text;
}

std::string floatLiteral(float v) {
  char text[48];
  // Nine significant digits give back the same float, and # keeps the decimal point so the f
  // suffix makes a valid literal, e.g. 3106 gives "3106.00000f".
  std::snprintf(text, sizeof text, "%#.9gf", static_cast<double>(v));
  return text;
}

// columns returns the row's fields in declaration order, so each printed brace list
// aggregate-initialises one row.
template <typename Row, typename Columns>
void writeTable(std::ostringstream& out, const char* type, const char* name, const std::vector<Row>& rows,
                Columns columns) {
  if (rows.empty()) return;  // the defaults then name an empty span
  out << "constexpr " << type << " " << name << "[] = {\n";
  for (const Row& row : rows) {
    out << "    {";
    const auto values = columns(row);
    for (std::size_t i = 0; i < values.size(); ++i) out << (i ? ", " : "") << hex(values[i]);
    out << "},\n";
  }
  out << "};\n";
}

std::string span(const char* name, std::size_t rows) { return rows == 0 ? std::string("{}") : std::string(name); }

}  // namespace

std::string DefaultsSource(std::string_view name, const DefaultsModel& model) {
  const std::string n(name);
  std::ostringstream out;
  out << "// Generated at build time by the module defaults generator; not kept in the repository.\n"
      << "#include \"modules/image/defaults/generated_defaults.h\"\n\n"
      << "extern \"C\" {\n"
      << "extern const unsigned char tavrox_asset_map_" << n << "[] __attribute__((visibility(\"hidden\")));\n"
      << "extern const unsigned char tavrox_asset_map_" << n << "_end[] __attribute__((visibility(\"hidden\")));\n"
      << "}\n\n"
      << "namespace tavrox::modules::generated {\nnamespace {\n\n";

  // The column order matches what placeValueSets stores: group id, maximum position, minimum
  // position, default position.
  writeTable(out, "GroupRow", "kGroups", model.groups, [](const GroupRow& r) {
    return std::array{r.groupId, r.twoSetsBeyond, r.oneSetBeyond, r.position};
  });
  writeTable(out, "CountedRow", "kCounted", model.counted, [](const CountedRow& r) {
    return std::array{r.groupId, r.deviceAddress, r.slots, r.valueCount, r.position};
  });
  writeTable(out, "RangeRow", "kRanges", model.ranges, [](const RangeRow& r) {
    return std::array{r.firstGroupId, r.lastGroupId, r.deviceAddress, r.reservedA, r.reservedB, r.position};
  });
  const auto blockColumns = [](const DefaultBlock& b) {
    return std::array{b.start, b.end, b.blockId, b.sourceGroup, b.holderOffset};
  };
  writeTable(out, "DefaultBlock", "kSystemBlocks", model.system, blockColumns);
  writeTable(out, "DefaultBlock", "kNetworkBlocks", model.network, blockColumns);
  writeTable(out, "DefaultBlock", "kArchiveBlocks", model.archive, blockColumns);

  // The accessor's name is the module name itself, so it must be a C++ identifier.
  out << "\n}  // namespace\n\n"
      << "const GeneratedModuleDefaults& " << n << "() noexcept {\n"
      << "  static const GeneratedModuleDefaults defaults{\n"
      << "      \"" << n << "\",\n"
      << "      ModuleImageProfile{ImageIdentity{" << floatLiteral(model.identity.build) << ", "
      << model.identity.imageSize << "u},\n"
      << "                         RegionBases{" << hex(model.bases.system) << ", " << hex(model.bases.archive) << ", "
      << hex(model.bases.network) << "},\n"
      << "                         AssetMapIndex{" << span("kGroups", model.groups.size()) << ", "
      << span("kCounted", model.counted.size()) << ", " << span("kRanges", model.ranges.size()) << "}},\n"
      << "      TargetLayout{" << span("kSystemBlocks", model.system.size()) << ", "
      << span("kNetworkBlocks", model.network.size()) << ", " << span("kArchiveBlocks", model.archive.size()) << ", "
      << model.holderSize << "u},\n"
      << "      {reinterpret_cast<const std::byte*>(tavrox_asset_map_" << n << "),\n"
      << "       static_cast<std::size_t>(tavrox_asset_map_" << n << "_end - tavrox_asset_map_" << n << ")}};\n"
      << "  return defaults;\n"
      << "}\n\n"
      << "}  // namespace tavrox::modules::generated\n";
  return out.str();
}

}  // namespace tavrox::modules::gen
