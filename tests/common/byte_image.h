#pragma once
// Builds raw little-endian entry images byte by byte, independently of the
// packed structs, so that the accessors are checked against the wire layout.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace tavrox::test {

class ByteImage {
 public:
  explicit ByteImage(std::size_t size) : bytes_(size, 0) {}

  void putU16(std::size_t at, std::uint16_t v) {
    bytes_.at(at) = static_cast<unsigned char>(v);
    bytes_.at(at + 1) = static_cast<unsigned char>(v >> 8);
  }
  void putU32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.at(at + i) = static_cast<unsigned char>(v >> (8 * i));
  }
  void putF32(std::size_t at, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    putU32(at, bits);
  }
  void putText(std::size_t at, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) bytes_.at(at + i) = static_cast<unsigned char>(text[i]);
  }
  void fill(std::size_t at, std::size_t count, unsigned char value) {
    for (std::size_t i = 0; i < count; ++i) bytes_.at(at + i) = value;
  }

  const unsigned char* data() const { return bytes_.data(); }
  unsigned char* data() { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }

  // Views the bytes from `at` as an entry (entries have alignment 1).
  template <typename Entry>
  const Entry& as(std::size_t at) const {
    return *reinterpret_cast<const Entry*>(bytes_.data() + at);
  }

 private:
  std::vector<unsigned char> bytes_;
};

}  // namespace tavrox::test
