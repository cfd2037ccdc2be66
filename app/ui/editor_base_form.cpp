#include "app/ui/editor_base_form.h"

#include <algorithm>

#include "app/ui/appearance/screen_density.h"
#include "app/ui/title_shadow.h"
#include "ui_editor_base_form.h"

namespace tolvane::ui {

namespace {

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
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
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
}

TDlgEditorBaseForm::~TDlgEditorBaseForm() = default;

void TDlgEditorBaseForm::setTitleText(const QString& text) { ui_->lblTitleText->setText(text); }
QString TDlgEditorBaseForm::titleText() const { return ui_->lblTitleText->text(); }
QFrame* TDlgEditorBaseForm::contentFrame() const { return ui_->pnlFrame; }
QAction* TDlgEditorBaseForm::okAction() const { return ui_->actOK; }
QPushButton* TDlgEditorBaseForm::okButton() const { return ui_->btnOK; }
QPushButton* TDlgEditorBaseForm::cancelButton() const { return ui_->btnCancel; }

void TDlgEditorBaseForm::setClientSize(QSize size) {
  // A larger font than the one the size was chosen for still fits, and so
  // do the style sheet's margins.
  ensurePolished();
  resize(QSize(ScaleForDpi(size.width()), ScaleForDpi(size.height())).expandedTo(minimumSizeHint()));
}

void TDlgEditorBaseForm::reject() { btnCancelClick(); }

void TDlgEditorBaseForm::actOKExecute() {
  if (ui_->actOK->isEnabled()) done(Ok);
}

void TDlgEditorBaseForm::btnCancelClick() { done(Cancel); }

}  // namespace tolvane::ui
