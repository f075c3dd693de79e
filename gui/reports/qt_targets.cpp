#include "gui/reports/qt_targets.h"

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
  printerDevice_ = std::make_unique<PrinterDevice>(printer_);
  return *printerDevice_;
}

reports::ReportDevice& QtReportTargets::Screen(PaperSize paper) {
  screen_ = std::make_unique<ScreenDevice>(screenSurface_, paper.Width, paper.Height);
  return *screen_;
}

std::unique_ptr<reports::ReportDevice> MakePdfDevice(const std::string& path, PaperSize paper,
                                                     std::string& error) {
  InstallFontSubstitutions();
  const std::filesystem::path target(path);
  std::error_code ec;
  const auto folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  if (!std::filesystem::is_directory(folder, ec)) {
    error = "Cannot write " + path + ": no such folder";
    return nullptr;
  }
  return std::make_unique<PdfDevice>(target, paper.Width, paper.Height);
}

std::unique_ptr<reports::ReportDevice> QtReportTargets::Pdf(const std::string& path,
                                                            PaperSize paper, std::string& error) {
  return MakePdfDevice(path, paper, error);
}

bool QtReportTargets::PdfWritten(reports::ReportDevice& pdf, std::string& error) {
  auto* d = dynamic_cast<PdfDevice*>(&pdf);
  if (!d) return false;
  if (d->Committed()) return true;
  error = d->Error().empty() ? "The PDF file was not written" : d->Error();
  return false;
}

}  // namespace norv::gui
