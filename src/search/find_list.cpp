#include "search/find_list.h"

#include <algorithm>

#include "core/dates.h"
#include "core/display.h"
#include "core/records.h"
#include "core/text.h"
#include "search/find.h"

namespace norv {

namespace {

constexpr std::size_t LineCapacity = 200;

bool IsPlaceOrSourceKind(int kind) { return kind == 3 || kind == 4; }

}  // namespace

std::uint32_t FindListSize(const Session& s) {
  return std::min(s.FindListCount, s.FindEntries.Count());
}

FindTarget EntryTarget(const Session& s, std::uint32_t position) {
  if (position < 1 || position > s.FindEntries.Count()) return {};
  const FindEntry& e = s.FindEntries.At(position);
  FindTarget t;
  if (IsRelationshipEntry(e.Type)) {
    t.Rel = e.Number;
    t.Person = e.Type == ecMarriageHusband ? HusbandOf(s.store, t.Rel) : WifeOf(s.store, t.Rel);
  } else {
    t.Person = e.Number;
    t.Rel = FirstSpouseRelOf(s.store, t.Person);
  }
  return t;
}

std::optional<FindTarget> FindListStep(Session& s, char direction) {
  const std::uint32_t size = FindListSize(s);
  if (size == 0) return std::nullopt;
  // A report may have refilled the list under the kept positions.
  s.FindListCurrent = std::min(s.FindListCurrent, size);
  s.FindListTop = std::clamp<std::uint32_t>(s.FindListTop, 1, size);
  if (direction == '>') {
    if (s.FindListCurrent + 1 > size) return std::nullopt;
    ++s.FindListCurrent;
    if (s.FindListTop < size) ++s.FindListTop;
  } else {
    if (s.FindListCurrent <= 1) return std::nullopt;
    --s.FindListCurrent;
    if (s.FindListTop > 1) --s.FindListTop;
  }
  return EntryTarget(s, s.FindListCurrent);
}

const char* FindKindWord(int findKind) {
  switch (findKind) {
    case 1: return "People";
    case 2: return "Marriages";
    case 3: return "Places";
    case 4: return "Sources";
    default: return "";
  }
}

std::string FindListCaption(const Session& s) {
  return std::string("FindList - ") + FindKindWord(s.FindKind) + " - " +
         CountText(FindListSize(s), "record", "records");
}

namespace {

std::string DateText(const Session& s, std::string_view stored) {
  return CollapseBlanks(FormatDate(s.dates, stored));
}

// The name of a partner as the marriage lines show it; empty for nobody.
std::string PartnerName(Session& s, PersonNo p) {
  if (p == 0 || !s.store.PersonAt(p)) return {};
  LoadPersonLine(s, p);
  return s.texts.DisplayName;
}

}  // namespace

std::string EntryLine(Session& s, std::uint32_t position) {
  if (position < 1 || position > s.FindEntries.Count()) return {};
  const FindEntryList& list = s.FindEntries;
  const FindEntry& e = list.At(position);
  switch (e.Type) {
    case ecPerson: {
      LoadPersonLineSubst(s, e.Number);
      return CutTo(s.texts.DisplayLine + " (" + std::to_string(e.Number) + ")", LineCapacity);
    }
    case ecMarriageHusband:
    case ecMarriageWife: {
      const RelNo r = e.Number;
      const PersonNo h = HusbandOf(s.store, r), w = WifeOf(s.store, r);
      const PersonNo first = e.Type == ecMarriageHusband ? h : w;
      const PersonNo other = e.Type == ecMarriageHusband ? w : h;
      std::string line = PartnerName(s, first);
      LoadRelationshipLine(s, r);  // its date text without the blanks around it
      line += "  (" + s.texts.RelDateText + ")  ";
      line += PartnerName(s, other);
      return CutTo(line, LineCapacity);
    }
    default: break;
  }
  // An event of a place or source find.
  std::string p, q;
  const std::string_view k1 = list.Key(e, 0), k2 = list.Key(e, 1), k3 = list.Key(e, 2);
  switch (s.FindSortOrder) {
    case soDateThenPlace: p = DateText(s, k1); q = std::string(k2); break;
    case soPlaceThenFamilyName: p = std::string(k1); q = DateText(s, k3); break;
    case soFamilyNameThenPlace: p = std::string(k2); q = DateText(s, k3); break;
    default: p = std::string(k1); q = DateText(s, k2); break;
  }
  const int label = EventLabel(e.Type);
  const std::string word = label ? s.language.LanguageLabel[static_cast<std::size_t>(label)] : std::string();
  std::string w;
  if (e.Type == ecMarriage || e.Type == ecDivorce) {
    const PersonNo h = HusbandOf(s.store, e.Number), wife = WifeOf(s.store, e.Number);
    w = PartnerName(s, h) + " - " + PartnerName(s, wife);
  } else {
    LoadPersonLine(s, e.Number);
    w = s.texts.DisplayLine + "(" + std::to_string(e.Number) + ")";
  }
  return CutTo(p + " ** " + word + " ** " + q + "     " + w, LineCapacity);
}

std::string SummaryLine(Session& s, std::uint32_t position) {
  if (position < 1 || position > s.FindEntries.Count()) return {};
  const std::string_view key1 = s.FindEntries.Key1(position);
  if (key1.empty()) return "unknown";
  if (s.FindSortOrder == soDateThenPlace) return DateText(s, key1);
  return std::string(key1);
}

std::vector<std::string> ListLines(Session& s, std::uint32_t top, std::size_t maxLines,
                                   bool summary, std::vector<std::uint32_t>* entryOfLine) {
  std::vector<std::string> lines;
  if (entryOfLine) entryOfLine->clear();
  const std::uint32_t size = FindListSize(s);
  if (top < 1) top = 1;
  summary = summary && IsPlaceOrSourceKind(s.FindKind);
  for (std::uint32_t n = top; n <= size && lines.size() < maxLines; ++n) {
    std::string line;
    if (summary) {
      // A value shows once: an entry with the key1 of the entry before it adds no line.
      if (n != top && s.FindEntries.Key1(n) == s.FindEntries.Key1(n - 1)) continue;
      line = SummaryLine(s, n);
    } else {
      line = EntryLine(s, n);
    }
    if (line.empty()) continue;
    lines.push_back(std::move(line));
    if (entryOfLine) entryOfLine->push_back(n);
  }
  return lines;
}

// ---------------------------------------------------------------------------------
// The form's model

std::uint32_t FindListModel::Top() const {
  const std::uint32_t size = Size();
  return size == 0 ? 1 : std::clamp<std::uint32_t>(s_.FindListTop, 1, size);
}

void FindListModel::ClampPositions() {
  const std::uint32_t size = Size();
  s_.FindListTop = Top();
  s_.FindListCurrent = std::min(s_.FindListCurrent, size);
}

std::uint32_t FindListModel::EntryOfLine(int line) const {
  if (line < 0 || static_cast<std::size_t>(line) >= entryOfLine_.size()) return 0;
  return entryOfLine_[static_cast<std::size_t>(line)];
}

void FindListModel::FormShow(int listBoxHeight, int itemHeight) {
  if (Size() == 0) return;
  if (IsPlaceOrSource()) {
    SummaryMode = true;
    ZoomEnabled = true;
    ZoomCaption = "Events";
    ZoomHint = "Show events";
  } else {
    SummaryMode = false;
    ZoomEnabled = false;
  }
  FindListLines = std::max(0, (itemHeight > 0 ? listBoxHeight / itemHeight : 1) - 1);
  Caption = FindListCaption(s_);
  if (s_.FindListTop == 0) s_.FindListTop = 1;
  ClampPositions();
  // The bar's position as the form last set it; the change below then redraws the page.
  ScrollPosition = std::clamp(s_.FindScrollPos, ScrollMin, ScrollMax);
  s_.FindScrollPos = ScrollPosOf(s_.FindListTop);
  ScrollBarChange(s_.FindScrollPos, true);
}

void FindListModel::MoveTop(long n) {
  const std::uint32_t size = Size();
  if (size == 0) return;
  ClampPositions();
  if (!(SummaryMode && IsPlaceOrSource())) {
    const long long top = static_cast<long long>(s_.FindListTop) + n;
    s_.FindListTop = static_cast<std::uint32_t>(std::clamp<long long>(top, 1, size));
    return;
  }
  // In summary n counts changes of value.
  std::uint32_t at = s_.FindListTop;
  while (n > 0 && at < size) {
    ++at;
    if (s_.FindEntries.Key1(at) != s_.FindEntries.Key1(at - 1)) --n;
  }
  while (n < 0 && at > 1) {
    --at;
    if (s_.FindEntries.Key1(at) != s_.FindEntries.Key1(at + 1)) ++n;
  }
  s_.FindListTop = at;
}

// The bar's position for a top entry. Position 1 stands for the start of the list only,
// so the thumb at the top (or the arrow up from position 2) always comes back to entry 1.
int FindListModel::ScrollPosOf(std::uint32_t top) const {
  const std::uint32_t size = Size();
  if (size == 0 || top <= 1) return ScrollMin;
  const auto pos = static_cast<int>(std::uint64_t(ScrollMax) * top / size);
  return std::clamp(pos, ScrollMin + 1, ScrollMax);
}

void FindListModel::ScrollBarChange(int position, bool fromForm) {
  position = std::clamp(position, ScrollMin, ScrollMax);
  const std::uint32_t size = Size();
  const int d = position - s_.FindScrollPos;
  if (size != 0) {
    ClampPositions();
    if (d > 2 || d < -2) {
      // The thumb was dragged: its place stands for the same share of the list.
      s_.FindListTop = position <= ScrollMin
                           ? 1
                           : static_cast<std::uint32_t>(std::uint64_t(position) * size / ScrollMax);
    } else if (d == 1 || d == -1) {
      MoveTop(d);
    } else if (d == 2 || d == -2) {
      MoveTop(d > 0 ? FindListLines : -FindListLines);
    }
    s_.FindListTop = std::clamp<std::uint32_t>(s_.FindListTop, 1, size);
  }
  s_.FindScrollPos = ScrollPosOf(s_.FindListTop);
  if (d != 0 || fromForm) DisplayData();
  ScrollPosition = s_.FindScrollPos;
  SelectCurrent();
}

void FindListModel::DisplayData() {
  ClampPositions();
  Lines = ListLines(s_, Top(), static_cast<std::size_t>(FindListLines) + 1,
                    SummaryMode && IsPlaceOrSource(), &entryOfLine_);
  SelectCurrent();
}

// The current entry's line, when it is on the page shown; in summary the line of its value.
// Before any entry was chosen (a fresh find) the first line: it is the one that looks
// current, so OK and Enter take it.
void FindListModel::SelectCurrent() {
  Selected = -1;
  const std::uint32_t current = s_.FindListCurrent;
  if (current == 0) {
    if (!Lines.empty()) Selected = 0;
    return;
  }
  for (std::size_t k = 0; k < entryOfLine_.size(); ++k) {
    const std::uint32_t from = entryOfLine_[k];
    const std::uint32_t to = k + 1 < entryOfLine_.size() ? entryOfLine_[k + 1] : from + 1;
    if (SummaryMode && IsPlaceOrSource()) {
      // The last line of the page stands for its value's first entry only.
      if (current >= from && current < to) Selected = static_cast<int>(k);
    } else if (current == from) {
      Selected = static_cast<int>(k);
    }
    if (Selected >= 0) return;
  }
}

void FindListModel::SelectLine(int line) {
  Selected = line >= 0 && static_cast<std::size_t>(line) < Lines.size() ? line : -1;
}

bool FindListModel::Choose() {
  // No selected line is no choice: the list stays open and nothing is handed over.
  const std::uint32_t entry = EntryOfLine(Selected);
  if (entry == 0) return false;
  s_.ReloadRequested = true;
  s_.EditAction = 2;
  if (SummaryMode && IsPlaceOrSource()) s_.FindListTop = entry;  // the value's first event
  s_.FindListCurrent = entry;
  const FindTarget t = EntryTarget(s_, entry);
  s_.ViewPerson = t.Person;
  s_.ViewRelationship = t.Rel;
  return true;
}

void FindListModel::ZoomClick() {
  if (!IsPlaceOrSource() || Size() == 0) return;
  const int line = Selected >= 0 && static_cast<std::size_t>(Selected) < Lines.size() ? Selected : 0;
  std::uint32_t entry = EntryOfLine(line);
  if (entry == 0) entry = Top();
  if (SummaryMode) {
    ZoomCaption = "Summary";
    ZoomHint = "Show Summary";
  } else {
    ZoomCaption = "Events";
    ZoomHint = "Show events";
  }
  // Either way the page starts at the chosen line's entry (from summary: the first
  // event of its value).
  s_.FindListTop = entry;
  s_.FindListCurrent = s_.FindListTop;
  SummaryMode = !SummaryMode;
  s_.FindScrollPos = ScrollPosOf(s_.FindListTop);
  ScrollPosition = s_.FindScrollPos;
  DisplayData();
}

}  // namespace norv
