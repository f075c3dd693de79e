#pragma once
// A report run on the fixed-metrics device: a session with the English language file, a
// context on A4 at 100 pixels per inch with margins of 1 inch left and top, 0.6 inch
// right and none at the bottom (text area from x 100 to 760, lines from y 150 to 1090
// every 20 pixels, 48 lines a page), today fixed at 5 March 1997.
#include <string>
#include <vector>

#include "reports/context.h"
#include "reports/engine.h"
#include "storage/language.h"
#include "support/fixed_canvas.h"
#include "support/test_support.h"

namespace norv::test {

struct ReportFixture {
  Session s;
  FixedDevice device;
  reports::ReportContext ctx;

  explicit ReportFixture(reports::ReportKind kind = reports::ReportKind::CurrentPerson,
                         reports::OutputTarget target = reports::OutputTarget::Screen) {
    ReadLanguageFile(ShareDir() / "ENGLISH.LNG", s.language, s.dates, s.options);
    s.dates.TodayOverride = "1997 3 5";
    // The page every expected position below is written for, whatever the defaults.
    s.options.Left = 10;
    s.options.Right = 6;
    s.options.Top = 10;
    s.options.Bottom = 0;
    ctx.session = &s;
    ctx.device = &device;
    ctx.Kind = kind;
    ctx.Target = target;
    ctx.Title = "Title";
    reports::PrepareRun(ctx, reports::PaperA4);
  }

  // The canvas's recorded calls, emptied.
  std::vector<std::string> Take() {
    auto r = std::move(device.canvas.calls);
    device.canvas.calls.clear();
    return r;
  }
};

// Collects the lines of a File run in memory.
class MemorySink : public reports::LineSink {
 public:
  std::vector<std::string> lines;
  int failAfter = -1;  // answer false from this line on (0: the first)
  bool WriteLine(std::string_view line) override {
    if (failAfter >= 0 && static_cast<int>(lines.size()) >= failAfter) return false;
    lines.emplace_back(line);
    return true;
  }
  std::string Error() const override { return "disk full"; }
};

}  // namespace norv::test
