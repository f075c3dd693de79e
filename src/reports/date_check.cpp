#include "reports/date_check.h"

#include <algorithm>
#include <string>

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

// The age checks: the message is due when the whole years from the second date to the
// first lie outside low..high.
struct AgeRange {
  int number, low, high;
};
constexpr AgeRange AgeRanges[] = {
    {14, 14, 80},  // a child's birth against a father's birth
    {15, 14, 50},  // against a mother's birth
    {16, 12, 90},  // a relationship's date against the person's birth
};

const AgeRange* AgeCheck(int number) {
  for (const AgeRange& a : AgeRanges)
    if (a.number == number) return &a;
  return nullptr;
}

// A child may be born up to ten months after the father's death: the checked date
// (see CheckedDate) ten months after d, as precise as d. A year alone becomes the next
// year, which the comparison at the shorter precision lets any date of that year pass.
std::string RightAligned(int n, std::size_t width) {
  std::string s = std::to_string(n);
  return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

std::string TenMonthsAfter(const std::string& d) {
  int year = 0;
  for (char c : d.substr(0, 4)) year = year * 10 + (c == ' ' ? 0 : c - '0');
  const int month = d.size() >= 6 ? (d[4] == '1' ? 10 : 0) + (d[5] >= '0' && d[5] <= '9' ? d[5] - '0' : 0) : 0;
  if (month < 1 || month > 12) return RightAligned(year + 1, 4);
  const int later = month + 10;
  std::string out = RightAligned(year + (later - 1) / 12, 4) +
                    RightAligned((later - 1) % 12 + 1, 2);
  return out + d.substr(6);
}

// "(" + the date as shown + ")": how a date stands in a message.
std::string Shown(const DateContext& dates, std::string_view date) {
  return "(" + TrimBoth(FormatDate(dates, date)) + ")";
}

// The dates of the person being checked, copied out of the working copy: printing the
// person's line loads the working copy anew.
struct OwnDates {
  std::string birth, death, christening, burial;
};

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
    // A page laid out alone begins at the person being checked when it began, with the
    // messages counted before. With the copy the persons before are still examined,
    // quietly, so that the find list holds everyone with a message.
    const auto from = static_cast<unsigned>(std::max<std::size_t>(1, ResumeItem(ctx_, &messages_)));
    if (copy) {
      quiet_ = true;
      messages_ = 0;
      for (unsigned n = 1; n < from && n <= s.store.PersonScanLimit; ++n)
        if (s.store.PersonAt(n)) CheckPerson(static_cast<PersonNo>(n));
      quiet_ = false;
    }
    bool allExamined = true;
    for (unsigned n = from; n <= s.store.PersonScanLimit; ++n) {
      // Past the page range nothing more is drawn; with the copy option every person is
      // still examined, so the find list holds everyone with a message.
      if (ctx_.Stopped && !copy) {
        allExamined = false;
        break;
      }
      if (ctx_.Failed) return;
      if (!s.store.PersonAt(n)) continue;
      ItemStart(ctx_, n, messages_);
      CheckPerson(static_cast<PersonNo>(n));
    }
    if (allExamined && !ctx_.Stopped) {
      NewLine(ctx_);
      TreeLine(ctx_, CountText(messages_, "message", "messages"));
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
    LoadPerson(s.store, s.extras, s.person, p);
    const OwnDates own{s.person.Field(pfDateOfBirth), s.person.Field(pfDateOfDeath),
                       s.person.Field(pfDateOfChristening), s.person.Field(pfDateOfBurial)};
    const bool male = s.person.Sex() == 'M';
    const RelNo parents = s.person.ParentsRel;
    const std::string &b = own.birth, &d = own.death, &c = own.christening, &u = own.burial;
    Check(1, b, c);
    Check(2, b, d);
    Check(3, b, u);
    Check(5, c, d);
    Check(6, c, u);
    Check(8, d, u);
    if (parents && s.store.RelationshipAt(parents)) {
      LoadRelationship(s.store, s.extras, s.rel, parents);
      Check(11, s.rel.Field(rfDateOfRel), b);
    }
    for (RelNo r : RelationshipsOf(s.store, p)) {
      LoadRelationship(s.store, s.extras, s.rel, r);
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

  // Check n of the two stored dates: a message when the first is later than the second,
  // or for the age checks when the years between them lie outside the check's range.
  void Check(int n, std::string_view first, std::string_view second) {
    const std::string d1 = CheckedDate(first), d2 = CheckedDate(second);
    if (d1.empty() || d2.empty()) return;
    if (const AgeRange* age = AgeCheck(n)) {
      // Ages need the year only, so they are told even when one date is a year alone.
      const int years = SubtractDateParts(StoredDateToParts(d1), StoredDateToParts(d2)).Year;
      if (years >= age->low && years <= age->high) return;
      Message(n, d1, std::to_string(years));
    } else if (n == 12 ? DateAfter(d1, TenMonthsAfter(d2)) : DateAfter(d1, d2)) {
      Message(n, d1, Shown(s_.dates, d2));
    }
  }

  // Counts a message, prints the person's line before the first one (copying the person
  // to the find list), then the message: five blanks, the text with the first date (at
  // most 20 characters) in place of its "&", a blank and the second value (at most 20).
  void Message(int n, std::string_view firstDate, std::string_view second) {
    Session& s = s_;
    ++messages_;
    if (!printed_) {
      printed_ = true;
      if (ctx_.Options.CopyToFindList) {
        CurrentFindEntry e;
        e.Number = person_;
        e.Type = ecPerson;
        SetKeysAndAdd(s.FindEntries, soUnsorted, s.options, e, s.store.PersonAt(person_),
                      s.extras.Person(person_));
      }
      if (!quiet_) PersonBlock(ctx_, person_, 1);
    }
    if (ctx_.Stopped || quiet_) return;
    std::string text = s.language.ReportText[static_cast<std::size_t>(n)];
    if (auto amp = text.find('&'); amp != std::string::npos)
      text.replace(amp, 1, CutTo(Shown(s.dates, firstDate), ValueCapacity));
    TreeLine(ctx_, "     " + text + " " + CutTo(second, ValueCapacity));
  }

  ReportContext& ctx_;
  Session& s_;
  PersonNo person_ = 0;
  bool printed_ = false;
  bool quiet_ = false;  // examining the persons before a page laid out alone
  long messages_ = 0;
};

}  // namespace

void DateCheck(ReportContext& ctx) {
  if (ctx.session) Checker(ctx).Run();
}

void RegisterDateCheckReport(ReportRegistry& r) { r.Register(ReportKind::DateCheck, DateCheck); }

}  // namespace norv::reports
