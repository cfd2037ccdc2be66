#include "app/model/session/design_session.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <tuple>
#include <utility>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/catalogue/register_classes.h"
#include "app/model/design/backup.h"
#include "app/model/design/design_failure.h"
#include "app/model/design/group_layout.h"
#include "app/model/design/register_fields.h"
#include "app/model/rules/target_rules.h"
#include "app/model/settings/general_options.h"
#include "app/model/settings/paths.h"
#include "app/model/settings/recent_files.h"
#include "app/model/settings/settings_keys.h"
#include "app/model/texts/design_change_texts.h"
#include "app/model/texts/window_texts.h"

namespace tolvane {

namespace fs = std::filesystem;

namespace {

std::string textOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

}  // namespace

DesignSession::DesignSession(const CatalogueLibrary& library, fs::path settingsFile, SessionUse use)
    : library_(library), settings_(std::move(settingsFile)) {
  state_.currentFirmwareVersion = textOf(library_.currentFirmwareVersion());
  state_.firmwareVersion = state_.currentFirmwareVersion;
  state_.deviceModelName = std::string(kStartupModelName);
  state_.deviceModelId = kStartupModelId;
  state_.commandLineMode = use == SessionUse::Batch;
  // A job never shows the start-up catalogue: its design's open or its
  // move to the job's target loads the one it needs.
  if (use == SessionUse::Window) {
    catalogue_ = CatalogueTable::load(library_, state_.firmwareVersion, state_.deviceModelName, debugAccess());
    state_.overrideListSize = catalogue_.overrideListSize();
  }
  loadRecentFiles(settings_, state_.recentFiles);
  if (state_.recentFiles.size() > kMaxRecentFiles) state_.recentFiles.resize(kMaxRecentFiles);
}

DesignSession::~DesignSession() = default;

const RegisterClasses& DesignSession::registerClasses() {
  if (!registerClasses_) registerClasses_ = buildRegisterClasses(catalogue_);
  return *registerClasses_;
}

int DesignSession::debugAccess() const {
  return settings_.readInteger(kDebugSection, kDebugAccessKey, kDebugAccessDefault);
}

ProgressSink& DesignSession::progress() noexcept { return progress_ != nullptr ? *progress_ : noProgress_; }

// --- observers ---

void DesignSession::addObserver(SessionObserver& observer) {
  if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end()) {
    observers_.push_back(&observer);
  }
}

void DesignSession::removeObserver(SessionObserver& observer) noexcept {
  std::erase(observers_, &observer);
}

void DesignSession::notify(void (SessionObserver::*event)()) {
  // An observer may add or remove observers (itself included) while it is
  // told; those removed meanwhile are not told any more.
  const std::vector<SessionObserver*> observers = observers_;
  std::exception_ptr firstFailure;
  for (SessionObserver* observer : observers) {
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) continue;
    try {
      (observer->*event)();
    } catch (...) {
      if (!firstFailure) firstFailure = std::current_exception();
    }
  }
  if (firstFailure) std::rethrow_exception(firstFailure);
}

void DesignSession::requireOpenDesign() const {
  if (!state_.databaseOpen) throw std::logic_error("no design is open");
}

void DesignSession::replaceCatalogue(CatalogueTable&& catalogue) {
  catalogue_ = std::move(catalogue);
  state_.overrideListSize = catalogue_.overrideListSize();
  registerClasses_.reset();
  notify(&SessionObserver::catalogueReplaced);
}

void DesignSession::refreshCounts() {
  keepCounts(state_.databaseOpen ? database_.inTransaction([this] { return readCounts(); }) : Counts{});
}

DesignSession::Counts DesignSession::readCounts() {
  Counts read;
  read.dataVersion = database_.dataVersion();
  // The names as far as a view shows them: any other change of them moves
  // the data version.
  read.groups = database_.groups(TextExtent::Shown);
  read.recordsUsed = database_.countRegisters();
  read.used = usedStartingAddresses(read.groups);
  read.groupCount = read.groups.size();
  return read;
}

DesignSession::Counts DesignSession::counts() const {
  return {state_.usedStartingAddresses, groupCount_, state_.recordsUsed, groupsRead_, dataVersionRead_};
}

void DesignSession::keepCounts(Counts&& counts) noexcept {
  state_.usedStartingAddresses = std::move(counts.used);
  groupCount_ = counts.groupCount;
  state_.recordsUsed = counts.recordsUsed;
  groupsRead_ = std::move(counts.groups);
  dataVersionRead_ = counts.dataVersion;
}

bool DesignSession::changedSinceLastRead() {
  if (!state_.databaseOpen) return false;
  const auto sameGroup = [](const GroupRow& a, const GroupRow& b) {
    return std::tie(a.blockId, a.blockName, a.startingAddress, a.dataType, a.isOverlapping, a.addressNotANumber) ==
           std::tie(b.blockId, b.blockName, b.startingAddress, b.dataType, b.isOverlapping, b.addressNotANumber);
  };
  // The data version catches what keeps the counts, a register's name or
  // units among them.
  return database_.dataVersion() != dataVersionRead_ || database_.countRegisters() != state_.recordsUsed ||
         !std::ranges::equal(database_.groups(TextExtent::Shown), groupsRead_, sameGroup);
}

void DesignSession::storeChange(const std::function<RowsWritten()>& change) {
  StoredSettings stored;
  RowsWritten written;
  bool changedElsewhere = false;
  keepingCountsOnFailure([&] {
    database_.inWriteTransaction([&] {
      // What another window stored since this one last read the design:
      // the views read it again with the change.
      changedElsewhere = changedSinceLastRead();
      written = change();
      refreshCounts();
      stored = storedSettings();
    });
  });
  // Stored: the views learn of another window's changes (rows, a move, a
  // name) without a word should one of them fail to read them now.
  if (showStoredSettings(stored) || changedElsewhere) {
    tellViewsRowsChanged();
    return;
  }
  try {
    if (written.groups) notify(&SessionObserver::groupsChanged);
    if (written.registers) notify(&SessionObserver::registersChanged);
  } catch (...) {
    // A view still shows what the design held before: the next check has
    // every view read it again.
    dataVersionRead_.reset();
    throw;
  }
}

bool DesignSession::showChangesMadeElsewhere() noexcept {
  if (!state_.databaseOpen || !database_.isOpen() || database_.transactionRunning()) return false;
  bool shown = false;
  try {
    database_.withoutWaitingOnLocks([&] {
      database_.inTransaction([&] {
        const std::optional<std::int64_t> version = database_.dataVersionWithoutWaiting();
        if (!version || version == dataVersionRead_) return;
        if (betweenLookReads_) betweenLookReads_();
        // The views are told inside the read transaction: whatever of the
        // design they read beyond the re-read is of the same state.
        showReread(rereadDesign());
        shown = true;
      });
    });
  } catch (...) {
    // Busy or refused now: what is shown stays until the next check.
  }
  return shown;
}

void DesignSession::keepingCountsOnFailure(const std::function<void()>& work) {
  Counts before = counts();
  try {
    work();
  } catch (const DesignChangedElsewhere&) {
    keepCounts(std::move(before));
    reshowDesign();
    throw;
  } catch (...) {
    keepCounts(std::move(before));
    throw;
  }
}

DesignSession::StoredSettings DesignSession::storedSettings() {
  return {storedTarget(database_, state_), database_.setting("MapName")};
}

bool DesignSession::showStoredSettings(const StoredSettings& stored) noexcept {
  const bool moved = stored.target.firmware != state_.firmwareVersion || stored.target.model != state_.deviceModelName;
  const bool renamed = stored.mapName && *stored.mapName != state_.mapName;
  if (!moved && !renamed) return false;
  if (renamed) state_.mapName = *stored.mapName;
  if (moved) {
    try {
      // As an open does: the catalogue first, then the pair in use.
      CatalogueTable loaded = CatalogueTable::load(library_, stored.target.firmware, stored.target.model, debugAccess());
      state_.firmwareVersion = stored.target.firmware;
      state_.deviceModelName = stored.target.model;
      state_.deviceModelId = library_.modelId(state_.deviceModelName.c_str());
      replaceCatalogue(std::move(loaded));
    } catch (...) {
      // The catalogue in use stays, and with it the pair it was loaded
      // for: every change chosen from it is refused again until the
      // design's own catalogue loads, or the design is opened again.
    }
  }
  try {
    notify(&SessionObserver::designSettingsChanged);
  } catch (...) {
    // A view that cannot show the captions now shows them with the next change.
  }
  // Rows taken from the previous catalogue were dropped: the views read
  // them again.
  return moved;
}

void DesignSession::reshowDesign() noexcept {
  try {
    database_.inTransaction([this] { showReread(rereadDesign()); });
  } catch (...) {
    // Nothing of it shows, and the version remembered stays: the next check
    // or change shows the design.
  }
}

DesignSession::DesignReread DesignSession::rereadDesign() {
  DesignReread reread;
  reread.counts = readCounts();
  // Every group's, in one statement: the views may show any group once
  // they have read the groups.
  std::vector<RegisterRow> rows = database_.allRegisters(TextExtent::Shown);
  for (RegisterRow& row : rows) reread.registers[row.blockId].push_back(std::move(row));
  reread.stored = storedSettings();
  return reread;
}

void DesignSession::showReread(DesignReread&& reread) noexcept {
  keepCounts(std::move(reread.counts));
  (void)showStoredSettings(reread.stored);
  rereadRegisters_ = &reread.registers;
  tellViewsRowsChanged();
  rereadRegisters_ = nullptr;
}

void DesignSession::tellViewsRowsChanged() noexcept {
  for (const auto event : {&SessionObserver::groupsChanged, &SessionObserver::registersChanged}) {
    try {
      notify(event);
    } catch (...) {
      // A view that cannot read the design now reads it with the next check
      // or change.
      dataVersionRead_.reset();
    }
  }
}

GroupRow DesignSession::storedGroup(std::int64_t blockId) {
  std::optional<GroupRow> row = database_.group(blockId);
  if (!row) throw DesignChangedElsewhere(std::string(texts::kGroupGone));
  return std::move(*row);
}

// --- opening and closing ---

SessionOpenResult DesignSession::create(const fs::path& file, const NewDesignSettings& design, bool refresh) {
  // The new design's catalogue comes first, so that the firmware and
  // target in use never name a catalogue that is not loaded.
  std::optional<CatalogueTable> previous;
  if (design.firmware != catalogue_.firmwareVersion() || design.model != catalogue_.deviceModelName()) {
    CatalogueTable fresh = CatalogueTable::load(library_, design.firmware, design.model, debugAccess());
    previous.emplace(std::move(catalogue_));
    replaceCatalogue(std::move(fresh));
  }
  SessionOpenResult result = openFile(file, &design, refresh, RecentFileEntry::MoveToTop);
  if (!result.outcome.opened() && previous) {
    // Nothing was created: the catalogue of the firmware and target in use
    // comes back.
    replaceCatalogue(std::move(*previous));
    notify(&SessionObserver::designSettingsChanged);
  }
  return result;
}

SessionOpenResult DesignSession::open(const fs::path& file, bool create, bool refresh, RecentFileEntry recent) {
  if (!create) return openFile(file, nullptr, refresh, recent);
  const NewDesignSettings design{state_.firmwareVersion, state_.deviceModelName, state_.mapName};
  return openFile(file, &design, refresh, recent);
}

SessionOpenResult DesignSession::openFile(const fs::path& file, const NewDesignSettings* newDesign, bool refresh,
                                          RecentFileEntry recent) {
  std::optional<CatalogueTable> loaded;
  const CatalogueReload reload = [&](const std::string& firmware, const std::string& model) {
    loaded = CatalogueTable::load(library_, firmware, model, debugAccess());
  };

  SessionOpenResult result;
  result.outcome = newDesign != nullptr ? createDesign(state_, database_, file, *newDesign, console_)
                                        : openDesign(state_, database_, file, false, reload, console_);
  registerClasses_.reset();
  if (loaded) replaceCatalogue(std::move(*loaded));
  refreshCounts();
  if (!result.outcome.opened()) {
    database_.close();
    notify(&SessionObserver::designClosed);
    notify(&SessionObserver::designSettingsChanged);
    return result;
  }
  notify(&SessionObserver::designOpened);
  notify(&SessionObserver::designSettingsChanged);

  // The common tail of every open of the window.
  if (refresh) {
    try {
      // Re-resolution and the overlap marks are stored together. They write
      // only what is out of date, and take the design's write lock, waiting
      // for another program as every change does, once they have to.
      RetargetContext context{state_, database_, catalogue_, library_, progress(), debugAccess()};
      database_.inTransactionLockingWhenWriting([&] {
        retargetAfterOpen(context, state_.firmwareVersion, state_.deviceModelName);
        updateOverlapFlags(database_);
      });
      registerClasses_.reset();
      state_.overrideListSize = catalogue_.overrideListSize();
      notify(&SessionObserver::catalogueReplaced);
      refreshCounts();
    } catch (const std::exception& error) {
      // A design whose registers may not match its catalogue is not left
      // open: the open failed.
      result.refreshError = error.what();
      if (const auto refusal = doorRefusalBehind(error)) result.refreshRefused = designNotOpenedMessage(file, *refusal);
      closeDesign();
      return result;
    }
  }
  if (recent == RecentFileEntry::MoveToTop && !file.empty()) addRecentFile(state_.recentFiles, file.string());
  if (refresh) {
    notify(&SessionObserver::groupsChanged);
    notify(&SessionObserver::registersChanged);
    notify(&SessionObserver::designSettingsChanged);
  }
  return result;
}

void DesignSession::closeDesign() {
  if (!database_.isOpen() && !state_.databaseOpen) return;
  database_.close();
  state_.databaseOpen = false;
  refreshCounts();
  notify(&SessionObserver::designClosed);
  notify(&SessionObserver::designSettingsChanged);
}

bool DesignSession::removeFileForNewDesign(const fs::path& file) {
  std::error_code error;
  if (fs::is_directory(file, error)) return false;
  // The open design stays open when the old file cannot go, or when it
  // cannot even be told whether it went: nothing is lost. (No file at all
  // is no error.)
  fs::remove(file, error);
  if (error) return false;
  if (fs::symlink_status(file, error).type() != fs::file_type::not_found) return false;
  // A journal left beside the old file would be played into the new one.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) fs::remove(fs::path(file.string() + suffix), error);
  closeDesign();
  return true;
}

// --- batch jobs ---

void DesignSession::beginBatchJob(BatchJobRequest job) {
  state_.commandLineMode = true;
  state_.deviceModelId = job.deviceModelId;
  state_.maxFileSize = job.maxFileSize;
  job_ = std::move(job);
}

std::optional<RetargetOutcome> DesignSession::openJobDesign() {
  if (!job_) throw std::logic_error("no batch job was begun");
  const BatchJobRequest& job = *job_;
  const auto announce = [this](const std::string& line) {
    if (console_ != nullptr) console_->write(line);
  };
  announce("Info: Open Database File: " + job.design + "\n");
  // A failed open has written its own line.
  if (!open(job.design, false, false).succeeded()) return std::nullopt;
  // The asset code and the move are stored together: a job that stops
  // anywhere in between (killed, or failing) leaves the design as it was.
  return database_.inWriteTransaction([&] {
    database_.setSetting("AssetXmlCode", job.assetXmlCode);
    announce("Info: Upgrade Target to: " + job.model + " (" + job.firmware + ")\n");
    return retarget(job.firmware, job.model, true);
  });
}

void DesignSession::loadGeneralOptions(GeneralOptions& options) {
  settings_.reload();
  options.load(settings_);
}

void DesignSession::saveGeneralOptions(const GeneralOptions& options) {
  if (options.unitChanges() != UnitChanges::AllRegisters || !state_.databaseOpen) {
    storeSettings([&] { options.save(settings_); });
    return;
  }
  // The units are applied from the settings, so these are written first,
  // inside the design's write transaction: a design that cannot be written
  // leaves them untouched, and one that refuses the units at the end gets
  // the old options written back.
  GeneralOptions previous;
  previous.load(settings_);
  bool saved = false;
  bool applied = false;
  try {
    database_.inWriteTransaction([&] {
      storeSettings([&] { options.save(settings_); });
      saved = true;
      applyDefaultUnitsToAllGroups();
      applied = true;
    });
  } catch (const std::exception&) {
    // The views were told of units that were not stored after all.
    if (applied) tellViewsRowsChanged();
    if (!saved) throw;
    try {
      storeSettings([&] { previous.save(settings_); });
    } catch (const std::exception&) {
      throw std::runtime_error(std::string(texts::kOptionsSavedUnitsNotApplied));
    }
    throw;
  }
}

// --- recent files and folders ---

void DesignSession::removeRecentFile(const std::string& path) { std::erase(state_.recentFiles, path); }

void DesignSession::saveRecentFiles() {
  storeSettings([&] { tolvane::saveRecentFiles(settings_, state_.recentFiles); });
}

void DesignSession::storeSettings(const std::function<void()>& write) {
  try {
    write();
  } catch (const SettingsFileReadOnly& refused) {
    // The user marked the file not to be changed: the values held serve
    // until the file is read again, and the user hears of it once.
    if (settingsReadOnlyMet_) return;
    settingsReadOnlyMet_ = true;
    settingsNotice_ = refused.what();
  }
}

std::optional<std::string> DesignSession::takeSettingsNotice() { return std::exchange(settingsNotice_, std::nullopt); }

std::optional<std::string> DesignSession::takeTargetNotice() { return std::exchange(targetNotice_, std::nullopt); }

std::string DesignSession::configurationsDirectory() const {
  return settings_.readString(kCommonSection, kConfigurationsDirectoryKey, defaultConfigurationsFolder());
}

std::string DesignSession::mapsDirectory() const {
  return settings_.readString(kCommonSection, kMapsDirectoryKey, defaultMapsFolder());
}

void DesignSession::rememberConfigurationsFolder(const fs::path& file) {
  storeSettings([&] { settings_.writeString(kCommonSection, kConfigurationsDirectoryKey, folderWithDelimiter(file)); });
}

void DesignSession::rememberMapsFolder(const fs::path& file) {
  storeSettings([&] { settings_.writeString(kCommonSection, kMapsDirectoryKey, folderWithDelimiter(file)); });
}

fs::path DesignSession::helpManualFile() const {
  const fs::path fallback = programFilePath().parent_path() / kManualFileDefault;
  return fs::path(settings_.readString(kCommonSection, kManualFileKey, fallback.string()));
}

// --- the design's settings ---

RetargetOutcome DesignSession::retarget(const std::string& firmware, const std::string& model, bool force) {
  requireOpenDesign();
  RetargetContext context{state_, database_, catalogue_, library_, progress(), debugAccess()};
  // Change Target ends as a reopen of the design would: what another
  // window changed meanwhile (groups, the map name) shows too, read in the
  // move's own transaction. An open and a job read all of it themselves.
  StoredSettings stored;
  std::function<void()> alsoRead;
  if (!force) {
    alsoRead = [&] {
      refreshCounts();
      stored = storedSettings();
    };
  }
  // When another window moved the design, it is shown on its own target.
  RetargetOutcome outcome;
  keepingCountsOnFailure([&] { outcome = retargetDesign(context, firmware, model, force, alsoRead); });
  if (!outcome.ran) {
    // Nothing to move; the design is still shown as it now is: what another
    // window stored meanwhile (groups, registers, the map name) shows, and
    // the views hear nothing when nothing changed.
    if (!force) {
      bool changedElsewhere = false;
      database_.inTransaction([&] {
        changedElsewhere = changedSinceLastRead();
        refreshCounts();
        stored = storedSettings();
      });
      if (showStoredSettings(stored) || changedElsewhere) tellViewsRowsChanged();
    }
    return outcome;
  }
  registerClasses_.reset();
  notify(&SessionObserver::catalogueReplaced);
  if (!force) {
    (void)showStoredSettings(stored);
    notify(&SessionObserver::groupsChanged);
  }
  notify(&SessionObserver::registersChanged);
  notify(&SessionObserver::designSettingsChanged);
  return outcome;
}

void DesignSession::setMapName(const std::string& mapName) {
  requireOpenDesign();
  // Locate-or-append reads before it writes. The change reads the name
  // back from the design and shows it, as every change does.
  storeChange([&] {
    database_.setSetting("MapName", mapName);
    return RowsWritten{};
  });
}

// --- groups and registers ---

// While the views are told of a re-read, what they show comes from it (the
// groups and registers as far as a view shows them); a whole read goes to
// the design, inside the re-read's transaction.
std::vector<GroupRow> DesignSession::groups(TextExtent texts) {
  if (rereadRegisters_ != nullptr && texts == TextExtent::Shown) return groupsRead_;
  return state_.databaseOpen ? database_.groups(texts) : std::vector<GroupRow>{};
}

std::optional<GroupRow> DesignSession::group(std::int64_t blockId, TextExtent texts) {
  if (rereadRegisters_ != nullptr && texts == TextExtent::Shown) {
    const auto found = std::ranges::find(groupsRead_, blockId, &GroupRow::blockId);
    return found != groupsRead_.end() ? std::optional<GroupRow>(*found) : std::nullopt;
  }
  return state_.databaseOpen ? database_.group(blockId, texts) : std::nullopt;
}

std::vector<RegisterRow> DesignSession::registers(std::int64_t blockId, TextExtent texts) {
  if (rereadRegisters_ != nullptr && texts == TextExtent::Shown) {
    const auto found = rereadRegisters_->find(blockId);
    return found != rereadRegisters_->end() ? found->second : std::vector<RegisterRow>{};
  }
  return state_.databaseOpen ? database_.registers(blockId, texts) : std::vector<RegisterRow>{};
}

std::int64_t DesignSession::addGroup() {
  requireOpenDesign();
  // The window offers Add Group only while the design it shows has room.
  if (groupCount_ >= kMaxGroups) throw std::logic_error("the design already holds the most groups it can");
  std::int64_t blockId = 0;
  storeChange([&] {
    // The groups as the design holds them now, not as this window last saw
    // them: another window may have added some meanwhile, up to the limit.
    const std::vector<GroupRow> rows = database_.groups(TextExtent::Shown);
    if (rows.size() >= kMaxGroups) throw DesignChangedElsewhere(std::string(texts::kGroupLimitReached));
    const UsedStartingAddresses used = usedStartingAddresses(rows);
    const LastRegisterAddress lastRegisterAddress = [&](std::int64_t startingAddress) -> std::optional<std::int64_t> {
      const auto found = std::find_if(rows.begin(), rows.end(), [&](const GroupRow& row) {
        return !row.addressNotANumber && row.startingAddress == startingAddress;
      });
      if (found == rows.end()) return std::nullopt;
      const std::vector<RegisterRow> registers = database_.registers(found->blockId);
      if (registers.empty()) return std::nullopt;
      return trueModbusAddress(registers.back().modbusId, found->dataType, found->startingAddress);
    };
    const std::optional<std::int64_t> address = suggestGroupAddress(used, lastRegisterAddress);
    if (!address) throw GroupRefused(std::string(texts::kNoRoomAfterLastGroup));
    GroupRow added;
    added.blockName = std::string(kNewGroupName);
    added.startingAddress = *address;
    added.dataType = kNewGroupDataType;
    added.isOverlapping = false;
    blockId = database_.insertGroup(added);
    updateOverlapFlags(database_);
    return RowsWritten{.groups = true};
  });
  return blockId;
}

void DesignSession::deleteGroup(std::int64_t blockId) {
  requireOpenDesign();
  storeChange([&] {
    (void)storedGroup(blockId);
    database_.deleteGroup(blockId);
    updateOverlapFlags(database_);
    return RowsWritten{.groups = true, .registers = true};
  });
}

StartingAddressCheck DesignSession::changeStartingAddress(std::int64_t blockId, std::string_view typed) {
  requireOpenDesign();
  // What is refused whatever the design holds needs no look at it.
  StartingAddressCheck check = checkStartingAddress(typed, {});
  if (!check.accepted) return check;
  storeChange([&] {
    GroupRow row = storedGroup(blockId);
    // Compared with the addresses the design holds now (another window may
    // have taken one meanwhile); the group's own is no error.
    const UsedStartingAddresses used = usedStartingAddresses(database_.groups(TextExtent::Shown));
    // A group whose address is not a number has none to type again.
    const std::optional<std::int64_t> current =
        row.addressNotANumber ? std::nullopt : std::optional<std::int64_t>(row.startingAddress);
    check = checkStartingAddress(typed, used, current);
    if (!check.accepted || check.value == current) return RowsWritten{};
    row.startingAddress = check.value;
    row.addressNotANumber.reset();
    database_.updateGroup(row);
    updateOverlapFlags(database_);
    // The registers' addresses follow their group's.
    return RowsWritten{.groups = true, .registers = true};
  });
  return check;
}

void DesignSession::renameGroup(std::int64_t blockId, std::string_view name) {
  requireOpenDesign();
  storeChange([&] {
    GroupRow row = storedGroup(blockId);
    const std::string_view kept = cutToCodePoints(name, kGroupNameMaxChars);
    if (row.blockName == kept) return RowsWritten{};
    row.blockName = std::string(kept);
    database_.updateGroup(row);
    return RowsWritten{.groups = true};
  });
}

void DesignSession::changeRegisterSize(std::int64_t blockId, std::int32_t dataType) {
  requireOpenDesign();
  if (registerSizeText(dataType).empty()) throw std::invalid_argument("not a register size");
  storeChange([&] {
    GroupRow row = storedGroup(blockId);
    if (row.dataType == dataType) return RowsWritten{};
    // The registers as they are now: another window may have added one
    // that fixes the group's size since this one offered the change.
    if (!registerSizeChangeAllowed(database_.registers(blockId))) {
      throw DesignChangedElsewhere(std::string(texts::kRegisterSizeFixed));
    }
    row.dataType = dataType;
    renumberRegisters(database_, blockId);
    database_.updateGroup(row);
    updateOverlapFlags(database_);
    return RowsWritten{.groups = true, .registers = true};
  });
}

void DesignSession::applyDefaultUnits(std::int64_t blockId) {
  requireOpenDesign();
  const RegisterClasses& classes = registerClasses();
  storeChange([&] {
    (void)storedGroup(blockId);
    requireStoredTarget(database_, state_);
    tolvane::applyDefaultUnits(database_, blockId, classes, settings_, catalogue_.isOlderFirmware());
    return RowsWritten{.registers = true};
  });
}

void DesignSession::applyDefaultUnitsToAllGroups() {
  requireOpenDesign();
  const RegisterClasses& classes = registerClasses();
  storeChange([&] {
    requireStoredTarget(database_, state_);
    for (const GroupRow& row : database_.groups(TextExtent::Shown)) {
      tolvane::applyDefaultUnits(database_, row.blockId, classes, settings_, catalogue_.isOlderFirmware());
    }
    return RowsWritten{.registers = true};
  });
}

void DesignSession::refreshOverlapFlags() {
  requireOpenDesign();
  storeChange([&] {
    updateOverlapFlags(database_);
    return RowsWritten{.groups = true};
  });
}

// --- Edit Registers ---

GroupEditor DesignSession::beginGroupEdit(std::int64_t blockId) {
  requireOpenDesign();
  targetNotice_.reset();
  // The group and its registers as they stand together, with the target
  // the design names: one read.
  std::optional<GroupRow> group;
  std::vector<RegisterRow> registers;
  StoredSettings stored;
  database_.inTransaction([&] {
    group = database_.group(blockId);
    if (group) registers = database_.registers(blockId);
    stored = storedSettings();
  });
  if (!group) {
    reshowDesign();
    throw DesignChangedElsewhere(std::string(texts::kGroupGone));
  }
  // The editor offers the registers of the design's own target: when
  // another window moved the design since this one loaded its catalogue,
  // the design is shown on its new target first, as a reopen would, and
  // the user is told why before the editor opens. (Its OK would otherwise
  // refuse every register picked from the catalogue before.)
  if (showStoredSettings(stored)) {
    reshowDesign();
    if (state_.firmwareVersion == stored.target.firmware && state_.deviceModelName == stored.target.model) {
      targetNotice_ = std::string(texts::kTargetChangedBeforeEdit);
    }
  }
  return GroupEditor(std::move(*group), std::move(registers), catalogue_, settings_);
}

void DesignSession::storeGroupEdit(const GroupEditor& editor) {
  requireOpenDesign();
  if (!editor.changed()) return;
  storeChange([&] {
    // Registers and units chosen from the catalogue in use are the
    // design's only while it is still on that catalogue's target.
    if (editor.chosenFromCatalogue()) requireStoredTarget(database_, state_);
    editor.store(database_);
    updateOverlapFlags(database_);
    // Told below, where nothing may throw.
    return RowsWritten{};
  });
  // Stored: nothing may throw from here on, so that the editor never takes
  // the stored rows for lost.
  tellViewsRowsChanged();
}

// --- what the window shows ---

GroupCountView DesignSession::groupCountView() const {
  return tolvane::groupCountView(groupCount_, state_.deviceModelId);
}

TargetView DesignSession::targetView() const {
  if (!state_.databaseOpen) return {std::string(texts::kUnknownTarget), false};
  return {targetCaption(state_.deviceModelName, state_.firmwareVersion),
          newerFirmwareNoteVisible(state_.deviceModelName, state_.firmwareVersion, library_)};
}

std::string_view DesignSession::mapTitle() const {
  // A design that failed to open, or was closed, leaves no name behind.
  if (!state_.databaseOpen || state_.mapName.empty()) return texts::kNoMapLoaded;
  return state_.mapName;
}

std::string DesignSession::statusText() const {
  if (!state_.databaseOpen || state_.databasePath.empty()) return {};
  return std::string(texts::kCurrentFilePrefix) + state_.databasePath;
}

ActionStates DesignSession::actionStates(std::optional<std::int64_t> focusedBlockId) {
  // Only the numbers of each register count here: its texts are not read whole.
  const std::vector<RegisterRow> rows =
      state_.databaseOpen && focusedBlockId ? registers(*focusedBlockId, TextExtent::Shown)
                                            : std::vector<RegisterRow>{};
  return actionStates(focusedBlockId, rows);
}

ActionStates DesignSession::actionStates(std::optional<std::int64_t> focusedBlockId,
                                         std::span<const RegisterRow> focusedGroupRegisters) const {
  WindowFacts facts;
  facts.databaseOpen = state_.databaseOpen;
  facts.groupCount = groupCount_;
  facts.recordsUsed = state_.recordsUsed;
  if (state_.databaseOpen && focusedBlockId) {
    facts.focusedGroupRegisters = focusedGroupRegisters.size();
    facts.focusedGroupSizeChangeAllowed = registerSizeChangeAllowed(focusedGroupRegisters);
  }
  return tolvane::actionStates(facts);
}

}  // namespace tolvane
