#pragma once
// Change Map Name: a new name for the map. The caller puts the current
// name in before showing it.
#include <QString>

#include "app/ui/editor_base_form.h"
#include "ui_edit_map_name_form.h"

namespace tolvane::ui {

class TdlgEditMapName final : public TDlgEditorBaseForm {
  Q_OBJECT

 public:
  explicit TdlgEditMapName(QWidget* parent = nullptr);

  void setMapName(const QString& name);
  [[nodiscard]] QString mapName() const { return content_.edtMapName->text(); }

 private:
  Ui::TdlgEditMapName content_;
};

}  // namespace tolvane::ui
