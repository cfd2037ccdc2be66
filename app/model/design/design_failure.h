#pragma once
// Why a change of the design was not made, told in the user's words.
#include <stdexcept>
#include <string>

namespace tolvane {

// A change that met the design as another window left it: a group that is
// no longer there, or registers no longer as an edit found them. Nothing
// was stored; what() is the text to show.
class DesignChangedElsewhere : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text that tells the user why a change (or a read) of the design
// failed: SQLite's failures in words of their own that keep the cause (the
// design held by another program, read-only, a full disk, a damaged file, a
// failing disk, anything else), every other error its own text.
[[nodiscard]] std::string failureMessage(const std::exception& error);

// The same text on one line, as the console shows it after "Error: ".
[[nodiscard]] std::string failureLine(const std::exception& error);

}  // namespace tolvane
