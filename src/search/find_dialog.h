#pragma once
// The find dialog's behaviour without a window (TFindex): which kinds it offers, what
// its field, condition and value rows hold and show, how they change when the user picks
// a kind, a field or a condition, the state it keeps between showings, and what OK,
// Cancel, Clear Values and Clear Selection do. The search itself is RunFind's.
//
// Texts are UTF-8 as everywhere in memory; the form converts them.
#include <array>
#include <string>
#include <vector>

#include "platform/hourglass.h"
#include "platform/prompts.h"
#include "search/find.h"

namespace norv {

// Who pressed OK: the dialog's own button, or easy find running the search on the
// hidden dialog.
enum class FindSender { OKBtn, EasyFind };

// What the form does after OK.
enum class FindOutcome {
  Stay,          // nothing found (the message was shown) or a typed date went back to its box
  ShowFindList,  // show the find list, then close
  Chosen,        // easy find took its single person (ViewPerson, ViewRelationship); close
  Done,          // a report's selection (EditAction 3): close, nothing is shown
};

class FindDialog {
 public:
  static constexpr const char* Caption = "Find";
  static constexpr int HelpContext = 4;
  static constexpr int Rows = 3;

  // TFindex.FormCreate: every kind offered, the Person rows.
  FindDialog(Session& s, platform::Prompts& prompts, platform::Hourglass& hourglass);

  // --- state the form shows ---
  FindKind Kind() const { return criteria_.Kind; }
  const FindCriteria& Criteria() const { return criteria_; }
  // The four radio buttons, Person to Source.
  bool KindEnabled(FindKind k) const;
  // Row r (0 to 2): its field list, the chosen item, its condition list and the chosen
  // condition, whether it is a date row, and which value boxes show.
  const std::vector<std::string>& FieldList(int r) const { return rows_[Index(r)].Fields; }
  int FieldIndex(int r) const;
  const std::vector<std::string>& ConditionList(int r) const { return rows_[Index(r)].Conditions; }
  int ConditionIndex(int r) const;
  bool DateRow(int r) const { return rows_[Index(r)].DateRow; }
  bool FirstBoxVisible(int r) const { return rows_[Index(r)].Boxes.First; }
  bool SecondBoxVisible(int r) const { return rows_[Index(r)].Boxes.Second; }
  // The texts of the value boxes: box 0 the first, 1 the second.
  const std::string& Value(int r, int box) const;
  // The most characters a value box takes.
  static constexpr std::size_t ValueLength = ValueCapacity;
  const std::vector<std::string>& SortList() const { return sorts_; }
  int SortIndex() const { return criteria_.Sort; }
  const std::vector<std::string>& SpecialList() const { return specials_; }
  int SpecialIndex() const { return criteria_.Special; }

  // --- events ---
  // TFindex.FormShow: the kinds EnabledKinds offers; the kind and rows of the last use
  // when it is still offered and no other file was started since, else the first
  // offered kind with its defaults. lds: the LDS Ordinances report's find, whose row 3
  // shows "Any LDS data" for this showing of a Person find only.
  void FormShow(bool lds = false);
  // TFindex.SelectChange: a radio button. The same kind again changes nothing; another
  // kind (or one not offered) resets the rows, sort and special selection.
  void SelectChange(FindKind k);
  // TFindex.FieldChange: the item of row r's field list (for a Place or Source find:
  // row 2's event list instead).
  void FieldChange(int r, int item);
  // TFindex.ConditionChange: the position in row r's condition list; empties the row's
  // values. On row 2 of a Place or Source find it chooses the event.
  void ConditionChange(int r, int position);
  // Typing into a value box (cut at ValueLength).
  void SetValue(int r, int box, const std::string& text);
  void SortChange(int position);
  void SpecialChange(int position);
  // Leaving a value box: on a date row the text becomes the date as it will be read.
  // When normalising would drop digits the user typed, "Warning" asks first; No keeps
  // the text and returns false (the form gives the box the focus again).
  bool DateExit(int r, int box);
  void ClearValuesClick();
  void ClearSelectionClick();
  // OK (and the search of easy find). Leaves the kept state as it is shown.
  FindOutcome OKBtnClick(FindSender sender = FindSender::OKBtn);
  // Cancel, Escape and the close box.
  void CancelBtnClick();
  // After the dialog closed, however: ends a showing's LDS preselection.
  void FormClose();
  // The row and box a refused typed date went back to (OK returned Stay).
  int RefusedRow() const { return refusedRow_; }
  int RefusedBox() const { return refusedBox_; }

  // TFindex.Process_QuickFind: the rows of easy find on this dialog, searched as if its
  // OK was pressed by easy find.
  FindOutcome Process_QuickFind(const std::string& firstName, const std::string& familyName,
                                const std::string& refn);

 private:
  struct RowState {
    std::vector<std::string> Fields;
    std::vector<std::string> Conditions;
    std::vector<int> Codes;  // the ConditionCode of each condition item
    bool DateRow = false;
    ValueBoxes Boxes;
  };
  static std::size_t Index(int r) { return static_cast<std::size_t>(r < 0 ? 0 : r > 2 ? 2 : r); }
  bool PlaceOrSource() const { return criteria_.Kind == FindKind::Place || criteria_.Kind == FindKind::Source; }
  int FieldCodeOf(int r) const;
  // Fills every list for the criteria held.
  void Describe();
  void DescribeRow(int r);
  void ApplyLds();

  Session& s_;
  platform::Prompts& prompts_;
  platform::Hourglass& hourglass_;
  FindCriteria criteria_;
  std::vector<FindFieldItem> items_;
  std::array<RowState, 3> rows_;
  std::vector<std::string> sorts_, specials_;
  // Notices a new or opened file (the session's FindKind back at 0) since the dialog
  // was last left: the rows then start afresh.
  void NoticeReset();
  bool shown_ = false;       // a kind was settled since the last new or opened file
  int kindAtShow_ = 0;       // the session's FindKind when this showing began
  int kindAtClose_ = 0;      // the session's FindKind when the dialog was last left
  bool searched_ = false;    // a search ran during this showing
  bool ldsApplied_ = false;  // row 3 holds the LDS preselection of this showing
  FindRow rowBeforeLds_;
  int refusedRow_ = -1, refusedBox_ = -1;
};

}  // namespace norv
