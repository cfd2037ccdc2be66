/*
 * Builds the Change Target dialog in its editor frame and hands the target and firmware combos and
 * OK action to a TargetPicker.
 */
#include "app/ui/edit_firmware_version_form.h"

namespace tolvane::ui {

TdlgEditFirmwareVersion::TdlgEditFirmwareVersion(QWidget* parent) : TDlgEditorBaseForm(parent) {
  setObjectName(QStringLiteral("dlgEditFirmwareVersion"));
  content_.setupUi(contentFrame());
  setWindowTitle(QStringLiteral("Change Target"));
  setTitleText(QStringLiteral("Change Target"));
  // Must follow setupUi, which creates the combos dereferenced here; before it their pointers are
  // unset.
  picker_ = new TargetPicker(*content_.cbxTarget, *content_.cbxFirmwareVersion, *okAction());
  setClientSize({289, 132});
}

}  // namespace tolvane::ui
