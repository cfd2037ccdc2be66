// Pictures of every window and dialog, for a person to look at: the main
// window without and with a design at its default and its minimum size,
// the progress form, the small dialogs, General Options, the register-group
// editor, the message boxes and the file chooser. The same cases run again
// at 120 dots per inch with Qt's scaling off and at 125 % and 150 % with
// Qt's scaling on (see CMakeLists.txt), and under a virtual X server; each
// run keeps its pictures in a folder of its own under build/screenshots/.
// Each case also checks what the pictures must show at every density.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QHelpEvent>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QStyleOptionComboBox>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/rules/target_rules.h"
#include "app/ui/appearance/screen_density.h"
#include "app/ui/edit_firmware_version_form.h"
#include "app/ui/edit_group_form.h"
#include "app/ui/edit_map_name_form.h"
#include "app/ui/open_map_form.h"
#include "app/ui/options_form.h"
#include "app/ui/please_wait_form.h"
#include "app/ui/prompts.h"
#include "app/ui/window_progress.h"
#include "tests/app/ui/user_input.h"
#include "tests/app/ui/window_fixture.h"
#include "ui_edit_group_form.h"
#include "ui_main_form.h"
#include "ui_options_form.h"

namespace tolvane {
namespace {

using testing::qtPath;
using testing::saveScreenshot;
using testing::settle;

// Defined with the other checks below.
void expectFramed(QWidget& frame, QWidget& window);

class Screenshots : public testing::WindowTest {
 protected:
  // The window at the size it opens with, then at the smallest size its
  // layout allows; at both, the registers of the focused group show in as
  // many rows as the groups do, and the suggested groups read whole.
  void saveBothSizes(const QString& name) {
    window->show();
    EXPECT_FALSE(saveScreenshot(*window, name).isEmpty());
    expectWholePanes("default size");
    // At its default size the window shows the group editors whole, their
    // panel with all four edges.
    const auto* editors = window->findChild<QScrollArea*>(QStringLiteral("scrGroupEdit"));
    ASSERT_NE(editors, nullptr);
    EXPECT_FALSE(editors->verticalScrollBar()->isVisible());
    expectFramed(*form().pnlGroupEdit, *window);
    window->resize(window->minimumSizeHint());
    settle();
    EXPECT_FALSE(saveScreenshot(*window, name + QStringLiteral("-minimum")).isEmpty());
    expectWholePanes("minimum size");
  }

  void expectWholePanes(const char* size) {
    const auto rowsShown = [](const QTableView& grid) {
      return grid.viewport()->height() / grid.verticalHeader()->defaultSectionSize();
    };
    EXPECT_GE(rowsShown(*form().grdTVRegisters), rowsShown(*form().grdTVBlocks)) << size;
    EXPECT_GE(rowsShown(*form().grdTVBlocks), 5) << size;

    // The status bar ends the window, its text whole inside it.
    const QStatusBar& status = *window->statusBar();
    EXPECT_EQ(status.geometry().bottom(), window->height() - 1) << size;
    for (const QLabel* label : status.findChildren<QLabel*>()) {
      if (label->isVisible()) {
        EXPECT_GE(label->contentsRect().height(), label->fontMetrics().height()) << size;
      }
    }

    // The grids' rows and Address columns at the screen's density.
    for (const QTableView* grid : {form().grdTVBlocks, form().grdTVRegisters}) {
      EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), std::max(ScaleForDpi(20), grid->fontMetrics().height() + 6));
      EXPECT_EQ(grid->columnWidth(0), ScaleForDpi(55)) << grid->objectName().toStdString();
    }

    // The name columns fill the grids but never shrink below their widths.
    EXPECT_GE(form().grdTVBlocks->columnWidth(1), ScaleForDpi(195)) << size;
    const QHeaderView& groupColumns = *form().grdTVBlocks->horizontalHeader();
    EXPECT_LE(groupColumns.sectionViewportPosition(2) + groupColumns.sectionSize(2),
              form().grdTVBlocks->viewport()->width())
        << size;
    EXPECT_GE(form().grdTVRegisters->columnWidth(2), ScaleForDpi(312)) << size;

    QTreeWidget& hints = *form().lstBlockHint;
    EXPECT_EQ(QFontInfo(hints.font()).pixelSize(), ScaleForDpi(11));
    const QAbstractItemView& view = hints;
    int width = 0;
    for (int column = 0; column < 2; ++column) {
      EXPECT_GE(hints.header()->sectionSize(column), view.sizeHintForColumn(column)) << size << " column " << column;
      width += hints.header()->sectionSize(column);
    }
    EXPECT_GE(hints.viewport()->width(), width) << size;
    const QRect lastRow = hints.visualItemRect(hints.topLevelItem(hints.topLevelItemCount() - 1));
    EXPECT_LE(lastRow.bottom(), hints.viewport()->height()) << size;
    EXPECT_GE(lastRow.height(), hints.fontMetrics().height()) << size;
  }

  // The editing dialogs' frame: a title band of 48 pixels at 96 pixels per
  // inch and a button bar of 35 that holds its buttons whole.
  static void expectDialogFrame(ui::TDlgEditorBaseForm& dialog) {
    const QWidget& band = *dialog.findChild<QWidget*>(QStringLiteral("pnlTopFrame"));
    const QWidget& bar = *dialog.findChild<QWidget*>(QStringLiteral("pnlDialogBottom"));
    EXPECT_EQ(band.height(), ScaleForDpi(48)) << dialog.objectName().toStdString();
    EXPECT_GE(bar.height(), ScaleForDpi(35)) << dialog.objectName().toStdString();
    for (const QPushButton* button : {dialog.okButton(), dialog.cancelButton()}) {
      EXPECT_GE(button->y(), 1) << dialog.objectName().toStdString();
      EXPECT_LE(button->geometry().bottom(), bar.height() - 2) << dialog.objectName().toStdString();
    }
    const QLabel& title = *dialog.findChild<QLabel*>(QStringLiteral("lblTitleText"));
    EXPECT_GE(band.height(), title.fontMetrics().height()) << dialog.objectName().toStdString();
  }

  // Clicks the cell as a user would, which opens its editors.
  static void clickCell(QAbstractItemView& view, const QModelIndex& cell) {
    view.scrollTo(cell);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(cell).center());
    settle();
  }
};

TEST_F(Screenshots, MainWindowWithoutADesign) { saveBothSizes(QStringLiteral("main-window-no-design")); }

TEST_F(Screenshots, MainWindowWithADesignOfGroupsAndRegisters) {
  openExample();
  saveBothSizes(QStringLiteral("main-window-with-design"));
}

// The register-group editor at its client width, with the Address column
// of the Part's width, tree rows as high as the grid's and a delete button
// that looks disabled when it is.
void expectEditorSizes(ui::TdlgEditGroup& editor) {
  EXPECT_EQ(editor.width(), ScaleForDpi(1202));
  const QTableView& grid = *editor.form().grdTVRegisters;
  EXPECT_EQ(grid.columnWidth(0), ScaleForDpi(55));
  const QTreeView& tree = *editor.form().dbtlRegisters;
  EXPECT_EQ(tree.visualRect(tree.model()->index(0, 0)).height(), grid.rowHeight(0));
  const QIcon trash = editor.form().btnDeleteRegister->icon();
  const auto opacity = [&](QIcon::Mode mode) {
    const QImage image = trash.pixmap(QSize(24, 24), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) sum += qAlpha(image.pixel(x, y));
    }
    return sum;
  };
  EXPECT_LT(opacity(QIcon::Disabled), 0.5 * opacity(QIcon::Normal));
}

// The combo shows each of its items whole when chosen.
void expectItemsWhole(QComboBox& combo) {
  QStyleOptionComboBox option;
  option.initFrom(&combo);
  const QRect text = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
  EXPECT_GE(text.height(), combo.fontMetrics().height()) << combo.objectName().toStdString();
  for (int item = 0; item < combo.count(); ++item) {
    EXPECT_GE(text.width(), combo.fontMetrics().horizontalAdvance(combo.itemText(item)))
        << combo.objectName().toStdString() << " " << combo.itemText(item).toStdString();
  }
}

// Each unit chooser shows every unit whole and none covers the next.
void expectUnitChoosersWhole(Ui::TdlgEditGroup& form) {
  int right = -1;
  for (QComboBox* combo : {form.cbxKtavCatNum, form.cbxKtavCatDen, form.cbxKtavRates}) {
    if (!combo->isVisible()) continue;
    expectItemsWhole(*combo);
    EXPECT_GT(combo->x(), right) << combo->objectName().toStdString();
    right = combo->geometry().right();
  }
  EXPECT_LE(right, form.pnlUnitEditors->width());
}

// A frame shows all four of its edges as the window paints it (at a
// fractional scale a frame may lie between device pixels): along each
// edge, nearly every pixel of its outermost two is darker than the frame's
// background.
void expectFramed(QWidget& frame, QWidget& window) {
  const QImage image = window.grab().toImage();
  const qreal ratio = image.devicePixelRatio();
  const QRectF place(QPointF(frame.mapTo(&window, QPoint(0, 0))), QSizeF(frame.size()));
  const int left = static_cast<int>(std::floor(place.left() * ratio));
  const int top = static_cast<int>(std::floor(place.top() * ratio));
  const int right = static_cast<int>(std::ceil((place.left() + place.width()) * ratio)) - 1;
  const int bottom = static_cast<int>(std::ceil((place.top() + place.height()) * ratio)) - 1;
  // The frame's own background: its most common grey.
  int counts[256] = {};
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) ++counts[qGray(image.pixel(x, y))];
  }
  const int inside = static_cast<int>(std::max_element(std::begin(counts), std::end(counts)) - std::begin(counts));
  const auto edgeShown = [&](int from, int to, auto pixelAt) {
    int dark = 0;
    const int skip = (to - from) / 10;  // rounded corners
    for (int i = from + skip; i <= to - skip; ++i) {
      if (std::min({qGray(pixelAt(i, 0)), qGray(pixelAt(i, 1)), qGray(pixelAt(i, 2))}) < inside - 30) ++dark;
    }
    return dark >= (to - from - 2 * skip) * 9 / 10;
  };
  const std::string name = frame.objectName().toStdString();
  EXPECT_TRUE(edgeShown(left, right, [&](int i, int d) { return image.pixel(i, top + d); })) << name << " top";
  EXPECT_TRUE(edgeShown(left, right, [&](int i, int d) { return image.pixel(i, bottom - d); })) << name << " bottom";
  EXPECT_TRUE(edgeShown(top, bottom, [&](int i, int d) { return image.pixel(left + d, i); })) << name << " left";
  EXPECT_TRUE(edgeShown(top, bottom, [&](int i, int d) { return image.pixel(right - d, i); })) << name << " right";
}

// A colour as painted, within what rounding a gradient leaves.
void expectColour(const QImage& picture, QPoint at, QColor expected) {
  const QColor painted = picture.pixelColor(at);
  EXPECT_NEAR(painted.red(), expected.red(), 6) << at.x() << "," << at.y();
  EXPECT_NEAR(painted.green(), expected.green(), 6) << at.x() << "," << at.y();
  EXPECT_NEAR(painted.blue(), expected.blue(), 6) << at.x() << "," << at.y();
}

TEST_F(Screenshots, ProgressForm) {
  window->show();
  ProgressScope walk(window->progress(), 5);
  walk.step();
  walk.step();
  ui::TdlgPleaseWaitForm& form = window->pleaseWaitForm();
  EXPECT_FALSE(saveScreenshot(form, "progress-form").isEmpty());

  EXPECT_EQ(form.size(), QSize(ScaleForDpi(286), ScaleForDpi(140)));
  // The title band in its diagonal gradient, from its top left corner to
  // its bottom right one.
  QWidget& band = *form.findChild<QWidget*>(QStringLiteral("pnlTitle"));
  EXPECT_EQ(band.height(), ScaleForDpi(48));
  const QImage picture = band.grab().toImage();
  expectColour(picture, {1, 1}, QColor(141, 156, 191));
  expectColour(picture, {picture.width() - 2, picture.height() - 2}, QColor(176, 188, 223));
  // Both texts whole, descenders included.
  for (const char* name : {"lblTitle", "lblWaitMsg"}) {
    const QLabel& label = *form.findChild<QLabel*>(QLatin1String(name));
    EXPECT_GE(label.contentsRect().height(), label.fontMetrics().height()) << name;
    EXPECT_GE(label.contentsRect().width(), label.fontMetrics().horizontalAdvance(label.text())) << name;
  }
}

TEST_F(Screenshots, SmallDialogs) {
  const TargetList targets = targetList(tavroxRegistersLibrary(), "TavroCG2");
  ui::TdlgEditFirmwareVersion& changeTarget = window->editFirmwareVersionDialog();
  changeTarget.setTargets(targets);
  EXPECT_FALSE(saveScreenshot(changeTarget, "change-target-dialog").isEmpty());
  expectDialogFrame(changeTarget);
  changeTarget.hide();

  ui::TdlgOpenMap& newDatabase = window->openMapDialog();
  newDatabase.setTargets(targets);
  // The target with the longest list of versions.
  newDatabase.show();
  testing::chooseItem(*newDatabase.findChild<QComboBox*>("cbxTarget"), 2);
  EXPECT_FALSE(saveScreenshot(newDatabase, "new-database-dialog").isEmpty());
  expectDialogFrame(newDatabase);
  newDatabase.hide();

  ui::TdlgEditMapName& mapName = window->editMapNameDialog();
  mapName.setMapName(QStringLiteral("North Field Wells"));
  EXPECT_FALSE(saveScreenshot(mapName, "change-map-name-dialog").isEmpty());
  expectDialogFrame(mapName);
  mapName.hide();

  // New Database and Change Map Name keep the sizes they were laid out at,
  // their fields whole; Change Target needs more height than it was given.
  const std::pair<ui::TDlgEditorBaseForm*, QSize> sizes[] = {{&newDatabase, {292, 169}}, {&mapName, {249, 132}}};
  for (const auto& [dialog, size] : sizes) {
    EXPECT_EQ(dialog->size(), QSize(ScaleForDpi(size.width()), ScaleForDpi(size.height())))
        << dialog->objectName().toStdString();
  }
  for (ui::TDlgEditorBaseForm* dialog : {static_cast<ui::TDlgEditorBaseForm*>(&changeTarget),
                                         static_cast<ui::TDlgEditorBaseForm*>(&newDatabase),
                                         static_cast<ui::TDlgEditorBaseForm*>(&mapName)}) {
    for (const QWidget* field : dialog->contentFrame()->findChildren<QWidget*>()) {
      if (qobject_cast<const QLineEdit*>(field) != nullptr || qobject_cast<const QComboBox*>(field) != nullptr) {
        EXPECT_GE(field->height(), field->sizeHint().height()) << field->objectName().toStdString();
      }
    }
  }
}

TEST_F(Screenshots, GeneralOptions) {
  openExample();
  ui::TdlgOptionsForm dialog(*session, window.get());
  dialog.setUnitChangesVisible(true);
  EXPECT_FALSE(saveScreenshot(dialog, "options-dialog").isEmpty());
  // A units cell with a numerator and a denominator (Density (Absolute)),
  // its editors open.
  QTableView& units = *dialog.form().grdKtavCategories;
  clickCell(units, units.model()->index(22, 1));
  EXPECT_FALSE(saveScreenshot(dialog, "options-dialog-unit-editors").isEmpty());
  QTableView& inputs = *dialog.form().grdInputCategories;
  clickCell(inputs, inputs.model()->index(8, 3));
  EXPECT_FALSE(saveScreenshot(dialog, "options-dialog-input-editors").isEmpty());

  // Rows of 21 pixels at 96 pixels per inch, scaled once; every choice of
  // every row reads whole in its combo, from side to side and from top to
  // bottom.
  EXPECT_GE(dialog.width(), ScaleForDpi(1002));
  EXPECT_GE(dialog.height(), ScaleForDpi(706));
  for (QTableView* grid : {&units, &inputs}) {
    EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), ScaleForDpi(21)) << grid->objectName().toStdString();
    for (int column = 1; column < grid->model()->columnCount(); ++column) {
      for (int row = 0; row < grid->model()->rowCount(); ++row) {
        clickCell(*grid, grid->model()->index(row, column));
        for (QComboBox* combo : grid->viewport()->findChildren<QComboBox*>()) {
          if (combo->isVisible()) expectItemsWhole(*combo);
        }
      }
    }
  }
  dialog.hide();
}

// The register panel's texts read whole, or cut with "…" within their
// room and whole in their hints; so does the category chooser's.
void expectPanelTextsWholeOrCut(Ui::TdlgEditGroup& form) {
  for (const QLabel* label : {form.dblblRegisterName, form.dblblCategoryStr, form.dblblTagID}) {
    if (!label->isVisible()) continue;
    const std::string name = label->objectName().toStdString() + " " + label->toolTip().toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width()) << name;
    if (label->text() != label->toolTip()) {
      EXPECT_TRUE(label->text().contains(QChar(0x2026))) << name;
    }
  }
  QComboBox& category = *form.cbxCategory;
  if (category.isVisible()) {
    // The hint the pointer resting on the chooser asks for.
    QHelpEvent hover(QEvent::ToolTip, category.rect().center(), category.mapToGlobal(category.rect().center()));
    QApplication::sendEvent(&category, &hover);
    EXPECT_EQ(QToolTip::text(), category.currentText());
    QToolTip::hideText();
  }
}

TEST_F(Screenshots, GroupEditor) {
  openExample();
  window->show();
  // The example's group of measurements shows units and rates.
  QTableView& groups = *form().grdTVBlocks;
  const auto clickGroup = [&](const QString& name) {
    for (int row = 0; row < groups.model()->rowCount(); ++row) {
      if (groups.model()->index(row, 1).data().toString().contains(name)) {
        clickCell(groups, groups.model()->index(row, 1));
        return;
      }
    }
    ADD_FAILURE() << "no group " << name.toStdString();
  };
  clickGroup(QStringLiteral("Measurement"));
  bool shown = false;
  QTimer::singleShot(0, window.get(), [&] {
    auto* editor = qobject_cast<ui::TdlgEditGroup*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    shown = true;
    EXPECT_FALSE(saveScreenshot(*editor, "group-editor").isEmpty());
    expectPanelTextsWholeOrCut(editor->form());
    expectEditorSizes(*editor);
    // Every register of the group in turn, until one shows a numerator and
    // a denominator.
    QTableView& grid = *editor->form().grdTVRegisters;
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
      clickCell(grid, grid.model()->index(row, 2));
      if (editor->form().cbxKtavCatDen->isVisible()) break;
    }
    EXPECT_FALSE(saveScreenshot(*editor, "group-editor-unit-editors").isEmpty());
    expectUnitChoosersWhole(editor->form());
    expectPanelTextsWholeOrCut(editor->form());
    expectFramed(*editor->form().pnlRightModified, *editor);
    expectFramed(*editor->form().pnlRightInformation, *editor);
    expectFramed(*editor->form().dblblRegisterName, *editor);
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
  });
  QTest::mouseClick(form().btnLoadFile, Qt::LeftButton);
  EXPECT_TRUE(shown);

  // The device labels: the elements of a text array, "[1 of 4]" to "[4 of 4]".
  clickGroup(QStringLiteral("Device Labels"));
  shown = false;
  QTimer::singleShot(0, window.get(), [&] {
    auto* editor = qobject_cast<ui::TdlgEditGroup*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    shown = true;
    QTableView& grid = *editor->form().grdTVRegisters;
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
      clickCell(grid, grid.model()->index(row, 2));
      expectPanelTextsWholeOrCut(editor->form());
      if (grid.model()->index(row, 2).data().toString().endsWith(QStringLiteral("[4 of 4]"))) {
        EXPECT_FALSE(saveScreenshot(*editor, "group-editor-array-element").isEmpty());
        EXPECT_TRUE(editor->form().dblblRegisterName->text().endsWith(QStringLiteral("[4 of 4]")));
      }
    }
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
  });
  QTest::mouseClick(form().btnLoadFile, Qt::LeftButton);
  EXPECT_TRUE(shown);
}

// The editor on a new, empty group, then with its first register: the
// register pane keeps its width, and so does the grid's pane beside it.
TEST_F(Screenshots, GroupEditorOfANewGroup) {
  openExample();
  window->show();
  QTest::mouseClick(form().btnAddBlock, Qt::LeftButton);
  bool shown = false;
  QTimer::singleShot(0, window.get(), [&] {
    auto* editor = qobject_cast<ui::TdlgEditGroup*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    shown = true;
    Ui::TdlgEditGroup& content = editor->form();
    EXPECT_FALSE(saveScreenshot(*editor, "group-editor-new-group").isEmpty());
    const int paneWidth = content.grpSelectedRegister->width();
    const int gridWidth = content.grdTVRegisters->width();
    QTest::mouseClick(content.btnExpandAll, Qt::LeftButton);
    const QAbstractItemModel& tree = *content.dbtlRegisters->model();
    QModelIndex leaf = tree.index(0, 0);
    while (tree.hasChildren(leaf)) leaf = tree.index(0, 0, leaf);
    testing::clickIndex(*content.dbtlRegisters, leaf);
    QTest::mouseClick(content.btnAddRegister, Qt::LeftButton);
    ASSERT_EQ(content.grdTVRegisters->model()->rowCount(), 1);
    EXPECT_FALSE(saveScreenshot(*editor, "group-editor-first-register").isEmpty());
    EXPECT_EQ(content.grpSelectedRegister->width(), paneWidth);
    EXPECT_EQ(content.grdTVRegisters->width(), gridWidth);
    expectPanelTextsWholeOrCut(content);
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
  });
  QTest::mouseClick(form().btnLoadFile, Qt::LeftButton);
  EXPECT_TRUE(shown);
}

// The message boxes the window asks and tells with, in the program's look.
TEST_F(Screenshots, MessageBoxes) {
  window->show();
  QMessageBox question(QMessageBox::Question, QStringLiteral("Confirm"),
                       QStringLiteral("Are you sure you wish to delete this group\nand all the associated registers?"),
                       QMessageBox::Yes | QMessageBox::No, window.get());
  EXPECT_FALSE(saveScreenshot(question, "question-box").isEmpty());
  question.hide();
  QMessageBox error(QMessageBox::Critical, QStringLiteral("Error"),
                    QStringLiteral("Starting Address must be unique.\nPlease enter a different one."), QMessageBox::Ok,
                    window.get());
  EXPECT_FALSE(saveScreenshot(error, "error-box").isEmpty());
  error.hide();
}

TEST_F(Screenshots, FileChooser) {
  openExample();
  window->show();
  ui::FileChoice choice;
  choice.title = QStringLiteral("Select Database to Open");
  choice.folder = qtPath(folder.path());
  choice.filter = QStringLiteral("Tolvane Database Files (*.tvd)|*.tvd");
  const std::unique_ptr<QFileDialog> chooser = ui::makeFileDialog(window.get(), choice, QFileDialog::AcceptOpen);
  chooser->show();
  // The folder is read in the background: the picture waits until every
  // entry is listed with its details (the date is the last known).
  const auto& details = *chooser->findChild<QTreeView*>(QStringLiteral("treeView"));
  const auto listedWhole = [&] {
    const QAbstractItemModel& model = *details.model();
    const int rows = model.rowCount(details.rootIndex());
    for (int row = 0; row < rows; ++row) {
      if (model.index(row, 3, details.rootIndex()).data().toString().isEmpty()) return false;
    }
    return rows > 0;
  };
  ASSERT_TRUE(QTest::qWaitFor(listedWhole, testing::kWindowSystemWait));
  EXPECT_FALSE(saveScreenshot(*chooser, "file-chooser").isEmpty());
  // Names, sizes, types and dates read whole, and so do the places.
  ASSERT_GT(details.model()->rowCount(details.rootIndex()), 0);
  for (int column = 1; column < details.header()->count(); ++column) {
    EXPECT_GE(details.columnWidth(column), static_cast<const QAbstractItemView&>(details).sizeHintForColumn(column))
        << column;
  }
  const auto& places = *chooser->findChild<QListView*>(QStringLiteral("sidebar"));
  EXPECT_GE(places.viewport()->width(), static_cast<const QAbstractItemView&>(places).sizeHintForColumn(0));
}

}  // namespace
}  // namespace tolvane
