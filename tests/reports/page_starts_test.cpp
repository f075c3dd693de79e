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
    for (PersonNo p = 1; p <= 80; ++p)
      if (s.store.PersonAt(p)) s.FindEntries.Add(p, ecPerson, "", "", "");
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

// What a run drew: its calls from the first that draws (the fonts set while the pages
// before were laid out draw nothing).
std::vector<std::string> Drawn(std::vector<std::string> calls) {
  std::size_t first = 0;
  while (first < calls.size() && calls[first].starts_with("font ")) ++first;
  calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(first));
  return calls;
}

TEST(PageStarts, EveryPageAloneIsThePageOfTheWholeRun) {
  const struct {
    ReportKind kind;
    PersonNo start;
    int level;
  } cases[] = {{ReportKind::DescendantStory, 1, 0},
               {ReportKind::AncestorStory, 80, 0},
               {ReportKind::SelectedPeople, 1, 3},
               {ReportKind::LdsOrdinances, 1, 0},
               {ReportKind::CurrentPerson, 40, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(KindNumber(c.kind));
    test::ReportFixture f(c.kind, OutputTarget::Screen);
    PutChain(f.s.store);
    f.s.CurrentPerson = c.start;
    f.ctx.LevelOfDetail = c.level;
    f.ctx.ReportFont.Size = 12;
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
    for (int page = 1; page <= pages; ++page) {
      SCOPED_TRACE(page);
      f.ctx.UsePageStarts = false;
      SetPageRange(f.ctx, page, page);
      f.Take();
      Output_Report(f.ctx);
      const auto whole = Drawn(f.Take());
      f.ctx.UsePageStarts = true;
      Output_Report(f.ctx);
      EXPECT_EQ(Drawn(f.Take()), whole);
      EXPECT_EQ(f.ctx.LastPageReached, page == pages);
    }
  }
}

}  // namespace
}  // namespace norv::reports
