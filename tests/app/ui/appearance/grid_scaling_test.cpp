/*
 * Tests how grids laid out for 96 pixels per inch are rescaled to the captured screen density. The
 * density is process-wide state set through CaptureScreenPpi, so the fixture saves it before each
 * test and restores it afterwards. Each case captures a density, lays a grid out at its 96 ppi
 * sizes, scales it and compares the result with the rounding the density code applies.
 */
#include "app/ui/appearance/grid_scaling.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>

#include "app/ui/appearance/screen_density.h"

namespace tolvane::ui {
namespace {

class GridScalingTest : public ::testing::Test {
 protected:
  void SetUp() override { savedPpi = ScreenPpi(); }
  void TearDown() override { CaptureScreenPpi(savedPpi); }

  // A grid as the layouts give it at 96 pixels per inch.
  void layOut(QTableView& grid) {
    // The model lives in the fixture, so it outlives every view a test creates and points at it.
    grid.setModel(&model);
    grid.horizontalHeader()->setMinimumSectionSize(20);
    grid.setColumnWidth(0, 230);
    grid.setColumnWidth(1, 130);
    grid.setColumnWidth(2, 80);
    grid.verticalHeader()->setDefaultSectionSize(21);
    grid.horizontalHeader()->setFixedHeight(32);
  }

  std::int32_t savedPpi = 0;
  QStandardItemModel model{3, 3};
};

TEST_F(GridScalingTest, ColumnGridsScaleWidthsRowsAndHeaderOnlyAwayFromNinetySix) {
  struct Case {
    std::int32_t ppi;
    int widths[3];
    int row;
    int header;
  };
  // At 120 ppi, 130 gives 162.5, which rounds to 163, and the 21-pixel row gives 26.25, which
  // rounds to 26. 144 ppi multiplies by 1.5, so 21 becomes 31.5 and rounds to 32. ScaleColumnGrid
  // leaves the minimum section size at 20.
  const Case cases[] = {
      {96, {230, 130, 80}, 21, 32},
      {0, {230, 130, 80}, 21, 32},  // not captured: nothing scaled
      {120, {288, 163, 100}, 26, 40},
      {144, {345, 195, 120}, 32, 48},
  };
  for (const auto& c : cases) {
    CaptureScreenPpi(c.ppi);
    QTableView grid;
    layOut(grid);
    ScaleColumnGrid(grid);
    for (int column = 0; column < 3; ++column) EXPECT_EQ(grid.columnWidth(column), c.widths[column]) << c.ppi;
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), c.row) << c.ppi;
    EXPECT_EQ(grid.horizontalHeader()->height(), c.header) << c.ppi;
    EXPECT_EQ(grid.horizontalHeader()->minimumSectionSize(), 20) << c.ppi;
  }
}

TEST_F(GridScalingTest, TableViewsScaleTheirMinimumWidthsToo) {
  CaptureScreenPpi(120);
  QTableView view;
  layOut(view);
  // Unlike ScaleColumnGrid, ScaleGridTableView also scales the minimum section width, so 20 at 120
  // ppi becomes 25.
  ScaleGridTableView(view);
  EXPECT_EQ(view.columnWidth(0), 288);
  EXPECT_EQ(view.horizontalHeader()->minimumSectionSize(), 25);
  EXPECT_EQ(view.verticalHeader()->defaultSectionSize(), 26);

  QTreeView tree;
  tree.setModel(&model);
  tree.header()->setMinimumSectionSize(20);
  tree.setColumnWidth(0, 328);
  // Tree views are scaled through their header as well: 328 times 1.25 gives 410.
  ScaleGridTableView(tree);
  EXPECT_EQ(tree.columnWidth(0), 410);
  EXPECT_EQ(tree.header()->minimumSectionSize(), 25);
}

TEST_F(GridScalingTest, FontHeightsBecomeScaledCharacterHeights) {
  struct Case {
    std::int32_t ppi;
    int height;
    int pixels;
  };
  // A negative height is taken as a size in pixels and scaled. At 120 ppi, 11 gives 13.75, which
  // rounds to 14, and 9 gives 11.25, which rounds to 11. With density 0, nothing is scaled.
  const Case cases[] = {{96, -11, 11}, {120, -11, 14}, {120, -9, 11}, {144, -9, 14}, {0, -11, 11}};
  for (const auto& c : cases) {
    CaptureScreenPpi(c.ppi);
    EXPECT_EQ(fontOfHeight(QFont(), c.height).pixelSize(), c.pixels) << c.height << " at " << c.ppi;
  }
}

TEST_F(GridScalingTest, TheOffscreenScreenIsCapturedAtItsLogicalDensity) {
  // Clearing the density first shows that captureScreenDensity sets it by itself; the test expects
  // 96 here.
  CaptureScreenPpi(0);
  captureScreenDensity();
  EXPECT_EQ(ScreenPpi(), 96);
}

}  // namespace
}  // namespace tolvane::ui
