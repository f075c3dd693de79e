#include "core/display.h"

#include <gtest/gtest.h>

#include "support/records_fixture.h"
#include "support/script_names.h"

namespace norv {
namespace {

class DisplayTest : public ::testing::Test {
 protected:
  CoreState c;
  void SetUp() override {
    c.dates.DisplayMonthNames = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    c.language.LanguageLabel[13] = "Married";
    c.language.LanguageLabel[14] = "Not married";
  }
  // Stores person n with the given fields (field number, text).
  void Put(PersonNo n, std::initializer_list<std::pair<int, std::string>> fields) {
    PersonBuffer b;
    // Clearing first leaves the fields that are not passed in empty, which the cases with a
    // missing name or date rely on.
    ClearPerson(b);
    for (const auto& [f, text] : fields) b.SetField(f, text);
    StorePerson(c.store, c.extras, b, n);
    ++c.store.PersonCount;
  }
  std::string Line(PersonNo n) {
    LoadPersonLineSubst(c, n);
    return c.texts.DisplayLine;
  }
};

// The line is name, blank, birth, " - ", death, and the dash stays when a date is missing. A
// stored date has four characters for the year and two each for month and day: "1900 312" is month
// 3, day 12 and shows as 12 Mar 1900. In "1853    1" month and day are blank and the ninth
// character gives ABT. A missing family name shows as ____.
TEST_F(DisplayTest, NameOrderCaseAndDates) {
  Put(1, {{pfSex, "M"}, {pfLastName, "Smith"}, {pfFirstName, "John"}, {pfDateOfBirth, "1900 312"}});
  Put(2, {{pfSex, "F"}, {pfFirstName, "Mary"}, {pfDateOfBirth, "1901"},
          {pfDateOfDeath, "1950 1 1"}});
  // A qualified year: no gap where the day and month would stand.
  Put(4, {{pfSex, "F"}, {pfFirstName, "Ann"}, {pfDateOfBirth, "1853    1"},
          {pfDateOfDeath, "1920 3"}});
  const struct {
    bool upper, first;
    PersonNo n;
    const char* line;
  } cases[] = {
      {true, false, 4, "____ Ann ABT 1853 - Mar 1920"},
      {true, false, 1, "SMITH John 12 Mar 1900 - "},
      {false, false, 1, "Smith John 12 Mar 1900 - "},
      {true, true, 1, "John SMITH 12 Mar 1900 - "},
      {true, false, 2, "____ Mary 1901 - 1 Jan 1950"},
      {true, true, 2, "Mary ____ 1901 - 1 Jan 1950"},
  };
  for (const auto& k : cases) {
    c.options.Upper = k.upper;
    c.options.First = k.first;
    EXPECT_EQ(Line(k.n), k.line) << k.upper << k.first << k.n;
    LoadPersonLine(c, k.n);
    EXPECT_EQ(c.texts.DisplayLine, k.line);
  }
  // The record itself keeps the name as typed.
  EXPECT_EQ(c.person.Field(pfLastName), "");
  // The options are still those of the last case, Upper and First both on, so the texts show SMITH
  // while the loaded field remains Smith.
  LoadPersonLine(c, 1);
  EXPECT_EQ(c.person.Field(pfLastName), "Smith");
  EXPECT_EQ(c.texts.FamilyNameText, "SMITH");
  EXPECT_EQ(c.texts.DisplayName, "John SMITH");
  // Every script's letters, not only a to z; the names are their true texts.
  c.options.First = false;
  PersonNo n = 10;
  for (const ScriptName& name : ScriptNames()) {
    Put(n, {{pfSex, "M"}, {pfLastName, name.family}, {pfFirstName, name.given}});
    EXPECT_EQ(Line(n), name.familyUpper + " " + name.given + "  - ") << name.script;
    ++n;
  }
}

TEST_F(DisplayTest, ChristeningAndBurialStandInForBirthAndDeath) {
  // A star in front of 70 characters would make 71; the check below expects the star and the first
  // 69.
  const std::string place70(70, 'p');
  Put(1, {{pfSex, "M"}, {pfLastName, "SMITH"}, {pfFirstName, "John"},
          {pfDateOfChristening, "1901"}, {pfPlaceOfChristening, "YORK"},
          {pfDateOfBurial, "1970 2 3"}, {pfPlaceOfBurial, place70}});
  // Family view: the christening date keeps its blanks, the places are starred.
  EXPECT_EQ(Line(1), "SMITH John *       1901 - * 3 Feb 1970");
  // A star, then a date 11 characters wide: seven blanks and the year take as much room as 12 Mar
  // 1900.
  EXPECT_EQ(c.texts.BirthText, "*       1901");
  EXPECT_EQ(c.person.Field(pfPlaceOfBirth), "*YORK");
  EXPECT_EQ(c.person.Field(pfPlaceOfDeath), "*" + place70.substr(0, 69));

  // A report at level of detail 3 or the option off: the parts stay empty.
  c.DisplayContext = 3;
  EXPECT_EQ(Line(1), "SMITH John  - ");
  EXPECT_EQ(c.person.Field(pfPlaceOfBirth), "");
  c.DisplayContext = 2;
  c.options.ShowBapforBirth = false;
  EXPECT_EQ(Line(1), "SMITH John  - ");

  // A recorded birth or birth place is never replaced.
  c.options.ShowBapforBirth = true;
  Put(2, {{pfLastName, "X"}, {pfDateOfBirth, "1900"}, {pfPlaceOfBirth, "LEEDS"},
          {pfDateOfChristening, "1901"}, {pfPlaceOfChristening, "YORK"}});
  EXPECT_EQ(Line(2), "X  1900 - ");
  EXPECT_EQ(c.person.Field(pfPlaceOfBirth), "LEEDS");
  Put(3, {{pfLastName, "Y"}, {pfPlaceOfBirth, "LEEDS"}, {pfDateOfChristening, "1901"},
          {pfPlaceOfChristening, "YORK"}});
  LoadPersonLineSubst(c, 3);
  EXPECT_EQ(c.person.Field(pfPlaceOfBirth), "LEEDS");
}

TEST_F(DisplayTest, NumberZeroEmptiesEveryPersonText) {
  Put(1, {{pfLastName, "SMITH"}, {pfDateOfBirth, "1900"}, {pfDateOfDeath, "1950"},
          {pfDateOfChristening, "1900"}, {pfDateOfBurial, "1950"}, {pfDateOfLdsBaptism, "1910"},
          {pfDateOfEndowment, "1911"}, {pfDateSealToParents, "1912"}});
  // Person 1 is loaded first to fill the texts; otherwise the checks after number 0 would pass on
  // texts that had never been filled.
  LoadPersonLine(c, 1);
  EXPECT_EQ(c.texts.SealParentsText, "       1912");
  LoadPersonLine(c, 0);
  const auto& t = c.texts;
  for (const std::string* s : {&t.FamilyNameText, &t.BirthText, &t.DeathText,
                               &t.ChristeningText, &t.BurialText, &t.LdsBaptismText,
                               &t.EndowmentText, &t.SealParentsText, &t.DisplayName,
                               &t.DisplayLine})
    EXPECT_EQ(*s, "");
}

TEST_F(DisplayTest, RelationshipLine) {
  RelationshipBuffer r;
  ClearRelationship(r);
  r.SetField(rfMarried, "N");
  StoreRelationship(c.store, c.extras, r, 1);
  // The same buffer serves all three records, so it is cleared between them; else the N of the
  // first would carry over to the second.
  ClearRelationship(r);
  r.SetField(rfDateOfRel, "1920 610");
  r.SetField(rfDateOfDivorce, "1930");
  StoreRelationship(c.store, c.extras, r, 2);
  ClearRelationship(r);
  r.SetField(rfDateOfRel, "1950    3");
  StoreRelationship(c.store, c.extras, r, 3);
  // The line is blank, label, blank, date. A 3 in the ninth character of the date shows as BEF,
  // and without a date the blank after the label remains.
  LoadRelationshipLine(c, 3);
  EXPECT_EQ(c.texts.RelationshipLine, " Married BEF 1950");

  LoadRelationshipLine(c, 1);
  EXPECT_EQ(c.texts.RelationshipLine, " Not married ");
  LoadRelationshipLine(c, 2);
  EXPECT_EQ(c.texts.RelationshipLine, " Married 10 Jun 1920");
  EXPECT_EQ(c.texts.DivorceDateText, "       1930");
  LoadRelationshipLine(c, 0);
  EXPECT_EQ(c.texts.RelationshipLine, "");
  EXPECT_EQ(c.texts.RelDateText, "");
}

TEST_F(DisplayTest, NameWithTitle) {
  Put(1, {{pfLastName, "SMITH"}, {pfFirstName, "John"}, {pfTitle, "Dr"}});
  Put(2, {{pfLastName, "SMITH"}, {pfFirstName, "John"}, {pfTitle, "Reverend"}});
  Put(3, {{pfLastName, "SMITH"}, {pfFirstName, "John"}});
  const struct {
    bool first;
    PersonNo n;
    const char* text;
  } cases[] = {
      {false, 1, "SMITH Dr John"},        {true, 1, "Dr John SMITH"},
      {false, 2, "SMITH Reverend John"},  {true, 2, "Reverend John SMITH"},
      {true, 3, "John SMITH"},
      {false, 3, "SMITH John"},
  };
  for (const auto& k : cases) {
    c.options.First = k.first;
    // NameWithTitle takes no number and works on the person loaded last; First decides whether the
    // family name leads or ends the text.
    LoadPersonLine(c, k.n);
    EXPECT_EQ(NameWithTitle(c), k.text);
  }
  LoadPersonLine(c, 1);
  // Called for its effect on c.person: the loaded title gains the blank that parts it from the
  // given name, so pfTitle no longer reads as it was stored.
  NameWithTitle(c);
  EXPECT_EQ(c.person.Field(pfTitle), "Dr ");
}

}  // namespace
}  // namespace norv
