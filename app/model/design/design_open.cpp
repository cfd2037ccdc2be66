#include "app/model/design/design_open.h"

#include <optional>
#include <string>
#include <utility>

#include "app/model/design/design_failure.h"
#include "app/model/texts/design_change_texts.h"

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
    case Kind::ForeignJournal:
    case Kind::Refused:
      return failure(OpenOutcome::Status::Refused, error.what(), error.what());
    case Kind::NotADatabase:
    case Kind::NotADesign:
    case Kind::AlreadyExists:
    case Kind::Failed:
      break;
  }
  return failure(OpenOutcome::Status::Invalid, create ? kUnableToCreateMessage : kNotValidMessage, error.what());
}

}  // namespace

namespace {

OpenOutcome openOrCreate(DesignState& state, DesignDatabase& database, const std::filesystem::path& file,
                         const NewDesignSettings* newDesign, const CatalogueReload& reloadCatalogue,
                         ConsoleSink* console) {
  const bool create = newDesign != nullptr;
  state.databasePath = file.string();
  state.databaseOpen = false;
  state.recordsUsed = 0;

  const auto report = [&](OpenOutcome outcome) {
    if (state.commandLineMode && console) {
      if (outcome.status == OpenOutcome::Status::Refused) {
        // A refusal is one line of the job's output, as every other error.
        std::string line = outcome.message;
        for (char& c : line) {
          if (c == '\n') c = ' ';
        }
        console->write("Error: " + line + "\n");
      } else {
        console->write(outcome.message + "\n");
      }
    }
    return outcome;
  };

  try {
    if (create) {
      database.create(file, *newDesign);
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
      // The design's own firmware and model win over the ones in use, once
      // their catalogue has loaded: until then the ones in use stay.
      const std::string firmware = database.setting("Firmware").value_or(state.firmwareVersion);
      const std::string model = database.setting("Model").value_or(state.deviceModelName);
      if (firmware != state.firmwareVersion || model != state.deviceModelName) {
        if (reloadCatalogue) reloadCatalogue(firmware, model);
        state.firmwareVersion = firmware;
        if (model != state.deviceModelName) {
          state.deviceModelName = model;
          state.updateModelId();
        }
      }
      if (const auto mapName = database.setting("MapName")) state.mapName = *mapName;
    }
    // Only the addresses count here: the names are not read whole.
    for (const auto& group : database.groups(TextExtent::Shown)) {
      // A group whose address is not a number uses none.
      if (!group.addressNotANumber) state.usedStartingAddresses.insert(std::to_string(group.startingAddress));
    }
    state.recordsUsed = database.countRegisters();
  } catch (const std::exception& error) {
    // A file beside the design refused at the first reads (put there the
    // moment the design was opened) is told as at the open.
    const std::optional<DoorRefusal> refusal = doorRefusalBehind(error);
    database.close();
    if (refusal) {
      return report(failure(OpenOutcome::Status::Refused, designNotOpenedMessage(file, *refusal, create), error.what()));
    }
    return report(failure(OpenOutcome::Status::Invalid, create ? kUnableToCreateMessage : kNotValidMessage,
                          error.what()));
  }
  if (create) {
    state.firmwareVersion = newDesign->firmware;
    state.deviceModelName = newDesign->model;
    state.updateModelId();
    state.mapName = newDesign->mapName;
  }
  state.databaseOpen = true;
  OpenOutcome opened;
  opened.status = OpenOutcome::Status::Opened;
  return opened;
}

}  // namespace

OpenOutcome openDesign(DesignState& state, DesignDatabase& database, const std::filesystem::path& file,
                       bool create, const CatalogueReload& reloadCatalogue, ConsoleSink* console) {
  if (!create) return openOrCreate(state, database, file, nullptr, reloadCatalogue, console);
  const NewDesignSettings newDesign{state.firmwareVersion, state.deviceModelName, state.mapName};
  return openOrCreate(state, database, file, &newDesign, reloadCatalogue, console);
}

OpenOutcome createDesign(DesignState& state, DesignDatabase& database, const std::filesystem::path& file,
                         const NewDesignSettings& newDesign, ConsoleSink* console) {
  return openOrCreate(state, database, file, &newDesign, {}, console);
}

StoredTarget storedTarget(DesignDatabase& database, const DesignState& state) {
  return {database.setting("Firmware").value_or(state.firmwareVersion),
          database.setting("Model").value_or(state.deviceModelName)};
}

void requireStoredTarget(DesignDatabase& database, const DesignState& state) {
  const StoredTarget stored = storedTarget(database, state);
  if (stored.firmware != state.firmwareVersion || stored.model != state.deviceModelName) {
    throw DesignChangedElsewhere(std::string(texts::kTargetChanged));
  }
}

}  // namespace tolvane
