#pragma once
// A locale whose decimal separator is a comma, in force for the life of the
// object: the installed de_DE one when there is one, else one compiled into
// a folder of its own. Numbers read with the C library's own functions
// (atof, strtod) stop at the "." under it.
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/temp_folder.h"

namespace tolvane::testing {

class CommaLocale {
 public:
  CommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
      if (std::setlocale(LC_ALL, name) != nullptr) return;
    }
    folder_.emplace("tolvane-locale");
    const std::string compiled = (*folder_ / "de_DE.UTF-8").string();
    const std::string command = "localedef -i de_DE -f UTF-8 '" + compiled + "' >/dev/null 2>&1";
    // localedef may warn and still write the locale.
    if (std::system(command.c_str()) != 0 && !std::filesystem::exists(compiled)) return;
    ::setenv("LOCPATH", folder_->path().c_str(), 1);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
  }
  ~CommaLocale() {
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
  }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  // Whether the comma is the decimal separator now.
  [[nodiscard]] static bool active() { return std::string(std::localeconv()->decimal_point) == ","; }

 private:
  std::optional<TempFolder> folder_;
};

}  // namespace tolvane::testing
