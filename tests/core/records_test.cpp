/*
 * Checks that person and relationship records survive the way from a working buffer to packed
 * bytes and back, and that the links between them stay consistent. The setters fill a buffer,
 * StorePerson or StoreRelationship packs it into a numbered slot, and LoadPerson unpacks it, with
 * an ExtrasStore beside the records for text that Windows-1252 cannot hold. The second half builds
 * small families and reads their spouse and child lists back after each change. Tests share no
 * store, so they may run in any order.
 */
#include "core/records.h"

#include <gtest/gtest.h>

#include <string>

#include "core/extras.h"
#include "core/unicode.h"
#include "support/records_fixture.h"
#include "support/script_names.h"
#include "support/test_support.h"

namespace norv {
namespace {

using test::FromHex;
using test::PutFamily;
using test::PutPerson;
using test::PutRelationship;
using test::ToHex;

// The length comes from the record's own first word, so the word must be right for the bytes
// behind it. An empty slot gives an empty string.
std::string Bytes(const std::uint8_t* rec) {
  return rec ? std::string(reinterpret_cast<const char*>(rec), GetWord(rec, 0)) : std::string();
}

// Puts raw record bytes into person slot n, as a damaged file could leave them.
void PutRawPerson(RecordStore& s, PersonNo n, const std::string& bytes) {
  RecordBytes rec(new std::uint8_t[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), rec.get());
  s.persons.Put(n, std::move(rec));
}

TEST(Records, FieldTablesHaveTheirNamesAndWidths) {
  // The clipped endings are what the tables hold: both Source names stop at 20 characters. A width
  // of 255 is the most a one-byte text length can express.
  EXPECT_STREQ(PersonFieldTable[pfSourceOfChristening].Name, "Source of Christenin");
  EXPECT_EQ(PersonFieldTable[pfPlaceOfAddress].Width, 255);
  EXPECT_STREQ(PersonFieldTable[pfSourceSealToParents].Name, "Source Seal to paren");
  EXPECT_STREQ(RelationshipFieldTable[rfMarried].Name, "Married");
  EXPECT_EQ(RelationshipFieldTable[rfDateSealToSpouse].Width, 9);
}

TEST(Records, ExamplePersonEncodesToItsBytes) {
  RecordStore s;
  test::PutExampleMan(s, 1);
  // The first word is the length, 23 hex or 35, low byte first. Byte 3 is the field count 4, bytes
  // 10 and 11 the notes length 2, and byte 12 the Sex, which has no length byte. Birth date, last
  // name and first name follow, each behind its length, then the notes: 13 + 9 + 6 + 5 + 2 = 35.
  EXPECT_EQ(ToHex(Bytes(s.PersonAt(1))),
            "23 00 20 04 00 00 00 00 00 00 02 00 4D 08 31 39 30 30 20 33 31 32 05 53 4D 49 54 "
            "48 04 4A 4F 48 4E 48 69");

  PersonBuffer back;
  ClearPerson(back);
  LoadPerson(s, back, 1);
  EXPECT_EQ(back.TotalLength, 35);
  EXPECT_EQ(back.Field(pfLastName), "SMITH");
  EXPECT_EQ(back.Field(pfDateOfBirth), "1900 312");
  EXPECT_EQ(back.Notes, "Hi");
  EXPECT_EQ(back.NotesLength, 2);
  EXPECT_EQ(back.Field(pfTitle), "");
  EXPECT_EQ(back.CurrentPersonRecord, s.PersonAt(1));
}

TEST(Records, FieldCountFollowsTheLastNonEmptyField) {
  RecordStore s;
  PersonBuffer b;
  ClearPerson(b);
  b.SetField(pfSex, "F");
  StorePerson(s, b, 1);
  // The count stays at 2 although only Sex is set, so a zero length for field 2 follows it: 12 + 1
  // + 1 = 14 bytes, 0E hex.
  EXPECT_EQ(ToHex(Bytes(s.PersonAt(1))), "0E 00 20 02 00 00 00 00 00 00 00 00 46 00");

  b.SetField(pfSourceSealToParents, "X");
  StorePerson(s, b, 2);
  const std::uint8_t* rec = s.PersonAt(2);
  EXPECT_EQ(rec[3], 33);
  // Sex ends at offset 13, fields 2 to 33 add 32 length bytes, and X adds one character. The empty
  // fields in between keep their zero lengths because only its position tells which field a text
  // belongs to.
  EXPECT_EQ(GetWord(rec, 0), 13 + 32 + 1);
  EXPECT_EQ(Bytes(rec).substr(13), std::string(31, '\0') + "\x01X");

  // Sex empty is stored as a blank; a relationship always keeps field 2.
  ClearPerson(b);
  StorePerson(s, b, 3);
  EXPECT_EQ(s.PersonAt(3)[12], ' ');
  RelationshipBuffer r;
  ClearRelationship(r);
  r.SetField(rfMarried, "N");
  StoreRelationship(s, r, 1);
  // Length 1D hex is 29: 16 bytes up to Divorced, its blank, ten zero lengths for fields 2 to 11,
  // then length and letter of Married, field 12.
  EXPECT_EQ(Bytes(s.RelationshipAt(1)),
            FromHex("1D 00 20 0C") + std::string(12, '\0') + " " + std::string(10, '\0') + "\x01N");
}

TEST(Records, ClearRelationshipLeavesDivorcedAsOneBlank) {
  RelationshipBuffer r;
  r.SetField(rfDivorced, "Y");
  r.SetField(rfPlaceOfRel, "ROME");
  r.FirstChild = 4;
  ClearRelationship(r);
  EXPECT_EQ(r.Field(rfDivorced), " ");
  EXPECT_EQ(r.Field(rfPlaceOfRel), "");
  EXPECT_EQ(r.FirstChild, 0);
}

TEST(Records, TextsAreCutAtTheirCapacity) {
  PersonBuffer b;
  b.SetField(pfTitle, "ABCDEFGHIJ");
  EXPECT_EQ(b.Field(pfTitle), "ABCDEFGH");
  b.SetNotes(std::string(30001, 'n'));
  EXPECT_EQ(b.NotesLength, 30000);
  RelationshipBuffer r;
  r.SetNotes(std::string(5000, 'n'));
  EXPECT_EQ(r.NotesLength, 4096);
}

// The bytes field i of person n holds.
std::string RawField(const RecordStore& s, PersonNo n, int field) {
  std::string out;
  const std::uint8_t* rec = s.PersonAt(n);
  DecodePackedStrings(rec, GetWord(rec, 0), PersonHeaderSize, rec[person_offset::StringCount],
                      PersonFieldCount, 0, [&](int i, std::string_view t) {
                        if (i == field) out = t;
                      });
  return out;
}

TEST(Records, TextsWindows1252CannotHoldAreStandInsWithTheirTrueTextBeside) {
  RecordStore s;
  ExtrasStore x;
  PersonNo n = 1;
  for (const ScriptName& name : ScriptNames()) {
    SCOPED_TRACE(name.script);
    PersonBuffer b;
    ClearPerson(b);
    b.SetField(pfSex, "F");
    b.SetField(pfLastName, name.family);
    b.SetField(pfFirstName, name.given);
    b.SetNotes(name.given + "\r\n" + name.family);
    StorePerson(s, x, b, n);
    // The record holds Windows-1252: the text itself where it fits, else its stand-in.
    EXPECT_EQ(FromWindows1252(RawField(s, n, pfLastName)), name.familyStandIn);
    EXPECT_EQ(FromWindows1252(RawField(s, n, pfFirstName)), name.givenStandIn);
    const RecordExtras* e = x.Person(n);
    EXPECT_EQ(e != nullptr, !name.fitsWindows1252 || name.givenStandIn != name.given);
    // Loaded again, every field is its true text.
    PersonBuffer back;
    ClearPerson(back);
    LoadPerson(s, x, back, n);
    EXPECT_EQ(back.Field(pfLastName), name.family);
    EXPECT_EQ(back.Field(pfFirstName), name.given);
    EXPECT_EQ(back.Notes, name.given + "\r\n" + name.family);
    ++n;
  }
}

TEST(Records, ATrueTextCountsOnlyWhileItsFieldHoldsTheStandIn) {
  RecordStore s;
  ExtrasStore x;
  PersonBuffer b;
  ClearPerson(b);
  b.SetField(pfSex, "M");
  b.SetField(pfLastName, "Wałęsa");
  b.SetField(pfFirstName, "Lech");
  StorePerson(s, x, b, 1);
  ASSERT_NE(x.Person(1), nullptr);
  EXPECT_EQ(x.Person(1)->Texts, (std::vector<TrueText>{{pfLastName, "Walesa", "Wałęsa"}}));
  // An old reader that changed the field wins: the true text no longer counts.
  ExtrasStore none;
  PersonBuffer old;
  ClearPerson(old);
  LoadPerson(s, none, old, 1);
  EXPECT_EQ(old.Field(pfLastName), "Walesa");
  old.SetField(pfLastName, "Walensa");
  // The changed record goes to a store of its own while x keeps its entry for person 1. That entry
  // expects Walesa, the field now reads Walensa, so the load must return the record's text.
  RecordStore changed;
  StorePerson(changed, none, old, 1);
  LoadPerson(changed, x, b, 1);
  EXPECT_EQ(b.Field(pfLastName), "Walensa");
  // Storing a text that fits again leaves no true text and no extras behind.
  b.SetField(pfLastName, "Walesa");
  StorePerson(s, x, b, 1);
  EXPECT_EQ(x.Person(1), nullptr);
  EXPECT_EQ(RawField(s, 1, pfLastName), "Walesa");
}

TEST(Records, FieldsAreCutAtTheirWidthInCharactersAndStandInsAtTheirBytes) {
  RecordStore s;
  ExtrasStore x;
  PersonBuffer b;
  ClearPerson(b);
  std::string name;
  for (int i = 0; i < 60; ++i) name += "Ж";
  b.SetField(pfLastName, name);
  EXPECT_EQ(CharacterCount(b.Field(pfLastName)), 50u);  // the Last Name holds 50 characters
  // 毛 is "mao": the stand-in of fifty of them is cut at the field's fifty bytes.
  std::string han;
  for (int i = 0; i < 50; ++i) han += "毛";
  b.SetField(pfLastName, han);
  StorePerson(s, x, b, 1);
  EXPECT_EQ(RawField(s, 1, pfLastName).size(), 50u);
  PersonBuffer back;
  ClearPerson(back);
  LoadPerson(s, x, back, 1);
  EXPECT_EQ(back.Field(pfLastName), han);
}

TEST(Records, StoringOverARecordKeepsItsLinks) {
  RecordStore s;
  PutPerson(s, 1, "M");
  PutPerson(s, 2, "F");
  PutPerson(s, 3, "M");
  PutFamily(s, 1, 1, 2, {3});
  PersonBuffer b;
  ClearPerson(b);
  LoadPerson(s, b, 3);
  // These wrong links must not reach the record: storing over a filled slot keeps the links
  // already there and writes them back into the buffer. Editing a person's text therefore cannot
  // break the child list.
  b.ParentsRel = 99;
  b.NextSibling = 98;
  b.SetField(pfFirstName, "NEW");
  StorePerson(s, b, 3);
  EXPECT_EQ(ParentsRelOf(s, 3), 1);
  EXPECT_EQ(NextSiblingOf(s, 3), 0);
  EXPECT_EQ(b.ParentsRel, 1);

  // A new record takes the working copy's links.
  b.ParentsRel = 7;
  StorePerson(s, b, 4);
  EXPECT_EQ(ParentsRelOf(s, 4), 7);
}

// Records stored from shared room, across several of its spaces, read back as the same
// bytes as records of their own; storing over one, deleting one and clearing the store free
// nothing that the room holds (the sanitizer build proves it).
TEST(Records, RecordsFromSharedRoomMatchRecordsOfTheirOwn) {
  RecordStore s, own;
  RecordRoom room(s);
  PersonBuffer b;
  RelationshipBuffer r;
  constexpr PersonNo Count = 3000;  // with long notes: past the first space and the next
  for (PersonNo n = 1; n <= Count; ++n) {
    ClearPerson(b);
    b.SetField(pfSex, n % 2 ? "M" : "F");
    b.SetField(pfLastName, "Name" + std::to_string(n));
    // Every seventh person gets 3000 characters, 428 persons and about 1.28 million bytes in all,
    // which fills the room quickly. The others get 0 to 49, so record sizes vary: person 10 has
    // ten, person 50 none.
    b.SetNotes(std::string(n % 7 == 0 ? 3000 : n % 50, static_cast<char>('a' + n % 26)));
    b.ParentsRel = static_cast<RelNo>(n % 5);
    StorePerson(s, b, n, room);
    StorePerson(own, b, n);
    ClearRelationship(r);
    r.SetField(rfPlaceOfRel, "Place " + std::to_string(n));
    StoreRelationship(s, r, n, room);
    StoreRelationship(own, r, n);
  }
  for (PersonNo n = 1; n <= Count; ++n) {
    ASSERT_EQ(Bytes(s.PersonAt(n)), Bytes(own.PersonAt(n))) << n;
    ASSERT_EQ(Bytes(s.RelationshipAt(n)), Bytes(own.RelationshipAt(n))) << n;
  }
  LoadPerson(s, b, 10);
  b.SetField(pfFirstName, "Changed");
  StorePerson(s, b, 10);
  EXPECT_EQ(b.Field(pfFirstName), "Changed");
  DeletePersonRecord(s, 11);
  EXPECT_EQ(s.PersonAt(11), nullptr);
  LoadPerson(s, b, 12);
  EXPECT_EQ(b.Field(pfLastName), "Name12");
  s.Clear();
  EXPECT_EQ(s.PersonAt(12), nullptr);
}

TEST(Records, LoadOfAnEmptySlotLeavesTheWorkingCopy) {
  RecordStore s;
  PutPerson(s, 1, "M", "KEPT");
  PersonBuffer b;
  ClearPerson(b);
  LoadPerson(s, b, 1);
  LoadPerson(s, b, 2);
  // An empty slot resets the record pointer but keeps the old texts, so the pointer, not the
  // fields, tells whether a record was found.
  EXPECT_EQ(b.CurrentPersonRecord, nullptr);
  EXPECT_EQ(b.Field(pfLastName), "KEPT");
  LoadPerson(s, b, 0);  // nothing at all happens for 0
  EXPECT_EQ(b.CurrentPersonRecord, nullptr);
}

// Records a damaged file could hold: every length is bounded by TotalLength.
TEST(Records, DecodeOfDamagedRecordsStaysInsideThem) {
  // In the first case a text length of 8 has one byte behind it, so the name becomes A. In "notes
  // cut" 2 of the 9 announced bytes exist and are kept. In the last case the length word says 13,
  // so the A beyond it is not read although 16 bytes are there. Sex at offset 12 lies inside even
  // the shortest record.
  const struct {
    const char* name;
    const char* hex;
    const char* last;   // Last Name afterwards
    std::size_t notes;  // notes length afterwards
    const char* problem;
  } cases[] = {
      {"field past the end", "10 00 20 03 00 00 00 00 00 00 00 00 4D 00 08 41", "A", 0,
       "field text runs past the end of the record"},
      {"notes past the end", "10 00 20 03 00 00 00 00 00 00 09 00 4D 00 01 41", "A", 0,
       "notes run past the end of the record"},
      {"notes cut", "12 00 20 03 00 00 00 00 00 00 09 00 4D 00 01 41 6E 6E", "A", 2,
       "notes run past the end of the record"},
      {"more than 33 fields", "0E 00 20 FF 00 00 00 00 00 00 00 00 4D 00", "", 0,
       "field count out of range"},
      {"no field 2", "0D 00 20 01 00 00 00 00 00 00 00 00 4D", "", 0, "field count out of range"},
      {"length word too small", "0D 00 20 03 00 00 00 00 00 00 00 00 4D 00 01 41", "", 0,
       "length word does not match the record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = FromHex(c.hex);
    // The check is given the real size and can compare it with the length word, while LoadPerson
    // is given only the slot number.
    EXPECT_EQ(CheckPersonRecord(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
              c.problem);
    RecordStore s;
    PutRawPerson(s, 1, bytes);
    PersonBuffer b;
    ClearPerson(b);
    LoadPerson(s, b, 1);
    EXPECT_EQ(b.Field(pfLastName), c.last);
    EXPECT_EQ(b.Notes.size(), c.notes);
    EXPECT_EQ(b.Field(pfSex), "M");
    EXPECT_EQ(StoredBirthDate(s, 1), "");
  }

  // A stored text longer than its field is cut to the field's width.
  RecordStore s;
  // The 35 bytes are 13 up to and including Sex, ten empty fields, and Title as field 12 with
  // length 11. The check passes because no length leaves the record; the width of 8 is applied on
  // load. The literal is split because the letter A would otherwise extend the hex escape.
  std::string raw = FromHex("23 00 20 0C 00 00 00 00 00 00 00 00 46") + std::string(10, '\0') +
                    "\x0B" "ABCDEFGHIJK";
  PutRawPerson(s, 2, raw);
  EXPECT_EQ(CheckPersonRecord(s.PersonAt(2), raw.size()), "");
  PersonBuffer b;
  LoadPerson(s, b, 2);
  EXPECT_EQ(b.Field(pfTitle), "ABCDEFGH");
}

TEST(Records, SoundRecordsPassTheCheck) {
  RecordStore s;
  PutPerson(s, 1, "M", "SMITH", "JOHN", "1900 312");
  PutRelationship(s, 1);
  EXPECT_EQ(CheckPersonRecord(s.PersonAt(1), GetWord(s.PersonAt(1), 0)), "");
  EXPECT_EQ(CheckRelationshipRecord(s.RelationshipAt(1), GetWord(s.RelationshipAt(1), 0)), "");
  EXPECT_EQ(CheckRelationshipRecord(s.RelationshipAt(1), 16), "record shorter than its header");
}

// ---------------------------------------------------------------------------------
// Links

class FamilyTest : public ::testing::Test {
 protected:
  RecordStore s;
  // GoogleTest builds a new fixture for each test, so each starts from these three unlinked
  // persons. The blank Sex of person 3 fits neither husband nor wife.
  void SetUp() override {
    PutPerson(s, 1, "M", "SMITH", "JOHN");
    PutPerson(s, 2, "F", "JONES", "MARY");
    PutPerson(s, 3, " ", "SMITH", "BABY");
  }
};

TEST_F(FamilyTest, LinkSpouseBySex) {
  PutRelationship(s, 1);
  LinkSpouse(s, 1, 1);
  LinkSpouse(s, 2, 1);
  LinkSpouse(s, 3, 1);  // neither "M" nor "F": nothing changes
  EXPECT_EQ(HusbandOf(s, 1), 1);
  EXPECT_EQ(WifeOf(s, 1), 2);
  EXPECT_EQ(FirstSpouseRelOf(s, 3), 0);
  EXPECT_EQ(PartnerOf(s, 1, 1), 2);
  EXPECT_EQ(PartnerOf(s, 2, 1), 1);

  // Linking again is no second entry; a new relationship goes to the front.
  LinkSpouse(s, 1, 1);
  PutRelationship(s, 2);
  LinkSpouse(s, 1, 2);
  EXPECT_EQ(RelationshipsOf(s, 1), (std::vector<RelNo>{2, 1}));
  Parents none = GetParents(s, 1);
  EXPECT_EQ(none.Rel, 0);
  EXPECT_EQ(GetParents(s, 0).Father, 0);
}

TEST_F(FamilyTest, LinkChildTwiceGivesNoDuplicate) {
  PutFamily(s, 1, 1, 2, {3});
  // Children form a chain through NextSibling. Entering 3 a second time could make it its own next
  // sibling, and a walk of the chain would not end. Relationship 0 means none.
  LinkChild(s, 3, 1);
  LinkChild(s, 3, 0);
  EXPECT_EQ(ChildrenOf(s, 1), std::vector<PersonNo>{3});
  Parents p = GetParents(s, 3);
  EXPECT_EQ(p.Father, 1);
  EXPECT_EQ(p.Mother, 2);
  EXPECT_EQ(p.Rel, 1);
}

TEST_F(FamilyTest, UnlinkChildAnywhereInTheList) {
  PutPerson(s, 4, "F", "", "", "1902");
  PutPerson(s, 5, "F", "", "", "1903");
  PutFamily(s, 1, 1, 2, {3, 4, 5});  // 3 has no birth date and sorts first
  ASSERT_EQ(ChildrenOf(s, 1), (std::vector<PersonNo>{3, 4, 5}));
  // Removing the middle child makes 3 point at 5; removing 3 later has to change the
  // relationship's first child instead. The removed child's own links are cleared too, else it
  // would still name this family.
  UnlinkChild(s, 1, 4);
  EXPECT_EQ(ChildrenOf(s, 1), (std::vector<PersonNo>{3, 5}));
  EXPECT_EQ(ParentsRelOf(s, 4), 0);
  EXPECT_EQ(NextSiblingOf(s, 4), 0);
  UnlinkChild(s, 1, 3);
  EXPECT_EQ(ChildrenOf(s, 1), std::vector<PersonNo>{5});
  UnlinkChild(s, 1, 1);  // not a child: nothing changes
  EXPECT_EQ(ChildrenOf(s, 1), std::vector<PersonNo>{5});
}

TEST_F(FamilyTest, UnlinkSpouseOfTheMiddleOfThree) {
  // Each new link goes to the front, giving 3, 2, 1. The wife's chain runs through the
  // relationships, so removing 2 redirects the link in 3 to 1, while removing 3 changes the
  // person's first relationship.
  for (RelNo r : {1, 2, 3}) {
    PutRelationship(s, r);
    LinkSpouse(s, 2, r);
  }
  ASSERT_EQ(RelationshipsOf(s, 2), (std::vector<RelNo>{3, 2, 1}));
  UnlinkSpouse(s, 2, 'F');
  EXPECT_EQ(RelationshipsOf(s, 2), (std::vector<RelNo>{3, 1}));
  EXPECT_EQ(WifeNextRelOf(s, 3), 1);
  EXPECT_EQ(WifeOf(s, 2), 0);
  EXPECT_EQ(WifeNextRelOf(s, 2), 0);
  EXPECT_NE(s.RelationshipAt(2), nullptr);  // the relationship itself stays
  UnlinkSpouse(s, 2, 'F');                  // no wife left: nothing happens
  UnlinkSpouse(s, 3, 'F');
  EXPECT_EQ(RelationshipsOf(s, 2), std::vector<RelNo>{1});
  EXPECT_EQ(FirstSpouseRelOf(s, 2), 1);
}

TEST_F(FamilyTest, DeletePersonUnlinksEveryRelationship) {
  PutFamily(s, 1, 1, 2);
  PutFamily(s, 2, 0, 2);
  DeletePersonRecord(s, 2);
  EXPECT_EQ(s.PersonAt(2), nullptr);
  EXPECT_EQ(s.PersonCount, 2);
  EXPECT_EQ(WifeOf(s, 1), 0);
  EXPECT_EQ(WifeOf(s, 2), 0);
  EXPECT_EQ(HusbandOf(s, 1), 1);
  EXPECT_EQ(s.RelCount, 2);
  DeleteRelationshipRecord(s, 2);
  EXPECT_EQ(s.RelationshipAt(2), nullptr);
  EXPECT_EQ(s.RelCount, 1);
  DeleteRelationshipRecord(s, 2);  // already gone
  EXPECT_EQ(s.RelCount, 1);
}

TEST_F(FamilyTest, SortChildrenByStoredBirthDate) {
  PutPerson(s, 4, "M", "", "", "1901");      // year only
  PutPerson(s, 5, "F", "", "", "1900 312");  // 12 March 1900
  PutPerson(s, 6, "F");                      // no birth date
  PutRelationship(s, 1);
  for (PersonNo c : {4, 5, 6}) LinkChild(s, c, 1);
  // LinkChild puts a child at the front, so this order comes from linking, not from a sort. It is
  // also the sorted one: no date comes first, then 1900 312, then 1901.
  ASSERT_EQ(ChildrenOf(s, 1), (std::vector<PersonNo>{6, 5, 4}));
  // Start from the reverse of the sorted order.
  UnlinkChild(s, 1, 6);
  LinkChild(s, 6, 1);
  UnlinkChild(s, 1, 4);
  LinkChild(s, 4, 1);
  ASSERT_EQ(ChildrenOf(s, 1), (std::vector<PersonNo>{4, 6, 5}));
  EXPECT_TRUE(SortChildren(s, 1));
  EXPECT_EQ(ChildrenOf(s, 1), (std::vector<PersonNo>{6, 5, 4}));
  // Child 4 stood before 6 until the sort. As the last child it must end the chain with 0, since a
  // leftover link would lead back to 6 and loop.
  EXPECT_EQ(NextSiblingOf(s, 4), 0);
}

TEST_F(FamilyTest, SortChildrenOfAManyChildFamily) {
  // Far more children than fit the old fixed sort table: sorted all the same.
  PutRelationship(s, 1);
  const unsigned k = 700;
  for (unsigned i = 0; i < k; ++i) {
    auto c = static_cast<PersonNo>(10 + i);
    // 7919 and 700 share no factor, so each year from 1000 to 1699 occurs once, in scattered
    // order: i = 1 gives 1219, i = 4 gives 1176. With four digits each, text order is year order.
    PutPerson(s, c, "M", "", "", std::to_string(1000 + (i * 7919) % k));
    LinkChild(s, c, 1);
  }
  EXPECT_TRUE(SortChildren(s, 1));
  auto kids = ChildrenOf(s, 1);
  // The order check below would also pass if the sort lost children, so the number is checked
  // first.
  ASSERT_EQ(kids.size(), k);
  for (std::size_t i = 1; i < k; ++i)
    EXPECT_LE(StoredBirthDate(s, kids[i - 1]), StoredBirthDate(s, kids[i]));
  EXPECT_FALSE(SortChildren(s, 99));  // no such relationship
}

TEST_F(FamilyTest, StoredBirthDateDropsTrailingBlanks) {
  PutPerson(s, 4, "M", "", "", "1900     ");
  EXPECT_EQ(StoredBirthDate(s, 4), "1900");
  EXPECT_EQ(StoredBirthDate(s, 99), "");
}

}  // namespace
}  // namespace norv
