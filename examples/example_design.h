#pragma once
// Builds the example design that scripts/run-example and the end-to-end
// benchmark feed to the batch mode: a dozen register groups of both register
// sizes, filled with registers of several managers taken from the register
// catalogue of the target and firmware, plus command registers and Enron
// archive registers from the program's own tables.
//
// The registers are picked from whatever the catalogue holds, so the
// example stays valid as the catalogue data grows.
#include <cstddef>
#include <filesystem>
#include <string>

namespace tolvane::example {

struct ExampleSummary {
  std::size_t groups = 0;
  std::size_t registers = 0;
  std::size_t managers = 0;
};

// Creates the design at `file`, replacing an older file of that name.
// Throws std::runtime_error when the catalogue has no register to offer or
// the file cannot be written.
ExampleSummary createExampleDesign(const std::filesystem::path& file, const std::string& firmware,
                                   const std::string& model);

}  // namespace tolvane::example
