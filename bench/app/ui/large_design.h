/*
 * Builds its design file in the constructor: the catalogue is loaded, an empty design created,
 * then the groups and after them the registers are inserted in one transaction, the registers
 * needing the group ids that insertGroup returns. file() and settings() give paths inside the
 * object's own scratch folder.
 */
#pragma once
// The largest design the window is made for, written once to a folder of
// its own for the window benchmarks: 128 groups and 5,000 registers whose
// tags come from the catalogue of target TavroCG2, firmware 3.538.
#include <filesystem>
#include <string>
#include <vector>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/catalogue/retarget.h"
#include "app/model/design/design_database.h"
#include "tests/support/temp_folder.h"

namespace tolvane {

inline constexpr int kGroups = 128;
inline constexpr int kRegisters = 5000;

class LargeDesignFile {
 public:
  LargeDesignFile() {
    file_ = folder_ / "large.tvd";
    const CatalogueTable catalogue = CatalogueTable::load(tavroxRegistersLibrary(), "3.538", "TavroCG2");
    DesignDatabase design;
    design.create(file_, {"3.538", "TavroCG2", "Large"});
    const auto sources = catalogue.registerRows();
    design.inTransaction([&] {
      std::vector<std::int64_t> groups;
      for (int g = 0; g < kGroups; ++g) {
        // Starting addresses step by 200 from 100 and data types alternate, so the first group is
        // at 100 with type 0 and the second at 300 with type 1.
        groups.push_back(design.insertGroup({0, "Group " + std::to_string(g + 1), 100 + 200 * g, g % 2, false}));
      }
      for (int i = 0; i < kRegisters; ++i) {
        // Every seventh catalogue row, wrapping around the end of the catalogue.
        const CatalogueRow& source = sources[static_cast<std::size_t>(i * 7) % sources.size()];
        RegisterRow row;
        // Forty registers per group: 0–39 go to the first group, 4960–4999 to the 125th, so the
        // last three groups stay empty.
        row.blockId = groups[static_cast<std::size_t>(i / 40) % groups.size()];
        // Restarts at 0 in each group, in step with the forty registers per group.
        row.modbusId = i % 40;
        row.registerId = source.registerId;
        row.registerStr = formatRegisterStr(source.registerId);
        row.tagIdStr = std::string(source.tagId);
        row.registerName = std::string(source.registerName);
        row.attributes = source.attributes;
        row.modbusFlags = source.modbusFlags;
        row.rw = 1;
        design.insertRegister(row);
      }
    });
  }
  [[nodiscard]] const std::filesystem::path& file() const { return file_; }
  [[nodiscard]] std::filesystem::path settings() const { return folder_ / "Tolvane.INI"; }

 private:
  const tolvane::testing::TempFolder folder_{"tolvane-window-bench"};
  std::filesystem::path file_;
};

}  // namespace tolvane
