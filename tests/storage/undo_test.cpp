/*
 * Puts a small family into a Session, changes it while an UndoStep is alive, then goes back and
 * forth with UndoLast and RedoLast. A step is complete when its UndoStep leaves scope, so the
 * inner braces matter: captions, counts and CanUndo are read after the closing brace. Where
 * exactness counts, FamilyImage turns the session into a string before and after, and the strings
 * are compared.
 */
#include "storage/undo.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "storage/genfile.h"
#include "support/extras_fixture.h"
#include "support/family_image.h"
#include "support/records_fixture.h"

namespace norv {
namespace {

using test::FamilyImage;

void AddBookmark(GenHeader& h, PersonNo p) { h.Bookmarks[h.BookmarkCount++] = p; }

// JOHN SMITH (1) and MARY JONES (2) with PETER (3) and ANNE (4); the extras of the
// fixture (person 1 points to person 2, a file note to relationship 1).
void Family(Session& s) {
  test::PutPerson(s.store, 1, "M", "SMITH", "JOHN", "1900");
  test::PutPerson(s.store, 2, "F", "JONES", "MARY", "1902");
  test::PutPerson(s.store, 3, "M", "SMITH", "PETER", "1925");
  test::PutPerson(s.store, 4, "F", "SMITH", "ANNE", "1930");
  test::PutFamily(s.store, 1, 1, 2, {3, 4});
  test::FillExtras(s.extras);
  s.CurrentPerson = 1;
  s.CurrentRelationship = 1;
}

struct Change {
  const char* name;
  std::function<void(Session&)> run;
};

// Each kind of change the commands are made of, undone and redone exactly.
TEST(Undo, EveryKindOfChangeIsUndoneAndRedoneExactly) {
  const Change changes[] = {
      {"a new person", [](Session& s) {
         s.store.NewPersonNo();
         test::PutPerson(s.store, s.store.LastPersonNo, "M", "NEW", "ONE");
         // CurrentPerson is not part of FamilyImage, so it is moved here to give the separate
         // check after the undo something to prove: it must be 1 again.
         s.CurrentPerson = s.store.LastPersonNo;
       }},
      {"a person stored again", [](Session& s) {
         LoadPerson(s.store, s.extras, s.person, 3);
         s.person.SetField(pfFirstName, "PETE");
         StorePerson(s.store, s.extras, s.person, 3);
       }},
      {"links", [](Session& s) {
         UnlinkChild(s.store, 1, 3);
         UnlinkSpouse(s.store, 1, 'F');
       }},
      {"a deleted person with its extras", [](Session& s) {
         UnlinkChild(s.store, ParentsRelOf(s.store, 2), 2);
         DeletePersonRecord(s.store, 2);
         s.extras.RemovePerson(2);
       }},
      {"a deleted relationship", [](Session& s) {
         // Spouses and children are unlinked first, so that no person still points to relationship
         // 1 when its record goes.
         UnlinkSpouse(s.store, 1, 'M');
         UnlinkSpouse(s.store, 1, 'F');
         UnlinkChild(s.store, 1, 3);
         UnlinkChild(s.store, 1, 4);
         DeleteRelationshipRecord(s.store, 1);
         s.extras.RemoveRelationship(1);
       }},
      {"extras edited and removed", [](Session& s) {
         // PETER has no extras in the fixture, so this covers undoing an entry that did not exist
         // before; the next line empties the filled one of person 1.
         s.extras.EditPerson(3).Facts.push_back(test::Line("_X", "y"));
         s.extras.SetPerson(1, {});
       }},
      {"file records", [](Session& s) {
         s.extras.EditFileRecords().push_back(test::FileRecord("N9", "NOTE", "new"));
         // The fixture holds S1, R1, N1; after the append and this erase the list is R1, N1, N9,
         // so undo must restore both content and order.
         s.extras.EditFileRecords().erase(s.extras.EditFileRecords().begin());
       }},
      {"children sorted", [](Session& s) {
         LoadPerson(s.store, s.extras, s.person, 4);
         s.person.SetField(pfDateOfBirth, "1920");
         StorePerson(s.store, s.extras, s.person, 4);
         SortAllChildren(s.store);
       }},
      {"bookmarks", [](Session& s) { AddBookmark(s.header, 3); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    Session s;
    Family(s);
    AddBookmark(s.header, 4);
    const std::string before = FamilyImage(s);
    // The family above was built outside a step, so the count is later compared with this starting
    // value, not with zero.
    const std::size_t escaped = s.history.Escaped();
    {
      UndoStep step(s, "Change");
      c.run(s);
    }
    const std::string after = FamilyImage(s);
    // A case that changed nothing would pass the comparisons below without proving anything.
    ASSERT_NE(before, after);
    ASSERT_TRUE(s.history.CanUndo());
    EXPECT_EQ(s.history.Escaped(), escaped);
    s.DataChanged = false;
    ASSERT_TRUE(UndoLast(s));
    EXPECT_EQ(FamilyImage(s), before);
    EXPECT_TRUE(s.DataChanged);
    EXPECT_EQ(s.CurrentPerson, 1);
    ASSERT_TRUE(RedoLast(s));
    EXPECT_EQ(FamilyImage(s), after);
    ASSERT_TRUE(UndoLast(s));
    EXPECT_EQ(FamilyImage(s), before);
  }
}

TEST(Undo, RecordsReadFromAFileComeBackAsTheyWere) {
  Session s;
  Family(s);
  std::stringstream file;
  WriteGen(file, s);
  Session t;
  GenLoadReport report;
  ASSERT_EQ(ReadGen(file, t, report), GenReadResult::Loaded);
  const std::string before = FamilyImage(t);
  {
    UndoStep step(t, "Delete Person");
    UnlinkChild(t.store, 1, 3);
    DeletePersonRecord(t.store, 3);
  }
  ASSERT_TRUE(UndoLast(t));
  EXPECT_EQ(FamilyImage(t), before);
}

TEST(Undo, StepsNestAndAStepThatChangedNothingIsNotKept) {
  Session s;
  Family(s);
  {
    // Both steps close at the same brace, the inner one first, as C++ destroys locals in reverse
    // order.
    UndoStep outer(s, "Add Child");
    UndoStep inner(s, "Save");
    SetParentsRel(s.store, 3, 1);  // the value it holds already
    LoadPerson(s.store, s.extras, s.person, 3);
    StorePerson(s.store, s.extras, s.person, 3);  // the same bytes again
  }
  EXPECT_FALSE(s.history.CanUndo());
  {
    UndoStep outer(s, "Add Child");
    {
      UndoStep inner(s, "Save");
      UnlinkChild(s.store, 1, 4);
    }
    // The inner step has closed but the outer one is still open, so both unlinkings count as one
    // step under the outer name.
    UnlinkChild(s.store, 1, 3);
  }
  EXPECT_EQ(s.history.Steps(), 1u);
  EXPECT_EQ(UndoCaption(s), "Undo Add Child");
  EXPECT_EQ(RedoCaption(s), "Redo");
  ASSERT_TRUE(UndoLast(s));
  EXPECT_EQ(FirstChildOf(s.store, 1), 3);
  EXPECT_EQ(UndoCaption(s), "Undo");
  EXPECT_EQ(RedoCaption(s), "Redo Add Child");
  // A new change ends what could be redone.
  {
    UndoStep step(s, "Disconnect from Parents");
    UnlinkChild(s.store, 1, 4);
  }
  EXPECT_FALSE(s.history.CanRedo());
  EXPECT_EQ(UndoCaption(s), "Undo Disconnect from Parents");
}

TEST(Undo, AChangeOutsideAStepOrANewFamilyEndsTheHistory) {
  Session s;
  Family(s);
  {
    UndoStep step(s, "One");
    UnlinkChild(s.store, 1, 4);
  }
  ASSERT_TRUE(s.history.CanUndo());
  const std::size_t escaped = s.history.Escaped();
  // The records no longer match what the step kept: undoing it would break the links.
  UnlinkChild(s.store, 1, 3);
  EXPECT_FALSE(s.history.CanUndo());
  EXPECT_GT(s.history.Escaped(), escaped);
  {
    UndoStep step(s, "Two");
    // Step One unlinked ANNE from relationship 1, so writing 1 is a real change here and the step
    // is kept.
    SetParentsRel(s.store, 4, 1);
  }
  ASSERT_TRUE(s.history.CanUndo());
  ResetStore(s);
  EXPECT_FALSE(s.history.CanUndo());
  // A step that saw the family replaced is none.
  Family(s);
  {
    UndoStep step(s, "Import");
    ResetStore(s);
    Family(s);
  }
  EXPECT_FALSE(s.history.CanUndo());
}

TEST(Undo, MarksAreNoChangeButComeBackWithTheRecords) {
  Session s;
  Family(s);
  SetPersonMark(s.store, 3, 'X');
  {
    UndoStep step(s, "Edit Person");
    LoadPerson(s.store, s.extras, s.person, 3);
    s.person.SetField(pfFirstName, "PETE");
    StorePerson(s.store, s.extras, s.person, 3);  // a stored record has a blank mark
  }
  EXPECT_EQ(PersonMark(s.store, 3), ' ');
  ASSERT_TRUE(UndoLast(s));
  EXPECT_EQ(PersonMark(s.store, 3), 'X');
  EXPECT_TRUE(s.history.CanRedo());
}

TEST(Undo, TheHistoryKeepsTheNewestThousandSteps) {
  Session s;
  Family(s);
  for (int i = 0; i < 1005; ++i) {
    UndoStep step(s, "Step " + std::to_string(i));
    // PETER starts at 1; even steps write 0 and odd ones 1, so each of the 1005 steps is a change.
    // A step that wrote the value already held would not be kept.
    SetParentsRel(s.store, 3, (i % 2) ? 1 : 0);
  }
  EXPECT_EQ(s.history.Steps(), ChangeJournal::MaxSteps);
  int undone = 0;
  while (UndoLast(s)) ++undone;
  EXPECT_EQ(undone, 1000);
  // Steps 0 to 4 were dropped as the oldest. The 1000 undos run from Step 1004 down to Step 5,
  // which is therefore the first to redo.
  EXPECT_EQ(RedoCaption(s), "Redo Step 5");
}

TEST(Undo, StepNamesUseTheTrueTextAndTheNameOrderOfTheOptions) {
  Session s;
  Family(s);
  test::PutPerson(s.store, 5, "M", "LUKASZ", "JAN");
  // The record holds LUKASZ; this entry pairs that stored text with the true one, which StepName
  // is expected to show.
  s.extras.EditPerson(5).Texts.push_back(TrueText{pfLastName, "LUKASZ", "ŁUKASZ"});
  EXPECT_EQ(StepName("Delete Person", s, 5), "Delete Person ŁUKASZ JAN");
  s.options.First = true;
  EXPECT_EQ(StepName("Delete Person", s, 1), "Delete Person JOHN SMITH");
  // There is no person 9, so the name is the bare command without a trailing space.
  EXPECT_EQ(StepName("Delete Person", s, 9), "Delete Person");
}

}  // namespace
}  // namespace norv
