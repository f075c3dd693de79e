// The GUI program: the main window and the message loop. A GEN file named on the command
// line is opened (a file manager starts it so), a GEDCOM file imported into a new family.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <cstdio>
#include <string_view>

#include "core/version.h"
#include "storage/session.h"
#include "storage/settings.h"
#include "gui/mainwindow/main_window.h"

namespace {

constexpr const char* kUsage =
    "Usage: norv [FILE]\n"
    "Norv, the family tree editor.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Displays this help and exits.\n"
    "  -v, --version  Displays the version and exits.\n"
    "\n"
    "Arguments:\n"
    "  FILE           a GEN file to open, or a GEDCOM file (.ged) to import into a new\n"
    "                 family\n"
    "\n"
    "norv-cli does the same work without a window; see norv(1) and norv-cli(1).\n";

// --help and --version are answered before Qt looks for a display, so that they work on
// a terminal without one (over ssh, in a package build). 0 when the program is to start.
int AnswerWithoutDisplay(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--") break;
    if (a == "-h" || a == "--help" || a == "-?") {
      std::fputs(kUsage, stdout);
      return 1;
    }
    if (a == "-v" || a == "--version") {
      std::printf("norv %s\n", norv::ProgramVersion);
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswerWithoutDisplay(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
  QApplication app(argc, argv);
  QApplication::setApplicationName("Norv");
  QApplication::setApplicationVersion(norv::ProgramVersion);
  QApplication::setDesktopFileName("org.norv.Norv");
  // The installed icon, from the icon theme folders of the data directories.
  QApplication::setWindowIcon(QIcon::fromTheme("org.norv.Norv"));
  QCommandLineParser parser;
  parser.setApplicationDescription("Norv, the family tree editor");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument("FILE", "a GEN file to open, or a GEDCOM file to import", "[FILE]");
  parser.process(app);
  norv::Session session;
  norv::gui::MainWindow main(session, norv::SettingsFilePath());
  if (const QStringList files = parser.positionalArguments(); !files.isEmpty())
    main.model().StartFile = QDir::current().absoluteFilePath(files.first()).toStdString();
  main.show();
  return app.exec();
}
