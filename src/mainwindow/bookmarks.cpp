/*
 * Keeps the header's bookmark table packed, with the oldest person first and zeros behind the
 * last, and shows it in reverse as a list. FormPaint must run before a line can be chosen, since
 * it drops dead entries and fills the lines that EntryOfLine checks against. Choosing a line moves
 * its person to the newest place; deleting one repaints.
 */
#include "mainwindow/bookmarks.h"

#include <algorithm>

#include "core/display.h"
#include "storage/undo.h"

namespace norv {

namespace {

std::size_t CountOf(const GenHeader& header) {
  return std::min<std::size_t>(header.BookmarkCount, MaxBookmarks);
}

}  // namespace

void AddBookmark(GenHeader& header, PersonNo person) {
  if (person == 0) return;
  auto& marks = header.Bookmarks;
  std::size_t count = CountOf(header);
  // Taking out the earlier entry first means that marking a person again in a full table pushes
  // nobody out.
  const auto end = std::remove(marks.begin(), marks.begin() + static_cast<long>(count), person);
  count = static_cast<std::size_t>(end - marks.begin());
  if (count == MaxBookmarks) {
    std::move(marks.begin() + 1, marks.end(), marks.begin());
    --count;
  }
  marks[count++] = person;
  std::fill(marks.begin() + static_cast<long>(count), marks.end(), PersonNo{0});
  header.BookmarkCount = static_cast<std::uint16_t>(count);
}

void RemoveBookmark(GenHeader& header, int i) {
  const std::size_t count = CountOf(header);
  if (i < 1 || static_cast<std::size_t>(i) > count) return;
  auto& marks = header.Bookmarks;
  // With entries 5, 8, 9 and i = 2, the 9 moves to the second place and the third is cleared.
  std::move(marks.begin() + i, marks.begin() + static_cast<long>(count), marks.begin() + i - 1);
  marks[count - 1] = 0;
  header.BookmarkCount = static_cast<std::uint16_t>(count - 1);
}

void RemoveBookmarksOf(GenHeader& header, PersonNo person) {
  // Runs from the end, as a removal shifts only later entries, which have been checked already.
  for (int i = static_cast<int>(CountOf(header)); i >= 1; --i)
    if (header.Bookmarks[static_cast<std::size_t>(i - 1)] == person) RemoveBookmark(header, i);
}

void BookmarkList::FormPaint() {
  lines_.clear();
  RecordStore& st = s_.store;
  st.UpdateScanLimits();
  // A count beyond the table (a damaged header) is read as the table.
  s_.header.BookmarkCount = static_cast<std::uint16_t>(CountOf(s_.header));
  for (int i = s_.header.BookmarkCount; i >= 1; --i) {
    const PersonNo p = s_.header.Bookmarks[static_cast<std::size_t>(i - 1)];
    if (p > st.PersonScanLimit || st.PersonAt(p) == nullptr) RemoveBookmark(s_.header, i);
  }
  for (int i = s_.header.BookmarkCount; i >= 1; --i) {
    LoadPersonLine(s_, s_.header.Bookmarks[static_cast<std::size_t>(i - 1)]);
    lines_.push_back(s_.texts.DisplayLine);
  }
}

int BookmarkList::EntryOfLine(int line) const {
  const int count = s_.header.BookmarkCount;
  if (line < 0 || line >= count || line >= static_cast<int>(lines_.size())) return 0;
  return count - line;
}

bool BookmarkList::OKBtnClick(int line) {
  const int entry = EntryOfLine(line);
  if (entry == 0) return false;
  const PersonNo p = s_.header.Bookmarks[static_cast<std::size_t>(entry - 1)];
  s_.ViewPerson = p;
  s_.ViewRelationship = FirstSpouseRelOf(s_.store, p);
  AddBookmark(s_.header, p);
  s_.ReloadRequested = true;
  return true;
}

void BookmarkList::Delete1Click(int line) {
  const int entry = EntryOfLine(line);
  if (entry == 0) return;
  {
    // The step name needs the person, so it is built before the entry goes. The block closes the
    // step ahead of the repaint.
    UndoStep step(s_, StepName("Delete Bookmark", s_, s_.header.Bookmarks[static_cast<std::size_t>(entry - 1)]));
    RemoveBookmark(s_.header, entry);
  }
  FormPaint();
}

}  // namespace norv
