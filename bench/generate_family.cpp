/*
 * Fills a session's store with an invented family drawn from one seeded number stream, and can
 * return it as the text of a family file. The generator keeps a queue of persons whose marriages
 * are still to be drawn: it takes one from the front, creates partner, relationship and children,
 * and puts the children at the back, until the wanted count is reached. Persons and relationships
 * are built in the session's own edit buffers, so each new record overwrites the one before.
 * Extras are added in a second pass with a stream of their own, once the persons and relationships
 * exist. The order of the draws is part of the result: one draw added or moved changes the values
 * after it.
 */
#include "generate_family.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <deque>
#include <initializer_list>
#include <sstream>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "core/unicode.h"
#include "storage/genfile.h"

namespace norv::bench {
namespace {

// splitmix64: small, fast and the same on every platform and library, which the
// standard distributions are not.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // The state moves on by a fixed odd step and only the returned copy is mixed, so the sequence
  // depends on nothing but the seed and the number of calls so far.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1. For n = 0 it returns 0 without a division by zero, and without taking a
  // number from the stream.
  unsigned Below(unsigned n) { return n == 0 ? 0 : static_cast<unsigned>(Next() % n); }
  // Both ends are included: Between(1, 12) asks Below for one of 12 values, 0 to 11, and adds 1.
  // hi must not be less than lo.
  int Between(int lo, int hi) { return lo + static_cast<int>(Below(static_cast<unsigned>(hi - lo + 1))); }
  // Takes exactly one number whatever p is, 0 and 100 included. Changing a share therefore moves
  // the later draws only through what the guarded branch itself draws.
  bool Percent(unsigned p) { return Below(100) < p; }
  template <class T>
  const T& Pick(const std::vector<T>& v) { return v[Below(static_cast<unsigned>(v.size()))]; }

 private:
  std::uint64_t state_;
};

std::vector<std::string> WordList(std::initializer_list<std::string_view> utf8) {
  return std::vector<std::string>(utf8.begin(), utf8.end());
}

// Word lists, in UTF-8 like every text in memory (their records hold Windows-1252).
struct Words {
  std::vector<std::string> male = WordList(
      {"John", "William", "Thomas", "James", "George", "Henry", "Charles", "Edward", "Arthur",
       "Frederick", "Albert", "Walter", "Harold", "Ernest", "Alfred", "Samuel", "Joseph",
       "Robert", "Richard", "Frank", "Léon", "Émile", "André", "René", "Jörg", "Björn",
       "Søren", "Nils", "Lars", "Pieter", "Hendrik", "Jan", "Karl", "Otto", "François",
       "Jürgen", "Mathias", "Stefan", "Olaf", "Tomás"});
  std::vector<std::string> female = WordList(
      {"Mary", "Elizabeth", "Sarah", "Ann", "Jane", "Margaret", "Emma", "Alice", "Ellen",
       "Florence", "Edith", "Clara", "Rose", "Annie", "Martha", "Hannah", "Louisa", "Harriet",
       "Agnes", "Ada", "Hélène", "Renée", "Zoë", "Chloé", "Anaïs", "Maëlle", "Märta", "Göta",
       "Åsa", "Ingrid", "Greta", "Britt", "Johanna", "Maria", "Anna", "Elsa", "Sofie",
       "Ingeborg", "Karin", "Dörte"});
  std::vector<std::string> surnamePrefix = WordList(
      {"Ash", "Black", "Brad", "Brook", "Crow", "Dal", "Ell", "Fair", "Green", "Hall", "Hart",
       "Holl", "Kings", "Lang", "Marsh", "Mill", "North", "Oak", "Pen", "Ray", "Shel", "Stan",
       "Thorn", "Vard", "West", "Whit", "Wood", "Öster", "Lund", "Berg", "Dé", "Mar"});
  std::vector<std::string> surnameSuffix = WordList(
      {"ford", "ley", "ton", "wood", "well", "by", "den", "ham", "stone", "more", "field", "er",
       "son", "berg", "ström", "qvist", "mont", "court", "ville", "ard"});
  std::vector<std::string> townPrefix = WordList(
      {"Grey", "Ald", "Wex", "Mill", "Stour", "Kes", "Lang", "Rother", "Bram", "Hal", "Ox",
       "Thorn", "Wend", "Mar", "Sel", "Ash", "Cold", "Fen", "High", "Low", "Saint-Aubin-",
       "Väll", "Sönder", "Roskil", "Noord", "Zuid"});
  std::vector<std::string> townSuffix = WordList(
      {"bury", "bridge", "haven", "mouth", "ford", "wick", "stead", "thorpe", "by", "ton",
       "inge", "holm", "dam"});
  std::vector<std::string> regions = WordList(
      {"Northmere", "Eastshire", "Wendland", "Lower Marsh", "Normandy", "Södermanland",
       "Jutland", "Holland", "Brabant", "Île-de-France"});
  std::vector<std::string> occupations = WordList(
      {"Farmer", "Labourer", "Miller", "Carpenter", "Blacksmith", "Weaver", "Baker", "Carter",
       "Schoolmistress", "Teacher", "Seaman", "Fisherman", "Clerk", "Shopkeeper", "Innkeeper",
       "Tailor", "Dressmaker", "Servant", "Shoemaker", "Mason", "Signalman", "Nurse",
       "Physician", "Clergyman", "Lace maker"});
  std::vector<std::string> causes = WordList(
      {"Influenza", "Consumption", "Diphtheria", "Old age", "Drowned", "Scarlet fever",
       "Heart failure", "Accident"});
  std::vector<std::string> titles = WordList({"Dr", "Rev", "Sir", "Capt", "Prof"});
  std::vector<std::string> noteWords = WordList(
      {"the", "family", "lived", "at", "farm", "near", "church", "moved", "to", "in", "after",
       "his", "her", "father", "mother", "brother", "sister", "was", "known", "for", "letters",
       "survive", "from", "this", "time", "according", "register", "census", "gives", "age",
       "as", "and", "a", "son", "daughter", "born", "buried", "married", "witness", "will",
       "proved", "property", "left", "children", "emigrated", "returned", "war", "served",
       "parish", "mill", "house", "lane", "village", "café", "société", "Köln", "sold", "bought",
       "land", "river"});

  // Empty until BuildPools fills them; Pick needs a list with at least one entry.
  std::vector<std::string> places;
  std::vector<std::string> surnames;
};

// Appends to both pools, so it is to be called once for each Words. The surnames are every prefix
// with every suffix, 32 x 20 = 640, and take no random numbers; the places do, and the same place
// can come up more than once among the 600.
void BuildPools(Words& w, Random& rnd) {
  for (const auto& p : w.surnamePrefix)
    for (const auto& s : w.surnameSuffix) w.surnames.push_back(p + s);
  for (int i = 0; i < 600; ++i)
    w.places.push_back(rnd.Pick(w.townPrefix) + rnd.Pick(w.townSuffix) + ", " + rnd.Pick(w.regions));
}

// A stored date: year, optional month and day, optional qualifier digit.
std::string Stored(int year, int month, int day, char qualifier) {
  // Room for the longest form, nine characters with a four-digit year, and the closing zero.
  char buf[16];
  if (qualifier != ' ') {
    // The qualifier stands in the ninth column, after four blanks where month and day would be, so
    // a qualified date carries the year alone: 1850 with '1' gives "1850    1".
    std::snprintf(buf, sizeof buf, "%4d    %c", year, qualifier);
  } else if (day > 0) {
    // Month and day are padded with blanks, not zeros, to keep their columns: 7 March 1850 becomes
    // "1850 3 7".
    std::snprintf(buf, sizeof buf, "%4d%2d%2d", year, month, day);
  } else if (month > 0) {
    std::snprintf(buf, sizeof buf, "%4d%2d", year, month);
  } else {
    std::snprintf(buf, sizeof buf, "%4d", year);
  }
  return buf;
}

class Generator {
 public:
  // The pools are built before anything else is drawn, so they always use the first numbers of the
  // stream.
  Generator(Session& s, const FamilyOptions& o) : s_(s), o_(o), rnd_(o.seed) { BuildPools(w_, rnd_); }

  void Run() {
    // A request for 0 persons still makes one, and one beyond the highest person number is cut to
    // it.
    const unsigned target = std::clamp(o_.persons, 1u, MaxPersonNo);
    if (o_.shape == FamilyShape::Chain) return Chain(target);
    const bool one = o_.shape == FamilyShape::OneFounder;
    // Few founders, so that the family runs over six or seven generations.
    const unsigned founders = one ? 1u : std::max(1u, target / 1000);
    // For 65534 persons this queues 65 founders; below 2000 there is one.
    for (unsigned i = 0; i < founders && Count() < target; ++i) pending_.push_back(Founder());
    while (Count() < target) {
      // The queue can run dry when too many stay single or childless. The usual shape then brings
      // in a new founder. With one founder that would break the common descent, so the last child
      // born gets another turn, as often as it takes.
      if (pending_.empty()) pending_.push_back(one ? lastChild_ : Founder());
      // Taking from the front while children join at the back works through the family roughly
      // generation by generation, so a full count cuts off the youngest and not whole branches.
      PersonNo p = pending_.front();
      pending_.pop_front();
      if (!rnd_.Percent(one ? 97 : 85)) continue;  // stays single
      // About 88 % marry once, 9.6 % twice (12 % x 80 %) and 2.4 % three times (12 % x 20 %).
      int marriages = 1 + (rnd_.Percent(12) ? (rnd_.Percent(20) ? 2 : 1) : 0);
      for (int m = 0; m < marriages && Count() < target; ++m) Family(p, m, target);
    }
  }

 private:
  unsigned Count() const { return s_.store.PersonCount; }

  void Chain(unsigned target) {
    // Everyone in the chain has the same birth year. Even 20 years a generation would pass year
    // 9999 after 450 links, and stored dates have four columns for the year.
    PersonNo parent = Person('M', w_.surnames[0], 1000);
    while (Count() < target) {
      s_.store.NewRelNo();
      // The number just allocated is read back from the store; it has to be taken before another
      // relationship is created.
      const RelNo rel = s_.store.LastRelNo;
      ClearRelationship(s_.rel);
      StoreRelationship(s_.store, s_.extras, s_.rel, rel);
      LinkSpouse(s_.store, parent, rel);
      const PersonNo child = Person('M', w_.surnames[0], 1000);
      LinkChild(s_.store, child, rel);
      parent = child;
    }
  }

  PersonNo Founder() {
    char sex = rnd_.Percent(50) ? 'M' : 'F';
    // A single founder starts in 1400, which leaves room for the many generations needed to reach
    // the count from one person.
    return Person(sex, w_.surnames[rnd_.Below(static_cast<unsigned>(w_.surnames.size()))],
                  o_.shape == FamilyShape::OneFounder ? 1400 : rnd_.Between(1700, 1760));
  }

  std::string BirthLikeDate(int year) {
    unsigned kind = rnd_.Below(100);
    // Days stop at 28 so that each one exists in every month.
    if (kind < 80) return Stored(year, rnd_.Between(1, 12), rnd_.Between(1, 28), ' ');
    if (kind < 88) return Stored(year, rnd_.Between(1, 12), 0, ' ');
    if (kind < 95) return Stored(year, 0, 0, ' ');
    // The remaining 5 % get one of the three qualifier digits, picked by indexing the string.
    return Stored(year, 0, 0, "143"[rnd_.Below(3)]);
  }

  std::string Notes() {
    std::size_t want = static_cast<std::size_t>(rnd_.Between(200, 600));
    // Whole sentences are added until the wanted length is reached, so the text usually ends
    // somewhat beyond it. One sentence in five also ends its line.
    std::string text;
    // Characters, not bytes: the family stays the one that Windows-1252 word lists gave.
    while (CharacterCount(text) < want) {
      std::string sentence = rnd_.Pick(w_.noteWords);
      // Changes a single byte, which works because every note word begins with an ASCII letter. A
      // word starting with an accented letter would not be capitalised here.
      sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
      int words = rnd_.Between(5, 14);
      for (int i = 0; i < words; ++i) sentence += " " + rnd_.Pick(w_.noteWords);
      text += sentence + (rnd_.Percent(20) ? ".\r\n" : ". ");
    }
    return text;
  }

  // Builds the person in the session's buffer, stores it under a new number and returns that
  // number. The caller must not pass last as a reference into that buffer, since it is cleared
  // first, and must not expect its earlier contents to survive.
  PersonNo Person(char sex, const std::string& last, int birthYear) {
    PersonBuffer& b = s_.person;
    ClearPerson(b);
    b.SetField(pfSex, std::string(1, sex));
    b.SetField(pfLastName, last);
    const auto& given = sex == 'M' ? w_.male : w_.female;
    std::string first = rnd_.Pick(given);
    if (rnd_.Percent(30)) first += " " + rnd_.Pick(given);
    b.SetField(pfFirstName, first);
    // One place serves birth, christening, address and usually death, so that a person's records
    // hang together.
    const std::string& home = rnd_.Pick(w_.places);
    const bool consistent = o_.consistentDates;
    if (rnd_.Percent(95)) b.SetField(pfDateOfBirth, BirthLikeDate(birthYear));
    if (rnd_.Percent(85)) b.SetField(pfPlaceOfBirth, home);
    if (rnd_.Percent(40)) b.SetField(pfSourceOfBirth, "Parish register of " + home);
    // The number is drawn only with consistent dates, so this option leaves the stream of the
    // ordinary family untouched.
    const bool mistake = consistent && rnd_.Percent(o_.inconsistentPercent);
    // A mistake needs a christening to show in, so it forces one; the others have one in 30 % of
    // cases.
    if (mistake || rnd_.Percent(30)) {
      if (!consistent)
        b.SetField(pfDateOfChristening, Stored(birthYear, rnd_.Between(1, 12), rnd_.Between(1, 28), ' '));
      else if (mistake)
        b.SetField(pfDateOfChristening, Stored(birthYear - 1, rnd_.Between(1, 12), rnd_.Between(1, 28), ' '));
      else
        b.SetField(pfDateOfChristening, b.Field(pfDateOfBirth));
      // The three cases above: any day of the birth year, which may fall before the birth; the
      // year before, such as 1849 for a birth in 1850; or an exact copy of the birth date, with
      // the same precision and qualifier.
      b.SetField(pfPlaceOfChristening, home);
      if (rnd_.Percent(50)) b.SetField(pfSourceOfChristening, "Baptisms " + std::to_string(birthYear));
    }
    // Without consistent dates, one in ten dies by the age of five and the rest live 20 to 95
    // years.
    int lifespan = consistent       ? rnd_.Between(75, 95)
                   : rnd_.Percent(10) ? rnd_.Between(0, 5)
                                      : rnd_.Between(20, 95);
    int deathYear = birthYear + lifespan;
    // Someone born in 1940 with a lifespan of 90 would die in 2030 and so gets no death or burial.
    // One in ten of those who could have died also goes without a record of it.
    if (deathYear < 2024 && rnd_.Percent(90)) {
      b.SetField(pfDateOfDeath, BirthLikeDate(deathYear));
      const std::string& where = rnd_.Percent(70) ? home : rnd_.Pick(w_.places);
      if (rnd_.Percent(80)) b.SetField(pfPlaceOfDeath, where);
      if (rnd_.Percent(10)) b.SetField(pfCauseOfDeath, rnd_.Pick(w_.causes));
      if (rnd_.Percent(20)) b.SetField(pfSourceOfDeath, "Burial register of " + where);
      if (rnd_.Percent(50)) {
        b.SetField(pfDateOfBurial, consistent ? b.Field(pfDateOfDeath)
                                              : Stored(deathYear, rnd_.Between(1, 12), rnd_.Between(1, 28), ' '));
        b.SetField(pfPlaceOfBurial, "Churchyard, " + where);
      }
    }
    if (rnd_.Percent(40)) b.SetField(pfOccupation, rnd_.Pick(w_.occupations));
    if (rnd_.Percent(10)) b.SetField(pfReligion, rnd_.Percent(70) ? "Church of England" : "Lutheran");
    if (rnd_.Percent(3)) b.SetField(pfTitle, rnd_.Pick(w_.titles));
    if (rnd_.Percent(5)) b.SetField(pfPlaceOfAddress, std::to_string(rnd_.Between(1, 120)) + " Mill Lane, " + home);
    if (rnd_.Percent(5)) b.SetField(pfREFN, "R" + std::to_string(rnd_.Between(1000, 99999)));
    if (rnd_.Percent(3)) {
      // Half of these entries hold only a digit in the qualifier column, behind eight blanks, with
      // no year at all.
      b.SetField(pfDateOfLdsBaptism, rnd_.Percent(50) ? Stored(rnd_.Between(1960, 2000), 0, 0, ' ')
                                                      : std::string("        5"));
      b.SetField(pfPlaceOfLdsBaptism, "Aldbrook Temple");
    }
    if (rnd_.Percent(o_.notesPercent)) b.SetNotes(Notes());
    s_.store.NewPersonNo();
    PersonNo n = s_.store.LastPersonNo;
    StorePerson(s_.store, s_.extras, b, n);
    // The list is indexed by person number, so number n needs n + 1 entries; entry 0 belongs to
    // nobody.
    if (birth_.size() <= n) birth_.resize(n + 1u);
    // The true year is kept here because the stored birth date may be missing. Family computes its
    // years and age limits from this one.
    birth_[n] = birthYear;
    return n;
  }

  // One relationship of p with a new partner (or none: a single parent) and its children.
  void Family(PersonNo p, int marriage, unsigned target) {
    const char sex = SexOf(s_.store, p);
    // Read before a partner is created, as Person may enlarge birth_.
    const int pYear = birth_[p];
    PersonNo partner = 0;
    // With one founder few partners marry in, so that nearly everybody descends from him.
    const bool one = o_.shape == FamilyShape::OneFounder;
    // A partner joins in 8 % of cases with one founder and in 99 % otherwise. The partner counts
    // towards the target but is not queued, so only p's own turn brings further marriages.
    if (one ? rnd_.Percent(8) : !rnd_.Percent(1))
      partner = Person(sex == 'M' ? 'F' : 'M',
                       w_.surnames[rnd_.Below(static_cast<unsigned>(w_.surnames.size()))],
                       pYear + rnd_.Between(-6, 6));
    // Without a partner one of the two stays 0, which means nobody and is tested before each link
    // and age check below.
    PersonNo husband = sex == 'M' ? p : partner;
    PersonNo wife = sex == 'M' ? partner : p;

    RelationshipBuffer& r = s_.rel;
    ClearRelationship(r);
    // For p born in 1800 the first marriage falls in 1820 to 1832, the second in 1828 to 1840 and
    // the third in 1836 to 1848.
    const int relYear = pYear + 20 + marriage * 8 + rnd_.Between(0, 12);
    const std::string& place = rnd_.Pick(w_.places);
    if (rnd_.Percent(4)) {
      r.SetField(rfMarried, "N");
    } else {
      r.SetField(rfDateOfRel, BirthLikeDate(relYear));
      if (rnd_.Percent(80)) r.SetField(rfPlaceOfRel, place);
      if (rnd_.Percent(30)) r.SetField(rfSourceOfRel, "Marriages " + std::to_string(relYear) + ", " + place);
    }
    if (rnd_.Percent(5)) {
      r.SetField(rfDivorced, "Y");
      r.SetField(rfDateOfDivorce, Stored(relYear + rnd_.Between(3, 20), 0, 0, ' '));
      if (rnd_.Percent(50)) r.SetField(rfPlaceOfDivorce, place);
    }
    if (rnd_.Percent(3)) r.SetNotes(Notes());
    s_.store.NewRelNo();
    const RelNo rel = s_.store.LastRelNo;
    StoreRelationship(s_.store, s_.extras, r, rel);
    if (husband) LinkSpouse(s_.store, husband, rel);
    // Both links are made only after the relationship has its number and has been stored.
    if (wife) LinkSpouse(s_.store, wife, rel);

    // Family sizes 0 to 8, most often two or three.
    static constexpr std::array<unsigned, 9> weights = {10, 14, 20, 18, 14, 9, 7, 5, 3};
    // The weights add up to 100 and are summed until they pass the roll. A roll of 50 passes 10,
    // 24 and 44 and stops at 62, which gives three children. If the sum fell below 100, a high
    // roll would run off the table and give nine.
    unsigned roll = rnd_.Below(100), children = 0;
    for (unsigned acc = 0; children < weights.size(); ++children) {
      acc += weights[children];
      if (roll < acc) break;
    }
    // Raises the 24 % with no child or one to two children, so that a line in which few partners
    // marry in keeps growing.
    if (one) children = std::max(children, 2u);
    // Children take the father's family name, the mother's when she is alone.
    LoadPerson(s_.store, s_.extras, s_.person, husband ? husband : p);
    // Has to be a copy: Person clears and refills the same buffer for every child.
    const std::string last = s_.person.Field(pfLastName);
    int year = relYear;
    for (unsigned c = 0; c < children && Count() < target; ++c) {
      year += rnd_.Between(1, 3);
      // The single founder's line may run past 2023, because it has no new founders to fill up the
      // count.
      if (year > 2023 && !one) break;
      // A mother born in 1800 can have a child in 1845, not in 1846. As everyone lives at least 75
      // years with this option, both parents are still alive at the birth. Years only rise, so the
      // first one too late ends the family.
      if (o_.consistentDates &&
          ((husband && year > birth_[husband] + 70) || (wife && year > birth_[wife] + 45)))
        break;
      PersonNo child = Person(rnd_.Percent(51) ? 'M' : 'F', last, year);
      LinkChild(s_.store, child, rel);
      pending_.push_back(child);
      lastChild_ = child;
    }
    // Done once, after the last child is linked, instead of after each one.
    SortChildren(s_.store, rel);
  }

  Session& s_;
  // Held by reference, so the options must outlive the generator.
  const FamilyOptions& o_;
  Random rnd_;
  Words w_;
  // Persons whose marriages have not been drawn yet, oldest entry first.
  std::deque<PersonNo> pending_;
  std::vector<int> birth_;
  // Starts at the founder's number, so that a founder who stayed single or childless is tried
  // again.
  PersonNo lastChild_ = 1;
};

ExtraLine Line(std::string tag, std::string value, std::vector<ExtraLine> sub = {}) {
  ExtraLine l;
  l.Tag = std::move(tag);
  l.Value = std::move(value);
  l.Sub = std::move(sub);
  return l;
}

// The key is the one AddExtras gives its source records, "S" and a number from 1, so source must
// lie within the number of records made there.
ExtraLine SourceCitation(unsigned source, unsigned page) {
  ExtraLine l = Line("SOUR", {}, {Line("PAGE", "folio " + std::to_string(page))});
  l.Pointer = ExtraPointer::Record;
  l.Key = "S" + std::to_string(source);
  return l;
}

void AddExtras(Session& s, std::uint64_t seed) {
  // A separate stream, so the persons and relationships are the same with and without extras for a
  // given seed.
  Random rnd(seed ^ 0x5EEDull);
  Words w;
  BuildPools(w, rnd);
  std::vector<std::string> places;
  for (const auto& p : w.places) places.push_back(p);
  // Citations and repository links draw their numbers from these same bounds, so each key they
  // name gets a record in the loops at the end.
  constexpr unsigned Sources = 2000, Repositories = 100;
  auto year = [&] { return std::to_string(rnd.Between(1750, 1950)); };
  // Brings the limits up to date before the loops below run up to them.
  s.store.UpdateScanLimits();
  for (unsigned n = 1; n <= s.store.PersonScanLimit; ++n) {
    // Numbers up to the limit may have no person behind them; such slots get no extras.
    if (!s.store.PersonAt(n)) continue;
    RecordExtras& e = s.extras.EditPerson(static_cast<PersonNo>(n));
    if (rnd.Percent(60))
      e.Facts.push_back(Line("RESI", {}, {Line("DATE", "ABT " + year()), Line("PLAC", rnd.Pick(places)),
                                          SourceCitation(1 + rnd.Below(Sources), rnd.Below(400))}));
    if (rnd.Percent(30))
      e.Facts.push_back(Line("EVEN", {}, {Line("TYPE", "Census"), Line("DATE", year()),
                                          Line("PLAC", rnd.Pick(places))}));
    if (rnd.Percent(15))
      e.Facts.push_back(Line("OBJE", {}, {Line("FILE", "photos/person" + std::to_string(n) + ".jpg",
                                               {Line("FORM", "jpg")})}));
    if (rnd.Percent(5)) {
      ExtraLine asso = Line("ASSO", {}, {Line("RELA", "Godparent")});
      asso.Pointer = ExtraPointer::Person;
      asso.Number = static_cast<PersonNo>(1 + rnd.Below(s.store.PersonScanLimit));
      // The drawn number may be an empty slot, and then the association is dropped.
      if (s.store.PersonAt(asso.Number)) e.Facts.push_back(asso);
    }
    if (rnd.Percent(10)) {
      // A buffer of its own leaves the session's edit buffer alone.
      PersonBuffer b;
      ClearPerson(b);
      LoadPerson(s.store, s.extras, b, static_cast<PersonNo>(n));
      // The original line is stored together with the value the field holds now, which is why the
      // person had to be loaded.
      e.Originals.push_back(FieldOriginal{{FieldValue{pfDateOfBirth, b.Field(pfDateOfBirth)}},
                                          Line("DATE", "BET " + year() + " AND " + year())});
    }
    // Windows-1252, which the records hold, has no letter Ł, so the true spelling is kept beside
    // the one the record can carry.
    if (rnd.Percent(5)) e.Texts.push_back(TrueText{pfFirstName, "Lukasz", "Łukasz"});
  }
  for (unsigned n = 1; n <= s.store.RelScanLimit; ++n)
    if (s.store.RelationshipAt(n) && rnd.Percent(50))
      s.extras.EditRelationship(static_cast<RelNo>(n))
          .Facts.push_back(Line("MARB", {}, {Line("DATE", year()), Line("PLAC", rnd.Pick(places))}));
  for (unsigned i = 1; i <= Sources; ++i) {
    // This line only points to a repository by key; the repository itself is a file record of its
    // own, added further down.
    ExtraLine repo = Line("REPO", {});
    repo.Pointer = ExtraPointer::Record;
    repo.Key = "R" + std::to_string(1 + rnd.Below(Repositories));
    ExtraLine r = Line("SOUR", {}, {Line("TITL", "Parish registers of " + rnd.Pick(places)),
                                    Line("AUTH", "Church of " + rnd.Pick(places)),
                                    Line("PUBL", "Microfilm " + std::to_string(rnd.Below(100000))),
                                    repo});
    r.Key = "S" + std::to_string(i);
    s.extras.EditFileRecords().push_back(std::move(r));
  }
  for (unsigned i = 1; i <= Repositories; ++i) {
    ExtraLine r = Line("REPO", {}, {Line("NAME", "Archive of " + rnd.Pick(places))});
    r.Key = "R" + std::to_string(i);
    s.extras.EditFileRecords().push_back(std::move(r));
  }
}

}  // namespace

void GenerateFamily(Session& s, const FamilyOptions& options) {
  // Must come first: the generator adds to whatever the store holds and counts those persons
  // towards its target.
  ResetStore(s);
  Generator(s, options).Run();
  // Runs after the whole family exists, because an association can point to any person, also one
  // with a higher number.
  if (options.extras) AddExtras(s, options.seed);
  s.CurrentPerson = s.store.PersonCount > 0 ? 1 : 0;
  // A family of one person has no relationship, so the current one is then 0.
  s.CurrentRelationship = s.store.RelCount > 0 ? 1 : 0;
}

std::string GenerateFamilyGen(const FamilyOptions& options) {
  Session s;
  GenerateFamily(s, options);
  std::ostringstream out;
  WriteGen(out, s);
  return out.str();
}

}  // namespace norv::bench
