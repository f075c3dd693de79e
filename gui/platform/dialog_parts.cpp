/*
 * Builds the button group that dialogs share and a validator that rewrites letters while they are
 * typed. The returned layout has no parent yet, so the caller must add it to the form's own.
 */
#include "gui/platform/dialog_parts.h"

#include "gui/platform/form_keys.h"

#include <QShortcut>

namespace norv::gui {

DialogButtons MakeDialogButtons(QDialog* form, platform::Help& help, int context, bool column,
                                bool cancel) {
  DialogButtons b;
  b.Layout = column ? static_cast<QBoxLayout*>(new QVBoxLayout)
                    : static_cast<QBoxLayout*>(new QHBoxLayout);
  // In a row the stretch comes first and pushes the buttons right; in a column it comes last and
  // pushes them up.
  if (!column) b.Layout->addStretch();
  b.OK = new QPushButton("OK", form);
  b.OK->setObjectName("OKBtn");
  b.OK->setDefault(true);
  b.Layout->addWidget(b.OK);
  if (cancel) {
    b.Cancel = new QPushButton("Cancel", form);
    b.Cancel->setObjectName("CancelBtn");
    b.Cancel->setAutoDefault(false);
    QObject::connect(b.Cancel, &QPushButton::clicked, form, &QDialog::reject);
    b.Layout->addWidget(b.Cancel);
  }
  b.Help = new QPushButton("Help", form);
  b.Help->setObjectName("HelpBtn");
  b.Help->setAutoDefault(false);
  b.Layout->addWidget(b.Help);
  if (column) b.Layout->addStretch();
  // Keeps the address of help, which must therefore outlive the form.
  auto show = [h = &help, context] { h->ShowContext(context); };
  QObject::connect(b.Help, &QPushButton::clicked, form, show);
  InstallHelpKey(form, show);
  return b;
}

QValidator::State CaseValidator::validate(QString& input, int&) const {
  input = upper_ ? input.toUpper() : input.toLower();
  // The ASCII limit matters because isLetterOrNumber also accepts letters such as "é". Empty input
  // passes as Acceptable.
  if (nameOnly_)
    for (QChar c : input)
      if (!c.isLetterOrNumber() || c.unicode() > 0x7F)
        if (c != '-' && c != '_') return Invalid;
  return Acceptable;
}

}  // namespace norv::gui
