// The Qt devices of `norv-cli report`: PDF files, and the screen metrics a text file is
// measured with, as the editor's preview has them. Built only with the GUI; the program
// then needs no display (the offscreen platform is taken unless another is asked for).
#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#include "cli/report_devices.h"
#include "reports/qt_canvas.h"
#include "reports/qt_targets.h"

namespace norv::cli {

namespace {

void EnsureApplication() {
  if (QGuiApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "norv-cli";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  gui::InstallFontSubstitutions();
}

std::unique_ptr<reports::ReportDevice> Pdf(const std::string& path, reports::PaperSize paper,
                                           std::string& error) {
  EnsureApplication();
  return gui::MakePdfDevice(path, paper, error);
}

const bool registered = [] {
  ReportDevices().pdf = &Pdf;
  return true;
}();

}  // namespace

}  // namespace norv::cli
