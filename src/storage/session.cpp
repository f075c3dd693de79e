/*
 * Puts a session back to having no family open, while the last GEDCOM file, sort order and enabled
 * kinds keep their values.
 */
#include "storage/session.h"

namespace norv {

void ResetStore(Session& s) {
  s.store.Clear();
  s.extras.Clear();
  s.history.Clear();
  s.CurrentPerson = 0;
  s.CurrentRelationship = 0;
  s.CurrentFileName.clear();
  s.LoadedStamp = FileStamp{};
  s.header = GenHeader{};
  s.DataChanged = false;
  s.FindKind = 0;
  s.FindEntries.Clear(true);
  s.FindListCount = 0;
  s.FindListCurrent = 0;
  s.FindListTop = 0;
  s.FindScrollPos = 1;
  ++s.StoreGeneration;
}

}  // namespace norv
