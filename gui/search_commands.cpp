/*
 * Wires the Mark and Go to Mark items and buttons and shares one bookmark list between the main
 * window and the person editor. After the list closes, FinishChoice decides whether the view is
 * rebuilt.
 */
#include "search_commands.h"

#include <QAction>
#include <QToolButton>

#include "editing_commands.h"
#include "mainwindow/navigation.h"
#include "tmain.h"
#include "tmark.h"
#include "tview.h"

namespace norv::gui {

// EditingCommands must already be a child of the main window, or the editor gets no bookmark list.
// The callback calls Marks() only when used, so wiring does not create the form.
SearchCommands::SearchCommands(TMain& main) : QObject(&main), main_(main) {
  const struct {
    const char* item;
    const char* button;
    void (SearchCommands::*run)();
  } table[] = {
      {"Mark1", "MarkBtn", &SearchCommands::MarkBtnClick},
      {"GotoMarkList1", "SpeedButtonGoToBookmarkBtn", &SearchCommands::SpeedButtonGoToBookmarkBtnClick},
  };
  for (const auto& row : table) {
    // Copied so that the lambdas do not refer to the table, which ends with the constructor.
    const auto run = row.run;
    main_.Wire(main_.Item(row.item), [this, run] { (this->*run)(); });
    main_.Wire(main_.SpeedButton(row.button), [this, run] { (this->*run)(); });
  }
  // The editor's ">>Mark" shows the same list.
  if (auto* editing = main_.findChild<EditingCommands*>())
    editing->View()->SetBookmarkList([this] { Marks()->Execute(); });
}

TMark* SearchCommands::Marks() {
  if (!marks_) marks_ = new TMark(main_.session(), main_.help(), &main_);
  return marks_;
}

void SearchCommands::Redraw() { main_.Build(); }

void SearchCommands::MarkBtnClick() { norv::MarkBtnClick(main_.session()); }

void SearchCommands::SpeedButtonGoToBookmarkBtnClick() {
  Marks()->Execute();
  // Closing the list without a choice leaves the view as it is.
  if (FinishChoice(main_.session(), main_.model().family)) Redraw();
}

}  // namespace norv::gui
