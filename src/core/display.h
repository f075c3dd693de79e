#pragma once
// The one-line texts that stand for a person or a relationship everywhere.
#include <cstddef>
#include <string>

#include "core/state.h"

namespace norv {

// The most a date text and a display name of these lines hold.
inline constexpr std::size_t DisplayDateCapacity = 30;
inline constexpr std::size_t DisplayNameCapacity = 200;
inline constexpr std::size_t RelationshipLineCapacity = 40;

void LoadPersonDates(CoreState& c, PersonNo n);
void LoadPersonLine(CoreState& c, PersonNo n);
// LoadPersonLine, then a missing birth or death shown from the christening or burial
// (marked with "*") when the options ask for it. The working copy is then for display
// only: its place fields may have been changed.
void LoadPersonLineSubst(CoreState& c, PersonNo n);
void LoadRelationshipDates(CoreState& c, RelNo n);
void LoadRelationshipLine(CoreState& c, RelNo n);
// Title and name of the loaded person; appends the blank to the working copy's Title.
std::string NameWithTitle(CoreState& c);

}  // namespace norv
