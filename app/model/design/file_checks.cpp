#include "app/model/design/file_checks.h"

#include <system_error>

#include "app/model/settings/paths.h"
#include "app/model/texts/window_texts.h"

namespace tolvane {

namespace fs = std::filesystem;

namespace {

fs::path resolved(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error) return path.lexically_normal();
  fs::path canonical = fs::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal() : canonical;
}

}  // namespace

bool isSameFile(const fs::path& a, const fs::path& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code error;
  if (fs::exists(a, error) && fs::exists(b, error)) {
    const bool same = fs::equivalent(a, b, error);
    if (!error) return same;
  }
  return resolved(a) == resolved(b);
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
