/*
 * Opens the input of a conversion and creates its output. Open checks the path, opens without
 * blocking, refuses anything but a regular file, restores blocking mode and wraps the descriptor
 * in a FILE, whose size then bounds every Read. Create turns a FileReplacement into an OutputFile,
 * or reports whether the failure was an unwritable folder.
 */
#include "modules/conversion/conversion_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace tavrox::conversion {

std::optional<InputFile> InputFile::Open(const char* path) {
  if (path == nullptr || *path == '\0') return std::nullopt;
  // Opened without waiting: opening a FIFO for reading would otherwise
  // wait for a writer for ever. Anything but a regular file is refused.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // Type, size and flags are taken from the opened descriptor, not the path, so they describe the
  // very file that was opened.
  struct stat info {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  // On success the FILE owns fd. When fdopen fails the descriptor stays open, so it is closed
  // here.
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    return std::nullopt;
  }
  // st_size becomes the byte count that Read checks each request against.
  return InputFile(file, static_cast<std::uint64_t>(info.st_size));
}

bool InputFile::Read(std::span<std::byte> bytes) noexcept {
  // A request larger than what is left fails before reading, e.g. asking 8 bytes with 5 left
  // consumes nothing.
  if (bytes.size() > remaining_) return false;
  // An empty span reads nothing and succeeds. A short read still subtracts what it got and then
  // answers false.
  const std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file_.get());
  remaining_ -= got;
  return got == bytes.size();
}

bool InputFile::IsSameFileAs(const char* path) const noexcept {
  struct stat input {};
  struct stat other {};
  // A failure of either stat, such as a path that does not exist yet, counts as a different file.
  if (path == nullptr || fstat(fileno(file_.get()), &input) != 0 || ::stat(path, &other) != 0) return false;
  return input.st_dev == other.st_dev && input.st_ino == other.st_ino;
}

OutputFile::Created OutputFile::Create(const char* path) {
  Created created;
  // A null path gives neither a file nor folderNotWritable.
  if (path == nullptr) return created;
  FileReplacement replacement{std::filesystem::path(path)};
  if (!replacement.ok()) {
    // Only FolderNotWritable is told apart; every other failure leaves the flag false.
    created.folderNotWritable = replacement.failure() == ReplaceFailure::FolderNotWritable;
    return created;
  }
  created.file.emplace(OutputFile(std::move(replacement)));
  return created;
}

}  // namespace tavrox::conversion
