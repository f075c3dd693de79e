#include "reports/blocks.h"
#include "reports/engine.h"
#include "reports/report_units.h"

namespace norv::reports {

void RegisterSelectionReports(ReportRegistry& /*r*/) {}

}  // namespace norv::reports
