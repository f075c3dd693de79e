#pragma once
// The main window's Search commands without a window: the hand-over to the find dialog,
// easy find, the find list and the bookmark list, and how their choice moves the view.
#include "mainwindow/family_view.h"
#include "platform/prompts.h"

namespace norv {

// Find and Easy Find: false when the file holds no person (nothing is shown). Otherwise
// the dialogs start from the current person with every kind offered and EditAction 2,
// and nothing is chosen yet.
bool PrepareFind(Session& s);

// After a dialog that may choose a person (find, easy find, the find list, the bookmark
// list): when it chose (ReloadRequested set), clears the flag and moves the view to
// ViewPerson and ViewRelationship, or the next existing person when that one is gone.
// True when the view was recomputed.
bool FinishChoice(Session& s, FamilyView& v);

// After the find dialog of a connect command: ViewPerson stays the chosen person only
// when a dialog returned with a choice; otherwise (Cancel anywhere, also after the find
// list's Edit Person or the editor's stepping set ViewPerson on the way) it becomes 0.
// Clears ReloadRequested.
void EndConnectChoice(Session& s);

// Find List: with an empty find list, "No Records Selected" (caption "Message") and
// false; otherwise the list is to be shown, nothing chosen yet.
bool PrepareFindList(Session& s, platform::Prompts& prompts);

// Previous (forward false) and Next: one find-list entry back or on; the view moves to
// its person and relationship, or the next existing person when that one is gone. False
// when there is no entry in that direction (nothing changes).
bool FindNextBtnClick(Session& s, FamilyView& v, bool forward);

// The find list's Edit Person: whether the chosen entry names a person the editor can
// show (a marriage entry without that partner, or a person deleted since the find, does
// not).
bool ChosenPersonExists(const Session& s);

// Mark: bookmarks the current person.
void MarkBtnClick(Session& s);

}  // namespace norv
