// The commands of the main window's menus and bottom bar: opening,
// creating and copying designs, recent files, dropped files, the map
// name, the target, default units, the map and manual, extraction, help.
// Each asks the user through the window's prompts and leaves the work to
// the design session and the writers.
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include <QAction>
#include <QActionGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "app/model/design/backup.h"
#include "app/model/design/file_checks.h"
#include "app/model/design/register_units.h"
#include "app/model/registers/firmware_version.h"
#include "app/model/rules/target_rules.h"
#include "app/model/settings/dialog_folders.h"
#include "app/model/settings/paths.h"
#include "app/model/texts/window_texts.h"
#include "app/outputs/exceptions_log.h"
#include "app/outputs/map_extraction.h"
#include "app/outputs/session_outputs.h"
#include "app/ui/edit_firmware_version_form.h"
#include "app/ui/edit_map_name_form.h"
#include "app/ui/main_form.h"
#include "app/ui/models/qt_text.h"
#include "app/ui/open_map_form.h"
#include "app/ui/prompts.h"
#include "app/ui/wait_cursor.h"
#include "app/ui/window_progress.h"
#include "app/ui/window_reporter.h"
#include "ui_main_form.h"

namespace tolvane::ui {

namespace fs = std::filesystem;

namespace {

// Every path the user picks goes through here, so text conversion for file paths happens in one
// place only.
fs::path pathOf(const QString& text) { return fs::path(coreText(text)); }

// Checks the link itself rather than its target, so a broken link still counts as present. A
// status that cannot be read counts as absent and does not throw.
bool fileExists(const fs::path& file) {
  std::error_code error;
  return fs::exists(fs::symlink_status(file, error));
}

}  // namespace

// Wires each menu and bottom-bar action to its handler. The recent-file entries are wired once,
// through their group, so entries added later need no connection of their own.
void TMainForm::connectCommands() {
  Ui::TMainForm& ui = *ui_;
  const std::pair<QAction*, void (TMainForm::*)()> commands[] = {
      {ui.actOpenFile, &TMainForm::actOpenFileExecute},
      {ui.actCreateFile, &TMainForm::actCreateFileExecute},
      {ui.actOpenCopy, &TMainForm::actOpenCopyExecute},
      {ui.actExtractDB, &TMainForm::actExtractDBExecute},
      {ui.actEditMapName, &TMainForm::actEditMapNameExecute},
      {ui.actEditFirmwareVersion, &TMainForm::actEditFirmwareVersionExecute},
      {ui.actDefaultUnits, &TMainForm::actDefaultUnitsExecute},
      {ui.actGenerate, &TMainForm::actGenerateExecute},
      {ui.actCreateManual, &TMainForm::actCreateManualExecute},
      {ui.actHelpManual, &TMainForm::actHelpManualExecute},
      {ui.actHelpAbout, &TMainForm::actHelpAboutExecute},
  };
  // An error a command does not handle itself is shown, and the window
  // goes on.
  for (const auto& [action, handler] : commands) {
    // The handler is copied into the lambda because the array is local and is gone once this
    // method returns. The inner lambda then refers to that copy.
    connect(action, &QAction::triggered, this, [this, handler = handler] { attempt([&] { (this->*handler)(); }); });
  }
  // The group only gathers the recent-file entries so that one triggered signal serves them all.
  // With no exclusion policy, it does not make them mutually exclusive.
  ui.MRUListFiles->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  connect(ui.MRUListFiles, &QActionGroup::triggered, this,
          [this](QAction* entry) { attempt([&] { MRUListFilesClick(entry); }); });
}

// The dialog starts in the configurations folder with no file name filled in. The last two fields
// give the filter and the default extension.
FileChoice TMainForm::databaseFileChoice(std::string_view title) const {
  return {qtText(title), qtText(dialogStartFolder(session_.configurationsDirectory())), QString(),
          qtText(texts::kDatabaseFilter), qtText(texts::kDatabaseExtension)};
}

// Works like databaseFileChoice but starts in the maps folder, with the caller's filter and
// extension.
FileChoice TMainForm::mapsFolderChoice(std::string_view title, std::string_view filter,
                                       std::string_view extension) const {
  return {qtText(title), qtText(dialogStartFolder(session_.mapsDirectory())), QString(), qtText(filter),
          qtText(extension)};
}

// --- opening ---

void TMainForm::actOpenFileExecute() {
  const QString chosen = prompts_->chooseFileToOpen(databaseFileChoice(texts::kOpenDatabaseTitle));
  // An empty string means the user cancelled the dialog.
  if (!chosen.isEmpty()) {
    const fs::path file = pathOf(chosen);
    // The folder is remembered even when the file then fails to open.
    attempt([&] { session_.rememberConfigurationsFolder(file); });
    // A path typed into the dialog may name no file, so it is checked before the session is asked
    // to open it.
    if (isExistingFile(file)) {
      openDesignFile(chosen);
    } else {
      prompts_->showError(qtText(texts::kFileDoesNotExist));
    }
  }
  // Runs on cancel too, so the captions always match the session afterwards.
  refreshCaptions();
}

void TMainForm::MRUListFilesClick(QAction* entry) {
  // The entry's data holds the path as stored. Its text has each & doubled for display, so the
  // text cannot serve as the path.
  const QString path = entry->data().toString();
  const fs::path file = pathOf(path);
  if (!isExistingFile(file)) {
    prompts_->showError(qtText(texts::kRecentFileDoesNotExist));
    // A file that has gone is dropped from the list. The refresh that follows may delete this very
    // entry, which is why entries are removed with deleteLater.
    session_.removeRecentFile(coreText(path));
    refreshRecentFiles();
    return;
  }
  attempt([&] { session_.rememberConfigurationsFolder(file); });
  // The entry keeps its place in the list.
  openDesignFile(path, RecentFileEntry::KeepPlace);
  refreshCaptions();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  // Drops are refused while a walk runs; the progress window owns the session until it ends.
  if (!progress_->busy() && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  // Checked again because a walk may have started between the drag entering and the drop.
  if (progress_->busy()) return;
  event->acceptProposedAction();
  // Each design file in turn; the last one that opened stays open. Other
  // files are passed over without a word.
  attempt([&] {
    // Each failed open shows its own error and returns false, and the loop carries on with the
    // next file.
    for (const QUrl& url : event->mimeData()->urls()) {
      if (!url.isLocalFile()) continue;
      const QString path = url.toLocalFile();
      if (hasExtension(pathOf(path), ".tvd")) openDesignFile(path);
    }
    // The captions are refreshed once, after all the files have been tried.
    refreshCaptions();
  });
}

// --- creating and copying ---

void TMainForm::actCreateFileExecute() {
  TdlgOpenMap& dialog = *dlgOpenMap_;
  // The dialog lists the targets with the open design's device model passed in.
  dialog.setTargets(targetList(session_.library(), session_.state().deviceModelName));
  if (prompts_->runDialog(dialog) != TDlgEditorBaseForm::Ok) return;

  FileChoice choice = databaseFileChoice(texts::kSaveDatabaseTitle);
  // The map name from the dialog becomes the suggested file name.
  choice.fileName = dialog.mapName();
  const QString chosen = prompts_->chooseFileToSave(choice);
  // Nothing changes when the user stops here: the open design keeps its
  // groups and their addresses.
  if (chosen.isEmpty()) return;
  const fs::path file = pathOf(chosen);
  // A file that is already open is refused outright. An existing file is replaced only after the
  // user confirms and the old file has been removed.
  switch (checkNewDesignFile(file, session_.state())) {
    case NewDesignFileCheck::CurrentlyOpen:
      prompts_->showError(qtText(texts::kDatabaseCurrentlyOpen));
      return;
    case NewDesignFileCheck::AskOverwrite:
      if (!prompts_->confirm(qtText(texts::kOverwriteQuestion))) return;
      // The old file must go first; a new design is never made over it.
      if (!session_.removeFileForNewDesign(file)) {
        prompts_->showError(qtText(kFileInUseMessage));
        return;
      }
      break;
    case NewDesignFileCheck::Create:
      break;
  }
  attempt([&] { session_.rememberConfigurationsFolder(file); });
  // The target's display name is turned into its model code before it reaches the session.
  const NewDesignSettings design{coreText(dialog.firmwareText()),
                                 modelCodeFromDisplayName(coreText(dialog.targetText())),
                                 coreText(dialog.mapName())};
  // runOpen turns any exception into the file-in-use message and shows it. On success it moves the
  // focus to the groups grid.
  runOpen([&] { return session_.create(file, design); });
}

void TMainForm::actOpenCopyExecute() {
  const QString source = prompts_->chooseFileToOpen(databaseFileChoice(texts::kCopySourceTitle));
  if (source.isEmpty()) return;
  const QString target = prompts_->chooseFileToSave(databaseFileChoice(texts::kSaveDatabaseTitle));
  if (target.isEmpty()) return;
  const fs::path sourceFile = pathOf(source);
  const fs::path targetFile = pathOf(target);
  // Refuse stops with the check's message. AskOverwrite asks with that message. Any other verdict
  // goes straight on to the copy.
  const DesignCopyCheck check = checkDesignCopy(sourceFile, targetFile, session_.state());
  if (check.verdict == DesignCopyCheck::Verdict::Refuse) {
    prompts_->showError(qtText(check.message));
    return;
  }
  if (check.verdict == DesignCopyCheck::Verdict::AskOverwrite && !prompts_->confirm(qtText(check.message))) return;

  attempt([&] { session_.rememberConfigurationsFolder(targetFile); });
  try {
    // The wait cursor lives inside the try block, so it ends before the error box appears.
    const WaitCursor wait;
    backupDatabase(sourceFile, targetFile, "", false);
  } catch (const std::exception&) {
    // Any failure of the copy is shown as a file in use, and no design is opened.
    prompts_->showError(qtText(kFileInUseMessage));
    return;
  }
  // The copy, not the source, becomes the open design.
  openDesignFile(target);
}

void TMainForm::actExtractDBExecute() {
  const QString map = prompts_->chooseFileToOpen(
      mapsFolderChoice(texts::kSelectMapTitle, texts::kMapFilter, texts::kMapExtension));
  if (map.isEmpty()) return;
  const fs::path mapFile = pathOf(map);
  // The map is checked before a target is asked for, so the user never picks a file for a map that
  // cannot be extracted.
  if (const map::ExtractionOutcome checked = map::checkMapFile(mapFile); !checked.ok()) {
    prompts_->showError(qtText(checked.message));
    return;
  }

  const QString chosen = prompts_->chooseFileToSave(databaseFileChoice(texts::kSaveDatabaseTitle));
  if (chosen.isEmpty()) return;
  const fs::path file = pathOf(chosen);
  // Replacing the open design's file under its open connection would lose
  // every later change to it.
  if (isOpenDesignFile(file, session_.state())) {
    prompts_->showError(qtText(texts::kDatabaseCurrentlyOpen));
    return;
  }
  // Only an existing file needs the overwrite question.
  if (fileExists(file) && !prompts_->confirm(qtText(map::kOverwriteDatabaseQuestion))) return;
  attempt([&] { session_.rememberConfigurationsFolder(file); });

  map::ExtractionOutcome extracted;
  {
    const WaitCursor wait;
    extracted = map::extractDatabase(mapFile, file);
  }
  if (!extracted.ok()) {
    prompts_->showError(qtText(extracted.message));
    return;
  }
  openDesignFile(chosen);
}

// --- the design's settings ---

void TMainForm::actEditMapNameExecute() {
  TdlgEditMapName& dialog = *dlgEditMapName_;
  // The dialog starts from the title the window shows now.
  dialog.setMapName(ui_->pnlMainTop->text());
  if (prompts_->runDialog(dialog) != TDlgEditorBaseForm::Ok) return;
  attempt([&] { session_.setMapName(coreText(dialog.mapName())); });
}

void TMainForm::actEditFirmwareVersionExecute() {
  TdlgEditFirmwareVersion& dialog = *dlgEditFirmwareVersion_;
  dialog.setTargets(targetList(session_.library(), session_.state().deviceModelName));
  if (prompts_->runDialog(dialog) != TDlgEditorBaseForm::Ok) return;
  // Both values are read from the dialog before the retarget runs under the wait cursor.
  const std::string firmware = coreText(dialog.firmwareText());
  const std::string model = modelCodeFromDisplayName(coreText(dialog.targetText()));
  attempt([&] {
    const WaitCursor wait;
    session_.retarget(firmware, model);
  });
}

void TMainForm::actDefaultUnitsExecute() {
  if (!focusedGroup_) return;
  // The group is fixed before the question is asked, so the answer applies to the group the user
  // saw.
  const std::int64_t group = *focusedGroup_;
  if (!prompts_->confirmOkCancel(qtText(texts::kDefaultUnitsQuestion))) return;
  attempt([&] { session_.applyDefaultUnits(group); });
}

// --- the map and the manual ---

void TMainForm::actGenerateExecute() {
  const QString chosen = prompts_->chooseFileToSave(
      mapsFolderChoice(texts::kSaveMapTitle, texts::kMapFilter, texts::kMapExtension));
  if (chosen.isEmpty()) return;
  // The reporter is built outside attempt() and passes messages from the map writer to the
  // window's prompts.
  WindowReporter reporter(*prompts_);
  attempt([&] {
    const WaitCursor wait;
    createMapAndManual(session_, pathOf(chosen), reporter, clock_);
  });
}

void TMainForm::actCreateManualExecute() {
  const QString chosen = prompts_->chooseFileToSave(
      mapsFolderChoice(texts::kSaveManualTitle, texts::kManualFilter, texts::kManualExtension));
  if (chosen.isEmpty()) return;
  const fs::path file = pathOf(chosen);
  // A manual only reads the design: a failure says the manual was not
  // written, never that a change was not made.
  const bool written = attempt(
      [&] {
        const WaitCursor wait;
        createManualOnly(session_, file, clock_);
      },
      kManualFailureTexts);
  // The written manual is shown; after an error there is nothing to show.
  if (written && isExistingFile(file)) prompts_->openDocument(chosen);
}

// --- help ---

void TMainForm::actHelpManualExecute() {
  const fs::path manual = session_.helpManualFile();
  if (isExistingFile(manual)) {
    prompts_->openDocument(qtText(manual.string()));
  } else {
    // The expected path is added to the message so the user can see where the manual was looked
    // for.
    prompts_->showError(qtText(texts::kManualNotFound) + qtText(manual.string()));
  }
}

void TMainForm::actHelpAboutExecute() {
  const ProductInfo& product = thisProduct();
  // The text is built as name and version on one line, then the legal notice, a blank line and the
  // program's path.
  const QString text = qtText(product.name) + QLatin1Char(' ') + qtText(product.version) + QLatin1Char('\n') +
                       qtText(product.legalNotice) + QStringLiteral("\n\n") + qtText(programFilePath().string());
  prompts_->showAbout(qtText(texts::kAboutTitle), text);
}

}  // namespace tolvane::ui
