/*
 * Ties the editing menu items and speed buttons to functions that work on the session, and redraws
 * the window when one of them reports a change. Adding and editing run PrepareEditor, the modal
 * editor and FinishEditor in that order; disconnecting and deleting go through DisconnectOrDelete.
 * Connecting wraps a find dialog that the caller supplies. The constructor looks the controls up
 * by name, so the window must have created its menus and buttons before.
 */
#include "gui/mainwindow/editing_commands.h"

#include <QAction>
#include <QToolButton>

#include "mainwindow/editing.h"
#include "mainwindow/navigation.h"
#include "gui/mainwindow/spouse_choice_dialog.h"
#include "gui/mainwindow/main_window.h"
#include "gui/editor/person_editor_dialog.h"

namespace norv::gui {

EditingCommands::EditingCommands(MainWindow& main)
    : QObject(&main), main_(main), prompts_(&main) {
  const struct {
    const char* item;
    const char* button;
    int code;
  } adds[] = {
      {"Modify", "SpeedButtonView", eaEditPerson},
      {"AddFather", "SpeedButtonAddFather1", eaAddFather},
      {"AddMother", "SpeedButtonAddMother1", eaAddMother},
      {"AddSpouseNew", nullptr, eaAddSpouseNew},
      {"AddSpouseExisting", nullptr, eaAddSpouseExisting},
      {"AddSibling", "SpeedButtonAddSibling1", eaAddSibling},
      {"AddChild", "SpeedButtonAddChild1", eaAddChild},
      {"AddUnrelated", "SpeedButtonAddUnrelated1", eaAddUnrelated},
  };
  for (const auto& a : adds) {
    // The command runs long after this table is gone, so it captures a copy of the code and not
    // the row.
    const int code = a.code;
    main_.Wire(main_.Item(a.item), [this, code] { SpeedButtonViewClick(code); });
    if (a.button) main_.Wire(main_.SpeedButton(a.button), [this, code] { SpeedButtonViewClick(code); });
  }
  main_.Wire(main_.Item("AddSpouse1"), [this] { AddSpouse1Click(); });
  main_.Wire(main_.SpeedButton("SpeedButtonSpouse1"), [this] { AddSpouse1Click(); });
  const struct {
    const char* item;
    int code;
  } deletes[] = {
      {"DisconnectfromParents", eaDisconnectFromParents},
      {"DisconnectfromRelationship", eaDisconnectFromRelationship},
      {"DeleteRelationship", eaDeleteRelationship},
      {"DeletePerson", eaDeletePerson},
      {"DeletePersonandRelationships", eaDeletePersonAndRelationships},
  };
  for (const auto& d : deletes) {
    const int code = d.code;
    main_.Wire(main_.Item(d.item), [this, code] { DisconnectfromParentsClick(code); });
  }
  // The Connect items need the find dialog to choose the person; they are wired with
  // ConnectFatherClick when it exists.
  main_.SetOnOffMenu();
}

PersonEditorDialog* EditingCommands::View() {
  // The main window is the dialog's parent and deletes it, so view_ must not be deleted here.
  if (!view_) view_ = new PersonEditorDialog(main_.session(), main_.help(), &main_);
  return view_;
}

void EditingCommands::Redraw() {
  Session& s = main_.session();
  // Build returns early when there are no persons and would leave the old lines standing, so the
  // lists are cleared and the menus updated here instead.
  if (s.store.PersonCount == 0) {
    main_.ClearLists();
    main_.SetOnOffMenu();
  } else {
    main_.Build();
  }
}

void EditingCommands::SpeedButtonViewClick(int code) {
  Session& s = main_.session();
  // On false the editor never opens and FinishEditor is not run either; the two belong together
  // around Execute.
  if (!PrepareEditor(s, main_.model().family, code)) return;
  View()->Execute();
  if (FinishEditor(s, main_.model().family)) Redraw();
}

void EditingCommands::AddSpouse1Click() {
  Session& s = main_.session();
  // This code stands when there is nothing to ask, so the dialog appears only if both kinds of
  // spouse are possible choices.
  int code = eaAddSpouseNew;
  const SpouseChoice choice = AddSpouseChoice(s);
  if (choice.Ask) {
    SpouseChoiceDialog dialog(choice.Text, &main_);
    code = dialog.Choose();
    if (code == eaNone) {
      // A cancelled choice must not leave an action pending in the session.
      s.EditAction = eaNone;
      return;
    }
  }
  SpeedButtonViewClick(code);
}

void EditingCommands::DisconnectfromParentsClick(int code) {
  if (DisconnectOrDelete(main_.session(), main_.model().family, prompts_, code)) Redraw();
}

void EditingCommands::ConnectFatherClick(int code, const std::function<void()>& showFind) {
  Session& s = main_.session();
  if (s.CurrentPerson == 0) return;
  // The origin is recorded before the find dialog runs, because that dialog leaves its choice in
  // the same session. ConnectPerson needs both ends.
  const ConnectOrigin origin = BeginConnect(s);
  if (showFind) showFind();
  // A person left in ViewPerson by a dialog that was then cancelled is no choice.
  EndConnectChoice(s);
  if (ConnectPerson(s, main_.model().family, prompts_, origin, code)) Redraw();
}

}  // namespace norv::gui
