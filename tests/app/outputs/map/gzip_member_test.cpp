// Gzip members made a piece at a time: the very bytes of the member made of
// the whole data at once, however the data is cut, and the manual's page
// string given in pieces is the page string.
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/outputs/map_gzip.h"
#include "app/outputs/page_string.h"
#include "map_test_support.h"

namespace {

using tolvane::map::GzipResult;

std::string sampleText(std::size_t size, unsigned seed) {
  // Text that compresses as a manual does, with stretches of noise.
  std::mt19937 random(seed);
  const std::string_view words[] = {"<td class='cbtm55'><p class='pctr'>", "\r\n", "</p></td>", "Flow Run 1",
                                    "\xB0" "C", "m\xB3/day", "R/W", "\\"};
  std::string text;
  while (text.size() < size) {
    if (random() % 7 == 0) {
      for (int i = 0; i < 40; ++i) text += static_cast<char>(random() % 256);
    } else {
      text += words[random() % std::size(words)];
    }
  }
  text.resize(size);
  return text;
}

GzipResult inPieces(std::string_view data, std::size_t pieceSize, int level) {
  std::size_t at = 0;
  return tolvane::map::gzipCompressPieces(
      [&]() -> std::string_view {
        const std::string_view piece = data.substr(at, pieceSize);
        at += piece.size();
        return piece;
      },
      level);
}

TEST(GzipMember, PiecesGiveTheBytesOfTheWhole) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{70000}, std::size_t{700000}}) {
    const std::string data = sampleText(size, static_cast<unsigned>(size));
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    for (const int level : {tolvane::map::kManualCompressionLevel, tolvane::map::kDefaultCompressionLevel}) {
      const GzipResult whole = tolvane::map::startGzip(bytes, level).get();
      ASSERT_TRUE(whole.ok()) << whole.error;
      EXPECT_EQ(maptest::inflateToString(whole.bytes), data);
      for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{4093}, std::size_t{65536}, std::size_t{100000}}) {
        if (pieceSize == 1 && size > 70000) continue;
        const GzipResult pieces = inPieces(data, pieceSize, level);
        ASSERT_TRUE(pieces.ok()) << pieces.error;
        EXPECT_EQ(pieces.bytes, whole.bytes) << "size " << size << ", pieces of " << pieceSize << ", level " << level;
      }
    }
  }
}

TEST(PageString, PiecesMakeThePageString) {
  // Bodies cut so that line ends, backslashes and 8-bit characters fall on
  // the edges of the pieces, and one of line ends alone past a piece.
  for (const std::size_t size : {std::size_t{0}, std::size_t{10}, std::size_t{65535}, std::size_t{65536},
                                 std::size_t{65537}, std::size_t{200003}}) {
    std::string body = sampleText(size, static_cast<unsigned>(size) + 1);
    body += std::string(70000, '\r');
    body += "    </div>\r\n";
    std::string joined;
    tolvane::manual::PageContentPieces pieces(body);
    for (std::string_view piece = pieces.next(); !piece.empty(); piece = pieces.next()) joined += piece;
    EXPECT_EQ(joined, tolvane::manual::PageContentFromCp1252(body)) << size;
    EXPECT_TRUE(pieces.next().empty());
  }
}

}  // namespace
