#include "app/ui/please_wait_form.h"

#include <algorithm>
#include <limits>

#include "app/ui/title_shadow.h"
#include "ui_please_wait_form.h"

namespace tolvane::ui {

namespace {

// A progress bar counts in int; a design never comes near, but a bar must
// not wrap.
int barValue(std::size_t parts) {
  return static_cast<int>(std::min<std::size_t>(parts, static_cast<std::size_t>(std::numeric_limits<int>::max())));
}

}  // namespace

TdlgPleaseWaitForm::TdlgPleaseWaitForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ui_(std::make_unique<Ui::TdlgPleaseWaitForm>()) {
  ui_->setupUi(this);
  setModal(false);
  addTitleShadow(*ui_->lblTitle);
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
  show();
  raise();
  repaint();
}

void TdlgPleaseWaitForm::advance() {
  ++done_;
  ui_->pbarProgress->setValue(std::min(barValue(done_), ui_->pbarProgress->maximum()));
}

}  // namespace tolvane::ui
