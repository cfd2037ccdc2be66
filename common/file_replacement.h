#pragma once
// The one way the program and the modules put a file in place: the new
// contents are written under a temporary name beside the file and take the
// file's name in one step once complete, so that the name always shows the
// old contents or the new, never a part of either.
//
// - The temporary name is short (".tolvane-" and 16 hexadecimal digits and
//   ".tmp") whatever the length of the file's name, and its own to each
//   replacement: two writers of one file both succeed, and the contents of
//   the last to finish stand.
// - A writer holds a lock on its temporary file until it is done, so a
//   temporary file whose lock is free is what a killed writer left behind;
//   every replacement removes those in its folder, whatever file they were
//   meant for.
// - A symbolic link is written through: the file it leads to gets the new
//   contents, and the link stays. Only where the system itself would follow
//   it, though: in a folder everyone may write to (such as /tmp, with or
//   without the sticky bit), a link is followed only when it belongs to the
//   writer or to the folder's owner, at every step of a chain of links.
//   Anyone may put a link there under the name of a file another user is
//   about to write; such a link is refused, and it and what it leads to are
//   left as they are.
// - The same holds for a regular file under the name in such a folder: one
//   that belongs to another user (not the folder's owner) is refused and
//   left as it is, as the system refuses to open it for writing there.
// - The new file always belongs to the writer. Replacing the writer's own
//   file keeps its permission bits (and, when the writer is root, its
//   group); a file of another user's is replaced by one with the mode any
//   new file gets.
// - Something that is not a regular file under the name (a folder, a
//   device, a FIFO) is refused and left as it is.
// - In a folder that is not writable nothing is written and the
//   replacement is refused with its own reason: writing the file in place
//   would leave a half-written file behind whenever the write failed.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace tavrox {

enum class ReplaceFailure {
  None,
  NotARegularFile,    // a folder, device, FIFO or socket stands under the name
  ForeignLink,        // a link another user placed in a shared folder
  ForeignFile,        // a file of another user's in a shared folder
  FolderNotWritable,  // the folder takes no new file
  CannotCreate,       // any other reason no temporary file could be made
  CannotWrite,        // writing, flushing or renaming failed
};

class FileReplacement {
 public:
  // Begins replacing `path`: resolves links, checks what stands under the
  // name and creates the locked temporary file. Check ok() before writing.
  explicit FileReplacement(const std::filesystem::path& path);
  ~FileReplacement();  // discards the temporary file unless committed
  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&&) = delete;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  [[nodiscard]] bool ok() const noexcept { return failure_ == ReplaceFailure::None; }
  [[nodiscard]] ReplaceFailure failure() const noexcept { return failure_; }
  // "cannot write <path>: <reason>", for a replacement that failed.
  [[nodiscard]] std::string message() const;

  // The file whose contents are replaced (links resolved), and the
  // temporary file, for writers that open it by name themselves (SQLite).
  [[nodiscard]] const std::filesystem::path& target() const noexcept { return target_; }
  [[nodiscard]] const std::filesystem::path& temporary() const noexcept { return temporary_; }

  // Appends bytes to the temporary file; false once anything has failed.
  bool Write(std::span<const std::byte> bytes) noexcept;
  bool Write(std::string_view bytes) noexcept { return Write(std::as_bytes(std::span(bytes))); }

  // Gives the temporary file the file's name; with `durable` its contents
  // are on the disk first. False when anything failed: the temporary file
  // is then removed and the file left as it was.
  [[nodiscard]] bool Commit(bool durable) noexcept;
  // Removes the temporary file; the file stays as it was.
  void Discard() noexcept;

 private:
  void Fail(ReplaceFailure failure, int error) noexcept;
  // Fails with `refusal` (or CannotCreate when the folder cannot be looked
  // at) unless the writer may take `entry` as it stands in its folder;
  // true when it failed.
  bool RefusedInFolder(const std::filesystem::path& entry, const struct stat& status,
                       ReplaceFailure refusal) noexcept;

  std::filesystem::path requested_;
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::filesystem::path foreign_;  // the link not followed or the file refused, for the message
  int fd_ = -1;
  bool existed_ = false;
  std::uint32_t mode_ = 0;
  std::uint32_t owner_ = 0;
  std::uint32_t group_ = 0;
  ReplaceFailure failure_ = ReplaceFailure::None;
  int error_ = 0;
};

// The name of a replacement's temporary file, for a 64-bit number.
[[nodiscard]] std::string TemporaryReplacementName(std::uint64_t number);
// Whether a file name is a replacement's temporary name, or one with
// "-journal" after it (what SQLite keeps beside a database written there).
[[nodiscard]] bool IsTemporaryReplacementName(std::string_view name) noexcept;
// Removes the temporary files of replacements in `folder` that no writer
// holds any more, and their journals. Never waits for a writer.
void RemoveLeftoverReplacements(const std::filesystem::path& folder) noexcept;

}  // namespace tavrox
