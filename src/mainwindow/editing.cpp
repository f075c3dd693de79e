/*
 * Carries out the edit commands of the main window on the current person and relationship. Adding
 * runs from PrepareEditor, which sets whom the editor works on, to FinishEditor, which shows the
 * result; connecting runs from BeginConnect through the choice of a person to ConnectPerson;
 * DisconnectOrDelete does its work in one call. The session carries the state between these calls:
 * EditAction holds the command, ViewPerson and ViewRelationship the target, and ReloadRequested
 * whether there is something to show. LinkPerson makes the links and expects the person to be
 * linked in LastPersonNo.
 */
#include "mainwindow/editing.h"

#include "core/display.h"
#include "core/text.h"
#include "mainwindow/bookmarks.h"
#include "storage/undo.h"

namespace norv {

// The text serves as title of the delete question and as name of the undo step. Codes without a
// caption give an empty string.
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

std::string ConnectCaption(int code) {
  switch (code) {
    case eaConnectFather: return "Connect Father";
    case eaConnectMother: return "Connect Mother";
    case eaConnectSpouseNew:
    case eaConnectSpouseExisting: return "Connect Spouse";
    case eaConnectSibling: return "Connect Sibling";
    case eaConnectChild: return "Connect Child";
    default: return {};
  }
}

// Returns whether the editor may open. On success ReloadRequested is left set, and FinishEditor
// shows the view only if it is still set by then.
bool PrepareEditor(Session& s, const FamilyView& v, int code) {
  s.EditAction = code;
  const bool hasPerson = s.store.PersonCount != 0;
  // Relies on the order of the codes: those up to eaEditPerson need a person in the file.
  if (code <= eaEditPerson && !hasPerson) return false;
  s.ReloadRequested = true;
  if (hasPerson) {
    const int line = v.CurrentRelationshipLine;
    if (line >= 1 && static_cast<std::size_t>(line) <= v.IndividualEntries.size()) {
      const IndividualEntry& e = v.IndividualEntries[static_cast<std::size_t>(line) - 1];
      s.ViewPerson = e.Person;
      // An entry without a relationship falls back on the first one its person is a partner in.
      s.ViewRelationship = e.Rel != 0 ? e.Rel : FirstSpouseRelOf(s.store, e.Person);
    } else {
      // The current relationship is none of the current person's: work on the person
      // and the person's own first relationship.
      s.ViewPerson = s.CurrentPerson;
      s.ViewRelationship = FirstSpouseRelOf(s.store, s.CurrentPerson);
    }
  }
  if (code == eaAddUnrelated) {
    // An unrelated person has nobody to be linked to, so the target chosen above is dropped.
    s.ViewPerson = 0;
    s.ViewRelationship = 0;
    return true;
  }
  // Relatives need someone to be related to; an empty file offers only Add Unrelated.
  if (s.ViewPerson == 0 || s.store.PersonAt(s.ViewPerson) == nullptr) {
    // Withdraws the request made above, so that a later FinishEditor does not reload for an editor
    // that never opened.
    s.ReloadRequested = false;
    return false;
  }
  return true;
}

bool FinishEditor(Session& s, FamilyView& v) {
  if (!s.ReloadRequested) return false;
  // The request is used up before the display, so one edit leads to one reload.
  s.ReloadRequested = false;
  return DisplayFirstPosition(s, v, s.ViewPerson, s.ViewRelationship);
}

// Asks only when the current person is the sole partner of the current relationship. In every
// other case the result comes back as constructed, with no question to put. The person and
// relationship are loaded into the session's working copies on the way.
SpouseChoice AddSpouseChoice(Session& s) {
  SpouseChoice c;
  const PersonNo p = s.CurrentPerson;
  if (p == 0 || s.CurrentRelationship == 0) return c;
  LoadPerson(s.store, s.extras, s.person, p);
  LoadRelationship(s.store, s.extras, s.rel, s.CurrentRelationship);
  if (s.rel.CurrentRelationshipRecord == nullptr) return c;
  // Husband 12 with wife 0 asks, and so does wife 12 with husband 0. With both places filled, or
  // with the person in neither, there is no place to offer.
  const bool alone = (s.rel.Husband == p && s.rel.Wife == 0) ||
                     (s.rel.Wife == p && s.rel.Husband == 0);
  if (!alone) return c;
  // Names the missing partner by the sex of the current person: a man lacks a wife, anyone else a
  // husband.
  const std::string w = SexOf(s.store, p) != 'M' ? "husband" : "wife";
  c.Ask = true;
  c.Text = "The current relationship does not have a " + w + ".\r\n\r\nDo you wish to Add a " +
           w + " to the\r\nExisting relationship or,\r\nto create a New relationship?";
  return c;
}

namespace {

// Numbers above last may be in use, because ConnectPerson sets LastPersonNo to the chosen person,
// who can be any in the file. So the table itself is searched: with last 5, max 8 and 6 and 7
// taken, 8 is still left. With last equal to max the answer is false.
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
  if (s.store.LastRelNo > MaxRelNo) return 0;
  // Clears the session's working relationship, so anything typed there is lost;
  // StoreAsNewRelationship is the variant that keeps it.
  ClearRelationship(s.rel);
  StoreRelationship(s.store, s.extras, s.rel, s.store.LastRelNo);
  return s.store.LastRelNo;
}

// Stores the working copy as a new relationship, without links of its own.
RelNo StoreAsNewRelationship(Session& s) {
  s.store.NewRelNo();
  if (s.store.LastRelNo > MaxRelNo) return 0;
  // The working copy may come from another relationship. Its links are zeroed so that the new
  // record does not claim that one's partners and children; LinkSpouse adds the right ones
  // afterwards.
  s.rel.FirstChild = s.rel.Husband = s.rel.Wife = 0;
  s.rel.HusbandNextRel = s.rel.WifeNextRel = 0;
  StoreRelationship(s.store, s.extras, s.rel, s.store.LastRelNo);
  return s.store.LastRelNo;
}

}  // namespace

bool PersonNumberLeft(const RecordStore& st) {
  return NumberLeft(st.persons, st.LastPersonNo, MaxPersonNo);
}

bool RelNumberLeft(const RecordStore& st) {
  return NumberLeft(st.relationships, st.LastRelNo, MaxRelNo);
}

// Must agree case by case with LinkPerson, which creates a relationship under the same conditions.
// NumberExhaustedMessage relies on it to refuse before anything is changed; if the two differed,
// LinkPerson could run out of numbers halfway and return without a link.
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

// An empty result means that the numbers suffice. newPerson is false when connecting, as the
// person exists already and only a relationship number may be needed.
std::string NumberExhaustedMessage(const RecordStore& st, int code, RelNo parentsRel, RelNo rel,
                                   bool newPerson) {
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

// Links person n, the new or chosen one, to person c, from whose point of view the command is
// named. EditAction, ViewPerson and LastPersonNo must be set beforehand. When a relationship has
// to be made for parents, a sibling or a child, its number is handed back through parentsRel or
// rel.
void LinkPerson(Session& s, RelNo& parentsRel, RelNo& rel) {
  RecordStore& st = s.store;
  const PersonNo n = st.LastPersonNo;
  const PersonNo c = s.ViewPerson;
  const int code = s.EditAction;
  switch (code) {
    case eaAddFather: case eaAddMother: case eaConnectFather: case eaConnectMother:
      // Without known parents an empty relationship is made first and c becomes its child; the new
      // parent then joins as partner. A second parent added later finds that relationship and
      // joins it too.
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
        if (code == eaConnectSpouseExisting) LoadRelationship(st, s.extras, s.rel, rel);
        StoreRelationship(st, s.extras, s.rel, rel);
        LinkSpouse(st, n, rel);
        break;
      }
      // Without a relationship to join, the partners get a new one.
      [[fallthrough]];
    case eaAddSpouseNew: case eaConnectSpouseNew: {
      // When connecting, nothing was typed for the relationship, so leftovers in the working copy
      // are cleared. When adding, the copy holds the editor's entries and is stored as it is.
      if (code == eaConnectSpouseNew || code == eaConnectSpouseExisting) ClearRelationship(s.rel);
      const RelNo r = StoreAsNewRelationship(s);
      if (r == 0) return;
      LinkSpouse(st, c, r);
      LinkSpouse(st, n, r);
      break;
    }
    case eaAddSibling: case eaConnectSibling:
      // Siblings are children of the same relationship, so one is needed even when neither parent
      // is known.
      if (parentsRel == 0) {
        parentsRel = NewRelationship(s);
        if (parentsRel == 0) return;
        LinkChild(st, c, parentsRel);
      }
      LinkChild(st, n, parentsRel);
      SortChildren(st, parentsRel);
      break;
    case eaAddChild: case eaConnectChild:
      // A child hangs on a relationship, not on a person, so a person without one gets one with
      // the other partner's place empty.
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

// Remembers where the connection starts, because choosing the other person goes through the same
// session fields. The result must be passed unchanged to ConnectCheck and ConnectPerson.
ConnectOrigin BeginConnect(Session& s) {
  ConnectOrigin o;
  o.Person = s.CurrentPerson;
  LoadPerson(s.store, s.extras, s.person, o.Person);
  o.ParentsRel = ParentsRelOf(s.store, o.Person);
  o.Rel = s.CurrentRelationship;
  o.Sex = SexOf(s.store, o.Person);
  s.EditAction = eaFindEdit;
  // Zero stands for no choice: ConnectPerson does nothing if it is still there afterwards.
  s.ViewPerson = 0;
  // Only people can be connected.
  s.EnabledKinds = "1   ";
  return o;
}

// Gives the first rule that the chosen person breaks, or an empty string when the connection is
// allowed. It changes no links, but leaves the chosen person loaded in the session's working copy.
std::string ConnectCheck(Session& s, const ConnectOrigin& origin, int code, PersonNo chosen) {
  const RecordStore& st = s.store;
  if (chosen == origin.Person) return "Selected person must not be current person";
  LoadPerson(st, s.extras, s.person, chosen);
  const char sex = SexOf(st, chosen);
  if (code == eaConnectFather && sex != 'M') return "Sex of selected person must be Male";
  if (code == eaConnectMother && sex != 'F') return "Sex of selected person must be Female";
  // Someone who is already a partner would get a second relationship this way, with the child
  // outside the first; connecting the child from the parent's side uses the existing one.
  if ((code == eaConnectFather || code == eaConnectMother) && FirstSpouseRelOf(st, chosen) != 0)
    return "Position at Parent and use Connect Child to connect person to existing relationship";
  // The person would become a child of a relationship, and one who already is a child elsewhere is
  // refused.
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
  // Has to be set before LinkPerson, which takes the command from here and not from a parameter.
  s.EditAction = code;
  const PersonNo chosen = s.ViewPerson;
  if (chosen == 0 || s.store.PersonAt(chosen) == nullptr || origin.Person == 0) return false;
  std::string message = ConnectCheck(s, origin, code, chosen);
  if (message.empty())
    message = NumberExhaustedMessage(s.store, code, origin.ParentsRel, origin.Rel, false);
  // Every refusal comes before the undo step begins, so a rejected choice leaves neither a change
  // nor a step.
  if (!message.empty()) {
    prompts.Message(message, "Error", platform::Buttons::Ok, platform::Icon::Error);
    return false;
  }
  UndoStep step(s, StepName(ConnectCaption(code), s, chosen));
  // Puts the two people where LinkPerson looks for them: the chosen one as if just added, the
  // original one as the person in view.
  s.store.LastPersonNo = chosen;
  s.ViewPerson = origin.Person;
  RelNo parentsRel = origin.ParentsRel;
  RelNo rel = origin.Rel;
  LinkPerson(s, parentsRel, rel);
  s.DataChanged = true;
  DisplayFirstPosition(s, v, origin.Person, rel);
  return true;
}

namespace {

// "SMITH PAUL (born 1 Jan 1935)": the name, and the birth date that tells namesakes apart.
std::string LineOf(Session& s, PersonNo p) {
  // Fills the session's shared display texts, which the next call overwrites. The result is a
  // string of its own, so two calls can be joined in one expression, as CoupleText does.
  LoadPersonLine(s, p);
  const std::string name = TrimBoth(CollapseBlanks(s.texts.DisplayName));
  return s.texts.BirthText.empty() ? name : name + " (born " + s.texts.BirthText + ")";
}

PersonNo OtherPartner(const RecordStore& st, RelNo rel, PersonNo p) {
  if (rel == 0) return 0;
  // Takes p to be one of the two. With husband 4 and wife 7, person 4 gives 7 and person 7 gives
  // 4; a p in neither place gives the husband, so DisconnectOrDelete calls this only after
  // checking. An empty place gives 0.
  return HusbandOf(st, rel) == p ? WifeOf(st, rel) : HusbandOf(st, rel);
}

// "HALE Tom and AMES Ann", "HALE Tom" or "" for the partners of a relationship.
std::string CoupleText(Session& s, RelNo rel) {
  const PersonNo h = HusbandOf(s.store, rel), w = WifeOf(s.store, rel);
  if (h != 0 && w != 0) return LineOf(s, h) + " and " + LineOf(s, w);
  return h != 0 ? LineOf(s, h) : w != 0 ? LineOf(s, w) : std::string();
}

}  // namespace

// Builds the text from three parts: the question, the list of what is lost and a line on what
// stays. It only describes, so a change to what DisconnectOrDelete removes has to be repeated
// here.
std::string DeleteQuestion(Session& s, int code) {
  const RecordStore& st = s.store;
  const PersonNo p = s.CurrentPerson;
  const RelNo rel = st.RelationshipAt(s.CurrentRelationship) ? s.CurrentRelationship : 0;
  const RelNo parents = ParentsRelOf(st, p);
  const std::string person = LineOf(s, p);
  const PersonNo partner = OtherPartner(st, rel, p);
  const std::string with = partner != 0 ? " with " + LineOf(s, partner) : std::string();
  const std::string parentsText = CoupleText(s, parents);
  const std::string parentsLink =
      "the link to the parents" + (parentsText.empty() ? std::string() : " " + parentsText);
  std::vector<std::string> lost;
  std::string question, stays;
  switch (code) {
    case eaDisconnectFromParents:
      question = "Disconnect " + person + " from the parents?";
      lost.push_back(parentsLink);
      stays = "The person and the parents stay in the file.";
      break;
    case eaDisconnectFromRelationship: {
      question = "Disconnect " + person + " from the relationship" + with + "?";
      const std::size_t children = ChildrenOf(st, rel).size();
      lost.push_back("the place in the relationship" + with);
      if (children > 0) lost.push_back("the link as parent of " + CountText(static_cast<long long>(children), "child", "children"));
      stays = partner != 0 ? "The relationship stays with " + LineOf(s, partner) +
                                 (children > 0 ? " and the children." : ".")
                           : "The relationship stays in the file.";
      break;
    }
    case eaDeleteRelationship:
      question = "Delete the relationship of " + person + (partner != 0 ? " and " + LineOf(s, partner) : std::string()) + "?";
      lost.push_back("the relationship with its dates, places and notes");
      stays = "The partners stay in the file.";
      break;
    case eaDeletePerson:
    case eaDeletePersonAndRelationships: {
      question = code == eaDeletePerson ? "Delete " + person + "?"
                                        : "Delete " + person + " and the relationship" + with + "?";
      lost.push_back("the person with every date, place and note");
      if (parents != 0) lost.push_back(parentsLink);
      std::vector<std::string> partners;
      std::size_t children = 0;
      // Gathers the relationships that outlive the person. The current one is left out when it is
      // deleted too, as it gets a line of its own below. Two others, one with a partner and one
      // without, are listed as that partner's name and "no partner", and their children are added
      // up.
      for (RelNo r : RelationshipsOf(st, p)) {
        if (code == eaDeletePersonAndRelationships && r == rel) continue;
        const PersonNo q = OtherPartner(st, r, p);
        partners.push_back(q != 0 ? LineOf(s, q) : "no partner");
        children += ChildrenOf(st, r).size();
      }
      if (code == eaDeletePersonAndRelationships && rel != 0)
        lost.push_back("the relationship" + with + ", with its dates, places and notes");
      if (!partners.empty()) {
        std::string list;
        for (const std::string& q : partners) list += (list.empty() ? "" : ", ") + q;
        lost.push_back("the place in " + CountText(static_cast<long long>(partners.size()), "relationship", "relationships") +
                       " (with " + list + ")");
      }
      if (children > 0)
        lost.push_back("the link as parent of " + CountText(static_cast<long long>(children), "child", "children"));
      stays = "Partners, parents and children stay in the file.";
      break;
    }
    default: return {};
  }
  std::string text = question + "\r\n\r\nThis loses:";
  for (const std::string& l : lost) text += "\r\n- " + l;
  return text + "\r\n\r\n" + stays;
}

bool DisconnectOrDelete(Session& s, FamilyView& v, platform::Prompts& prompts, int code) {
  // Depends on the disconnect and delete codes standing together in the enumeration, with these
  // two as its ends.
  if (code < eaDisconnectFromParents || code > eaDeletePersonAndRelationships) return false;
  s.EditAction = code;
  RecordStore& st = s.store;
  const PersonNo p = s.CurrentPerson;
  if (p == 0 || st.PersonAt(p) == nullptr) return false;
  const RelNo parents = ParentsRelOf(st, p);
  RelNo rel = s.CurrentRelationship;
  // A number whose record is gone counts as no relationship, so the tests below need only compare
  // with 0.
  if (st.RelationshipAt(rel) == nullptr) rel = 0;
  const bool partner = rel != 0 && (HusbandOf(st, rel) == p || WifeOf(st, rel) == p);
  // The commands that do not apply are never offered; refusing them here as well keeps a
  // relationship with children from being deleted under them.
  if (code == eaDisconnectFromParents && parents == 0) return false;
  if (code == eaDisconnectFromRelationship && !partner) return false;
  if (code == eaDeleteRelationship && rel == 0) return false;
  // A relationship that still has children is not deleted, since they would lose their parents.
  // Deleting the person alone remains possible.
  if ((code == eaDeleteRelationship || code == eaDeletePersonAndRelationships) && rel != 0 &&
      FirstChildOf(st, rel) != 0)
    return false;

  // A slip of the hand must not delete: the question says what goes, and No is its default.
  if (prompts.Message(DeleteQuestion(s, code), ActionCaption(code), platform::Buttons::YesNoDefaultNo,
                      platform::Icon::Question) != platform::Answer::Yes)
    return false;

  // Begins after the answer, so a No leaves no step behind, and before the first change, while the
  // person's name can still be read.
  UndoStep step(s, StepName(ActionCaption(code), s, p));
  // Where the view goes afterwards: the family the user was in, as far as it is left.
  const PersonNo otherPartner = partner ? OtherPartner(st, rel, p) : 0;
  // The relatives are noted now because the unlinking below removes the very links that lead to
  // them.
  const Parents before = GetParents(st, p);
  const std::vector<RelNo> rels = RelationshipsOf(st, p);

  if ((code == eaDisconnectFromParents || code == eaDeletePerson ||
       code == eaDeletePersonAndRelationships) && parents != 0)
    UnlinkChild(st, parents, p);
  // The place to empty is found by who holds it, not by the person's sex.
  if ((code == eaDisconnectFromRelationship || code == eaDeletePerson) && partner)
    UnlinkSpouse(st, rel, HusbandOf(st, rel) == p ? 'M' : 'F');
  if ((code == eaDeleteRelationship || code == eaDeletePersonAndRelationships) && rel != 0) {
    // Both partners are released before the record goes, so that neither keeps a link to a deleted
    // relationship.
    UnlinkSpouse(st, rel, 'M');
    UnlinkSpouse(st, rel, 'F');
    DeleteRelationshipRecord(st, rel);
    // Its other facts go with it, and so does every line of others that points to it.
    s.extras.RemoveRelationship(rel);
  }
  if (code == eaDeletePerson || code == eaDeletePersonAndRelationships) {
    DeletePersonRecord(st, p);
    s.extras.RemovePerson(p);
    // Its bookmark goes with it, and comes back with an undo of the deletion.
    RemoveBookmarksOf(s.header, p);
  }

  s.DataChanged = true;
  if (st.PersonCount == 0) {
    // Nobody is left to show: the view must not keep pointing at the deleted person.
    s.CurrentPerson = 0;
    s.CurrentRelationship = 0;
    ComputeFamily(s, v);
    v.Refresh.SetAll();
    return true;
  }
  PersonNo next = 0;
  RelNo nextRel = 0;
  // Whether the person still exists tells a disconnection from a deletion.
  if (st.PersonAt(p)) {
    // Disconnected: the person stays in view; away from a relationship that still has a
    // partner, the view stays on that couple's family through the partner.
    next = p;
    // Losing the parents does not touch the person's own relationship, so it stays in view. After
    // the other commands 0 is passed, unless the partner takes over just below.
    nextRel = code == eaDisconnectFromParents ? rel : 0;
    if (code == eaDisconnectFromRelationship && otherPartner != 0) {
      next = otherPartner;
      nextRel = rel;
    }
  } else {
    const bool relKept = st.RelationshipAt(rel) != nullptr;
    PersonNo child = 0;
    // Takes the first child of the earliest surviving relationship that has one, as the last
    // resort for the view.
    for (RelNo r : rels)
      if (child == 0 && st.RelationshipAt(r)) child = FirstChildOf(st, r);
    // The partner with the relationship, else a sibling, a parent or a child.
    for (PersonNo candidate : {otherPartner, FirstChildOf(st, parents), before.Father, before.Mother, child})
      if (candidate != 0 && st.PersonAt(candidate)) {
        next = candidate;
        break;
      }
    // The relationship is kept in view only together with the partner who belongs to it. If it was
    // deleted along with the person, the partner is shown with 0.
    if (next != 0 && next == otherPartner && relKept) nextRel = rel;
  }
  // With no relative left, person 1 is asked for.
  DisplayFirstPosition(s, v, next != 0 ? next : 1, nextRel);
  return true;
}

}  // namespace norv
