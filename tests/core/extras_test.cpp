/*
 * Checks the store of extra lines kept beside persons, relationships and the file, above all that
 * its cross-references stay right through changes. A line points to a person or relationship by
 * number and to a file record by key, and it may sit below other lines, so removing, renumbering
 * and merging have to look through sub-lines as well as the records themselves. DropStale and
 * TrueTextOf tie what was kept for a field to the value the field holds now. Fill gives several
 * tests the same small web of references.
 */
#include "core/extras.h"

#include <gtest/gtest.h>

#include "core/records.h"

namespace norv {
namespace {

ExtraLine PointerLine(std::string tag, ExtraPointer kind, std::uint16_t number) {
  ExtraLine l;
  l.Tag = std::move(tag);
  l.Pointer = kind;
  l.Number = number;
  return l;
}

// A person 1 with an association to person 2 under an event, a relationship 1 whose fact
// names person 2, and a file record whose sub-line names relationship 1.
void Fill(ExtrasStore& x) {
  ExtraLine resi{"RESI", "", ExtraPointer::None, 0, "", {}};
  resi.Sub.push_back(PointerLine("ASSO", ExtraPointer::Person, 2));
  resi.Sub.push_back(ExtraLine{"PLAC", "Kraków", ExtraPointer::None, 0, "", {}});
  x.EditPerson(1).Facts.push_back(resi);
  x.EditRelationship(1).Facts.push_back(PointerLine("_WITN", ExtraPointer::Person, 2));
  // On a record N1 is its own key; on a line of kind ExtraPointer::Record the same member names
  // the target.
  ExtraLine note{"NOTE", "shared", ExtraPointer::None, 0, "N1", {}};
  note.Sub.push_back(PointerLine("_FAM", ExtraPointer::Relationship, 1));
  x.EditFileRecords().push_back(note);
}

TEST(ExtrasStore, RemovingAPersonDropsItsExtrasAndEveryLinePointingToIt) {
  ExtrasStore x;
  Fill(x);
  // Person 2 gets extras of its own, or the null check after the removal would hold without any
  // removal.
  x.EditPerson(2).Facts.push_back(ExtraLine{"_X", "y", ExtraPointer::None, 0, "", {}});
  x.RemovePerson(2);
  EXPECT_EQ(x.Person(2), nullptr);
  ASSERT_NE(x.Person(1), nullptr);
  ASSERT_EQ(x.Person(1)->Facts.size(), 1u);
  // Only the association goes: the residence keeps its place line, which moves up to index 0.
  ASSERT_EQ(x.Person(1)->Facts[0].Sub.size(), 1u);
  EXPECT_EQ(x.Person(1)->Facts[0].Sub[0].Tag, "PLAC");
  EXPECT_TRUE(x.Relationship(1)->Facts.empty());
  x.RemoveRelationship(1);
  EXPECT_TRUE(x.FileRecord("N1")->Sub.empty());
}

TEST(ExtrasStore, RenumberingMovesRecordsAndPointers) {
  ExtrasStore x;
  Fill(x);
  // Person 1 moves to 11. Person 2 has no extras, so only the pointer to it changes, to 7. A new
  // number of 0 means gone: relationship 1 loses its extras, and the _FAM line pointing to it is
  // dropped.
  x.Renumber([](PersonNo p) -> PersonNo { return p == 2 ? 7 : p + 10; },
             [](RelNo r) -> RelNo { return r == 1 ? 0 : r; });
  EXPECT_EQ(x.Person(1), nullptr);
  ASSERT_NE(x.Person(11), nullptr);
  EXPECT_EQ(x.Person(11)->Facts[0].Sub[0].Number, 7);
  EXPECT_EQ(x.Relationship(1), nullptr);
  EXPECT_TRUE(x.FileRecord("N1")->Sub.empty());
  EXPECT_EQ(x.PersonsWithExtras(), std::vector<PersonNo>{11});
}

TEST(ExtrasStore, RenumberingTellsHowManyLinesWentAndReachesOriginals) {
  ExtrasStore x;
  Fill(x);
  x.EditPerson(3).Originals.push_back(
      FieldOriginal{{FieldValue{2, "1850"}}, PointerLine("_LINK", ExtraPointer::Person, 2)});
  // The association of person 1, the witness of relationship 1 and the original of person 3.
  EXPECT_EQ(x.Renumber([](PersonNo p) -> PersonNo { return p == 2 ? 0 : p; },
                       [](RelNo r) -> RelNo { return r; }),
            3u);
  // The line that went was the whole of person 3's one original. The store may drop the entry or
  // keep it empty; both are accepted.
  EXPECT_TRUE(x.Person(3) == nullptr || x.Person(3)->Empty());
  EXPECT_EQ(x.Person(1)->Facts[0].Sub.size(), 1u);
}

// An import read into a store of its own joins the family's: its records under their new
// numbers, its file records under keys of their own.
TEST(ExtrasStore, MergeRenumbersTheImportAndGivesTakenKeysNewOnes) {
  ExtrasStore family;
  Fill(family);
  ExtrasStore imported;
  ExtraLine source{"SOUR", "", ExtraPointer::Record, 0, "N1", {}};
  ExtraLine event{"EVEN", "", ExtraPointer::None, 0, "", {source, PointerLine("ASSO", ExtraPointer::Person, 2)}};
  imported.EditPerson(1).Facts.push_back(event);
  imported.EditPerson(3).Facts.push_back(ExtraLine{"_X", "gone", ExtraPointer::None, 0, "", {}});
  imported.EditRelationship(1).Facts.push_back(PointerLine("_WITN", ExtraPointer::Person, 1));
  // N1 is taken in the family and N1_2 by the import's own next record, so this one becomes N1_3.
  // N1_2 is free in the family and stays. The pointer inside the event has to follow the rename.
  imported.EditFileRecords().push_back(ExtraLine{"NOTE", "theirs", ExtraPointer::None, 0, "N1", {}});
  imported.EditFileRecords().push_back(ExtraLine{"NOTE", "also theirs", ExtraPointer::None, 0, "N1_2", {}});

  // The maps give the import's new numbers: person 1 becomes 11, the pointer to 2 becomes 12 and
  // relationship 1 becomes 2. Person 3 maps to 0 and is left out.
  family.Merge(std::move(imported), [](PersonNo p) -> PersonNo { return p == 3 ? 0 : p + 10; },
               [](RelNo r) -> RelNo { return r + 1; });
  ASSERT_NE(family.Person(11), nullptr);
  const ExtraLine& merged = family.Person(11)->Facts[0];
  EXPECT_EQ(merged.Sub[0].Key, "N1_3");
  EXPECT_EQ(merged.Sub[1].Number, 12);
  EXPECT_EQ(family.Person(13), nullptr);
  EXPECT_EQ(family.Relationship(2)->Facts[0].Number, 11);
  // The family's own extras stay as they were.
  EXPECT_EQ(family.Person(1)->Facts[0].Sub[0].Number, 2);
  EXPECT_EQ(family.Relationship(1)->Facts.size(), 1u);
  ASSERT_EQ(family.FileRecords().size(), 3u);
  EXPECT_EQ(family.FileRecords()[0].Value, "shared");
  EXPECT_EQ(family.FileRecords()[1].Key, "N1_3");
  EXPECT_EQ(family.FileRecords()[1].Value, "theirs");
  EXPECT_EQ(family.FileRecords()[2].Key, "N1_2");
}

// An edit wins: what was kept for a field goes once the field holds another value.
TEST(ExtrasStore, OriginalsAndTrueTextsOfChangedFieldsAreDropped) {
  PersonBuffer p;
  ClearPerson(p);
  p.SetField(pfDateOfBirth, "1850");
  p.SetField(pfPlaceOfBirth, "Leeds");
  p.SetField(pfLastName, "LUKASZ");
  p.SetNotes("n");
  RecordExtras e;
  ExtraLine birth{"BIRT", "", ExtraPointer::None, 0, "", {}};
  // An original stands for all its fields together, so a single one that differs is enough to drop
  // it, as York against Leeds does below.
  e.Originals.push_back({{{pfDateOfBirth, "1850"}, {pfPlaceOfBirth, "Leeds"}}, birth});  // stays
  e.Originals.push_back({{{pfDateOfBirth, "1850"}, {pfPlaceOfBirth, "York"}}, birth});   // goes
  e.Originals.push_back({{{PersonNotesField, "n"}}, birth});                             // stays
  e.Originals.push_back({{{99, "whatever"}}, birth});  // a field persons lack: stays
  e.Texts.push_back({pfLastName, "LUKASZ", "ŁUKASZ"});   // stays
  e.Texts.push_back({pfFirstName, "Jozef", "Józef"});    // goes: the field is empty now
  DropStale(e, p);
  ASSERT_EQ(e.Originals.size(), 3u);
  EXPECT_EQ(e.Originals[1].Fields[0].Field, PersonNotesField);
  ASSERT_EQ(e.Texts.size(), 1u);
  EXPECT_EQ(e.Texts[0].Field, pfLastName);

  RelationshipBuffer r;
  ClearRelationship(r);
  r.SetField(rfPlaceOfRel, "Leeds");
  RecordExtras m;
  // Originals hold relationship fields offset by RelationshipFieldBase, though the buffer takes
  // the plain rf numbers.
  m.Originals.push_back({{{RelationshipFieldBase + rfPlaceOfRel, "Leeds"}}, birth});
  m.Originals.push_back({{{RelationshipFieldBase + rfDateOfRel, "1870"}}, birth});
  DropStale(m, r);
  ASSERT_EQ(m.Originals.size(), 1u);
  EXPECT_EQ(m.Originals[0].Fields[0].Field, RelationshipFieldBase + rfPlaceOfRel);
}

TEST(ExtrasStore, TrueTextCountsOnlyWhileTheFieldHoldsItsStandIn) {
  ExtrasStore x;
  EXPECT_TRUE(x.Empty());
  x.EditPerson(3).Texts.push_back(TrueText{4, "Lukasz", "Łukasz"});
  EXPECT_FALSE(x.Empty());
  ASSERT_NE(TrueTextOf(x.Person(3), 4, "Lukasz"), nullptr);
  EXPECT_EQ(*TrueTextOf(x.Person(3), 4, "Lukasz"), "Łukasz");
  EXPECT_EQ(TrueTextOf(x.Person(3), 4, "Lucas"), nullptr);
  x.SetPerson(3, RecordExtras{});
  EXPECT_TRUE(x.Empty());
}

}  // namespace
}  // namespace norv
