// Every report at every size the Font dialog offers draws its texts inside the margins on
// the fixed-metrics canvas (whose letters are wider than any real font's): what does not fit
// wraps at the right margin or is cut with a mark, never runs off the paper.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "core/records.h"
#include "reports/run.h"
#include "support/report_family.h"
#include "support/report_fixture.h"

namespace norv::reports {
namespace {

struct FindEveryone : ReportHost {
  void FindSelection(Session& s, std::string_view kinds) override {
    s.FindEntries.Clear(false);
    s.ReloadRequested = false;
    if (kinds != "1   ") return;
    for (PersonNo p = 1; p <= 6; ++p)
      if (s.store.PersonAt(p)) s.FindEntries.Add(p, ecPerson, "", "", "");
    s.FindKind = 1;
    s.ReloadRequested = true;
  }
};

TEST(PrintableArea, EveryReportAtEveryFontSizeDrawsInsideTheMargins) {
  // The sizes of the font dialog.
  const int sizes[] = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
  for (int k = 1; k <= ReportKindCount; ++k) {
    const ReportKind kind = static_cast<ReportKind>(k);
    // The pedigree's chart and the box chart's pages have fixed positions of their own:
    // they are held to the paper.
    const bool ownLayout = kind == ReportKind::PedigreeTree || kind == ReportKind::DescendantBoxChart;
    for (int size : sizes) {
      SCOPED_TRACE("report " + std::to_string(k) + " at " + std::to_string(size) + " points");
      test::ReportFixture f(kind, OutputTarget::Printer);
      test::PutReportFamily(f.s.store);
      // A long place, as the deep generations of a tree carry them.
      PersonBuffer b;
      LoadPerson(f.s.store, b, 5);
      b.SetField(pfPlaceOfBirth, "St Mary's churchyard, Greyhaven, Northmere, Bayern, Deutschland");
      StorePerson(f.s.store, b, 5);
      f.s.CurrentPerson = 1;
      f.s.header.BookmarkCount = 2;
      f.s.header.Bookmarks[0] = 5;
      f.s.header.Bookmarks[1] = 1;
      f.ctx.KinshipPerson1 = 1;
      f.ctx.KinshipPerson2 = 5;
      f.ctx.LevelOfDetail = 4;
      f.ctx.ReportFont.Size = size;
      f.ctx.Title = "A title as long as the dialog lets it be, seventy characters at most...";
      FindEveryone find;
      f.ctx.host = &find;
      Output_Report(f.ctx);
      const ReportMetrics& m = f.ctx.m;
      const int left = ownLayout ? 0 : m.leftX, right = ownLayout ? m.pageWidth : m.rightX;
      int fontSize = size;
      for (const std::string& call : f.device.canvas.calls) {
        if (call.starts_with("font ")) {
          // "font NAME SIZE [B][I][U]": the size is the last number.
          std::istringstream words(call);
          for (std::string w; words >> w;)
            if (w.find_first_not_of("0123456789") == std::string::npos) fontSize = std::stoi(w);
          continue;
        }
        if (!call.starts_with("text ")) continue;
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(call.c_str(), "text %d %d", &x, &y), 2);
        const auto bar = call.find('|');
        const int width = static_cast<int>(call.size() - bar - 2) * fontSize;
        EXPECT_GE(x, left) << call;
        EXPECT_LE(x + width, right) << call;
        EXPECT_GE(y, 0) << call;
        EXPECT_LT(y, m.pageHeight) << call;
      }
    }
  }
}

}  // namespace
}  // namespace norv::reports
