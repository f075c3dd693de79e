#pragma once
// The routines of each report family's unit, registered into the report table.
#include "reports/run.h"

namespace norv::reports {

// Current Person (and the other selection lists as they are built): selection_lists.cpp.
void RegisterSelectionReports(ReportRegistry& r);
// The person entries of the find entry list in list order, each as a person block at the
// run's level (at "4 - Complete" with its relationships) followed by a rule.
void PrintFoundPersons(ReportContext& ctx);
// Descendant, ancestor and pedigree trees: trees.cpp.
void RegisterTreeReports(ReportRegistry& r);
// Kinship: kinship_report.cpp.
void RegisterKinshipReport(ReportRegistry& r);
// Descendant box chart: box_chart.cpp.
void RegisterBoxChartReport(ReportRegistry& r);
// Date Check: date_check.cpp.
void RegisterDateCheckReport(ReportRegistry& r);
// Family Group, Family Summary and the two stories: family_reports.cpp, stories.cpp.
void RegisterFamilyReports(ReportRegistry& r);

}  // namespace norv::reports
