#pragma once
// A read-only view of an open design, for those that only read it: the
// writers of the outputs and the views. Changes go through the session's
// operations.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/design/design_database.h"

namespace tolvane {

class DesignReader {
 public:
  // Not owning: the database outlives the view.
  DesignReader(DesignDatabase& database) noexcept : database_(&database) {}  // NOLINT: a view of it

  [[nodiscard]] bool isOpen() const noexcept { return database_->isOpen(); }
  [[nodiscard]] const std::filesystem::path& path() const noexcept { return database_->path(); }
  [[nodiscard]] std::vector<std::uint8_t> image() const { return database_->image(); }
  [[nodiscard]] std::optional<std::string> setting(std::string_view field) const { return database_->setting(field); }
  [[nodiscard]] std::vector<SettingRow> settings() const { return database_->settings(); }
  [[nodiscard]] std::vector<GroupRow> groups() const { return database_->groups(); }
  [[nodiscard]] std::optional<GroupRow> group(std::int64_t blockId) const { return database_->group(blockId); }
  [[nodiscard]] std::vector<RegisterRow> registers(std::int64_t blockId) const {
    return database_->registers(blockId);
  }
  [[nodiscard]] std::vector<RegisterRow> allRegisters() const { return database_->allRegisters(); }
  [[nodiscard]] std::uint32_t countRegisters() const { return database_->countRegisters(); }

 private:
  DesignDatabase* database_;
};

}  // namespace tolvane
