// Builds the bundled sample family, a fictional family of five generations, through the
// core's own operations and writes it as a GEN file.
//
//   make_sample OUT.GEN        write the family
//   make_sample --check FILE   exit 0 when FILE holds exactly the bytes it would write
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/codepage.h"
#include "core/dates.h"
#include "core/records.h"
#include "storage/genfile.h"
#include "storage/session.h"

namespace norv {
namespace {

// One field of a record, given as typed: dates in words ("12 MAR 1900"), texts in UTF-8.
struct Field {
  // An index into PersonFieldTable when passed to Person, or into RelationshipFieldTable when
  // passed to Couple; the two sets of numbers must not be mixed.
  int number;
  std::string_view text;
};

// Fills one Session record by record. Person and Couple prepare a record in the session's buffers,
// store it and return its number, and those numbers are how later calls refer to it. Bytes comes
// last and writes out whatever has been gathered.
class SampleBuilder {
 public:
  SampleBuilder() {
    ResetStore(s_);
    // Typed dates pass through their display text on the way to the stored form, so the
    // display names must be there too, whatever language file a user has.
    static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // The name table is indexed by month number from 1, the array from 0: month 3 takes
    // kMonths[2], "MAR".
    for (int m = 1; m <= 12; ++m) s_.dates.DisplayMonthNames[static_cast<std::size_t>(m)] = kMonths[m - 1];
    SetGedcomParseMonths(s_.dates);
  }

  PersonNo Person(char sex, std::string_view last, std::string_view first,
                  std::initializer_list<Field> fields, std::string_view notes = {}) {
    // The buffer is shared by all persons. Without clearing it, a field set for one would stay for
    // the next: Walter's cause of death would pass to Mabel, who has none of her own.
    ClearPerson(s_.person);
    s_.person.SetField(pfSex, std::string(1, sex));
    s_.person.SetField(pfLastName, Text(last));
    s_.person.SetField(pfFirstName, Text(first));
    for (const Field& f : fields) {
      // The field table decides what is a date: a width of 9 sends the text through Date, any
      // other width stores it as typed. Callers therefore never mark dates themselves, but the
      // number must be a valid index of the table.
      bool date = PersonFieldTable[static_cast<std::size_t>(f.number)].Width == 9;
      s_.person.SetField(f.number, date ? Date(f.text) : Text(f.text));
    }
    s_.person.SetNotes(Text(notes));
    s_.store.NewPersonNo();
    // Read straight after NewPersonNo, before another person can be added and move it on.
    PersonNo n = s_.store.LastPersonNo;
    StorePerson(s_.store, s_.extras, s_.person, n);
    return n;
  }

  // The persons must have been stored already, because spouses and children are given by number.
  // Only the fields and notes go in through the record buffer; the people are attached afterwards
  // by the link calls.
  RelNo Couple(PersonNo husband, PersonNo wife, std::initializer_list<Field> fields,
               std::initializer_list<PersonNo> children, std::string_view notes = {}) {
    ClearRelationship(s_.rel);
    for (const Field& f : fields) {
      bool date = RelationshipFieldTable[static_cast<std::size_t>(f.number)].Width == 9;
      s_.rel.SetField(f.number, date ? Date(f.text) : Text(f.text));
    }
    s_.rel.SetNotes(Text(notes));
    s_.store.NewRelNo();
    RelNo r = s_.store.LastRelNo;
    // The relationship is stored before the links are made, since each of them refers to it by r.
    StoreRelationship(s_.store, s_.extras, s_.rel, r);
    // A partner number of 0 means that there is none, and no link is made. Each couple in this
    // sample has both.
    if (husband) LinkSpouse(s_.store, husband, r);
    if (wife) LinkSpouse(s_.store, wife, r);
    for (PersonNo c : children) LinkChild(s_.store, c, r);
    // Sorting waits until the last child is linked, so callers may list children in any order:
    // Michael, born 1955, is given before Susan, born 1952.
    SortChildren(s_.store, r);
    return r;
  }

  // Replaces the bookmarks already set. The count serves as the next free slot too: for Aldous and
  // Harold, slots 0 and 1 are filled and the count ends at 2. The list must fit the header's
  // array, as the loop has no limit of its own.
  void Bookmarks(std::initializer_list<PersonNo> persons) {
    s_.header.BookmarkCount = 0;
    for (PersonNo p : persons) s_.header.Bookmarks[s_.header.BookmarkCount++] = p;
  }

  // The position is set in the session first because WriteGen is given nothing else. Writing to
  // memory lets main use the same bytes for saving and for comparing.
  std::string Bytes(PersonNo current, RelNo currentRel) {
    s_.CurrentPerson = current;
    s_.CurrentRelationship = currentRel;
    std::ostringstream out;
    WriteGen(out, s_);
    return out.str();
  }

 private:
  // Relies on the month names set up by the constructor, so it gives the same result on every
  // machine.
  std::string Date(std::string_view typed) const { return DateTextToStored(s_.dates, typed); }
  // Makes a copy without converting, so accented names such as "Hélène" enter the record as UTF-8.
  static std::string Text(std::string_view utf8) { return std::string(utf8); }

  Session s_;
};

// Notes keep the line breaks of the editor's memo.
constexpr std::string_view kAldousNotes =
    "Ran the water mill on the Wend from 1874 until his death.\r\n"
    "His ledger of every sack ground between 1874 and 1919 is kept by the family.";
constexpr std::string_view kMartheNotes =
    "Came to Greyhaven in 1872 as a lace maker; her pattern book survives.";
constexpr std::string_view kJonasNotes =
    "The burial register gives no date of death; he was found in his workshop in the "
    "first week of January 1921.";
constexpr std::string_view kThomasNotes =
    "Christened at home, the register notes \"weakly\". Buried in his grandfather's plot.";
constexpr std::string_view kNilsNotes =
    "Emigrated in 1903. Letters home stop in 1911; nothing further is known.";
constexpr std::string_view kClaraPikeNotes =
    "Divorce granted at the Wexley Cross assizes.\r\nClara kept the house in Mill Lane.";
constexpr std::string_view kRoseFrankNotes =
    "Lived together at Mill Lane from about 1927 and never married.";
constexpr std::string_view kHaroldNotes =
    "Served as a signalman on the Northmere line.\r\nRetired 1986.\r\n"
    "Kept the family papers that this file is built from.";

// Persons come first and relationships after, since Couple needs the numbers that Person returns.
// The order of the calls is part of the result: moving or inserting one can change the numbers,
// and then --check rejects a file written before the change.
std::string BuildSample() {
  SampleBuilder b;

  // Generation 1
  PersonNo aldous = b.Person(
      'M', "Varden", "Aldous",
      {{pfDateOfBirth, "3 MAR 1851"}, {pfPlaceOfBirth, "Greyhaven, Northmere"},
       {pfSourceOfBirth, "Greyhaven parish register, baptisms 1851"},
       {pfDateOfChristening, "20 MAR 1851"}, {pfPlaceOfChristening, "St Olave, Greyhaven"},
       {pfDateOfDeath, "14 NOV 1920"}, {pfPlaceOfDeath, "Greyhaven, Northmere"},
       {pfDateOfBurial, "18 NOV 1920"}, {pfPlaceOfBurial, "St Olave churchyard, Greyhaven"},
       {pfOccupation, "Miller"}, {pfReligion, "Church of England"},
       {pfPlaceOfAddress, "The Mill House, Wend Lane, Greyhaven"},
       {pfDateOfLdsBaptism, "SUBMITTED"}},
      kAldousNotes);
  // Dates may carry a qualifier: ABT here, and BEF, AFT and EST further down. They take the same
  // path through Date as exact ones.
  PersonNo marthe = b.Person(
      'F', "Louvrier", "Marthe",
      {{pfDateOfBirth, "ABT 1853"}, {pfPlaceOfBirth, "Saint-Aubin-des-Prés, Normandy"},
       {pfDateOfDeath, "2 FEB 1901"}, {pfPlaceOfDeath, "Greyhaven, Northmere"},
       {pfCauseOfDeath, "Influenza"}, {pfDateOfBurial, "6 FEB 1901"},
       {pfPlaceOfBurial, "St Olave churchyard, Greyhaven"}, {pfOccupation, "Lace maker"}},
      kMartheNotes);
  PersonNo helene = b.Person(
      'F', "Brissot", "Hélène",
      {{pfDateOfBirth, "11 JUN 1862"}, {pfPlaceOfBirth, "Rouvray, Normandy"},
       {pfDateOfDeath, "1939"}, {pfPlaceOfDeath, "Greyhaven, Northmere"},
       {pfSourceOfDeath, "Headstone, St Olave churchyard"}});
  // Has a burial date but no death date, and kJonasNotes gives the reason. Filling in the death
  // would contradict the note.
  PersonNo jonas = b.Person(
      'M', "Österberg", "Jonas",
      {{pfDateOfBirth, "1848"}, {pfPlaceOfBirth, "Vällinge, Södermanland"},
       {pfDateOfBurial, "9 JAN 1921"}, {pfPlaceOfBurial, "Aldbrook cemetery"},
       {pfSourceOfBurial, "Aldbrook burial register 1921"}, {pfOccupation, "Carpenter"}},
      kJonasNotes);
  PersonNo ingrid = b.Person(
      'F', "Dahl", "Ingrid",
      {{pfDateOfBirth, "17 JUL 1852"}, {pfPlaceOfBirth, "Vällinge, Södermanland"},
       {pfDateOfDeath, "30 MAR 1930"}, {pfPlaceOfDeath, "Aldbrook, Northmere"}});

  // Generation 2
  PersonNo edmund = b.Person(
      'M', "Varden", "Edmund",
      {{pfDateOfBirth, "8 JAN 1876"}, {pfPlaceOfBirth, "Greyhaven, Northmere"},
       {pfSourceOfBirth, "Family bible of Edmund Varden"}, {pfDateOfDeath, "BEF 1950"},
       {pfPlaceOfDeath, "Aldbrook, Northmere"}, {pfOccupation, "Miller, later grain merchant"},
       {pfDateOfLdsBaptism, "12 MAR 1990"}, {pfPlaceOfLdsBaptism, "Aldbrook Temple"},
       {pfDateOfEndowment, "CLEARED"}});
  // Women are entered under their birth names. Clara stays Varden although she marries Samuel
  // Pike, and only her child Mabel is a Pike.
  PersonNo clara = b.Person(
      'F', "Varden", "Clara",
      {{pfDateOfBirth, "22 OCT 1878"}, {pfPlaceOfBirth, "Greyhaven, Northmere"},
       {pfDateOfDeath, "5 DEC 1958"}, {pfPlaceOfDeath, "Wexley Cross, Northmere"},
       {pfOccupation, "Schoolmistress"}});
  // Known only from a christening and a burial four weeks apart, 4 MAY and 1 JUN 1880, so both
  // birth and death are left out.
  PersonNo thomas = b.Person(
      'M', "Varden", "Thomas",
      {{pfDateOfChristening, "4 MAY 1880"}, {pfPlaceOfChristening, "The Mill House, Greyhaven"},
       {pfSourceOfChristening, "Greyhaven parish register, baptisms 1880"},
       {pfDateOfBurial, "1 JUN 1880"}, {pfPlaceOfBurial, "St Olave churchyard, Greyhaven"}},
      kThomasNotes);
  PersonNo greta = b.Person(
      'F', "Österberg", "Greta",
      {{pfDateOfBirth, "2 DEC 1879"}, {pfPlaceOfBirth, "Aldbrook, Northmere"},
       {pfDateOfDeath, "1961"}, {pfPlaceOfDeath, "Aldbrook, Northmere"}});
  // No death is given, in keeping with the note that his letters stop in 1911.
  PersonNo nils = b.Person(
      'M', "Österberg", "Nils",
      {{pfDateOfBirth, "AFT 1881"}, {pfPlaceOfBirth, "Aldbrook, Northmere"},
       {pfOccupation, "Seaman"}},
      kNilsNotes);
  PersonNo leon = b.Person(
      'M', "Varden", "Léon",
      {{pfDateOfBirth, "14 FEB 1905"}, {pfPlaceOfBirth, "Rouvray, Normandy"},
       {pfDateOfDeath, "1988"}, {pfPlaceOfDeath, "Rouvray, Normandy"},
       {pfOccupation, "Baker"}});
  PersonNo samuel = b.Person(
      'M', "Pike", "Samuel",
      {{pfDateOfBirth, "1874"}, {pfPlaceOfBirth, "Wexley Cross, Northmere"},
       {pfOccupation, "Carter"}});

  // Generation 3
  PersonNo arthur = b.Person(
      'M', "Varden", "Arthur",
      {{pfDateOfBirth, "3 MAY 1901"}, {pfPlaceOfBirth, "Aldbrook, Northmere"},
       {pfDateOfDeath, "27 SEP 1975"}, {pfPlaceOfDeath, "Aldbrook, Northmere"},
       {pfTitle, "Dr"}, {pfOccupation, "Physician"},
       {pfDateSealToParents, "SUBMITTED"}, {pfPlaceSealToParents, "Aldbrook Temple"}});
  PersonNo rose = b.Person(
      'F', "Varden", "Rose",
      {{pfDateOfBirth, "19 AUG 1903"}, {pfPlaceOfBirth, "Aldbrook, Northmere"},
       {pfDateOfDeath, "1990"}, {pfPlaceOfDeath, "Greyhaven, Northmere"}});
  // A month and year without a day, "MAR 1917", is another form of date that the sample holds.
  PersonNo walter = b.Person(
      'M', "Varden", "Walter",
      {{pfDateOfBirth, "1907"}, {pfPlaceOfBirth, "Aldbrook, Northmere"},
       {pfDateOfDeath, "MAR 1917"}, {pfCauseOfDeath, "Diphtheria"}});
  PersonNo mabel = b.Person(
      'F', "Pike", "Mabel",
      {{pfDateOfBirth, "5 MAR 1902"}, {pfPlaceOfBirth, "Wexley Cross, Northmere"},
       {pfOccupation, "Telephonist"}});
  PersonNo edith = b.Person(
      'F', "Crowe", "Edith",
      {{pfDateOfBirth, "1903"}, {pfPlaceOfBirth, "Aldbrook, Northmere"},
       {pfDateOfDeath, "1982"}});
  PersonNo frank = b.Person(
      'M', "Hollis", "Frank",
      {{pfDateOfBirth, "EST 1900"}, {pfOccupation, "Boatbuilder"}});
  PersonNo odile = b.Person(
      'F', "Marchand", "Odile",
      {{pfDateOfBirth, "1908"}, {pfPlaceOfBirth, "Rouvray, Normandy"}});

  // Generation 4
  PersonNo harold = b.Person(
      'M', "Varden", "Harold",
      {{pfDateOfBirth, "12 JUN 1926"}, {pfPlaceOfBirth, "Aldbrook, Northmere"},
       {pfOccupation, "Signalman"}, {pfPhone, "01632 960123"}},
      kHaroldNotes);
  PersonNo joan = b.Person(
      'F', "Varden", "Joan",
      {{pfDateOfBirth, "1 APR 1929"}, {pfPlaceOfBirth, "Aldbrook, Northmere"}});
  PersonNo peter = b.Person(
      'M', "Varden", "Peter",
      {{pfDateOfBirth, "30 NOV 1932"}, {pfPlaceOfBirth, "Aldbrook, Northmere"},
       {pfDateOfDeath, "2004"}});
  // Carries her father's name although her parents never married; the Couple call for Frank and
  // Rose links her to both.
  PersonNo daisy = b.Person(
      'F', "Hollis", "Daisy",
      {{pfDateOfBirth, "1928"}, {pfPlaceOfBirth, "Greyhaven, Northmere"}});
  PersonNo anais = b.Person(
      'F', "Varden", "Anaïs",
      {{pfDateOfBirth, "7 JUL 1933"}, {pfPlaceOfBirth, "Rouvray, Normandy"}});
  PersonNo margaret = b.Person(
      'F', "Ellwood", "Margaret",
      {{pfDateOfBirth, "ABT 1928"}, {pfPlaceOfBirth, "Wexley Cross, Northmere"}});
  // Close to the smallest record used here: sex, names and a year of birth, with every other field
  // left cleared.
  PersonNo dennis = b.Person('M', "Quill", "Dennis", {{pfDateOfBirth, "1927"}});
  PersonNo george = b.Person('M', "Nash", "George", {{pfDateOfBirth, "1925"}});

  // Generation 5
  PersonNo susan = b.Person('F', "Varden", "Susan",
                            {{pfDateOfBirth, "9 SEP 1952"}, {pfPlaceOfBirth, "Aldbrook, Northmere"}});
  PersonNo michael = b.Person('M', "Varden", "Michael",
                              {{pfDateOfBirth, "1955"}, {pfPlaceOfBirth, "Aldbrook, Northmere"}});
  PersonNo karen = b.Person('F', "Quill", "Karen", {{pfDateOfBirth, "JAN 1954"}});
  PersonNo paul = b.Person('M', "Quill", "Paul", {{pfDateOfBirth, "1957"}});
  PersonNo linda = b.Person('F', "Nash", "Linda",
                            {{pfDateOfBirth, "3 OCT 1950"}, {pfPlaceOfBirth, "Greyhaven, Northmere"}});

  // Relationships. Aldous married twice: his first wife died in 1901.
  RelNo first = b.Couple(
      aldous, marthe,
      {{rfDateOfRel, "12 APR 1875"}, {rfPlaceOfRel, "St Olave, Greyhaven"},
       {rfSourceOfRel, "Greyhaven parish register, marriages 1875"}},
      {edmund, clara, thomas});
  // The same number for Aldous goes into a second relationship, which makes Léon a half-brother of
  // Edmund, Clara and Thomas. The wedding of 1903 must stay later than Marthe's death in 1901.
  b.Couple(aldous, helene, {{rfDateOfRel, "5 SEP 1903"}, {rfPlaceOfRel, "Rouvray, Normandy"}},
           {leon});
  b.Couple(jonas, ingrid, {{rfDateOfRel, "1874"}, {rfPlaceOfRel, "Vällinge, Södermanland"}},
           {greta, nils});
  // Joins the two families of the first generation: Edmund is a child of Aldous and Marthe, Greta
  // of Jonas and Ingrid. Both are thus children in one relationship and spouses in another.
  b.Couple(edmund, greta,
           {{rfDateOfRel, "30 JUN 1900"}, {rfPlaceOfRel, "Aldbrook, Northmere"},
            {rfDateSealToSpouse, "5 OCT 1991"}, {rfPlaceSealToSpouse, "Aldbrook Temple"}},
           {arthur, rose, walter});
  // The divorce has a flag of its own, "Y", beside its date, place and source.
  b.Couple(samuel, clara,
           {{rfDateOfRel, "1899"}, {rfPlaceOfRel, "Greyhaven, Northmere"}, {rfDivorced, "Y"},
            {rfDateOfDivorce, "1910"}, {rfPlaceOfDivorce, "Wexley Cross, Northmere"},
            {rfSourceOfDivorce, "Wexley Cross assize roll 1910"}},
           {mabel}, kClaraPikeNotes);
  b.Couple(arthur, edith, {{rfDateOfRel, "14 FEB 1925"}, {rfPlaceOfRel, "Aldbrook, Northmere"}},
           {harold, joan, peter});
  // An unmarried couple is marked by "N" in rfMarried and has no date or place; the note gives the
  // approximate year instead.
  b.Couple(frank, rose, {{rfMarried, "N"}}, {daisy}, kRoseFrankNotes);
  b.Couple(leon, odile, {{rfDateOfRel, "1930"}, {rfPlaceOfRel, "Rouvray, Normandy"}}, {anais});
  b.Couple(harold, margaret, {{rfDateOfRel, "ABT 1950"}}, {michael, susan});
  b.Couple(dennis, joan, {{rfDateOfRel, "16 AUG 1952"}, {rfPlaceOfRel, "Aldbrook, Northmere"}},
           {paul, karen});
  b.Couple(george, daisy, {{rfDateOfRel, "1949"}}, {linda});

  b.Bookmarks({aldous, harold});
  // The position set for the file is Aldous with his first marriage, which is why only that
  // relationship's number was kept.
  return b.Bytes(aldous, first);
}

// Reads in binary so that line breaks arrive unchanged. ok tells whether the file could be opened:
// an empty file gives true and an empty string, while a missing one gives false.
std::string ReadAll(const char* path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace
}  // namespace norv

// Exits with 0 on success, 1 when a file cannot be read or written or differs, and 2 for wrong
// arguments.
int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  // Built before the arguments are examined, as both modes need it.
  std::string bytes = norv::BuildSample();
  if (args.size() == 2 && args[0] == "--check") {
    bool ok = false;
    std::string existing = norv::ReadAll(argv[2], ok);
    if (!ok) {
      std::fprintf(stderr, "make_sample: cannot read %s\n", argv[2]);
      return 1;
    }
    // A comparison of whole contents, so a single changed byte or converted line ending counts as
    // a difference.
    if (existing != bytes) {
      std::fprintf(stderr, "make_sample: %s differs from the family this program builds\n",
                   argv[2]);
      return 1;
    }
    return 0;
  }
  // A lone argument that begins with "-" is refused, so "make_sample --check" without a file
  // prints the usage and does not create a file named "--check".
  if (args.size() != 1 || args[0].starts_with("-")) {
    std::fputs("usage: make_sample OUT.GEN | make_sample --check FILE.GEN\n", stderr);
    return 2;
  }
  // Binary mode keeps each "\r\n" in the notes as two bytes on platforms that translate line ends;
  // otherwise a fresh file would fail its own --check.
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the test because buffered bytes may reach the disk only now. A failed open or
  // write also leaves the stream in error, so the one test below covers all three steps.
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_sample: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
