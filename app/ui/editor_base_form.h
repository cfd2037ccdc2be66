#pragma once
// The common frame of the editing dialogs: a title band, the content area
// pnlFrame that each dialog fills with its own form, and the OK and Cancel
// bar. A dialog returns 1 for OK and 2 for Cancel (closing it or pressing
// Escape counts as Cancel). Every showing starts in the first field of the
// content (its text selected), and Tab goes through the fields, then OK,
// then Cancel. The frame offers the system menu only (no minimise or
// maximise button) and, with a dialog border, keeps the dialog's size.
//
// A dialog of this kind derives from TDlgEditorBaseForm and sets up its
// own Designer form inside contentFrame():
//
//   TdlgSomething::TdlgSomething(QWidget* parent) : TDlgEditorBaseForm(parent) {
//     setObjectName(...);
//     content_.setupUi(contentFrame());    // Ui::TdlgSomething from something.ui
//     setWindowTitle(...); setTitleText(...); setClientSize({w, h});
//   }
#include <memory>

#include <QDialog>

class QAction;
class QFrame;
class QPushButton;
class QScrollArea;
class QShowEvent;

namespace Ui {
class TDlgEditorBaseForm;
}

namespace tolvane::ui {

class TDlgEditorBaseForm : public QDialog {
  Q_OBJECT

 public:
  // The results a dialog of this kind gives.
  enum Result : int { Ok = 1, Cancel = 2 };

  explicit TDlgEditorBaseForm(QWidget* parent = nullptr);
  ~TDlgEditorBaseForm() override;

  // The text of the title band.
  void setTitleText(const QString& text);
  [[nodiscard]] QString titleText() const;
  // Where a dialog puts its content.
  [[nodiscard]] QFrame* contentFrame() const;
  // OK is bound to this action: disabling it disables the button.
  [[nodiscard]] QAction* okAction() const;
  [[nodiscard]] QPushButton* okButton() const;
  [[nodiscard]] QPushButton* cancelButton() const;
  // How the user may size the dialog: a dialog border keeps the client
  // size (the window manager offers neither to resize nor to maximise it)
  // unless the screen is too small for it, when its content scrolls and
  // the dialog may be made smaller; a sizeable border lets a large dialog
  // shrink to a small screen, and its content scrolls where even its
  // least size does not fit.
  enum class Border { Dialog, Sizeable };
  // Sizes the dialog so that its whole client area has this size, given at
  // 96 pixels per inch and scaled to the screen's density (or what its
  // content needs, when that is more: at each showing with a dialog
  // border, whose content may have changed).
  void setClientSize(QSize size, Border border = Border::Dialog);

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  // OK: result 1. A dialog that checks its values first overrides it.
  virtual void actOKExecute();
  // Cancel: result 2.
  virtual void btnCancelClick();

 private:
  // The content's fields in tab order, then OK and Cancel; the focus on
  // the first field.
  void startInFirstField();
  [[nodiscard]] QSize wantedSize();
  // At every showing: the dialog's size, and its place on the screen it
  // opens on, inside the screen's available area.
  void fitOnScreen();
  void letContentScroll();

  std::unique_ptr<Ui::TDlgEditorBaseForm> ui_;
  QSize clientSize_;
  // Made only when the dialog does not fit the screen at its least size.
  QScrollArea* contentScroller_ = nullptr;
  Border border_ = Border::Dialog;
};

}  // namespace tolvane::ui
