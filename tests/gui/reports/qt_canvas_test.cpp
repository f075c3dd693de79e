// The Qt side of a report run: fonts as the reports ask for them, measuring with the
// device's own metrics, and the printer and PDF devices' answers when they cannot print.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <sys/stat.h>

#include "gui/reports/qt_canvas.h"
#include "gui/reports/qt_targets.h"
#include "support/test_support.h"

namespace norv::gui {
namespace {

TEST(ReportCanvas, ReportFontsAreTheirLiberationTwinsWithoutKerning) {
  InstallFontSubstitutions();
  InstallFontSubstitutions();  // twice does no harm
  const struct {
    const char* asked;
    const char* drawn;
  } cases[] = {{"Arial", "Liberation Sans"},
               {"Times New Roman", "Liberation Serif"},
               {"Courier New", "Liberation Mono"}};
  for (const auto& c : cases) {
    const QFont f = ReportQFont({c.asked, 10, true, false, false});
    EXPECT_FALSE(f.kerning());
    EXPECT_TRUE(f.bold());
    EXPECT_EQ(QFontInfo(f).family(), c.drawn) << c.asked;
  }
  EXPECT_EQ(ReportQFont({"Arial", 0}).pointSize(), 1);
}

TEST(ReportCanvas, MeasuresWithTheMetricsOfItsDevice) {
  InstallFontSubstitutions();
  QImage screen(10, 10, QImage::Format_RGB32);
  screen.setDotsPerMeterX(3780);  // 96 dpi
  screen.setDotsPerMeterY(3780);
  QImage fine(10, 10, QImage::Format_RGB32);
  fine.setDotsPerMeterX(3780 * 6);  // 576 dpi
  fine.setDotsPerMeterY(3780 * 6);
  QtReportCanvas a(&screen), b(&fine);
  for (QtReportCanvas* c : {&a, &b}) c->SetFont({"Arial", 10});
  const int wa = a.TextWidth("Greyhaven, Northmere"), wb = b.TextWidth("Greyhaven, Northmere");
  EXPECT_GT(wa, 0);
  EXPECT_NEAR(wb, 6 * wa, 6 * wa / 20);  // the same text, six times the pixels (hinting aside)
  EXPECT_GT(b.TextHeight("A"), 5 * a.TextHeight("A"));
  // UTF-8 text is measured as its letters: an accented e is as wide as a plain one, not
  // a replacement mark.
  EXPECT_EQ(b.TextWidth("Hélène"), b.TextWidth("Helene"));
  // Without a painter nothing is drawn and nothing breaks.
  a.DrawText(0, 0, "x");
  a.DrawLine(0, 0, 5, 5);
  a.Rectangle(0, 0, 5, 5);
}

TEST(ReportCanvas, APrinterThatCannotPrintSaysNoPrinterInstalled) {
  QPrinter pdfWithoutFile;
  pdfWithoutFile.setOutputFormat(QPrinter::PdfFormat);
  pdfWithoutFile.setOutputFileName(QString());
  EXPECT_EQ(PrinterProblem(pdfWithoutFile), "No printer installed");
  PrinterDevice device(pdfWithoutFile);
  EXPECT_FALSE(device.BeginDocument());
  EXPECT_FALSE(device.NewPage());
  EXPECT_FALSE(device.EndDocument());

  // The report dialog's paper then comes from the default page.
  QtReportTargets targets(pdfWithoutFile);
  EXPECT_EQ(targets.PrinterProblem(), "No printer installed");
  const reports::PaperSize paper = targets.PrinterPaper();
  EXPECT_TRUE(paper == reports::PaperA4 || paper == reports::PaperLetter);
}

TEST(ReportCanvas, PdfFileTakesItsPlaceOnlyWhenTheDocumentEndedWell) {
  test::ScratchDir dir;
  const auto target = dir / "OUT.PDF";
  test::WriteFile(target, "old");
  {
    // Abandoned after its first page: the old file stays, no temporary file is left.
    PdfDevice pdf(target, 82, 116);
    ASSERT_TRUE(pdf.BeginDocument());
    pdf.Canvas().DrawText(100, 100, "page one");
  }
  EXPECT_EQ(test::ReadFile(target), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  {
    PdfDevice pdf(target, 85, 110);
    EXPECT_EQ(pdf.DpiX(), pdf.DpiY());
    EXPECT_EQ(pdf.PageWidthPixels() * 10 / pdf.DpiX(), 85);  // Letter, no printer margins
    EXPECT_EQ(pdf.PageHeightPixels() * 10 / pdf.DpiY(), 110);
    ASSERT_TRUE(pdf.BeginDocument());
    pdf.Canvas().DrawText(100, 100, "page one");
    ASSERT_TRUE(pdf.NewPage());
    EXPECT_EQ(pdf.PagesBegun(), 2);
    ASSERT_TRUE(pdf.EndDocument());
    EXPECT_TRUE(test::ReadFile(target) == "old");  // ended, not yet committed
    ASSERT_TRUE(pdf.Commit());
    EXPECT_TRUE(pdf.Committed());
  }
  EXPECT_EQ(test::ReadFile(target).substr(0, 5), "%PDF-");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  std::string error;
  EXPECT_EQ(MakePdfDevice((dir / "no" / "such" / "X.PDF").string(), reports::PaperA4, error), nullptr);
  EXPECT_NE(error.find("no such folder"), std::string::npos) << error;
}

TEST(ReportCanvas, APdfOnAFullDiskFailsAndTheOldFileStays) {
  test::ScratchDir dir;
  const auto target = dir / "OUT.PDF";
  test::WriteFile(target, "old");
  // One page, as Current Person or the pedigree: the whole document is written at its end.
  for (const std::uintmax_t room : {std::uintmax_t{0}, std::uintmax_t{1000}, std::uintmax_t{4000}}) {
    SCOPED_TRACE(room);
    std::string error;
    {
      test::FileSizeLimit full(room);
      PdfDevice pdf(target, 82, 116);
      ASSERT_TRUE(pdf.BeginDocument());
      for (int line = 0; line < 40; ++line)
        pdf.Canvas().DrawText(1200, 1200 + 200 * line, "A line of the report, number " + std::to_string(line));
      EXPECT_FALSE(pdf.EndDocument());
      EXPECT_FALSE(pdf.Commit());
      error = pdf.Error();
    }
    EXPECT_NE(error.find("OUT.PDF"), std::string::npos) << error;
    EXPECT_TRUE(test::ReadFile(target) == "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  }
}

TEST(ReportCanvas, ThePdfsPaperIsPrintSetupsSheetNotItsPrintableArea) {
  test::ScratchDir dir;
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString((dir / "printer.pdf").string()));
  // Print Setup's properties: A4 with the margins a printer cannot reach.
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(9, 7, 9, 7), QPageLayout::Millimeter));
  QtReportTargets targets(printer);
  EXPECT_LT(targets.PrinterPaper().Width, reports::PaperA4.Width);
  EXPECT_EQ(targets.PdfPaper(), reports::PaperA4);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                    QMarginsF(6, 6, 6, 6), QPageLayout::Millimeter));
  EXPECT_EQ(targets.PdfPaper(), reports::PaperLetter);
}

// Every in-use entry of the PDF's one cross-reference table points at its object.
void ExpectTableMatchesObjects(const std::string& pdf) {
  const std::size_t start = pdf.rfind("startxref\n");
  ASSERT_NE(start, std::string::npos);
  const std::size_t xref = std::stoul(pdf.substr(start + 10));
  ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
  const std::size_t eol = pdf.find('\n', xref + 5);
  const int count = std::stoi(pdf.substr(pdf.find(' ', xref + 5) + 1));
  ASSERT_GT(count, 1);
  for (int k = 1; k < count; ++k) {
    const std::string entry = pdf.substr(eol + 1 + 20 * static_cast<std::size_t>(k), 20);
    if (entry[17] != 'n') continue;
    EXPECT_EQ(pdf.compare(std::stoul(entry.substr(0, 10)), std::to_string(k).size() + 6,
                          std::to_string(k) + " 0 obj"), 0)
        << "object " << k;
  }
}

TEST(ReportCanvas, APosterLargerThanReadersTakeIsWrittenWithAUserUnit) {
  // The limit is 200 inches a side.
  struct Case {
    int width, height, unit;
  } cases[] = {{82, 116, 1}, {2000, 2000, 1}, {2001, 100, 2}, {100, 4000, 2}, {6740, 130, 4}};
  for (const Case& c : cases) EXPECT_EQ(PdfUserUnitFor(c.width, c.height), c.unit) << c.width;

  test::ScratchDir dir;
  const auto target = dir / "POSTER.PDF";
  {
    // 500 inches wide: written at a third of the size, laid out whole.
    PdfDevice pdf(target, 5000, 100);
    EXPECT_EQ(pdf.UserUnit(), 3);
    EXPECT_NEAR(pdf.PageWidthPixels(), 500 * pdf.DpiX(), 3 * 2);
    ASSERT_TRUE(pdf.BeginDocument());
    pdf.Canvas().DrawText(1200, 1200, "the first box");
    pdf.Canvas().DrawLine(0, 6000, pdf.PageWidthPixels(), 6000);
    ASSERT_TRUE(pdf.EndDocument());
    ASSERT_TRUE(pdf.Commit());
  }
  // The mode of any new file of the user, not a temporary file's private one.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  const std::string pdf = test::ReadFile(target);
  EXPECT_TRUE(pdf.starts_with("%PDF-1.6"));
  EXPECT_NE(pdf.find("/Type /Page\n/UserUnit 3\n"), std::string::npos);
  const std::size_t box = pdf.find("/MediaBox [0 0 ");
  ASSERT_NE(box, std::string::npos);
  EXPECT_NEAR(std::stod(pdf.substr(box + 15)), 500 * 72 / 3.0, 1);
  ExpectTableMatchesObjects(pdf);
  // A file made for another writer is refused, not mangled.
  EXPECT_FALSE(WithPdfUserUnit("%PDF-1.4\nno table", 2));
  EXPECT_EQ(WithPdfUserUnit("anything", 1), "anything");
}

}  // namespace
}  // namespace norv::gui
