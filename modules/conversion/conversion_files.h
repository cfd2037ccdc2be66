#pragma once
// The two files of a conversion. The input is read in exact pieces and
// knows how many bytes are left, so that a size stated by the file is
// checked before anything is allocated for it; it is opened without
// waiting, and only a regular file is taken. The output is a file
// replacement (common/file_replacement.h): written under a temporary name
// beside the output, it takes the output's name only once every byte has
// been written, so a failed conversion leaves no output behind, and never
// a half-written one under the output's name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>

#include "common/file_replacement.h"

namespace tavrox::conversion {

class InputFile {
 public:
  // Nothing when the path is null, the file cannot be opened for reading,
  // or it is not a regular file (a FIFO or a device is never waited on).
  [[nodiscard]] static std::optional<InputFile> Open(const char* path);

  [[nodiscard]] std::uint64_t remaining() const noexcept { return remaining_; }
  // Reads exactly bytes.size() bytes; false (and nothing consumed that
  // matters) when the file holds fewer.
  [[nodiscard]] bool Read(std::span<std::byte> bytes) noexcept;
  // Whether the file is the same file as `path` (by identity, so links and
  // other spellings of one path count as the same file).
  [[nodiscard]] bool IsSameFileAs(const char* path) const noexcept;

 private:
  struct Closer {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
  };
  InputFile(std::FILE* file, std::uint64_t size) : file_(file), remaining_(size) {}
  std::unique_ptr<std::FILE, Closer> file_;
  std::uint64_t remaining_ = 0;
};

class OutputFile {
 public:
  struct Created;
  // The output, or why it cannot be written.
  [[nodiscard]] static Created Create(const char* path);

  // False once any write has failed.
  [[nodiscard]] bool Write(std::span<const std::byte> bytes) noexcept { return replacement_.Write(bytes); }
  // Gives the file its name; false when anything failed (the temporary
  // file is then removed). Unless committed, the output is never written.
  [[nodiscard]] bool Commit() noexcept { return replacement_.Commit(false); }

 private:
  explicit OutputFile(FileReplacement replacement) : replacement_(std::move(replacement)) {}
  FileReplacement replacement_;
};

struct OutputFile::Created {
  std::optional<OutputFile> file;
  bool folderNotWritable = false;  // when there is no file: the output's folder takes none
};

}  // namespace tavrox::conversion
