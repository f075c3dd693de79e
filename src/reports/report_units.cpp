// The report table: every report family's unit registers its routines here, one line per
// unit, so a new unit does not touch the run.
#include "reports/report_units.h"

namespace norv::reports {

const ReportRegistry& Reports() {
  static const ReportRegistry registry = [] {
    ReportRegistry r;
    RegisterSelectionReports(r);
    RegisterTreeReports(r);
    RegisterKinshipReport(r);
    RegisterBoxChartReport(r);
    RegisterDateCheckReport(r);
    RegisterFamilyReports(r);
    return r;
  }();
  return registry;
}

}  // namespace norv::reports
