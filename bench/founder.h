#pragma once
// The founder with the most descendants (a person without parents) of a family, and their
// number: the start of the longest descendant reports.
#include <utility>

#include "core/records.h"
#include "search/kinship.h"

namespace norv::bench {

inline std::pair<PersonNo, long> FounderWithMostDescendants(RecordStore& s) {
  PersonNo best = 0;
  long most = -1;
  for (unsigned p = 1; p <= MaxPersonNo; ++p) {
    if (!s.PersonAt(p) || ParentsRelOf(s, static_cast<PersonNo>(p)) != 0) continue;
    SetMarks(s, MarkRule::All, ' ', ' ');
    MarkDescendants(s, static_cast<PersonNo>(p));
    long n = 0;
    for (unsigned q = 1; q <= MaxPersonNo; ++q)
      if (s.PersonAt(q) && PersonMark(s, static_cast<PersonNo>(q)) != ' ') ++n;
    if (n > most) most = n, best = static_cast<PersonNo>(p);
  }
  SetMarks(s, MarkRule::All, ' ', ' ');
  return {best, most};
}

}  // namespace norv::bench
