/*
 * Sets up the map-name dialog inside the editor frame; setMapName selects the whole text, so
 * typing replaces it.
 */
#include "app/ui/edit_map_name_form.h"

namespace tolvane::ui {

TdlgEditMapName::TdlgEditMapName(QWidget* parent) : TDlgEditorBaseForm(parent) {
  setObjectName(QStringLiteral("dlgEditMapName"));
  content_.setupUi(contentFrame());
  setWindowTitle(QStringLiteral("Change Map Name"));
  setTitleText(QStringLiteral("New Map Name"));
  // Given at 96 pixels per inch; the base scales it.
  setClientSize({249, 132});
}

void TdlgEditMapName::setMapName(const QString& name) {
  content_.edtMapName->setText(name);
  content_.edtMapName->selectAll();
}

}  // namespace tolvane::ui
