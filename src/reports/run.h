#pragma once
// The report run and the table of reports it dispatches to. Each report family's unit
// registers its routines in report_units.cpp (one line per unit), so a new unit does not
// touch the run itself.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/context.h"

namespace norv::reports {

// One check box of the report dialog, by its caption, and the option it sets.
struct ReportOptionInfo {
  std::string_view caption;
  bool ReportOptions::*flag;
  bool defaultValue;
};

using ReportRoutine = void (*)(ReportContext&);

struct ReportInfo {
  ReportKind kind = ReportKind::CurrentPerson;
  std::string_view caption;  // the Report menu's caption, "Current Person"
  ReportRoutine run = nullptr;  // null while the report is not built
  bool hasTextFile = true;      // false for the box chart
  std::vector<ReportOptionInfo> options;
  // The lines of the dialog's level list ("1 - Brief" ...) and the one chosen by default
  // (1-based; 0 none).
  std::vector<std::string_view> levels;
  int defaultLevel = 0;
  // Reports without a level list that print their people at the level of detail last
  // chosen for another report (the descendant and ancestor trees): the levels 0 to
  // MaxLevel they accept from the command line.
  bool readsLevelOfDetail = false;
  bool showsNrOfLevels = false;
  int defaultNrOfLevels = 99;
  // The current person's name follows the title.
  bool titleWithPerson = false;
};

// Every report, indexed by its number (entry 0 unused). Built once: the fixed captions,
// options and levels of each kind, and the routine of each report whose unit registered.
class ReportRegistry {
 public:
  ReportRegistry();
  const ReportInfo& Info(ReportKind k) const { return infos_[static_cast<std::size_t>(k)]; }
  void Register(ReportKind k, ReportRoutine run) { infos_[static_cast<std::size_t>(k)].run = run; }
  bool Built(ReportKind k) const { return Info(k).run != nullptr; }

 private:
  std::array<ReportInfo, ReportKindCount + 1> infos_;
};

// The registry with every unit's reports (report_units.cpp).
const ReportRegistry& Reports();

// The kind for a report number ("1") or its caption in lower case with dashes
// ("current-person"); nothing when none matches.
std::optional<ReportKind> ParseReportKind(std::string_view text);
// "Current Person" -> "current-person".
std::string DashedCaption(std::string_view caption);

// The report run: position before page 1, not stopped, last page reached; the "S" marks
// cleared (but for the box chart); the report's routine; CloseReport. Then the preview is
// to close when a selection report's find was cancelled or found nothing (or the box
// chart was refused), and the Events/Summary button is enabled for the place and source
// lists only. False when the run failed (ctx.FailureMessage says why).
bool Output_Report(ReportContext& ctx, const ReportRegistry& reports = Reports());

// What a finished Printer or File run tells the user: that it found nothing to print in
// the range, or that it was cut short by the range; empty when neither.
std::string RangeMessage(const ReportContext& ctx);

}  // namespace norv::reports
