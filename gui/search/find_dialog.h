#pragma once
// The find dialog: what to look for (people, marriages, places, sources), up to three
// criteria of field, condition and values, a sort order and a special selection of
// relatives. A form over norv::FindDialog; the search is the model's.
// Old form name: TFindex (the models under src/ refer to it in their comments).
#include <QDialog>
#include <array>
#include <functional>

#include "platform/help.h"
#include "gui/platform/qt_hourglass.h"
#include "gui/platform/qt_prompts.h"
#include "search/find_dialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace norv::gui {

class FindDialog : public QDialog {
  Q_OBJECT
 public:
  // showFindList shows the find list over the result of a search.
  FindDialog(Session& s, platform::Help& help, std::function<void()> showFindList, QWidget* parent);

  norv::FindDialog& model() { return model_; }
  // The controls by their form names ("SelectPersonRadioButton", "ComboBox1", "Edit2",
  // "SortChoice", "Special", "OKBtn", "ClearValues" ...).
  QWidget* Control(const QString& name) const;
  QRadioButton* KindButton(FindKind k) const;
  QComboBox* FieldBox(int row) const { return fields_[static_cast<std::size_t>(row)]; }
  QComboBox* ConditionBox(int row) const { return conditions_[static_cast<std::size_t>(row)]; }
  QLineEdit* ValueBox(int row, int box) const { return values_[static_cast<std::size_t>(row * 2 + box)]; }

  // Shows the dialog modally for the EnabledKinds and EditAction the caller set. lds: the
  // LDS Ordinances report's find. ReloadRequested set afterwards means a choice was made.
  void Execute(bool lds = false);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void reject() override;

 private:
  void CreateControls();
  void Refresh();
  void OK();
  void FocusBox(int row, int box);

  QtPrompts prompts_;
  QtHourglass hourglass_;
  norv::FindDialog model_;
  platform::Help& help_;
  std::function<void()> showFindList_;
  std::array<QRadioButton*, 4> kinds_{};
  std::array<QComboBox*, 3> fields_{}, conditions_{};
  std::array<QLineEdit*, 6> values_{};
  QComboBox* sort_ = nullptr;
  QComboBox* special_ = nullptr;
  bool filling_ = false;
  bool asking_ = false;  // a date question is open: its focus changes are not exits
};

}  // namespace norv::gui
