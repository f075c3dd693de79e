#pragma once
// The main window's Search menu and speed buttons: easy find, find, the find list,
// previous and next, Mark and Go to Mark; and the Connect items, which choose their
// person through the find dialog. Wires itself to TMain's items.
#include <QObject>

namespace norv::gui {

class TMain;
class TMark;

class SearchCommands : public QObject {
  Q_OBJECT
 public:
  explicit SearchCommands(TMain& main);

  // The bookmark list, created on first use and kept.
  TMark* Marks();

  void MarkBtnClick();
  void SpeedButtonGoToBookmarkBtnClick();

 private:
  void Redraw();

  TMain& main_;
  TMark* marks_ = nullptr;
};

}  // namespace norv::gui
