#include "app/ui/please_wait_form.h"

#include <algorithm>
#include <limits>

#include "app/ui/appearance/screen_density.h"
#include "app/ui/appearance/screen_fit.h"
#include "app/ui/title_shadow.h"
#include "ui_please_wait_form.h"

namespace tolvane::ui {

namespace {

// A progress bar counts in int; a design never comes near, but a bar must
// not wrap.
int barValue(std::size_t parts) {
  return static_cast<int>(std::min<std::size_t>(parts, static_cast<std::size_t>(std::numeric_limits<int>::max())));
}

// The text margin of the wait message at 96 pixels per inch, left and right
// of the text: above and below, the label's own height leaves room enough.
constexpr int kWaitMessageMargin = 8;

QRect scaled(const QRect& r) {
  return {ScaleForDpi(r.x()), ScaleForDpi(r.y()), ScaleForDpi(r.width()), ScaleForDpi(r.height())};
}

// The form is laid out in pixels at 96 pixels per inch: its size and every
// child's place follow the screen's density, as its fonts do.
void scaleToScreenDensity(QWidget& form) {
  const QSize size(ScaleForDpi(form.minimumWidth()), ScaleForDpi(form.minimumHeight()));
  form.setFixedSize(size);
  for (QWidget* child : form.findChildren<QWidget*>()) child->setGeometry(scaled(child->geometry()));
}

}  // namespace

TdlgPleaseWaitForm::TdlgPleaseWaitForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ui_(std::make_unique<Ui::TdlgPleaseWaitForm>()) {
  ui_->setupUi(this);
  setModal(false);
  addTitleShadow(*ui_->lblTitle);
  const int margin = ScaleForDpi(kWaitMessageMargin);
  ui_->lblWaitMsg->setContentsMargins(margin, 0, margin, 0);
  scaleToScreenDensity(*this);
}

TdlgPleaseWaitForm::~TdlgPleaseWaitForm() = default;

void TdlgPleaseWaitForm::start(std::size_t total) {
  total_ = total;
  done_ = 0;
  // A range of (0, 0) would turn the bar into a busy indicator: an empty
  // design shows an empty bar instead.
  ui_->pbarProgress->setRange(0, std::max(1, barValue(total)));
  ui_->pbarProgress->setValue(0);
  ui_->pbarProgress->setVisible(true);
  if (QWidget* owner = parentWidget()) {
    move(owner->geometry().center() - rect().center());
  }
  // Over its owner, but never off the screen.
  fitToScreen(*this);
  show();
  raise();
  repaint();
}

void TdlgPleaseWaitForm::advance() {
  ++done_;
  ui_->pbarProgress->setValue(std::min(barValue(done_), ui_->pbarProgress->maximum()));
}

}  // namespace tolvane::ui
