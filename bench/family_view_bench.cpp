// A click in the family view of a 65534-person file: the person has 30 brothers and
// sisters, each married twice, so the Individuals list holds 93 lines. Each click
// recomputes the family and refills the lists it names, as the window does, without the
// widgets. The reference, measured in the same run, is the floor of that work: the
// display line of every person and relationship the lists show, loaded once each.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/display.h"
#include "generate_family.h"
#include "mainwindow/family_view.h"
#include "storage/session.h"

namespace norv::bench {
namespace {

constexpr int Siblings = 31;

struct Fixture {
  Session s;
  FamilyView v;
  FamilyLines lines;
  std::vector<PersonNo> kids;
};

PersonNo AddPerson(Session& s, char sex, const char* last, const std::string& first) {
  ClearPerson(s.person);
  s.person.SetField(pfSex, std::string(1, sex));
  s.person.SetField(pfLastName, last);
  s.person.SetField(pfFirstName, first);
  s.person.SetField(pfDateOfBirth, "19001231");
  s.store.NewPersonNo();
  StorePerson(s.store, s.extras, s.person, s.store.LastPersonNo);
  return s.store.LastPersonNo;
}

RelNo AddCouple(Session& s, PersonNo h, PersonNo w) {
  ClearRelationship(s.rel);
  s.rel.SetField(rfDateOfRel, "19250601");
  s.store.NewRelNo();
  RelNo r = s.store.LastRelNo;
  StoreRelationship(s.store, s.extras, s.rel, r);
  LinkSpouse(s.store, h, r);
  LinkSpouse(s.store, w, r);
  return r;
}

Fixture& Family() {
  static Fixture* f = [] {
    auto* fx = new Fixture;
    Session& s = fx->s;
    // The generated family fills the file up to the persons added here.
    GenerateFamily(s, FamilyOptions{MaxPersonNo - 2 - Siblings - 2 * Siblings});
    s.dates.DisplayMonthNames = {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    s.language.LanguageLabel[13] = "Married";
    PersonNo dad = AddPerson(s, 'M', "Benchley", "Father");
    PersonNo mum = AddPerson(s, 'F', "Benchley", "Mother");
    RelNo parents = AddCouple(s, dad, mum);
    for (int i = 0; i < Siblings; ++i) {
      const char sex = i % 2 ? 'F' : 'M';
      PersonNo k = AddPerson(s, sex, "Benchley", "Child " + std::to_string(i));
      LinkChild(s.store, k, parents);
      fx->kids.push_back(k);
      for (int j = 0; j < 2; ++j) {
        PersonNo spouse = AddPerson(s, sex == 'M' ? 'F' : 'M', "Spouse", std::to_string(j));
        if (sex == 'M') AddCouple(s, k, spouse);
        else AddCouple(s, spouse, k);
      }
    }
    SortChildren(s.store, parents);
    if (s.store.PersonCount != MaxPersonNo) std::abort();
    DisplayFirstPosition(s, fx->v, fx->kids[0], 0);
    BuildFamilyLines(s, fx->v, fx->lines);
    return fx;
  }();
  return *f;
}

// Clicks in the Individuals list, walking over every line: person lines move to a
// sibling, relationship lines choose a marriage. The highlighted relationship line is
// stepped over, since clicking it would leave the siblings for the spouse's family.
void BM_ClickIndividuals(benchmark::State& state) {
  Fixture& f = Family();
  DisplayFirstPosition(f.s, f.v, f.kids[0], 0);
  BuildFamilyLines(f.s, f.v, f.lines);
  const int count = static_cast<int>(f.v.IndividualEntries.size());
  int line = 0;
  for (auto _ : state) {
    line = (line + 7) % count;
    if (line + 1 == f.v.CurrentRelationshipLine) line = (line + 1) % count;
    FamilyClick(f.s, f.v, '3', line);
    BuildFamilyLines(f.s, f.v, f.lines);
    benchmark::DoNotOptimize(f.lines.ListBox4.size());
  }
  state.counters["lines"] = static_cast<double>(f.lines.ListBox3.size());
}
BENCHMARK(BM_ClickIndividuals)->Unit(benchmark::kMillisecond);

// Up to the parents and back down to a child: every list is refilled each time.
void BM_ClickParentsAndChildren(benchmark::State& state) {
  Fixture& f = Family();
  DisplayFirstPosition(f.s, f.v, f.kids[0], 0);
  bool up = true;
  int child = 0;
  for (auto _ : state) {
    if (up) {
      FamilyClick(f.s, f.v, '1', 0);
    } else {
      child = (child + 5) % Siblings;
      FamilyClick(f.s, f.v, '4', child);
    }
    up = !up;
    BuildFamilyLines(f.s, f.v, f.lines);
    benchmark::DoNotOptimize(f.lines.ListBox3.size());
  }
}
BENCHMARK(BM_ClickParentsAndChildren)->Unit(benchmark::kMillisecond);

// The reference: each person and relationship line of a full redraw loaded once.
void BM_ReferenceDisplayLines(benchmark::State& state) {
  Fixture& f = Family();
  DisplayFirstPosition(f.s, f.v, f.kids[0], 0);
  std::vector<PersonNo> persons;
  std::vector<RelNo> rels;
  for (const IndividualEntry& e : f.v.IndividualEntries) {
    persons.push_back(e.Person);
    if (e.Rel) rels.push_back(e.Rel);
  }
  for (auto _ : state) {
    for (PersonNo p : persons) LoadPersonLineSubst(f.s, p);
    for (RelNo r : rels) {
      LoadRelationshipLine(f.s, r);
      LoadPersonLineSubst(f.s, PartnerOf(f.s.store, WifeOf(f.s.store, r), r));
    }
    benchmark::DoNotOptimize(f.s.texts.DisplayLine.size());
  }
}
BENCHMARK(BM_ReferenceDisplayLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace norv::bench

BENCHMARK_MAIN();
