#pragma once
// The Descendant Tree, the Ancestor Tree and the Pedigree Tree around the current person.
// The first two print through TreeLine, so their indentation, generation numbers and
// connectors come from the engine; the pedigree places lines and texts at fixed
// positions on one page.
#include <array>

#include "reports/context.h"

namespace norv::reports {

void DescendantTree(ReportContext& ctx);
void AncestorTree(ReportContext& ctx);
void PedigreeTree(ReportContext& ctx);

// The pedigree's 63 slots: 1 the person, the father of slot n in 2n, the mother in 2n + 1.
// Fathers carry their relationship with the mother (none in the sixth generation).
struct PedigreeSlot {
  PersonNo Person = 0;
  RelNo Relationship = 0;
};
using PedigreeSlots = std::array<PedigreeSlot, 64>;  // index 0 unused
PedigreeSlots FillPedigree(const RecordStore& s, PersonNo p);

}  // namespace norv::reports
