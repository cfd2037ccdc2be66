// Fuzz target: an SDF file is untrusted input to the converter. Whatever
// the bytes, a conversion either succeeds with a well-formed output whose
// every CRC holds, or fails with one of its messages and leaves no file
// behind; it never reads or writes outside its buffers. The converter is
// reached as the catalogue library reaches it: through its export, by an
// untyped address turned into a pointer to the shared converter function
// type, so that a definition of another type stops the sanitizer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "catalogue/tavrox_registers.h"
#include "modules/conversion/converter_messages.h"
#include "tests/modules/conversion/fuzz/fuzz_module.h"
#include "tests/modules/sdf/support/sdf_builder.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace tavrox;

// Addresses as a module loader hands them out: of no function type.
void* volatile legacyExport = reinterpret_cast<void*>(&ConvertToFuzzAFM3106);
void* volatile targetExport = reinterpret_cast<void*>(&ConvertToFuzzCG2_FM3106);

struct Harness {
  const tolvane::testing::TempFolder scratch{"tavrox-sdf-fuzz"};
  const fs::path& folder = scratch.path();
  const std::string in = (folder / "in.sdf").string();
  const std::string out = (folder / "out.sdf").string();
};

Harness& harness() {
  static Harness h;
  return h;
}

std::size_t filesIn(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

void checkOutput(const std::string& path) {
  const test::Bytes output = test::ReadFileBytes(path);
  const auto& sizes = fuzz::kFuzzProfile.sizes;
  const std::size_t expected =
      163 + 126 + 5 * 14 + sizes.info + sizes.system + sizes.calibration + sizes.archive + sizes.network + 8;
  if (output.size() != expected) std::abort();
  const auto parsed = test::ParseSdf(output, 5);
  if (!parsed || !parsed->headerCrcHolds || !parsed->fileCrcHolds || parsed->trailer != 0xFFEEDDCCu) std::abort();
  for (const auto& record : parsed->records) {
    if (!record.crcHolds) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::set<std::string_view> known = {conversion::messages::kWrongSdfHeaderSize,
                                                   conversion::messages::kWrongDeviceRecordHeaderSize,
                                                   conversion::messages::kWrongGroupRecordHeaderSize,
                                                   conversion::messages::kWrongInfoRecordSize,
                                                   conversion::messages::kUnableToReadRecordCrc,
                                                   conversion::messages::kWrongSystemRecordHeaderSize,
                                                   conversion::messages::kWrongCalibrationRecordHeaderSize,
                                                   conversion::messages::kUnabledToReadRecordCrc,
                                                   conversion::messages::kWrongArchiveRecordHeaderSize,
                                                   conversion::messages::kWrongNetworkRecordHeaderSize};
  Harness& h = harness();
  test::WriteFileBytes(h.in, std::as_bytes(std::span(data, size)));

  char error[conversion::messages::kErrorBufferSize] = {};
  const char* model = size > 0 && (data[0] & 1) ? "TavroBG2" : "TavroAG1";
  const bool legacy = size > 0 && (data[0] & 2);
  const bool converted =
      legacy ? reinterpret_cast<TavroxFirmwareConverter*>(legacyExport)(h.in.c_str(), h.out.c_str(), "3.106",
                                                                          error) == 1
             : reinterpret_cast<TavroxTargetConverter*>(targetExport)(h.in.c_str(), h.out.c_str(), "3.106", model,
                                                                        error) == 1;

  if (converted) {
    checkOutput(h.out);
    if (filesIn(h.folder) != 2) std::abort();
    fs::remove(h.out);
  } else {
    if (known.count(error) == 0 || fs::exists(h.out) || filesIn(h.folder) != 1) std::abort();
  }
  return 0;
}
