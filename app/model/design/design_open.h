#pragma once
// Opening (or creating) a design for the program: connects the design
// database, adopts the design's firmware and model into the design state
// (reloading the register catalogue when they change) and rebuilds the
// list of used starting addresses.
#include <filesystem>
#include <functional>
#include <string>

#include "app/model/design/design_database.h"
#include "app/model/design/design_state.h"
#include "app/model/support/console.h"

namespace tolvane {

inline constexpr std::string_view kUnableToCreateMessage = "Unable to create Configuration File";
inline constexpr std::string_view kNotValidMessage = "Not a valid Configuration File";
inline constexpr std::string_view kFileInUseMessage =
    "File may be in use. Close other\napplications and try again";

struct OpenOutcome {
  enum class Status {
    Opened,
    Invalid,      // message is "Not a valid ..." or "Unable to create ..."
    Unavailable,  // the file could not be reached; message holds the reason
    Refused,      // the file is left alone for the reason message gives
  };
  Status status = Status::Unavailable;
  std::string message;  // for the user; kFileInUseMessage when Unavailable
  std::string detail;   // the underlying error, for logs

  [[nodiscard]] bool opened() const noexcept { return status == Status::Opened; }
};

// Called with the firmware and model text when an opened design names ones
// other than those in use, so that the register catalogue follows them.
using CatalogueReload = std::function<void(const std::string& firmware, const std::string& model)>;

// Opens the design at file into database and updates state:
// databasePath, databaseOpen, recordsUsed, firmwareVersion, deviceModelName
// (and deviceModelId), mapName and usedStartingAddresses. With create the
// file is made new with the firmware, model and map name of state. The
// design's own firmware and model replace the ones of state only once
// reloadCatalogue has returned: when it throws, the ones in use stay.
//
// The outcome's message tells the user why an open failed. In batch mode
// (state.commandLineMode) the message of a failed open is also written to
// console, followed by "\n" (a refusal on one line after "Error: ", as the
// job's other errors); the window shows outcomes itself.
OpenOutcome openDesign(DesignState& state, DesignDatabase& database, const std::filesystem::path& file,
                       bool create, const CatalogueReload& reloadCatalogue, ConsoleSink* console = nullptr);

// Creates a new design at file with the given firmware, target and map
// name, which become the ones of state only once the design exists.
// Otherwise as openDesign with create.
OpenOutcome createDesign(DesignState& state, DesignDatabase& database, const std::filesystem::path& file,
                         const NewDesignSettings& newDesign, ConsoleSink* console = nullptr);

// The firmware and target the open design's Settings name, read as an open
// reads them: a missing row reads as the one of state.
struct StoredTarget {
  std::string firmware;
  std::string model;
};
[[nodiscard]] StoredTarget storedTarget(DesignDatabase& database, const DesignState& state);

// For a change chosen from the catalogue in use (registers picked from it,
// units from its classes, a move from its target): run inside the change's
// write transaction, throws DesignChangedElsewhere when the design's
// Settings no longer name the firmware and target of state, because
// another window moved the design meanwhile.
void requireStoredTarget(DesignDatabase& database, const DesignState& state);

}  // namespace tolvane
