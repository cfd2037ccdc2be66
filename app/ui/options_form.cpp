#include "app/ui/options_form.h"

#include <algorithm>
#include <exception>
#include <span>

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include "app/model/design/design_failure.h"
#include "app/model/session/design_session.h"
#include "app/model/settings/dialog_folders.h"
#include "app/model/settings/settings_file.h"
#include "app/ui/appearance/grid_scaling.h"
#include "app/ui/appearance/screen_density.h"
#include "app/ui/choice_delegate.h"
#include "app/ui/grid_editing.h"
#include "app/ui/grid_tabbing.h"
#include "app/ui/models/choice_roles.h"
#include "app/ui/models/options_inputs_model.h"
#include "app/ui/models/options_units_model.h"
#include "app/ui/models/qt_text.h"
#include "app/ui/wait_cursor.h"

namespace tolvane::ui {

namespace {

// Sizes at 96 pixels per inch.
constexpr int kUnitColumnWidths[] = {230, 130, 80};
constexpr int kInputColumnWidths[] = {80, 120, 170, 100};
constexpr int kHeaderHeight = 32;
constexpr int kRowHeight = 21;
constexpr QSize kClientSize{1002, 706};

// The dialog folder chooser in its classic, non-native form.
QString classicFolderDialog(QWidget* parent, const QString& start) {
  return QFileDialog::getExistingDirectory(parent, QString(), start,
                                           QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

// Room around the panes' content at 96 pixels per inch.
constexpr int kPaneMargin = 6;
constexpr int kBoxMargin = 5;

// What a header caption needs besides its text: the skin's padding either
// side and the line between sections.
constexpr int kCaptionRoom = 7;

int captionWidth(const QHeaderView& header, int column) {
  const QString caption = header.model()->headerData(column, Qt::Horizontal).toString();
  QFont font = header.font();
  // The units grid's captions are bold.
  if (header.styleSheet().contains(QLatin1String("bold"))) font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(caption.trimmed()) + kCaptionRoom;
}

// The layout's margins and spacing at the screen's density; a group box
// keeps the room its title needs above.
void narrowMargins(QLayout& layout, int margin, bool keepTop) {
  const int top = keepTop ? layout.contentsMargins().top() : ScaleForDpi(margin);
  layout.setContentsMargins(ScaleForDpi(margin), top, ScaleForDpi(margin), ScaleForDpi(margin));
}

// The width of a combo that shows each of the items whole.
int comboWidthFor(const QStringList& items, QWidget& parent) {
  if (items.isEmpty()) return 0;
  QComboBox combo(&parent);
  combo.setSizeAdjustPolicy(QComboBox::AdjustToContents);
  combo.addItems(items);
  return combo.sizeHint().width();
}

// How wide a column of choice cells must be for their combos (one, or two
// side by side) to show every choice whole.
int choicesWidth(const QTableView& grid, int column) {
  int width = 0;
  QWidget& parent = *grid.viewport();
  for (int row = 0; row < grid.model()->rowCount(); ++row) {
    const QModelIndex cell = grid.model()->index(row, column);
    const QStringList first = cell.data(ChoiceItemsRole).toStringList();
    const QStringList second = cell.data(SecondChoiceItemsRole).toStringList();
    if (second.isEmpty()) {
      width = std::max(width, comboWidthFor(first, parent));
    } else {
      // The two combos share the cell alike.
      width = std::max(width, 2 * std::max(comboWidthFor(first, parent), comboWidthFor(second, parent)));
    }
  }
  return width;
}

// A cell's editor combo, in a row of this height, shows its text whole.
bool comboTextWhole(QTableView& grid, int rowHeight) {
  QComboBox combo(grid.viewport());
  combo.ensurePolished();
  combo.resize(combo.sizeHint().width(), rowHeight - (grid.showGrid() ? 1 : 0));
  QStyleOptionComboBox option;
  option.initFrom(&combo);
  const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
  return field.height() >= combo.fontMetrics().height();
}

void layOutGrid(QTableView& grid, std::span<const int> widths, bool scrolls) {
  QHeaderView& header = *grid.horizontalHeader();
  header.setSectionResizeMode(QHeaderView::Fixed);
  header.setSectionsClickable(false);
  header.setHighlightSections(false);
  header.setStretchLastSection(false);
  for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
    header.resizeSection(column, widths[static_cast<std::size_t>(column)]);
  }
  header.setFixedHeight(kHeaderHeight);
  grid.verticalHeader()->hide();
  grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The header's own minimum is at the screen's density already: the rows
  // take the layout's height, to be scaled once.
  grid.verticalHeader()->setMinimumSectionSize(1);
  grid.verticalHeader()->setDefaultSectionSize(kRowHeight);
  grid.setSelectionMode(QAbstractItemView::SingleSelection);
  grid.setSelectionBehavior(QAbstractItemView::SelectItems);
  // Moving through the cells changes nothing; an editor opens when asked for.
  openEditorsOnRequest(grid);
  grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  ScaleColumnGrid(grid);
  // A font larger than the one the layout was made for still fits its
  // captions into the columns and its editors into a row.
  int width = 2 * grid.frameWidth();
  if (scrolls) {
    width += grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  } else {
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  for (int column = 0; column < header.count(); ++column) {
    header.resizeSection(column, std::max({header.sectionSize(column), captionWidth(header, column),
                                           choicesWidth(grid, column)}));
    width += header.sectionSize(column);
  }
  grid.setMinimumWidth(width);
  // Room the columns leave goes to the last one.
  header.setStretchLastSection(true);
  // A row grows only where its editor would cut its text (and no more than
  // twice, whatever a style makes of a combo's height).
  int row = grid.verticalHeader()->defaultSectionSize();
  const int tallest = 2 * row;
  while (row < tallest && !comboTextWhole(grid, row)) ++row;
  grid.verticalHeader()->setDefaultSectionSize(row);
}

}  // namespace

TdlgOptionsForm::TdlgOptionsForm(DesignSession& session, QWidget* parent)
    : TDlgEditorBaseForm(parent),
      session_(session),
      prompts_(this),
      chooseFolder_(classicFolderDialog) {
  setObjectName(QStringLiteral("dlgOptionsForm"));
  content_.setupUi(contentFrame());
  setWindowTitle(QStringLiteral("General Options"));
  setTitleText(QStringLiteral("General Options"));
  setUpGrids();
  narrowMargins(*content_.layContent, kPaneMargin, false);
  content_.layContent->setSpacing(ScaleForDpi(kPaneMargin));
  content_.layRight->setSpacing(ScaleForDpi(kPaneMargin));
  for (QGroupBox* box : contentFrame()->findChildren<QGroupBox*>()) {
    if (box->layout() != nullptr) narrowMargins(*box->layout(), kBoxMargin, true);
  }

  // Each folder has its chooser button beside it, a stop of the tab order
  // of its own.
  const std::pair<QLineEdit*, QToolButton*> folders[] = {{content_.bedtDataDir, content_.bedtDataDirButton},
                                                         {content_.bedtMapDir, content_.bedtMapDirButton}};
  for (const auto& [edit, button] : folders) {
    button->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFixedHeight(edit->sizeHint().height());
    connect(button, &QToolButton::clicked, this, [this, edit = edit] { chooseFolder(*edit); });
  }
  connect(content_.bedtDataDir, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!bTrackChanges) return;
    options_.setDataFolder(coreText(text));
    FlagOptionsChanged();
  });
  connect(content_.bedtMapDir, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!bTrackChanges) return;
    options_.setMapFolder(coreText(text));
    FlagOptionsChanged();
  });
  connect(content_.ckbxSaveManual, &QCheckBox::toggled, this, [this](bool checked) {
    if (!bTrackChanges) return;
    options_.setIncludeManual(checked);
    FlagOptionsChanged();
  });
  connect(content_.ckbxUseSystemNames, &QCheckBox::toggled, this, [this](bool checked) {
    if (!bTrackChanges) return;
    options_.setIncludeCustomNames(checked);
    FlagOptionsChanged();
  });
  connect(content_.rbtnApplyToAll, &QRadioButton::toggled, this, [this](bool checked) {
    if (!bTrackChanges) return;
    options_.setUnitChanges(checked ? UnitChanges::AllRegisters : UnitChanges::NewRegistersOnly);
    FlagOptionsChanged();
  });
  connect(content_.btnKtavDefaultMetric, &QPushButton::clicked, this, [this] { FillDefaultUnits(UnitSystem::Si); });
  connect(content_.btnKtavDefaultImperial, &QPushButton::clicked, this,
          [this] { FillDefaultUnits(UnitSystem::UsCustomary); });

  // The pointer resting on OK or Cancel takes the focus there.
  okButton()->installEventFilter(this);
  cancelButton()->installEventFilter(this);

  setClientSize(kClientSize);
}

TdlgOptionsForm::~TdlgOptionsForm() = default;

void TdlgOptionsForm::setUpGrids() {
  unitsModel_ = new OptionsUnitsModel(options_, this);
  inputsModel_ = new OptionsInputsModel(options_, this);
  QTableView& units = *content_.grdKtavCategories;
  QTableView& inputs = *content_.grdInputCategories;
  units.setModel(unitsModel_);
  inputs.setModel(inputsModel_);
  setGridTabbing(units, GridTabbing::BetweenCells);
  setGridTabbing(inputs, GridTabbing::BetweenCells);
  units.setItemDelegateForColumn(
      OptionsUnitsModel::UnitsColumn,
      new ChoiceDelegate(QStringLiteral("cbxKtavCatNum"), QStringLiteral("cbxKtavCatDen"), &units));
  units.setItemDelegateForColumn(OptionsUnitsModel::RateColumn,
                                 new ChoiceDelegate(QStringLiteral("cbxKtavRates"), QString(), &units));
  inputs.setItemDelegateForColumn(OptionsInputsModel::CategoryColumn,
                                  new ChoiceDelegate(QStringLiteral("cbxCategories"), QString(), &inputs));
  inputs.setItemDelegateForColumn(OptionsInputsModel::CalibrationColumn,
                                  new ChoiceDelegate(QStringLiteral("cbxCalibrationType"), QString(), &inputs));
  units.horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { color: maroon; font-weight: bold; }"));
  layOutGrid(units, kUnitColumnWidths, true);
  // The inputs grid shows every input: it never scrolls.
  layOutGrid(inputs, kInputColumnWidths, false);
  // Fourteen inputs show whole.
  inputs.setMinimumHeight(inputs.horizontalHeader()->height() +
                          inputsModel_->rowCount() * inputs.verticalHeader()->defaultSectionSize() +
                          2 * inputs.frameWidth());

  connect(unitsModel_, &OptionsUnitsModel::edited, this, [this] { FlagOptionsChanged(); });
  connect(inputsModel_, &OptionsInputsModel::edited, this, [this] { FlagOptionsChanged(); });
}

void TdlgOptionsForm::setUnitChangesVisible(bool visible) { content_.rgrpbxApplyToAll->setVisible(visible); }

void TdlgOptionsForm::setPrompts(Prompts* prompts) { prompts_.replace(prompts); }

void TdlgOptionsForm::setFolderChooser(FolderChooser chooser) {
  chooseFolder_ = chooser ? std::move(chooser) : FolderChooser(classicFolderDialog);
}

void TdlgOptionsForm::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) FormShow();
  TDlgEditorBaseForm::showEvent(event);
}

void TdlgOptionsForm::FormShow() {
  bTrackChanges = false;
  okAction()->setEnabled(false);
  okButton()->setDefault(false);
  cancelButton()->setDefault(true);
  session_.loadGeneralOptions(options_);
  showOptions();
  bTrackChanges = true;
}

void TdlgOptionsForm::showOptions() {
  unitsModel_->reload();
  inputsModel_->reload();
  // The first units cell is current.
  content_.grdKtavCategories->setCurrentIndex(unitsModel_->index(0, OptionsUnitsModel::UnitsColumn));
  content_.grdKtavCategories->scrollToTop();
  content_.grdInputCategories->scrollToTop();
  content_.bedtDataDir->setText(qtText(options_.dataFolder()));
  content_.bedtMapDir->setText(qtText(options_.mapFolder()));
  content_.ckbxUseSystemNames->setChecked(options_.includeCustomNames());
  content_.ckbxSaveManual->setChecked(options_.includeManual());
  content_.rbtnApplyToNew->setChecked(options_.unitChanges() == UnitChanges::NewRegistersOnly);
  content_.rbtnApplyToAll->setChecked(options_.unitChanges() == UnitChanges::AllRegisters);
}

void TdlgOptionsForm::FlagOptionsChanged() {
  if (!bTrackChanges || !options_.changed()) return;
  cancelButton()->setDefault(false);
  okAction()->setEnabled(true);
  okButton()->setDefault(true);
}

void TdlgOptionsForm::FillDefaultUnits(UnitSystem system) {
  // Editors open on the grid would write their old choice back.
  content_.grdKtavCategories->setCurrentIndex({});
  content_.grpbxKtavUnitDefaults->setFocus();
  options_.fillDefaultUnits(system);
  unitsModel_->reload();
  FlagOptionsChanged();
}

void TdlgOptionsForm::chooseFolder(QLineEdit& edit) {
  const QString chosen = chooseFolder_(this, qtText(dialogStartFolder(coreText(edit.text()))));
  if (chosen.isEmpty()) return;
  edit.setText(qtText(chosenFolderText(std::filesystem::path(coreText(chosen)))));
}

bool TdlgOptionsForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter) {
    if (watched == okButton() && okButton()->isEnabled()) okButton()->setFocus();
    if (watched == cancelButton()) cancelButton()->setFocus();
  }
  return TDlgEditorBaseForm::eventFilter(watched, event);
}

void TdlgOptionsForm::actOKExecute() {
  if (!okAction()->isEnabled()) return;
  // An editor still open on a grid hands its value over first.
  content_.grdKtavCategories->setCurrentIndex({});
  content_.grdInputCategories->setCurrentIndex({});
  try {
    const WaitCursor wait;
    session_.saveGeneralOptions(options_);
  } catch (const std::exception& error) {
    // Nothing was stored: the dialog keeps every edit, and OK may try again.
    prompts_->showError(qtText(failureMessage(error, kOptionsFailureTexts)));
    return;
  }
  done(Ok);
}

int runGeneralOptions(TdlgOptionsForm& dialog, DesignSession& session) {
  dialog.setUnitChangesVisible(session.state().databaseOpen);
  return dialog.exec();
}

int showGeneralOptions(DesignSession& session, QWidget* parent) {
  TdlgOptionsForm dialog(session, parent);
  return runGeneralOptions(dialog, session);
}

}  // namespace tolvane::ui
