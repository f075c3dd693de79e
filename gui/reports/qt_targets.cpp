/*
 * Gives report runs their paper sizes and devices, all drawn from one shared QPrinter. Printer and
 * screen devices are owned here and replaced on each request, while a PDF device passes to the
 * caller. Unusable paper falls back to the default.
 */
#include "gui/reports/qt_targets.h"

#include <QPageLayout>
#include <filesystem>

#include "gui/platform/qt_text.h"

namespace norv::gui {

using reports::PaperSize;

PaperSize QtReportTargets::PrinterPaper() {
  // Without a usable printer the preview and text files still get a page.
  if (!PrinterProblem().empty()) return reports::DefaultPaper();
  const auto paper = gui::PrinterPaper(printer_);
  if (!paper) return reports::DefaultPaper();
  return PaperSize{paper->first, paper->second};
}

std::string QtReportTargets::PrinterProblem() { return gui::PrinterProblem(printer_); }

reports::ReportDevice& QtReportTargets::Printer() {
  // Every run is a print job of its own.
  printerDevice_.reset();
  // The old device is gone before this one is built, so its job has ended on the shared printer.
  // References returned earlier are then invalid.
  printerDevice_ = std::make_unique<PrinterDevice>(printer_);
  return *printerDevice_;
}

reports::ReportDevice& QtReportTargets::Screen(PaperSize paper) {
  screen_ = std::make_unique<ScreenDevice>(screenSurface_, paper.Width, paper.Height);
  return *screen_;
}

std::optional<PaperSize> PrinterSheet(const QPrinter& printer) {
  const QSizeF inches = printer.pageLayout().fullRect(QPageLayout::Inch).size();
  // The small addition keeps a size such as 84.9999999, left by unit conversion, from being cut to
  // 84 instead of 85.
  const int w = static_cast<int>(inches.width() * 10 + 1e-6), h = static_cast<int>(inches.height() * 10 + 1e-6);
  if (w <= 0 || h <= 0) return std::nullopt;
  return PaperSize{w, h};
}

PaperSize QtReportTargets::PdfPaper() {
  // Print Setup's sheet, not the part of it the printer reaches: a PDF has no margins of
  // its own.
  if (const auto sheet = PrinterSheet(printer_)) return *sheet;
  return reports::DefaultPaper();
}

std::unique_ptr<reports::FileReportDevice> MakePdfDevice(const std::string& path, PaperSize paper,
                                                         std::string& error) {
  InstallFontSubstitutions();
  const std::filesystem::path target(path);
  std::error_code ec;
  // A bare file name such as "a.pdf" has no parent path and means the current folder.
  const auto folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  if (!std::filesystem::is_directory(folder, ec)) {
    error = "Cannot write " + path + ": no such folder";
    return nullptr;
  }
  auto device = std::make_unique<PdfDevice>(target, paper.Width, paper.Height);
  // The constructor cannot return a failure, so its stored error is checked before the device is
  // handed out.
  if (!device->Error().empty()) {
    error = device->Error();
    return nullptr;
  }
  return device;
}

std::unique_ptr<reports::FileReportDevice> QtReportTargets::Pdf(const std::string& path,
                                                                PaperSize paper, std::string& error) {
  return MakePdfDevice(path, paper, error);
}

}  // namespace norv::gui
