#include "app/ui/main_form.h"

#include <algorithm>
#include <exception>
#include <span>
#include <utility>

#include <QCloseEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTimer>

#include "app/model/design/design_failure.h"
#include "app/model/rules/group_rules.h"
#include "app/model/texts/window_texts.h"
#include "app/ui/appearance/screen_density.h"
#include "app/ui/design_follower.h"
#include "app/ui/edit_firmware_version_form.h"
#include "app/ui/edit_group_registers.h"
#include "app/ui/edit_map_name_form.h"
#include "app/ui/grid_tabbing.h"
#include "app/ui/main_form_layout.h"
#include "app/ui/models/groups_model.h"
#include "app/ui/models/qt_text.h"
#include "app/ui/models/registers_model.h"
#include "app/ui/open_map_form.h"
#include "app/ui/options_form.h"
#include "app/ui/please_wait_form.h"
#include "app/ui/prompts.h"
#include "app/ui/return_presses_focused_button.h"
#include "app/ui/safe_focus.h"
#include "app/ui/wait_cursor.h"
#include "app/ui/window_progress.h"
#include "ui_main_form.h"

namespace tolvane::ui {

namespace {

QString colourStyle(const Rgb& colour) {
  return QStringLiteral("color: rgb(%1, %2, %3);").arg(colour.red).arg(colour.green).arg(colour.blue);
}

// Calls back when the user goes into a widget: a click on it, or the focus
// moved there with Tab or a shortcut; not when the focus comes back with
// its window (after a message box).
class UserEntry final : public QObject {
 public:
  UserEntry(QWidget& widget, std::function<void()> entered) : QObject(&widget), entered_(std::move(entered)) {
    widget.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) entered_();
    if (event->type() == QEvent::FocusIn) {
      switch (static_cast<const QFocusEvent*>(event)->reason()) {
        case Qt::MouseFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
          entered_();
          break;
        default:
          break;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> entered_;
};

}  // namespace

TMainForm::TMainForm(DesignSession& session, QWidget* parent)
    : QMainWindow(parent), session_(session), ui_(std::make_unique<Ui::TMainForm>()), prompts_(this) {
  ui_->setupUi(this);
  pleaseWaitForm_ = new TdlgPleaseWaitForm(this);
  progress_ = std::make_unique<WindowProgress>(*this, *pleaseWaitForm_);
  progress_->setFinished([this] { refreshActionStates(); });
  session_.setProgress(progress_.get());
  dlgOpenMap_ = new TdlgOpenMap(this);
  dlgEditMapName_ = new TdlgEditMapName(this);
  dlgEditFirmwareVersion_ = new TdlgEditFirmwareVersion(this);

  groupsModel_ = new GroupsModel(session_, this);
  registersModel_ = new RegistersModel(session_, this);
  setUpViews();
  connectCommands();
  setAcceptDrops(true);
  // Registered after the models, so that they have read the rows before
  // the window restores its focus.
  session_.addObserver(*this);
  // Another copy of the program may change the design while this window
  // only shows it.
  new DesignFollower(*this, session_, [this] { return progress_->busy(); });

  refreshCaptions();
  refreshRecentFiles();
  restoreGroupFocus();
  refreshActionStates();
}

TMainForm::~TMainForm() {
  // Taking the children down moves the focus out of the address field,
  // which then reports its editing finished: by then this form is no
  // TMainForm any more, so nothing of it may answer.
  ui_->medtStartingAddress->disconnect(this);
  session_.removeObserver(*this);
  session_.setProgress(nullptr);
}

void TMainForm::setPrompts(Prompts* prompts) { prompts_.replace(prompts); }

void TMainForm::setUpViews() {
  Ui::TMainForm& ui = *ui_;

  // Buttons show their commands.
  const std::pair<QToolButton*, QAction*> buttons[] = {
      {ui.btnAddBlock, ui.actAddBlock},         {ui.btnDeleteBlock, ui.actDeleteBlock},
      {ui.btnUpgradeVersion, ui.actEditFirmwareVersion}, {ui.btnLoadFile, ui.actEditGroup},
      {ui.btnDefaultUnits, ui.actDefaultUnits}, {ui.btnGenerateManual, ui.actCreateManual},
      {ui.btnGenerate, ui.actGenerate},         {ui.btnExit, ui.actFileExit},
  };
  for (const auto& [button, action] : buttons) button->setDefaultAction(action);
  ui.btnExit->setText(QStringLiteral("Exit"));
  // A button its own command disables (Delete Group at the last group)
  // leaves the focus in the groups grid, never on the next button.
  handFocusToSafePlaceWhenDisabled({ui.btnAddBlock, ui.btnDeleteBlock, ui.btnUpgradeVersion, ui.btnLoadFile,
                                    ui.btnDefaultUnits, ui.btnGenerateManual, ui.btnGenerate},
                                   *ui.grdTVBlocks);
  // Return and Enter press the focused button, as in the dialogs.
  pressFocusedButtonOnReturn(*this);

  ui.grdTVBlocks->setModel(groupsModel_);
  ui.grdTVRegisters->setModel(registersModel_);
  // Tab leaves the grids of whole rows; the window starts in the groups.
  setGridTabbing(*ui.grdTVBlocks, GridTabbing::ToNextControl);
  setGridTabbing(*ui.grdTVRegisters, GridTabbing::ToNextControl);
  ui.grdTVBlocks->setFocus();

  for (const SuggestedGroup& hint : kSuggestedEnronGroups) {
    auto* item = new QTreeWidgetItem(ui.lstBlockHint, {QString::number(hint.address), qtText(hint.name)});
    item->setFlags(Qt::ItemIsEnabled);
  }

  for (const std::string_view size : kRegisterSizeTexts) ui.cbDataType->addItem(qtText(size));
  ui.medtStartingAddress->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), ui.medtStartingAddress));

  // The stored caption breaks its line with a carriage return, which a
  // label does not: it is shown as the two lines it means.
  QString warning = qtText(texts::kGroupSizeWarning);
  warning.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  ui.lblGroupSizeWarning->setText(warning);
  ui.lblGroupSizeWarning->setStyleSheet(colourStyle(kMaroon));

  fileName_ = new QLabel(this);
  fileName_->setObjectName(QStringLiteral("rzstspnFileName"));
  fileName_->setTextFormat(Qt::PlainText);
  statusBar()->addWidget(fileName_, 1);

  layOutMainForm(ui, *this);

  // Every handler runs under attempt() (a move to another group shows its
  // own words): an error reaches the user as one message and never leaves
  // the event loop.
  connect(ui.grdTVBlocks->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { focusChosenGroup(); });
  connect(ui.actAddBlock, &QAction::triggered, this, [this] { attempt([this] { actAddBlockExecute(); }); });
  connect(ui.actDeleteBlock, &QAction::triggered, this, [this] { attempt([this] { actDeleteBlockExecute(); }); });
  connect(ui.medtStartingAddress, &QLineEdit::editingFinished, this,
          [this] { attempt([this] { medtStartingAddressValidate(); }); });
  connect(ui.dbedtRegisterName, &QLineEdit::textEdited, this,
          [this](const QString& text) { attempt([&] { dbedtRegisterNameChanged(text); }); });
  // Going into the name editor again starts a new run of typing.
  new UserEntry(*ui.dbedtRegisterName, [this] { nameRefused_ = false; });
  connect(ui.cbDataType, &QComboBox::activated, this,
          [this](int index) { attempt([&] { cbDataTypeChosen(index); }); });
  connect(ui.grdTVRegisters, &QTableView::doubleClicked, ui.actEditGroup, &QAction::trigger);
  connect(ui.actEditGroup, &QAction::triggered, this, [this] {
    attempt([this] {
      if (focusedGroup_ && ui_->actEditGroup->isEnabled()) {
        editGroupRegisters(this, session_, *focusedGroup_, prompts_.get());
      }
    });
  });
  connect(ui.actFileExit, &QAction::triggered, this, &QWidget::close);
  connect(ui.actGeneralOptions, &QAction::triggered, this,
          [this] { attempt([this] { showGeneralOptions(session_, this); }); });
}

bool TMainForm::openDesignFile(const QString& path, RecentFileEntry recent) {
  return runOpen([&] { return session_.open(std::filesystem::path(coreText(path)), false, true, recent); });
}

bool TMainForm::runOpen(const std::function<SessionOpenResult()>& open) {
  SessionOpenResult result;
  try {
    const WaitCursor wait;
    result = open();
  } catch (const std::exception& error) {
    result.outcome.message = std::string(kFileInUseMessage);
    result.outcome.detail = error.what();
  }
  if (!result.succeeded()) {
    prompts_->showError(shownMessage(result.message()));
    return false;
  }
  // The user goes on in the design's groups, wherever the command that
  // opened it was started from (a button keeps the focus otherwise).
  ui_->grdTVBlocks->setFocus(Qt::OtherFocusReason);
  return true;
}

// --- focus ---

void TMainForm::focusGroup(std::int64_t blockId) {
  const int row = groupsModel_->rowOf(blockId);
  if (row < 0) return;
  ui_->grdTVBlocks->setCurrentIndex(groupsModel_->index(row, 0));
  ui_->grdTVBlocks->scrollTo(groupsModel_->index(row, 0));
}

void TMainForm::restoreGroupFocus() {
  restoringFocus_ = true;
  int row = focusedGroup_ ? groupsModel_->rowOf(*focusedGroup_) : -1;
  if (row < 0 && groupsModel_->rowCount() > 0) row = 0;
  if (row >= 0) {
    ui_->grdTVBlocks->setCurrentIndex(groupsModel_->index(row, 0));
    ui_->grdTVBlocks->scrollTo(groupsModel_->index(row, 0));
  }
  restoringFocus_ = false;
  groupFocusChanged();
}

void TMainForm::groupFocusChanged() {
  if (restoringFocus_) return;
  const QModelIndex current = ui_->grdTVBlocks->currentIndex();
  const std::optional<std::int64_t> focused =
      current.isValid() ? groupsModel_->blockIdAt(current.row()) : std::optional<std::int64_t>();
  if (registersModel_->group() != focused) {
    try {
      registersModel_->setGroup(focused);
    } catch (...) {
      // The registers of the newly focused group cannot be read: the focus
      // goes back to the group whose registers still show.
      returnGroupFocus();
      throw;
    }
  }
  if (focused != focusedGroup_) clearAddressError();
  focusedGroup_ = focused;
  refreshGroupEditors();
  refreshActionStates();
}

void TMainForm::focusChosenGroup() {
  try {
    groupFocusChanged();
  } catch (const std::exception& error) {
    // A read, not a change: the words say the group was not shown.
    prompts_->showError(qtText(failureMessage(error, kGroupShowFailureTexts)));
    // A click selects its row after the focus moved, and after the message
    // too when the message is up while the click is handled: the highlight
    // comes back to the group shown once the click is over.
    QTimer::singleShot(0, this, [this] { returnGroupFocus(); });
  }
}

void TMainForm::returnGroupFocus() {
  restoringFocus_ = true;
  QItemSelectionModel& selection = *ui_->grdTVBlocks->selectionModel();
  const int row = focusedGroup_ ? groupsModel_->rowOf(*focusedGroup_) : -1;
  if (row >= 0) {
    selection.setCurrentIndex(groupsModel_->index(row, 0),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  } else {
    selection.clear();
  }
  restoringFocus_ = false;
}

// --- session events ---

void TMainForm::designOpened() {
  // A design opens on its first group.
  focusedGroup_.reset();
  restoreGroupFocus();
  refreshCaptions();
  refreshRecentFiles();
}

void TMainForm::designClosed() {
  focusedGroup_.reset();
  restoreGroupFocus();
  refreshCaptions();
}

void TMainForm::groupsChanged() {
  restoreGroupFocus();
  refreshCaptions();
}

void TMainForm::registersChanged() {
  refreshGroupEditors();
  refreshActionStates();
}

void TMainForm::designSettingsChanged() {
  refreshCaptions();
  refreshRecentFiles();
}

// --- what the window shows ---

void TMainForm::refreshCaptions() {
  Ui::TMainForm& ui = *ui_;
  ui.pnlMainTop->setText(shownText(session_.mapTitle()));
  const TargetView target = session_.targetView();
  ui.pnlFirmwareVersion->setText(shownText(target.caption));
  ui.pnlFirmwareWarning->setVisible(target.newerFirmwareNote);
  const GroupCountView count = session_.groupCountView();
  ui.lblRecordsUsed->setText(qtText(count.text));
  ui.lblRecordsUsed->setStyleSheet(colourStyle(count.colour));
  ui.lblGroupSizeWarning->setVisible(count.warningVisible);
  fileName_->setText(qtText(session_.statusText()));
}

void TMainForm::refreshGroupEditors() {
  Ui::TMainForm& ui = *ui_;
  const QModelIndex current = ui.grdTVBlocks->currentIndex();
  const GroupRow* group = current.isValid() ? groupsModel_->groupAt(current.row()) : nullptr;
  const QSignalBlocker quietAddress(ui.medtStartingAddress);
  const QSignalBlocker quietName(ui.dbedtRegisterName);
  const QSignalBlocker quietSize(ui.cbDataType);
  if (group == nullptr) {
    ui.medtStartingAddress->clear();
    ui.dbedtRegisterName->clear();
    ui.cbDataType->setCurrentIndex(-1);
    return;
  }
  // An address the user is still correcting stays as typed.
  // An address that is not a number is left for the user to type.
  if (addressError_ == nullptr) {
    ui.medtStartingAddress->setText(group->addressNotANumber ? QString() : QString::number(group->startingAddress));
  }
  const QString name = shownText(group->blockName).left(ui.dbedtRegisterName->maxLength());
  // Typing goes to the design at once; the text being typed is left alone.
  if (ui.dbedtRegisterName->text() != name) ui.dbedtRegisterName->setText(name);
  ui.cbDataType->setCurrentIndex(registerSizeText(group->dataType).empty() ? -1 : group->dataType);
}

void TMainForm::refreshRecentFiles() {
  Ui::TMainForm& ui = *ui_;
  // The entries are kept and given their new files: a refresh on every
  // change of the design leaves nothing behind.
  QList<QAction*> entries = ui.MRUListFiles->actions();
  const std::vector<std::string>& paths = session_.recentFiles();
  while (static_cast<std::size_t>(entries.size()) > paths.size()) {
    QAction* entry = entries.takeLast();
    ui.dxbrsbtmFile->removeAction(entry);
    ui.MRUListFiles->removeAction(entry);
    // It may be the entry whose click is being handled.
    entry->deleteLater();
  }
  for (std::size_t i = 0; i < paths.size(); ++i) {
    QString text = qtText(paths[i]);
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (i < static_cast<std::size_t>(entries.size())) {
      QAction* entry = entries[static_cast<qsizetype>(i)];
      if (entry->text() != text) entry->setText(text);
      if (entry->data().toString() != qtText(paths[i])) entry->setData(qtText(paths[i]));
      continue;
    }
    auto* entry = new QAction(text, ui.MRUListFiles);
    entry->setData(qtText(paths[i]));
    ui.dxbrsbtmFile->insertAction(ui.actFileExit, entry);
  }
}

void TMainForm::refreshActionStates() {
  // A running walk keeps every command disabled until it ends.
  if (progress_->busy()) return;
  ActionStates states;
  try {
    // The registers grid has just read the focused group's registers: they
    // are not read again.
    states = registersModel_->group() == focusedGroup_
                 ? session_.actionStates(focusedGroup_, registersModel_->registers())
                 : session_.actionStates(focusedGroup_);
  } catch (const std::exception&) {
    // The design cannot be read just now: the commands stay as they were.
    return;
  }
  Ui::TMainForm& ui = *ui_;
  const std::pair<QAction*, bool> actions[] = {
      {ui.actOpenFile, states.openFile},
      {ui.actCreateFile, states.createFile},
      {ui.actOpenCopy, states.openCopy},
      {ui.actExtractDB, states.extractDatabase},
      {ui.actGeneralOptions, states.generalOptions},
      {ui.actHelpManual, states.helpManual},
      {ui.actHelpAbout, states.helpAbout},
      {ui.actFileExit, states.fileExit},
      {ui.actEditMapName, states.editMapName},
      {ui.actEditFirmwareVersion, states.editFirmwareVersion},
      {ui.actAddBlock, states.addBlock},
      {ui.actDeleteBlock, states.deleteBlock},
      {ui.actEditGroup, states.editGroup},
      {ui.actDefaultUnits, states.defaultUnits},
      {ui.actGenerate, states.generate},
      {ui.actCreateManual, states.createManual},
  };
  for (const auto& [action, enabled] : actions) action->setEnabled(enabled);
  ui.medtStartingAddress->setEnabled(states.startingAddressEditor);
  ui.dbedtRegisterName->setEnabled(states.groupNameEditor);
  ui.cbDataType->setEnabled(states.registerSizeEditor);
}

// --- the groups pane ---

void TMainForm::actAddBlockExecute() {
  attempt([this] {
    const std::int64_t added = session_.addGroup();
    focusGroup(added);
  });
}

void TMainForm::actDeleteBlockExecute() {
  if (!focusedGroup_) return;
  if (!prompts_->confirm(qtText(texts::kDeleteGroupQuestion))) return;
  const std::int64_t doomed = *focusedGroup_;
  attempt([&] { session_.deleteGroup(doomed); });
}

void TMainForm::medtStartingAddressValidate() {
  QLineEdit& editor = *ui_->medtStartingAddress;
  // Only what the user typed is checked, once.
  if (!editor.isModified() || !focusedGroup_) return;
  editor.setModified(false);
  const std::int64_t group = *focusedGroup_;
  StartingAddressCheck check;
  storeGroupEdit([&] { check = session_.changeStartingAddress(group, coreText(editor.text())); });
  if (check.accepted) {
    clearAddressError();
    refreshGroupEditors();
    return;
  }
  if (check.editorText.empty()) return;  // not stored: the editor shows the stored address again
  showAddressError(qtText(check.editorText));
  prompts_->showError(qtText(check.boxText));
  // The user corrects the refused address where it stands, not in the
  // field Tab went on to.
  editor.setFocus(Qt::OtherFocusReason);
  editor.selectAll();
}

void TMainForm::storeGroupEdit(const std::function<void()>& store) {
  if (attempt(store)) return;
  // Nothing was stored: the editors show what the design holds.
  clearAddressError();
  refreshGroupEditors();
}

void TMainForm::showAddressError(const QString& editorText) {
  if (addressError_ == nullptr) {
    addressError_ = ui_->medtStartingAddress->addAction(style()->standardIcon(QStyle::SP_MessageBoxCritical),
                                                        QLineEdit::TrailingPosition);
  }
  addressError_->setToolTip(editorText);
}

void TMainForm::clearAddressError() {
  if (addressError_ == nullptr) return;
  ui_->medtStartingAddress->removeAction(addressError_);
  addressError_->deleteLater();
  addressError_ = nullptr;
}

void TMainForm::dbedtRegisterNameChanged(const QString& text) {
  if (!focusedGroup_) return;
  // Every key typed goes to the design at once; once the design refused a
  // name, that run of typing is over: the editor keeps showing the stored
  // name, and the keys that follow (also those typed while the message was
  // up) store nothing and show no further message, until the user goes
  // into the editor again.
  if (nameRefused_) {
    refreshGroupEditors();
    return;
  }
  const std::int64_t group = *focusedGroup_;
  try {
    session_.renameGroup(group, coreText(text));
  } catch (const std::exception& error) {
    nameRefused_ = true;
    clearAddressError();
    refreshGroupEditors();
    prompts_->showError(qtText(failureMessage(error)));
  }
}

void TMainForm::cbDataTypeChosen(int index) {
  if (!focusedGroup_ || index < 0) return;
  const std::int64_t group = *focusedGroup_;
  storeGroupEdit([&] { session_.changeRegisterSize(group, index); });
}

// --- closing ---

void TMainForm::closeEvent(QCloseEvent* event) {
  // A running walk ends first.
  if (progress_->busy()) {
    event->ignore();
    return;
  }
  try {
    session_.saveRecentFiles();
  } catch (const std::exception& error) {
    prompts_->showError(QString::fromUtf8(error.what()));
  }
  showSettingsNotice();
  event->accept();
}

void TMainForm::showSettingsNotice() {
  if (const std::optional<std::string> notice = session_.takeSettingsNotice()) {
    prompts_->showWarning(qtText(texts::kSettingsNotStored) + qtText(*notice));
  }
}

}  // namespace tolvane::ui
