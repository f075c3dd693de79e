// The GUI program: the main window and the message loop. A GEN file named on the command
// line is opened (a file manager starts it so), a GEDCOM file imported into a new family.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>

#include "storage/session.h"
#include "storage/settings.h"
#include "gui/mainwindow/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Norv");
  QApplication::setApplicationVersion("1.4");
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
