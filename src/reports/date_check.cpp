#include "reports/date_check.h"

#include <algorithm>
#include <vector>

#include "core/dates.h"
#include "core/records.h"
#include "core/text.h"
#include "reports/blocks.h"
#include "reports/engine.h"
#include "reports/report_units.h"

namespace norv::reports {

namespace {

// The year: digits, right-aligned behind blanks at most.
std::string_view CheckedView(std::string_view stored) {
  std::string_view d = stored.substr(0, std::min<std::size_t>(stored.size(), 8));
  while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
  if (d.size() < 4) return {};
  std::size_t i = 0;
  while (i < 4 && d[i] == ' ') ++i;
  if (i == 4) return {};
  for (; i < 4; ++i)
    if (d[i] < '0' || d[i] > '9') return {};
  return d;
}

}  // namespace

std::string CheckedDate(std::string_view stored) { return std::string(CheckedView(stored)); }

bool DateAfter(std::string_view d1, std::string_view d2) {
  const std::size_t n = std::min(d1.size(), d2.size());
  return d1.substr(0, n) > d2.substr(0, n);
}

namespace {

constexpr std::size_t ValueCapacity = 20;

// The dates a check reads, as they lie in a packed record (no copy): person fields 2, 5,
// 6 and 10, relationship field 2. Every length is bounded by the record's size.
struct PersonDates {
  std::string_view Birth, Death, Burial, Christening;
};

// The packed strings of a record from its first (field 2) up to field `last`, each
// length bounded by the record's size; set(i, text) for each. Stops there, so a date near
// the head of a record is read without walking its other fields.
template <class Set>
void StringsUpTo(const std::uint8_t* rec, std::size_t size, std::size_t start, int count, int last,
                 Set set) {
  std::size_t pos = start;
  for (int i = 2; i <= count && i <= last && pos < size; ++i) {
    const std::size_t len = std::min<std::size_t>(rec[pos], size - pos - 1);
    set(i, std::string_view(reinterpret_cast<const char*>(rec + pos + 1), len));
    pos += 1 + len;
  }
}

PersonDates DatesIn(const std::uint8_t* rec) {
  PersonDates d;
  StringsUpTo(rec, GetWord(rec, person_offset::TotalLength), PersonHeaderSize,
              rec[person_offset::StringCount], pfDateOfChristening, [&](int i, std::string_view text) {
                switch (i) {
                  case pfDateOfBirth: d.Birth = text; break;
                  case pfDateOfDeath: d.Death = text; break;
                  case pfDateOfBurial: d.Burial = text; break;
                  case pfDateOfChristening: d.Christening = text; break;
                  default: break;
                }
              });
  return d;
}

std::string_view BirthIn(const std::uint8_t* rec) {
  std::string_view birth;
  StringsUpTo(rec, GetWord(rec, person_offset::TotalLength), PersonHeaderSize,
              rec[person_offset::StringCount], pfDateOfBirth,
              [&](int, std::string_view text) { birth = text; });
  return birth;
}

std::string_view RelDateIn(const std::uint8_t* rec) {
  std::string_view date;
  StringsUpTo(rec, GetWord(rec, rel_offset::TotalLength), RelationshipHeaderSize,
              rec[rel_offset::StringCount], rfDateOfRel,
              [&](int, std::string_view text) { date = text; });
  return date;
}

// One run over every person; the state of the person being checked. The dates are read
// from the packed records, so the pass over a large file costs little more than a find.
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
      if (const std::uint8_t* rec = s.store.PersonAt(n)) CheckPerson(static_cast<PersonNo>(n), rec);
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
  void CheckPerson(PersonNo p, const std::uint8_t* rec) {
    const RecordStore& store = s_.store;
    person_ = p;
    printed_ = false;
    const PersonDates dates = DatesIn(rec);
    const std::string_view b = CheckedView(dates.Birth), d = CheckedView(dates.Death),
                           c = CheckedView(dates.Christening), u = CheckedView(dates.Burial);
    const bool male = rec[person_offset::Sex] == 'M';
    Check(1, b, c);
    Check(2, b, d);
    Check(3, b, u);
    Check(5, c, d);
    Check(6, c, u);
    Check(8, d, u);
    if (const std::uint8_t* parents = store.RelationshipAt(GetWord(rec, person_offset::ParentsRel)))
      Check(11, CheckedView(RelDateIn(parents)), b);
    // The person's relationships and their children, each once even where a damaged
    // file links a chain in a circle.
    rels_.clear();
    for (RelNo r = GetWord(rec, person_offset::FirstSpouseRel); r; r = NextRelOf(store, p, r)) {
      const std::uint8_t* relRec = store.RelationshipAt(r);
      if (!relRec || std::find(rels_.begin(), rels_.end(), r) != rels_.end()) break;
      rels_.push_back(r);
      const std::string_view m = CheckedView(RelDateIn(relRec));
      Check(4, b, m);
      Check(7, c, m);
      Check(9, m, d);
      Check(10, m, u);
      Check(16, m, b);
      children_.clear();
      for (PersonNo k = GetWord(relRec, rel_offset::FirstChild); k; k = NextSiblingOf(store, k)) {
        const std::uint8_t* childRec = store.PersonAt(k);
        if (!childRec || std::find(children_.begin(), children_.end(), k) != children_.end()) break;
        children_.push_back(k);
        const std::string_view birth = CheckedView(BirthIn(childRec));
        Check(male ? 12 : 13, birth, d);
        Check(male ? 14 : 15, birth, b);
      }
    }
  }

  // d1 and d2 are cut already (CheckedView): empty skips the check.
  void Check(int n, std::string_view d1, std::string_view d2) {
    if (d1.empty() || d2.empty()) return;
    int years = 0;
    if (n >= 14) {
      // Ages need the year only, so they are told even when one date is a year alone.
      const int low = n == 16 ? 12 : 14;
      const int high = n == 14 ? 80 : n == 15 ? 50 : 90;
      if (ClearlyWithin(d1, d2, low, high)) return;
      years = SubtractDateParts(StoredDateToParts(d1), StoredDateToParts(d2)).Year;
      if (years >= low && years <= high) return;
    } else if (!DateAfter(d1, d2)) {
      return;
    }
    const DateContext& dates = s_.dates;
    const std::string a = "(" + TrimBoth(FormatDate(dates, d1)) + ")";
    const std::string b = n >= 14 ? std::to_string(years) : "(" + TrimBoth(FormatDate(dates, d2)) + ")";
    Message(n, a, b);
  }

  // True when the whole years from d2 to d1 lie inside low..high for certain: the year
  // difference less at most one for the months and days, all of them plain values.
  // Anything else is worked out exactly.
  static bool ClearlyWithin(std::string_view d1, std::string_view d2, int low, int high) {
    auto number = [](std::string_view d, std::size_t at, std::size_t len, int max) {
      if (d.size() < at + len) return 0;
      int v = 0;
      for (std::size_t i = at; i < at + len; ++i) {
        if (d[i] == ' ') continue;
        if (d[i] < '0' || d[i] > '9') return -1;
        v = v * 10 + (d[i] - '0');
      }
      return v <= max ? v : -1;
    };
    const int y1 = number(d1, 0, 4, 9999), y2 = number(d2, 0, 4, 9999);
    if (number(d1, 4, 2, 12) < 0 || number(d2, 4, 2, 12) < 0 || number(d1, 6, 2, 31) < 0 ||
        number(d2, 6, 2, 31) < 0)
      return false;
    const int diff = y1 - y2;
    return diff - 1 >= low && diff <= high;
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
  std::vector<RelNo> rels_;
  std::vector<PersonNo> children_;
};

}  // namespace

void DateCheck(ReportContext& ctx) { Checker(ctx).Run(); }

void RegisterDateCheckReport(ReportRegistry& r) { r.Register(ReportKind::DateCheck, DateCheck); }

}  // namespace norv::reports
