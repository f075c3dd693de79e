// A page laid out alone from where the preparing run saw it begin is the page a run from
// page 1 draws, for each report that takes up its work at a page's start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records.h"
#include "reports/run.h"
#include "support/records_fixture.h"
#include "support/report_fixture.h"

namespace norv::reports {
namespace {

struct FindEveryone : ReportHost {
  void FindSelection(Session& s, std::string_view) override {
    s.FindEntries.Clear(false);
    s.store.UpdateScanLimits();
    for (unsigned p = 1; p <= s.store.PersonScanLimit; ++p)
      if (s.store.PersonAt(p)) s.FindEntries.Add(static_cast<PersonNo>(p), ecPerson, "", "", "");
    s.FindKind = 1;
    s.ReloadRequested = true;
  }
};

// Eighty generations of one line, each person with a note of a few lines.
void PutChain(RecordStore& s) {
  for (PersonNo p = 1; p <= 80; ++p) {
    test::PutPerson(s, p, p % 2 ? "M" : "F", "Chain", "Person" + std::to_string(p),
                    std::to_string(1500 + p) + " 1 1");
    PersonBuffer b;
    LoadPerson(s, b, p);
    std::string note = "A note of person " + std::to_string(p) + ".";
    for (int w = 0; w < static_cast<int>(p % 7) * 12; ++w) note += " word" + std::to_string(w);
    b.SetNotes(note + "\r\nA second line.");
    StorePerson(s, b, p);
  }
  for (RelNo r = 1; r < 80; ++r) test::PutFamily(s, r, r % 2 ? r : 0, r % 2 ? 0 : r, {static_cast<PersonNo>(r + 1)});
}

// Notes of a few lines (one private) on every third person.
void PutNotes(RecordStore& s, PersonNo p) {
  if (p % 3) return;
  PersonBuffer b;
  LoadPerson(s, b, p);
  std::string note = "Lived at the mill of person " + std::to_string(p) + ".";
  for (int w = 0; w < static_cast<int>(p % 5) * 9; ++w) note += " more" + std::to_string(w);
  b.SetNotes(note + "\r\n# private line\r\nLast line.");
  StorePerson(s, b, p);
}

void SetDeath(RecordStore& s, PersonNo p, std::string_view date) {
  PersonBuffer b;
  LoadPerson(s, b, p);
  b.SetField(pfDateOfDeath, date);
  StorePerson(s, b, p);
}

// Five generations below the couple 1 and 2, three children to a family (two in every
// other one), each child but the last generation married to a newcomer: the first son
// marries twice, two cousins marry each other (their family is reached from both), a
// family name of its own for every seventh person, and every fifth person dead before
// being born.
void PutDescendants(RecordStore& s) {
  PersonNo next = 1;
  RelNo rel = 0;
  auto person = [&](int generation, const char* sex) {
    const PersonNo p = next++;
    const std::string family = p % 11 == 0 ? std::string() : "Fam" + std::to_string(p % 7 ? p % 130 : p);
    test::PutPerson(s, p, sex, family, "Given" + std::to_string(p), std::to_string(1700 + 25 * generation) + " 4 1");
    if (p % 5 == 0) SetDeath(s, p, std::to_string(1690 + 25 * generation) + " 2 1");
    PutNotes(s, p);
    return p;
  };
  auto family = [&](PersonNo h, PersonNo w) {
    test::PutRelationship(s, ++rel);
    if (h) LinkSpouse(s, h, rel);
    if (w) LinkSpouse(s, w, rel);
    return rel;
  };
  struct Couple {
    RelNo r;
    int generation;
  };
  std::vector<Couple> couples{{family(person(1, "M"), person(1, "F")), 1}};
  std::vector<PersonNo> cousins;
  for (std::size_t i = 0; i < couples.size(); ++i) {
    const auto [r, generation] = couples[i];
    const int children = 2 + static_cast<int>(r % 2);
    for (int c = 0; c < children; ++c) {
      const bool son = c % 2 == 0;
      const PersonNo child = person(generation + 1, son ? "M" : "F");
      LinkChild(s, child, r);
      if (generation + 1 >= 5) continue;
      if (generation + 1 == 4 && c == 0 && cousins.size() < 2) {
        cousins.push_back(child);  // married below to a cousin
        continue;
      }
      const PersonNo spouse = person(generation + 1, son ? "F" : "M");
      couples.push_back({son ? family(child, spouse) : family(spouse, child), generation + 1});
      if (generation == 1 && c == 0) couples.push_back({family(child, person(generation + 1, "F")), generation + 1});
    }
    SortChildren(s, r);
  }
  // The cousins are both sons: the family is the first's as husband, the second's too.
  if (cousins.size() == 2) couples.push_back({family(cousins[0], cousins[1]), 4});
}

// Eight generations of ancestors above person 1 (the parents of k are 2k and 2k + 1 in
// relationship k), each couple with a second child; person 61 is a child of family 60,
// so that family is reached twice.
void PutPedigree(RecordStore& s) {
  for (PersonNo p = 1; p < 256; ++p) {
    int generation = 0;
    for (PersonNo q = p; q > 1; q /= 2) ++generation;
    test::PutPerson(s, p, p % 2 ? (p == 1 ? "M" : "F") : "M", "Line" + std::to_string(p % 40),
              "Anc" + std::to_string(p), std::to_string(1900 - 25 * generation) + " 6 1");
    PutNotes(s, p);
  }
  for (RelNo k = 1; k < 128; ++k) {
    const PersonNo sibling = static_cast<PersonNo>(255 + k);
    test::PutPerson(s, sibling, "F", "Line" + std::to_string(k % 40), "Sib" + std::to_string(k), "1800 1 1");
    test::PutRelationship(s, k);
    LinkSpouse(s, static_cast<PersonNo>(2 * k), k);
    LinkSpouse(s, static_cast<PersonNo>(2 * k + 1), k);
    if (k != 61) LinkChild(s, k, k);
    LinkChild(s, sibling, k);
  }
  LinkChild(s, 61, 60);
  for (RelNo k : {RelNo{60}, RelNo{61}}) SortChildren(s, k);
}

// What a run drew: its calls from the first that draws (the fonts set while the pages
// before were laid out draw nothing).
std::vector<std::string> Drawn(std::vector<std::string> calls) {
  std::size_t first = 0;
  while (first < calls.size() && calls[first].starts_with("font ")) ++first;
  calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(first));
  return calls;
}

// What a run leaves behind besides its pages: the find list and the records' marks. A
// story turns the S of each child it names into T, which only the story reads, and as an
// S: a page laid out alone leaves the children of the pages before with their S.
struct LeftBehind {
  std::vector<std::uint32_t> found;
  std::string marks;
  bool operator==(const LeftBehind&) const = default;
};

LeftBehind Left(Session& s) {
  LeftBehind out;
  for (std::uint32_t n = 1; n <= s.FindEntries.Count(); ++n) out.found.push_back(s.FindEntries.At(n).Number);
  s.store.UpdateScanLimits();
  for (unsigned p = 1; p <= s.store.PersonScanLimit; ++p)
    if (s.store.PersonAt(p)) {
      const char mark = PersonMark(s.store, static_cast<PersonNo>(p));
      out.marks += mark == 'T' ? 'S' : mark;
    }
  out.marks += '|';
  for (unsigned r = 1; r <= s.store.RelScanLimit; ++r)
    if (s.store.RelationshipAt(r)) out.marks += RelationshipMark(s.store, static_cast<RelNo>(r));
  return out;
}

struct Case {
  const char* name;
  ReportKind kind;
  void (*family)(RecordStore&);
  PersonNo start;
  int level;
  int levels = 99;
  void (*options)(reports::ReportContext&) = nullptr;
  int fontSize = 12;
};

void Check(const Case& c) {
  SCOPED_TRACE(c.name);
  test::ReportFixture f(c.kind, OutputTarget::Screen);
  c.family(f.s.store);
  f.s.CurrentPerson = c.start;
  f.ctx.LevelOfDetail = c.level;
  f.ctx.NrOfLevels = c.levels;
  f.ctx.ReportFont.Size = c.fontSize;
  if (c.options) c.options(f.ctx);
  FindEveryone find;
  f.ctx.host = &find;
  // The preparing run: the whole report, noting where each page begins.
  f.ctx.RecordPageStarts = true;
  SetPageRange(f.ctx, 1, 1 << 30);
  ASSERT_TRUE(Output_Report(f.ctx));
  f.ctx.RecordPageStarts = false;
  f.ctx.FirstRun = false;
  const int pages = f.ctx.PagesStarted;
  if (c.kind != ReportKind::CurrentPerson) {
    EXPECT_GT(pages, 2);
  }
  // Every page begins at an item of its own, the later ones past the first.
  ASSERT_EQ(f.ctx.PageStarts.size(), static_cast<std::size_t>(pages));
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    if (page > 1) {
      EXPECT_GT(f.ctx.PageStarts[static_cast<std::size_t>(page - 1)].Item, 0u);
    }
    f.ctx.UsePageStarts = false;
    SetPageRange(f.ctx, page, page);
    f.Take();
    Output_Report(f.ctx);
    const auto whole = Drawn(f.Take());
    const LeftBehind wholeLeft = Left(f.s);
    f.ctx.UsePageStarts = true;
    Output_Report(f.ctx);
    EXPECT_EQ(Drawn(f.Take()), whole);
    EXPECT_EQ(f.ctx.LastPageReached, page == pages);
    EXPECT_TRUE(Left(f.s) == wholeLeft);
  }
}

TEST(PageStarts, EveryPageAloneIsThePageOfTheWholeRun) {
  using reports::ReportContext;
  const Case cases[] = {
      {"descendant story", ReportKind::DescendantStory, PutChain, 1, 0},
      {"ancestor story", ReportKind::AncestorStory, PutChain, 80, 0},
      {"selected people", ReportKind::SelectedPeople, PutChain, 1, 3},
      {"LDS", ReportKind::LdsOrdinances, PutChain, 1, 0},
      {"current person", ReportKind::CurrentPerson, PutChain, 40, 4},
      {"descendant tree, chain", ReportKind::DescendantTree, PutChain, 1, 1},
      {"descendant tree, brief", ReportKind::DescendantTree, PutDescendants, 1, 1},
      {"descendant tree, notes", ReportKind::DescendantTree, PutDescendants, 1, 3, 99,
       [](ReportContext& ctx) { ctx.Page.PrintGen = true; }},
      {"descendant tree, complete, three generations", ReportKind::DescendantTree, PutDescendants, 1, 4, 3},
      {"descendant tree, start points", ReportKind::DescendantTree, PutDescendants, 1, 1, 99,
       [](ReportContext& ctx) { ctx.Options.FindStartPoints = true; }},
      {"ancestor tree", ReportKind::AncestorTree, PutPedigree, 1, 1},
      {"ancestor tree, siblings, notes", ReportKind::AncestorTree, PutPedigree, 1, 3, 99,
       [](ReportContext& ctx) { ctx.Options.ShowSiblingsOfParents = true; }},
      {"ancestor tree, siblings, five generations", ReportKind::AncestorTree, PutPedigree, 1, 2, 5,
       [](ReportContext& ctx) { ctx.Options.ShowSiblingsOfParents = true; }},
      {"family group, brief", ReportKind::FamilyGroup, PutDescendants, 1, 1},
      {"family group, notes", ReportKind::FamilyGroup, PutDescendants, 1, 3},
      {"family group, complete, three generations", ReportKind::FamilyGroup, PutDescendants, 1, 4, 3},
      {"family summary", ReportKind::FamilySummary, PutDescendants, 1, 1},
      {"family summary, counts", ReportKind::FamilySummary, PutDescendants, 1, 1, 99,
       [](ReportContext& ctx) { ctx.Options.ShowCountMaleFemale = true; }},
      {"date check", ReportKind::DateCheck, PutDescendants, 1, 1},
      {"date check, copied to the find list", ReportKind::DateCheck, PutDescendants, 1, 1, 99,
       [](ReportContext& ctx) { ctx.Options.CopyToFindList = true; }},
  };
  for (const Case& c : cases) Check(c);
}

}  // namespace
}  // namespace norv::reports
