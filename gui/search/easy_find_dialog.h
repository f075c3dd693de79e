#pragma once
// Easy find: a person by the beginnings of the first name, the family name and the REFN,
// searched through the find dialog without showing it. A form over EasyFind.
// Old form name: TFind (the models under src/ refer to it in their comments).
#include <QDialog>
#include <array>
#include <functional>

#include "platform/help.h"
#include "search/easy_find.h"

class QLineEdit;

namespace norv::gui {

class EasyFindDialog : public QDialog {
  Q_OBJECT
 public:
  // dialog is the (hidden) find dialog's model; showFindList shows the find list.
  EasyFindDialog(norv::FindDialog& dialog, platform::Help& help, std::function<void()> showFindList,
        QWidget* parent);

  EasyFind& model() { return model_; }
  QLineEdit* Box(EasyFind::Box b) const { return boxes_[b]; }

  // Shows the dialog modally; ReloadRequested set afterwards means a person was chosen.
  void Execute();

 protected:
  void reject() override;

 private:
  void Refresh();
  void OK();

  EasyFind model_;
  platform::Help& help_;
  std::function<void()> showFindList_;
  std::array<QLineEdit*, 3> boxes_{};
  bool filling_ = false;
};

}  // namespace norv::gui
