#pragma once
// The choice between adding the new spouse to the current relationship and making a new
// relationship, offered when the current relationship lacks that partner.
// Old form name: TCheckSp (the models under src/ refer to it in their comments).
#include <QDialog>
#include <string>

class QRadioButton;

namespace norv::gui {

class SpouseChoiceDialog : public QDialog {
  Q_OBJECT
 public:
  // text is the question in UTF-8, its lines broken by CR LF.
  SpouseChoiceDialog(const std::string& text, QWidget* parent);
  QRadioButton* Existing1() const { return existing_; }
  QRadioButton* New1() const { return new_; }
  // EditAction 8 for Existing, 7 for New, 0 when cancelled.
  int Choose();

 private:
  QRadioButton* existing_;
  QRadioButton* new_;
};

}  // namespace norv::gui
