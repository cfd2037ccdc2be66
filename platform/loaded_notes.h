#pragma once
// Notes of the shared objects and programs loaded in this process: the
// small blocks of facts an object carries in its note segments, mapped with
// it, for readers that hold no symbol of it.
#include <cstdint>
#include <span>
#include <string_view>

namespace tolvane::platform {

// The descriptor of the first note named `name` with type `type` in the
// loaded object whose mapped segments hold `address`, as mapped in this
// process; empty when no loaded object holds the address or the object
// has no such note. Never throws.
std::span<const unsigned char> loadedNote(const void* address, std::string_view name, std::uint32_t type) noexcept;

}  // namespace tolvane::platform
