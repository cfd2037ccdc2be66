#pragma once
// The two getter families as the tests call them: the firmware family with a
// version text, the target family with a version text and a target text.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "catalogue/tavrox_registers.h"
#include "common/list_kind.h"

namespace tavrox::testing {

struct Family {
  std::string label;
  BuiltinSet set;
  const char* version;
  const char* target;  // null for the firmware family

  template <typename Entry>
  const Entry* list(const void* (*firmware)(const char*), const void* (*targetFn)(const char*, const char*)) const {
    return static_cast<const Entry*>(target == nullptr ? firmware(version) : targetFn(version, target));
  }
  std::uint32_t size(std::uint32_t (*firmware)(const char*), std::uint32_t (*targetFn)(const char*, const char*)) const {
    return target == nullptr ? firmware(version) : targetFn(version, target);
  }
  bool isTargetSet() const { return set == BuiltinSet::Target; }
};

inline std::ostream& operator<<(std::ostream& out, const Family& f) { return out << f.label; }

// With no Registers folder every request ends at the family's built-in set,
// whatever version and target text were asked for.
inline const Family kFamilies[] = {
    {"FirmwareFamily", BuiltinSet::Firmware, "3.041", nullptr},
    {"FirmwareFamilyOtherVersion", BuiltinSet::Firmware, "3.106", nullptr},
    {"TargetFamily", BuiltinSet::Target, "3.538", "TavroCG2"},
    {"TargetFamilyBG2", BuiltinSet::Target, "3.541", "TavroBG2"},
};

inline std::string familyName(const ::testing::TestParamInfo<Family>& info) { return info.param.label; }

}  // namespace tavrox::testing
