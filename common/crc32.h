#pragma once
// The CRC-32 of the map file, the SDF file and the default image:
// reflected polynomial 0xEDB88320, start value 0xFFFFFFFF and, unlike the
// zlib/PNG convention, no final inversion. The value is used as it stands.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tavrox {

class Crc32 {
 public:
  static constexpr std::uint32_t kInitial = 0xFFFFFFFFu;

  constexpr Crc32() noexcept = default;
  // Continues a running CRC, e.g. one carried over from an earlier part of a file.
  constexpr explicit Crc32(std::uint32_t running) noexcept : value_(running) {}

  Crc32& update(const void* data, std::size_t size) noexcept {
    value_ = update(value_, data, size);
    return *this;
  }
  Crc32& update(std::span<const std::byte> bytes) noexcept { return update(bytes.data(), bytes.size()); }
  Crc32& update(std::string_view text) noexcept { return update(text.data(), text.size()); }

  [[nodiscard]] constexpr std::uint32_t value() const noexcept { return value_; }

  // The running value after feeding `size` bytes to a CRC whose value was `crc`.
  [[nodiscard]] static std::uint32_t update(std::uint32_t crc, const void* data, std::size_t size) noexcept;

  [[nodiscard]] static std::uint32_t compute(const void* data, std::size_t size) noexcept {
    return update(kInitial, data, size);
  }
  [[nodiscard]] static std::uint32_t compute(std::span<const std::byte> bytes) noexcept {
    return compute(bytes.data(), bytes.size());
  }
  [[nodiscard]] static std::uint32_t compute(std::string_view text) noexcept {
    return compute(text.data(), text.size());
  }

 private:
  std::uint32_t value_ = kInitial;
};

}  // namespace tavrox
