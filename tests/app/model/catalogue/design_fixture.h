/*
 * Gives each test a design database created new in a temporary folder of its own, with helpers
 * that insert group and register rows and read them, or the raw file, back. SetUp creates the file
 * before any test body runs, so the helpers need no order among themselves. TearDown closes the
 * database explicitly: members are destroyed in reverse order of declaration, so scratch_ goes
 * before database.
 */
#pragma once
// A fresh design database in a temporary folder of its own.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "app/model/design/design_database.h"
#include "tests/app/model/design/design_database_peer.h"
#include "tests/support/temp_folder.h"

namespace tolvane::testing {

class DesignFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = folder_ / "design.tvd";
    database.create(path_, NewDesignSettings{"3.538", "TavroCG2", "Map"});
    // Fixtures insert row by row; a crash-safe disk write per row only slows them.
    connectionOf(database).exec("PRAGMA synchronous=OFF");
  }
  void TearDown() override {
    database.close();
  }

  // The block name is made from the address, so 40001 gives "Group 40001"; the value returned is
  // whatever insertGroup returns.
  std::int64_t addGroup(std::int64_t startingAddress, std::int32_t dataType = 0) {
    GroupRow group;
    group.blockName = "Group " + std::to_string(startingAddress);
    group.startingAddress = startingAddress;
    group.dataType = dataType;
    return database.insertGroup(group);
  }

  std::int64_t addRegister(std::int64_t blockId, std::int32_t modbusId, std::uint32_t registerId,
                           const std::string& registerStr, const std::string& tag, std::uint32_t attributes = 0,
                           std::uint32_t modbusFlags = 0, std::int32_t rw = 1) {
    RegisterRow row;
    row.blockId = blockId;
    row.modbusId = modbusId;
    row.registerId = registerId;
    row.registerStr = registerStr;
    row.tagIdStr = tag;
    row.registerName = "Name of " + tag;
    row.attributes = attributes;
    row.modbusFlags = modbusFlags;
    row.rw = rw;
    return database.insertRegister(row);
  }

  // Scans every register row for the one with this rowId; a miss is a non-fatal failure that
  // returns a default row, so the test goes on.
  RegisterRow registerRow(std::int64_t rowId) {
    for (const RegisterRow& row : database.allRegisters()) {
      if (row.rowId == rowId) return row;
    }
    ADD_FAILURE() << "no register row " << rowId;
    return {};
  }

  std::string fileBytes() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  const std::filesystem::path& path() const { return path_; }
  const std::filesystem::path& folder() const { return folder_; }

 public:
  DesignDatabase database;

 private:
  const TempFolder scratch_{"tolvane-design"};
  // Members initialize in declaration order, so scratch_ must stay declared above this reference.
  const std::filesystem::path& folder_ = scratch_.path();
  std::filesystem::path path_;
};

}  // namespace tolvane::testing
