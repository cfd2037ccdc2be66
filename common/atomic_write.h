#pragma once
// The program's one writer of a file's whole contents: the map, the
// manual, its CSV twin, the build-check header, the exceptions log, an
// extracted design and the settings file are all written through it. It
// wraps a FileReplacement (common/file_replacement.h) and throws, as the
// program's core does, where the modules read the replacement's ok() and
// message(). WriteMode also tells a design backup, which SQLite writes into
// a replacement's temporary file, how far to go.
#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace tolvane {

// How far a write goes before it returns. Either way the new contents
// replace the old in one step (a file replacement, common/file_replacement.h),
// so a write that fails or is killed leaves the old file as it was.
enum class WriteMode {
  Durable,  // and on the disk: for what the user keeps (settings, designs)
  Replace,  // the disk is left to the system: for outputs made again from
            // the design at any time (manual, map, log, backup copies)
};

// Writes bytes to a file atomically: a temporary file in the same folder,
// flushed when durable, then put in the file's place (through a link, with
// the file's mode kept; see common/file_replacement.h). Throws
// std::runtime_error, also for a folder, device or FIFO under the name.
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         WriteMode mode = WriteMode::Durable);
// The same for a file made of several pieces, written in order.
void writeFileAtomically(const std::filesystem::path& file, std::initializer_list<std::string_view> pieces,
                         WriteMode mode = WriteMode::Durable);

}  // namespace tolvane
