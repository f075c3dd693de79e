#pragma once
// Owner of the GUI tests' waits for a window that have not come true yet. MainWindowTest
// drops them at each test's end, so that a wait whose window never opened cannot act on
// a later test's windows with references to a finished test's locals.
#include <QObject>

namespace norv::gui {

inline QObject& PendingWaits() {
  static QObject pending;
  return pending;
}

}  // namespace norv::gui
