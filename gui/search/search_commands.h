#pragma once
// The main window's Search menu and speed buttons: easy find, find, the find list,
// previous and next, Mark and Go to Mark; and the Connect items, which choose their
// person through the find dialog. Wires itself to MainWindow's items and keeps the forms,
// created once and reused.
#include <QObject>
#include <memory>

#include "editor/find_stepping.h"
#include "gui/platform/qt_prompts.h"

namespace norv::gui {

class EasyFindDialog;
class FindDialog;
class FindListDialog;
class MainWindow;
class BookmarkDialog;

class SearchCommands : public QObject {
  Q_OBJECT
 public:
  explicit SearchCommands(MainWindow& main);
  ~SearchCommands() override;

  FindDialog* Finder() const { return findex_; }
  EasyFindDialog* EasyFinder() const { return find_; }
  FindListDialog* FindList() const { return findList_; }
  BookmarkDialog* Marks() const { return marks_; }

  // Find (easy false) and Easy Find.
  void SpeedButtonFindClick(bool easy);
  void SpeedButtonFindListClick();
  // Previous (forward false) and Next.
  void FindNextBtnClick(bool forward);
  void MarkBtnClick();
  void SpeedButtonGoToBookmarkBtnClick();

 private:
  void Redraw();
  // After a dialog that may choose: the view moves to the choice, or shows again what
  // the editor opened from the find list may have changed.
  void AfterChoice();
  void ShowFindList();
  void EditPerson();

  MainWindow& main_;
  QtPrompts prompts_;
  SessionFindList stepping_;
  BookmarkDialog* marks_ = nullptr;
  FindListDialog* findList_ = nullptr;
  FindDialog* findex_ = nullptr;
  EasyFindDialog* find_ = nullptr;
  bool edited_ = false;  // the editor was opened from the find list
};

}  // namespace norv::gui
