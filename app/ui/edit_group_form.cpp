#include "app/ui/edit_group_form.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>
#include <utility>

#include <QAbstractItemView>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include "app/model/design/design_failure.h"
#include "app/model/design/register_fields.h"
#include "app/model/registers/constants.h"
#include "app/model/registers/register_attributes.h"
#include "app/model/registers/units.h"
#include "app/model/rules/group_rules.h"
#include "app/model/session/design_session.h"
#include "app/model/texts/group_editor_texts.h"
#include "app/model/texts/window_texts.h"
#include "app/ui/appearance/grid_scaling.h"
#include "app/ui/appearance/screen_density.h"
#include "app/ui/catalogue_tree_view.h"
#include "app/ui/elided_text.h"
#include "app/ui/fixed_columns.h"
#include "app/ui/grid_tabbing.h"
#include "app/ui/models/catalogue_tree_model.h"
#include "app/ui/models/qt_text.h"
#include "app/ui/models/registers_model.h"
#include "app/ui/prompts.h"
#include "app/ui/return_presses_focused_button.h"
#include "app/ui/safe_focus.h"
#include "app/ui/wait_cursor.h"

namespace tolvane::ui {

namespace {

// Pixel sizes at 96 pixels per inch, scaled to the screen's density.
constexpr int kTreeColumnWidth = 328;
constexpr int kPaneSideMargin = 4;
constexpr int kIconSize = 24;
constexpr int kCategoryChooserWidth = 210;
constexpr int kClientWidth = 1202;
constexpr int kClientHeight = 752;

// Columns of the register grid: address, register name and units show;
// the rest of the registers model's columns stay hidden.
constexpr std::array<int, RegistersModel::ColumnCount> kRegisterColumnWidths = {55, 0, 302, 0, 0, 76, 0};
constexpr RegistersModel::Column kHiddenRegisterColumns[] = {RegistersModel::TagId, RegistersModel::DataType,
                                                            RegistersModel::Category, RegistersModel::Access};

// Where the unit choosers sit in their row.
struct UnitChooserPlace {
  const char* name;
  int left;
  int width;
};
constexpr UnitChooserPlace kUnitChooserPlaces[] = {
    {"cbxKtavCatNum", 5, 70}, {"cbxKtavCatDen", 83, 70}, {"cbxKtavRates", 161, 80}};
constexpr int kUnitChooserGap = 5;

// The width that shows every item of the combo whole, or its place's width
// when that is more.
int wholeItemsWidth(QComboBox& combo, int placeWidth) {
  const QComboBox::SizeAdjustPolicy policy = combo.sizeAdjustPolicy();
  combo.setSizeAdjustPolicy(QComboBox::AdjustToContents);
  const int needed = combo.sizeHint().width();
  combo.setSizeAdjustPolicy(policy);
  return std::max(ScaleForDpi(placeWidth), needed);
}

// The unit choosers at their places (scaled to the screen's density), each
// moved right past its left neighbour where a longer unit name widens
// that one; the rate chooser sits at rateLeft.
void placeUnitChoosers(Ui::TdlgEditGroup& ui, bool denominatorShown, int rateLeft) {
  // The narrowest gap between two choosers at their own places.
  const int gap = ScaleForDpi(kUnitChooserGap);
  int right = 0;
  for (const UnitChooserPlace& place : kUnitChooserPlaces) {
    QComboBox& combo = *ui.pnlUnitEditors->findChild<QComboBox*>(QLatin1String(place.name));
    if (&combo == ui.cbxKtavCatDen && !denominatorShown) continue;
    const int wanted = &combo == ui.cbxKtavRates ? rateLeft : place.left;
    const int left = right == 0 ? ScaleForDpi(wanted) : std::max(ScaleForDpi(wanted), right + gap);
    combo.setGeometry(left, combo.y(), wholeItemsWidth(combo, place.width), combo.height());
    right = combo.geometry().right() + 1;
  }
  ui.pnlUnitEditors->setMinimumWidth(right + gap);
}

bool isEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void fillCombo(QComboBox& combo, const std::vector<std::string>& items, int selected) {
  combo.clear();
  for (const std::string& item : items) combo.addItem(qtText(item));
  combo.setCurrentIndex(selected);
}

// The width the unit choosers' row needs at most, over the units of every
// category, the rate chooser included.
int widestUnitChoosers(Ui::TdlgEditGroup& ui) {
  const QSignalBlocker quietNumerator(ui.cbxKtavCatNum);
  const QSignalBlocker quietDenominator(ui.cbxKtavCatDen);
  int widest = ui.pnlUnitEditors->minimumWidth();
  for (std::uint32_t category = 0; category < kUnitCategoryCount; ++category) {
    const UnitEditors editors = unitEditors(static_cast<std::uint16_t>(category), category, 0);
    if (!editors.visible) continue;
    fillCombo(*ui.cbxKtavCatNum, editors.numerators, -1);
    fillCombo(*ui.cbxKtavCatDen, editors.denominators, -1);
    placeUnitChoosers(ui, editors.denominatorVisible, editors.rateLeft);
    widest = std::max(widest, ui.pnlUnitEditors->minimumWidth());
  }
  ui.cbxKtavCatNum->clear();
  ui.cbxKtavCatDen->clear();
  return widest;
}

}  // namespace

TdlgEditGroup::TdlgEditGroup(DesignSession& session, QWidget* parent)
    : TDlgEditorBaseForm(parent), session_(session), prompts_(this) {
  setObjectName(QStringLiteral("dlgEditGroup"));
  content_.setupUi(contentFrame());
  setWindowTitle(qtText(texts::kEditGroupCaption));
  setTitleText(qtText(texts::kEditGroupTitle));
  treeModel_ = new CatalogueTreeModel(session_, this);
  registersModel_ = new RegistersModel(session_, this);
  setUpViews();
  // Sizeable: on a low screen the editor shrinks to what its grids need.
  setClientSize({kClientWidth, kClientHeight}, Border::Sizeable);
}

TdlgEditGroup::~TdlgEditGroup() = default;

void TdlgEditGroup::setPrompts(Prompts* prompts) { prompts_.replace(prompts); }

void TdlgEditGroup::setUpViews() {
  Ui::TdlgEditGroup& ui = content_;

  ui.dbtlRegisters->setModel(treeModel_);
  ui.dbtlRegisters->header()->setSectionsMovable(false);
  ui.dbtlRegisters->header()->setSectionsClickable(false);
  ui.dbtlRegisters->header()->setStretchLastSection(true);
  const QTreeView& tree = *ui.dbtlRegisters;
  ui.dbtlRegisters->setMinimumWidth(ScaleForDpi(kTreeColumnWidth) + tree.verticalScrollBar()->sizeHint().width() +
                                    2 * tree.frameWidth());
  selectionOrder_ = new CatalogueSelectionOrder(*treeModel_, *ui.dbtlRegisters->selectionModel(), this);

  ui.grdTVRegisters->setModel(registersModel_);
  setGridTabbing(*ui.grdTVRegisters, GridTabbing::ToNextControl);
  layOutGridRows(*ui.grdTVRegisters);
  fixColumns(*ui.grdTVRegisters->horizontalHeader(), kRegisterColumnWidths, RegistersModel::RegisterName);
  for (const RegistersModel::Column column : kHiddenRegisterColumns) ui.grdTVRegisters->setColumnHidden(column, true);
  // The tree's rows as high as the grid's beside it.
  setTreeRowHeight(*ui.dbtlRegisters, ui.grdTVRegisters->verticalHeader()->defaultSectionSize());
  const QTableView& grid = *ui.grdTVRegisters;
  int gridWidth = 2 * grid.frameWidth() + grid.verticalScrollBar()->sizeHint().width();
  for (int column = 0; column < RegistersModel::ColumnCount; ++column) {
    if (!grid.isColumnHidden(column)) gridWidth += grid.horizontalHeader()->sectionSize(column);
  }
  ui.grdTVRegisters->setMinimumWidth(gridWidth);

  // Buttons show their commands.
  const std::pair<QToolButton*, QAction*> buttons[] = {
      {ui.btnAddRegister, ui.actAddRegister},           {ui.btnDeleteRegister, ui.actDeleteRegister},
      {ui.btnMoveRegisterUp, ui.actMoveRegisterUp},     {ui.btnMoveRegisterDown, ui.actMoveRegisterDown},
      {ui.btnDefaultUnits, ui.actDefaultUnits},
  };
  for (const auto& [button, action] : buttons) button->setDefaultAction(action);
  // Move Down at the last register (and the like) leaves the focus in the
  // grid, never on OK, Cancel or Delete.
  handFocusToSafePlaceWhenDisabled({ui.btnAddRegister, ui.btnDeleteRegister, ui.btnMoveRegisterUp,
                                    ui.btnMoveRegisterDown, ui.btnDefaultUnits},
                                   *ui.grdTVRegisters);
  ui.actAddRegister->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
  ui.actDeleteRegister->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
  ui.actMoveRegisterUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  ui.actMoveRegisterDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  for (QAction* action : {ui.actAddRegister, ui.actDeleteRegister, ui.actMoveRegisterUp, ui.actMoveRegisterDown}) {
    action->setIcon(withFadedDisabledLook(action->icon()));
  }
  for (QToolButton* button : {ui.btnAddRegister, ui.btnDeleteRegister, ui.btnMoveRegisterUp, ui.btnMoveRegisterDown}) {
    button->setIconSize(QSize(ScaleForDpi(kIconSize), ScaleForDpi(kIconSize)));
  }

  // The unit choosers keep their places in pixels (following the screen's
  // density); their lists show the whole unit names.
  const int comboHeight = ui.cbxKtavCatNum->sizeHint().height();
  for (const UnitChooserPlace& place : kUnitChooserPlaces) {
    QComboBox* combo = ui.pnlUnitEditors->findChild<QComboBox*>(QLatin1String(place.name));
    combo->setGeometry(ScaleForDpi(place.left), 1, ScaleForDpi(place.width), comboHeight);
  }
  ui.pnlUnitEditors->setFixedHeight(comboHeight + 2);
  ui.cbxCategory->setFixedWidth(ScaleForDpi(kCategoryChooserWidth));
  hintCurrentText(*ui.cbxCategory);
  // The panel keeps room for the category chooser while it is hidden, so
  // that it fits inside its frame when it shows.
  QSizePolicy keepRoom = ui.cbxCategory->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);
  ui.cbxCategory->setSizePolicy(keepRoom);
  // The panes keep narrow side margins; the grid's pane takes the width the
  // others leave.
  for (QGroupBox* pane : {ui.grpAvailableRegisters, ui.grpMapRegisters, ui.grpSelectedRegister}) {
    const QMargins margins = pane->layout()->contentsMargins();
    pane->layout()->setContentsMargins(ScaleForDpi(kPaneSideMargin), margins.top(), ScaleForDpi(kPaneSideMargin),
                                       margins.bottom());
  }
  ui.layEditGroup->setStretchFactor(ui.grpMapRegisters, 1);
  for (QFrame* panel : {ui.pnlRightModified, ui.pnlRightInformation}) {
    const int margin = ScaleForDpi(kPaneSideMargin + 1);
    panel->layout()->setContentsMargins(margin, margin, margin, margin);
  }
  ui.layRightInformation->setHorizontalSpacing(ScaleForDpi(kPaneSideMargin));
  for (QComboBox* combo : {ui.cbxKtavCatNum, ui.cbxKtavCatDen, ui.cbxKtavRates, ui.cbxCategory}) {
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0));
  }
  for (const std::string_view rate : RatePhrases) ui.cbxKtavRates->addItem(qtText(rate));
  // The register pane keeps one width, with or without a register to show
  // and whatever its units: the grid's pane beside it never changes.
  ui.pnlUnitEditors->setMinimumWidth(widestUnitChoosers(ui));
  ui.grpSelectedRegister->setFixedWidth(
      ui.grpSelectedRegister->sizeHint().expandedTo(ui.grpSelectedRegister->minimumSizeHint()).width());

  // Enter in the search and name edits acts there; it does not accept the
  // dialog, and OK does not look like the button it presses meanwhile.
  for (QLineEdit* edit : {ui.edtSearch, ui.dbedtFWFirmwareRegisterName}) {
    edit->installEventFilter(this);
    markOwnReturn(*edit);
  }

  connect(ui.actAddRegister, &QAction::triggered, this, [this] { actAddRegisterExecute(); });
  connect(ui.dbtlRegisters, &QAbstractItemView::doubleClicked, this, [this] { actAddRegisterExecute(); });
  connect(ui.actDeleteRegister, &QAction::triggered, this, [this] { actDeleteRegisterExecute(); });
  connect(ui.actMoveRegisterUp, &QAction::triggered, this, [this] { moveRegister(MoveDirection::Up); });
  connect(ui.actMoveRegisterDown, &QAction::triggered, this, [this] { moveRegister(MoveDirection::Down); });
  connect(ui.actDefaultUnits, &QAction::triggered, this, [this] { actDefaultUnitsExecute(); });
  connect(ui.btnExpandAll, &QPushButton::clicked, ui.dbtlRegisters, &QTreeView::expandAll);
  connect(ui.btnCollapseAll, &QPushButton::clicked, ui.dbtlRegisters, &CatalogueTreeView::collapseAll);
  // Rows a collapse hides are no longer picked: Add takes what is seen selected.
  connect(ui.dbtlRegisters, &CatalogueTreeView::rowsHidden, selectionOrder_, &CatalogueSelectionOrder::dropHiddenBy);
  connect(ui.btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
  connect(ui.grdTVRegisters->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    if (!restoringFocus_) grdTVRegistersFocusedRecordChanged();
  });
  connect(ui.cbxKtavCatNum, &QComboBox::currentIndexChanged, this,
          [this](int index) { unitChosen(UnitField::Numerator, index); });
  connect(ui.cbxKtavCatDen, &QComboBox::currentIndexChanged, this,
          [this](int index) { unitChosen(UnitField::Denominator, index); });
  connect(ui.cbxKtavRates, &QComboBox::currentIndexChanged, this,
          [this](int index) { unitChosen(UnitField::Rate, index); });
  connect(ui.cbxCategory, &QComboBox::currentIndexChanged, this, [this](int index) { cbxCategoryChange(index); });
  connect(ui.chbxIncludeRate, &QCheckBox::clicked, this, [this](bool checked) { chbxIncludeRateClick(checked); });
  connect(ui.dbedtFWFirmwareRegisterName, &QLineEdit::editingFinished, this, [this] { storeUserDefinedName(); });
}

// --- showing and closing ---

int TdlgEditGroup::editGroup(std::int64_t blockId) {
  editor_.emplace(session_.beginGroupEdit(blockId));
  // However the dialog is left, it lets go of the edit.
  const auto release = qScopeGuard([this] {
    registersModel_->setEditor(nullptr);
    editor_.reset();
    panelRowId_.reset();
  });
  // The design moved to another target in another window: the window now
  // shows it there, and the user hears why before picking from its
  // catalogue.
  if (const std::optional<std::string> notice = session_.takeTargetNotice()) prompts_->showWarning(qtText(*notice));
  formShow();
  return exec() == Ok ? Ok : Cancel;
}

void TdlgEditGroup::formShow() {
  Ui::TdlgEditGroup& ui = content_;
  treeModel_->ensureBuilt();
  ui.dbtlRegisters->collapseAll();
  ui.dbtlRegisters->clearSelection();
  selectionOrder_->clear();
  if (treeModel_->rowCount() > 0) {
    // A Shift selection starts there too, not where one began at the last showing.
    ui.dbtlRegisters->moveFocusTo(treeModel_->index(0, 0), QItemSelectionModel::NoUpdate);
    ui.dbtlRegisters->scrollToTop();
  }
  ui.cbxCategory->hide();
  ui.dblblCategoryStr->show();
  registersModel_->setEditor(&*editor_);
  // The grid opens on the group's last register.
  panelRowId_.reset();
  const int count = registersModel_->rowCount();
  const RegisterRow* last = count > 0 ? registersModel_->registerAt(count - 1) : nullptr;
  reloadRegisters(last != nullptr ? std::optional<std::int64_t>(last->rowId) : std::nullopt, count - 1);
}

void TdlgEditGroup::actOKExecute() {
  // A name still being typed is part of what OK stores.
  storeUserDefinedName();
  try {
    const WaitCursor wait;
    session_.storeGroupEdit(*editor_);
  } catch (const DesignChangedElsewhere& error) {
    // The edit can never be stored now; the window shows the design as it
    // now is. The editor, whose catalogue and rows may be gone with it,
    // closes before the user is told why.
    done(Cancel);
    prompts_->showError(qtText(error.what()));
    return;
  } catch (const std::exception& error) {
    // Nothing was stored, and the editor keeps every change: OK may try
    // again, Cancel drops them.
    prompts_->showError(qtText(failureMessage(error)));
    return;
  }
  TDlgEditorBaseForm::actOKExecute();
}

bool TdlgEditGroup::eventFilter(QObject* watched, QEvent* event) {
  if (isEnter(event)) {
    if (watched == content_.edtSearch) {
      if (!content_.edtSearch->text().isEmpty()) btnFindClick();
      return true;
    }
    if (watched == content_.dbedtFWFirmwareRegisterName) {
      storeUserDefinedName();
      return true;
    }
  }
  return TDlgEditorBaseForm::eventFilter(watched, event);
}

// --- the register grid ---

std::optional<int> TdlgEditGroup::focusedRow() const {
  const QModelIndex current = content_.grdTVRegisters->currentIndex();
  if (!current.isValid() || registersModel_->registerAt(current.row()) == nullptr) return std::nullopt;
  return current.row();
}

const RegisterRow* TdlgEditGroup::focusedRegister() const {
  const std::optional<int> row = focusedRow();
  return row ? registersModel_->registerAt(*row) : nullptr;
}

std::optional<std::int64_t> TdlgEditGroup::focusedRowId() const {
  const RegisterRow* row = focusedRegister();
  return row != nullptr ? std::optional<std::int64_t>(row->rowId) : std::nullopt;
}

void TdlgEditGroup::reloadRegisters(std::optional<std::int64_t> focus, int fallbackRow) {
  QTableView& grid = *content_.grdTVRegisters;
  restoringFocus_ = true;
  registersModel_->reload();
  const int count = registersModel_->rowCount();
  int row = focus ? registersModel_->rowOf(*focus) : -1;
  if (row < 0 && count > 0) row = std::clamp(fallbackRow, 0, count - 1);
  grid.clearSelection();
  if (row >= 0) {
    const QModelIndex index = registersModel_->index(row, RegistersModel::Address);
    grid.selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid.scrollTo(index);
  }
  restoringFocus_ = false;
  if (focusedRowId() != panelRowId_) {
    grdTVRegistersFocusedRecordChanged();
  } else {
    showRegisterTexts();
    refreshActionStates();
  }
}

void TdlgEditGroup::refreshActionStates() {
  Ui::TdlgEditGroup& ui = content_;
  const std::optional<int> row = focusedRow();
  const GroupEditorActions actions =
      groupEditorActions(session_.groupCount(), static_cast<std::size_t>(registersModel_->rowCount()),
                         row ? std::optional<std::size_t>(static_cast<std::size_t>(*row)) : std::nullopt);
  ui.actAddRegister->setEnabled(actions.addRegister);
  ui.actDeleteRegister->setEnabled(actions.deleteRegister);
  ui.actMoveRegisterUp->setEnabled(actions.moveUp);
  ui.actMoveRegisterDown->setEnabled(actions.moveDown);
  ui.actDefaultUnits->setEnabled(actions.defaultUnits);
  ui.pnlRightModified->setVisible(actions.deleteRegister);
  ui.pnlRightInformation->setVisible(actions.deleteRegister);
}

// --- commands ---

void TdlgEditGroup::actAddRegisterExecute() {
  storeTypedName();
  if (!editor_ || !content_.actAddRegister->isEnabled()) return;
  const std::vector<const CatalogueRow*> picked = pickedRegisters(treeModel_->tree(), selectionOrder_->nodes());
  const std::optional<std::int64_t> focused = focusedRowId();
  std::vector<std::int64_t> added;
  showingErrors(*prompts_, [&] { added = editor_->addRegisters(picked, focused); });
  // The last new register is focused and alone selected.
  reloadRegisters(added.empty() ? focused : std::optional<std::int64_t>(added.back()), focusedRow().value_or(0));
}

void TdlgEditGroup::actDeleteRegisterExecute() {
  storeTypedName();
  if (!editor_ || !content_.actDeleteRegister->isEnabled()) return;
  std::vector<std::int64_t> selected;
  int firstRow = registersModel_->rowCount();
  for (const QModelIndex& index : content_.grdTVRegisters->selectionModel()->selectedRows()) {
    if (const RegisterRow* row = registersModel_->registerAt(index.row())) {
      selected.push_back(row->rowId);
      firstRow = std::min(firstRow, index.row());
    }
  }
  const std::optional<PlannedDeletion> deletion = plannedDeletion(selected, focusedRowId());
  if (!deletion) return;
  if (selected.empty()) firstRow = focusedRow().value_or(0);
  const bool confirmed = prompts_->askOkCancel(qtText(deletion->question));
  const std::vector<std::int64_t> none;
  showingErrors(*prompts_, [&] { editor_->deleteRegisters(confirmed ? deletion->rowIds : none); });
  reloadRegisters(confirmed ? std::nullopt : focusedRowId(), firstRow);
}

void TdlgEditGroup::moveRegister(MoveDirection direction) {
  storeTypedName();
  QAction* action = direction == MoveDirection::Up ? content_.actMoveRegisterUp : content_.actMoveRegisterDown;
  const std::optional<std::int64_t> focused = focusedRowId();
  if (!editor_ || !focused || !action->isEnabled()) return;
  showingErrors(*prompts_, [&] { editor_->moveRegister(*focused, direction); });
  reloadRegisters(focused);
}

void TdlgEditGroup::actDefaultUnitsExecute() {
  storeTypedName();
  if (!editor_ || !content_.actDefaultUnits->isEnabled()) return;
  if (!prompts_->confirmOkCancel(qtText(texts::kDefaultUnitsQuestion))) return;
  showingErrors(*prompts_, [&] { editor_->applyDefaultUnits(session_.registerClasses()); });
  // Units and categories may all have changed: the panel shows them anew.
  panelRowId_.reset();
  reloadRegisters(focusedRowId(), focusedRow().value_or(0));
}

void TdlgEditGroup::btnFindClick() {
  CatalogueTreeView& tree = *content_.dbtlRegisters;
  const auto found =
      treeModel_->tree().find(treeModel_->nodeAt(tree.currentIndex()), coreText(content_.edtSearch->text()));
  if (!found) {
    // The focus stays where it was.
    prompts_->showError(qtText(texts::kRegisterNotFound));
    return;
  }
  const QModelIndex index = treeModel_->indexOf(*found);
  for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) tree.expand(above);
  // The found node alone selected, and Shift+arrow selects on from it, as
  // after a move with an arrow key.
  tree.moveFocusTo(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  tree.scrollTo(index, QAbstractItemView::PositionAtTop);
}

// --- the register panel ---

void TdlgEditGroup::grdTVRegistersFocusedRecordChanged() {
  // A name typed for the register shown before belongs to that register.
  if (storeTypedName()) {
    reloadRegisters(focusedRowId(), focusedRow().value_or(0));
    return;
  }
  Ui::TdlgEditGroup& ui = content_;
  bUpdatingPanel = true;
  const RegisterRow* row = focusedRegister();
  panelRowId_ = row != nullptr ? std::optional<std::int64_t>(row->rowId) : std::nullopt;
  showRegisterTexts();
  {
    const QSignalBlocker quietName(ui.dbedtFWFirmwareRegisterName);
    ui.dbedtFWFirmwareRegisterName->setText(row != nullptr ? shownText(row->fwRegisterName.value_or(std::string()))
                                                           : QString());
  }
  if (row != nullptr) {
    const RegisterAttributes attributes(row->attributes);
    const CategoryChooser chooser =
        categoryChooser(attributes.word(), row->registerId, session_.catalogue().isOlderFirmware());
    ui.cbxCategory->setVisible(chooser.visible);
    ui.dblblCategoryStr->setVisible(!chooser.visible);
    if (chooser.visible) {
      const QSignalBlocker quiet(ui.cbxCategory);
      ui.cbxCategory->clear();
      for (std::size_t i = 0; i < chooser.categories.size(); ++i) {
        ui.cbxCategory->addItem(qtText(chooser.names[i]), chooser.categories[i]);
      }
      ui.cbxCategory->setCurrentIndex(chooser.selected);
    }
    updateUnitsEditors(attributes.word(), attributes.category());
  }
  refreshActionStates();
  bUpdatingPanel = false;
}

void TdlgEditGroup::showRegisterTexts() {
  Ui::TdlgEditGroup& ui = content_;
  const RegisterRow* row = focusedRegister();
  if (row == nullptr || !editor_) {
    for (QLabel* label : {ui.dblblTrueModbusID, ui.dblblDataTypeStr, ui.dblblRWStr, ui.dblblUnitStr}) label->clear();
    for (QLabel* label : {ui.dblblRegisterName, ui.dblblCategoryStr, ui.dblblTagID}) setElidedText(*label, QString());
    return;
  }
  const RegisterDisplayFields shown = registerDisplayFields(*row, editor_->group());
  // Names, categories and tags too long for the pane are cut with "…" and
  // can be read in full in their hints.
  setElidedText(*ui.dblblRegisterName, shownText(row->registerName));
  ui.dblblTrueModbusID->setText(qtText(registerAddressText(shown)));
  ui.dblblDataTypeStr->setText(qtText(shown.dataTypeStr));
  setElidedText(*ui.dblblCategoryStr, qtText(shown.categoryStr), Qt::ElideRight);
  ui.dblblRWStr->setText(qtText(shown.rwStr));
  setElidedText(*ui.dblblTagID, shownText(row->tagIdStr));
  ui.dblblUnitStr->setText(shownText(row->unitStr));
}

void TdlgEditGroup::updateUnitsEditors(std::uint16_t attributes, std::uint32_t category) {
  Ui::TdlgEditGroup& ui = content_;
  const RegisterRow* row = focusedRegister();
  const auto unitConfig = static_cast<std::uint16_t>(row != nullptr ? row->unitConfig & 0xFFFF : 0);
  const UnitEditors editors = unitEditors(attributes, category, unitConfig);
  for (QWidget* widget : {static_cast<QWidget*>(ui.lblModifyUnits), static_cast<QWidget*>(ui.pnlUnitEditors),
                          static_cast<QWidget*>(ui.chbxIncludeRate)}) {
    widget->setVisible(editors.visible);
  }
  if (!editors.visible) return;

  const QSignalBlocker quietNumerator(ui.cbxKtavCatNum);
  const QSignalBlocker quietDenominator(ui.cbxKtavCatDen);
  const QSignalBlocker quietRate(ui.cbxKtavRates);
  const QSignalBlocker quietIncludeRate(ui.chbxIncludeRate);
  for (QComboBox* combo : {ui.cbxKtavCatNum, ui.cbxKtavCatDen, ui.cbxKtavRates}) {
    combo->setEnabled(editors.choosersEnabled);
  }
  ui.chbxIncludeRate->setVisible(editors.includeRateVisible);
  ui.chbxIncludeRate->setEnabled(editors.includeRateEnabled);
  ui.chbxIncludeRate->setChecked(editors.includeRateChecked);

  fillCombo(*ui.cbxKtavCatNum, editors.numerators, editors.numerator);
  fillCombo(*ui.cbxKtavCatDen, editors.denominators, editors.denominator);
  ui.cbxKtavCatDen->setVisible(editors.denominatorVisible);
  ui.cbxKtavCatNum->view()->setMinimumWidth(ui.cbxKtavCatNum->view()->sizeHintForColumn(0));
  ui.cbxKtavCatDen->view()->setMinimumWidth(ui.cbxKtavCatDen->view()->sizeHintForColumn(0));
  placeUnitChoosers(ui, editors.denominatorVisible, editors.rateLeft);
  ui.cbxKtavRates->setVisible(editors.rateVisible);
  ui.cbxKtavRates->setCurrentIndex(editors.rate);
}

void TdlgEditGroup::unitChosen(UnitField field, int index) {
  const std::optional<std::int64_t> row = focusedRowId();
  if (bUpdatingPanel || !editor_ || !row || index < 0) return;
  showingErrors(*prompts_, [&] { editor_->setUnitField(*row, field, index); });
  reloadRegisters(row);
}

void TdlgEditGroup::cbxCategoryChange(int index) {
  const std::optional<std::int64_t> row = focusedRowId();
  if (bUpdatingPanel || !editor_ || !row || index < 0) return;
  const int category = content_.cbxCategory->itemData(index).toInt();
  if (!showingErrors(*prompts_, [&] { editor_->setCategory(*row, category); })) return;
  reloadRegisters(row);
  if (const RegisterRow* changed = focusedRegister()) {
    const RegisterAttributes attributes(changed->attributes);
    updateUnitsEditors(attributes.word(), attributes.category());
  }
}

void TdlgEditGroup::chbxIncludeRateClick(bool checked) {
  const RegisterRow* before = focusedRegister();
  if (bUpdatingPanel || !editor_ || before == nullptr) return;
  const std::int64_t row = before->rowId;
  const std::uint32_t category = RegisterAttributes(before->attributes).category();
  if (!showingErrors(*prompts_, [&] { editor_->setIncludeRate(row, checked); })) return;
  reloadRegisters(row);
  if (const RegisterRow* changed = focusedRegister()) {
    updateUnitsEditors(RegisterAttributes(changed->attributes).word(), category);
  }
}

bool TdlgEditGroup::storeTypedName() {
  if (bUpdatingPanel || !editor_ || !panelRowId_) return false;
  // The register the panel shows, which need not be the focused one any more.
  const RegisterRow* shown = registersModel_->registerAt(registersModel_->rowOf(*panelRowId_));
  if (shown == nullptr) return false;
  // Only a name the user typed is written: the field may show only the
  // start of a longer stored name.
  if (!content_.dbedtFWFirmwareRegisterName->isModified()) return false;
  const std::string typed = coreText(content_.dbedtFWFirmwareRegisterName->text());
  if (typed == shown->fwRegisterName.value_or(std::string())) return false;
  const std::int64_t rowId = shown->rowId;
  return showingErrors(*prompts_, [&] { editor_->setUserDefinedName(rowId, typed); });
}

void TdlgEditGroup::storeUserDefinedName() {
  if (storeTypedName()) reloadRegisters(focusedRowId(), focusedRow().value_or(0));
}

}  // namespace tolvane::ui
