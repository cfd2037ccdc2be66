#pragma once
// Change Target: the target and firmware version to move the open design
// to. The caller fills the target list; choosing a target offers its
// firmware versions, the first selected. A target without versions
// cannot be accepted.
#include <QString>

#include "app/model/rules/target_rules.h"
#include "app/ui/editor_base_form.h"
#include "app/ui/target_combos.h"
#include "ui_edit_firmware_version_form.h"

namespace tolvane::ui {

class TdlgEditFirmwareVersion final : public TDlgEditorBaseForm {
  Q_OBJECT

 public:
  explicit TdlgEditFirmwareVersion(QWidget* parent = nullptr);

  // Fills the target list and offers the chosen target's versions.
  void setTargets(const TargetList& list) { picker_->setTargets(list); }
  // The chosen target's display text ("TavroC-G2") and firmware text.
  [[nodiscard]] QString targetText() const { return picker_->targetText(); }
  [[nodiscard]] QString firmwareText() const { return picker_->firmwareText(); }

 private:
  Ui::TdlgEditFirmwareVersion content_;
  TargetPicker* picker_ = nullptr;
};

}  // namespace tolvane::ui
