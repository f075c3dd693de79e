/*
 * Keeps the find dialog's choices in one FindCriteria and derives from it the lists, condition
 * codes and value boxes that the rows show. A change of kind, field or condition updates the
 * criteria first and then rebuilds what depends on it. OK checks the date texts, passes a copy of
 * the criteria to FindOk and turns the result into an outcome for the caller. Session::FindKind is
 * shared with the rest of the program, so showing and closing the dialog record it, and closing
 * without a search puts it back.
 */
#include "search/find_dialog.h"

#include "core/dates.h"
#include "search/find_list.h"

namespace norv {

namespace {

// EditAction of a report's selection: the find shows nothing.
constexpr int kReportSelection = 3;

constexpr FindKind kKinds[] = {FindKind::Person, FindKind::Marriage, FindKind::Place,
                               FindKind::Source};

std::string Cut(const std::string& text, std::size_t n) { return text.size() > n ? text.substr(0, n) : text; }

}  // namespace

FindDialog::FindDialog(Session& s, platform::Prompts& prompts, platform::Hourglass& hourglass)
    : s_(s), prompts_(prompts), hourglass_(hourglass) {
  criteria_ = DefaultCriteria(s_, FindKind::Person);
  Describe();
}

// EnabledKinds holds one character per kind, at the kind's number minus one, and a space disables
// it: Place (3) is looked up at index 2. None would wrap round to a huge index, so it is refused
// before the lookup.
bool FindDialog::KindEnabled(FindKind k) const {
  const auto i = static_cast<std::size_t>(k) - 1;
  return k != FindKind::None && i < s_.EnabledKinds.size() && s_.EnabledKinds[i] != ' ';
}

int FindDialog::FieldIndex(int r) const { return PlaceOrSource() ? 0 : criteria_.Rows[Index(r)].Field; }

// The criteria store a ConditionCode, while the list needs a position, and the two differ where a
// row offers fewer conditions: code 6 in a date row, whose codes start at 3, is position 3. The
// event row stores its position directly.
int FindDialog::ConditionIndex(int r) const {
  if (PlaceOrSource() && Index(r) == 1) return criteria_.Event;
  const RowState& row = rows_[Index(r)];
  for (std::size_t i = 0; i < row.Codes.size(); ++i)
    if (row.Codes[i] == criteria_.Rows[Index(r)].Condition) return static_cast<int>(i);
  return 0;
}

const std::string& FindDialog::Value(int r, int box) const {
  const FindRow& row = criteria_.Rows[Index(r)];
  return box == 0 ? row.Value : row.To;
}

int FindDialog::FieldCodeOf(int r) const {
  if (PlaceOrSource()) return fcNone;
  const int item = criteria_.Rows[Index(r)].Field;
  return item >= 0 && static_cast<std::size_t>(item) < items_.size()
             ? items_[static_cast<std::size_t>(item)].FieldCode
             : fcNone;
}

// Rebuilds the display lists from the criteria without altering any choice. items_ has to be
// filled before the rows are described, because DescribeRow takes captions and field codes from
// it.
void FindDialog::Describe() {
  items_.clear();
  if (!PlaceOrSource()) items_ = FindFieldItems(s_, criteria_.Kind);
  sorts_ = SortCaptions(criteria_.Kind);
  specials_ = SpecialCaptions();
  for (int r = 0; r < Rows; ++r) DescribeRow(r);
}

void FindDialog::DescribeRow(int r) {
  RowState& row = rows_[Index(r)];
  row = RowState{};
  const FindKind kind = criteria_.Kind;
  if (PlaceOrSource()) {
    row.Fields = {PlaceSourceFieldCaption(kind, r)};
    if (r == 1) {
      row.Conditions = EventCaptions(s_);
      // Events have no condition codes, so each position stands for itself; this gives
      // ConditionChange a list length to check against.
      for (std::size_t i = 0; i < row.Conditions.size(); ++i) row.Codes.push_back(static_cast<int>(i));
      row.Boxes = ValueBoxesFor(kind, r, criteria_.Rows[1].Condition);
      return;
    }
  } else {
    for (const FindFieldItem& item : items_) row.Fields.push_back(item.Caption);
  }
  const int code = FieldCodeOf(r);
  row.DateRow = IsDateRow(kind, r, code);
  for (const OfferedCondition& c : OfferedConditions(code, row.DateRow)) {
    row.Conditions.push_back(c.Caption);
    row.Codes.push_back(c.Code);
  }
  row.Boxes = ValueBoxesFor(kind, r, criteria_.Rows[Index(r)].Condition);
}

// If the session's kind was non-zero at the last close and is 0 now, it was reset in between, so
// the kept criteria are dropped and the next selection starts from defaults.
void FindDialog::NoticeReset() {
  if (s_.FindKind == 0 && kindAtClose_ != 0) shown_ = false;
}

void FindDialog::FormShow(bool lds) {
  NoticeReset();
  // Taken before SelectChange below can overwrite the session's kind, as FormClose restores this
  // value.
  kindAtShow_ = s_.FindKind;
  searched_ = false;
  refusedRow_ = refusedBox_ = -1;
  if (!shown_ || !KindEnabled(criteria_.Kind)) {
    for (FindKind k : kKinds)
      if (KindEnabled(k)) {
        SelectChange(k);
        break;
      }
  }
  // The lists again, as the language and the baptism option name them now; the choices
  // stay.
  Describe();
  // After the kind is settled, and for a Person find only.
  if (lds && criteria_.Kind == FindKind::Person) ApplyLds();
}

void FindDialog::ApplyLds() {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Kind == FieldKind::Lds) {
      // Saved first, because FieldChange clears the row's values and condition.
      rowBeforeLds_ = criteria_.Rows[2];
      FieldChange(2, static_cast<int>(i));
      ldsApplied_ = true;
      return;
    }
}

// The session's kind is written even when the kind is already selected; only the reset to defaults
// is skipped then, so typed values survive.
void FindDialog::SelectChange(FindKind k) {
  if (!KindEnabled(k)) return;
  s_.FindKind = static_cast<int>(k);
  if (shown_ && k == criteria_.Kind) return;
  criteria_ = DefaultCriteria(s_, k);
  shown_ = true;
  ldsApplied_ = false;
  Describe();
}

void FindDialog::FieldChange(int r, int item) {
  if (PlaceOrSource()) return;  // their rows have a single field
  if (item < 0 || static_cast<std::size_t>(item) >= items_.size()) return;
  criteria_.Rows[Index(r)].Field = item;
  // The new field's codes must be in place before position 0 is chosen: for a date field that
  // position means code 3, for an ordinary one code 0.
  DescribeRow(r);
  ConditionChange(r, 0);
}

void FindDialog::ConditionChange(int r, int position) {
  RowState& row = rows_[Index(r)];
  if (position < 0 || static_cast<std::size_t>(position) >= row.Codes.size()) return;
  FindRow& values = criteria_.Rows[Index(r)];
  if (PlaceOrSource() && Index(r) == 1)
    criteria_.Event = position;
  else
    values.Condition = row.Codes[static_cast<std::size_t>(position)];
  values.Value.clear();
  values.To.clear();
  row.Boxes = ValueBoxesFor(criteria_.Kind, static_cast<int>(Index(r)), values.Condition);
}

void FindDialog::SetValue(int r, int box, const std::string& text) {
  FindRow& row = criteria_.Rows[Index(r)];
  (box == 0 ? row.Value : row.To) = Cut(text, ValueLength);
}

void FindDialog::SortChange(int position) {
  if (position >= 0 && static_cast<std::size_t>(position) < sorts_.size()) criteria_.Sort = position;
}

void FindDialog::SpecialChange(int position) {
  if (position >= 0 && static_cast<std::size_t>(position) < specials_.size()) criteria_.Special = position;
}

// Returns whether the box may be left. An impossible date is refused outright, and one that would
// lose something needs a Yes; a refusal records the row and box. An accepted text is replaced by
// its normalised form.
bool FindDialog::DateExit(int r, int box) {
  if (!DateRow(r)) return true;
  FindRow& row = criteria_.Rows[Index(r)];
  std::string& text = box == 0 ? row.Value : row.To;
  if (const std::string impossible = ImpossibleDateMessage(s_.dates, text); !impossible.empty()) {
    prompts_.Message(impossible, ImpossibleDateCaption, platform::Buttons::Ok, platform::Icon::Error);
    refusedRow_ = static_cast<int>(Index(r));
    refusedBox_ = box;
    return false;
  }
  const std::string warning = DateLossWarning(s_.dates, text);
  if (!warning.empty() &&
      prompts_.Message(warning, DateLossCaption, platform::Buttons::YesNo, platform::Icon::Warning) !=
          platform::Answer::Yes) {
    refusedRow_ = static_cast<int>(Index(r));
    refusedBox_ = box;
    return false;
  }
  text = Cut(ShownDate(NormaliseDateText(s_.dates, text)), ValueLength);
  return true;
}

void FindDialog::ClearValuesClick() {
  for (FindRow& row : criteria_.Rows) {
    row.Value.clear();
    row.To.clear();
  }
}

void FindDialog::ClearSelectionClick() {
  s_.FindKind = 0;
  // Without this, SelectChange would return early for the unchanged kind and keep the old
  // criteria.
  shown_ = false;
  SelectChange(criteria_.Kind);
}

FindOutcome FindDialog::OKBtnClick(FindSender sender) {
  refusedRow_ = refusedBox_ = -1;
  for (int r = 0; r < Rows; ++r)
    for (int box = 0; box < 2; ++box)
      if (!DateExit(r, box)) return FindOutcome::Stay;
  // The current person goes into a copy, so the dialog's own criteria never hold on to a person
  // from an earlier search.
  FindCriteria criteria = criteria_;
  criteria.SpecialPerson = s_.CurrentPerson;
  // Set before the search, so that FormClose keeps the new kind even if nothing is found.
  searched_ = true;
  if (!FindOk(s_, prompts_, hourglass_, criteria)) return FindOutcome::Stay;
  if (s_.EditAction == kReportSelection) return FindOutcome::Done;
  // FindOk succeeded, so there is at least one entry; only easy find with exactly one gets past
  // this line and opens that entry directly.
  if (sender == FindSender::OKBtn || FindListSize(s_) >= 2) return FindOutcome::ShowFindList;
  const FindTarget target = EntryTarget(s_, 1);
  s_.ViewPerson = target.Person;
  s_.ViewRelationship = target.Rel;
  return FindOutcome::Chosen;
}

void FindDialog::CancelBtnClick() { s_.ReloadRequested = false; }

void FindDialog::FormClose() {
  if (ldsApplied_) {
    // The preselection belongs to the report's find alone; a row the user changed
    // since stays as chosen.
    const int item = criteria_.Rows[2].Field;
    if (criteria_.Kind == FindKind::Person && static_cast<std::size_t>(item) < items_.size() &&
        items_[static_cast<std::size_t>(item)].Kind == FieldKind::Lds) {
      criteria_.Rows[2] = rowBeforeLds_;
      DescribeRow(2);
    }
    ldsApplied_ = false;
  }
  // A kind picked but not searched does not change what the find list holds.
  if (!searched_) s_.FindKind = kindAtShow_;
  kindAtClose_ = s_.FindKind;
}

FindOutcome FindDialog::Process_QuickFind(const std::string& firstName, const std::string& familyName,
                                          const std::string& refn) {
  NoticeReset();
  SelectChange(FindKind::Person);
  // Assigned whole rather than through SetValue, which would cut the names to ValueLength.
  criteria_ = EasyFindCriteria(s_, firstName, familyName, refn);
  shown_ = true;
  ldsApplied_ = false;
  Describe();
  kindAtShow_ = s_.FindKind;
  const FindOutcome outcome = OKBtnClick(FindSender::EasyFind);
  kindAtClose_ = s_.FindKind;
  return outcome;
}

}  // namespace norv
