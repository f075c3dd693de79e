// Every report drawn by the Qt canvas with the real report fonts, as a printer or a PDF
// gets it, leaves the paper outside the margins blank: each page is painted on an image
// and every inked pixel must lie between the margins.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>

#include "core/records.h"
#include "gui/reports/qt_canvas.h"
#include "reports/engine.h"
#include "reports/run.h"
#include "storage/language.h"
#include "support/report_family.h"
#include "support/test_support.h"

namespace norv::gui {
namespace {

using namespace reports;

// A4 at 100 pixels per inch, a page an image; each page is checked as it ends.
class ImageDevice : public ReportDevice {
 public:
  explicit ImageDevice(const ReportContext& ctx)
      : ctx_(ctx), image_(827, 1169, QImage::Format_RGB32), canvas_(&image_) {
    image_.setDotsPerMeterX(3937);
    image_.setDotsPerMeterY(3937);
  }
  int DpiX() const override { return 100; }
  int DpiY() const override { return 100; }
  int PageWidthPixels() const override { return image_.width(); }
  int PageHeightPixels() const override { return image_.height(); }
  bool BeginDocument() override {
    image_.fill(Qt::white);
    painter_.begin(&image_);
    canvas_.SetPainter(&painter_);
    canvas_.SetFont(canvas_.Font());
    return true;
  }
  bool NewPage() override {
    Check();
    painter_.fillRect(image_.rect(), Qt::white);
    return true;
  }
  bool EndDocument() override {
    Check();
    canvas_.SetPainter(nullptr);
    painter_.end();
    return true;
  }
  ReportCanvas& Canvas() override { return canvas_; }
  int pagesChecked = 0;

 private:
  void Check() {
    ++pagesChecked;
    const ReportMetrics& m = ctx_.m;
    // A pixel of smoothing either side of a line or a letter.
    const int left = m.leftX - 1, right = m.rightX + 1;
    const int top = m.headingY - 1, bottom = BottomMarginY(ctx_) + 1;
    int outside = 0;
    QPoint first;
    for (int y = 0; y < image_.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
      for (int x = 0; x < image_.width(); ++x)
        if ((row[x] & 0xFFFFFF) != 0xFFFFFF && (x < left || x > right || y < top || y > bottom)) {
          if (outside++ == 0) first = QPoint(x, y);
        }
    }
    EXPECT_EQ(outside, 0) << "page " << pagesChecked << ": first at " << first.x() << ","
                          << first.y() << "; margins " << left << ".." << right << ", " << top
                          << ".." << bottom;
  }
  const ReportContext& ctx_;
  QImage image_;
  QPainter painter_;
  QtReportCanvas canvas_;
};

TEST(PrintableAreaOnQt, EveryReportLeavesTheMarginsBlank) {
  InstallFontSubstitutions();
  for (int k = 1; k <= ReportKindCount; ++k) {
    for (int size : {8, 10, 16, 36}) {
      SCOPED_TRACE("report " + std::to_string(k) + " at " + std::to_string(size) + " points");
      Session s;
      ReadLanguageFile(test::ShareDir() / "ENGLISH.LNG", s.language, s.dates, s.options);
      s.dates.TodayOverride = "1997 3 5";
      test::PutReportFamily(s.store);
      PersonBuffer b;
      LoadPerson(s.store, s.extras, b, 5);
      b.SetField(pfPlaceOfBirth, "St Mary's churchyard, Greyhaven, Northmere, Bayern, Deutschland");
      StorePerson(s.store, s.extras, b, 5);
      s.CurrentPerson = 1;
      ReportContext ctx;
      ImageDevice device(ctx);
      ctx.session = &s;
      ctx.device = &device;
      ctx.Kind = static_cast<ReportKind>(k);
      ctx.Target = OutputTarget::Printer;
      ctx.Title = "A title as long as the dialog lets it be, seventy characters at most...";
      PrepareRun(ctx, PaperA4);
      ctx.KinshipPerson1 = 1;
      ctx.KinshipPerson2 = 5;
      ctx.LevelOfDetail = 4;
      ctx.ReportFont.Size = size;
      ctx.BoxChartConfirmPending = false;
      test::FindReportFamily find;
      ctx.host = &find;
      Output_Report(ctx);
      // The lists of marriages, places and sources find nothing here, and the box chart's
      // boxes do not fit at the largest size: those draw no page.
      const bool drawsNothing = (k >= 6 && k <= 8) || (k == 12 && size == 36);
      EXPECT_EQ(device.pagesChecked > 0, !drawsNothing);
    }
  }
}

}  // namespace
}  // namespace norv::gui
