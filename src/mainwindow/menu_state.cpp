/*
 * Derives the on/off switches of the editing commands and the undo, redo and recent-file captions
 * from session state. The parent switches rely on v having been computed for the same current
 * person.
 */
#include "mainwindow/menu_state.h"

#include "storage/undo.h"

namespace norv {

MenuState ComputeMenuState(Session& s, const FamilyView& v) {
  MenuState m;
  const PersonNo p = s.CurrentPerson;
  if (p == 0) return m;
  const bool hasRel = s.CurrentRelationship != 0;
  // The tests on FirstChild, Husband and Wife below read s.rel, which may hold another record
  // until this load.
  if (hasRel) LoadRelationship(s.store, s.extras, s.rel, s.CurrentRelationship);
  m.AddFather = v.Context.Father == 0;
  m.AddMother = v.Context.Mother == 0;
  m.AddSpouse = m.AddSibling = m.AddChild = m.Modify = m.Delete = m.Connect = true;
  m.DisconnectfromParents = ParentsRelOf(s.store, p) != 0;
  m.DisconnectfromRelationship = hasRel;
  m.DeleteRelationship = hasRel && s.rel.FirstChild == 0;
  // With p = 5, Husband 5 and Wife 0 pass; Husband 5 and Wife 8 do not.
  m.ConnectSpouseExisting = hasRel && ((s.rel.Husband == p && s.rel.Wife == 0) ||
                                       (s.rel.Wife == p && s.rel.Husband == 0));
  return m;
}

UndoItem UndoMenuItem(const Session& s) { return {s.history.CanUndo(), UndoCaption(s)}; }
UndoItem RedoMenuItem(const Session& s) { return {s.history.CanRedo(), RedoCaption(s)}; }

std::array<RecentItem, 4> RecentFileItems(const std::array<std::string, 4>& recent) {
  std::array<RecentItem, 4> items;
  for (std::size_t i = 0; i < recent.size(); ++i) {
    items[i].Visible = !recent[i].empty();
    items[i].Caption = "&" + std::to_string(i + 1) + " " + recent[i];
  }
  return items;
}

}  // namespace norv
