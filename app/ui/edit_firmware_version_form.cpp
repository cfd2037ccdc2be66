#include "app/ui/edit_firmware_version_form.h"

#include <QAction>

#include "app/ui/target_combos.h"

namespace tolvane::ui {

TdlgEditFirmwareVersion::TdlgEditFirmwareVersion(QWidget* parent) : TDlgEditorBaseForm(parent) {
  setObjectName(QStringLiteral("dlgEditFirmwareVersion"));
  content_.setupUi(contentFrame());
  setWindowTitle(QStringLiteral("Change Target"));
  setTitleText(QStringLiteral("Change Target"));
  setClientSize({289, 132});
  okAction()->setEnabled(false);
  connect(content_.cbxTarget, &QComboBox::currentIndexChanged, this, [this] { cbxTargetChange(); });
}

void TdlgEditFirmwareVersion::setTargets(const TargetList& list) {
  fillTargetCombo(*content_.cbxTarget, list);
  cbxTargetChange();
}

void TdlgEditFirmwareVersion::cbxTargetChange() {
  okAction()->setEnabled(fillFirmwareCombo(*content_.cbxFirmwareVersion, *content_.cbxTarget));
}

QString TdlgEditFirmwareVersion::targetText() const { return content_.cbxTarget->currentText(); }
QString TdlgEditFirmwareVersion::firmwareText() const { return content_.cbxFirmwareVersion->currentText(); }

}  // namespace tolvane::ui
