#pragma once
// What the GUI tests do as a user would: click and double click lines, type into edits
// and leave them, press buttons, answer the modal boxes that open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "pending_waits.h"

namespace norv::gui {

inline QStringList Lines(QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

inline QList<int> SelectedRows(QListWidget* list) {
  QList<int> rows;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) rows << i;
  return rows;
}

// A real mouse click on a line, as the user makes it.
inline void ClickLine(QListWidget* list, int row) {
  list->scrollToItem(list->item(row));
  const QPoint at = list->visualItemRect(list->item(row)).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &press);
  QApplication::sendEvent(list->viewport(), &release);
}

// Press, release, double click and, unless a modal window took it, the last release.
inline void DoubleClickLine(QListWidget* list, int row, bool lastRelease = true) {
  const QPoint at = list->visualItemRect(list->item(row)).center();
  const QPoint global = list->viewport()->mapToGlobal(at);
  auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &e);
  };
  send(QEvent::MouseButtonPress, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::NoButton);
  send(QEvent::MouseButtonDblClick, Qt::LeftButton);
  if (lastRelease) send(QEvent::MouseButtonRelease, Qt::NoButton);
}

// Runs act on the next modal window of type T, from inside its own message loop; a
// dialog already open beneath it does not count. The wait ends with the test (a window
// that closes at once never shows).
template <class T>
void WhenShown(std::function<void(T*)> act) {
  auto* timer = new QTimer(&PendingWaits());
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!modal || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(modal);
  });
  timer->start();
}

// Runs act on the next modal window that opens (the editor, a message box).
inline void WhenModal(std::function<void(QWidget*)> act) { WhenShown<QWidget>(std::move(act)); }

// Types into an edit key by key, then leaves it, as the Tab key would.
inline void Type(QWidget* edit, const QString& text) {
  edit->setFocus();
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
  }
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(edit, &out);
}

inline void Clear(QWidget* edit) {
  auto* e = static_cast<QLineEdit*>(edit);
  e->setFocus();
  e->selectAll();
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(e, &del);
}

inline void Press(QWidget* dialog, const char* button) {
  auto* b = dialog->findChild<QPushButton*>(button);
  ASSERT_NE(b, nullptr) << button;
  b->click();
}

inline void Answer(QWidget* modal, QMessageBox::StandardButton which) {
  auto* box = qobject_cast<QMessageBox*>(modal);
  ASSERT_NE(box, nullptr);
  box->button(which)->click();
}

}  // namespace norv::gui
