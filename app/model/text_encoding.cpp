/*
 * Converts text between UTF-8 and Windows-1252 through iconv; pure-ASCII input, which reads the
 * same in both, is copied without a conversion. convert runs one iconv descriptor over the whole
 * input, collecting output through a 1024-byte buffer. It replaces each character it cannot take
 * with '?', skipping past it by a rule chosen for the source encoding. cp1252ToUtf8 splits its
 * input at the five bytes iconv refuses and writes those itself. Files are written to a temporary
 * file that is synced, then renamed over the target, and are read back with CR LF made LF before
 * decoding.
 */
#include "app/model/text_encoding.h"

#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace tolvane {

namespace fs = std::filesystem;

namespace {

// One conversion through iconv. A sequence the target lacks (or invalid
// input) becomes `replacement` and the conversion goes on after it.
std::string convert(std::string_view input, const char* to, const char* from, std::string_view replacement,
                    std::size_t invalidSkip) {
  // Each call opens and closes its own descriptor, so conversions share no state.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("text conversion not available: ") + from + " to " + to);
  }
  std::string output;
  output.reserve(input.size() * 2);
  char buffer[1024];
  // iconv takes a non-const input pointer and advances in and inLeft past what it consumed.
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  while (inLeft > 0) {
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
    // errno is kept before the append, which could change it.
    const int error = errno;
    output.append(buffer, static_cast<std::size_t>(out - buffer));
    if (result != static_cast<std::size_t>(-1)) continue;
    // E2BIG only means the buffer filled: the buffer has been appended, and iconv resumes where it
    // stopped.
    if (error == E2BIG) continue;
    // EILSEQ or EINVAL: skip one character of the input.
    output.append(replacement);
    std::size_t skip = invalidSkip;
    if (invalidSkip == 0) {
      // UTF-8 input: skip a whole well-formed sequence the target lacks,
      // or a single bad byte.
      const auto lead = static_cast<unsigned char>(*in);
      // Skips the length the lead byte claims, if those bytes form a valid sequence: 1 below 0xC0
      // (ASCII or a stray continuation byte), 3 for a lead such as 0xE2.
      skip = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      if (skip > inLeft || !isValidUtf8(std::string_view(in, skip))) skip = 1;
    }
    // EINVAL means the input ends inside a sequence, so all of the rest goes after a single '?'.
    if (error == EINVAL) {
      // A sequence cut off at the end of the input.
      skip = inLeft;
    }
    skip = std::min(skip, inLeft);
    in += skip;
    inLeft -= skip;
  }
  char* out = buffer;
  std::size_t outLeft = sizeof buffer;
  // With null input, iconv writes whatever it still holds to return the output to its initial
  // state.
  iconv(cd, nullptr, nullptr, &out, &outLeft);
  output.append(buffer, static_cast<std::size_t>(out - buffer));
  iconv_close(cd);
  return output;
}

bool isAscii(std::string_view bytes) noexcept {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) noexcept {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    std::size_t length;
    std::uint32_t point;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2, point = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3, point = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4, point = c & 0x07;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    if ((length == 3 && point < 0x800) || (length == 4 && (point < 0x10000 || point > 0x10FFFF)) ||
        (point >= 0xD800 && point <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

std::string utf8ToCp1252(std::string_view utf8) {
  if (isAscii(utf8)) return std::string(utf8);
  return convert(utf8, "WINDOWS-1252", "UTF-8", "?", 0);
}

std::string cp1252ToUtf8(std::string_view cp1252) {
  if (isAscii(cp1252)) return std::string(cp1252);
  std::string output;
  output.reserve(cp1252.size() * 2);
  // iconv refuses the five bytes Windows-1252 leaves undefined; they are
  // taken as the C1 controls of the same number so that nothing is lost.
  std::size_t start = 0;
  // Runs one step past the end so the last run is converted too. Each undefined byte ends a run
  // and is written as C2 followed by itself, the UTF-8 of the C1 control of that number: 0x8D
  // gives C2 8D.
  for (std::size_t i = 0; i <= cp1252.size(); ++i) {
    const bool end = i == cp1252.size();
    const auto c = end ? 0u : static_cast<unsigned char>(cp1252[i]);
    const bool undefined = c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
    if (!end && !undefined) continue;
    // Skip 1: the source is single-byte, so an unconvertible byte skips only itself.
    if (i > start) output += convert(cp1252.substr(start, i - start), "UTF-8", "WINDOWS-1252", "?", 1);
    if (undefined) {
      output.push_back(static_cast<char>(0xC2));
      output.push_back(static_cast<char>(c));
    }
    start = i + 1;
  }
  return output;
}

std::string decodeLegacyText(std::string_view bytes) {
  return isValidUtf8(bytes) ? std::string(bytes) : cp1252ToUtf8(bytes);
}

std::string toCrLf(std::string_view text) {
  std::string output;
  output.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "a\nb\r\nc" becomes "a\r\nb\r\nc": existing pairs are not doubled.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) output.push_back('\r');
    output.push_back(text[i]);
  }
  return output;
}

void writeFileAtomically(const fs::path& file, std::string_view bytes) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  // The temporary file sits in the target's folder so the rename stays on one file system and
  // swaps the name in one step. mkstemp fills in the Xs.
  std::string pattern = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(errno));
  }
  const fs::path temporary = pattern;
  // Closes the descriptor, removes the temporary file and throws, so it never returns into the
  // write loop.
  auto fail = [&](int error) {
    ::close(fd);
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(error));
  };
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      // A write interrupted by a signal is retried, and a short write goes on from where it
      // stopped.
      if (errno == EINTR) continue;
      fail(errno);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  // The data is on the disk before the rename, so the name never shows contents not yet written.
  if (::fsync(fd) != 0) fail(errno);
  // mkstemp makes the file private; give it the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  if (::close(fd) != 0) {
    const int error = errno;
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(error));
  }
  // std::rename replaces an existing target. On failure the temporary file is removed and the
  // target is left as it was.
  if (std::rename(temporary.c_str(), file.c_str()) != 0) {
    const int error = errno;
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(error));
  }
}

void writeAnsiTextFile(const fs::path& file, std::string_view utf8Text) {
  writeFileAtomically(file, utf8ToCp1252(toCrLf(utf8Text)));
}

std::string readAnsiTextFile(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw std::runtime_error("cannot read " + file.string());
  std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  if (stream.bad()) throw std::runtime_error("cannot read " + file.string());
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A lone CR is kept; only the CR of a CR LF pair is dropped.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text.push_back(bytes[i]);
  }
  return cp1252ToUtf8(text);
}

}  // namespace tolvane
