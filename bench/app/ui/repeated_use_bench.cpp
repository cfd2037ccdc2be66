// The window after long use: the register-group editor opened and
// cancelled 200 times, and the target changed 100 times, on the largest
// design. Each run times every cycle on its own and reads the heap in use
// after it, so that the counters show whether the later cycles are slower or
// hold more memory than the early ones: the mean time of the first and the
// last 20 cycles, and the heap grown per cycle between them.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <numeric>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "app/model/session/design_session.h"
#include "app/ui/edit_firmware_version_form.h"
#include "app/ui/edit_group_form.h"
#include "app/ui/main_form.h"
#include "app/ui/prompts.h"
#include "bench/app/ui/answering_prompts.h"
#include "bench/app/ui/large_design.h"
#include "ui_main_form.h"

namespace tolvane {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kEditorCycles = 200;
constexpr std::size_t kTargetChanges = 100;
constexpr std::size_t kSample = 20;

double heapInUse() { return static_cast<double>(mallinfo2().uordblks); }

double milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double mean(const std::vector<double>& values, std::size_t from, std::size_t count) {
  return std::accumulate(values.begin() + static_cast<std::ptrdiff_t>(from),
                         values.begin() + static_cast<std::ptrdiff_t>(from + count), 0.0) /
         static_cast<double>(count);
}

// Times of the early and late cycles, and the heap grown per cycle from the
// end of the early ones to the end of the run.
void report(benchmark::State& state, const char* what, const std::vector<double>& times,
            const std::vector<double>& heap) {
  const std::size_t n = times.size();
  if (n < 2 * kSample) return;
  state.counters[std::string(what) + "_first_ms"] = mean(times, 0, kSample);
  state.counters[std::string(what) + "_last_ms"] = mean(times, n - kSample, kSample);
  state.counters["heap_growth_B_per_cycle"] =
      (heap[n - 1] - heap[kSample - 1]) / static_cast<double>(n - kSample);
}

// Answers every question with yes and runs the window's dialogs, except the
// Change Target dialog: that one takes the next target of a fixed round.
class Answers final : public bench::AnsweringPrompts {
 public:
  int runDialog(QDialog& dialog) override {
    auto* target = qobject_cast<ui::TdlgEditFirmwareVersion*>(&dialog);
    if (target == nullptr) return dialog.exec();
    auto* targets = target->findChild<QComboBox*>(QStringLiteral("cbxTarget"));
    targets->setCurrentIndex((targets->currentIndex() + 1) % targets->count());
    return ui::TDlgEditorBaseForm::Ok;
  }
};

// The window, shown, with the large design open.
struct WindowOnLargeDesign {
  WindowOnLargeDesign() : session(tavroxRegistersLibrary(), design.settings()), window(session) {
    window.setPrompts(&answers);
    window.show();
    opened = window.openDesignFile(QString::fromStdString(design.file().string()));
  }

  const LargeDesignFile design;
  DesignSession session;
  ui::TMainForm window;
  Answers answers;
  bool opened = false;
};

// One run is 200 cycles of Edit Registers on the focused group, cancelled
// as soon as the editor shows.
void BM_GroupEditorOpenAndCancel(benchmark::State& state) {
  WindowOnLargeDesign open;
  if (!open.opened) {
    state.SkipWithError("the design did not open");
    return;
  }
  ui::TMainForm& window = open.window;
  const Answers& answers = open.answers;
  QAction& editRegisters = *window.form().actEditGroup;
  std::vector<double> opens, closes, heap;
  // Room for every figure before the first is taken: the heap they need
  // is no growth of the window's.
  opens.reserve(kEditorCycles);
  closes.reserve(kEditorCycles);
  heap.reserve(kEditorCycles);
  for (auto _ : state) {
    opens.clear();
    closes.clear();
    heap.clear();
    for (std::size_t cycle = 0; cycle < kEditorCycles; ++cycle) {
      Clock::time_point start = Clock::now();
      Clock::time_point cancelled;
      QTimer::singleShot(0, &window, [&] {
        auto* editor = qobject_cast<ui::TdlgEditGroup*>(QApplication::activeModalWidget());
        opens.push_back(milliseconds(Clock::now() - start));
        cancelled = Clock::now();
        if (editor != nullptr) editor->cancelButton()->click();
      });
      editRegisters.trigger();
      QApplication::processEvents();
      closes.push_back(milliseconds(Clock::now() - cancelled));
      heap.push_back(heapInUse());
    }
  }
  if (opens.size() != kEditorCycles || answers.errors != 0) state.SkipWithError("the editor did not show");
  report(state, "open", opens, heap);
  report(state, "close", closes, heap);
}
BENCHMARK(BM_GroupEditorOpenAndCancel)->Unit(benchmark::kMillisecond)->Iterations(1);

// One run is 100 changes of target through the window's Change Target
// command, round the targets the library lists.
void BM_TargetChanges(benchmark::State& state) {
  WindowOnLargeDesign open;
  if (!open.opened) {
    state.SkipWithError("the design did not open");
    return;
  }
  ui::TMainForm& window = open.window;
  const Answers& answers = open.answers;
  QAction& changeTarget = *window.form().actEditFirmwareVersion;
  std::vector<double> times, heap;
  times.reserve(kTargetChanges);
  heap.reserve(kTargetChanges);
  for (auto _ : state) {
    times.clear();
    heap.clear();
    for (std::size_t change = 0; change < kTargetChanges; ++change) {
      const Clock::time_point start = Clock::now();
      changeTarget.trigger();
      QApplication::processEvents();
      times.push_back(milliseconds(Clock::now() - start));
      heap.push_back(heapInUse());
    }
  }
  if (answers.errors != 0) state.SkipWithError("a target change failed");
  report(state, "change", times, heap);
}
BENCHMARK(BM_TargetChanges)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tolvane
