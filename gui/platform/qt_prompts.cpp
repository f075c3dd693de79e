#include "platform/qt_prompts.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "platform/qt_text.h"

namespace norv::gui {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

QString QtNameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
      const QString pattern = p.trimmed();
      patterns << pattern;
      // Unix file names tell the cases apart; a "family.gen" is a GEN file all the same.
      if (pattern.toLower() != pattern) patterns << pattern.toLower();
    }
    out << parts[i] + " (" + patterns.join(' ') + ")";
  }
  return out.join(";;");
}

namespace {

// A question asked during a long command gets the normal cursor back while it waits.
class NormalCursorWhileAsking {
 public:
  NormalCursorWhileAsking() : busy_(QApplication::overrideCursor() != nullptr) {
    if (busy_) QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  }
  ~NormalCursorWhileAsking() {
    if (busy_) QApplication::restoreOverrideCursor();
  }
  NormalCursorWhileAsking(const NormalCursorWhileAsking&) = delete;
  NormalCursorWhileAsking& operator=(const NormalCursorWhileAsking&) = delete;

 private:
  bool busy_;
};

}  // namespace

Answer QtPrompts::Message(const std::string& text, const std::string& caption, Buttons buttons,
                          Icon icon) {
  QMessageBox box(parent_);
  box.setWindowTitle(ToQt(caption));
  box.setText(ToQt(text));
  switch (icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
  }
  switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  NormalCursorWhileAsking cursor;
  // Escape and the window's close button answer as the boxes always did.
  switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return buttons == Buttons::YesNo ? Answer::No
                    : buttons == Buttons::Ok  ? Answer::Ok
                                              : Answer::Cancel;
  }
}

std::optional<std::string> QtPrompts::Run(const platform::FileDialog& d, bool save) {
  QFileDialog dialog(parent_, ToQt(d.Title));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(QtNameFilters(d.Filter).split(";;"));
  if (!d.DefaultExtension.empty()) dialog.setDefaultSuffix(QString::fromStdString(d.DefaultExtension));
  if (!d.InitialName.empty()) {
    QFileInfo initial(PathToQt(d.InitialName));
    if (initial.dir().exists()) dialog.setDirectory(initial.dir());
    dialog.selectFile(initial.fileName());
  }
  NormalCursorWhileAsking cursor;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return PathFromQt(dialog.selectedFiles().first());
}

std::optional<std::string> QtPrompts::OpenFile(const platform::FileDialog& dialog) {
  return Run(dialog, false);
}

std::optional<std::string> QtPrompts::SaveFile(const platform::FileDialog& dialog) {
  return Run(dialog, true);
}

}  // namespace norv::gui
