/*
 * Carries out the commands that add, connect, disconnect and delete people and relationships. An
 * add command passes PrepareEditor before the editor and FinishEditor after it, while a connect
 * command passes BeginConnect before the find dialog and ConnectPerson after it. LinkPerson does
 * the linking and takes its input from shared state: the person to link from the store's
 * LastPersonNo, the person to link to from ViewPerson, and the kind of link from EditAction. Those
 * three must therefore be set before it runs. DisconnectOrDelete works alone on the current person
 * and asks before it changes a link.
 */
#include "mainwindow/editing.h"

#include "core/display.h"

namespace norv {

std::string ActionCaption(int code) {
  switch (code) {
    case eaFindEdit:
    case eaEditPerson: return "Edit Person";
    case eaAddFather: return "Add Father";
    case eaAddMother: return "Add Mother";
    case eaAddSpouseNew: return "Add Spouse New Relationship";
    case eaAddSpouseExisting: return "Add Spouse Existing Relationship";
    case eaAddSibling: return "Add Sibling";
    case eaAddChild: return "Add Child";
    case eaAddUnrelated: return "Add Unrelated";
    case eaDisconnectFromParents: return "Disconnect from Parents";
    case eaDisconnectFromRelationship: return "Disconnect from Relationship";
    case eaDeleteRelationship: return "Delete Relationship";
    case eaDeletePerson: return "Delete Person";
    case eaDeletePersonAndRelationships: return "Delete Person and Relationships";
    default: return {};
  }
}

bool PrepareEditor(Session& s, const FamilyView& v, int code) {
  // Set before the refusals below, so EditAction holds the code even when false is returned.
  s.EditAction = code;
  const bool hasPerson = s.store.PersonCount != 0;
  // Codes up to eaEditPerson need a person to work on. The higher codes go on, because Add
  // Unrelated must also work in an empty file.
  if (code <= eaEditPerson && !hasPerson) return false;
  s.ReloadRequested = true;
  if (hasPerson) {
    // The line is 1-based and 0 when not found, so the range test must come before the entry at
    // line - 1 is read.
    const int line = v.CurrentRelationshipLine;
    if (line >= 1 && static_cast<std::size_t>(line) <= v.IndividualEntries.size()) {
      const IndividualEntry& e = v.IndividualEntries[static_cast<std::size_t>(line) - 1];
      s.ViewPerson = e.Person;
      // A 'P' entry carries relationship 0; the person's first relationship is then used instead.
      s.ViewRelationship = e.Rel != 0 ? e.Rel : FirstSpouseRelOf(s.store, e.Person);
    } else {
      // The current relationship is none of the current person's: work on the person
      // and the person's own first relationship.
      s.ViewPerson = s.CurrentPerson;
      s.ViewRelationship = FirstSpouseRelOf(s.store, s.CurrentPerson);
    }
  }
  // With both numbers 0 the new person has nobody to be linked to, and LinkPerson has no case for
  // this code.
  if (code == eaAddUnrelated) {
    s.ViewPerson = 0;
    s.ViewRelationship = 0;
    return true;
  }
  // Relatives need someone to be related to; an empty file offers only Add Unrelated.
  if (s.ViewPerson == 0 || s.store.PersonAt(s.ViewPerson) == nullptr) {
    // Takes back the request raised above; otherwise FinishEditor would redraw for an editor that
    // was never shown.
    s.ReloadRequested = false;
    return false;
  }
  return true;
}

bool FinishEditor(Session& s, FamilyView& v) {
  if (!s.ReloadRequested) return false;
  // Cleared before the redraw, so one save leads to one redraw.
  s.ReloadRequested = false;
  return DisplayFirstPosition(s, v, s.ViewPerson, s.ViewRelationship);
}

SpouseChoice AddSpouseChoice(Session& s) {
  SpouseChoice c;
  const PersonNo p = s.CurrentPerson;
  // Each early return hands back the default choice, whose Ask is false, so no question is put to
  // the user.
  if (p == 0 || s.CurrentRelationship == 0) return c;
  LoadPerson(s.store, s.person, p);
  LoadRelationship(s.store, s.rel, s.CurrentRelationship);
  if (s.rel.CurrentRelationshipRecord == nullptr) return c;
  // The current person must hold one place while the other is 0. With husband 5 and wife 0, person
  // 5 gets the question; a person who is in neither place does not.
  const bool alone = (s.rel.Husband == p && s.rel.Wife == 0) ||
                     (s.rel.Wife == p && s.rel.Husband == 0);
  if (!alone) return c;
  // The missing partner is named from the person's recorded sex, not from the place held: every
  // value other than 'M' gives "husband".
  const std::string w = SexOf(s.store, p) != 'M' ? "husband" : "wife";
  c.Ask = true;
  c.Text = "The current relationship does not have a " + w + ".\r\n\r\nDo you wish to Add a " +
           w + " to the\r\nExisting relationship or,\r\nto create a New relationship?";
  return c;
}

namespace {

// Looks for a gap above last, since a number whose record exists cannot be granted. With last 10
// and max 12 it tests 11 and 12; with last equal to max the loop does not run and the answer is
// false.
bool NumberLeft(const RecordTable& table, unsigned last, unsigned max) {
  for (unsigned n = last + 1; n <= max; ++n)
    if (table.At(n) == nullptr) return true;
  return false;
}

// The relationship an existing-relationship action can take the new partner into.
bool UsableRelationship(const RecordStore& st, RelNo r) {
  return r != 0 && st.RelationshipAt(r) != nullptr;
}

// A fresh empty relationship under the next number, or 0 when no number is left.
RelNo NewRelationship(Session& s) {
  s.store.NewRelNo();
  // A LastRelNo above the maximum means that no number was granted. The test comes before the
  // working copy is cleared, so a failure leaves that copy as it was.
  if (s.store.LastRelNo > MaxRelNo) return 0;
  ClearRelationship(s.rel);
  StoreRelationship(s.store, s.rel, s.store.LastRelNo);
  return s.store.LastRelNo;
}

// Stores the working copy as a new relationship, without links of its own.
RelNo StoreAsNewRelationship(Session& s) {
  s.store.NewRelNo();
  if (s.store.LastRelNo > MaxRelNo) return 0;
  // The working copy may have been loaded from another relationship, as AddSpouseChoice does. Its
  // child, partner and chain numbers must not reach the new record, while its other fields are
  // kept.
  s.rel.FirstChild = s.rel.Husband = s.rel.Wife = 0;
  s.rel.HusbandNextRel = s.rel.WifeNextRel = 0;
  StoreRelationship(s.store, s.rel, s.store.LastRelNo);
  return s.store.LastRelNo;
}

}  // namespace

bool PersonNumberLeft(const RecordStore& st) {
  return NumberLeft(st.persons, st.LastPersonNo, MaxPersonNo);
}

bool RelNumberLeft(const RecordStore& st) {
  return NumberLeft(st.relationships, st.LastRelNo, MaxRelNo);
}

// The cases must match the branches of LinkPerson that create a relationship. If one changes
// without the other, the check for free numbers no longer covers what the link step needs.
bool LinkNeedsNewRelationship(const RecordStore& st, int code, RelNo parentsRel, RelNo rel) {
  switch (code) {
    case eaAddFather: case eaAddMother: case eaAddSibling:
    case eaConnectFather: case eaConnectMother: case eaConnectSibling:
      return parentsRel == 0;
    case eaAddSpouseNew: case eaConnectSpouseNew:
      return true;
    case eaAddSpouseExisting: case eaConnectSpouseExisting:
      return !UsableRelationship(st, rel);
    case eaAddChild: case eaConnectChild:
      return rel == 0;
    default:
      return false;
  }
}

std::string NumberExhaustedMessage(const RecordStore& st, int code, RelNo parentsRel, RelNo rel,
                                   bool newPerson) {
  // People are checked first, so when both kinds of number have run out only this message is
  // given. ConnectPerson passes newPerson as false because it links someone who already exists.
  if (newPerson && !PersonNumberLeft(st))
    return "No more people can be added to this file: every person number up to 65534 has "
           "been given out. Save the file and open it again to reuse the numbers of deleted "
           "people.";
  if (LinkNeedsNewRelationship(st, code, parentsRel, rel) && !RelNumberLeft(st))
    return "No more relationships can be added to this file: every relationship number up "
           "to 65534 has been given out. Save the file and open it again to reuse the numbers "
           "of deleted relationships.";
  return {};
}

// Each case that needs a missing relationship creates it first and puts ViewPerson into it, then
// links the other person. When no number is left the method returns before it links anybody.
void LinkPerson(Session& s, RelNo& parentsRel, RelNo& rel) {
  RecordStore& st = s.store;
  const PersonNo n = st.LastPersonNo;
  const PersonNo c = s.ViewPerson;
  const int code = s.EditAction;
  switch (code) {
    case eaAddFather: case eaAddMother: case eaConnectFather: case eaConnectMother:
      // Without parents on record, the new relationship first receives c as its child. The father
      // or mother then joins it as a partner, so a second parent added later finds the same
      // relationship.
      if (parentsRel == 0) {
        parentsRel = NewRelationship(s);
        if (parentsRel == 0) return;
        LinkChild(st, c, parentsRel);
      }
      LinkSpouse(st, n, parentsRel);
      break;
    case eaAddSpouseExisting: case eaConnectSpouseExisting:
      if (UsableRelationship(st, rel)) {
        // Connect stores the current relationship again unchanged; Add stores what was
        // typed into the editor.
        if (code == eaConnectSpouseExisting) LoadRelationship(st, s.rel, rel);
        // Stored before the link, because the working copy does not yet know the new partner n.
        StoreRelationship(st, s.rel, rel);
        LinkSpouse(st, n, rel);
        break;
      }
      // Without a relationship to join, the partners get a new one.
      [[fallthrough]];
    case eaAddSpouseNew: case eaConnectSpouseNew: {
      // The connect commands have no typed relationship data, so the copy is blanked. The add
      // commands keep what it holds. Connect Existing arrives here only by falling through.
      if (code == eaConnectSpouseNew || code == eaConnectSpouseExisting) ClearRelationship(s.rel);
      const RelNo r = StoreAsNewRelationship(s);
      if (r == 0) return;
      LinkSpouse(st, c, r);
      LinkSpouse(st, n, r);
      break;
    }
    case eaAddSibling: case eaConnectSibling:
      // Siblings are children of the same relationship, so a person without parents first gets an
      // empty one to share with n.
      if (parentsRel == 0) {
        parentsRel = NewRelationship(s);
        if (parentsRel == 0) return;
        LinkChild(st, c, parentsRel);
      }
      LinkChild(st, n, parentsRel);
      SortChildren(st, parentsRel);
      break;
    case eaAddChild: case eaConnectChild:
      // A first child without a relationship makes c a partner in a new one. The number goes back
      // through rel, and ConnectPerson then displays that relationship.
      if (rel == 0) {
        rel = NewRelationship(s);
        if (rel == 0) return;
        LinkSpouse(st, c, rel);
      }
      LinkChild(st, n, rel);
      SortChildren(st, rel);
      break;
    default:
      break;
  }
}

ConnectOrigin BeginConnect(Session& s) {
  ConnectOrigin o;
  // Kept apart from the session because ViewPerson is handed to the find dialog and ConnectCheck
  // loads the chosen person over s.person.
  o.Person = s.CurrentPerson;
  LoadPerson(s.store, s.person, o.Person);
  o.ParentsRel = ParentsRelOf(s.store, o.Person);
  o.Rel = s.CurrentRelationship;
  o.Sex = SexOf(s.store, o.Person);
  s.EditAction = eaFindEdit;
  // A ViewPerson still 0 after the dialog tells ConnectPerson that nobody was chosen.
  s.ViewPerson = 0;
  // Only people can be connected.
  s.EnabledKinds = "1   ";
  return o;
}

std::string ConnectCheck(Session& s, const ConnectOrigin& origin, int code, PersonNo chosen) {
  const RecordStore& st = s.store;
  if (chosen == origin.Person) return "Selected person must not be current person";
  LoadPerson(st, s.person, chosen);
  const char sex = SexOf(st, chosen);
  if (code == eaConnectFather && sex != 'M') return "Sex of selected person must be Male";
  if (code == eaConnectMother && sex != 'F') return "Sex of selected person must be Female";
  // A father or mother joins the current person's parents' relationship, so someone who already
  // has a relationship is sent the other way, through Connect Child.
  if ((code == eaConnectFather || code == eaConnectMother) && FirstSpouseRelOf(st, chosen) != 0)
    return "Position at Parent and use Connect Child to connect person to existing relationship";
  // Both commands make the chosen person a child, and a person has a single parents' relationship.
  if ((code == eaConnectSibling || code == eaConnectChild) && ParentsRelOf(st, chosen) != 0)
    return "Selected person already has parents";
  if (code == eaConnectSpouseNew || code == eaConnectSpouseExisting) {
    // Partners are linked by sex: a partner of unknown sex would silently not be linked.
    const bool opposite =
        (sex == 'M' && origin.Sex == 'F') || (sex == 'F' && origin.Sex == 'M');
    if (!opposite) return "Sex of selected person must be opposite to current person";
  }
  return {};
}

bool ConnectPerson(Session& s, FamilyView& v, platform::Prompts& prompts,
                   const ConnectOrigin& origin, int code) {
  s.EditAction = code;
  // Read before ViewPerson is set back to the origin below.
  const PersonNo chosen = s.ViewPerson;
  if (chosen == 0 || s.store.PersonAt(chosen) == nullptr || origin.Person == 0) return false;
  std::string message = ConnectCheck(s, origin, code, chosen);
  // Checked before anything is linked, so the action is refused whole rather than stopping inside
  // LinkPerson.
  if (message.empty())
    message = NumberExhaustedMessage(s.store, code, origin.ParentsRel, origin.Rel, false);
  if (!message.empty()) {
    prompts.Message(message, "Error", platform::Buttons::Ok, platform::Icon::Error);
    return false;
  }
  // Sets up the roles LinkPerson expects. With current person 5 and chosen person 9, LastPersonNo
  // becomes 9 and ViewPerson 5.
  s.store.LastPersonNo = chosen;
  s.ViewPerson = origin.Person;
  RelNo parentsRel = origin.ParentsRel;
  RelNo rel = origin.Rel;
  LinkPerson(s, parentsRel, rel);
  s.DataChanged = true;
  DisplayFirstPosition(s, v, origin.Person, rel);
  return true;
}

bool DisconnectOrDelete(Session& s, FamilyView& v, platform::Prompts& prompts, int code) {
  // Relies on the five disconnect and delete codes being consecutive.
  if (code < eaDisconnectFromParents || code > eaDeletePersonAndRelationships) return false;
  s.EditAction = code;
  RecordStore& st = s.store;
  const PersonNo p = s.CurrentPerson;
  if (p == 0 || st.PersonAt(p) == nullptr) return false;
  const RelNo parents = ParentsRelOf(st, p);
  RelNo rel = s.CurrentRelationship;
  if (st.RelationshipAt(rel) == nullptr) rel = 0;
  // The current relationship may be one in which the person is not a partner, so this is tested
  // before any partner link is removed.
  const bool partner = rel != 0 && (HusbandOf(st, rel) == p || WifeOf(st, rel) == p);
  // The commands that do not apply are never offered; refusing them here as well keeps a
  // relationship with children from being deleted under them.
  if (code == eaDisconnectFromParents && parents == 0) return false;
  if (code == eaDisconnectFromRelationship && !partner) return false;
  if (code == eaDeleteRelationship && rel == 0) return false;
  // Delete Person is not held back by children, because it leaves the relationship record in place
  // and only takes the person out.
  if ((code == eaDeleteRelationship || code == eaDeletePersonAndRelationships) && rel != 0 &&
      FirstChildOf(st, rel) != 0)
    return false;

  // Fills DisplayLine, which serves as the question below. Nothing has been changed yet, so an
  // answer other than Yes leaves the links alone.
  LoadPersonLine(s, p);
  if (prompts.Message(s.texts.DisplayLine, ActionCaption(code), platform::Buttons::YesNo,
                      platform::Icon::Question) != platform::Answer::Yes)
    return false;

  // Links go before records: the person is taken out of the parents' children while the person's
  // own record still exists.
  if ((code == eaDisconnectFromParents || code == eaDeletePerson ||
       code == eaDeletePersonAndRelationships) && parents != 0)
    UnlinkChild(st, parents, p);
  // The side is taken from the place the person holds, not from the recorded sex.
  if ((code == eaDisconnectFromRelationship || code == eaDeletePerson) && partner)
    UnlinkSpouse(st, rel, HusbandOf(st, rel) == p ? 'M' : 'F');
  if ((code == eaDeleteRelationship || code == eaDeletePersonAndRelationships) && rel != 0) {
    // Both partners are released before the record is deleted, so neither keeps a link to it. This
    // covers the current person too, which is why the step above leaves out
    // eaDeletePersonAndRelationships.
    UnlinkSpouse(st, rel, 'M');
    UnlinkSpouse(st, rel, 'F');
    DeleteRelationshipRecord(st, rel);
  }
  if (code == eaDeletePerson || code == eaDeletePersonAndRelationships) DeletePersonRecord(st, p);

  s.DataChanged = true;
  // Read after the unlinking, so a person just removed from the parents is not picked. Without a
  // remaining child the display starts from number 1 and moves on to the next existing person.
  const PersonNo first = FirstChildOf(st, parents);
  if (st.PersonCount == 0) {
    // Nobody is left to show: the view must not keep pointing at the deleted person.
    s.CurrentPerson = 0;
    s.CurrentRelationship = 0;
    ComputeFamily(s, v);
    v.Refresh.SetAll();
  } else {
    DisplayFirstPosition(s, v, first != 0 ? first : 1, 0);
  }
  return true;
}

}  // namespace norv
