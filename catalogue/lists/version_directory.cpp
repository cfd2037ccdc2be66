/*
 * Answers the version directory exports from a fixed table of three targets, found by exact strcmp
 * through findTarget. Every text returned is a string literal or a constant array, so the pointers
 * stay valid for the whole process.
 */
#include "catalogue/tavrox_registers.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// One row per known target; the TavroAG1 row points at kFirmwareFamilyVersions, so its supported
// list and GetSupportedFirmwareVersions return the same text.
struct TargetRow {
  const char* target;
  const char* currentVersion;
  const char* supportedVersions;  // newest first; its first element is currentVersion
  std::uint32_t modelId;          // top byte the model, low nibble the generation
};

constexpr const char kFirmwareFamilyVersions[] = "3.041,3.025,3.005,3.000,2.004,2.002";

// Searched in this order; the first exact match answers.
constexpr std::array<TargetRow, 3> kTargets{{
    {"TavroCG2", "3.538", "3.538", 0x33000002u},
    {"TavroBG2", "3.538", "3.538", 0x32000002u},
    {"TavroAG1", "3.041", kFirmwareFamilyVersions, 0x31000001u},
}};

// Null is turned away before strcmp, which needs two valid strings; callers map a missing row to
// "" or 0.
const TargetRow* findTarget(const char* target) noexcept {
  if (target == nullptr) return nullptr;
  for (const TargetRow& row : kTargets) {
    if (std::strcmp(row.target, target) == 0) return &row;
  }
  return nullptr;
}

}  // namespace

extern "C" {

const char* GetSupportedTargets() { return "TavroCG2,TavroBG2,TavroAG1"; }

const char* GetSupportedTargetFirmwareVersions(const char* target) {
  const TargetRow* row = findTarget(target);
  return row != nullptr ? row->supportedVersions : "";
}

const char* GetSupportedFirmwareVersions() { return kFirmwareFamilyVersions; }

const char* GetCurrentFirmwareVersion() { return "3.041"; }

const char* GetCurrentTargetFirmwareVersion() { return "3.538"; }

const char* GetCurrentFirmwareVersionByTarget(const char* target) {
  const TargetRow* row = findTarget(target);
  return row != nullptr ? row->currentVersion : "";
}

const char* GetCurrentTargetModelName() { return "TavroCG2"; }

// 0 serves as the miss answer; every row's top byte is non-zero, so no known target yields 0.
std::uint32_t GetModelID(const char* target) {
  const TargetRow* row = findTarget(target);
  return row != nullptr ? row->modelId : 0u;
}

}
