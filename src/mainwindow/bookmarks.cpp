#include "mainwindow/bookmarks.h"

#include <algorithm>

namespace norv {

void AddBookmark(GenHeader& header, PersonNo person) {
  if (person == 0) return;
  auto& marks = header.Bookmarks;
  std::size_t count = std::min<std::size_t>(header.BookmarkCount, MaxBookmarks);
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

}  // namespace norv
