#include "gedcom/export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/records.h"
#include "gedcom/gedcom_date.h"
#include "gedcom/import.h"
#include "storage/genfile.h"
#include "platform/scripted_prompts.h"
#include "support/records_fixture.h"
#include "support/script_names.h"
#include "support/test_support.h"

namespace norv {
namespace {

namespace fs = std::filesystem;
using platform::Answer;
using platform::ScriptedPrompts;

// Ends each line with CR LF, the last one included, so an expected text also fixes the line break
// after "0 TRLR".
std::string Crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// The header when no submitter has a name. Its date is the one PrepareSession sets, "1997 3 5",
// written as 5 MAR 1997, so both must change together.
const std::vector<std::string> Header = {"0 HEAD",       "1 SOUR NORV",  "1 GEDC",
                                         "2 VERS 5.5.1", "2 FORM LINEAGE-LINKED", "1 CHAR UTF-8",
                                         "1 DATE 5 MAR 1997"};

// Takes the left list by value, so a chain such as Header + John + JohnEvents grows temporary
// copies and leaves the shared constants alone. A bare braced list cannot be an operand of +,
// which is why the tests spell out Lines{...}.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Loads the stored record, changes the listed fields and stores it again, so the name and links
// put in earlier stay. The notes are replaced on every call: leaving out the last argument empties
// them.
void SetPersonFields(RecordStore& st, PersonNo n,
                     const std::vector<std::pair<int, std::string>>& fields,
                     const std::string& notes = {}) {
  PersonBuffer b;
  LoadPerson(st, b, n);
  for (const auto& [i, text] : fields) b.SetField(i, text);
  b.SetNotes(notes);
  StorePerson(st, b, n);
}

// Works like SetPersonFields: husband, wife and children set by PutFamily survive, while the notes
// are overwritten even when none are given.
void SetRelationshipFields(RecordStore& st, RelNo r,
                           const std::vector<std::pair<int, std::string>>& fields,
                           const std::string& notes = {}) {
  RelationshipBuffer b;
  LoadRelationship(st, b, r);
  for (const auto& [i, text] : fields) b.SetField(i, text);
  b.SetNotes(notes);
  StoreRelationship(st, b, r);
}

// Dates are shown with month names other than English, to show that the file does not
// depend on the language file.
void PrepareSession(Session& s) {
  // Fixes today's date, since the header carries it and the expected text would otherwise change
  // from day to day.
  s.dates.TodayOverride = "1997 3 5";
  const char* dutch[] = {"jan", "feb", "mrt", "apr", "mei", "jun",
                         "jul", "aug", "sep", "okt", "nov", "dec"};
  // The month names count from 1 and the array from 0. Of the names set here, "mrt", "mei" and
  // "okt" differ from the English ones by more than case, so 12 OCT 1950 in the expected lines
  // could not come from this table.
  for (int m = 1; m <= 12; ++m) s.dates.DisplayMonthNames[m] = dutch[m - 1];
}

// John (1) and Mary (2) in relationship 1 with their son Tom (3); Mary's second
// relationship 2 is with Bob (4); relationship 3 links nobody but holds a date, so an
// export of all writes it too. Every kind of field is filled in somewhere.
class ExportFamily : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareSession(s);
    auto& st = s.store;
    // Dates are stored in fixed columns: four for the year, two for the month, two for the day,
    // then one for a qualifier. "1900 312" is year 1900, month " 3", day 12, and is exported as 12
    // MAR 1900. The blanks hold the columns in place and must not be trimmed from the front.
    test::PutPerson(st, 1, "M", "SMITH", "John", "1900 312");
    test::PutPerson(st, 2, "F", "JONES", "Mari\xE9");
    test::PutPerson(st, 3, "M", "SMITH", "Tom", "1925");
    test::PutPerson(st, 4, "M", "BROWN", "Bob");
    // Relationship 2 is put in before relationship 1, yet the expected lines of Mary name @F1@
    // first. Keep this order of calls, or check her FAMS lines again.
    test::PutFamily(st, 2, 4, 2);
    test::PutFamily(st, 1, 1, 2, {3});
    test::PutFamily(st, 3, 0, 0);
    // The fields come after the families, as SetPersonFields keeps the links it finds. "1950    1"
    // has blank month and day and the qualifier 1, giving ABT 1950; eight blanks and a 5 or 6 give
    // SUBMITTED or CLEARED with no date at all. The address has four line breaks, so it yields
    // five lines, the last one empty.
    SetPersonFields(st, 1,
                    {{pfTitle, "Dr"},
                     {pfREFN, "R1"},
                     {pfPlaceOfBirth, "Leeds"},
                     {pfSourceOfBirth, "Parish register"},
                     {pfDateOfDeath, "1950    1"},
                     {pfPlaceOfDeath, "York"},
                     {pfCauseOfDeath, "Fever"},
                     {pfSourceOfDeath, "Certificate"},
                     {pfDateOfChristening, "1900 320"},
                     {pfPlaceOfChristening, "St Mary"},
                     {pfSourceOfChristening, "Register"},
                     {pfDateOfBurial, "19501012"},
                     {pfPlaceOfBurial, "York"},
                     {pfSourceOfBurial, "Stone"},
                     {pfReligion, "Methodist"},
                     {pfOccupation, "Miller"},
                     {pfPlaceOfAddress, "1 High St\r\nLeeds\r\n\r\nEngland\r\n"},
                     {pfPhone, "0113 000"},
                     {pfAFN, "AF1"},
                     {pfDateOfLdsBaptism, "        5"},
                     {pfPlaceOfLdsBaptism, "Temple"},
                     {pfSourceOfLdsBaptism, "LDS 1"},
                     {pfPlaceOfEndowment, "Temple 2"},
                     {pfDateSealToParents, "        6"},
                     {pfSourceSealToParents, "LDS 3"}},
                    "Born in Leeds.\r\nThe miller of the village for thirty years, "
                    "then moved to York with his whole family.");
    // A source alone opens its event, so that it is not lost.
    SetPersonFields(st, 2, {{pfSourceOfBirth, "Hearsay"}, {pfSourceOfEndowment, "LDS 9"}});
    // The flag for divorce is set here, so its line reads "1 DIV Y". The flag for marriage is not
    // set, and the line is a plain "1 MARR" opened by its details.
    SetRelationshipFields(st, 1,
                          {{rfDateOfRel, "1924 6 1"},
                           {rfPlaceOfRel, "Leeds"},
                           {rfSourceOfRel, "Banns"},
                           {rfDivorced, "Y"},
                           {rfDateOfDivorce, "1930"},
                           {rfPlaceOfDivorce, "York"},
                           {rfSourceOfDivorce, "Court"},
                           {rfDateSealToSpouse, "1925"},
                           {rfPlaceSealToSpouse, "Temple"},
                           {rfSourceSealToSpouse, "LDS 4"}},
                          "abc\r\n\r\ndef");
    // The opposite mix: "N" is written as "1 MARR N", while a divorce date without a flag opens a
    // plain "1 DIV". A source alone is enough to open SLGS.
    SetRelationshipFields(st, 2, {{rfMarried, "N"}, {rfDateOfDivorce, "1940 2"},
                                  {rfSourceSealToSpouse, "LDS 8"}});
    // Even with a date of its own, this relationship must give no FAM record, because it has
    // neither spouse nor child.
    SetRelationshipFields(st, 3, {{rfDateOfRel, "1999"}});
  }

  // Runs selection and writing in one step and returns the whole text. The string stream does not
  // translate line ends, so CR LF can be compared byte for byte.
  std::string Export(KinshipChoice k, PersonNo current) {
    std::ostringstream out;
    WriteGedcom(out, s, k, current);
    return out.str();
  }

  Session s;
};

// John's record is held in two parts because his FAMS line belongs between them, and it appears
// only when relationship 1 is marked as well.
const std::vector<std::string> John = {
    "0 @I1@ INDI", "1 NAME John /SMITH/", "1 TITL Dr", "1 SEX M", "1 REFN R1",
};
// The second line of the note breaks after "his ": up to and including that blank it is exactly 72
// characters long, and the blank stays so that a reader joining the CONC line gets the words
// apart.
const std::vector<std::string> JohnEvents = {
    "1 BIRT",
    "2 DATE 12 MAR 1900",
    "2 PLAC Leeds",
    "2 SOUR Parish register",
    "1 DEAT",
    "2 DATE ABT 1950",
    "2 PLAC York",
    "2 CAUS Fever",
    "2 SOUR Certificate",
    "1 CHR",
    "2 DATE 20 MAR 1900",
    "2 PLAC St Mary",
    "2 SOUR Register",
    "1 BURI",
    "2 DATE 12 OCT 1950",
    "2 PLAC York",
    "2 SOUR Stone",
    "1 RELI Methodist",
    "1 OCCU Miller",
    "1 ADDR 1 High St",
    "2 CONT Leeds",
    "2 CONT ",
    "2 CONT England",
    "2 CONT ",  // the address ends with a line break
    "1 PHON 0113 000",
    "1 AFN AF1",
    "1 BAPL",
    "2 DATE SUBMITTED",
    "2 PLAC Temple",
    "2 SOUR LDS 1",
    "1 ENDL",
    "2 PLAC Temple 2",
    "1 SLGC",
    "2 DATE CLEARED",
    "2 SOUR LDS 3",
    "1 NOTE Born in Leeds.",
    "2 CONT The miller of the village for thirty years, then moved to York with his ",
    "2 CONC whole family.",  // wrapped: the same line goes on
};

using Lines = std::vector<std::string>;

// Holds the FAMC line, so it fits only exports in which relationship 1 is marked. A test that
// exports Tom alone has to list his lines itself.
const Lines Tom = {"0 @I3@ INDI", "1 NAME Tom /SMITH/", "1 SEX M", "1 FAMC @F1@",
                   "1 BIRT",      "2 DATE 1925"};
// The events and notes of relationship 1.
const Lines Family1Events = {"1 MARR",        "2 DATE 1 JUN 1924",
                             "2 PLAC Leeds",  "2 SOUR Banns",
                             "1 DIV Y",       "2 DATE 1930",
                             "2 PLAC York",   "2 SOUR Court",
                             "1 SLGS",        "2 DATE 1925",
                             "2 PLAC Temple", "2 SOUR LDS 4",
                             "1 NOTE abc",    "2 CONT ",
                             "2 CONT def"};

TEST_F(ExportFamily, AllWritesEveryFieldKind) {
  s.options.SUBM = "Ann Author";
  s.options.GEDAdd1 = "1 Main St";
  s.options.GEDAdd2 = "Springfield";
  s.options.GEDEmail = "ann@example.org";
  s.options.GEDPhone = "555 0100";
  Lines header = Header;
  header.insert(header.begin() + 2, "1 SUBM @S0@");
  const auto expected =
      header +
      Lines{"0 @S0@ SUBM", "1 NAME Ann Author",      "1 ADDR 1 Main St", "2 CONT Springfield",
            "2 CONT ",     "2 CONT ann@example.org", "1 PHON 555 0100"} +
      John + Lines{"1 FAMS @F1@"} + JohnEvents +
      Lines{"0 @I2@ INDI", "1 NAME Mari\xC3\xA9 /JONES/", "1 SEX F", "1 FAMS @F1@", "1 FAMS @F2@",
            "1 BIRT", "2 SOUR Hearsay", "1 ENDL", "2 SOUR LDS 9"} +
      Tom + Lines{"0 @I4@ INDI", "1 NAME Bob /BROWN/", "1 SEX M", "1 FAMS @F2@"} +
      Lines{"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@"} + Family1Events +
      Lines{"0 @F2@ FAM", "1 HUSB @I4@",        "1 WIFE @I2@", "1 MARR N",
            "1 DIV",      "2 DATE FEB 1940", "1 SLGS",      "2 SOUR LDS 8",
            "0 @F3@ FAM", "1 MARR",        "2 DATE 1999", "0 TRLR"};
  EXPECT_EQ(Export(KinshipChoice::All, 1), Crlf(expected));
}

TEST_F(ExportFamily, SelectionsWriteOnlyMarkedRecordsAndLinks) {
  // The current person alone: no family lines, no FAM record.
  EXPECT_EQ(Export(KinshipChoice::Current, 1), Crlf(Header + John + JohnEvents + Lines{"0 TRLR"}));
  // Descendants: Mary married in and is left out, also from the family record.
  EXPECT_EQ(
      Export(KinshipChoice::Descendants, 1),
      Crlf(Header + John + Lines{"1 FAMS @F1@"} + JohnEvents + Tom +
           Lines{"0 @F1@ FAM", "1 HUSB @I1@", "1 CHIL @I3@"} + Family1Events + Lines{"0 TRLR"}));
  // Nobody unrelated: header and trailer only, and no submitter without a name even
  // when its address is known.
  s.options.GEDAdd1 = "1 Main St";
  EXPECT_EQ(Export(KinshipChoice::Unrelated, 1), Crlf(Header + Lines{"0 TRLR"}));
}

// UTF-8 by default; Windows-1252 labelled ANSI, or the IBM PC code page, when asked.
TEST_F(ExportFamily, CharacterSets) {
  s.options.SUBM = "René";
  SetPersonFields(s.store, 2, {{pfPlaceOfBirth, "\x8C" "dense"}}, "\x93quoted\x94 \x80 5");
  struct Case {
    bool translate;
    std::string charset, header, name, place, notes, submitter;
  } cases[] = {
      {false, "UTF-8", "1 CHAR UTF-8", "Mari\xC3\xA9", "\xC5\x92" "dense",
       "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC 5", "Ren\xC3\xA9"},
      {false, "", "1 CHAR UTF-8", "Mari\xC3\xA9", "\xC5\x92" "dense",
       "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC 5", "Ren\xC3\xA9"},
      {false, "ansi", "1 CHAR ANSI", "Mari\xE9", "\x8C" "dense", "\x93quoted\x94 \x80 5", "Ren\xE9"},
      // The submitter is written as the settings hold it.
      {true, "UTF-8", "1 CHAR IBMPC", "Mari\x82", "Odense", "\"quoted\" E 5", "Ren\xE9"},
  };
  for (const auto& c : cases) {
    s.options.GTranslate = c.translate;
    s.options.GCharset = c.charset;
    const std::string text = Export(KinshipChoice::Current, 2);
    const std::string where = c.header + " " + c.charset;
    EXPECT_NE(text.find("\r\n" + c.header + "\r\n"), std::string::npos) << where;
    EXPECT_NE(text.find("1 NAME " + c.name + " /JONES/\r\n"), std::string::npos) << where;
    EXPECT_NE(text.find("2 PLAC " + c.place + "\r\n"), std::string::npos) << where;
    EXPECT_NE(text.find("1 NOTE " + c.notes + "\r\n"), std::string::npos) << where;
    EXPECT_NE(text.find("1 NAME " + c.submitter + "\r\n"), std::string::npos) << where;
  }
  s.options.GTranslate = true;
  // The line breaks of the address survive the translation.
  EXPECT_NE(Export(KinshipChoice::Current, 1).find("1 ADDR 1 High St\r\n2 CONT Leeds\r\n"),
            std::string::npos);
  // The shared working copy is not touched by the export.
  EXPECT_EQ(s.person.Field(pfFirstName), "");
}

// Values another reader takes as they are meant: an unknown sex is "U", a text that begins
// with "@" is no pointer, a date is never blanks. The import reads them back as they were.
// Names of every script go out whole in UTF-8 (5.5.1 and 7.0) and come back as they were;
// an ANSI or IBM PC export writes the stand-ins and counts them.
TEST(ExportScripts, TrueTextsInUtf8StandInsCountedElsewhere) {
  Session s;
  PrepareSession(s);
  PersonNo n = 1;
  std::size_t standIns = 0;
  for (const ScriptName& name : ScriptNames()) {
    ClearPerson(s.person);
    s.person.SetField(pfSex, "F");
    s.person.SetField(pfLastName, name.family);
    s.person.SetField(pfFirstName, name.given);
    s.person.SetField(pfPlaceOfBirth, name.family);
    s.person.SetNotes(name.given + "\r\n" + name.family);
    StorePerson(s.store, s.extras, s.person, n++);
    ++s.store.PersonCount;
    // Given name, family name (in the NAME line and the place) and the notes.
    standIns += (name.given != name.givenStandIn) + 2 * !name.fitsWindows1252 +
                (name.given != name.givenStandIn || !name.fitsWindows1252);
  }
  for (const GedcomVersion version : {GedcomVersion::V551, GedcomVersion::V70}) {
    std::ostringstream out;
    WriteGedcom(out, s, KinshipChoice::All, 1, version);
    const std::string text = out.str();
    for (const ScriptName& name : ScriptNames()) {
      EXPECT_NE(text.find("1 NAME " + name.given + " /" + name.family + "/\r\n"), std::string::npos)
          << name.script;
      EXPECT_NE(text.find("2 PLAC " + name.family + "\r\n"), std::string::npos) << name.script;
    }
    EXPECT_EQ(s.ExportStandIns, 0u);
    Session back;
    std::istringstream in(text);
    std::ostringstream log;
    ReadGedcom(in, back, log);
    n = 1;
    for (const ScriptName& name : ScriptNames()) {
      LoadPerson(back.store, back.extras, back.person, n++);
      EXPECT_EQ(back.person.Field(pfLastName), name.family) << name.script;
      EXPECT_EQ(back.person.Field(pfFirstName), name.given) << name.script;
      EXPECT_EQ(back.person.Notes, name.given + "\r\n" + name.family) << name.script;
    }
  }
  s.options.GCharset = "ANSI";
  std::ostringstream ansi;
  WriteGedcom(ansi, s, KinshipChoice::All, 1);
  EXPECT_NE(ansi.str().find("1 NAME Lukasz /Walesa/\r\n"), std::string::npos);
  EXPECT_NE(ansi.str().find("1 NAME Aleksandr /Pushkin/\r\n"), std::string::npos);
  EXPECT_EQ(s.ExportStandIns, standIns);
  // The IBM PC form: the stand-ins, and Windows-1252 letters the code page lacks.
  s.options.GTranslate = true;
  std::ostringstream oem;
  WriteGedcom(oem, s, KinshipChoice::All, 1);
  EXPECT_NE(oem.str().find("1 NAME Aleksandr /Pushkin/\r\n"), std::string::npos);
  EXPECT_EQ(s.ExportStandIns, standIns);  // every letter of the Latin names is in code page 437
  EXPECT_NE(StandInsMessage(3).find("3 texts"), std::string::npos);
}

TEST(ExportValues, NothingAReaderMistakes) {
  Session s;
  PrepareSession(s);
  test::PutPerson(s.store, 1, "");
  SetPersonFields(s.store, 1,
                  {{pfDateOfBirth, "     312"},
                   {pfPlaceOfBirth, "Hull"},
                   {pfSourceOfBirth, "@S452@"},
                   {pfDateOfDeath, "  99    1"},
                   {pfDateOfBurial, "1900 2 5"},
                   {pfDateOfChristening, "        1"},
                   {pfPlaceOfChristening, "Leeds"}},
                  "@N1@ was its note");
  std::ostringstream out;
  WriteGedcom(out, s, KinshipChoice::All, 1);
  const std::string text = out.str();
  for (const char* line : {"1 SEX U\r\n", "2 DATE 12 MAR\r\n", "2 SOUR @@S452@\r\n",
                           "2 DATE ABT 99\r\n", "2 DATE 5 FEB 1900\r\n",
                           "1 CHR\r\n2 PLAC Leeds\r\n", "1 NOTE @@N1@ was its note\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  Session again;
  std::istringstream in(text);
  std::ostringstream log;
  ReadGedcom(in, again, log);
  EXPECT_EQ(log.str(), "");
  PersonBuffer a, b;
  LoadPerson(s.store, s.extras, a, 1);
  LoadPerson(again.store, again.extras, b, 1);
  for (int f = 1; f <= PersonFieldCount; ++f)
    if (f != pfDateOfChristening) {
      EXPECT_EQ(b.Field(f), a.Field(f)) << PersonFieldTable[f].Name;
    }
  EXPECT_EQ(b.Field(pfDateOfChristening), "");  // a qualifier without a date says nothing
  EXPECT_EQ(b.Notes, a.Notes);
}

// Enough records for an export written by several threads, with gaps in the numbers,
// texts outside ASCII, notes with breaks and two circles in the links.
void PutLargeFamily(Session& s) {
  PrepareSession(s);
  RecordStore& st = s.store;
  // The second place needs its literal split only by habit of form, but the third needs it: the
  // "d" of "dorf" is a hex digit and would be taken into the escape.
  const char* places[] = {"Leeds", "K\xF6" "ln", "\x8A" "dorf \x93quoted\x94", "York"};
  // Multiples of 97 are skipped, which leaves 92 gaps and 8908 persons.
  for (PersonNo p = 1; p <= 9000; ++p) {
    if (p % 97 == 0) continue;  // gaps in the numbers
    test::PutPerson(st, p, p % 2 ? "M" : "F", p % 5 ? "SMITH" : "J\xD6RG", "Name" + std::to_string(p),
                    p % 3 ? "1900 312" : "");
    std::string notes;
    // The lengths vary with the number, so notes wrap at many different places. Person 700 gets 0
    // letters and 70 blanks, a note that starts with a line break; person 88 gets 88 blanks, more
    // than fit on one line.
    if (p % 4 == 0) notes = std::string(p % 700, 'n') + "\r\n" + std::string(p % 90, ' ') + "\xE9" " end";
    SetPersonFields(st, p, {{pfPlaceOfBirth, places[p % 4]}, {pfOccupation, p % 7 ? "" : "Miller"}},
                    notes);
  }
  // The last child is 3r + 3, so the bound stops at relationship 2999, whose last child is person
  // 9000.
  for (RelNo r = 1; 3u * r + 3 <= 9000; ++r) {
    const PersonNo h = static_cast<PersonNo>(3 * r + 1 - (3 * r + 1) % 2);  // odd: a man
    // A spouse whose number falls in a gap is passed as 0, meaning nobody. For relationship 97 the
    // wife would be 291, which is 3 times 97 and was skipped.
    test::PutFamily(st, r, st.PersonAt(h) ? h : 0, st.PersonAt(3 * r) ? 3 * r : 0,
                    {static_cast<PersonNo>(3 * r + 2), static_cast<PersonNo>(3 * r + 3)});
    if (r % 9 == 0) SetRelationshipFields(st, r, {{rfDateOfRel, "1924 6 1"}, {rfPlaceOfRel, places[r % 4]}});
  }
  // A circle in a list of children and one in a list of relationships.
  SetNextSibling(st, 3 * 50 + 3, 3 * 50 + 2);
  // Relationship 70 now names itself as its husband's next one. The line above makes child 153 of
  // relationship 50 point back to child 152. An export that followed such links without a stop
  // would never end.
  SetHusbandNextRel(st, 70, 70);
}

// A large export is written by several threads, each a range of the records; the text
// must be the same as from one, whatever their number, the character set, the selection
// or the damage to the links.
TEST(ExportLarge, SameTextFromAnyNumberOfThreads) {
  Session s;
  PutLargeFamily(s);
  RecordStore& st = s.store;
  for (const char* charset : {"", "ANSI", "IBMPC"}) {
    s.options.GCharset = charset;
    // The view makes this a comparison of characters; with two plain pointers, == would compare
    // addresses.
    s.options.GTranslate = std::string_view(charset) == "IBMPC";
    for (KinshipChoice choice : {KinshipChoice::All, KinshipChoice::Descendants}) {
      // WriteMarkedGedcom takes no selection and goes by the marks in the store, so they have to
      // be set before it runs. Person 4 is a spouse in relationship 1 and so has descendants to
      // write.
      SelectByKinship(st, choice, 4);
      std::ostringstream one;
      WriteMarkedGedcom(one, s, 1);
      // Guards against a comparison that proves nothing because both texts are nearly empty.
      ASSERT_GT(one.str().size(), choice == KinshipChoice::All ? 500000u : 1000u);
      for (unsigned threads : {2u, 3u, 7u, 0u}) {
        std::ostringstream many;
        WriteMarkedGedcom(many, s, threads);
        // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both texts on a mismatch, each
        // more than 500000 bytes for a full export.
        EXPECT_TRUE(many.str() == one.str()) << charset << " " << KinshipWord(choice) << " " << threads;
      }
    }
  }
}

// A write that fails halfway through a large export stops it with the error, and the file
// that was there stays as it was.
TEST(ExportLarge, AWriteThatFailsHalfwayLeavesTheOldFile) {
  Session s;
  PutLargeFamily(s);
  test::ScratchDir dir;
  const fs::path target = dir / "out.GED";
  test::WriteFile(target, "old");

  std::string error;
  bool written;
  {
    // A full export of this family is larger than 500000 bytes, so 200000 stops it well after the
    // first writes. The block confines the limit to the export itself.
    test::FileSizeLimit limit(200000);
    written = WriteGedcomFile(target.string(), s, KinshipChoice::All, 1, &error);
  }

  EXPECT_FALSE(written);
  EXPECT_NE(error.find("File too large. The existing file has not been changed."), std::string::npos)
      << error;
  EXPECT_EQ(test::ReadFile(target), "old");
  // One entry means that only out.GED is left and no partly written file stays beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// The note lines of a person who has nothing else.
std::vector<std::string> NoteLines(const std::string& notes) {
  Session s;
  PrepareSession(s);
  test::PutPerson(s.store, 1, "M");
  SetPersonFields(s.store, 1, {}, notes);
  std::ostringstream out;
  WriteGedcom(out, s, KinshipChoice::All, 1);
  std::vector<std::string> lines;
  std::string text = out.str();
  // Splits at CR LF only: a lone CR or LF that reached the file would stay inside a line and fail
  // the comparison. The loop relies on the text ending in CR LF; without it, find would return
  // npos and pos would wrap round to the start.
  for (std::size_t pos = 0; pos < text.size();) {
    auto end = text.find("\r\n", pos);
    std::string line = text.substr(pos, end - pos);
    if (line.rfind("1 NOTE", 0) == 0 || line.rfind("2 CONT", 0) == 0 ||
        line.rfind("2 CONC", 0) == 0)
      lines.push_back(line);
    pos = end + 2;
  }
  return lines;
}

TEST(ExportNotes, WrapAtSeventyTwo) {
  const std::string a72(72, 'a');
  const std::string a70(70, 'a');
  struct Case {
    std::string notes;
    std::vector<std::string> lines;
  };
  // The limit of 72 counts the text after the tag. A line of exactly 72 is not wrapped, and 100
  // letters split into 72 and 28. With 70 letters, a blank and "bbbbb", the cut comes after the
  // blank, at 71. A blank at the very start is no place to cut: there the line is filled with the
  // blank and 71 letters, leaving 8.
  const std::vector<Case> cases = {
      {"", {}},
      {"abc\r\n\r\ndef", {"1 NOTE abc", "2 CONT ", "2 CONT def"}},
      {a72 + "\r\nnext", {"1 NOTE " + a72, "2 CONT next"}},
      {a72, {"1 NOTE " + a72}},
      // A wrap goes on with CONC (the same line), a line break with CONT (a new line).
      {std::string(100, 'b'), {"1 NOTE " + std::string(72, 'b'), "2 CONC " + std::string(28, 'b')}},
      {" " + std::string(79, 'c'),
       {"1 NOTE  " + std::string(71, 'c'), "2 CONC " + std::string(8, 'c')}},
      // Cut after the last blank, which stays at the end of the line.
      {a70 + " bbbbb", {"1 NOTE " + a70 + " ", "2 CONC bbbbb"}},
      {a70 + " bbbbb\r\nc " + a72,
       {"1 NOTE " + a70 + " ", "2 CONC bbbbb", "2 CONT c ", "2 CONC " + a72}},
      {"\r\nsecond", {"1 NOTE ", "2 CONT second"}},
      {"last\r\n", {"1 NOTE last", "2 CONT "}},  // an empty last line
      // Breaks other than CR LF still end a line and never reach the file raw.
      {"lf\nonly", {"1 NOTE lf", "2 CONT only"}},
      {"cr\ronly", {"1 NOTE cr", "2 CONT only"}},
  };
  for (const auto& c : cases) EXPECT_EQ(NoteLines(c.notes), c.lines) << c.notes;
}

TEST(ExportNames, TheTypedNameStaysAndGetsGedOnlyWithoutIt) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/home/ann/family.ged", "/home/ann/family.ged"},
      {"/home/ann/family.GED", "/home/ann/family.GED"},
      {"/home/ann/Family.Ged", "/home/ann/Family.Ged"},
      {"/home/ann/family", "/home/ann/family.ged"},
      {"/home/ann.d/family", "/home/ann.d/family.ged"},
      {"/home/ann/family.txt", "/home/ann/family.txt.ged"},  // never over another file type
      {"/home/ann/.ged", "/home/ann/.ged.ged"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(GedcomExportName(in), out) << in;
}

TEST(ExportNames, LineBreaksInsideFieldsCannotStartLinesOfTheirOwn) {
  Session s;
  PrepareSession(s);
  test::PutPerson(s.store, 1, "M", "SMITH\r\n0 @I9@ INDI", "Jo\nhn");
  std::ostringstream out;
  WriteGedcom(out, s, KinshipChoice::All, 1);
  // Each CR and each LF becomes one blank, so the pair after SMITH leaves two. The would-be record
  // then stays within the NAME line.
  EXPECT_NE(out.str().find("1 NAME Jo hn /SMITH  0 @I9@ INDI/\r\n"), std::string::npos);
}

// The DATE value of stored dates that are cut, padded or hold line breaks: a break is
// a blank, and the blank after a day or month with no year after it is not written.
TEST(ExportValues, DateTextOfOddStoredDates) {
  struct Case {
    const char* stored;
    const char* text;
  };
  const Case cases[] = {
      {"", ""},
      {"        1", ""},  // a qualifier alone
      {"1900", "1900"},
      {"1900 2 5", "5 FEB 1900"},
      {"1900 205", "5 FEB 1900"},
      {"  99    1", "ABT 99"},
      {"    12  ", "DEC"},
      {"     3 7", "7 MAR"},
      {"      15", "15"},
      {"    13 7", "7"},  // no such month
      {"        5", "SUBMITTED"},
      {"19\n0", "19 0"},
      {"1900 2\r5", " 5 FEB 1900"},
      {"    12\r ", "  DEC"},
      {"\r\r\r\r", "    "},
  };
  for (const Case& c : cases) EXPECT_EQ(GedcomDateText(c.stored), c.text) << '"' << c.stored << '"';
}

class ExportFile : public ExportFamily {
 protected:
  // A new folder for each test, so the tests can count its entries to find leftovers. The prompts
  // take their replies from saveResults and answers, and record what was asked in saveDialogs and
  // messages.
  test::ScratchDir dir;
  ScriptedPrompts prompts;
};

TEST_F(ExportFile, WritesThroughATemporaryFileAndReplacesAnOldOne) {
  const fs::path target = dir / "out.GED";
  // The old file is far longer than the new text, so any of it left behind after the export would
  // show in the comparison.
  test::WriteFile(target, std::string(100000, 'x'));
  std::string error;
  ASSERT_TRUE(WriteGedcomFile(target.string(), s, KinshipChoice::Current, 3, &error)) << error;
  // Tom has no FAMC line here: he alone is marked, and his parents' relationship is not.
  EXPECT_EQ(test::ReadFile(target),
            Crlf(Header + std::vector<std::string>{"0 @I3@ INDI", "1 NAME Tom /SMITH/", "1 SEX M",
                                                   "1 BIRT", "2 DATE 1925", "0 TRLR"}));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(ExportFile, AFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
  std::string error;
  // Nothing exists at this path, so the error must not speak of an existing file. The next case,
  // where the name is taken by a folder, must.
  const fs::path missing = dir / "no such folder" / "out.GED";
  EXPECT_FALSE(WriteGedcomFile(missing.string(), s, KinshipChoice::All, 1, &error));
  EXPECT_EQ(error, "Could not export to \"" + missing.string() + "\": No such file or directory.");

  fs::create_directory(dir / "taken.GED");
  EXPECT_FALSE(WriteGedcomFile((dir / "taken.GED").string(), s, KinshipChoice::All, 1, &error));
  EXPECT_NE(error.find("Is a directory. The existing file has not been changed."),
            std::string::npos);
  EXPECT_TRUE(fs::is_directory(dir / "taken.GED"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(ExportFile, CommandAsksForTheFileAndWritesItUnderTheNameTyped) {
  s.CurrentFileName = "/data/family.GEN";
  prompts.saveResults.push_back((dir / "family.ged").string());
  auto result = ExportGedcom(s, prompts, KinshipChoice::Descendants, 1);
  EXPECT_EQ(result.Status, ExportStatus::Written);
  EXPECT_EQ(result.File, (dir / "family.ged").string());  // not renamed to ".GED"
  ASSERT_EQ(prompts.saveDialogs.size(), 1u);
  EXPECT_EQ(prompts.saveDialogs[0].Title, "Export");
  EXPECT_EQ(prompts.saveDialogs[0].Filter,
            "GEDCOM 5.5.1 files|*.GED|GEDCOM 7.0 files|*.GED|GEDZIP archives|*.gdz");
  EXPECT_EQ(prompts.saveDialogs[0].FilterIndex, 0);  // 5.5.1 unless the settings say other
  EXPECT_EQ(prompts.saveDialogs[0].DefaultExtension, "ged");
  EXPECT_EQ(prompts.saveDialogs[0].InitialName, "/data/family.ged");
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_NE(test::ReadFile(dir / "family.ged").find("0 @I3@ INDI\r\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "family.GED"));
}

// The filter chosen in the save dialog gives the form; a name ending in ".gdz" is an
// archive under any filter; the form chosen is kept for the next export.
TEST_F(ExportFile, TheFormOfTheExportFollowsTheFilterChosen) {
  struct Case {
    int filter;
    std::string typed, written;
    ExportFormat format;
    std::string head;  // the start of the file written
  } cases[] = {
      {0, "a.ged", "a.ged", ExportFormat::Gedcom551, "0 HEAD\r\n1 SOUR NORV"},
      {1, "b.ged", "b.ged", ExportFormat::Gedcom70, "0 HEAD\r\n1 GEDC\r\n2 VERS 7.0"},
      {2, "c", "c.gdz", ExportFormat::Gedzip, "PK"},
      {2, "d.ged", "d.gdz", ExportFormat::Gedzip, "PK"},
      {0, "e.gdz", "e.gdz", ExportFormat::Gedzip, "PK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    prompts.saveResults.push_back((dir / c.typed).string());
    prompts.saveFilters.push_back(c.filter);
    const ExportResult r = ExportGedcom(s, prompts, KinshipChoice::All, 1);
    ASSERT_EQ(r.Status, ExportStatus::Written);
    EXPECT_EQ(r.File, (dir / c.written).string());
    EXPECT_EQ(r.Format, c.format);
    EXPECT_EQ(test::ReadFile(dir / c.written).substr(0, c.head.size()), c.head);
    EXPECT_EQ(s.options.GExportFormat, ExportFormatName(c.format));
  }
  // The next dialog shows the form chosen last first.
  prompts.saveResults.push_back(std::nullopt);
  ExportGedcom(s, prompts, KinshipChoice::All, 1);
  EXPECT_EQ(prompts.saveDialogs.back().FilterIndex, 2);
  EXPECT_EQ(prompts.saveDialogs.back().DefaultExtension, "gdz");
}

TEST_F(ExportFile, NothingWithoutACurrentPersonOrWhenCancelled) {
  // Gives the records a known mark first. Selecting person 1 alone would change the mark of person
  // 2, so finding 'x' there at the end shows that no selection was made.
  SetMarks(s.store, MarkRule::All, ' ', 'x');
  // Person 0 means nobody is current. The command stops before the save dialog, even for a choice
  // of all records.
  EXPECT_EQ(ExportGedcom(s, prompts, KinshipChoice::All, 0).Status, ExportStatus::NoCurrentPerson);
  EXPECT_TRUE(prompts.saveDialogs.empty());

  prompts.saveResults.push_back(std::nullopt);
  EXPECT_EQ(ExportGedcom(s, prompts, KinshipChoice::Current, 1).Status, ExportStatus::Cancelled);
  // A cancelled export leaves the marks of the last selection.
  EXPECT_EQ(PersonMark(s.store, 2), 'x');
}

TEST_F(ExportFile, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  const fs::path target = dir / "old.ged";
  test::WriteFile(target, "keep");
  prompts.saveResults = {(dir / "old").string(), (dir / "old").string()};
  prompts.answers = {Answer::No, Answer::Yes};

  EXPECT_EQ(ExportGedcom(s, prompts, KinshipChoice::All, 1).Status, ExportStatus::Cancelled);
  EXPECT_EQ(test::ReadFile(target), "keep");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Text, "File already exists, Overwrite?");
  EXPECT_EQ(prompts.messages[0].Caption, "Warning");
  EXPECT_EQ(prompts.messages[0].ButtonSet, platform::Buttons::YesNo);

  EXPECT_EQ(ExportGedcom(s, prompts, KinshipChoice::All, 1).Status, ExportStatus::Written);
  EXPECT_EQ(test::ReadFile(target).substr(0, 8), "0 HEAD\r\n");
  EXPECT_EQ(prompts.messages.size(), 2u);

  // The save dialog itself has asked about the very name it returns.
  test::WriteFile(target, "keep");
  prompts.saveResults = {target.string()};
  EXPECT_EQ(ExportGedcom(s, prompts, KinshipChoice::All, 1).Status, ExportStatus::Written);
  EXPECT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(test::ReadFile(target).substr(0, 8), "0 HEAD\r\n");
}

TEST_F(ExportFile, AFailedWriteIsShownAsAnError) {
  // The folder does not exist, so there is no file to ask about and the error is the only message.
  prompts.saveResults.push_back((dir / "missing" / "x.GED").string());
  EXPECT_EQ(ExportGedcom(s, prompts, KinshipChoice::All, 1).Status, ExportStatus::Failed);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Caption, "Error");
  EXPECT_NE(prompts.messages[0].Text.find("No such file or directory"), std::string::npos);
}

}  // namespace
}  // namespace norv
