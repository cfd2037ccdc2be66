#include "app/model/design/file_checks.h"

#include <sys/stat.h>

#include <system_error>

#include "app/model/settings/paths.h"
#include "app/model/texts/window_texts.h"

namespace tolvane {

namespace fs = std::filesystem;

namespace {

// The system's own bound on the links one name may lead through.
constexpr int kMostLinks = 40;

// A link to nothing yet is written through by the writers, creating the
// file it leads to: such a name is that file. Links that lead on to an
// existing file are left to weakly_canonical.
fs::path throughDanglingLinks(fs::path path) {
  for (int links = 0; links < kMostLinks; ++links) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error)) || fs::exists(path, error)) return path;
    const fs::path target = fs::read_symlink(path, error);
    if (error) return path;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

fs::path resolved(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error) return path.lexically_normal();
  // The folder's own links first, so that a relative target is read from
  // where the link really stands.
  fs::path canonical = fs::weakly_canonical(absolute, error);
  if (error) return absolute.lexically_normal();
  const fs::path target = throughDanglingLinks(canonical);
  if (target == canonical) return canonical;
  canonical = fs::weakly_canonical(target, error);
  return error ? target.lexically_normal() : canonical;
}

}  // namespace

FileIdentity identifyFile(const fs::path& path) {
  FileIdentity identity;
  if (path.empty()) return identity;
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    identity.exists = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
  }
  identity.resolved = resolved(path);
  return identity;
}

bool isSameFile(const FileIdentity& a, const FileIdentity& b) {
  if (a.resolved.empty() || b.resolved.empty()) return false;
  if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
  return a.resolved == b.resolved;
}

bool isSameFile(const fs::path& a, const fs::path& b) {
  if (a.empty() || b.empty()) return false;
  return isSameFile(identifyFile(a), identifyFile(b));
}

bool isOpenDesignFile(const fs::path& path, const DesignState& state) {
  return state.databaseOpen && isSameFile(path, state.databasePath);
}

NewDesignFileCheck checkNewDesignFile(const fs::path& chosen, const DesignState& state) {
  std::error_code error;
  if (!fs::exists(chosen, error)) return NewDesignFileCheck::Create;
  return isOpenDesignFile(chosen, state) ? NewDesignFileCheck::CurrentlyOpen : NewDesignFileCheck::AskOverwrite;
}

DesignCopyCheck checkDesignCopy(const fs::path& source, const fs::path& target, const DesignState& state) {
  using Verdict = DesignCopyCheck::Verdict;
  if (isSameFile(source, target)) return {Verdict::Refuse, texts::kCopySameName};
  if (!isExistingFile(source)) return {Verdict::Refuse, texts::kCopySourceMissing};
  std::error_code error;
  if (fs::exists(target, error)) {
    if (isOpenDesignFile(target, state)) return {Verdict::Refuse, texts::kDatabaseCurrentlyOpen};
    return {Verdict::AskOverwrite, texts::kOverwriteQuestion};
  }
  return {Verdict::Copy, {}};
}

}  // namespace tolvane
