#pragma once
// The routines of each report family's unit, registered into the report table.
#include "reports/run.h"

namespace norv::reports {

// Current Person (and the other selection lists as they are built): selection_lists.cpp.
void RegisterSelectionReports(ReportRegistry& r);

}  // namespace norv::reports
