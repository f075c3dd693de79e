#pragma once
// The whole state an undo must give back, as one string to compare: the counters and
// cursors, every record's bytes with its number, the extras and the bookmarks.
#include <string>

#include "storage/gen_extras.h"
#include "storage/session.h"

namespace norv::test {

inline std::string FamilyImage(const Session& s) {
  std::string out;
  auto word = [&](unsigned w) {
    out += static_cast<char>(w & 0xFF);
    out += static_cast<char>(w >> 8);
  };
  const RecordStore& st = s.store;
  for (unsigned w : {st.PersonCount, st.RelCount, st.LastPersonNo, st.LastRelNo, st.PersonScanLimit, st.RelScanLimit})
    word(w);
  for (const RecordTable* t : {&st.persons, &st.relationships}) {
    out += '|';
    for (unsigned n = 1; n <= MaxPersonNo; ++n)
      if (const std::uint8_t* rec = t->At(n)) {
        word(n);
        out.append(reinterpret_cast<const char*>(rec), static_cast<std::size_t>(rec[0] | rec[1] << 8));
      }
  }
  out += '|' + EncodeExtrasPayload(s.extras) + '|';
  for (unsigned i = 0; i < s.header.BookmarkCount && i < MaxBookmarks; ++i) word(s.header.Bookmarks[i]);
  return out;
}

}  // namespace norv::test
