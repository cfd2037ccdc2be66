#pragma once
// The converter module the fuzz target builds: the fuzz build's profile,
// layout and catalogue behind the real converter exports, whose names are
// those of a legacy and of a target-scheme module of the fuzz build.
#include <cstddef>
#include <vector>

#include "catalogue/tavrox_registers.h"
#include "tests/modules/conversion/fuzz/fuzz_setup.h"

extern "C" TavroxFirmwareConverter ConvertToFuzzAFM3106;
extern "C" TavroxTargetConverter ConvertToFuzzCG2_FM3106;

namespace tavrox::fuzz {

struct FuzzModule {
  FuzzModule() : recordImage(kFuzzProfile.sizes.system + kFuzzProfile.sizes.archive) { SetUpFuzzLayout(layout); }

  test::FakeLayout layout;
  FuzzCatalogue catalogue;
  std::vector<std::byte> recordImage;
};

FuzzModule& fuzzModule();

}  // namespace tavrox::fuzz
