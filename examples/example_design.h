#pragma once
// Builds the designs that scripts/run-example and the end-to-end benchmark
// feed to the batch mode.
//
// The example design: a dozen register groups of both register sizes,
// filled with registers of several managers taken from the register
// catalogue of the target and firmware; a group of measurements whose unit
// categories show units and rates; a group of labels holding a text array
// register; command registers and Enron archive registers from the
// program's own tables.
//
// A generated design: any number of groups and registers spread over the
// whole catalogue, for measuring the batch job at the size of a full map.
//
// A moved design: made for another target and firmware than the one a job
// moves it to, as a design looks when it is carried to a new device: in
// every group command registers, Enron archive registers and three
// registers whose tags the new catalogue lacks.
//
// The registers are picked from whatever the catalogue holds, so the
// designs stay valid as the catalogue data grows.
#include <cstddef>
#include <filesystem>
#include <string>

namespace tolvane::example {

struct ExampleSummary {
  std::size_t groups = 0;
  std::size_t registers = 0;  // register rows: an array counts one row per element
  std::size_t managers = 0;
};

// Creates the example design at `file`, replacing an older file of that
// name. Throws std::runtime_error when the catalogue has no register to
// offer or the file cannot be written.
ExampleSummary createExampleDesign(const std::filesystem::path& file, const std::string& firmware,
                                   const std::string& model);

// Creates a design of `groups` groups (32-bit and 16-bit groups taking
// turns, from address 1000 on, far enough apart not to overlap) holding
// `registers` register rows between them, taken across the whole catalogue;
// every register resolves in the catalogue of the firmware and target.
// Throws std::runtime_error as createExampleDesign does, and
// std::invalid_argument when the groups do not fit the address space.
ExampleSummary createGeneratedDesign(const std::filesystem::path& file, const std::string& firmware,
                                     const std::string& model, std::size_t groups, std::size_t registers);

// Creates a design of `groups` groups of `registersPerGroup` picks each
// (at least four) in the catalogue of `fromFirmware` and `fromModel`. Every
// group holds, in this order, three registers whose tags the catalogue of
// `toFirmware` and `toModel` lacks, a command register, an Enron archive
// record counter and registers that both catalogues hold. Throws
// std::runtime_error when the catalogues offer no such registers or the
// file cannot be written, std::invalid_argument when the groups do not fit
// the address space.
ExampleSummary createMovedDesign(const std::filesystem::path& file, const std::string& fromFirmware,
                                 const std::string& fromModel, const std::string& toFirmware,
                                 const std::string& toModel, std::size_t groups, std::size_t registersPerGroup);

}  // namespace tolvane::example
