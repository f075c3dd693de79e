#pragma once
// The find list: the records of the last search, a page at a time with its own scroll
// bar over the whole list, place and source lists as a summary or as events, and the
// choice of an entry. A form over FindListModel.
// Old form name: TFindList (the models under src/ refer to it in their comments).
#include <QDialog>
#include <functional>

#include "platform/help.h"
#include "search/find_list.h"

class QListWidget;
class QPushButton;
class QScrollBar;

namespace norv::gui {

class FindListDialog : public QDialog {
  Q_OBJECT
 public:
  // editPerson opens the person editor on ViewPerson and ViewRelationship.
  FindListDialog(Session& s, platform::Help& help, std::function<void()> editPerson, QWidget* parent);

  FindListModel& model() { return model_; }
  QListWidget* ListBox1() const { return list_; }
  QScrollBar* ScrollBar1() const { return bar_; }
  QPushButton* Button(const QString& name) const;

  // Shows the list modally; ReloadRequested set afterwards means an entry was chosen.
  void Execute();

 protected:
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Refresh();
  void Select(int row);
  void Choose(bool close);

  FindListModel model_;
  platform::Help& help_;
  std::function<void()> editPerson_;
  QListWidget* list_;
  QScrollBar* bar_;
  bool filling_ = false;
};

}  // namespace norv::gui
