#pragma once
// The bookmark list: the bookmarked persons, newest first, to jump to one or delete
// entries. Shared by the main window's "Go to Mark" and the editor's ">>Mark".
// Old form name: TMark (the models under src/ refer to it in their comments).
#include <QDialog>

#include "mainwindow/bookmarks.h"
#include "platform/help.h"

class QListWidget;
class QPushButton;
class QToolButton;

namespace norv::gui {

class BookmarkDialog : public QDialog {
  Q_OBJECT
 public:
  BookmarkDialog(Session& s, platform::Help& help, QWidget* parent);

  BookmarkList& model() { return model_; }
  QListWidget* MarkList() const { return list_; }
  QToolButton* Delete1() const { return delete_; }
  QPushButton* OKBtn() const { return ok_; }

  // Shows the list modally; ViewPerson, ViewRelationship and ReloadRequested say what
  // was chosen.
  void Execute();

 protected:
  void showEvent(QShowEvent* e) override;
  void reject() override;

 private:
  void Paint();
  void Choose();

  BookmarkList model_;
  platform::Help& help_;
  QListWidget* list_;
  QToolButton* delete_;
  QPushButton* ok_;
};

}  // namespace norv::gui
