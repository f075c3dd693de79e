#pragma once
// The main window's commands that change the shape of the family: add through the
// person editor, connect an existing person, disconnect, delete, and the linking step
// they share.
#include <string>

#include "mainwindow/family_view.h"
#include "platform/prompts.h"

namespace norv {

// What the main window asks of the editor and of the find dialog.
enum EditActionCode : int {
  eaNone = 0,                // add-spouse choice cancelled
  eaFindEdit = 2,            // person chosen or edited through find, find list, easy find
  eaReportSelection = 3,
  eaEditPerson = 4,
  eaAddFather = 5,
  eaAddMother = 6,
  eaAddSpouseNew = 7,
  eaAddSpouseExisting = 8,
  eaAddSibling = 9,
  eaAddChild = 10,
  eaAddUnrelated = 11,
  eaDisconnectFromParents = 12,
  eaDisconnectFromRelationship = 13,
  eaDeleteRelationship = 14,
  eaDeletePerson = 15,
  eaDeletePersonAndRelationships = 16,
  eaConnectFather = 17,
  eaConnectMother = 18,
  eaConnectSpouseNew = 19,
  eaConnectSpouseExisting = 20,
  eaConnectSibling = 21,
  eaConnectChild = 22,
};

inline bool IsEditAction(int code) { return code == eaFindEdit || code == eaEditPerson; }
inline bool IsAddAction(int code) { return code >= eaAddFather && code <= eaAddUnrelated; }
inline bool IsConnectAction(int code) { return code >= eaConnectFather && code <= eaConnectChild; }

// The editor's caption and the confirmation caption of an action; empty for the codes
// that have none.
std::string ActionCaption(int code);
// The name of a connect command in the undo history ("Connect Spouse"); empty for others.
std::string ConnectCaption(int code);

// Edit Person and the add commands up to the point where the editor is shown: sets
// EditAction, ReloadRequested, ViewPerson and ViewRelationship. True when the editor is
// to be shown. A current relationship that is not one of the current person's (no
// relationship line in the list) leaves the editor on the current person with the
// person's first relationship.
bool PrepareEditor(Session& s, const FamilyView& v, int code);

// After the editor closed: when it saved something, clears ReloadRequested and redraws
// at ViewPerson and ViewRelationship. True when the view was recomputed.
bool FinishEditor(Session& s, FamilyView& v);

// Add Spouse: whether the current relationship lacks the partner that the new spouse
// would be, so that the user chooses between it and a new relationship.
struct SpouseChoice {
  bool Ask = false;
  std::string Text;  // the question of the choice dialog, lines broken by CR LF
};
inline constexpr const char* SpouseChoiceCaption = "Add Spouse for Existing or New Relationship";
// Loads the current person and relationship into the working copies.
SpouseChoice AddSpouseChoice(Session& s);

// True when the next NewPersonNo / NewRelNo would grant a number.
bool PersonNumberLeft(const RecordStore& st);
bool RelNumberLeft(const RecordStore& st);
// Whether LinkPerson for this action, with these parents' and view relationships, has
// to create a relationship.
bool LinkNeedsNewRelationship(const RecordStore& st, int code, RelNo parentsRel, RelNo rel);
// The message for a store that cannot take what an action would create, or empty.
std::string NumberExhaustedMessage(const RecordStore& st, int code, RelNo parentsRel, RelNo rel,
                                   bool newPerson);

// Links person LastPersonNo to ViewPerson as EditAction says (codes 5 to 11 and 17 to
// 22). parentsRel is ViewPerson's parents' relationship and rel the view relationship,
// both as they were when the save or connect began; a relationship created here is left
// in them.
void LinkPerson(Session& s, RelNo& parentsRel, RelNo& rel);

// The current person as a connect command found it before the find dialog ran.
struct ConnectOrigin {
  PersonNo Person = 0;
  RelNo ParentsRel = 0;
  RelNo Rel = 0;
  char Sex = ' ';
};
// Remembers the current person and prepares the hand-over to the find dialog
// (EditAction 2, ViewPerson 0, only the Person kind offered).
ConnectOrigin BeginConnect(Session& s);
// The first check the chosen person fails for the connect code, or empty when none.
std::string ConnectCheck(Session& s, const ConnectOrigin& origin, int code, PersonNo chosen);
// Connects ViewPerson (the person chosen in the find dialog) as the code says: checks,
// links, sets DataChanged and redraws. False when nothing was chosen or a check failed
// (the message was shown).
bool ConnectPerson(Session& s, FamilyView& v, platform::Prompts& prompts,
                   const ConnectOrigin& origin, int code);

// The question before codes 12 to 16 for the current person and relationship: the
// person, the partner and what the command loses (relationships, links to parents and
// children), lines broken by CR LF.
std::string DeleteQuestion(Session& s, int code);

// Disconnect from Parents, from Relationship, Delete Relationship, Delete Person, Delete
// Person and Relationships (codes 12 to 16), after asking DeleteQuestion with No as the
// default. False when the answer was not Yes or the command does not apply. The view
// stays on the family the user was in: the person (or, away from a relationship, its
// other partner with it); after a deletion the partner, else a sibling, a parent or a
// child. When the file is empty afterwards, CurrentPerson and CurrentRelationship are 0
// and the view is cleared.
bool DisconnectOrDelete(Session& s, FamilyView& v, platform::Prompts& prompts, int code);

}  // namespace norv
