// The GUI program: the main window and the message loop.
#include <QApplication>

#include "storage/session.h"
#include "storage/settings.h"
#include "tmain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Norv");
  norv::Session session;
  norv::gui::TMain main(session, norv::SettingsFilePath());
  main.show();
  return app.exec();
}
