/*
 * Builds the table that describes each report kind and runs a report through it. The constructor
 * fills captions, options, levels and title rules but no run routine; a kind that has none
 * registered fails with a message instead of printing. Output_Report clears what the previous run
 * left in the context, calls the routine, closes the report and then sets the flags derived from
 * the result. RangeMessage reads that same state, so it has a meaning only after a run.
 */
#include "reports/run.h"

#include <algorithm>
#include <cctype>

#include "core/records.h"
#include "reports/engine.h"
#include "search/kinship.h"

namespace norv::reports {

namespace {

// Indexed by the number of the ReportKind, with 0 left blank, so the order must match the enum.
// ParseReportKind compares names with these captions too, so changing one changes the name it
// accepts.
constexpr std::string_view kCaptions[ReportKindCount + 1] = {
    "",                "Current Person",  "Descendant Tree", "Ancestor Tree",
    "Pedigree Tree",   "Selected People", "Selected Marriages", "Selected Places",
    "Selected Sources", "Family Summary", "Family Group",    "Kinship",
    "Descendant Box Chart", "Date Check", "LDS Ordinances",  "Descendant Story",
    "Ancestor Story"};

// Output_Report closes the preview for these kinds when the run ends with ReloadRequested unset.
bool IsSelectionKind(ReportKind k) {
  switch (k) {
    case ReportKind::SelectedPeople:
    case ReportKind::SelectedMarriages:
    case ReportKind::SelectedPlaces:
    case ReportKind::SelectedSources:
    case ReportKind::DescendantBoxChart:
    case ReportKind::LdsOrdinances: return true;
    default: return false;
  }
}

}  // namespace

ReportRegistry::ReportRegistry() {
  using K = ReportKind;
  for (int i = 1; i <= ReportKindCount; ++i) {
    auto& info = infos_[static_cast<std::size_t>(i)];
    info.kind = static_cast<K>(i);
    info.caption = kCaptions[i];
  }
  auto at = [this](K k) -> ReportInfo& { return infos_[static_cast<std::size_t>(k)]; };
  using O = ReportOptions;
  at(K::DescendantTree).options = {{"Find Start points", &O::FindStartPoints, false}};
  at(K::AncestorTree).options = {{"Show siblings of parents", &O::ShowSiblingsOfParents, false}};
  at(K::PedigreeTree).options = {{"Show Blank Chart", &O::ShowBlankChart, false}};
  at(K::FamilySummary).options = {{"Select People", &O::SelectPeople, false},
                                  {"Show Count Male/Female", &O::ShowCountMaleFemale, false}};
  at(K::Kinship).options = {{"Show Common Ancestors", &O::ShowCommonAncestors, false},
                            {"Show Lineage", &O::ShowLineage, false}};
  // Order matters here: the dialog's CheckIndex puts the third option in the first box, so Poster
  // has to stay last.
  at(K::DescendantBoxChart).options = {
      {"Show Full Birth details", &O::ShowFullBirthDetails, false},
      {"Show Parents of Spouse", &O::ShowParentsOfSpouse, false},
      {"Poster: the whole chart on one page", &O::Poster, false}};
  at(K::DateCheck).options = {
      {"Copy person with message to FindList", &O::CopyToFindList, false}};
  for (K k : {K::DescendantStory, K::AncestorStory})
    at(k).options = {{"Show age", &O::ShowAge, true},
                     {"Show Parents of person", &O::ShowParentsOfPerson, true},
                     {"Show Notes", &O::ShowNotes, true}};
  at(K::DescendantBoxChart).hasTextFile = false;

  for (K k : {K::DescendantTree, K::AncestorTree, K::DescendantStory, K::AncestorStory}) {
    at(k).showsNrOfLevels = true;
    at(k).defaultNrOfLevels = 99;
  }
  at(K::FamilyGroup).showsNrOfLevels = true;
  at(K::FamilyGroup).defaultNrOfLevels = 4;
  at(K::DescendantBoxChart).showsNrOfLevels = true;
  at(K::DescendantBoxChart).defaultNrOfLevels = 3;

  // Each pass builds the list up and leaves early: one level for marriages, two for places and
  // sources, four for Family Group, five for the other two.
  for (K k : {K::CurrentPerson, K::SelectedPeople, K::SelectedMarriages, K::SelectedPlaces,
              K::SelectedSources, K::FamilyGroup}) {
    auto& levels = at(k).levels;
    levels = {"1 - Brief"};
    if (k == K::SelectedMarriages) continue;
    levels.push_back("2 - Medium");
    if (k == K::SelectedPlaces || k == K::SelectedSources) continue;
    levels.push_back("3 - Full");
    levels.push_back("4 - Complete");
    if (k == K::FamilyGroup) continue;
    levels.push_back("5 - Address");
  }
  for (K k : {K::CurrentPerson, K::SelectedPeople, K::SelectedMarriages, K::SelectedPlaces,
              K::SelectedSources, K::FamilyGroup})
    at(k).defaultLevel = (k == K::CurrentPerson || k == K::FamilyGroup) ? 4 : 1;
  for (K k : {K::DescendantTree, K::AncestorTree}) at(k).readsLevelOfDetail = true;
  for (K k : {K::CurrentPerson, K::DescendantTree, K::AncestorTree, K::PedigreeTree,
              K::FamilyGroup, K::DescendantBoxChart, K::DescendantStory, K::AncestorStory})
    at(k).titleWithPerson = true;
}

std::string DashedCaption(std::string_view caption) {
  std::string r;
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF. "Family Group" becomes "family-group".
  for (char ch : caption)
    r += ch == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return r;
}

// "10" and "family-group" both give FamilyGroup. Names must match in lower case, and three or more
// digits are compared as a name and find nothing.
std::optional<ReportKind> ParseReportKind(std::string_view text) {
  if (!text.empty() && text.size() <= 2 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int n = 0;
    for (char c : text) n = n * 10 + (c - '0');
    if (n >= 1 && n <= ReportKindCount) return static_cast<ReportKind>(n);
    return std::nullopt;
  }
  for (int i = 1; i <= ReportKindCount; ++i)
    if (DashedCaption(kCaptions[i]) == text) return static_cast<ReportKind>(i);
  return std::nullopt;
}

bool Output_Report(ReportContext& ctx, const ReportRegistry& reports) {
  if (!ctx.session || !ctx.device) {
    ctx.Failed = true;
    ctx.FailureMessage = "The report has no family or no page to print on";
    return false;
  }
  Session& s = ctx.S();
  ctx.PageNumber = 0;
  ctx.BeforeFirstPage = true;
  ctx.Stopped = false;
  // Starts true, so RangeMessage reports a range that cut the report short only if the run clears
  // this.
  ctx.LastPageReached = true;
  ctx.Failed = false;
  ctx.FailureMessage.clear();
  ctx.Cancelled = false;
  ctx.ClosePreview = false;
  ctx.PagesStarted = 0;
  ctx.ItemStateSet = false;
  ctx.GenLabel.clear();
  ctx.Connectors.clear();
  ctx.GenDepth = 0;
  const ReportInfo& info = reports.Info(ctx.Kind);
  if (ctx.Kind != ReportKind::DescendantBoxChart)
    SetMarks(s.store, MarkRule::Equal, 'S', ' ');
  if (info.run) {
    info.run(ctx);
  } else {
    ctx.Failed = true;
    ctx.FailureMessage = "The report \"" + std::string(info.caption) + "\" is not available";
  }
  // CloseReport comes first in the condition, so it also runs after a failed or missing routine,
  // and a close that fails makes the whole run a failure.
  if (!CloseReport(ctx) && !ctx.Failed) ctx.Failed = true;
  if (!s.ReloadRequested && IsSelectionKind(ctx.Kind)) ctx.ClosePreview = true;
  // Only the place and source lists switch between events and summary; the find kind of
  // an earlier find must not switch on the button for any other report.
  ctx.EventsButtonEnabled =
      ctx.Kind == ReportKind::SelectedPlaces || ctx.Kind == ReportKind::SelectedSources;
  // Set after the routine, so it does not affect this run but replaces the level for a later run
  // on the same context.
  if (ctx.EventsButtonEnabled) ctx.LevelOfDetail = ctx.EventsToggle ? 1 : 2;
  return !ctx.Failed;
}

// For pages 1 to 3 of a longer report the text ends "only pages 1 to 3 were printed"; a run that
// started no page is told first as nothing to print.
std::string RangeMessage(const ReportContext& ctx) {
  if (ctx.Target == OutputTarget::Screen || ctx.Failed || ctx.Cancelled) return {};
  std::string range = std::to_string(ctx.FirstPage) + " to " + std::to_string(ctx.LastPage);
  if (ctx.PagesStarted == 0) return "Nothing to print in pages " + range;
  if (!ctx.LastPageReached)
    return "The report goes on after page " + std::to_string(ctx.LastPage) +
           ": only pages " + range + " were printed";
  return {};
}

}  // namespace norv::reports
