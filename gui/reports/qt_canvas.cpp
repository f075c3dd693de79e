#include "gui/reports/qt_canvas.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPen>
#include <QPrinterInfo>
#include <QScreen>
#include <system_error>

#include "gui/platform/qt_text.h"

namespace norv::gui {

using reports::FontSpec;
using reports::Rgb;

QFont ReportQFont(const FontSpec& font) {
  QFont f(QString::fromStdString(font.Name));
  f.setPointSize(font.Size > 0 ? font.Size : 1);
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  f.setUnderline(font.Underline);
  f.setKerning(false);
  return f;
}

void InstallFontSubstitutions() {
  const char* table[][2] = {{"Arial", "Liberation Sans"},
                            {"Times New Roman", "Liberation Serif"},
                            {"Courier New", "Liberation Mono"}};
  for (const auto& row : table)
    if (!QFont::substitutes(row[0]).contains(row[1])) QFont::insertSubstitution(row[0], row[1]);
}

QtReportCanvas::QtReportCanvas(const QPaintDevice* measure) : measure_(measure) {
  SetFont(font_);
}

void QtReportCanvas::SetPainter(QPainter* painter) {
  painter_ = painter;
  if (!painter_) return;
  painter_->setFont(qfont_);
  painter_->setBackgroundMode(Qt::OpaqueMode);
  painter_->setBackground(QColor(brush_.R, brush_.G, brush_.B));
  painter_->setBrush(QColor(brush_.R, brush_.G, brush_.B));
  ApplyPen();
}

void QtReportCanvas::SetFont(const FontSpec& font) {
  font_ = font;
  qfont_ = ReportQFont(font);
  if (measure_) metrics_.emplace(qfont_, measure_);
  else metrics_.emplace(qfont_);
  if (painter_) painter_->setFont(qfont_);
}

int QtReportCanvas::TextWidth(std::string_view text) {
  return metrics_->horizontalAdvance(ToQt(text));
}

int QtReportCanvas::TextHeight(std::string_view) { return metrics_->height(); }

void QtReportCanvas::DrawText(int x, int y, std::string_view text) {
  if (!painter_) return;
  painter_->drawText(QPoint(x, y + metrics_->ascent()), ToQt(text));
}

void QtReportCanvas::DrawLine(int x1, int y1, int x2, int y2) {
  if (painter_) painter_->drawLine(x1, y1, x2, y2);
}

void QtReportCanvas::ApplyPen() {
  if (!painter_) return;
  QPen pen(Qt::black);
  pen.setWidth(penWidth_ > 0 ? penWidth_ : 1);
  pen.setCapStyle(Qt::FlatCap);
  painter_->setPen(pen);
}

void QtReportCanvas::SetPenWidth(int pixels) {
  penWidth_ = pixels;
  ApplyPen();
}

void QtReportCanvas::SetBrush(Rgb colour) {
  brush_ = colour;
  if (!painter_) return;
  const QColor c(colour.R, colour.G, colour.B);
  painter_->setBrush(c);
  painter_->setBackground(c);
}

void QtReportCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (!painter_) return;
  painter_->drawRect(QRect(QPoint(x1, y1), QPoint(x2, y2)));
}

namespace {

std::pair<int, int> ScreenDpi(const QPaintDevice* surface) {
  if (surface) return {surface->logicalDpiX(), surface->logicalDpiY()};
  if (const QScreen* s = QGuiApplication::primaryScreen())
    return {static_cast<int>(s->logicalDotsPerInchX()), static_cast<int>(s->logicalDotsPerInchY())};
  return {96, 96};
}

}  // namespace

ScreenDevice::ScreenDevice(const QPaintDevice* surface, int paperWidth, int paperHeight)
    : dpiX_(ScreenDpi(surface).first),
      dpiY_(ScreenDpi(surface).second),
      paperWidth_(paperWidth),
      paperHeight_(paperHeight),
      canvas_(surface) {}

PrinterDevice::PrinterDevice(QPrinter& printer) : printer_(printer), canvas_(&printer) {}

PrinterDevice::~PrinterDevice() { EndIfActive(); }

void PrinterDevice::EndIfActive() {
  canvas_.SetPainter(nullptr);
  if (painter_.isActive()) painter_.end();
}

int PrinterDevice::DpiX() const { return printer_.logicalDpiX(); }
int PrinterDevice::DpiY() const { return printer_.logicalDpiY(); }
int PrinterDevice::PageWidthPixels() const { return printer_.width(); }
int PrinterDevice::PageHeightPixels() const { return printer_.height(); }

bool PrinterDevice::BeginDocument() {
  if (painter_.isActive()) return true;
  if (!PrinterProblem(printer_).empty()) return false;
  if (!painter_.begin(&printer_)) return false;
  canvas_.SetPainter(&painter_);
  canvas_.SetFont(canvas_.Font());
  pages_ = 1;
  return true;
}

bool PrinterDevice::NewPage() {
  if (!painter_.isActive()) return false;
  if (!printer_.newPage()) return false;
  ++pages_;
  return true;
}

bool PrinterDevice::EndDocument() {
  if (!painter_.isActive()) return false;
  canvas_.SetPainter(nullptr);
  const bool ended = painter_.end();
  return ended && printer_.printerState() != QPrinter::Error &&
         printer_.printerState() != QPrinter::Aborted;
}

std::string PrinterProblem(const QPrinter& printer) {
  const std::string none = "No printer installed";
  if (printer.resolution() <= 0 || printer.width() <= 0 || printer.height() <= 0) return none;
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    // Without a file name a PDF "printer" prints into nothing.
    return printer.outputFileName().isEmpty() ? none : std::string();
  }
  if (printer.printerName().isEmpty() || !printer.isValid()) return none;
  return {};
}

std::optional<std::pair<int, int>> PrinterPaper(const QPrinter& printer) {
  const int dx = printer.logicalDpiX(), dy = printer.logicalDpiY();
  if (dx <= 0 || dy <= 0 || printer.width() <= 0 || printer.height() <= 0) return std::nullopt;
  return std::pair<int, int>{static_cast<int>(static_cast<long long>(printer.width()) * 10 / dx),
                             static_cast<int>(static_cast<long long>(printer.height()) * 10 / dy)};
}

namespace {

QPageSize PaperPageSize(int width, int height) {
  // The integer tenths of A4 and Letter stand for the named sizes.
  if (width == 82 && height == 116) return QPageSize(QPageSize::A4);
  if (width == 85 && height == 110) return QPageSize(QPageSize::Letter);
  return QPageSize(QSizeF(width / 10.0, height / 10.0), QPageSize::Inch, QString(),
                   QPageSize::ExactMatch);
}

std::unique_ptr<QPrinter> PdfPrinter(const std::filesystem::path& file, int width, int height) {
  auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
  p->setOutputFormat(QPrinter::PdfFormat);
  p->setOutputFileName(PathToQt(file.string()));
  p->setFullPage(true);
  p->setPageLayout(QPageLayout(PaperPageSize(width, height), QPageLayout::Portrait,
                               QMarginsF(0, 0, 0, 0), QPageLayout::Inch));
  p->setCreator("Norv");
  return p;
}

std::filesystem::path TempBeside(const std::filesystem::path& target) {
  std::filesystem::path t = target;
  t += ".part";
  return t;
}

}  // namespace

PdfDevice::PdfDevice(const std::filesystem::path& target, int paperWidth, int paperHeight)
    : OwnPrinter{PdfPrinter(TempBeside(target), paperWidth, paperHeight)},
      PrinterDevice(*own),
      target_(target),
      temp_(TempBeside(target)) {}

PdfDevice::~PdfDevice() {
  // What an abandoned job wrote never replaces the target.
  EndIfActive();
  std::error_code ec;
  if (!committed_) std::filesystem::remove(temp_, ec);
}

bool PdfDevice::BeginDocument() {
  if (PrinterDevice::BeginDocument()) return true;
  error_ = "Cannot write " + target_.string();
  return false;
}

bool PdfDevice::EndDocument() {
  if (!PrinterDevice::EndDocument()) {
    if (error_.empty()) error_ = "Cannot write " + target_.string();
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp_, target_, ec);
  if (ec) {
    error_ = "Cannot write " + target_.string() + ": " + ec.message();
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace norv::gui
