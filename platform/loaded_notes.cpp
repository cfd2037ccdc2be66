/*
 * Finds an ELF note in the loaded object whose segments cover a given address. loadedNote hands a
 * Search to dl_iterate_phdr, which calls visitObject for one loaded object after another.
 * visitObject first checks that object's PT_LOAD segments for the address, and only the object
 * that holds it has its PT_NOTE segments walked by findInSegment. The result lands in the shared
 * Search and points into the object's mapped memory.
 */
#include "platform/loaded_notes.h"

#include <elf.h>
#include <link.h>

#include <cstring>

namespace tolvane::platform {
namespace {

struct Search {
  std::uintptr_t address;
  std::string_view name;
  std::uint32_t type;
  std::span<const unsigned char> found;
};

// The wanted note among the notes of one note segment, whose name and
// descriptor are padded to the segment's alignment (4, or 8 for some).
std::span<const unsigned char> findInSegment(const unsigned char* at, std::size_t size, std::size_t alignment,
                                             const Search& search) {
  // Rounds up to a power-of-two alignment: a name size of 5 with alignment 4 takes 8 bytes.
  const auto padded = [alignment](std::size_t n) { return (n + alignment - 1) & ~(alignment - 1); };
  while (size >= sizeof(ElfW(Nhdr))) {
    ElfW(Nhdr) header;
    // The header is copied out so that it can be read whatever the alignment of at.
    std::memcpy(&header, at, sizeof header);
    const std::size_t nameSize = padded(header.n_namesz);
    const std::size_t descSize = padded(header.n_descsz);
    // Both checks subtract from size, which the loop test keeps at least one header long, so
    // nothing wraps. A note that would run past the segment's end stops the walk with no result.
    if (nameSize > size - sizeof header || descSize > size - sizeof header - nameSize) break;
    const auto* name = reinterpret_cast<const char*>(at + sizeof header);
    // The stored name ends with its NUL.
    const bool nameMatches = header.n_namesz == search.name.size() + 1 &&
                             std::memcmp(name, search.name.data(), search.name.size()) == 0 &&
                             name[search.name.size()] == '\0';
    if (nameMatches && header.n_type == search.type) {
      return {at + sizeof header + nameSize, header.n_descsz};
    }
    at += sizeof header + nameSize + descSize;
    size -= sizeof header + nameSize + descSize;
  }
  return {};
}

int visitObject(dl_phdr_info* info, std::size_t, void* data) {
  auto& search = *static_cast<Search*>(data);
  bool holds = false;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum && !holds; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    // Subtracting start before comparing with p_memsz avoids overflowing start + p_memsz.
    holds = search.address >= start && search.address - start < segment.p_memsz;
  }
  // Returning 0 lets dl_iterate_phdr go on to the next loaded object.
  if (!holds) return 0;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_NOTE) continue;
    const auto* notes = reinterpret_cast<const unsigned char*>(info->dlpi_addr + segment.p_vaddr);
    // Any alignment other than 8 is walked as 4.
    search.found = findInSegment(notes, segment.p_memsz, segment.p_align == 8 ? 8 : 4, search);
    if (!search.found.empty()) break;
  }
  return 1;  // the object holding the address is the only one to search
}

}  // namespace

std::span<const unsigned char> loadedNote(const void* address, std::string_view name, std::uint32_t type) noexcept {
  if (address == nullptr) return {};
  Search search{reinterpret_cast<std::uintptr_t>(address), name, type, {}};
  dl_iterate_phdr(visitObject, &search);
  return search.found;
}

}  // namespace tolvane::platform
