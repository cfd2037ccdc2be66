#include "common/crc32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrox {
namespace {

struct CrcCase {
  std::string text;
  std::uint32_t crc;
  friend void PrintTo(const CrcCase& c, std::ostream* os) { *os << std::hex << c.crc; }
};

class Crc32Known : public ::testing::TestWithParam<CrcCase> {};

// Values of the reflected 0xEDB88320 CRC with start 0xFFFFFFFF and no final
// inversion: the bitwise complement of the common zlib CRC-32.
TEST_P(Crc32Known, MatchesReferenceValue) {
  EXPECT_EQ(Crc32::compute(GetParam().text), GetParam().crc);
}

INSTANTIATE_TEST_SUITE_P(Crc32, Crc32Known,
                         ::testing::Values(CrcCase{"", 0xFFFFFFFFu}, CrcCase{"abc", 0xCADBBE3Du},
                                           CrcCase{"123456789", 0x340BC6D9u},
                                           CrcCase{std::string(1, '\0'), 0x2DFD1072u}));

TEST(Crc32, RunningValueOverPiecesEqualsOneGo) {
  std::vector<unsigned char> bytes(1000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
  const std::uint32_t whole = Crc32::compute(bytes.data(), bytes.size());

  Crc32 running;
  running.update(bytes.data(), 1).update(bytes.data() + 1, 499).update(bytes.data() + 500, 0);
  // Resuming from a stored running value, as a reader of a file does part by part.
  Crc32 resumed(running.value());
  resumed.update(bytes.data() + 500, 500);
  EXPECT_EQ(resumed.value(), whole);
}

}  // namespace
}  // namespace tavrox
