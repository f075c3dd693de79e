#pragma once
// What mass change needs of the find list: the text of its current place or source
// entry, and emptying it after the records changed under it.
#include <optional>
#include <string>

#include "storage/session.h"

namespace norv {

// Empties the find list and releases its entries: after a change the texts they were
// found by may no longer be in the records.
void EmptyFindList(Session& s);

// Whether "Load" can take a text from the find list for the mode (3 places, 4 sources):
// the list holds entries of that kind.
bool FindListOffers(const Session& s, int mode);
// The place or source of the find list's current entry (the first when none was
// chosen), read from the record itself; nothing when the list offers none.
std::optional<std::string> FindListText(Session& s, int mode);

}  // namespace norv
