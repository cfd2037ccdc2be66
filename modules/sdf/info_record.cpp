/*
 * Builds the Info group record's data for a firmware version and reads back its entry count.
 * BuildInfoRecord sizes the buffer for the count InfoEntryCount gives and writes the preamble and
 * each entry's index. It then fills the value words of entries 0-3 with the model text and the
 * value word of entry 10 with the version.
 */
#include "modules/sdf/info_record.h"

#include <algorithm>
#include <array>

#include "common/packed_field.h"

namespace tavrox::sdf {

std::uint32_t InfoEntryCount(float version) noexcept {
  // Versions are compared as floats: 2.14f itself gets 62, and 3.004f gets kCurrentEntryCount.
  if (version < 2.14f) return 33;
  if (version < 3.004f) return 62;
  return info_record::kCurrentEntryCount;
}

std::vector<std::byte> BuildInfoRecord(std::string_view modelText, float versionNumber) {
  const std::uint32_t count = InfoEntryCount(versionNumber);
  std::vector<std::byte> data(InfoDataSize(count));
  const std::span<std::byte> out(data);
  packed::store<std::uint32_t>(out.data(), 0, count);
  packed::store<std::uint32_t>(out.data(), 4, 16);
  packed::store<std::uint32_t>(out.data(), 8, 8);
  // An entry's value word follows its index word, so entry 10's value sits at 12 + 80 + 4 = 96.
  const auto valueAt = [](std::size_t entry) { return info_record::kEntries + info_record::kEntrySize * entry + 4; };
  for (std::uint32_t entry = 0; entry < count; ++entry) {
    packed::store<std::uint32_t>(out.data(), info_record::kEntries + info_record::kEntrySize * entry, entry);
  }

  std::array<std::byte, 4 * info_record::kModelEntries> model{};
  const std::size_t n = std::min(modelText.size(), model.size());
  for (std::size_t i = 0; i < n; ++i) model[i] = static_cast<std::byte>(modelText[i]);
  for (std::size_t entry = 0; entry < info_record::kModelEntries; ++entry) {
    std::copy_n(model.begin() + 4 * entry, 4, data.begin() + static_cast<std::ptrdiff_t>(valueAt(entry)));
  }
  packed::store<float>(out.data(), valueAt(info_record::kVersionEntry), versionNumber);
  return data;
}

std::optional<std::uint32_t> InfoRecordEntryCount(std::span<const std::byte> data) noexcept {
  // Only the first word is read; the stated count is not checked against the size of the data.
  if (data.size() < 4) return std::nullopt;
  return packed::load<std::uint32_t>(data.data(), 0);
}

}  // namespace tavrox::sdf
