#pragma once
// The two files of a conversion. The input is read in exact pieces and
// knows how many bytes are left, so that a size stated by the file is
// checked before anything is allocated for it. The output is written under
// a temporary name beside the output and takes the output's name only once
// every byte has been written and flushed: a failed conversion leaves no
// output behind, and never a half-written one under the output's name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace tavrox::conversion {

class InputFile {
 public:
  // Nothing when the path is null or the file cannot be opened for reading.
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
  // Nothing when the path is null or no file can be created beside it.
  [[nodiscard]] static std::optional<OutputFile> Create(const char* path);
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  ~OutputFile();  // removes the temporary file unless committed

  // False once any write has failed.
  [[nodiscard]] bool Write(std::span<const std::byte> bytes) noexcept;
  // Flushes, closes and gives the file its name; false when any of it failed
  // (the temporary file is then removed).
  [[nodiscard]] bool Commit() noexcept;

 private:
  OutputFile(std::FILE* file, std::string finalPath, std::string temporaryPath)
      : file_(file), finalPath_(std::move(finalPath)), temporaryPath_(std::move(temporaryPath)) {}
  void Discard() noexcept;

  std::FILE* file_ = nullptr;
  std::string finalPath_;
  std::string temporaryPath_;
  bool failed_ = false;
};

}  // namespace tavrox::conversion
