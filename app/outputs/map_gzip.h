#pragma once
// The gzip members (RFC 1952) of the map file, made and read with zlib.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::map {

inline constexpr int kManualCompressionLevel = 9;
inline constexpr int kDefaultCompressionLevel = -1;  // zlib's default level

struct GzipResult {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty on success
  [[nodiscard]] bool ok() const noexcept { return error.empty(); }
};

// One gzip member (compressed at `level`: 0-9, or -1 for zlib's default)
// of data given a piece at a time: `next` gives the next piece and an empty
// one at the end. The member is the very same bytes however the data is cut.
[[nodiscard]] GzipResult gzipCompressPieces(const std::function<std::string_view()>& next, int level);

// Signature of a compressor, so that callers can be handed another one.
using GzipCompressor = std::function<GzipResult(std::span<const std::uint8_t>, int level)>;

// Makes a member of `data` on a thread of its own (with `compress`, or zlib
// when it is empty) while the caller goes on; `data` must stay as it is
// until the result has been taken.
[[nodiscard]] std::shared_future<GzipResult> startGzip(std::span<const std::uint8_t> data, int level,
                                                       GzipCompressor compress = {});

// Expands one gzip member piece by piece into `sink`, never producing more
// than `maxOutput` bytes. The member must be complete: its CRC and length
// trailer are checked by zlib. Bytes after the member are ignored.
struct InflateResult {
  std::uint64_t produced = 0;
  std::string error;  // empty on success
  bool tooLarge = false;
  [[nodiscard]] bool ok() const noexcept { return error.empty(); }
};
using InflateSink = std::function<bool(std::span<const std::uint8_t>)>;  // false stops with an error
[[nodiscard]] InflateResult gunzip(std::span<const std::uint8_t> member, std::uint64_t maxOutput,
                                   const InflateSink& sink);

}  // namespace tolvane::map
