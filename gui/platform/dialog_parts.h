#pragma once
// What the small dialogs of the Tools menu share: the row of OK, Cancel and Help with
// the F1 key, and edits whose letters change case as they are typed.
#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <QValidator>

#include "platform/help.h"

namespace norv::gui {

struct DialogButtons {
  QPushButton* OK = nullptr;      // the default button; the caller connects it
  QPushButton* Cancel = nullptr;  // rejects the dialog; nullptr when not asked for
  QPushButton* Help = nullptr;    // opens the form's help page, as F1 does
  QBoxLayout* Layout = nullptr;
};

// The buttons in a row (or a column at the form's right edge), named OKBtn, CancelBtn
// and HelpBtn as on the forms; F1 anywhere in the form opens the same page as Help.
DialogButtons MakeDialogButtons(QDialog* form, platform::Help& help, int context,
                                bool column = false, bool cancel = true);

// Typed letters become capitals (upper) or small letters; with nameOnly, only letters,
// digits, "-" and "_" can be typed, so that the text can only name a file, never a path.
class CaseValidator : public QValidator {
 public:
  CaseValidator(QObject* parent, bool upper, bool nameOnly = false)
      : QValidator(parent), upper_(upper), nameOnly_(nameOnly) {}
  State validate(QString& input, int& pos) const override;

 private:
  bool upper_;
  bool nameOnly_;
};

}  // namespace norv::gui
