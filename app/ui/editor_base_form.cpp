#include "app/ui/editor_base_form.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>
#include <vector>

#include "app/ui/appearance/screen_density.h"
#include "app/ui/appearance/screen_fit.h"
#include "app/ui/appearance/scrolling_content.h"
#include "app/ui/return_presses_focused_button.h"
#include "app/ui/title_shadow.h"
#include "ui_editor_base_form.h"

namespace tolvane::ui {

namespace {

// A title, the system menu and the close button, and nothing the platform
// would add by default (minimise, maximise, help).
constexpr Qt::WindowFlags kSystemMenuOnly = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// Heights at 96 pixels per inch.
constexpr int kTitleBandHeight = 48;
constexpr int kButtonBarHeight = 35;

// The bar's height at the screen's density, or what its buttons need when a
// larger font makes them taller: they are never cut.
int buttonBarHeight(const QWidget& bar) {
  return std::max(ScaleForDpi(kButtonBarHeight), bar.layout()->minimumSize().height());
}

}  // namespace

TDlgEditorBaseForm::TDlgEditorBaseForm(QWidget* parent)
    : QDialog(parent, kSystemMenuOnly),
      ui_(std::make_unique<Ui::TDlgEditorBaseForm>()) {
  ui_->setupUi(this);
  setModal(true);
  addTitleShadow(*ui_->lblTitleText);
  ui_->pnlTopFrame->setFixedHeight(ScaleForDpi(kTitleBandHeight));
  ui_->pnlDialogBottom->setFixedHeight(buttonBarHeight(*ui_->pnlDialogBottom));
  // The button follows its action, as a button bound to an action does.
  connect(ui_->btnOK, &QPushButton::clicked, ui_->actOK, &QAction::trigger);
  connect(ui_->actOK, &QAction::changed, this, [this] { ui_->btnOK->setEnabled(ui_->actOK->isEnabled()); });
  connect(ui_->actOK, &QAction::triggered, this, [this] { actOKExecute(); });
  connect(ui_->btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  // Return and Enter on a focused button press that button, OK only from a
  // field: Cancel focused cancels.
  pressFocusedButtonOnReturn(*this);
}

TDlgEditorBaseForm::~TDlgEditorBaseForm() = default;

void TDlgEditorBaseForm::setTitleText(const QString& text) { ui_->lblTitleText->setText(text); }
QString TDlgEditorBaseForm::titleText() const { return ui_->lblTitleText->text(); }
QFrame* TDlgEditorBaseForm::contentFrame() const { return ui_->pnlFrame; }
QAction* TDlgEditorBaseForm::okAction() const { return ui_->actOK; }
QPushButton* TDlgEditorBaseForm::okButton() const { return ui_->btnOK; }
QPushButton* TDlgEditorBaseForm::cancelButton() const { return ui_->btnCancel; }

void TDlgEditorBaseForm::setClientSize(QSize size, Border border) {
  clientSize_ = size;
  border_ = border;
  if (border == Border::Dialog) {
    setFixedSize(wantedSize());
  } else {
    resize(wantedSize());
  }
}

QSize TDlgEditorBaseForm::wantedSize() {
  // A larger font than the one the size was chosen for still fits, and so
  // do the style sheet's margins.
  ensurePolished();
  QSize whole = minimumSizeHint();
  if (contentScroller_ != nullptr) {
    // The content whole, not the least the scrolling area needs, and room
    // for the scroll bar beside it, so that a lower dialog scrolls only
    // up and down.
    const QSize content = ui_->pnlFrame->minimumSizeHint();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, contentScroller_);
    whole = QSize(std::max({content.width() + scrollBar, ui_->pnlTopFrame->minimumSizeHint().width(),
                            ui_->pnlDialogBottom->minimumSizeHint().width()}),
                  ui_->pnlTopFrame->height() + content.height() + ui_->pnlDialogBottom->height());
  }
  return QSize(ScaleForDpi(clientSize_.width()), ScaleForDpi(clientSize_.height())).expandedTo(whole);
}

void TDlgEditorBaseForm::reject() { btnCancelClick(); }

void TDlgEditorBaseForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  fitOnScreen();
  startInFirstField();
}

void TDlgEditorBaseForm::fitOnScreen() {
  const bool keepsItsSize = border_ == Border::Dialog && clientSize_.isValid();
  if (keepsItsSize && contentScroller_ == nullptr) setFixedSize(wantedSize());
  if (keepsItsSize && contentScroller_ != nullptr) {
    // Whole again wherever it fits, as on a larger screen.
    setMaximumSize(wantedSize());
    resize(wantedSize());
  }
  // Fitted again by the same steps once the window manager has framed it.
  if (fitToScreen(*this, [this] { fitOnScreen(); }).overflows && contentScroller_ == nullptr) {
    letContentScroll();
    fitToScreen(*this);
  }
}

void TDlgEditorBaseForm::letContentScroll() {
  // The title band and the buttons stay in sight; the content scrolls
  // between them, and the dialog may be made smaller; one of fixed size
  // never larger.
  contentScroller_ = &scrollContentInPlace(*ui_->pnlFrame, QStringLiteral("scrFrame"));
  ui_->layDialog->setStretchFactor(contentScroller_, 1);
  const QSize wanted = wantedSize();
  setMinimumSize(0, 0);
  if (border_ == Border::Dialog) setMaximumSize(wanted);
  resize(wanted);
}

void TDlgEditorBaseForm::startInFirstField() {
  // The buttons are made before the content, so the focus chain would
  // start with them: typing would go nowhere and Enter would accept.
  std::vector<QWidget*> tabStops;
  QFrame* content = contentFrame();
  for (QWidget* next = content->nextInFocusChain(); next != content && next != this; next = next->nextInFocusChain()) {
    if (content->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) != 0) tabStops.push_back(next);
  }
  if (!tabStops.empty()) {
    setTabOrder(tabStops.back(), ui_->btnOK);
    setTabOrder(ui_->btnOK, ui_->btnCancel);
  }
  // The first field the user can type or choose in; buttons are no fields.
  for (QWidget* stop : tabStops) {
    if (qobject_cast<QAbstractButton*>(stop) != nullptr || !stop->isVisibleTo(this) || !stop->isEnabled()) continue;
    stop->setFocus(Qt::TabFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(stop)) edit->selectAll();
    return;
  }
}

void TDlgEditorBaseForm::actOKExecute() {
  if (ui_->actOK->isEnabled()) done(Ok);
}

void TDlgEditorBaseForm::btnCancelClick() { done(Cancel); }

}  // namespace tolvane::ui
