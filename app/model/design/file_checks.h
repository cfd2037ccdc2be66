#pragma once
// Checks the file commands make before they create or copy a design: the
// same file under two names is one file, and the open design is never
// overwritten.
#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "app/model/design/design_state.h"

namespace tolvane {

// Whether two paths name one file: the same file on disk when both exist
// (links included), else the same absolute path once ".", ".." and
// symbolic links of the existing part are resolved; a link to a file not
// made yet names that file, as a writer through the link would make it.
[[nodiscard]] bool isSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// What isSameFile compares of a path, found once for callers that compare
// one path with many.
struct FileIdentity {
  bool exists = false;  // the file the path leads to, when there is one
  dev_t device = 0;
  ino_t inode = 0;
  std::filesystem::path resolved;  // empty for an empty path
};
[[nodiscard]] FileIdentity identifyFile(const std::filesystem::path& path);
[[nodiscard]] bool isSameFile(const FileIdentity& a, const FileIdentity& b);

// Whether path names the file of the design that is open now.
[[nodiscard]] bool isOpenDesignFile(const std::filesystem::path& path, const DesignState& state);

// What New Database may do with the file chosen in its save dialog.
enum class NewDesignFileCheck {
  Create,         // no file there
  AskOverwrite,   // another file is there: ask before replacing it
  CurrentlyOpen,  // the open design's file: refused (kDatabaseCurrentlyOpen)
};
[[nodiscard]] NewDesignFileCheck checkNewDesignFile(const std::filesystem::path& chosen, const DesignState& state);

// What New from Existing may do with a source and a target file, checked
// in this order: the same name twice, a missing source, a target that is
// the open design, a target that exists.
struct DesignCopyCheck {
  enum class Verdict { Copy, AskOverwrite, Refuse };
  Verdict verdict = Verdict::Copy;
  std::string_view message;  // the refusal's text, or the overwrite question
};
[[nodiscard]] DesignCopyCheck checkDesignCopy(const std::filesystem::path& source,
                                              const std::filesystem::path& target, const DesignState& state);

}  // namespace tolvane
