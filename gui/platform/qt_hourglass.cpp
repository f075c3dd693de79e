#include "gui/platform/qt_hourglass.h"

#include <QApplication>
#include <QCursor>

namespace norv::gui {

void QtHourglass::Show() {
  // No event processing here: a command half done must not see clicks or timers.
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void QtHourglass::Restore() { QApplication::restoreOverrideCursor(); }

}  // namespace norv::gui
