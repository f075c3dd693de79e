#pragma once
// The report dialog's and the preview's devices on Qt: the printer of Print Setup, the
// screen, and PDF files.
#include <QPrinter>
#include <memory>

#include "gui/reports/qt_canvas.h"
#include "reports/report_dialog.h"

namespace norv::gui {

class QtReportTargets : public reports::ReportTargets {
 public:
  // printer: the one Print Setup chose; screen: the widget whose screen measures (null:
  // the primary screen).
  QtReportTargets(QPrinter& printer, const QPaintDevice* screen = nullptr)
      : printer_(printer), screenSurface_(screen) {}

  reports::PaperSize PrinterPaper() override;
  std::string PrinterProblem() override;
  reports::ReportDevice& Printer() override;
  reports::ReportDevice& Screen(reports::PaperSize paper) override;
  reports::PaperSize PdfPaper() override;
  std::unique_ptr<reports::FileReportDevice> Pdf(const std::string& path, reports::PaperSize paper,
                                                 std::string& error) override;

 private:
  QPrinter& printer_;
  const QPaintDevice* screenSurface_;
  std::unique_ptr<PrinterDevice> printerDevice_;
  std::unique_ptr<ScreenDevice> screen_;
};

// A PDF device for `norv-cli report --pdf` and the dialog's Print to PDF.
std::unique_ptr<reports::FileReportDevice> MakePdfDevice(const std::string& path,
                                                         reports::PaperSize paper, std::string& error);

// The sheet the printer's page layout names, whole, in tenths of an inch (integer
// division), or nothing when the printer has no page size.
std::optional<reports::PaperSize> PrinterSheet(const QPrinter& printer);

}  // namespace norv::gui
