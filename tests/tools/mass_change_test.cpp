/*
 * Checks the bulk replacement of a place, source or family name over a small family held in a
 * session. PlanMassChange collects the matching fields, the near misses and the records that have
 * to be skipped without touching the data; ApplyMassChange then writes that plan and returns the
 * counts that ResultReport puts into words. The tests read records back through the store, so they
 * see what was really saved. They also follow the side effects: the changed flag, the undo
 * history, the find list, and the facts and original lines kept beside the records.
 */
#include "tools/mass_change.h"

#include <gtest/gtest.h>

#include "storage/undo.h"
#include "support/family_image.h"

#include <map>

#include "core/records.h"
#include "support/extras_fixture.h"
#include "tools/find_list_access.h"

namespace norv {
namespace {

using Fields = std::map<int, std::string>;

// Builds the whole record from an empty buffer, so fields not named end up empty even if person n
// existed before. It writes to the store directly, and the tests rely on this leaving DataChanged
// false and the undo history without a step.
void PutPerson(Session& s, PersonNo n, const Fields& fields) {
  PersonBuffer b;
  ClearPerson(b);
  for (const auto& [field, text] : fields) b.SetField(field, text);
  // Asked before storing, because afterwards the number is taken and a new person could not be
  // told from a replaced one.
  if (!s.store.PersonAt(n)) ++s.store.PersonCount;
  StorePerson(s.store, s.extras, b, n);
}

// Works as PutPerson does, with the relationship count raised only for a number not yet in use.
void PutRel(Session& s, RelNo n, const Fields& fields) {
  RelationshipBuffer b;
  ClearRelationship(b);
  for (const auto& [field, text] : fields) b.SetField(field, text);
  if (!s.store.RelationshipAt(n)) ++s.store.RelCount;
  StoreRelationship(s.store, s.extras, b, n);
}

// Loads a fresh copy from the store on each call, so a value that was changed only in some working
// buffer would not pass.
std::string PersonField(Session& s, PersonNo n, int field) {
  PersonBuffer b;
  ClearPerson(b);
  LoadPerson(s.store, s.extras, b, n);
  return b.Field(field);
}

std::string RelField(Session& s, RelNo n, int field) {
  RelationshipBuffer b;
  ClearRelationship(b);
  LoadRelationship(s.store, s.extras, b, n);
  return b.Field(field);
}

// One small family whose places, sources and names show what each mode may touch.
class MassChangeTest : public ::testing::Test {
 protected:
  // Person 1 holds Londen exactly in birth and burial, in other spellings in death and
  // christening, and again in address and LDS fields that Place mode must leave alone. Person 3
  // and the capitalised texts supply near misses. Relationship 2 has a divorce date without a
  // place, which the test with an empty old text needs.
  void SetUp() override {
    PutPerson(s, 1, {{pfSex, "M"}, {pfLastName, "SMITH"}, {pfFirstName, "John"},
                     {pfDateOfBirth, "1900"}, {pfPlaceOfBirth, "Londen"},
                     {pfSourceOfBirth, "Parish register"}, {pfPlaceOfBurial, "Londen"},
                     {pfPlaceOfDeath, "LONDEN"}, {pfPlaceOfChristening, "Londen, England"},
                     {pfPlaceOfAddress, "Londen"}, {pfPlaceOfLdsBaptism, "Londen"},
                     {pfSourceOfLdsBaptism, "Parish register"}, {pfPlaceOfEndowment, "Londen"}});
    PutPerson(s, 2, {{pfSex, "F"}, {pfLastName, "SMITH"}, {pfFirstName, "Mary"},
                     {pfDateOfBirth, "1902"}, {pfSourceOfDeath, "Parish register"},
                     {pfPlaceOfChristening, "London, England"}});
    PutPerson(s, 3, {{pfSex, "M"}, {pfLastName, "SMITHSON"}, {pfPlaceOfBirth, "Lon den"},
                     {pfSourceOfBurial, "PARISH REGISTER"}});
    PutRel(s, 1, {{rfPlaceOfRel, "Londen"}, {rfPlaceOfDivorce, "Londen"},
                  {rfPlaceSealToSpouse, "Londen"}, {rfSourceOfRel, "Parish register"},
                  {rfSourceSealToSpouse, "Parish register"}});
    PutRel(s, 2, {{rfPlaceOfRel, "Paris"}, {rfDateOfRel, "1925"}, {rfDateOfDivorce, "1930"}});
  }

  Session s;
};

// A field matches only as a whole and with the same case, so LONDEN and "Londen, England" stay.
// The expected list has people before relationships, each entry giving the relationship flag,
// number, field, old and new text.
TEST_F(MassChangeTest, PlaceModeChangesTheFourEventsAndTheMarriageOnly) {
  const MassChangePlan plan = PlanMassChange(s, MassChangeMode::Place, "Londen", "London");
  const std::vector<FieldChange> want = {
      {false, 1, pfPlaceOfBirth, "Londen", "London"},
      {false, 1, pfPlaceOfBurial, "Londen", "London"},
      {true, 1, rfPlaceOfRel, "Londen", "London"},
      {true, 1, rfPlaceOfDivorce, "Londen", "London"},
  };
  EXPECT_EQ(plan.Changes, want);
  // People and Marriages count records, not fields: person 1 has two changed fields and counts
  // once.
  EXPECT_EQ(plan.People, 1);
  EXPECT_EQ(plan.Marriages, 1);
  EXPECT_EQ(ChangeLine(plan.Changes[0]), "person 1 Place of Birth: 'Londen' -> 'London'");
  EXPECT_EQ(ChangeLine(plan.Changes[2]), "relationship 1 Place of Rel: 'Londen' -> 'London'");
  // The dialog names them as the main window does.
  s.options.First = true;
  EXPECT_EQ(ChangeDescription(s, plan.Changes[0]), "Place of Birth of John SMITH: 'Londen' -> 'London'");
  EXPECT_EQ(ChangeDescription(s, plan.Changes[2]), "Place of Rel of relationship 1: 'Londen' -> 'London'");
  // The same planned change is described differently once the spouses are linked, since the names
  // are looked up when the description is made and not when the plan is.
  LinkSpouse(s.store, 1, 1);
  LinkSpouse(s.store, 2, 1);
  EXPECT_EQ(ChangeDescription(s, plan.Changes[2]),
            "Place of Rel of John SMITH and Mary SMITH: 'Londen' -> 'London'");
  // One entry for each distinct text. They are not in record order: person 3's "Lon den" comes
  // before person 1's "Londen, England", as plain text sorting puts a blank before a letter.
  ASSERT_EQ(plan.NearMisses.size(), 3u);
  EXPECT_EQ(plan.NearMisses[0].Text, "LONDEN");
  EXPECT_EQ(plan.NearMisses[1].Text, "Lon den");
  EXPECT_EQ(plan.NearMisses[2].Text, "Londen, England");
  // Planning changes nothing.
  EXPECT_EQ(PersonField(s, 1, pfPlaceOfBirth), "Londen");
  EXPECT_FALSE(s.DataChanged);

  const MassChangeResult r = ApplyMassChange(s, plan);
  EXPECT_EQ(r.Changes, 4);
  EXPECT_TRUE(s.DataChanged);
  EXPECT_EQ(PersonField(s, 1, pfPlaceOfBirth), "London");
  EXPECT_EQ(PersonField(s, 1, pfPlaceOfBurial), "London");
  EXPECT_EQ(RelField(s, 1, rfPlaceOfRel), "London");
  EXPECT_EQ(RelField(s, 1, rfPlaceOfDivorce), "London");
  // These fields hold the old text exactly, so only the choice of fields in Place mode keeps them
  // from changing.
  for (int f : {pfPlaceOfAddress, pfPlaceOfLdsBaptism, pfPlaceOfEndowment})
    EXPECT_EQ(PersonField(s, 1, f), "Londen") << f;
  EXPECT_EQ(PersonField(s, 1, pfPlaceOfDeath), "LONDEN");
  EXPECT_EQ(PersonField(s, 1, pfPlaceOfChristening), "Londen, England");
  EXPECT_EQ(RelField(s, 1, rfPlaceSealToSpouse), "Londen");
  // The rest of the record came through the store unchanged.
  EXPECT_EQ(PersonField(s, 1, pfSourceOfBirth), "Parish register");
  EXPECT_EQ(PersonField(s, 1, pfFirstName), "John");

  // The counts and the near misses share one report. The find list line belongs to a run that
  // changed something.
  EXPECT_EQ(ResultReport(plan, r),
            "Mass Change Complete\r\n4 changes\r\n1 Person changed\r\n1 Marriage changed\r\n"
            "Find List must be regenerated\r\n\r\n"
            "Not changed, close to 'Londen':\r\n'LONDEN' (1 field)\r\n'Lon den' (1 field)\r\n"
            "'Londen, England' (1 field)");
}

// Source mode takes the sources of the same events and of the marriage, but not those of the LDS
// baptism or the sealing, which hold the same text in the fixture. The new text differs from the
// old only in case and still counts as a change.
TEST_F(MassChangeTest, SourceAndFamilyNameModesKeepToTheirFields) {
  const MassChangePlan sources =
      PlanMassChange(s, MassChangeMode::Source, "Parish register", "Parish Register");
  const std::vector<FieldChange> want = {
      {false, 1, pfSourceOfBirth, "Parish register", "Parish Register"},
      {false, 2, pfSourceOfDeath, "Parish register", "Parish Register"},
      {true, 1, rfSourceOfRel, "Parish register", "Parish Register"},
  };
  EXPECT_EQ(sources.Changes, want);
  EXPECT_EQ(sources.People, 2);
  EXPECT_EQ(sources.Marriages, 1);
  ASSERT_EQ(sources.NearMisses.size(), 1u);
  EXPECT_EQ(sources.NearMisses[0].Text, "PARISH REGISTER");

  const MassChangePlan names = PlanMassChange(s, MassChangeMode::FamilyName, "SMITH", "SMYTHE");
  ASSERT_EQ(names.Changes.size(), 2u);
  EXPECT_EQ(names.Changes[1], (FieldChange{false, 2, pfLastName, "SMITH", "SMYTHE"}));
  const MassChangeResult r = ApplyMassChange(s, names);
  // SMITH is only the start of this name, so it is reported as a near miss and kept.
  EXPECT_EQ(PersonField(s, 3, pfLastName), "SMITHSON");
  // A family name change has no marriage line in its report, while a place change shows one even
  // at zero.
  EXPECT_EQ(ResultReport(names, r),
            "Mass Change Complete\r\n2 changes\r\n2 People changed\r\nFind List must be regenerated"
            "\r\n\r\nNot changed, close to 'SMITH':\r\n'SMITHSON' (1 field)");
}

// An empty old text matches empty fields, which would put a place on events that did not happen.
// An event therefore qualifies only if another of its fields is filled.
TEST_F(MassChangeTest, EmptyOldFillsOnlyEventsThatWereRecorded) {
  const MassChangePlan plan = PlanMassChange(s, MassChangeMode::Place, "", "Leeds");
  // Mary's birth has a date, her death a source, the third man's burial a source and the
  // second couple's divorce a date; wholly empty events (Mary's burial) stay empty.
  std::vector<std::pair<int, int>> got;
  for (const auto& c : plan.Changes) got.emplace_back(c.Number, c.Field);
  const std::vector<std::pair<int, int>> want = {
      {2, pfPlaceOfBirth}, {2, pfPlaceOfDeath}, {3, pfPlaceOfBurial}, {2, rfPlaceOfDivorce}};
  EXPECT_EQ(got, want);
  EXPECT_TRUE(plan.NearMisses.empty());
  EXPECT_EQ(PlanQuestion(plan),
            "Old Place is empty: every empty Place of an event with a date, place or source "
            "becomes 'Leeds'.\r\nChange 4 fields of 2 people and 1 marriage?");

  // Paris stands only in relationship 2, so the question counts 0 people and still names them.
  const MassChangePlan erase = PlanMassChange(s, MassChangeMode::Place, "Paris", "");
  EXPECT_EQ(PlanQuestion(erase),
            "New Place is empty: 'Paris' is erased everywhere.\r\n"
            "Change 1 field of 0 people and 1 marriage?");
}

// Old and new being equal must give an empty plan, although four fields match. Applying that plan
// leaves DataChanged false, so the user is not asked to save for nothing.
TEST_F(MassChangeTest, NothingThatDoesNotReallyChangeIsCountedOrWritten) {
  const MassChangePlan same = PlanMassChange(s, MassChangeMode::Place, "Londen", "Londen");
  EXPECT_TRUE(same.Changes.empty());
  const MassChangeResult r = ApplyMassChange(s, same);
  EXPECT_EQ(r.Changes, 0);
  EXPECT_FALSE(s.DataChanged);
  // 70 is the exact length of the expected opening: 22 + 11 + 18 for the first three lines with
  // their line breaks, and 19 for the last without one.
  EXPECT_EQ(ResultReport(same, r).substr(0, 70),
            "Mass Change Complete\r\n0 changes\r\n0 People changed\r\n0 Marriages changed");
  EXPECT_EQ(ResultReport(same, r).find("Find List"), std::string::npos);

  // Case counts: "london" is not "Londen"'s match, only its near miss.
  const MassChangePlan none = PlanMassChange(s, MassChangeMode::Place, "londen", "London");
  EXPECT_TRUE(none.Changes.empty());
  // The texts are Londen, LONDEN, "Lon den" and "Londen, England". Londen stands in four of the
  // searched fields but makes a single entry.
  EXPECT_EQ(none.NearMisses.size(), 4u);
}

// Storing a changed record means writing all of it again, so one overlong field would lose its end
// even though the change concerns another. Such a record is left out of the plan and listed with
// the reason.
TEST_F(MassChangeTest, ARecordHoldingAnOverlongFieldIsSkippedAndNamed) {
  // A file written by another program: an Occupation of 80 characters, which the working
  // copy would cut to 70 when the record is stored again.
  PersonBuffer b;
  ClearPerson(b);
  b.SetField(pfSex, "M");
  b.SetField(pfPlaceOfBirth, "Londen");
  // Exactly 70 characters, the most that passes through the buffer uncut; the ten beyond it are
  // added to the encoded bytes below.
  b.SetField(pfOccupation, std::string(70, 'x'));
  RecordBytes rec = EncodePerson(b);
  // The record opens with its own total size as a 16-bit number, low byte first.
  const std::size_t size = GetWord(rec.get(), 0);
  std::string bytes(reinterpret_cast<const char*>(rec.get()), size);
  const std::size_t at = bytes.find(std::string(70, 'x'));
  ASSERT_NE(at, std::string::npos);
  // Three things must agree after this: the text grows by 10 bytes, the length byte just before it
  // goes from 70 to 80, and the size at the front covers the new total. With any of them left out
  // the record would not read back as an 80-character Occupation.
  bytes.insert(at + 70, std::string(10, 'y'));
  bytes[at - 1] = static_cast<char>(80);
  bytes[0] = static_cast<char>(bytes.size() & 0xFF);
  bytes[1] = static_cast<char>(bytes.size() >> 8);
  auto* raw = new std::uint8_t[bytes.size()];
  std::copy(bytes.begin(), bytes.end(), raw);
  // Put goes round PutPerson and its buffer, which would cut the text again, so the count has to
  // be raised by hand. The array is handed over to RecordBytes and is not deleted here.
  s.store.persons.Put(4, RecordBytes(raw));
  ++s.store.PersonCount;

  const MassChangePlan plan = PlanMassChange(s, MassChangeMode::Place, "Londen", "London");
  // Person 4 was born in Londen too, but a skipped record does not count among the people.
  EXPECT_EQ(plan.People, 1);
  for (const auto& c : plan.Changes) EXPECT_NE(c.Number, 4) << ChangeLine(c);
  ASSERT_EQ(plan.Skipped.size(), 1u);
  EXPECT_EQ(plan.Skipped[0].Reason, "person 4: Occupation is longer than 70 characters");
  const MassChangeResult r = ApplyMassChange(s, plan);
  EXPECT_NE(ResultReport(plan, r).find("Not changed, a field is too long to store again:\r\n"
                                       "person 4: Occupation is longer than 70 characters"),
            std::string::npos);
  // Compares the record byte for byte, including the ten characters that a rewrite would have
  // dropped.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.store.PersonAt(4)), bytes.size()), bytes);
}

// Compares images of the whole family, so a change that undo or redo missed in some other field or
// record would show as well.
TEST_F(MassChangeTest, AMassChangeIsOneStepOfTheUndoHistory) {
  const std::string before = test::FamilyImage(s);
  const MassChangePlan plan = PlanMassChange(s, MassChangeMode::Place, "Londen", "London");
  ApplyMassChange(s, plan);
  EXPECT_EQ(UndoCaption(s), "Undo Mass Change Place 'Londen' to 'London'");
  const std::string after = test::FamilyImage(s);
  // Cleared so that the check further down proves that undoing sets it again: the data then
  // differs from what it was at this point.
  s.DataChanged = false;
  ASSERT_TRUE(UndoLast(s));
  EXPECT_EQ(test::FamilyImage(s), before);
  EXPECT_TRUE(s.DataChanged);
  ASSERT_TRUE(RedoLast(s));
  EXPECT_EQ(test::FamilyImage(s), after);
  // A plan that changes nothing is no step.
  ApplyMassChange(s, PlanMassChange(s, MassChangeMode::Place, "Nowhere", "London"));
  EXPECT_EQ(s.history.Steps(), 1u);
}

// FindListText returns the text that the dialog loads as its old value. It is given only for the
// kind the list was made for, and nullopt comes back for another.
TEST_F(MassChangeTest, LoadTakesThePlaceFromTheRecordAndAChangeEmptiesTheFindList) {
  // A place find sorted date first: key1 is the birth date, key2 the place.
  s.FindKind = 3;
  s.FindEntries.Add(1, ecBirth, "1900", "Londen", "SMITH");
  s.FindEntries.Add(1, ecMarriage, "", "Londen", "");
  s.FindListCount = 2;
  EXPECT_TRUE(FindListOffers(s, 3));
  EXPECT_FALSE(FindListOffers(s, 4));
  EXPECT_FALSE(FindListOffers(s, 5));
  EXPECT_EQ(FindListText(s, 3), "Londen");  // no entry chosen: the first
  // Entries are numbered from 1, with 0 for none chosen, so this is the marriage.
  s.FindListCurrent = 2;
  EXPECT_EQ(FindListText(s, 3), "Londen");
  EXPECT_EQ(FindListText(s, 4), std::nullopt);
  // A source find offers the sources of the same events.
  s.FindKind = 4;
  s.FindListCurrent = 1;
  // No key of the entries holds this text, so it must come from the birth source in person 1's
  // record.
  EXPECT_EQ(FindListText(s, 4), "Parish register");

  // Nothing changed: the list stays.
  ApplyMassChange(s, PlanMassChange(s, MassChangeMode::Place, "Nowhere", "Somewhere"));
  EXPECT_EQ(s.FindEntries.Count(), 2u);
  ApplyMassChange(s, PlanMassChange(s, MassChangeMode::Place, "Londen", "London"));
  // The entries still name the old place, so a real change drops them all and resets both the
  // count and the choice. FindListOffers then refuses even the kind that is still set.
  EXPECT_EQ(s.FindEntries.Count(), 0u);
  EXPECT_EQ(s.FindListCount, 0u);
  EXPECT_EQ(s.FindListCurrent, 0u);
  EXPECT_FALSE(FindListOffers(s, 4));
}

// --- the other facts ---

using test::Line;

// Adds what the fixed fields cannot hold: facts as nested lines, and originals, which pair field
// values with the fuller line they were read from. An original is of use only while its field
// values agree with the record.
class MassChangeExtras : public MassChangeTest {
 protected:
  void SetUp() override {
    // The records come first, because the originals below repeat values from their fields.
    MassChangeTest::SetUp();
    RecordExtras& p1 = s.extras.EditPerson(1);
    p1.Facts.push_back(Line("RESI", "", {Line("DATE", "1880"), Line("PLAC", "Londen")}));
    p1.Facts.push_back(Line("CENS", "", {Line("PLAC", "Londen"), Line("SOUR", "Parish register")}));
    p1.Facts.push_back(Line("_X", "Londen"));  // no place: left alone
    // The birth as the file wrote it: its place changes with the field, the date stays kept.
    p1.Originals.push_back({{{pfDateOfBirth, "1900"}, {pfPlaceOfBirth, "Londen"}},
                            Line("BIRT", "", {Line("DATE", "ABT 1900"), Line("PLAC", "Londen")})});
    // A burial place that was cut to the field: the change wins, the original goes.
    p1.Originals.push_back({{{pfPlaceOfBurial, "Londen"}}, Line("PLAC", "Londen and far beyond")});
    p1.Originals.push_back({{{pfLastName, "SMITH"}}, Line("NAME", "John /SMITH/ Jr")});
    s.extras.EditPerson(3).Facts.push_back(Line("EVEN", "", {Line("PLAC", "Londen")}));
    s.extras.EditRelationship(2).Facts.push_back(Line("MARB", "", {Line("PLAC", "Londen")}));
  }
  // Gives line sub under fact i of a person. The person must have extras and both positions must
  // exist.
  const ExtraLine& Fact(PersonNo p, std::size_t i, std::size_t sub) {
    return s.extras.Person(p)->Facts[i].Sub[sub];
  }
};

TEST_F(MassChangeExtras, APlaceChangeReachesThePlacesOfOtherFactsAndTheOriginals) {
  // Copies, not references: applying the plan changes the extras in place, and the undo check at
  // the end needs the state from before.
  RecordExtras before1 = *s.extras.Person(1), before3 = *s.extras.Person(3);
  RecordExtras beforeR2 = *s.extras.Relationship(2);
  const MassChangePlan plan = PlanMassChange(s, MassChangeMode::Place, "Londen", "London");
  // Each entry gives the relationship flag, the number and how many lines change. Person 1 has 2,
  // from RESI and CENS.
  const std::vector<FactChange> facts = {{false, 1, 2}, {false, 3, 1}, {true, 2, 1}};
  EXPECT_EQ(plan.FactChanges, facts);
  EXPECT_EQ(plan.People, 2);     // 1 with fields, 3 with a fact alone
  EXPECT_EQ(plan.Marriages, 2);  // 1 with fields, 2 with a fact alone
  // A fact change carries no old or new text of its own here, so the plan is passed along to
  // supply them.
  EXPECT_EQ(ChangeLine(plan, plan.FactChanges[0]), "person 1 Other facts (2 places): 'Londen' -> 'London'");
  EXPECT_EQ(ChangeDescription(s, plan, plan.FactChanges[2]),
            "Other facts of relationship 2 (1 place): 'Londen' -> 'London'");
  EXPECT_EQ(PlanQuestion(plan), "Change 4 fields and 4 other facts of 2 people and 2 marriages?");

  const MassChangeResult r = ApplyMassChange(s, plan);
  // 4 fields and 4 fact lines. The originals follow their fields and are not counted.
  EXPECT_EQ(r.Changes, 8);
  EXPECT_EQ(r.FactLines, 4);
  EXPECT_EQ(r.People, 2);
  EXPECT_EQ(r.Marriages, 2);
  EXPECT_EQ(Fact(1, 0, 1).Value, "London");
  EXPECT_EQ(Fact(1, 1, 0).Value, "London");
  EXPECT_EQ(Fact(1, 1, 1).Value, "Parish register");
  EXPECT_EQ(s.extras.Person(1)->Facts[2].Value, "Londen");
  EXPECT_EQ(Fact(3, 0, 0).Value, "London");
  EXPECT_EQ(s.extras.Relationship(2)->Facts[0].Sub[0].Value, "London");
  const auto& originals = s.extras.Person(1)->Originals;
  // Three before, two now: the burial original is gone. Its longer text would no longer fit the
  // new field value, so the NAME original moves up to position 1.
  ASSERT_EQ(originals.size(), 2u);
  EXPECT_EQ(originals[0].Fields[1].Value, "London");
  EXPECT_EQ(originals[0].Line.Sub[1].Value, "London");
  EXPECT_EQ(originals[0].Line.Sub[0].Value, "ABT 1900");
  EXPECT_EQ(originals[1].Line.Tag, "NAME");
  EXPECT_NE(ResultReport(plan, r).find("\r\n8 changes\r\n4 of them in other facts\r\n2 People changed"),
            std::string::npos);

  // Undone, the other facts are as they were, the dropped original with them.
  ASSERT_TRUE(UndoLast(s));
  EXPECT_TRUE(*s.extras.Person(1) == before1);
  EXPECT_TRUE(*s.extras.Person(3) == before3);
  EXPECT_TRUE(*s.extras.Relationship(2) == beforeR2);
}

// Both steps touch person 3's facts. Undoing must peel them off in reverse, taking the note away
// first while London stays, and only then bringing Londen back.
TEST_F(MassChangeExtras, AnEditOfOtherFactsSinceIsUndoneFirst) {
  ApplyMassChange(s, PlanMassChange(s, MassChangeMode::Place, "Londen", "London"));
  {
    // The braces end this step before UndoLast runs, so the edit is complete in the history by
    // then.
    UndoStep step(s, "Edit Person");
    s.extras.EditPerson(3).Facts.push_back(Line("NOTE", "added since"));
  }
  ASSERT_TRUE(UndoLast(s));
  EXPECT_EQ(s.extras.Person(3)->Facts.size(), 1u);
  EXPECT_EQ(Fact(3, 0, 0).Value, "London");
  ASSERT_TRUE(UndoLast(s));
  EXPECT_EQ(Fact(3, 0, 0).Value, "Londen");
  EXPECT_EQ(Fact(1, 0, 1).Value, "Londen");
}

TEST_F(MassChangeExtras, SourceAndFamilyNameChangesAndErasing) {
  const MassChangePlan sources = PlanMassChange(s, MassChangeMode::Source, "Parish register", "Register");
  // Only the SOUR line under CENS holds the text. The PLAC beside it keeps its value.
  EXPECT_EQ(sources.FactChanges, (std::vector<FactChange>{{false, 1, 1}}));
  ApplyMassChange(s, sources);
  EXPECT_EQ(Fact(1, 1, 1).Value, "Register");
  EXPECT_EQ(Fact(1, 1, 0).Value, "Londen");

  // Family names: the original's name follows the field; other facts are left alone.
  const MassChangePlan names = PlanMassChange(s, MassChangeMode::FamilyName, "SMITH", "SMYTHE");
  EXPECT_TRUE(names.FactChanges.empty());
  ApplyMassChange(s, names);
  // Only the part between the slashes changes; John and Jr stay. Position 2 also shows that the
  // source change dropped none of the three originals.
  EXPECT_EQ(s.extras.Person(1)->Originals[2].Line.Value, "John /SMYTHE/ Jr");
  EXPECT_EQ(s.extras.Person(1)->Originals[2].Fields[0].Value, "SMYTHE");

  // An erased place: a place line with nothing under it goes.
  s.extras.EditPerson(3).Facts[0].Sub.push_back(Line("PLAC", "Londen", {Line("MAP")}));
  // Person 3 now has two matching place lines under one fact. The first has nothing beneath it and
  // is removed; the second has a MAP line, so it stays with an empty value and becomes position 0.
  ApplyMassChange(s, PlanMassChange(s, MassChangeMode::Place, "Londen", ""));
  EXPECT_EQ(s.extras.Person(1)->Facts[0].Sub.size(), 1u);
  ASSERT_EQ(s.extras.Person(3)->Facts[0].Sub.size(), 1u);
  EXPECT_EQ(Fact(3, 0, 0).Value, "");
  EXPECT_EQ(Fact(3, 0, 0).Sub.size(), 1u);
}

// An empty result means the text is accepted. Lengths are counted in characters, not bytes, and
// the limit for a new family name is tighter than for an old one: 70 letters may be searched for,
// but 51 may not be written. Control characters are refused on both sides, including U+0085, which
// takes two bytes in UTF-8.
TEST(MassChangeTextTest, RefusesWhatTheFieldCannotHold) {
  struct Case {
    MassChangeMode mode;
    std::string text;
    bool isNew;
    std::string want;
  } cases[] = {
      {MassChangeMode::Place, "London", true, ""},
      {MassChangeMode::Place, "K\xc3\xb6ln", true, ""},  // UTF-8 o-umlaut: Windows-1252 has it
      {MassChangeMode::Place, "Łódź", true, ""},  // held as a stand-in and its true text
      {MassChangeMode::Place, "\xC2\x85", true, "New Place cannot hold line breaks or control characters"},
      {MassChangeMode::FamilyName, std::string(25, 'A') + "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ", true,
       ""},  // 50 characters in 75 bytes
      {MassChangeMode::Source, "line\nbreak", true,
       "New Source cannot hold line breaks or control characters"},
      {MassChangeMode::Source, "tab\there", false,
       "Old Source cannot hold line breaks or control characters"},
      {MassChangeMode::FamilyName, std::string(50, 'A'), true, ""},
      {MassChangeMode::FamilyName, std::string(51, 'A'), true,
       "New Family Name holds at most 50 characters"},
      {MassChangeMode::FamilyName, std::string(70, 'A'), false, ""},
      {MassChangeMode::Place, std::string(71, 'a'), true, "New Place holds at most 70 characters"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckMassChangeText(c.mode, c.text, c.isNew), c.want) << c.text;
}

}  // namespace
}  // namespace norv
