#pragma once
// New Database: the map name, target and firmware version of a new design.
// The caller fills the target list; choosing a target offers its firmware
// versions, the first selected. Enter in the map name moves on to the
// target instead of accepting the dialog. The name typed stays for the
// next showing.
#include <QString>

#include "app/model/rules/target_rules.h"
#include "app/ui/editor_base_form.h"
#include "app/ui/target_combos.h"
#include "ui_open_map_form.h"

namespace tolvane::ui {

class TdlgOpenMap final : public TDlgEditorBaseForm {
  Q_OBJECT

 public:
  explicit TdlgOpenMap(QWidget* parent = nullptr);

  void setTargets(const TargetList& list) { picker_->setTargets(list); }
  [[nodiscard]] QString mapName() const { return content_.edtMapName->text(); }
  [[nodiscard]] QString targetText() const { return picker_->targetText(); }
  [[nodiscard]] QString firmwareText() const { return picker_->firmwareText(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Ui::TdlgOpenMap content_;
  TargetPicker* picker_ = nullptr;
};

}  // namespace tolvane::ui
