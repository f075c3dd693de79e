#include "mainwindow/navigation.h"

#include "mainwindow/bookmarks.h"
#include "mainwindow/editing.h"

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
  s.ReloadRequested = false;
  return DisplayFirstPosition(s, v, s.ViewPerson, s.ViewRelationship);
}

void EndConnectChoice(Session& s) {
  if (!s.ReloadRequested) s.ViewPerson = 0;
  s.ReloadRequested = false;
}

void MarkBtnClick(Session& s) { AddBookmark(s.header, s.CurrentPerson); }

}  // namespace norv
