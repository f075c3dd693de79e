/*
 * Passes a choice of person back to the family view through session fields. PrepareFind and
 * PrepareFindList clear ReloadRequested beforehand; FinishChoice and EndConnectChoice then read it
 * as the sign of a choice and clear it again.
 */
#include "mainwindow/navigation.h"

#include "mainwindow/bookmarks.h"
#include "mainwindow/editing.h"
#include "search/find.h"
#include "search/find_list.h"
#include "storage/undo.h"

namespace norv {

bool PrepareFind(Session& s) {
  if (s.store.PersonCount == 0) return false;
  s.ViewPerson = s.CurrentPerson;
  s.ViewRelationship = s.CurrentRelationship;
  s.EnabledKinds = "1111";
  s.EditAction = eaFindEdit;
  s.ReloadRequested = false;
  return true;
}

bool FinishChoice(Session& s, FamilyView& v) {
  if (!s.ReloadRequested) return false;
  // Cleared before the view moves, so a second call returns false.
  s.ReloadRequested = false;
  return DisplayFirstPosition(s, v, s.ViewPerson, s.ViewRelationship);
}

void EndConnectChoice(Session& s) {
  // With 0 here ChosenPersonExists answers false, so the person preset by PrepareFind is not taken
  // for a choice.
  if (!s.ReloadRequested) s.ViewPerson = 0;
  s.ReloadRequested = false;
}

bool PrepareFindList(Session& s, platform::Prompts& prompts) {
  if (FindListSize(s) == 0) {
    prompts.Message(NoRecordsSelected, NoRecordsCaption, platform::Buttons::Ok,
                    platform::Icon::Information);
    return false;
  }
  s.EditAction = eaFindEdit;
  s.ReloadRequested = false;
  return true;
}

bool FindNextBtnClick(Session& s, FamilyView& v, bool forward) {
  const std::optional<FindTarget> to = FindListStep(s, forward ? '>' : '<');
  if (!to) return false;
  return DisplayFirstPosition(s, v, to->Person, to->Rel);
}

bool ChosenPersonExists(const Session& s) {
  return s.ViewPerson != 0 && s.store.PersonAt(s.ViewPerson) != nullptr;
}

void MarkBtnClick(Session& s) {
  // Opened before AddBookmark so that the change falls within the step.
  UndoStep step(s, StepName("Add Bookmark", s, s.CurrentPerson));
  AddBookmark(s.header, s.CurrentPerson);
}

}  // namespace norv
