/*
 * Strips the leading unquoted selector words off a description line, checks that each names a set
 * of the tree, and keeps them as the sets that line belongs to.
 */
#include "tools/catalogue_generator/selected_line.h"

namespace tavrox::gen {

SelectedLine takeSelectors(quoted::FieldLine line, const SetTree& tree) {
  SelectedLine selected{std::move(line), {}};
  auto& fields = selected.line.fields;
  std::size_t taken = 0;
  // Only unquoted fields count, so a quoted "@x" stays as text; the first field that is quoted or
  // no selector word ends the run.
  while (taken < fields.size() && !fields[taken].quoted && isSelectorWord(fields[taken].text)) {
    const std::string& word = fields[taken].text;
    if (!tree.has(word.substr(1))) selected.line.fail("no set named " + word.substr(1));
    selected.sets.add(word);
    ++taken;
  }
  fields.erase(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(taken));
  if (taken > 0 && fields.empty()) selected.line.fail("a set selector needs a line to select");
  return selected;
}

}  // namespace tavrox::gen
