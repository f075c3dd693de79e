/*
 * Ties the main window's search items and buttons to the search forms and brings the view up to
 * date afterwards. A click runs a form through its Execute, and AfterChoice then asks FinishChoice
 * whether the view has to move. The forms are chained by callbacks: either find dialog can open
 * the find list, and the find list can open the person editor. An edit made at the end of that
 * chain is remembered in edited_ until control is back here, where it causes a refresh.
 */
#include "gui/search/search_commands.h"

#include <QAction>
#include <QToolButton>

#include "gui/mainwindow/editing_commands.h"
#include "mainwindow/editing.h"
#include "mainwindow/navigation.h"
#include "gui/search/easy_find_dialog.h"
#include "gui/search/find_dialog.h"
#include "gui/search/find_list_dialog.h"
#include "gui/mainwindow/main_window.h"
#include "gui/mainwindow/bookmark_dialog.h"
#include "gui/editor/person_editor_dialog.h"

namespace norv::gui {

// EditingCommands must already be a child of the main window when this runs; otherwise the Connect
// items and the editor's bookmark and stepping hooks stay unwired.
SearchCommands::SearchCommands(MainWindow& main)
    : QObject(&main), main_(main), prompts_(&main), stepping_(main.session()) {
  Session& s = main_.session();
  marks_ = new BookmarkDialog(s, main_.help(), &main_);
  findList_ = new FindListDialog(s, main_.help(), [this] { EditPerson(); }, &main_);
  findex_ = new FindDialog(s, main_.help(), [this] { ShowFindList(); }, &main_);
  // Comes after findex_ because it is handed that dialog's model.
  find_ = new EasyFindDialog(findex_->model(), main_.help(), [this] { ShowFindList(); }, &main_);

  const struct {
    const char* item;
    const char* button;
    std::function<void()> run;
  } table[] = {
      {"QuickFind1", "EasyFindSpeedButton1", [this] { SpeedButtonFindClick(true); }},
      {"Find1", "SpeedButtonFind", [this] { SpeedButtonFindClick(false); }},
      {"FindNext1", "FindNextBtn", [this] { FindNextBtnClick(true); }},
      {"FindPrevious1", "FindPreviousBtn", [this] { FindNextBtnClick(false); }},
      {"FindList1", "SpeedButtonFindList", [this] { SpeedButtonFindListClick(); }},
      {"Mark1", "MarkBtn", [this] { MarkBtnClick(); }},
      {"GotoMarkList1", "SpeedButtonGoToBookmarkBtn", [this] { SpeedButtonGoToBookmarkBtnClick(); }},
  };
  // The menu item and the speed button of a row get the same action, so they cannot drift apart.
  for (const auto& row : table) {
    main_.Wire(main_.Item(row.item), row.run);
    main_.Wire(main_.SpeedButton(row.button), row.run);
  }

  // Connect chooses the person in the find dialog, people only.
  auto* editing = main_.findChild<EditingCommands*>();
  if (editing) {
    const struct {
      const char* item;
      int code;
    } connects[] = {
        {"ConnectFather", eaConnectFather},         {"ConnectMother", eaConnectMother},
        {"ConnectSpouseNew", eaConnectSpouseNew},   {"ConnectSpouseExisting", eaConnectSpouseExisting},
        {"ConnectSibling", eaConnectSibling},       {"ConnectChild", eaConnectChild},
    };
    for (const auto& c : connects) {
      // The lambda keeps its own copy of the code, because the table is gone once the constructor
      // returns.
      const int code = c.code;
      main_.Wire(main_.Item(c.item), [this, editing, code] {
        // All six items go through this one call and differ only in the code. The find dialog it
        // opens can lead on to the editor, so edited_ is checked and cleared here as in
        // AfterChoice.
        editing->ConnectFatherClick(code, [this] { findex_->Execute(); });
        if (edited_) main_.model().Click('6', 0);
        edited_ = false;
      });
    }
    // The editor's ">>Mark" shows the same bookmark list, and its "<" and ">" step
    // through the find list.
    PersonEditorDialog* view = editing->View();
    view->SetBookmarkList([this] { marks_->Execute(); });
    // Passed by address, so stepping_ has to live as long as the editor uses it.
    view->model().SetFindList(&stepping_);
  }
  main_.SetOnOffMenu();
}

SearchCommands::~SearchCommands() = default;

void SearchCommands::Redraw() { main_.Build(); }

void SearchCommands::AfterChoice() {
  // The find list closes from inside the find dialog's loop; the window system may then
  // leave no window active, and the main window's shortcuts would go nowhere.
  main_.activateWindow();
  if (FinishChoice(main_.session(), main_.model().family))
    Redraw();
  else if (edited_)
    // Nothing chosen, but the editor may have changed people the view shows.
    main_.model().Click('6', 0);
  // Cleared on every path, or an old edit would cause a refresh after a later, unrelated dialog.
  edited_ = false;
}

void SearchCommands::ShowFindList() { findList_->Execute(); }

void SearchCommands::EditPerson() {
  if (!ChosenPersonExists(main_.session())) return;
  // Set before the editor opens and whatever the user does there; a cancelled edit costs one extra
  // refresh.
  edited_ = true;
  if (auto* editing = main_.findChild<EditingCommands*>()) editing->View()->Execute();
}

void SearchCommands::SpeedButtonFindClick(bool easy) {
  Session& s = main_.session();
  // When the preparation fails no form opens and the view is left alone.
  if (!PrepareFind(s)) return;
  if (easy)
    find_->Execute();
  else
    findex_->Execute();
  AfterChoice();
}

void SearchCommands::SpeedButtonFindListClick() {
  Session& s = main_.session();
  if (!PrepareFindList(s, prompts_)) return;
  findList_->Execute();
  AfterChoice();
}

void SearchCommands::FindNextBtnClick(bool forward) {
  // The norv:: prefix is needed, since the plain name would find this member function.
  if (norv::FindNextBtnClick(main_.session(), main_.model().family, forward)) Redraw();
}

void SearchCommands::MarkBtnClick() { norv::MarkBtnClick(main_.session()); }

void SearchCommands::SpeedButtonGoToBookmarkBtnClick() {
  marks_->Execute();
  AfterChoice();
}

}  // namespace norv::gui
