/*
 * Makes and expands the gzip members of the map file with zlib. gzipCompressPieces pulls pieces
 * through a callback into one deflate stream, draining it through a fixed 64 KB buffer.
 * gzipCompress hands it the whole data as a single piece, and startGzip runs that, or a caller's
 * compressor, on its own thread behind a shared future. gunzip inflates one member chunk by chunk
 * into a sink, stopping at a byte limit. Failures come back as text in the result, never as
 * exceptions from zlib.
 */
#include "app/outputs/map_gzip.h"

#include <zlib.h>

#include <array>
#include <limits>
#include <string_view>

namespace tolvane::map {
namespace {

constexpr int kGzipWindowBits = 15 + 16;  // 32 KB window, gzip wrapper
// 8 is zlib's default memory level.
constexpr int kMemLevel = 8;

// zlib's own message, when it set one, is preferred over the text chosen from the code.
std::string zlibError(std::string_view what, const z_stream& stream, int code) {
  std::string text(what);
  text += ": ";
  if (stream.msg != nullptr) {
    text += stream.msg;
  } else if (code == Z_MEM_ERROR) {
    text += "out of memory";
  } else if (code == Z_BUF_ERROR) {
    text += "unexpected end of compressed data";
  } else {
    text += "zlib error " + std::to_string(code);
  }
  return text;
}

}  // namespace

GzipResult gzipCompressPieces(const std::function<std::string_view()>& next, int level) {
  GzipResult result;
  z_stream stream{};
  int code = deflateInit2(&stream, level, Z_DEFLATED, kGzipWindowBits, kMemLevel, Z_DEFAULT_STRATEGY);
  if (code != Z_OK) {
    result.error = zlibError("Compression failed", stream, code);
    return result;
  }
  // The member grows a piece at a time: a buffer of the bound's size would
  // be the size of the input (megabytes for a large manual), nearly all of
  // it never used.
  std::array<std::uint8_t, 64 * 1024> out;
  std::string_view piece = next();
  // Empty data is final at once, so deflate finishes straight away and the member holds only
  // header and trailer.
  bool last = piece.empty();
  for (;;) {
    // avail_in is a uInt, so a larger piece cannot be handed over in one go and ends the run with
    // an error.
    if (piece.size() > std::numeric_limits<uInt>::max()) {
      result.error = "Compression failed: input too large";
      break;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));  // zlib's API is not const-correct
    stream.avail_in = static_cast<uInt>(piece.size());
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      // Z_FINISH is requested only once the empty piece has been seen, so the member is closed
      // exactly once.
      code = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      // Z_BUF_ERROR only means no progress was possible and is not fatal.
      if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) break;
      result.bytes.insert(result.bytes.end(), out.data(), out.data() + (out.size() - stream.avail_out));
    } while (stream.avail_out == 0 && code != Z_STREAM_END);
    // With the piece used up, the loop fetches the next one. After the last piece it keeps calling
    // with Z_FINISH until Z_STREAM_END.
    if (code == Z_STREAM_END || (code != Z_OK && code != Z_BUF_ERROR)) break;
    // next is never called again after it gave the empty piece.
    if (!last) {
      piece = next();
      last = piece.empty();
    }
  }
  if (result.error.empty() && code != Z_STREAM_END) result.error = zlibError("Compression failed", stream, code);
  // Partial output is dropped, so a failed result never carries a truncated member.
  if (!result.error.empty()) result.bytes.clear();
  // Reached on every path after a successful init, including the input-too-large break.
  deflateEnd(&stream);
  return result;
}

namespace {

// The member of the whole data at once: what startGzip makes without a
// compressor of its caller's.
GzipResult gzipCompress(std::span<const std::uint8_t> data, int level) {
  // The first call yields all of data, every later call the empty piece that ends the member.
  bool given = false;
  return gzipCompressPieces(
      [&]() -> std::string_view {
        if (given) return {};
        given = true;
        return {reinterpret_cast<const char*>(data.data()), data.size()};
      },
      level);
}

}  // namespace

std::shared_future<GzipResult> startGzip(std::span<const std::uint8_t> data, int level, GzipCompressor compress) {
  return std::async(std::launch::async,
                    [data, level, compress = std::move(compress)] {
                      return compress ? compress(data, level) : gzipCompress(data, level);
                    })
      .share();
}

InflateResult gunzip(std::span<const std::uint8_t> member, std::uint64_t maxOutput, const InflateSink& sink) {
  InflateResult result;
  // The whole member is handed to zlib at once, so it must fit in avail_in.
  if (member.size() > std::numeric_limits<uInt>::max()) {
    result.error = "Unable to expand the database: compressed data too large";
    return result;
  }
  z_stream stream{};
  // The same window bits make inflate accept only the gzip wrapper.
  int code = inflateInit2(&stream, kGzipWindowBits);
  if (code != Z_OK) {
    result.error = zlibError("Unable to expand the database", stream, code);
    return result;
  }
  stream.next_in = const_cast<Bytef*>(member.data());
  stream.avail_in = static_cast<uInt>(member.size());
  std::array<std::uint8_t, 64 * 1024> chunk;
  for (;;) {
    stream.next_out = chunk.data();
    stream.avail_out = static_cast<uInt>(chunk.size());
    code = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = chunk.size() - stream.avail_out;
    if (code != Z_OK && code != Z_STREAM_END) {
      // Z_BUF_ERROR here means that the input ended inside the member.
      result.error = zlibError("Unable to expand the database", stream, code == Z_BUF_ERROR ? Z_BUF_ERROR : code);
      break;
    }
    // Checked before the chunk is counted or delivered. With a limit of 100000, 90000 produced and
    // a 20000-byte chunk, the sink never sees those 20000 bytes.
    if (result.produced + produced > maxOutput) {
      result.tooLarge = true;
      result.error = "Unable to expand the database: it exceeds " + std::to_string(maxOutput) + " bytes";
      break;
    }
    result.produced += produced;
    // The sink is not called for chunks that produced nothing.
    if (produced != 0 && !sink(std::span<const std::uint8_t>(chunk.data(), produced))) {
      result.error = "Unable to expand the database: the expanded data could not be written";
      break;
    }
    // Stopping at the member's end leaves any following input bytes untouched.
    if (code == Z_STREAM_END) break;
    // No input left and no output made means the member was cut short, so the loop would otherwise
    // make no progress.
    if (stream.avail_in == 0 && produced == 0) {
      result.error = "Unable to expand the database: unexpected end of compressed data";
      break;
    }
  }
  inflateEnd(&stream);
  return result;
}

}  // namespace tolvane::map
