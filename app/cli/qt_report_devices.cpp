// The Qt devices of `norv-cli report`: PDF files, and the screen metrics a text file is
// measured with, as the editor's preview has them. Built only with the GUI; the program
// then needs no display (the offscreen platform is taken unless another is asked for).
#include <QGuiApplication>
#include <QtGlobal>
#include <cstdlib>
#include <memory>

#include "cli/report_devices.h"
#include "gui/reports/qt_canvas.h"
#include "gui/reports/qt_targets.h"

namespace norv::cli {

namespace {

QtMessageHandler qtHandler = nullptr;

// Qt warns on stderr that XDG_RUNTIME_DIR is unset, which it is in cron jobs, ssh commands
// and containers, and then uses a folder of its own: nothing the user of a command-line
// report needs to hear of. Every other message goes on as before.
void QuietRuntimeDirWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
    return;
  if (qtHandler) qtHandler(type, context, text);
}

void EnsureApplication() {
  if (QGuiApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qtHandler = qInstallMessageHandler(&QuietRuntimeDirWarning);
  static int argc = 1;
  static char name[] = "norv-cli";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  gui::InstallFontSubstitutions();
}

std::unique_ptr<reports::FileReportDevice> Pdf(const std::string& path, reports::PaperSize paper,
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
