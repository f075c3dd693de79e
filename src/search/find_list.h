#pragma once
// The find list's behaviour without a window: the page of lines it shows from the
// session's FindEntryList, its own scroll bar over the whole list, the summary and events
// views of place and source lists, choosing an entry, and the stepping of the main
// window's and the editor's "<" and ">".
//
// Positions are 1-based and 32-bit; every position read from the session is first
// clamped to the list, so that a report refilling the list under a kept position can
// never make it read outside.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/session.h"

namespace norv {

// The person and relationship an entry stands for: kinds 0 and 3 to 6 the person and its
// first relationship; kinds 1, 2, 7 and 8 the relationship with its husband (1) or wife.
struct FindTarget {
  PersonNo Person = 0;
  RelNo Rel = 0;
  friend bool operator==(const FindTarget&, const FindTarget&) = default;
};
FindTarget EntryTarget(const Session& s, std::uint32_t position);

// The number of entries the find list can show: FindListCount, at most the entry count.
std::uint32_t FindListSize(const Session& s);

// FindListStep: '>' or '<' one entry (FindListCurrent and FindListTop follow); nothing
// when there is no entry in that direction.
std::optional<FindTarget> FindListStep(Session& s, char direction);

// The kind word of the caption: "People", "Marriages", "Places", "Sources".
const char* FindKindWord(int findKind);
// "FindList - People - 7 records".
std::string FindListCaption(const Session& s);

// The line of entry `position` as the find list shows it in events (or person, marriage)
// view: UTF-8, at most 200 characters. Loads into the session's working copies.
std::string EntryLine(Session& s, std::uint32_t position);
// The summary line of a place or source entry: its key1, "unknown" when empty, the date
// text with the date-first order.
std::string SummaryLine(Session& s, std::uint32_t position);

// Lines from entry `top` on, at most maxLines of them, as the list box shows them; each
// line's entry goes to entryOfLine (summary: the first entry of the line's value on the
// page). summary counts only for place and source lists.
std::vector<std::string> ListLines(Session& s, std::uint32_t top, std::size_t maxLines,
                                   bool summary, std::vector<std::uint32_t>* entryOfLine = nullptr);

class FindListModel {
 public:
  explicit FindListModel(Session& s) : s_(s) {}

  // The list box's geometry: 585 x 249 pixels with 16-pixel items.
  static constexpr int ListBoxHeight = 249;
  static constexpr int ItemHeight = 16;
  static constexpr int ScrollMin = 1, ScrollMax = 1000, ScrollLargeChange = 2;
  static constexpr int HelpContext = 5;

  // --- state the form shows ---
  std::string Caption = "FindList";
  bool ZoomEnabled = false;
  std::string ZoomCaption = "Events";
  std::string ZoomHint = "Show events";
  bool SummaryMode = false;
  std::vector<std::string> Lines;  // the page, UTF-8
  int Selected = -1;               // the selected line of the page, -1 none
  int ScrollPosition = 1;          // what the scroll bar shows
  int FindListLines = 14;          // lines that fit minus one

  bool IsPlaceOrSource() const { return s_.FindKind == 3 || s_.FindKind == 4; }
  // The entry of a line of the page (0 for none).
  std::uint32_t EntryOfLine(int line) const;

  // --- events ---
  // TFindList.FormShow; the list box's height and item height give FindListLines.
  void FormShow(int listBoxHeight = ListBoxHeight, int itemHeight = ItemHeight);
  // The scroll bar moved to position (TFindList.ScrollBar1Change). fromForm redraws even
  // when the position did not change.
  void ScrollBarChange(int position, bool fromForm = false);
  // A click on a line of the page (-1: none).
  void SelectLine(int line);
  // MoveTop: n lines of the current view (summary: n changes of value).
  void MoveTop(long n);
  // TFindList.DisplayData: the page from FindListTop, the current line selected.
  void DisplayData();
  // OK, "Edit Person" and a double click (TFindList.ViewBtnClick): with a selected line,
  // its entry becomes FindListCurrent, ViewPerson and ViewRelationship take its person and
  // relationship, EditAction is 2 and ReloadRequested set; true. With no selected line
  // nothing happens and the list stays open: false.
  bool Choose();
  // After "Edit Person" closed the editor: the page again, with the texts as they are now.
  void Redraw() { DisplayData(); }
  // "Events" / "Summary" (TFindList.ZoomClick); with no selected line the first line.
  void ZoomClick();
  // Cancel: ReloadRequested cleared, nothing chosen.
  void CancelBtnClick() { s_.ReloadRequested = false; }

 private:
  std::uint32_t Size() const { return FindListSize(s_); }
  std::uint32_t Top() const;  // FindListTop clamped to 1 .. size
  void ClampPositions();
  void SelectCurrent();
  int ScrollPosOf(std::uint32_t top) const;

  Session& s_;
  std::vector<std::uint32_t> entryOfLine_;
};

}  // namespace norv
