#pragma once
// A line of the small lists' description files that may begin with set
// selectors ("@<set>", "!<set>"; set_tree.h): the line with its selectors
// taken off, and the sets it belongs to.
#include "tools/catalogue_generator/quoted_fields.h"
#include "tools/catalogue_generator/set_tree.h"

namespace tavrox::gen {

struct SelectedLine {
  quoted::FieldLine line;
  SetSelector sets;
};

// Takes the leading selectors off the line. Fails (naming file and line) on a
// selector that names no set of the tree, or on a line of selectors alone.
SelectedLine takeSelectors(quoted::FieldLine line, const SetTree& tree);

}  // namespace tavrox::gen
