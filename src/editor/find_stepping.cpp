/*
 * Moves the session's find list cursor until it meets an entry whose person is still stored, or
 * puts it back.
 */
#include "editor/find_stepping.h"

#include <limits>

#include "search/find_list.h"

namespace norv {

namespace {

int Clamped(std::uint32_t n) {
  return static_cast<int>(std::min<std::uint32_t>(n, std::numeric_limits<int>::max()));
}

}  // namespace

// A cursor beyond the list's end reports as the size, so the position never exceeds Count().
int SessionFindList::Position() const { return Clamped(std::min(s_.FindListCurrent, FindListSize(s_))); }

int SessionFindList::Count() const { return Clamped(FindListSize(s_)); }

bool SessionFindList::Step(bool forward, PersonNo& person, RelNo& rel) {
  const std::uint32_t current = s_.FindListCurrent, top = s_.FindListTop;
  // Bounded by the list: each step moves one entry or ends.
  for (std::uint32_t n = FindListSize(s_); n > 0; --n) {
    const std::optional<FindTarget> to = FindListStep(s_, forward ? '>' : '<');
    if (!to) break;
    if (to->Person != 0 && s_.store.PersonAt(to->Person) != nullptr) {
      person = to->Person;
      rel = to->Rel;
      return true;
    }
  }
  // Passing over entries may have moved both values, so a failed step restores them; person and
  // rel stay unwritten.
  s_.FindListCurrent = current;
  s_.FindListTop = top;
  return false;
}

}  // namespace norv
