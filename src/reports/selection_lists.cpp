// The lists of found records: Current Person (and, as they are built, the other
// selection lists and the LDS list). Each prints the session's find entry list.
#include "reports/blocks.h"
#include "reports/engine.h"
#include "reports/report_units.h"

namespace norv::reports {

namespace {

// A person entry: its block, at "4 - Complete" with every relationship after it, then a
// rule.
void PrintPersonEntry(ReportContext& ctx, PersonNo p) {
  Session& s = ctx.S();
  PersonBlock(ctx, p, ctx.LevelOfDetail);
  if (ctx.LevelOfDetail == 4) {
    s.DisplayContext = 1;
    PersonRelationships(ctx, p);
    s.DisplayContext = 4;
  }
  Rule(ctx, ctx.LevelOfDetail);
}

}  // namespace

void PrintFoundPersons(ReportContext& ctx) {
  Session& s = ctx.S();
  const FindEntryList& list = s.FindEntries;
  for (std::uint32_t n = 1; n <= list.Count() && !ctx.Stopped; ++n) {
    const FindEntry& e = list.At(n);
    if (e.Type == ecPerson) PrintPersonEntry(ctx, e.Number);
  }
}

namespace {

// The person shown in the main window, alone in the find entry list; every repaint
// rebuilds that one-entry list (the run never clears FirstRun, and the list is emptied
// each time so that it cannot collect the person twice).
void CurrentPersonReport(ReportContext& ctx) {
  Session& s = ctx.S();
  s.FindEntries.Clear(false);
  s.FindKind = 1;
  s.FindEntries.Add(s.CurrentPerson, ecPerson, "", "", "");
  PrintFoundPersons(ctx);
}

}  // namespace

void RegisterSelectionReports(ReportRegistry& r) {
  r.Register(ReportKind::CurrentPerson, CurrentPersonReport);
}

}  // namespace norv::reports
