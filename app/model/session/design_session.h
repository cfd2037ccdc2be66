#pragma once
// The design session: everything the window or a batch job works on, in one
// object. It holds the design state, the open design database, the register
// catalogue of the firmware and target in use, the program's settings and
// the class texts of the catalogue's registers, and it carries out every
// change made to them, the window's edits and a job's move of its design
// alike, so that the rules live here: the window only shows them, and the
// batch mode and the writers only ask for them.
//
// Observers hear of each change (see SessionObserver). Changes that fail
// throw (SQLite errors, std::runtime_error) and leave the design as it was.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/model/catalogue/catalogue_table.h"
#include "app/model/catalogue/retarget.h"
#include "app/model/design/design_database.h"
#include "app/model/design/design_open.h"
#include "app/model/design/design_reader.h"
#include "app/model/design/design_state.h"
#include "app/model/design/design_failure.h"
#include "app/model/design/register_units.h"
#include "app/model/rules/action_states.h"
#include "app/model/rules/group_editor.h"
#include "app/model/rules/group_rules.h"
#include "app/model/session/session_observer.h"
#include "app/model/settings/settings_file.h"
#include "app/model/support/console.h"
#include "app/model/support/progress.h"

namespace tolvane {

class CatalogueLibrary;
class GeneralOptions;

// Whether an open puts its file at the top of the recent files.
enum class RecentFileEntry {
  MoveToTop,  // every open but the recent-files menu's own
  KeepPlace,  // opened from the recent-files menu: the entry stays where it is
};

// How an open went.
struct SessionOpenResult {
  OpenOutcome outcome;       // the open itself
  std::string refreshError;  // re-resolution or the overlap marks failed; the design was closed again
  std::string refreshRefused;  // why, in words, when a file beside the design was refused then

  [[nodiscard]] bool succeeded() const noexcept { return outcome.opened() && refreshError.empty(); }
  // The text to show when it did not succeed.
  [[nodiscard]] std::string_view message() const noexcept {
    if (!outcome.opened()) return outcome.message;
    return refreshRefused.empty() ? kFileInUseMessage : std::string_view(refreshRefused);
  }
};

// A change of the design the rules refuse; what() is the text to show.
class GroupRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The target caption and the newer-firmware note.
struct TargetView {
  std::string caption;
  bool newerFirmwareNote = false;
};

// What a batch job hands to the session: its design, moved to its firmware
// and target, and the values the map is made with.
struct BatchJobRequest {
  std::string design;            // the job's input design
  std::string assetXmlCode;      // stored in the design's Settings as AssetXmlCode
  std::string firmware;          // the firmware and target the design moves to
  std::string model;             // (target code, e.g. "TavroCG2")
  std::uint32_t deviceModelId = 0;  // the job's model id until the move sets it
  std::uint32_t maxFileSize = 0;    // size cap of the map, bytes
};

// What a session serves.
enum class SessionUse {
  Window,  // the catalogue of the start-up firmware and target is loaded at once
  Batch,   // a job: messages go to the console, and no catalogue is loaded
           // until the job's design or target needs one
};

class DesignSession {
 public:
  // The state after start-up: the library's current firmware for the
  // generation-1 target (with its catalogue loaded, in the window), the
  // recent files read from the settings file.
  DesignSession(const CatalogueLibrary& library, std::filesystem::path settingsFile,
                SessionUse use = SessionUse::Window);
  ~DesignSession();
  DesignSession(const DesignSession&) = delete;
  DesignSession& operator=(const DesignSession&) = delete;

  // The state changes only through the session's own operations.
  [[nodiscard]] const DesignState& state() const noexcept { return state_; }
  // The open design, to read. Rows change through the session's
  // operations, so that the views hear of it.
  [[nodiscard]] DesignReader design() noexcept { return DesignReader(database_); }
  [[nodiscard]] const CatalogueTable& catalogue() const noexcept { return catalogue_; }
  // The program's settings, to read; the session writes them itself.
  [[nodiscard]] const SettingsFile& settings() const noexcept { return settings_; }
  // The General Options dialog: reads the options from the settings file as
  // it stands on disk now, and stores them back. With "Apply to All
  // Registers" chosen and a design open, every register of the design takes
  // the new default units with them: both are stored or neither (the
  // design's failure is thrown, and the settings keep their old options).
  void loadGeneralOptions(GeneralOptions& options);
  void saveGeneralOptions(const GeneralOptions& options);
  [[nodiscard]] const CatalogueLibrary& library() const noexcept { return library_; }
  // Class text of each catalogue register, built on first use after every
  // open and every catalogue change.
  [[nodiscard]] const RegisterClasses& registerClasses();
  // [Debug] Access of the settings.
  [[nodiscard]] int debugAccess() const;

  // Where a failed open is reported in batch mode (state().commandLineMode);
  // null for nowhere. The window shows outcomes itself.
  void setConsole(ConsoleSink* console) noexcept { console_ = console; }

  // Where long walks report their progress; null for none.
  void setProgress(ProgressSink* progress) noexcept { progress_ = progress; }
  [[nodiscard]] ProgressSink& progress() noexcept;

  // Observers are not owned; an observer removes itself before it goes.
  void addObserver(SessionObserver& observer);
  void removeObserver(SessionObserver& observer) noexcept;

  // --- opening and closing ---

  // Opens the design at file; with create a new design is made there from
  // the firmware, target and map name in use. Afterwards, as every open of
  // the window: the file goes to the top of the recent files (unless
  // recent says otherwise), and with refresh the design is re-resolved
  // against its own firmware and target and its overlap marks recomputed.
  // A design's own firmware and target replace the ones in use only once
  // their catalogue has loaded. A failed open, its re-resolution included,
  // leaves no design open.
  SessionOpenResult open(const std::filesystem::path& file, bool create, bool refresh,
                         RecentFileEntry recent = RecentFileEntry::MoveToTop);
  // New Database: a new design with its own firmware, target and map name,
  // opened as above. Until it exists, the ones in use stay.
  SessionOpenResult create(const std::filesystem::path& file, const NewDesignSettings& design, bool refresh = true);
  // Closes the open design (nothing when none is open).
  void closeDesign();
  // Makes room for a new design over an existing file (never the open
  // design's own): removes the file, then closes the open design. Returns
  // false when the file cannot be removed (a folder, no permission); the
  // open design then stays open and nothing may be created.
  [[nodiscard]] bool removeFileForNewDesign(const std::filesystem::path& file);

  // --- recent files and folders ---
  [[nodiscard]] const std::vector<std::string>& recentFiles() const noexcept { return state_.recentFiles; }
  void removeRecentFile(const std::string& path);
  // Writes the list into the settings (when the window closes).
  void saveRecentFiles();
  // [Common] ConfigurationsDirectory and MapsDirectory, with their defaults.
  [[nodiscard]] std::string configurationsDirectory() const;
  [[nodiscard]] std::string mapsDirectory() const;
  // Stores the folder of a chosen design file as ConfigurationsDirectory.
  void rememberConfigurationsFolder(const std::filesystem::path& file);
  // Stores the folder of a chosen map or manual file as MapsDirectory.
  void rememberMapsFolder(const std::filesystem::path& file);
  // A settings file the user marked read-only is left as it is: the four
  // writers above go on with the values the session holds, and the first
  // one that meets it leaves this notice (why nothing is stored), once per
  // session, for the window or the job to pass on. Taking it clears it.
  [[nodiscard]] std::optional<std::string> takeSettingsNotice();
  // [Common] ManualFile: the user manual that Help opens; by default
  // Manual/Tolvane User Manual.pdf in the program's folder.
  [[nodiscard]] std::filesystem::path helpManualFile() const;

  // --- batch jobs ---

  // Takes a job over, in batch mode: its model id and size cap hold from
  // now on, also when the job's checks then fail.
  void beginBatchJob(BatchJobRequest job);
  // The job's run up to its outputs: opens its design as stored (the open's
  // failure written to the console), stores the asset code in it and moves
  // it to the job's firmware and target, even when they are the design's
  // own, both in one transaction. Each step is announced on the console. No
  // value when the open failed. Throws std::logic_error when no job was
  // begun.
  std::optional<RetargetOutcome> openJobDesign();

  // The size cap of the next map, bytes.
  void setMapSizeCap(std::uint32_t bytes) noexcept { state_.maxFileSize = bytes; }

  // --- the design's settings ---

  // Change Target: re-resolves the design against another firmware or
  // target (nothing when both are the ones in use, unless forced), and
  // then shows the design as it now is, as a reopen would. Unforced, it
  // throws DesignChangedElsewhere when another window moved the design
  // meanwhile: nothing is stored, and the design is shown on its own
  // target, its catalogue loaded.
  RetargetOutcome retarget(const std::string& firmware, const std::string& model, bool force = false);
  // Change Map Name: stores the map name (Settings row MapName).
  void setMapName(const std::string& mapName);

  // --- groups and registers ---
  // The views read them with TextExtent::Shown.
  [[nodiscard]] std::vector<GroupRow> groups(TextExtent texts = TextExtent::Whole);
  [[nodiscard]] std::optional<GroupRow> group(std::int64_t blockId, TextExtent texts = TextExtent::Whole);
  [[nodiscard]] std::vector<RegisterRow> registers(std::int64_t blockId, TextExtent texts = TextExtent::Whole);
  [[nodiscard]] std::size_t groupCount() const noexcept { return groupCount_; }

  // Add Group: a group "[Unnamed Group]", 32-bit, at the suggested address.
  // Returns its BlockID. Throws std::logic_error when no design is open or
  // the session counts 128 groups already, DesignChangedElsewhere when
  // another window filled the design to 128 groups meanwhile, and
  // GroupRefused when no free address is left after the last group.
  //
  // Each change is one write transaction, its overlap marks included:
  // what a change reads to decide what it writes (the addresses in use,
  // the group, its registers) is read inside it, so that another window on
  // the same design cannot slip a change in between. A change of a group
  // that is no longer in the design (another window deleted it) throws
  // DesignChangedElsewhere, and the views are told to show the design as
  // it now is.
  std::int64_t addGroup();
  // Delete Group: the group and its registers, in one transaction.
  void deleteGroup(std::int64_t blockId);
  // A starting address typed for a group: stored when the checks accept it;
  // when they refuse it nothing changes (the group keeps its address, and
  // the address stays in use). The group's own address typed again is
  // accepted and changes nothing.
  StartingAddressCheck changeStartingAddress(std::int64_t blockId, std::string_view typed);
  // A group's name, cut to 32 characters.
  void renameGroup(std::int64_t blockId, std::string_view name);
  // A group's register size: its registers are renumbered and the overlap
  // marks recomputed. A group that holds an archive request keeps its size
  // (DesignChangedElsewhere: the window offered the change before another
  // window added one).
  void changeRegisterSize(std::int64_t blockId, std::int32_t dataType);
  // Default Units for one group, or (General Options) for every group; one
  // transaction either way. The units come from the catalogue in use: when
  // another window moved the design to another target meanwhile, nothing
  // is stored and DesignChangedElsewhere says so.
  void applyDefaultUnits(std::int64_t blockId);
  void applyDefaultUnitsToAllGroups();
  // Recomputes every group's overlap mark.
  void refreshOverlapFlags();

  // Keeps the views showing the file while nothing is done here: when
  // another connection (another window on the design) committed since the
  // session last read the design, the views read it again, its counts,
  // map name and target with it, and the result is true. Asking costs one
  // pragma in a read transaction while nothing changed. Nothing happens
  // with no design open or while a change of this session is under way
  // (its progress lets the window's events run) or while another
  // connection is writing the design.
  //
  // Nobody asked for this look, so it never waits on a lock: it reads
  // everything the views show in one read transaction (one state of the
  // file, whatever another program commits meanwhile), and a lock met
  // makes it give up at once. A design that cannot be read now, whole,
  // leaves what is shown as it is, and the version the session remembers
  // with it, so that the next check (or the next change) shows it.
  bool showChangesMadeElsewhere() noexcept;

  // Edit Registers: the group editor works on its own copy of a group's
  // registers, read here (the group and its registers in one read), and
  // nothing holds the design while it is open. Throws DesignChangedElsewhere
  // when the group is no longer in the design (the views are told first,
  // so that they show the design as it now is). When another window moved
  // the design to another target meanwhile, the design is first shown on
  // its own target, its catalogue loaded, so that the editor offers that
  // catalogue's registers; takeTargetNotice() then holds the words that
  // tell the user so.
  [[nodiscard]] GroupEditor beginGroupEdit(std::int64_t blockId);
  // Why the last beginGroupEdit showed the design on another target, for
  // the window to pass on before its editor opens; taking it clears it.
  [[nodiscard]] std::optional<std::string> takeTargetNotice();
  // OK of the group editor: stores its changes in one write transaction
  // that first checks the group and its registers are still as the edit
  // found them, the overlap marks and the counts with them. Nothing to
  // store, nothing written. An edit with registers or units chosen from
  // the catalogue also checks that the design is still on the catalogue's
  // target. Throws when nothing was stored: the design busy or read-only
  // (the editor may try again), or DesignChangedElsewhere (the views then
  // show the design as it now is, on its own target).
  void storeGroupEdit(const GroupEditor& editor);

  // --- what the window shows ---
  [[nodiscard]] GroupCountView groupCountView() const;
  [[nodiscard]] TargetView targetView() const;
  // The map name, or "<No Map Loaded>" before any; it holds until the
  // session next changes. A view, not a copy: a name may be megabytes long.
  [[nodiscard]] std::string_view mapTitle() const;
  // "Current File: " and the path of the last open; empty before any.
  [[nodiscard]] std::string statusText() const;
  // The enable state of every command with the given group focused.
  [[nodiscard]] ActionStates actionStates(std::optional<std::int64_t> focusedBlockId);
  // The same, from the focused group's registers as a view has just read
  // them (texts cut or whole): nothing is read again.
  [[nodiscard]] ActionStates actionStates(std::optional<std::int64_t> focusedBlockId,
                                          std::span<const RegisterRow> focusedGroupRegisters) const;

 private:
  // Tests reach the design's connection and the settings file through it.
  friend struct SessionTestAccess;

  // Tells every observer, also when one of them fails; the first failure
  // then goes on to the caller.
  void notify(void (SessionObserver::*event)());
  void requireOpenDesign() const;
  // open and create: with newDesign the file is made new with its
  // firmware, target and map name.
  SessionOpenResult openFile(const std::filesystem::path& file, const NewDesignSettings* newDesign, bool refresh,
                             RecentFileEntry recent);
  void replaceCatalogue(CatalogueTable&& catalogue);
  // Re-reads the counts and the used addresses from the design; when they
  // cannot be read, the ones held stay.
  void refreshCounts();
  // Whether another connection committed since the last re-read of the
  // counts, or the design's groups or its number of registers differ from
  // what that re-read found: another window changed the design.
  [[nodiscard]] bool changedSinceLastRead();
  // The rows a change wrote, for the views to read again.
  struct RowsWritten {
    bool groups = false;
    bool registers = false;
  };
  // Runs a change of the design as one write transaction, the counts, used
  // addresses, map name and target re-read inside it (what another window
  // stored meanwhile shows with the change). Afterwards the views are told
  // of the rows the change wrote, and of every row when the re-read found
  // that another window changed the design (its groups, its registers, its
  // target) since this one last read it. When it fails nothing is stored
  // and the counts stay as they were; when it failed because another
  // window changed the design, the views are told to show the design as it
  // now is.
  void storeChange(const std::function<RowsWritten()>& change);
  struct Counts {
    UsedStartingAddresses used;
    std::size_t groupCount = 0;
    std::uint32_t recordsUsed = 0;
    std::vector<GroupRow> groups;
    // The connection's data version they were read at; none when what the
    // views show may differ from any version (a view failed to read it).
    std::optional<std::int64_t> dataVersion;
  };
  [[nodiscard]] Counts counts() const;
  // Reads the counts, the data version first, inside the caller's transaction.
  [[nodiscard]] Counts readCounts();
  void keepCounts(Counts&& counts) noexcept;
  // Runs work that changes the design and re-reads the counts: when it
  // fails, the counts held before come back; when it failed because
  // another window changed the design, the views show the design as it now is.
  void keepingCountsOnFailure(const std::function<void()>& work);
  // Has the views (and the counts, the map name and the target in use,
  // with its catalogue) read the design again, after another window
  // changed it, as one re-read (see rereadDesign): a design that cannot be
  // read now shows nothing of it.
  void reshowDesign() noexcept;
  // The design's own target and map name, as an open reads them.
  struct StoredSettings {
    StoredTarget target;
    std::optional<std::string> mapName;
  };
  [[nodiscard]] StoredSettings storedSettings();
  // Everything the views show of the design, read inside the caller's
  // transaction: one state of the file, read whole before any of it shows.
  struct DesignReread {
    Counts counts;
    std::unordered_map<std::int64_t, std::vector<RegisterRow>> registers;  // by group
    StoredSettings stored;
  };
  [[nodiscard]] DesignReread rereadDesign();
  // Shows a re-read: the counts and captions, and the views read their
  // rows from it, so that no view can fail half-way through. The data
  // version read with it is remembered unless a view fails to show it.
  void showReread(DesignReread&& reread) noexcept;
  // Takes over what another window stored meanwhile: the map name, and the
  // target with its catalogue, as an open would; the views are told of the
  // captions. True when the design moved: rows taken from the previous
  // catalogue were dropped, and the caller has the views read them again.
  bool showStoredSettings(const StoredSettings& stored) noexcept;
  // Tells the views that groups and registers changed; a view that fails to
  // read the design is left as it is, and the data version is forgotten, so
  // that the next check or change has every view read the design again.
  void tellViewsRowsChanged() noexcept;
  // The group as the design holds it now, inside a change; throws
  // DesignChangedElsewhere when another window deleted it.
  [[nodiscard]] GroupRow storedGroup(std::int64_t blockId);
  // Runs a write of the settings file; a read-only file leaves the notice
  // the first time and nothing after.
  void storeSettings(const std::function<void()>& write);

  const CatalogueLibrary& library_;
  SettingsFile settings_;
  DesignState state_;
  DesignDatabase database_;
  CatalogueTable catalogue_;
  std::optional<RegisterClasses> registerClasses_;
  ProgressSink* progress_ = nullptr;
  ConsoleSink* console_ = nullptr;
  NullProgress noProgress_;
  std::size_t groupCount_ = 0;
  std::vector<GroupRow> groupsRead_;  // the groups as the counts were last read
  std::optional<std::int64_t> dataVersionRead_;  // the connection's data version then
  // While the views are told of a re-read, the registers they read come
  // from it (and the groups from groupsRead_).
  const std::unordered_map<std::int64_t, std::vector<RegisterRow>>* rereadRegisters_ = nullptr;
  // Tests put here what another program does between the look's first read
  // and the rest.
  std::function<void()> betweenLookReads_;
  std::vector<SessionObserver*> observers_;
  std::optional<BatchJobRequest> job_;
  bool settingsReadOnlyMet_ = false;
  std::optional<std::string> settingsNotice_;
  std::optional<std::string> targetNotice_;
};

}  // namespace tolvane
