#pragma once
// The bookmarks of the open file: up to 20 persons in the GenHeader, oldest first, and
// the bookmark list window's behaviour over them.
#include <string>
#include <vector>

#include "storage/session.h"

namespace norv {

// Makes the person the newest bookmark: an earlier entry of the same person is removed,
// and with 20 entries the oldest goes. Person 0 changes nothing.
void AddBookmark(GenHeader& header, PersonNo person);

// Removes entry i (1-based, oldest first); the later entries move down one place. An i
// outside 1 to the count changes nothing.
void RemoveBookmark(GenHeader& header, int i);

// Removes every entry of the person (who is deleted).
void RemoveBookmarksOf(GenHeader& header, PersonNo person);

// The bookmark list (TMark): the bookmarked persons, newest first, to jump to or delete.
class BookmarkList {
 public:
  static constexpr const char* Caption = "Book Mark List";
  static constexpr int HelpContext = 7;

  explicit BookmarkList(Session& s) : s_(s) {}

  // TMark.FormPaint: drops the entries of persons that no longer exist and refills Lines.
  void FormPaint();
  // The DisplayLine of each remaining entry, newest first (UTF-8).
  const std::vector<std::string>& Lines() const { return lines_; }

  // Before the window shows: nothing is chosen yet.
  void FormShow() { s_.ReloadRequested = false; }
  // OK and a double click on line k (0-based, -1 when none is selected). True when a
  // person was chosen and the window closes: ViewPerson, ViewRelationship and
  // ReloadRequested are set and the person becomes the newest bookmark.
  bool OKBtnClick(int line);
  // Delete: removes the entry of line k and repaints. The window stays open.
  void Delete1Click(int line);
  // Cancel, Escape and the close box: nothing is chosen.
  void CancelBtnClick() { s_.ReloadRequested = false; }

 private:
  // The 1-based entry that line k stands for, or 0.
  int EntryOfLine(int line) const;

  Session& s_;
  std::vector<std::string> lines_;
};

}  // namespace norv
