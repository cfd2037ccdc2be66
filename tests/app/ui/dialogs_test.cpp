#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/model/catalogue_library.h"
#include "app/ui/edit_firmware_version_form.h"
#include "app/ui/editor_base_form.h"
#include "tests/app/ui/screenshots.h"

namespace tolvane {
namespace {

using ui::TDlgEditorBaseForm;
using ui::TdlgEditFirmwareVersion;

QStringList items(const QComboBox& combo) {
  QStringList texts;
  for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
  return texts;
}

// Runs the dialog and, once it shows, lets answer() close it.
template <typename Answer>
int runAnswered(QDialog& dialog, Answer answer) {
  QTimer::singleShot(0, &dialog, [&] { answer(); });
  return dialog.exec();
}

TEST(EditorBaseForm, OkGivesOneAndEveryWayOfCancellingGivesTwo) {
  TDlgEditorBaseForm dialog;
  for (QWidget* part : {static_cast<QWidget*>(dialog.findChild<QFrame*>("pnlTopFrame")),
                        static_cast<QWidget*>(dialog.findChild<QFrame*>("pnlTitle")),
                        static_cast<QWidget*>(dialog.findChild<QLabel*>("lblTitleText")),
                        static_cast<QWidget*>(dialog.findChild<QFrame*>("pnlFrame")),
                        static_cast<QWidget*>(dialog.findChild<QFrame*>("pnlDialogBottom"))}) {
    EXPECT_NE(part, nullptr);
  }
  EXPECT_EQ(dialog.findChild<QAction*>("actOK")->text(), "&OK");
  EXPECT_EQ(dialog.okButton()->text(), "&OK");
  EXPECT_EQ(dialog.cancelButton()->text(), "&Cancel");

  EXPECT_EQ(runAnswered(dialog, [&] { dialog.okButton()->click(); }), 1);
  EXPECT_EQ(runAnswered(dialog, [&] { dialog.cancelButton()->click(); }), 2);
  EXPECT_EQ(runAnswered(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); }), 2);
  EXPECT_EQ(runAnswered(dialog, [&] { dialog.close(); }), 2);
  // A disabled OK accepts nothing.
  dialog.okAction()->setEnabled(false);
  EXPECT_FALSE(dialog.okButton()->isEnabled());
  EXPECT_EQ(runAnswered(dialog,
                        [&] {
                          dialog.okAction()->trigger();
                          dialog.cancelButton()->click();
                        }),
            2);
}

TEST(EditFirmwareVersion, OffersTheChosenTargetsVersionsAndPreselectsTheDesignsTarget) {
  TdlgEditFirmwareVersion dialog;
  EXPECT_EQ(dialog.objectName(), "dlgEditFirmwareVersion");
  EXPECT_EQ(dialog.windowTitle(), "Change Target");
  EXPECT_EQ(dialog.titleText(), "Change Target");
  auto& targets = *dialog.findChild<QComboBox*>("cbxTarget");
  auto& firmware = *dialog.findChild<QComboBox*>("cbxFirmwareVersion");

  dialog.setTargets(targetList(tavroxRegistersLibrary(), "TavroCG2"));
  EXPECT_EQ(items(targets), (QStringList{"TavroC-G2", "TavroB-G2", "TavroA-G1"}));
  EXPECT_EQ(dialog.targetText(), "TavroC-G2");
  EXPECT_EQ(items(firmware), QStringList{"3.538"});
  EXPECT_TRUE(dialog.okAction()->isEnabled());

  targets.setCurrentIndex(2);
  EXPECT_EQ(items(firmware), (QStringList{"3.041", "3.025", "3.005", "3.000", "2.004", "2.002"}));
  EXPECT_EQ(dialog.firmwareText(), "3.041");
  EXPECT_FALSE(testing::saveScreenshot(dialog, "change-target-dialog").isEmpty());
}

TEST(EditFirmwareVersion, ATargetWithoutVersionsCannotBeAccepted) {
  TdlgEditFirmwareVersion dialog;
  TargetList list;
  list.choices = {{"TavroC-G2", "3.538"}, {"TavroZ-G9", ""}};
  dialog.setTargets(list);
  EXPECT_TRUE(dialog.okAction()->isEnabled());
  dialog.findChild<QComboBox*>("cbxTarget")->setCurrentIndex(1);
  EXPECT_EQ(dialog.findChild<QComboBox*>("cbxFirmwareVersion")->count(), 0);
  EXPECT_FALSE(dialog.okAction()->isEnabled());
  EXPECT_FALSE(dialog.okButton()->isEnabled());
  EXPECT_EQ(runAnswered(dialog,
                        [&] {
                          QTest::keyClick(&dialog, Qt::Key_Return);
                          dialog.cancelButton()->click();
                        }),
            2);
}

}  // namespace
}  // namespace tolvane
