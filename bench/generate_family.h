#pragma once
// Builds large, realistic family files for the benchmarks: founders and their
// descendants over several generations, families of 0 to 8 children, second and third
// marriages, a few divorces and unmarried couples, names with accented letters,
// places, sources, dates with and without qualifiers, and notes of a few hundred
// characters. The same options always give the same family, byte for byte.
#include <cstdint>
#include <string>

#include "storage/session.h"

namespace norv::bench {

// Founders: a few founders per thousand persons, the usual shape. OneFounder: everybody
// but the few partners who married in descends from person 1 (about 60,000 descendants
// in a full file). Chain: person n + 1 is the only child of person n, each a single
// parent: one generation per person.
enum class FamilyShape { Founders, OneFounder, Chain };

struct FamilyOptions {
  // Persons to create, 1 to 65534.
  unsigned persons = 65534;
  std::uint64_t seed = 1;
  // Share of persons with notes, in percent.
  unsigned notesPercent = 8;
  FamilyShape shape = FamilyShape::Founders;
  // Off: dates as they come, so that most people have at least one pair of dates that
  // cannot both be right (a christening before the birth, a child after a parent's
  // death). On: the dates of every person agree with each other and with the family's
  // (christened on the day of birth, buried on the day of death, everyone lives 75 to 95
  // years, no child after its mother is 45 or its father 70), except that
  // inconsistentPercent of the persons are christened the year before their birth, as a
  // real family file has a few mistakes.
  bool consistentDates = false;
  unsigned inconsistentPercent = 3;
  // Extras as an import from another program leaves them, about five lines a person (what
  // the shared GEDCOM files of other programs have beyond what the records hold): a
  // residence with date, place and a source citation, a census event, a photo, an
  // association with another person, the original of a changed birth date or the true
  // text of a name, each for some of the persons; half the relationships a second event;
  // a few thousand source and repository records.
  bool extras = false;
};

// Fills s with a generated family through the store's own operations (NewPersonNo,
// StorePerson, LinkSpouse, LinkChild, SortChildren ...). s is reset first. The
// relationship count follows from the persons, about a quarter of their number.
void GenerateFamily(Session& s, const FamilyOptions& options);

// The GEN file bytes of the family GenerateFamily builds with these options.
std::string GenerateFamilyGen(const FamilyOptions& options);

}  // namespace norv::bench
