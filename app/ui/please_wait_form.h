#pragma once
// The small borderless form that stands over the main window while a long
// walk runs: a title band and a bar counting the rows done against the
// design's total.
#include <cstddef>
#include <memory>

#include <QDialog>

namespace Ui {
class TdlgPleaseWaitForm;
}

namespace tolvane::ui {

class TdlgPleaseWaitForm final : public QDialog {
  Q_OBJECT

 public:
  explicit TdlgPleaseWaitForm(QWidget* parent = nullptr);
  ~TdlgPleaseWaitForm() override;

  // Shows the form over its parent with an empty bar of total parts.
  void start(std::size_t total);
  // Counts one part done; a bar already at its end stays there.
  void advance();
  [[nodiscard]] std::size_t total() const noexcept { return total_; }
  [[nodiscard]] std::size_t done() const noexcept { return done_; }
  // The count above hides no part of the dialog's own done(int).
  using QDialog::done;

 private:
  std::unique_ptr<Ui::TdlgPleaseWaitForm> ui_;
  std::size_t total_ = 0;
  std::size_t done_ = 0;
};

}  // namespace tolvane::ui
