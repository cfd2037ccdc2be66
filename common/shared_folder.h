#pragma once
// Who may be trusted for what stands in a folder. In a folder everyone may
// write to (such as /tmp, with or without the sticky bit) anyone may put a
// link or a file there under a name another user is about to write or
// open, and without the sticky bit rename anything there. An entry there is
// taken only when it belongs to the one who takes it or to the folder's
// owner (who may remove anything in it anyway). This is the rule of
// fs.protected_symlinks and fs.protected_regular, held whatever the
// system's setting, for the entries the program resolves or takes in
// itself.
#include <sys/types.h>

#include <filesystem>
#include <optional>

struct stat;

namespace tavrox {

// Whether the running user may take `entry`, whose own status (links not
// followed) is `status`, as it stands in its folder; `alsoTrusted` is one
// more owner whose entries are taken (the owner of the file an entry goes
// with). Nothing when the folder cannot be looked at, errno then set.
[[nodiscard]] std::optional<bool> TrustedInFolder(const std::filesystem::path& entry, const struct stat& status,
                                                  std::optional<uid_t> alsoTrusted = std::nullopt) noexcept;
// The same rule judged on the status of the folder the entry stands in, as
// read from a descriptor held on that folder (a walk that holds the folder
// cannot be led elsewhere by a rename behind it).
[[nodiscard]] bool TrustedInFolder(const struct stat& folderStatus, const struct stat& status,
                                   std::optional<uid_t> alsoTrusted = std::nullopt) noexcept;

}  // namespace tavrox
