#pragma once
// The bookmarks of the open file: up to 20 persons in the GenHeader, oldest first.
#include "storage/session.h"

namespace norv {

// Makes the person the newest bookmark: an earlier entry of the same person is removed,
// and with 20 entries the oldest goes. Person 0 changes nothing.
void AddBookmark(GenHeader& header, PersonNo person);

}  // namespace norv
