#include "app/ui/main_form_layout.h"

#include <algorithm>

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>

#include "app/ui/appearance/screen_density.h"
#include "app/ui/appearance/grid_scaling.h"
#include "app/ui/appearance/screen_fit.h"
#include "app/ui/appearance/scrolling_content.h"
#include "app/ui/fixed_columns.h"
#include "app/ui/models/groups_model.h"
#include "app/ui/models/registers_model.h"
#include "ui_main_form.h"

namespace tolvane::ui {

namespace {

// Sizes at 96 pixels per inch.
constexpr int kGroupColumnWidths[] = {55, 195, 53};
constexpr int kRegisterColumnWidths[] = {55, 339, 312, 64, 60, 76, 32};
constexpr int kHintColumnWidths[] = {50, 130};
constexpr int kHintFontHeight = -11;
constexpr int kHintRowHeight = 15;
constexpr int kGroupEditMinimumWidth = 300;
constexpr int kGroupEditMaximumWidth = 340;
constexpr int kWindowWidth = 1100;
constexpr int kWindowHeight = 760;
// Rows each grid shows at the window's smallest size.
constexpr int kMinimumGridRows = 5;

// The fixed list of suggested groups: its own small font and rows, every
// row and every text whole.
void layOutSuggestedGroups(QTreeWidget& hints) {
  hints.setFont(fontOfHeight(hints.font(), kHintFontHeight));
  setTreeRowHeight(hints, ScaleForDpi(kHintRowHeight));
  fixColumns(*hints.header(), kHintColumnWidths, 1);
  const int frame = 2 * hints.frameWidth();
  const QAbstractItemView& view = hints;
  hints.setMinimumWidth(hints.header()->sectionSize(0) + view.sizeHintForColumn(1) + frame);
  int height = hints.header()->sizeHint().height() + frame;
  for (int row = 0; row < hints.topLevelItemCount(); ++row) {
    height += hints.sizeHintForIndex(hints.model()->index(row, 0)).height();
  }
  hints.setFixedHeight(height);
}

// The two grids share the height equally, at every size of the window down
// to its smallest, where each shows kMinimumGridRows rows, until the user
// moves the splitter. What the panes hold besides their grids is only
// known once the window is laid out, at its first showing; the window then
// grows where the group editors would not show whole, as far as its
// screen lets it.
// It keeps the widgets it sizes, not the form's Ui record: the window frees
// that record before its children go, and their going passes this filter.
class PaneHeights final : public QObject {
 public:
  PaneHeights(const Ui::TMainForm& ui, QMainWindow& window)
      : QObject(&window),
        window_(window),
        splitter_(*ui.splMain),
        groups_(*ui.pnlGroups),
        groupEdit_(*ui.pnlGroupEdit),
        registers_(*ui.pnlRegisters),
        groupsGrid_(*ui.grdTVBlocks),
        registersGrid_(*ui.grdTVRegisters) {
    QObject::connect(&splitter_, &QSplitter::splitterMoved, this, [this] { moved_ = true; });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Show && !shown_) {
      shown_ = true;
      measure();
      share();
      const int shortfall = groupEdit_.sizeHint().height() - groups_.height();
      if (shortfall > 0 && !window_.isMaximized() && !window_.isFullScreen()) {
        window_.resize(window_.width(), window_.height() + 2 * shortfall);
      }
      // Lower where the screen is lower: the editors scroll then.
      fit();
    } else if (watched == &splitter_ && event->type() == QEvent::Resize && shown_ && !moved_) {
      share();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // Where even the window's least size does not fit the screen, the panes
  // scroll between the title and the buttons below them, which stay in
  // sight. Fitted again by the same steps once the window manager has
  // framed the window.
  void fit() {
    if (fitToScreen(window_, [this] { fit(); }).overflows && panesScroller_ == nullptr) {
      panesScroller_ = &scrollContentInPlace(splitter_, QStringLiteral("scrPanes"));
      fitToScreen(window_);
    }
  }

  void measure() {
    const int grid = groupsGrid_.minimumHeight();
    groupsBesides_ = groups_.minimumSizeHint().height() - grid;
    // The registers grid scrolls sideways in a narrow window: its scroll
    // bar does not take its rows.
    registersBesides_ = registers_.minimumSizeHint().height() - grid +
                        registersGrid_.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    groups_.setMinimumHeight(groupsBesides_ + grid);
    registers_.setMinimumHeight(registersBesides_ + grid);
  }

  void share() {
    const int total = splitter_.height() - splitter_.handleWidth();
    const int grids = total - groupsBesides_ - registersBesides_;
    const int groupsGrid = grids / 2;
    splitter_.setSizes({groupsBesides_ + groupsGrid, registersBesides_ + grids - groupsGrid});
  }

  QMainWindow& window_;
  QSplitter& splitter_;
  QWidget& groups_;
  QWidget& groupEdit_;
  QWidget& registers_;
  QTableView& groupsGrid_;
  QTableView& registersGrid_;
  int groupsBesides_ = 0;
  int registersBesides_ = 0;
  bool shown_ = false;
  bool moved_ = false;
  QScrollArea* panesScroller_ = nullptr;
};

// The group editors scroll when the window is too low to show them whole,
// rather than set how low the window can be. Done before the editors'
// fonts and widths are set: moving them into the scroll area resolves
// their fonts anew.
QScrollArea& letGroupEditorsScroll(Ui::TMainForm& ui) {
  QScrollArea& scroller = scrollContentInPlace(*ui.pnlGroupEdit, QStringLiteral("scrGroupEdit"));
  scroller.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
  return scroller;
}

// The editors' column: as wide as the suggested groups need, its wrapped
// note keeping its lines at the column's narrowest.
void layOutGroupEditors(Ui::TMainForm& ui, QScrollArea& scroller) {
  layOutSuggestedGroups(*ui.lstBlockHint);
  const QMargins margins = ui.pnlGroupEdit->contentsMargins() + ui.layGroupEdit->contentsMargins();
  const int editorsWidth = ui.lstBlockHint->minimumWidth() + margins.left() + margins.right();
  ui.pnlGroupEdit->setMinimumWidth(std::max(ScaleForDpi(kGroupEditMinimumWidth), editorsWidth));
  ui.pnlGroupEdit->setMaximumWidth(std::max(ScaleForDpi(kGroupEditMaximumWidth), editorsWidth));
  const int scrollBar = scroller.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  scroller.setMinimumWidth(ui.pnlGroupEdit->minimumWidth() + scrollBar);
  scroller.setMaximumWidth(ui.pnlGroupEdit->maximumWidth() + scrollBar);
  QLabel& note = *ui.lblNoteText;
  note.setMinimumHeight(note.heightForWidth(ui.pnlGroupEdit->minimumWidth() - margins.left() - margins.right()));
}

}  // namespace

void layOutMainForm(Ui::TMainForm& ui, QMainWindow& window) {
  // The style sheet's fonts, margins and paddings count in every size below.
  window.ensurePolished();

  for (QTableView* grid : {ui.grdTVBlocks, ui.grdTVRegisters}) layOutGridRows(*grid);
  fixColumns(*ui.grdTVBlocks->horizontalHeader(), kGroupColumnWidths, GroupsModel::BlockName);
  fixColumns(*ui.grdTVRegisters->horizontalHeader(), kRegisterColumnWidths, RegistersModel::RegisterName);
  for (QTableView* grid : {ui.grdTVBlocks, ui.grdTVRegisters}) {
    grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height() +
                           kMinimumGridRows * grid->verticalHeader()->defaultSectionSize() + 2 * grid->frameWidth() +
                           grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  }

  // The groups grid shows its three columns whole at any width.
  QTableView& groups = *ui.grdTVBlocks;
  int groupsWidth = 2 * groups.frameWidth() + groups.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  for (int column = 0; column < groups.horizontalHeader()->count(); ++column) groupsWidth += groups.columnWidth(column);
  groups.setMinimumWidth(groupsWidth);
  groups.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  layOutGroupEditors(ui, letGroupEditorsScroll(ui));

  // The registers of the focused group get at least the groups' share of
  // the height, at every size of the window down to its smallest.
  ui.splMain->setStretchFactor(0, 1);
  ui.splMain->setStretchFactor(1, 1);
  auto* heights = new PaneHeights(ui, window);
  window.installEventFilter(heights);
  ui.splMain->installEventFilter(heights);

  window.resize(QSize(ScaleForDpi(kWindowWidth), ScaleForDpi(kWindowHeight)).expandedTo(window.minimumSizeHint()));
}

}  // namespace tolvane::ui
