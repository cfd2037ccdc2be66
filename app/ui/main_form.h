#pragma once
// The main window: the groups pane (grid, group editors, suggested Enron
// groups, group count), the registers pane of the focused group, the
// target caption, the menus and the bottom bar. Everything it shows and
// every enable state comes from the design session; the window only wires
// the session to its widgets.
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include <QMainWindow>

#include "app/model/session/design_session.h"
#include "app/model/session/session_observer.h"
#include "app/ui/prompts.h"

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLabel;

namespace Ui {
class TMainForm;
}

namespace tolvane::ui {

class GroupsModel;
class RegistersModel;
class TdlgEditFirmwareVersion;
class TdlgEditMapName;
class TdlgOpenMap;
class TdlgPleaseWaitForm;
class WindowProgress;

class TMainForm final : public QMainWindow, private SessionObserver {
  Q_OBJECT

 public:
  explicit TMainForm(DesignSession& session, QWidget* parent = nullptr);
  ~TMainForm() override;

  [[nodiscard]] DesignSession& session() noexcept { return session_; }
  // The widgets and actions of the form, by their object names.
  [[nodiscard]] Ui::TMainForm& form() noexcept { return *ui_; }
  [[nodiscard]] GroupsModel& groupsModel() noexcept { return *groupsModel_; }
  [[nodiscard]] RegistersModel& registersModel() noexcept { return *registersModel_; }
  [[nodiscard]] TdlgPleaseWaitForm& pleaseWaitForm() noexcept { return *pleaseWaitForm_; }
  [[nodiscard]] WindowProgress& progress() noexcept { return *progress_; }
  // The small dialogs, made once with the window.
  [[nodiscard]] TdlgOpenMap& openMapDialog() noexcept { return *dlgOpenMap_; }
  [[nodiscard]] TdlgEditMapName& editMapNameDialog() noexcept { return *dlgEditMapName_; }
  [[nodiscard]] TdlgEditFirmwareVersion& editFirmwareVersionDialog() noexcept { return *dlgEditFirmwareVersion_; }

  // The local time the generation commands stamp their files with (the
  // system clock unless replaced).
  void setClock(std::function<std::tm()> clock) { clock_ = std::move(clock); }

  // Where questions and messages go (message boxes unless replaced; the
  // window does not own a replacement).
  [[nodiscard]] Prompts& prompts() noexcept { return *prompts_; }
  void setPrompts(Prompts* prompts);

  // Opens a design as every open of the window does (recent files,
  // re-resolution, overlap marks) and shows why when it fails.
  bool openDesignFile(const QString& path, RecentFileEntry recent = RecentFileEntry::MoveToTop);

  // The focused group of the groups grid.
  [[nodiscard]] std::optional<std::int64_t> focusedGroup() const noexcept { return focusedGroup_; }
  void focusGroup(std::int64_t blockId);

  // Sets the enable state of every command and editor from the session.
  void refreshActionStates();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Design files dropped on the window open one after the other.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Commands of the menus and the bottom bar.
  void actOpenFileExecute();
  void MRUListFilesClick(QAction* entry);
  void actCreateFileExecute();
  void actOpenCopyExecute();
  void actExtractDBExecute();
  void actEditMapNameExecute();
  void actEditFirmwareVersionExecute();
  void actDefaultUnitsExecute();
  void actGenerateExecute();
  void actCreateManualExecute();
  void actHelpManualExecute();
  void actHelpAboutExecute();
  void connectCommands();
  // Runs an open of the session and shows why when it fails.
  bool runOpen(const std::function<SessionOpenResult()>& open);
  // The file dialogs of the commands, in the folders the settings keep.
  [[nodiscard]] FileChoice databaseFileChoice(std::string_view title) const;
  [[nodiscard]] FileChoice mapsFolderChoice(std::string_view title, std::string_view filter,
                                            std::string_view extension) const;

  // Handlers of the groups pane.
  void actAddBlockExecute();
  void actDeleteBlockExecute();
  void medtStartingAddressValidate();
  void dbedtRegisterNameChanged(const QString& text);
  void cbDataTypeChosen(int index);

  // Session events.
  void designOpened() override;
  void designClosed() override;
  void groupsChanged() override;
  void registersChanged() override;
  void designSettingsChanged() override;

  void setUpViews();
  // The user moved to another group of the grid: it is shown, or when it
  // cannot be read, the window says so and the group shown stays focused
  // and highlighted.
  void focusChosenGroup();
  void groupFocusChanged();
  // Puts the focus back on the group the window shows.
  void returnGroupFocus();
  // Stores an edit of the focused group; when that fails, the error is
  // shown and the editors go back to what the design holds.
  void storeGroupEdit(const std::function<void()>& store);
  void restoreGroupFocus();
  void refreshGroupEditors();
  void refreshCaptions();
  void refreshRecentFiles();
  void clearAddressError();
  void showAddressError(const QString& editorText);
  // Runs a change of the session and shows an error it raises (SQLite's in
  // the given words); false when it raised one. A settings file found
  // read-only on the way is told of afterwards.
  template <typename Change>
  bool attempt(Change&& change, const FailureTexts& texts = kChangeFailureTexts) {
    const bool done = showingErrors(*prompts_, std::forward<Change>(change), texts);
    showSettingsNotice();
    return done;
  }
  // Shows why the settings are not stored, once per session (the session
  // leaves the notice only once).
  void showSettingsNotice();

  DesignSession& session_;
  std::unique_ptr<Ui::TMainForm> ui_;
  GroupsModel* groupsModel_ = nullptr;
  RegistersModel* registersModel_ = nullptr;
  TdlgPleaseWaitForm* pleaseWaitForm_ = nullptr;
  TdlgOpenMap* dlgOpenMap_ = nullptr;
  TdlgEditMapName* dlgEditMapName_ = nullptr;
  TdlgEditFirmwareVersion* dlgEditFirmwareVersion_ = nullptr;
  std::function<std::tm()> clock_;
  std::unique_ptr<WindowProgress> progress_;
  ReplaceablePrompts prompts_;
  QAction* addressError_ = nullptr;
  QLabel* fileName_ = nullptr;  // the status bar's file name
  std::optional<std::int64_t> focusedGroup_;
  bool restoringFocus_ = false;
  bool nameRefused_ = false;  // the design refused a name typed in this run of typing
};

}  // namespace tolvane::ui
