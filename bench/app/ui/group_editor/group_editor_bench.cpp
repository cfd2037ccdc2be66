// The register-group editor over the full catalogue of a target (some
// 22,000 rows): building the tree model of the catalogue, a Find that
// searches the whole tree, and adding 500 registers through the editor.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <QAction>
#include <QDialog>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/session/design_session.h"
#include "app/ui/edit_group_form.h"
#include "app/ui/models/catalogue_tree_model.h"
#include "app/ui/prompts.h"
#include "bench/app/ui/answering_prompts.h"
#include "tests/support/temp_folder.h"

namespace tolvane {
namespace {

// A session on target TavroCG2 with an open design of one group.
class Workplace {
 public:
  Workplace() {
    session = std::make_unique<DesignSession>(tavroxRegistersLibrary(), folder_ / "Tolvane.INI");
    if (!session->create(folder_ / "Bench.tvd", {"3.538", "TavroCG2", "Bench"}).succeeded()) std::abort();
    group = session->addGroup();
  }
  // The design closes before its folder goes.
  ~Workplace() { session.reset(); }

  std::unique_ptr<DesignSession> session;
  std::int64_t group = 0;

 private:
  const tolvane::testing::TempFolder folder_{"tolvane-group-editor-bench"};
};

// Says yes to every question.
using Yes = bench::AnsweringPrompts;

void BM_BuildCatalogueTreeModel(benchmark::State& state) {
  Workplace place;
  std::size_t nodes = 0;
  for (auto _ : state) {
    ui::CatalogueTreeModel model(*place.session);
    model.ensureBuilt();
    nodes = model.tree().size();
    benchmark::DoNotOptimize(nodes);
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_BuildCatalogueTreeModel)->Unit(benchmark::kMillisecond);

// From the first node to the end of the tree without a match.
void BM_FindAcrossTheWholeTree(benchmark::State& state) {
  Workplace place;
  ui::CatalogueTreeModel model(*place.session);
  model.ensureBuilt();
  for (auto _ : state) {
    const auto found = model.tree().find(CatalogueTree::Node{0}, "no register is called this");
    if (found) state.SkipWithError("found a register that should not exist");
    benchmark::DoNotOptimize(found);
  }
  state.counters["nodes"] = static_cast<double>(model.tree().size());
}
BENCHMARK(BM_FindAcrossTheWholeTree)->Unit(benchmark::kMillisecond);

// The add command of the editor with 500 registers picked in the tree: the
// rows planned, made room for and stored, the register grid read again and
// the panel shown for the last new register. Picking them and deleting them
// again between runs are not timed.
void BM_AddRegistersThroughTheEditor(benchmark::State& state) {
  Workplace place;
  Yes yes;
  ui::TdlgEditGroup dialog(*place.session);
  dialog.setPrompts(&yes);
  const auto count = static_cast<std::size_t>(state.range(0));
  QTimer::singleShot(0, &dialog, [&] {
    ui::CatalogueTreeModel& model = dialog.treeModel();
    const CatalogueTree& tree = model.tree();
    QItemSelection picked;
    for (CatalogueTree::Node node = 0; node < tree.size() && static_cast<std::size_t>(picked.size()) < count; ++node) {
      if (!tree.hasChildren(node)) picked.select(model.indexOf(node), model.indexOf(node));
    }
    QTreeView& treeView = *dialog.form().dbtlRegisters;
    QTableView& grid = *dialog.form().grdTVRegisters;
    for (auto _ : state) {
      state.PauseTiming();
      treeView.selectionModel()->select(picked, QItemSelectionModel::ClearAndSelect);
      state.ResumeTiming();
      dialog.form().actAddRegister->trigger();
      state.PauseTiming();
      if (static_cast<std::size_t>(grid.model()->rowCount()) < count) state.SkipWithError("registers missing");
      grid.selectAll();
      dialog.form().actDeleteRegister->trigger();
      state.ResumeTiming();
    }
    dialog.cancelButton()->click();
  });
  dialog.editGroup(place.group);
  state.counters["registers"] = static_cast<double>(count);
}
BENCHMARK(BM_AddRegistersThroughTheEditor)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvane
