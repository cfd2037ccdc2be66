#include "app/ui/open_map_form.h"

#include <QKeyEvent>

#include "app/ui/return_presses_focused_button.h"

namespace tolvane::ui {

TdlgOpenMap::TdlgOpenMap(QWidget* parent) : TDlgEditorBaseForm(parent) {
  setObjectName(QStringLiteral("dlgOpenMap"));
  content_.setupUi(contentFrame());
  setWindowTitle(QStringLiteral("New Database"));
  setTitleText(QStringLiteral("New Database"));
  picker_ = new TargetPicker(*content_.cbxTarget, *content_.cbxFirmwareVersion, *okAction());
  content_.edtMapName->installEventFilter(this);
  markOwnReturn(*content_.edtMapName);
  setClientSize({292, 169});
}

bool TdlgOpenMap::eventFilter(QObject* watched, QEvent* event) {
  // Enter in the map name goes on to the next field, as Tab does; the
  // dialog's default button would otherwise take it.
  if (watched == content_.edtMapName && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
  }
  return TDlgEditorBaseForm::eventFilter(watched, event);
}

}  // namespace tolvane::ui
