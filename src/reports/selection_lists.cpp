// The lists of found records: Current Person, Selected People, Marriages, Places and
// Sources, and the LDS list. Each prints the session's find entry list.
#include "core/dates.h"
#include "core/display.h"
#include "core/records.h"
#include "core/text.h"
#include "reports/blocks.h"
#include "reports/engine.h"
#include "reports/report_units.h"
#include "search/find_list.h"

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

// A marriage entry: the partner it is listed under first, the date, the other partner.
void PrintMarriageEntry(ReportContext& ctx, const FindEntry& e) {
  Session& s = ctx.S();
  const RelNo r = e.Number;
  if (!s.store.RelationshipAt(r)) return;
  const PersonNo husband = HusbandOf(s.store, r), wife = WifeOf(s.store, r);
  LoadRelationshipDates(s, r);
  // The date without the padding of its stored parts ("ABT        1950").
  const std::string date = TrimBoth(CollapseBlanks(s.texts.RelDateText));
  auto name = [&](PersonNo p) -> std::string {
    if (!p || !s.store.PersonAt(p)) return {};
    LoadPersonLine(s, p);
    return s.texts.DisplayName;
  };
  const bool husbandFirst = e.Type == ecMarriageHusband;
  const std::string first = name(husbandFirst ? husband : wife);
  const std::string second = name(husbandFirst ? wife : husband);
  TreeLine(ctx, first + "  (" + date + ")  " + second);
}

// The place or source of an entry: its first key, but the second where the sort put a
// family name first.
std::string_view PlaceKey(const Session& s, std::uint32_t n) {
  return s.FindSortOrder == soFamilyNameThenPlace ? s.FindEntries.Key2(n) : s.FindEntries.Key1(n);
}

void PrintPlaceEntry(ReportContext& ctx, std::uint32_t n) {
  Session& s = ctx.S();
  if (ctx.LevelOfDetail != 1) {
    TreeLine(ctx, EntryLine(s, n));
    return;
  }
  // Summary: one line per value.
  const std::string_view key = PlaceKey(s, n);
  if (n > 1 && key == PlaceKey(s, n - 1)) return;
  if (key.empty())
    TreeLine(ctx, "unknown");
  else if (s.FindSortOrder == soDateThenPlace)
    TreeLine(ctx, FormatDate(s.dates, key));
  else
    TreeLine(ctx, key);
}

}  // namespace

void PrintFoundPersons(ReportContext& ctx) {
  Session& s = ctx.S();
  const FindEntryList& list = s.FindEntries;
  if (!ctx.Opened) OpenReport(ctx);
  for (std::uint32_t n = static_cast<std::uint32_t>(ResumeItem(ctx)) + 1;
       n <= list.Count() && !ctx.Stopped && !ctx.Failed; ++n) {
    ItemStart(ctx, n - 1);
    const FindEntry& e = list.At(n);
    if (e.Type == ecPerson && s.store.PersonAt(e.Number)) PrintPersonEntry(ctx, e.Number);
  }
}

namespace {

void PrintEntries(ReportContext& ctx) {
  Session& s = ctx.S();
  const FindEntryList& list = s.FindEntries;
  if (!ctx.Opened) OpenReport(ctx);
  for (std::uint32_t n = static_cast<std::uint32_t>(ResumeItem(ctx)) + 1;
       n <= list.Count() && !ctx.Stopped && !ctx.Failed; ++n) {
    ItemStart(ctx, n - 1);
    const FindEntry& e = list.At(n);
    if (e.Type == ecPerson) {
      if (s.store.PersonAt(e.Number)) PrintPersonEntry(ctx, e.Number);
    } else if (e.Type == ecMarriageHusband || e.Type == ecMarriageWife) {
      PrintMarriageEntry(ctx, e);
    } else {
      PrintPlaceEntry(ctx, n);
    }
  }
}

// The find of a selection report, on its first run only: the find dialog offering the
// report's kind alone. False when it was cancelled or found nothing (the preview then
// closes).
bool SelectOnFirstRun(ReportContext& ctx, std::string_view enabledKinds) {
  Session& s = ctx.S();
  if (ctx.FirstRun) {
    const bool ask = MayAsk(ctx);
    ctx.FirstRun = false;
    s.FindEntries.Clear(false);
    s.EditAction = 3;
    s.ReloadRequested = false;
    ctx.EventsToggle = ctx.LevelOfDetail == 1;
    if (ask && ctx.host) ctx.host->FindSelection(s, enabledKinds);
    if (!s.ReloadRequested) {
      ctx.Cancelled = true;
      return false;
    }
  }
  return s.FindEntries.Count() > 0;
}

void SelectionReport(ReportContext& ctx, std::string_view enabledKinds) {
  if (!SelectOnFirstRun(ctx, enabledKinds)) return;
  OpenReport(ctx);
  if (!ctx.Failed) PrintEntries(ctx);
}

void SelectedPeople(ReportContext& ctx) { SelectionReport(ctx, "1   "); }
void SelectedMarriages(ReportContext& ctx) { SelectionReport(ctx, " 1  "); }
void SelectedPlaces(ReportContext& ctx) { SelectionReport(ctx, "  1 "); }
void SelectedSources(ReportContext& ctx) { SelectionReport(ctx, "   1"); }

// The LDS data of the people found: name, birth, death, AFN and the ordinances, then each
// relationship with its sealing.
void LdsList(ReportContext& ctx) {
  Session& s = ctx.S();
  if (!SelectOnFirstRun(ctx, "1   ")) return;
  OpenReport(ctx);
  if (ctx.Failed) return;
  ctx.LevelOfDetail = 6;
  const FindEntryList& list = s.FindEntries;
  for (std::uint32_t n = static_cast<std::uint32_t>(ResumeItem(ctx)) + 1;
       n <= list.Count() && !ctx.Stopped && !ctx.Failed; ++n) {
    ItemStart(ctx, n - 1);
    const FindEntry& e = list.At(n);
    if (e.Type != ecPerson || !s.store.PersonAt(e.Number)) continue;
    // Blocks below level 4 leave their label behind; each starts flush left here.
    SetGenLabel(ctx, "");
    PersonBlock(ctx, e.Number, 6);
    const char sex = SexOf(s.store, e.Number);
    for (RelNo r : RelationshipsOf(s.store, e.Number)) {
      if (ctx.Stopped || ctx.Failed) break;
      SetGenLabel(ctx, "");
      RelationshipBlock(ctx, r, 6, sex);
    }
    SetGenLabel(ctx, "");
    Rule(ctx, 6);
  }
}

// The person shown in the main window, alone in the find entry list; every repaint
// rebuilds that one-entry list (the run never clears FirstRun, and the list is emptied
// each time so that it cannot collect the person twice).
void CurrentPersonReport(ReportContext& ctx) {
  Session& s = ctx.S();
  s.FindEntries.Clear(false);
  s.FindKind = 1;
  s.FindEntries.Add(s.CurrentPerson, ecPerson, "", "", "");
  PrintEntries(ctx);
}

}  // namespace

void RegisterSelectionReports(ReportRegistry& r) {
  r.Register(ReportKind::CurrentPerson, CurrentPersonReport);
  r.Register(ReportKind::SelectedPeople, SelectedPeople);
  r.Register(ReportKind::SelectedMarriages, SelectedMarriages);
  r.Register(ReportKind::SelectedPlaces, SelectedPlaces);
  r.Register(ReportKind::SelectedSources, SelectedSources);
  r.Register(ReportKind::LdsOrdinances, LdsList);
}

}  // namespace norv::reports
