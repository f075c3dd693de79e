#pragma once
// What the GUI tests do as a user would: click and double click lines, type into edits
// and leave them, press buttons, answer the modal boxes that open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <string>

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

// How long a wait gives its window while some other modal window holds the program: far
// beyond any step of a test on a busy machine, far below the suite's time limit.
inline constexpr int kWindowDeadlineMs = 60'000;

namespace detail {

// Ends a modal window's loop once the caller has returned to it (its reject may ask a
// question, which the next poll then closes in turn).
inline void CloseLater(QWidget* w) {
  QTimer::singleShot(0, w, [w] {
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    else w->close();
  });
}

inline std::string Describe(const QWidget* w) {
  if (!w) return "none";
  return std::string(w->metaObject()->className()) + " '" + w->windowTitle().toStdString() + "'" +
         (w->isActiveWindow() ? "" : ", not the active window");
}

// The window keys and shortcuts go to: the modal one, or the help it opened in front of it.
inline bool TakesInput(QWidget* w) {
  QWidget* active = QApplication::activeWindow();
  if (active == w) return true;
  const QWindow* own = active ? active->windowHandle() : nullptr;
  return own && w->windowHandle() && own->transientParent() == w->windowHandle();
}

}  // namespace detail

// Runs act on the next modal window of type T, from inside its own message loop, once it
// is on the screen and active: the window system activates it after the show, and on a
// busy machine the poll may come in between, when its keys and shortcuts go nowhere. A
// dialog already open beneath it does not count. A wait whose window never opens ends
// with the test (a window that closes at once never shows), but while a modal window of
// another kind, or one never made active, holds the program past the deadline the test
// fails with what is open, and every modal window that comes after is closed, so that the
// test ends instead of hanging. A fatal failure inside act closes its window the same way.
template <class T>
void WhenShown(std::function<void(T*)> act) {
  auto* timer = new QTimer(&PendingWaits());
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act, held = QElapsedTimer(), gaveUp = false]() mutable {
    QWidget* open = QApplication::activeModalWidget();
    if (gaveUp) {
      if (open) detail::CloseLater(open);
      return;
    }
    auto* modal = qobject_cast<T*>(open);
    if (modal && modal->isVisible() && detail::TakesInput(modal)) {
      timer->stop();
      timer->deleteLater();
      QPointer<QWidget> acted = modal;
      act(modal);
      if (::testing::Test::HasFatalFailure() && acted && acted->isVisible()) detail::CloseLater(acted);
      return;
    }
    if (!open) {
      held.invalidate();
      return;
    }
    if (!held.isValid()) held.start();
    if (held.elapsed() < kWindowDeadlineMs) return;
    ADD_FAILURE() << "waited " << kWindowDeadlineMs / 1000 << " s for an active "
                  << T::staticMetaObject.className() << "; the modal window open is "
                  << detail::Describe(open);
    gaveUp = true;
    detail::CloseLater(open);
  });
  timer->start();
}

// Runs act on the next modal window that opens (the editor, a message box).
inline void WhenModal(std::function<void(QWidget*)> act) { WhenShown<QWidget>(std::move(act)); }

// Types into an edit key by key, then leaves it, as the Tab key would.
inline void Type(QWidget* edit, const QString& text) {
  edit->setFocus();
  // A character at a time, as a keyboard gives it: one beyond the basic plane (an emoji)
  // is one key of two UTF-16 units.
  for (char32_t c : text.toUcs4()) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUcs4(&c, 1));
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
