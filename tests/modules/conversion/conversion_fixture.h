#pragma once
// A conversion into the TavroA-G1 build 3106 layout, driven with a small
// made-up default layout and catalogue, and the input files it is given:
// one of the same build (every record copied) and one of an older build
// (every record rebuilt and its values mapped).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "modules/conversion/converter_profile.h"
#include "modules/conversion/sdf_conversion.h"
#include "tests/modules/conversion/support/catalogue_fixture.h"
#include "tests/modules/sdf/support/sdf_builder.h"
#include "tests/support/temp_folder.h"

namespace tavrox::conversion::testing {

using test::Bytes;
using test::Record;

// Where the made-up catalogues put the values the tests follow: old offset
// in the old record, new offset in the new one.
struct Placement {
  std::uint32_t group;
  std::uint32_t oldOffset;
  std::uint32_t newOffset;
};
inline constexpr Placement kSystemValue{0x10101100, 0x50, 0x54};   // inside the first System block
inline constexpr Placement kNetworkValue{0x50101101, 0x50, 0x5C};  // inside the first Network block
inline constexpr Placement kArchiveValue{0x60301100, 0x50, 0x58};  // inside the first Archive block
inline constexpr Placement kSystemText{0x60600000, 0x200, 0x300};  // after the System blocks
inline constexpr std::uint32_t kSystemWord = 0xCAFEF00Du;
inline constexpr std::uint32_t kNetworkWord = 0x0A000001u;
inline constexpr std::uint32_t kArchiveWord = 0x0000003Cu;
inline constexpr char kLabel[] = "Device-Label-001";  // 16 characters

class ConversionTest : public ::testing::Test {
 protected:
  ConversionTest();
  ~ConversionTest() override;

  // Runs the conversion of `input` (written to in.sdf) into out.sdf.
  bool Convert(const Bytes& input, const char* model = "TavroAG1");
  bool ConvertPaths(const std::string& in, const std::string& out, const char* model = "TavroAG1");

  // An input written by build 3106 itself: every layout code matches.
  test::SdfContents SameBuildFile() const;
  // An input written by build 3041 of the TavroA-G1: other layouts, a 62-entry Info record.
  test::SdfContents OlderBuildFile(const std::string& version = "3.041") const;

  [[nodiscard]] Bytes Output() const { return test::ReadFileBytes(out_); }
  // The module as the conversion sees it: the made-up build 3106 lists are its own.
  [[nodiscard]] ConverterModule Module();
  [[nodiscard]] std::vector<std::string> FolderEntries() const;

  const ConverterProfile& profile_ = kTavroAG1Build3106;
  const tolvane::testing::TempFolder scratch_{"tavrox-conversion"};
  const std::filesystem::path& folder_ = scratch_.path();
  std::string in_;
  std::string out_;
  test::FakeLayout layout_;
  test::FakeCatalogue catalogue_;
  test::CatalogueList sourceConfig_, sourceCollection_, targetConfig_, targetCollection_, emptyList_;
  std::vector<std::byte> recordImage_;
  ConversionContext context_;
  char error_[256] = {};
};

}  // namespace tavrox::conversion::testing
