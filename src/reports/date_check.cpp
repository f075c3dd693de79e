#include "reports/date_check.h"

#include <algorithm>

#include "core/dates.h"
#include "core/records.h"
#include "core/text.h"
#include "reports/blocks.h"
#include "reports/engine.h"
#include "reports/report_units.h"

namespace norv::reports {

std::string CheckedDate(std::string_view stored) {
  std::string d = TrimRight(stored.substr(0, std::min<std::size_t>(stored.size(), 8)));
  if (d.size() < 4) return {};
  // The year: digits, right-aligned behind blanks at most.
  std::size_t i = 0;
  while (i < 4 && d[i] == ' ') ++i;
  if (i == 4) return {};
  for (; i < 4; ++i)
    if (d[i] < '0' || d[i] > '9') return {};
  return d;
}

bool DateAfter(std::string_view d1, std::string_view d2) {
  const std::size_t n = std::min(d1.size(), d2.size());
  return d1.substr(0, n) > d2.substr(0, n);
}

namespace {

constexpr std::size_t ValueCapacity = 20;

// One run over every person; the state of the person being checked.
class Checker {
 public:
  explicit Checker(ReportContext& ctx) : ctx_(ctx), s_(ctx.S()) {}

  void Run() {
    Session& s = s_;
    OpenReport(ctx_);
    if (ctx_.Failed) return;
    const bool copy = ctx_.Options.CopyToFindList;
    if (copy) {
      s.FindEntries.Clear(false);
      s.FindSortOrder = soUnsorted;
    }
    s.store.UpdateScanLimits();
    bool allExamined = true;
    for (unsigned n = 1; n <= s.store.PersonScanLimit; ++n) {
      // Past the page range nothing more is drawn; with the copy option every person is
      // still examined, so the find list holds everyone with a message.
      if (ctx_.Stopped && !copy) {
        allExamined = false;
        break;
      }
      if (ctx_.Failed) return;
      if (!s.store.PersonAt(n)) continue;
      CheckPerson(static_cast<PersonNo>(n));
    }
    if (allExamined && !ctx_.Stopped) {
      NewLine(ctx_);
      TreeLine(ctx_, std::to_string(messages_) + " messages");
    }
    if (copy) {
      s.FindListCount = s.FindEntries.Count();
      s.FindKind = 1;
      s.FindListTop = 0;
      s.FindListCurrent = 0;
    }
  }

 private:
  void CheckPerson(PersonNo p) {
    Session& s = s_;
    person_ = p;
    printed_ = false;
    LoadPerson(s.store, s.person, p);
    const std::string b = s.person.Field(pfDateOfBirth);
    const std::string d = s.person.Field(pfDateOfDeath);
    const std::string c = s.person.Field(pfDateOfChristening);
    const std::string u = s.person.Field(pfDateOfBurial);
    const bool male = s.person.Sex() == 'M';
    const RelNo parents = s.person.ParentsRel;
    Check(1, b, c);
    Check(2, b, d);
    Check(3, b, u);
    Check(5, c, d);
    Check(6, c, u);
    Check(8, d, u);
    if (parents && s.store.RelationshipAt(parents)) {
      LoadRelationship(s.store, s.rel, parents);
      Check(11, s.rel.Field(rfDateOfRel), b);
    }
    for (RelNo r : RelationshipsOf(s.store, p)) {
      LoadRelationship(s.store, s.rel, r);
      const std::string m = s.rel.Field(rfDateOfRel);
      Check(4, b, m);
      Check(7, c, m);
      Check(9, m, d);
      Check(10, m, u);
      Check(16, m, b);
      for (PersonNo child : ChildrenOf(s.store, r)) {
        const std::string k = StoredBirthDate(s.store, child);
        Check(male ? 12 : 13, k, d);
        Check(male ? 14 : 15, k, b);
      }
    }
  }

  void Check(int n, std::string_view first, std::string_view second) {
    const std::string d1 = CheckedDate(first), d2 = CheckedDate(second);
    if (d1.empty() || d2.empty()) return;
    const DateContext& dates = s_.dates;
    std::string a = "(" + TrimBoth(FormatDate(dates, d1)) + ")";
    std::string b;
    if (n >= 14) {
      // Ages need the year only, so they are told even when one date is a year alone.
      const int years = SubtractDateParts(StoredDateToParts(d1), StoredDateToParts(d2)).Year;
      const int low = n == 16 ? 12 : 14;
      const int high = n == 14 ? 80 : n == 15 ? 50 : 90;
      if (years >= low && years <= high) return;
      b = std::to_string(years);
    } else {
      if (!DateAfter(d1, d2)) return;
      b = "(" + TrimBoth(FormatDate(dates, d2)) + ")";
    }
    Message(n, a, b);
  }

  void Message(int n, std::string_view first, std::string_view second) {
    Session& s = s_;
    ++messages_;
    if (!printed_) {
      printed_ = true;
      if (ctx_.Options.CopyToFindList) {
        CurrentFindEntry e;
        e.Number = person_;
        e.Type = ecPerson;
        SetKeysAndAdd(s.FindEntries, soUnsorted, s.options, e, s.store.PersonAt(person_));
      }
      if (!ctx_.Stopped) PersonBlock(ctx_, person_, 1);
    }
    if (ctx_.Stopped) return;
    std::string text = s.language.ReportText[static_cast<std::size_t>(n)];
    if (auto amp = text.find('&'); amp != std::string::npos)
      text.replace(amp, 1, CutTo(first, ValueCapacity));
    TreeLine(ctx_, "     " + text + " " + CutTo(second, ValueCapacity));
  }

  ReportContext& ctx_;
  Session& s_;
  PersonNo person_ = 0;
  bool printed_ = false;
  long messages_ = 0;
};

}  // namespace

void DateCheck(ReportContext& ctx) { Checker(ctx).Run(); }

void RegisterDateCheckReport(ReportRegistry& r) { r.Register(ReportKind::DateCheck, DateCheck); }

}  // namespace norv::reports
