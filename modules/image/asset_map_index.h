#pragma once
// The three index tables that lead from a register group to its default
// values in the default image. Every table is sorted ascending by its first
// column; group ids have a low byte of 0. Positions count from the first
// byte of the image data (image offset 64).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tavrox::modules {

// A group whose defaults fill one default block. The image keeps, per class
// of groups, the defaults, then the minimum and then the maximum values, each
// set one class set length after the one before, where the image has room
// for them; the two first columns say where those sets begin. Only the last
// column is read.
struct GroupRow {
  std::uint32_t groupId;
  std::uint32_t twoSetsBeyond;  // position + 2 x the class's set length
  std::uint32_t oneSetBeyond;   // position + the class's set length
  std::uint32_t position;       // of the group's default values
};

// Default values kept outside the blocks, at a fixed device address of the
// System record: the label texts of the archive manager.
struct CountedRow {
  std::uint32_t groupId;
  std::uint32_t deviceAddress;
  std::uint32_t slots;       // 32-bit words reserved at the address
  std::uint32_t valueCount;  // 32-bit default words copied there
  std::uint32_t position;
};

// A range of groups that share one default base name; the range owns 128
// names of 16 bytes from its device address on.
struct RangeRow {
  std::uint32_t firstGroupId;
  std::uint32_t lastGroupId;
  std::uint32_t deviceAddress;
  std::uint32_t reservedA;  // 4 in every row; never read
  std::uint32_t reservedB;  // 4 in every row; never read
  std::uint32_t position;   // of the 16-byte base name
};

static_assert(sizeof(GroupRow) == 16 && sizeof(CountedRow) == 20 && sizeof(RangeRow) == 24);

inline constexpr std::uint32_t kNamesPerRange = 128;
inline constexpr std::uint32_t kNameBytes = 16;

struct AssetMapIndex {
  std::span<const GroupRow> groups;     // table A
  std::span<const CountedRow> counted;  // table B
  std::span<const RangeRow> ranges;     // table C
};

// Binary searches over a sorted table; the row index, or none. A range row
// matches a key from its first through its last group id.
[[nodiscard]] std::optional<std::size_t> FindGroupRow(std::span<const GroupRow> rows, std::uint32_t key) noexcept;
[[nodiscard]] std::optional<std::size_t> FindCountedRow(std::span<const CountedRow> rows, std::uint32_t key) noexcept;
[[nodiscard]] std::optional<std::size_t> FindRangeRow(std::span<const RangeRow> rows, std::uint32_t key) noexcept;

// The position of the defaults of `id`'s group (id with its low byte
// cleared): table A, then table B, then the ranges of table C.
[[nodiscard]] std::optional<std::uint32_t> FindGroupPosition(const AssetMapIndex& index, std::uint32_t id) noexcept;

}  // namespace tavrox::modules
