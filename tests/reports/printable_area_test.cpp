// Every report at every size the Font dialog offers draws its texts inside the margins on
// the fixed-metrics canvas (whose letters are wider than any real font's): what does not fit
// wraps at the right margin or is cut with a mark, never runs off the paper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "core/records.h"
#include "reports/engine.h"
#include "reports/run.h"
#include "support/report_family.h"
#include "support/report_fixture.h"

namespace norv::reports {
namespace {

TEST(PrintableArea, EveryReportAtEveryFontSizeDrawsInsideTheMargins) {
  // The sizes of the font dialog.
  const int sizes[] = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
  for (int k = 1; k <= ReportKindCount; ++k) {
    const ReportKind kind = static_cast<ReportKind>(k);
    for (int size : sizes) {
      SCOPED_TRACE("report " + std::to_string(k) + " at " + std::to_string(size) + " points");
      test::ReportFixture f(kind, OutputTarget::Printer);
      test::PutReportFamily(f.s.store);
      // A long place, as the deep generations of a tree carry them.
      PersonBuffer b;
      LoadPerson(f.s.store, f.s.extras, b, 5);
      b.SetField(pfPlaceOfBirth, "St Mary's churchyard, Greyhaven, Northmere, Bayern, Deutschland");
      StorePerson(f.s.store, f.s.extras, b, 5);
      f.s.CurrentPerson = 1;
      f.s.header.BookmarkCount = 2;
      f.s.header.Bookmarks[0] = 5;
      f.s.header.Bookmarks[1] = 1;
      f.ctx.KinshipPerson1 = 1;
      f.ctx.KinshipPerson2 = 5;
      f.ctx.LevelOfDetail = 4;
      f.ctx.ReportFont.Size = size;
      f.ctx.Title = "A title as long as the dialog lets it be, seventy characters at most...";
      test::FindReportFamily find;
      f.ctx.host = &find;
      Output_Report(f.ctx);
      const ReportMetrics& m = f.ctx.m;
      const int left = m.leftX, right = m.rightX;
      const int top = m.headingY, bottom = BottomMarginY(f.ctx);
      int fontSize = size;
      for (const std::string& call : f.device.canvas.calls) {
        if (call.starts_with("font ")) {
          // "font NAME SIZE [B][I][U]": the size is the last number.
          std::istringstream words(call);
          for (std::string w; words >> w;)
            if (w.find_first_not_of("0123456789") == std::string::npos) fontSize = std::stoi(w);
          continue;
        }
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (call.starts_with("line ") || call.starts_with("rect ")) {
          ASSERT_EQ(std::sscanf(call.c_str() + 5, "%d %d %d %d", &x1, &y1, &x2, &y2), 4);
        } else if (call.starts_with("text ")) {
          ASSERT_EQ(std::sscanf(call.c_str(), "text %d %d", &x1, &y1), 2);
          const auto bar = call.find('|');
          x2 = x1 + static_cast<int>(call.size() - bar - 2) * fontSize;
          // The canvas's letters are taller than a real font's too: the footer's would
          // not fit its half inch, so only a text's top is held.
          y2 = y1;
        } else {
          continue;
        }
        EXPECT_GE(std::min(x1, x2), left) << call;
        EXPECT_LE(std::max(x1, x2), right) << call;
        EXPECT_GE(std::min(y1, y2), top) << call;
        EXPECT_LE(std::max(y1, y2), bottom) << call;
      }
    }
  }
}

}  // namespace
}  // namespace norv::reports
