#pragma once
// The rows a register picked from the catalogue becomes when it is added
// to a group.
//
// A plain register becomes one row. A text register (data kind 4) is an
// array of 32-bit registers: bits 2-5 of its Attributes give the number of
// elements n (1 when 0), and it becomes n rows, element i holding the id
// + i, all with the base id in RegisterStr, Attributes 0x400 and the
// flags' array field one higher; their names end in " [i of n]".
//
// Command and Enron archive registers (ids 0xE....... and 0xF.......)
// carry no id of their own: one that stands for a request (its flags'
// group field is set) is stored as -1; any other takes the id of the first
// catalogue register with its tag, or the invalid mark when none has it.
// An archive request with a group field cannot be read in a 32-bit group
// and is left out there, except the event archive's counter.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/catalogue/catalogue_table.h"
#include "app/model/design/design_rows.h"

namespace tolvane {

class SettingsFile;

// What adding needs besides the picked rows.
struct InsertionRules {
  std::int64_t blockId;
  std::int32_t groupDataType;      // register size of the group: 0 16-bit, 1 32-bit
  const CatalogueTable& catalogue;  // tags of command and archive registers are looked up here
  const SettingsFile& settings;     // [TavroK UNITS], input names and categories
  bool olderFirmware;
};

// The rows one picked register becomes, with ModbusID 0, 1, ...; none
// when the archive rule leaves it out.
[[nodiscard]] std::vector<RegisterRow> rowsForRegister(const CatalogueRow& picked, const InsertionRules& rules);

// The rows of all picked registers, in the order picked, numbered
// 0 .. k-1 in that order.
[[nodiscard]] std::vector<RegisterRow> insertionPlan(std::span<const CatalogueRow* const> picked,
                                                     const InsertionRules& rules);

// An array element's name: the name, " [", element + 1, " of ", count,
// "]". The suffix always stays: the name is cut so that the whole fits the
// stored register name.
[[nodiscard]] std::string arrayElementName(std::string_view name, std::uint32_t element, std::uint32_t count);

}  // namespace tolvane
