// The converter modules' generated defaults against the stated figures of
// their target layouts, and copies of them damaged in one figure each.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/defaults_checks/layout_figures.h"

// Checks the generated defaults of three converter modules against the stated figures of their
// target layouts, then checks that damage to one figure in a copy of one module's defaults is
// caught. The first test runs the image and index check, the layout check, the rebuilt-records
// check and the figures check into one Findings per module, and prints every fault if any is
// found. The two 3541 modules must pass CheckSameLayout yet differ in their resource bytes. Each
// parametrized case damages a Copy of the fr3106 defaults and runs only CheckLayoutFigures against
// the A-G1 figures, expecting a "figure" finding.
TAVROX_DECLARE_GENERATED_DEFAULTS(fr3106)
TAVROX_DECLARE_GENERATED_DEFAULTS(cg2_fr3541)
TAVROX_DECLARE_GENERATED_DEFAULTS(bg2_fr3541)

namespace tavrox::modules {
namespace {

// Puts each fault on its own indented line as "rule: detail", so a passing check adds nothing to
// the failure message.
std::string listed(const check::Findings& findings) {
  std::string text;
  for (const auto& f : findings.faults()) text += "\n  " + f.rule + ": " + f.detail;
  return text;
}

TEST(RealDefaults, EveryModuleHoldsTheFiguresOfItsLayout) {
  for (const auto& [defaults, layout] : {std::pair{&generated::fr3106(), "A-G1"},
                                         std::pair{&generated::cg2_fr3541(), "C-G2"},
                                         std::pair{&generated::bg2_fr3541(), "C-G2"}}) {
    check::Findings findings;
    check::CheckImageAndIndex(*defaults, findings);
    check::CheckLayout(*defaults, findings);
    // The stated records of the layout's figures are the reference that the rebuilt records are
    // compared with.
    check::CheckRebuiltRecords(*defaults, &check::FindLayoutFigures(layout)->records, findings);
    check::CheckLayoutFigures(*defaults, *check::FindLayoutFigures(layout), findings);
    EXPECT_TRUE(findings.empty()) << defaults->name << listed(findings);
  }
  check::Findings pair;
  check::CheckSameLayout(generated::cg2_fr3541(), generated::bg2_fr3541(), pair);
  EXPECT_TRUE(pair.empty()) << listed(pair);
  // The three-iterator std::equal compares the cg2 resource with the same number of bytes from the
  // start of the bg2 resource, and the test expects some byte to differ.
  EXPECT_FALSE(std::equal(generated::cg2_fr3541().resource.begin(), generated::cg2_fr3541().resource.end(),
                          generated::bg2_fr3541().resource.begin()))
      << "the two 3541 modules share a layout, not their defaults";
}

// A copy of Tavrox_FR3106's defaults that a case may damage.
struct Copy {
  // This reference must stay declared first: the vectors below are initialized from it in
  // declaration order. They own copies of the rows a case may pop or edit, so the generated tables
  // themselves are never changed.
  const GeneratedModuleDefaults& real = generated::fr3106();
  std::vector<DefaultBlock> system{real.layout.system.begin(), real.layout.system.end()};
  std::vector<GroupRow> groups{real.image.index.groups.begin(), real.image.index.groups.end()};
  std::vector<CountedRow> counted{real.image.index.counted.begin(), real.image.index.counted.end()};
  std::vector<RangeRow> ranges{real.image.index.ranges.begin(), real.image.index.ranges.end()};

  // Built anew on every call, so the view reflects whatever damage a case has made to the vectors
  // since construction.
  GeneratedModuleDefaults view() const {
    GeneratedModuleDefaults d = real;
    d.layout.system = system;
    d.image.index = AssetMapIndex{groups, counted, ranges};
    return d;
  }
};

// The PrintTo friend lets gtest show the case's label in failure output in place of raw bytes.
struct FigureBreak {
  const char* what;
  std::function<void(Copy&)> damage;
  friend void PrintTo(const FigureBreak& b, std::ostream* os) { *os << b.what; }
};

class RealDefaultsFigure : public ::testing::TestWithParam<FigureBreak> {};

TEST_P(RealDefaultsFigure, IsCaught) {
  Copy copy;
  GetParam().damage(copy);
  check::Findings findings;
  // Only the figures check runs here, and it always runs against the A-G1 figures, because every
  // case damages a copy of the fr3106 defaults.
  check::CheckLayoutFigures(copy.view(), *check::FindLayoutFigures("A-G1"), findings);
  EXPECT_TRUE(findings.has("figure")) << GetParam().what;
}

// Eight cases follow, each changing one figure: a count (a block or a row removed), a block's
// source group, an offset, a position, an address or a value count.
INSTANTIATE_TEST_SUITE_P(
    RealDefaults, RealDefaultsFigure,
    ::testing::Values(FigureBreak{"a System block fewer", [](Copy& c) { c.system.pop_back(); }},
                      FigureBreak{"a zero-filled block with defaults",
                                  [](Copy& c) { c.system[430].sourceGroup = 0x40F01200; }},
                      FigureBreak{"the zero run a block later",
                                  [](Copy& c) { std::swap(c.system[423].sourceGroup, c.system[563].sourceGroup); }},
                      FigureBreak{"the first set columns moved", [](Copy& c) { c.groups[0].oneSetBeyond += 4; }},
                      FigureBreak{"the first counted entry elsewhere in the image",
                                  [](Copy& c) { c.counted[0].position += 16; }},
                      FigureBreak{"an identification entry of four words",
                                  [](Copy& c) { c.counted.back().valueCount = 4; }},
                      FigureBreak{"a name range a name later", [](Copy& c) { c.ranges[2].deviceAddress += 16; }},
                      FigureBreak{"a table A row fewer", [](Copy& c) { c.groups.pop_back(); }}));

}  // namespace
}  // namespace tavrox::modules
