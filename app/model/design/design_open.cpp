#include "app/model/design/design_open.h"

#include <string>
#include <utility>

namespace tolvane {

namespace {

OpenOutcome failure(OpenOutcome::Status status, std::string_view message, std::string detail) {
  OpenOutcome outcome;
  outcome.status = status;
  outcome.message = std::string(message);
  outcome.detail = std::move(detail);
  return outcome;
}

OpenOutcome outcomeOf(const DesignFileError& error, bool create) {
  using Kind = DesignFileError::Kind;
  switch (error.kind()) {
    case Kind::Missing:
    case Kind::Unavailable:
      return failure(OpenOutcome::Status::Unavailable, kFileInUseMessage, error.what());
    case Kind::NotADatabase:
    case Kind::NotADesign:
    case Kind::AlreadyExists:
    case Kind::Failed:
      break;
  }
  return failure(OpenOutcome::Status::Invalid, create ? kUnableToCreateMessage : kNotValidMessage, error.what());
}

}  // namespace

OpenOutcome openDesign(DesignState& state, DesignDatabase& database, const std::filesystem::path& file,
                       bool create, const CatalogueReload& reloadCatalogue, ConsoleSink* console) {
  state.databasePath = file.string();
  state.databaseOpen = false;
  state.recordsUsed = 0;

  const auto report = [&](OpenOutcome outcome) {
    if (state.commandLineMode && console) console->write(outcome.message + "\n");
    return outcome;
  };

  try {
    if (create) {
      database.create(file, NewDesignSettings{state.firmwareVersion, state.deviceModelName, state.mapName});
    } else {
      database.open(file);
    }
  } catch (const DesignFileError& error) {
    database.close();
    OpenOutcome outcome = outcomeOf(error, create);
    // A file that was reached but holds no valid design still ends the
    // previous design's list of used addresses.
    if (outcome.status == OpenOutcome::Status::Invalid) state.usedStartingAddresses.clear();
    return report(std::move(outcome));
  }

  state.usedStartingAddresses.clear();
  try {
    if (!create) {
      // The design's own firmware and model win over the ones in use.
      bool reload = false;
      if (const auto firmware = database.setting("Firmware"); firmware && *firmware != state.firmwareVersion) {
        state.firmwareVersion = *firmware;
        reload = true;
      }
      if (const auto model = database.setting("Model"); model && *model != state.deviceModelName) {
        state.deviceModelName = *model;
        state.updateModelId();
        reload = true;
      }
      if (reload && reloadCatalogue) reloadCatalogue(state.firmwareVersion, state.deviceModelName);
      if (const auto mapName = database.setting("MapName")) state.mapName = *mapName;
    }
    for (const auto& group : database.groups()) {
      state.usedStartingAddresses.insert(std::to_string(group.startingAddress));
    }
    state.recordsUsed = database.countRegisters();
  } catch (const std::exception& error) {
    database.close();
    return report(failure(OpenOutcome::Status::Invalid, create ? kUnableToCreateMessage : kNotValidMessage,
                          error.what()));
  }
  state.databaseOpen = true;
  OpenOutcome opened;
  opened.status = OpenOutcome::Status::Opened;
  return opened;
}

}  // namespace tolvane
