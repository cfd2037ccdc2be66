#pragma once
// The constants of one converter module: the build it converts to, the
// model text it writes into the Info record, the data sizes of the records
// it writes and the block header templates of its layout.
#include <cstdint>
#include <string_view>

#include "modules/sdf/block_header.h"
#include "modules/sdf/sdf_layout.h"

namespace tavrox::conversion {

struct ConverterProfile {
  const char* modelText;    // Info record model text, e.g. "TavroA-G1"
  const char* versionText;  // the build's version text, e.g. "3.106"
  std::uint32_t build;
  sdf::RecordSizes sizes;
  sdf::BlockHeaderTemplate system;
  sdf::BlockHeaderTemplate calibration;
  sdf::BlockHeaderTemplate network;
  sdf::BlockHeaderTemplate archive;

  [[nodiscard]] constexpr const sdf::BlockHeaderTemplate& templateOf(sdf::GroupRecord record) const noexcept {
    switch (record) {
      case sdf::GroupRecord::Calibration: return calibration;
      case sdf::GroupRecord::Network: return network;
      case sdf::GroupRecord::Archive: return archive;
      default: return system;
    }
  }
};

// A template from its non-zero words: record block id, build, the layout
// parameters at 20-28 and 40-44, the layout code and the data size.
[[nodiscard]] constexpr sdf::BlockHeaderTemplate blockTemplate(std::uint32_t blockId, std::uint32_t build,
                                                               std::uint32_t at20, std::uint32_t at24,
                                                               std::uint32_t at28, std::uint32_t layoutCode,
                                                               std::uint32_t at40, std::uint32_t at44,
                                                               std::uint32_t dataSize) noexcept {
  sdf::BlockHeaderTemplate t{};
  t.words[0] = blockId;
  t.words[1] = build;
  t.words[5] = at20;
  t.words[6] = at24;
  t.words[7] = at28;
  t.words[9] = layoutCode;
  t.words[10] = at40;
  t.words[11] = at44;
  t.words[14] = dataSize;
  return t;
}

inline constexpr ConverterProfile kTavroAG1Build3106{
    "TavroA-G1",
    "3.106",
    3106,
    {516, 128728, 49256, 4684, 1420},
    blockTemplate(sdf::kSystemBlockId, 3106, 0x7B50249, 0x50000, 0x50000, 0xC5CD84E5, 0x36C8, 0x580145, 128728),
    blockTemplate(sdf::kCalibrationBlockId, 3106, 0, 0x5000D, 0x5000B, 0x83EF1403, 0xE8, 0, 49256),
    blockTemplate(sdf::kNetworkBlockId, 3106, 6, 0x50000, 0x50000, 0x1A72B204, 0, 0, 1420),
    blockTemplate(sdf::kArchiveBlockId, 3106, 8, 0x50000, 0x50000, 0xAD70C1F3, 0, 0x180000, 4684)};

inline constexpr ConverterProfile kTavroCG2Build3541{
    "TavroC-G2",
    "3.541",
    3541,
    {516, 125784, 61496, 3236, 1420},
    blockTemplate(sdf::kSystemBlockId, 3541, 0x7240226, 0x50000, 0x50000, 0x8951988B, 0x3788, 0x5A0120, 125784),
    blockTemplate(sdf::kCalibrationBlockId, 3541, 0, 0x50010, 0x5000E, 0x395447A3, 0xE8, 0, 61496),
    blockTemplate(sdf::kNetworkBlockId, 3541, 6, 0x50000, 0x50000, 0xE0BDFDF4, 0, 0, 1420),
    blockTemplate(sdf::kArchiveBlockId, 3541, 5, 0x50000, 0x50000, 0x437AC709, 0, 0x180000, 3236)};

// Shares its Calibration and Network layouts with build 3106 of the TavroA-G1.
inline constexpr ConverterProfile kTavroBG2Build3541{
    "TavroB-G2",
    "3.541",
    3541,
    {516, 124616, 49256, 3236, 1420},
    blockTemplate(sdf::kSystemBlockId, 3541, 0x7150220, 0x50000, 0x50000, 0x3193051A, 0x36C8, 0x57011D, 124616),
    blockTemplate(sdf::kCalibrationBlockId, 3541, 0, 0x5000D, 0x5000B, 0x83EF1403, 0xE8, 0, 49256),
    blockTemplate(sdf::kNetworkBlockId, 3541, 6, 0x50000, 0x50000, 0x1A72B204, 0, 0, 1420),
    blockTemplate(sdf::kArchiveBlockId, 3541, 5, 0x50000, 0x50000, 0x3CFB469, 0, 0x180000, 3236)};

}  // namespace tavrox::conversion
