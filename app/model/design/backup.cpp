#include "app/model/design/backup.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <system_error>

#include "app/model/design/design_database.h"
#include "app/model/design/design_failure.h"
#include "app/model/design/file_checks.h"
#include "app/model/support/local_clock.h"
#include "app/model/texts/backup_texts.h"
#include "common/atomic_write.h"
#include "common/file_replacement.h"

namespace tolvane {

namespace fs = std::filesystem;

namespace {

// A copy's failures in the user's words.
constexpr FailureTexts kBackupFailureTexts{texts::kBackupBusy,    texts::kBackupReadOnly,
                                           texts::kBackupDiskFull, texts::kBackupDamaged,
                                           texts::kBackupInputOutputError, texts::kBackupFailed,
                                           texts::kBackupNotMade};

// The firmware text becomes part of a file name: nothing in it may act as
// a folder separator or be invisible.
std::string fileNameSafe(std::string_view text) {
  std::string safe(text);
  for (char& c : safe) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) c = '_';
  }
  return safe;
}

// Why the copy's bytes could not be written: a full or failing disk in the
// words SQLite's failures of the copy get (SQLite wrote them once),
// anything else as the replacement tells it.
std::string writeFailureWords(const tavrox::FileReplacement& replacement) {
  switch (replacement.error()) {
    case ENOSPC:
    case EDQUOT: return std::string(texts::kBackupDiskFull);
    case EIO: return std::string(texts::kBackupInputOutputError);
    default: return replacement.message();
  }
}

}  // namespace

fs::path backupFileName(const fs::path& destination, std::string_view firmware, const std::tm& localTime) {
  const fs::path name = destination.filename();
  if (!name.has_extension()) return destination;
  const std::string stamped =
      fmt::format("{}_{:04}{:02}{:02}_{:02}{:02}_{}.sbck", name.stem().string(), localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min,
                  fileNameSafe(firmware));
  return destination.parent_path() / stamped;
}

std::optional<fs::path> backupTarget(const fs::path& source, const fs::path& destination, std::string_view firmware,
                                     bool stamp, const std::tm& localTime) {
  fs::path target = stamp ? backupFileName(destination, firmware, localTime) : destination;
  if (isSameFile(source, target)) return std::nullopt;
  return target;
}

std::optional<fs::path> backupDatabase(const fs::path& source, const fs::path& destination,
                                       std::string_view firmware, bool stamp) {
  return backupDatabase(source, destination, firmware, stamp, localNow());
}

std::optional<fs::path> backupDatabase(const fs::path& source, const fs::path& destination,
                                       std::string_view firmware, bool stamp, const std::tm& localTime,
                                       WriteMode mode) {
  std::error_code error;
  if (!fs::is_regular_file(source, error)) {
    throw std::runtime_error("cannot back up " + source.string() + ": file not found");
  }
  const std::optional<fs::path> written = backupTarget(source, destination, firmware, stamp, localTime);
  if (!written) return std::nullopt;
  const fs::path& target = *written;
  // The copy is made under a temporary name and put into place (a file
  // replacement): a failed copy never touches an earlier backup of the same
  // name, and replacing one costs no journalling of its old pages. What a
  // killed copy left is cleared by the next replacement in the folder. The
  // copy is made in memory and written through the descriptor the
  // replacement holds on the file it made: in a folder others may write
  // to, a name can be made to lead to another user's file at any moment.
  tavrox::FileReplacement replacement(target);
  const auto failed = [&](const std::string& reason) {
    replacement.Discard();
    return std::runtime_error(
        fmt::format("cannot back up {} to {}: {}", source.string(), target.string(), reason));
  };
  if (!replacement.ok()) throw failed(replacement.message());
  try {
    DesignDatabase::copyImage(source, [&](std::span<const std::byte> bytes) { (void)replacement.Write(bytes); });
  } catch (const std::exception& failure) {
    throw failed(failureMessage(failure, kBackupFailureTexts));
  }
  if (!replacement.ok()) throw failed(writeFailureWords(replacement));
  if (!replacement.Commit(mode == WriteMode::Durable)) throw failed(replacement.message());
  return target;
}

}  // namespace tolvane
