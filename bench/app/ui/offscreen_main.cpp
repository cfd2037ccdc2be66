// Entry of the window benchmarks: the application on the offscreen platform
// (no display needed) in the Fusion style, then the benchmarks.
#include <cstdlib>

#include <QApplication>
#include <QStyleFactory>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
