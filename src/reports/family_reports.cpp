#include "reports/family_reports.h"

#include <map>
#include <vector>

#include <cstdio>

#include "core/records.h"
#include "core/text.h"
#include "reports/blocks.h"
#include "reports/engine.h"
#include "reports/report_units.h"
#include "search/kinship.h"

namespace norv::reports {

namespace {

// ---------------------------------------------------------------------------------
// Family Group

// The group prints as it walks, one item a person's block or a relationship's (ItemWalk):
// a page laid out alone begins at the item that was printing when it began, the walk
// passing over those before without printing, though marking the families it expands as
// a run from the start does.
class FamilyGroupRun {
 public:
  explicit FamilyGroupRun(ReportContext& ctx) : ctx_(ctx), s_(ctx.S()), expanded_(65536) {}

  void Run() {
    ctx_.GenDepth = 1;
    SetMarks(s_.store, MarkRule::All, ' ', ' ');
    OpenReport(ctx_);
    if (ctx_.Failed || !s_.store.PersonAt(s_.CurrentPerson)) return;
    ItemWalk items(ctx_);
    items_ = &items;
    Person(s_.CurrentPerson, 1);
    if (items.Next()) Rule(ctx_, ctx_.LevelOfDetail);
  }

 private:
  // Each relationship is expanded once, so the recursion is as deep as the generations
  // printed, at most NrOfLevels.
  void Person(PersonNo p, int depth) {
    const int level = ctx_.LevelOfDetail;
    Block(p, depth, level);
    const char sex = SexOf(s_.store, p);
    bool childrenShown = false;
    for (RelNo r : RelationshipsOf(s_.store, p)) {
      if (ctx_.Stopped || ctx_.Failed) return;
      // The children's groups came in between: without the person named again, this
      // relationship would read as one of the last child printed.
      if (childrenShown) Block(p, depth, 1);
      childrenShown = Relationship(r, sex, depth);
    }
  }

  void Block(PersonNo p, int depth, int level) {
    if (!items_->Next()) return;
    ctx_.GenDepth = depth;
    Rule(ctx_, ctx_.LevelOfDetail);
    SetGenLabel(ctx_, "");
    PersonBlock(ctx_, p, level);
  }

  // Whether the groups of any children were printed after the relationship.
  bool Relationship(RelNo r, char sex, int depth) {
    if (items_->Next()) {
      ctx_.GenDepth = depth;
      RelationshipBlock(ctx_, r, ctx_.LevelOfDetail, sex);
    }
    if (expanded_[r]) return false;
    expanded_[r] = true;
    SetRelationshipMark(s_.store, r, MarkLetter(ctx_.Target));
    bool shown = false;
    if (ctx_.NrOfLevels >= depth + 1)
      for (PersonNo c : ChildrenOf(s_.store, r)) {
        if (ctx_.Stopped || ctx_.Failed) break;
        Person(c, depth + 1);
        shown = true;
      }
    return shown;
  }

  ReportContext& ctx_;
  Session& s_;
  std::vector<bool> expanded_;
  ItemWalk* items_ = nullptr;
};

// ---------------------------------------------------------------------------------
// Family Summary

std::string Count6(long n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%6ld", n);
  return buf;
}

void PrepareSummaryList(ReportContext& ctx) {
  Session& s = ctx.S();
  const bool ask = MayAsk(ctx);
  ctx.FirstRun = false;
  SetMarks(s.store, MarkRule::All, ' ', 'x');
  if (ctx.Options.SelectPeople) {
    s.EditAction = 3;
    s.ReloadRequested = false;
    if (ask && ctx.host) ctx.host->FindSelection(s, "1   ");
    if (!s.ReloadRequested) {
      ctx.Cancelled = true;
      return;
    }
  }
  s.FindEntries.Clear(false);
  s.FindSortOrder = soLastNameOnly;
  s.store.UpdateScanLimits();
  for (unsigned p = 1; p <= s.store.PersonScanLimit; ++p) {
    const std::uint8_t* rec = s.store.PersonAt(p);
    if (!rec || PersonMark(s.store, static_cast<PersonNo>(p)) == ' ') continue;
    CurrentFindEntry e;
    e.Number = static_cast<PersonNo>(p);
    e.Type = ecPerson;
    if (!SetKeysAndAdd(s.FindEntries, soLastNameOnly, s.options, e, rec,
                       s.extras.Person(static_cast<PersonNo>(p))))
      break;
  }
  s.FindEntries.Sort(s.FindEntries.Count(), soLastNameOnly);
  // The entries keep their person numbers (the sex is read when counting), so the find
  // list shows real people afterwards, sorted by family name.
  s.FindListCount = s.FindEntries.Count();
  s.FindListTop = 0;
  s.FindListCurrent = 0;
}

void FamilySummaryRun(ReportContext& ctx) {
  Session& s = ctx.S();
  if (ctx.FirstRun) {
    PrepareSummaryList(ctx);
    if (ctx.Cancelled) return;
  }
  OpenReport(ctx);
  if (ctx.Failed) return;
  const bool counts = ctx.Options.ShowCountMaleFemale;
  const FindEntryList& list = s.FindEntries;
  const std::uint32_t n = list.Count();
  // The groups by family name without the blanks around it (" AMR" is AMR), in the order
  // of the names; persons without a family name are the "unknown" row, which is no family
  // name. A person of unknown sex counts as neither male nor female.
  struct Group {
    long people = 0, males = 0, females = 0;
  };
  std::map<std::string, Group> byName;
  long totalMales = 0, totalFemales = 0;
  for (std::uint32_t i = 1; i <= n; ++i) {
    Group& g = byName[TrimBoth(list.Key1(i).substr(0, 50))];
    ++g.people;
    const char sex = SexOf(s.store, list.At(i).Number);
    if (sex == 'M') ++g.males, ++totalMales;
    if (sex == 'F') ++g.females, ++totalFemales;
  }
  long groups = 0;
  for (const auto& [name, g] : byName) groups += !name.empty();
  // One item a family name, then the totals: a page laid out alone begins at its name.
  const std::size_t first = ResumeItem(ctx);
  std::size_t item = 0;
  for (auto it = byName.begin(); it != byName.end(); ++it, ++item) {
    if (ctx.Stopped || ctx.Failed) return;
    if (item < first) continue;
    ItemStart(ctx, item);
    const auto& [name, g] = *it;
    Emit(ctx, 'L', 0, name.empty() ? std::string_view("unknown") : std::string_view(name));
    EmitAtInches(ctx, 'r', 2.5, Count6(g.people));
    if (counts) {
      EmitAtInches(ctx, 'r', 3.5, Count6(g.males));
      EmitAtInches(ctx, 'r', 4.5, Count6(g.females));
    }
  }
  if (ctx.Stopped || ctx.Failed) return;
  ItemStart(ctx, item);
  const auto& label = s.language.LanguageLabel;
  NewLine(ctx);
  Emit(ctx, 'L', 0, label[20]);
  EmitAtInches(ctx, 'r', 2.5, Count6(n));
  if (counts) {
    Emit(ctx, 'L', 0, label[21]);
    EmitAtInches(ctx, 'r', 2.5, Count6(totalMales));
    Emit(ctx, 'L', 0, label[22]);
    EmitAtInches(ctx, 'r', 2.5, Count6(totalFemales));
  }
  Emit(ctx, 'L', 0, label[23]);
  EmitAtInches(ctx, 'r', 2.5, Count6(groups));
}

}  // namespace

void FamilyGroup(ReportContext& ctx) { FamilyGroupRun(ctx).Run(); }
void FamilySummary(ReportContext& ctx) { FamilySummaryRun(ctx); }

void RegisterFamilyReports(ReportRegistry& r) {
  r.Register(ReportKind::FamilyGroup, FamilyGroup);
  r.Register(ReportKind::FamilySummary, FamilySummary);
  r.Register(ReportKind::DescendantStory, Story);
  r.Register(ReportKind::AncestorStory, Story);
}

}  // namespace norv::reports
