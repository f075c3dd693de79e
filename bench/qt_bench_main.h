#pragma once
// The main of the benchmarks that draw with Qt: an application on the offscreen platform
// (unless another is asked for) with the program's font substitutions.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#include "gui/reports/qt_canvas.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  norv::gui::InstallFontSubstitutions();
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
