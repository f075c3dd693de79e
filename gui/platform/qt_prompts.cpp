/*
 * Turns the platform layer's questions and file choices into modal Qt dialogs, and their results
 * back into platform values. Message maps a button set and an icon onto a QMessageBox. The file
 * methods share Run, which builds the dialog, feeds it the filters from QtNameFilters and
 * remembers the chosen file's folder as a candidate for the next start. Both paths put a normal
 * cursor up just before exec, and a cancelled file dialog comes back as an empty optional.
 */
#include "gui/platform/qt_prompts.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QStringList>
#include <QTreeView>
#include <algorithm>

#include "platform/paths.h"
#include "gui/platform/qt_text.h"

namespace norv::gui {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

QString QtNameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList out;
  // Parts come in pairs, a caption and then its patterns, so i steps by two. A last caption
  // without patterns is dropped: "A|*.X|B" gives only "A (*.X *.x)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
      const QString pattern = p.trimmed();
      // The pattern as written goes first and the lower-case one follows only if it differs, so
      // "*.*" is listed once.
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
  // Qt keeps override cursors on a stack. The arrow is pushed on top of the busy cursor, which
  // comes back when the arrow is popped; with no override cursor set there is nothing to cover.
  NormalCursorWhileAsking() : busy_(QApplication::overrideCursor() != nullptr) {
    if (busy_) QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  }
  // Pops only what the constructor pushed. An unmatched restore would take away a cursor that
  // belongs to somebody else.
  ~NormalCursorWhileAsking() {
    if (busy_) QApplication::restoreOverrideCursor();
  }
  // A copy would pop the stack a second time and end the busy cursor too early.
  NormalCursorWhileAsking(const NormalCursorWhileAsking&) = delete;
  NormalCursorWhileAsking& operator=(const NormalCursorWhileAsking&) = delete;

 private:
  bool busy_;
};

}  // namespace

// Shows the box and waits for the answer. Save and Discard come back as Yes and No, so callers of
// SaveDiscardCancel test for the same answers as those of YesNoCancel.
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
    case Buttons::YesNoDefaultNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      // Enter on a question that deletes must not delete.
      box.setDefaultButton(QMessageBox::No);
      break;
    case Buttons::SaveDiscardCancel:
      box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Save);
      break;
  }
  // Declared just before exec and alive until the return, so the busy cursor is back before the
  // caller goes on with its command.
  NormalCursorWhileAsking cursor;
  // Escape and the window's close button answer as the boxes always did.
  switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes:
    case QMessageBox::Save: return Answer::Yes;
    case QMessageBox::No:
    case QMessageBox::Discard: return Answer::No;
    // The Cancel button lands here too. A box without a Cancel button must not answer Cancel: the
    // two yes-or-no sets give No, and a lone OK gives Ok.
    default: return buttons == Buttons::YesNo || buttons == Buttons::YesNoDefaultNo ? Answer::No
                    : buttons == Buttons::Ok                                        ? Answer::Ok
                                                                                    : Answer::Cancel;
  }
}

// Shared by opening and saving. The result is empty when the user cancels, and then neither
// lastFolder_ nor *filter is changed.
std::optional<std::string> QtPrompts::Run(const platform::FileDialog& d, bool save, int* filter) {
  QFileDialog dialog(parent_, ToQt(d.Title));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // QtNameFilters joins the filters with ";;". Splitting them again gives the list whose positions
  // match FilterIndex and the index handed back below.
  const QStringList filters = QtNameFilters(d.Filter).split(";;");
  dialog.setNameFilters(filters);
  // Index 0 needs no call, since the first filter is selected from the start. An index past the
  // end is ignored and leaves the first one selected.
  if (d.FilterIndex > 0 && d.FilterIndex < filters.size()) dialog.selectNameFilter(filters[d.FilterIndex]);
  if (!d.DefaultExtension.empty()) dialog.setDefaultSuffix(QString::fromStdString(d.DefaultExtension));
  // Never the process's working folder: the user's files are where the open one is.
  const std::filesystem::path folder = platform::DialogStartFolder(
      d.InitialName, openFile_ ? openFile_() : std::string(), lastFolder_,
      recentFile_ ? recentFile_() : std::string(), platform::HomeFolder());
  dialog.setDirectory(PathToQt(folder.string()));
  // Only the file name is passed on. A full path would make selectFile change the folder that was
  // set just above.
  if (!d.InitialName.empty()) dialog.selectFile(QFileInfo(PathToQt(d.InitialName)).fileName());
  // The details view with the name column taking the room and the others their text's.
  dialog.setViewMode(QFileDialog::Detail);
  dialog.resize(std::max(dialog.width(), 760), std::max(dialog.height(), 460));
  // The lookup gives null if the dialog has no such child view, and the columns are then left
  // alone.
  if (auto* view = dialog.findChild<QTreeView*>()) {
    QHeaderView* header = view->header();
    // Otherwise the last column would stretch as well and take room from the name column.
    header->setStretchLastSection(false);
    for (int i = 0; i < header->count(); ++i)
      header->setSectionResizeMode(i, i == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
  }
  NormalCursorWhileAsking cursor;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  std::string chosen = PathFromQt(dialog.selectedFiles().first());
  lastFolder_ = std::filesystem::path(chosen).parent_path();
  // indexOf gives -1 for a filter that is not in the list; it is reported as 0, so the caller gets
  // a usable index.
  if (filter) *filter = std::max<int>(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
  return chosen;
}

std::optional<std::string> QtPrompts::OpenFile(const platform::FileDialog& dialog) {
  return Run(dialog, false);
}

std::optional<std::string> QtPrompts::SaveFile(const platform::FileDialog& dialog) {
  return Run(dialog, true);
}

std::optional<platform::SavedFile> QtPrompts::SaveFileAs(const platform::FileDialog& dialog) {
  // Starts as the requested index; Run replaces it with the one chosen when the dialog is
  // accepted.
  int filter = dialog.FilterIndex;
  auto path = Run(dialog, true, &filter);
  if (!path) return std::nullopt;
  return platform::SavedFile{*path, filter};
}

}  // namespace norv::gui
