#include "modules/conversion/conversion_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <utility>

namespace tavrox::conversion {

std::optional<InputFile> InputFile::Open(const char* path) {
  if (path == nullptr || *path == '\0') return std::nullopt;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return std::nullopt;
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
    std::fclose(file);
    return std::nullopt;
  }
  return InputFile(file, static_cast<std::uint64_t>(info.st_size));
}

bool InputFile::Read(std::span<std::byte> bytes) noexcept {
  if (bytes.size() > remaining_) return false;
  const std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file_.get());
  remaining_ -= got;
  return got == bytes.size();
}

bool InputFile::IsSameFileAs(const char* path) const noexcept {
  struct stat input {};
  struct stat other {};
  if (path == nullptr || fstat(fileno(file_.get()), &input) != 0 || ::stat(path, &other) != 0) return false;
  return input.st_dev == other.st_dev && input.st_ino == other.st_ino;
}

std::optional<OutputFile> OutputFile::Create(const char* path) {
  if (path == nullptr || *path == '\0') return std::nullopt;
  static std::atomic<unsigned> serial{0};
  const std::string finalPath = path;
  // A directory cannot take the output's name, so it is refused up front
  // rather than after the whole file has been written.
  struct stat existing {};
  if (::stat(path, &existing) == 0 && S_ISDIR(existing.st_mode)) return std::nullopt;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string temporaryPath =
        finalPath + ".partial-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    // Created as fopen(..., "wb") would create it (0666 less the umask), but never over an existing file.
    const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
      ::close(fd);
      ::unlink(temporaryPath.c_str());
      return std::nullopt;
    }
    return OutputFile(file, finalPath, temporaryPath);
  }
  return std::nullopt;
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      finalPath_(std::move(other.finalPath_)),
      temporaryPath_(std::move(other.temporaryPath_)),
      failed_(other.failed_) {}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() noexcept {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
    ::unlink(temporaryPath_.c_str());
  }
}

bool OutputFile::Write(std::span<const std::byte> bytes) noexcept {
  if (failed_ || file_ == nullptr) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  return !failed_;
}

bool OutputFile::Commit() noexcept {
  if (file_ == nullptr) return false;
  const bool flushed = !failed_ && std::fflush(file_) == 0 && std::ferror(file_) == 0;
  std::FILE* file = std::exchange(file_, nullptr);
  const bool closed = std::fclose(file) == 0;
  if (!flushed || !closed || ::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
    ::unlink(temporaryPath_.c_str());
    return false;
  }
  return true;
}

}  // namespace tavrox::conversion
