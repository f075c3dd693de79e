/*
 * Draws and measures report pages through Qt and turns them into a print job, a PDF or a screen
 * page. The canvas keeps font, pen width and brush itself, so a run can measure before a painter
 * exists and SetPainter hands the settings over later. A printer or PDF run goes BeginDocument,
 * drawing with NewPage between pages, then EndDocument; the PDF also needs Commit. PDF bytes pass
 * from QPdfWriter into PdfFile, which buffers, counts and checks them in a temporary file. The
 * first error is kept and stops later steps.
 */
#include "gui/reports/qt_canvas.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPen>
#include <QPrinterInfo>
#include <QScreen>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <vector>
#include <cstring>
#include <fstream>
#include <system_error>

#include "gui/platform/qt_text.h"

namespace norv::gui {

using reports::FontSpec;
using reports::Rgb;

QFont ReportQFont(const FontSpec& font) {
  QFont f(QString::fromStdString(font.Name));
  // Qt takes only point sizes above zero, so a zero or negative size becomes 1.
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
  // Asking first keeps repeated calls from adding the same substitute to Qt's list again.
  for (const auto& row : table)
    if (!QFont::substitutes(row[0]).contains(row[1])) QFont::insertSubstitution(row[0], row[1]);
}

// Setting the default font here fills metrics_ and fontWidths_, which the measuring methods use
// without a check.
QtReportCanvas::QtReportCanvas(const QPaintDevice* measure) : measure_(measure) {
  SetFont(font_);
}

// A new painter knows nothing of what was set before it came, so font, brush and pen are all
// applied again. The opaque background makes text fill the area behind it with the brush colour.
void QtReportCanvas::SetPainter(QPainter* painter) {
  painter_ = painter;
  if (!painter_) return;
  painter_->setFont(qfont_);
  painter_->setBackgroundMode(Qt::OpaqueMode);
  painter_->setBackground(QColor(brush_.R, brush_.G, brush_.B));
  painter_->setBrush(QColor(brush_.R, brush_.G, brush_.B));
  ApplyPen();
}

// Metrics, painter font and width cache change together, so text is measured in the font it is
// drawn in. The key spells out name, size and style: bold italic Arial at 10 points is
// "Arial|10bi".
void QtReportCanvas::SetFont(const FontSpec& font) {
  font_ = font;
  qfont_ = ReportQFont(font);
  if (measure_) metrics_.emplace(qfont_, measure_);
  else metrics_.emplace(qfont_);
  if (painter_) painter_->setFont(qfont_);
  std::string key = font.Name;
  key += '|' + std::to_string(font.Size) + (font.Bold ? "b" : "") + (font.Italic ? "i" : "") +
         (font.Underline ? "u" : "");
  // Growing an unordered_map does not move its elements, so this pointer stays good when other
  // fonts are added. The key has no resolution in it: the measuring device's resolution must be
  // settled before the first TextWidth.
  fontWidths_ = &widths_[std::move(key)];
}

int QtReportCanvas::TextWidth(std::string_view text) {
  // One lookup serves both cases: a new text gets a placeholder 0 that the next line replaces, a
  // known one returns its stored width.
  auto [it, added] = fontWidths_->try_emplace(std::string(text), 0);
  if (added) it->second = metrics_->horizontalAdvance(ToQt(text));
  return it->second;
}

int QtReportCanvas::TextHeight(std::string_view) { return metrics_->height(); }

void QtReportCanvas::DrawText(int x, int y, std::string_view text) {
  if (!painter_) return;
  // Callers give the top of the text, while Qt places it by its baseline. With y 100 and an ascent
  // of 12 the baseline is at 112.
  painter_->drawText(QPoint(x, y + metrics_->ascent()), ToQt(text));
}

void QtReportCanvas::DrawLine(int x1, int y1, int x2, int y2) {
  if (painter_) painter_->drawLine(x1, y1, x2, y2);
}

void QtReportCanvas::ApplyPen() {
  if (!painter_) return;
  QPen pen(Qt::black);
  // Width 0 would be a cosmetic pen in Qt, one pixel wide whatever the scale. At least 1 keeps
  // lines scaling with the painter, which enlarged PDF pages rely on.
  pen.setWidth(penWidth_ > 0 ? penWidth_ : 1);
  // Flat caps end a line at its end points; Qt's default square cap would extend it by half the
  // pen width.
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

// Falls back from the surface to the primary screen and then to 96 dpi, so without either the
// result is still usable as a divisor. Fractions of the screen's resolution are cut off.
std::pair<int, int> ScreenDpi(const QPaintDevice* surface) {
  if (surface) return {surface->logicalDpiX(), surface->logicalDpiY()};
  if (const QScreen* s = QGuiApplication::primaryScreen())
    return {static_cast<int>(s->logicalDotsPerInchX()), static_cast<int>(s->logicalDotsPerInchY())};
  return {96, 96};
}

}  // namespace

// The resolution is read once, so the page keeps its pixel size for the device's life: 85 tenths
// of an inch at 96 dpi are 816 pixels.
ScreenDevice::ScreenDevice(const QPaintDevice* surface, int paperWidth, int paperHeight)
    : dpiX_(ScreenDpi(surface).first),
      dpiY_(ScreenDpi(surface).second),
      paperWidth_(paperWidth),
      paperHeight_(paperHeight),
      canvas_(surface) {}

PrinterDevice::PrinterDevice(QPrinter& printer) : printer_(printer), canvas_(&printer) {}

PrinterDevice::~PrinterDevice() { EndIfActive(); }

// The canvas lets go of the painter before it ends, so later drawing calls do nothing instead of
// reaching a closed painter.
void PrinterDevice::EndIfActive() {
  canvas_.SetPainter(nullptr);
  if (painter_.isActive()) painter_.end();
}

int PrinterDevice::DpiX() const { return printer_.logicalDpiX(); }
int PrinterDevice::DpiY() const { return printer_.logicalDpiY(); }
int PrinterDevice::PageWidthPixels() const { return printer_.width(); }
int PrinterDevice::PageHeightPixels() const { return printer_.height(); }

bool PrinterDevice::BeginDocument() {
  // A second call during a job leaves it running and its page count alone.
  if (painter_.isActive()) return true;
  if (!PrinterProblem(printer_).empty()) return false;
  if (!painter_.begin(&printer_)) return false;
  canvas_.SetPainter(&painter_);
  // Rebuilds the metrics from the printer now that the job is open.
  canvas_.SetFont(canvas_.Font());
  // Beginning the job already opens page one, so NewPage belongs only between pages: three pages
  // take two calls.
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
  // The printer's state is read after the end, because a job can end in Qt and still be in error
  // or aborted.
  return ended && printer_.printerState() != QPrinter::Error &&
         printer_.printerState() != QPrinter::Aborted;
}

std::string PrinterProblem(const QPrinter& printer) {
  const std::string none = "No printer installed";
  if (printer.resolution() <= 0 || printer.width() <= 0 || printer.height() <= 0) return none;
  // PDF output is settled before the printer name is looked at, since it needs a file name and no
  // installed printer.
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
  // Pixels times ten over dots per inch, rounded down: 4800 pixels at 600 dpi give 80. The wider
  // type keeps the product from overflowing.
  return std::pair<int, int>{static_cast<int>(static_cast<long long>(printer.width()) * 10 / dx),
                             static_cast<int>(static_cast<long long>(printer.height()) * 10 / dy)};
}

namespace {

// A4 is about 8.27 by 11.69 inches and arrives here cut to 82 by 116; without its name it would
// come out slightly small. ExactMatch keeps other sizes from being snapped to a near standard one.
QPageSize PaperPageSize(int width, int height) {
  // The integer tenths of A4 and Letter stand for the named sizes.
  if (width == 82 && height == 116) return QPageSize(QPageSize::A4);
  if (width == 85 && height == 110) return QPageSize(QPageSize::Letter);
  return QPageSize(QSizeF(width / 10.0, height / 10.0), QPageSize::Inch, QString(),
                   QPageSize::ExactMatch);
}

}  // namespace

// Only the descriptor is released; removing an unwanted file is left to PdfDevice.
PdfFile::~PdfFile() {
  if (fd_ >= 0) ::close(fd_);
}

// Reads errno, so it must follow the failed call directly. A later failure does not overwrite the
// first.
void PdfFile::Failed(const std::string& what) {
  if (error_.empty()) error_ = what + ": " + std::strerror(errno);
}

bool PdfFile::Create(const std::filesystem::path& target) {
  // The same folder as the target keeps the final rename within one directory. For "out/a.pdf" the
  // pattern is "out/.a.pdf.XXXXXX", and mkstemp fills in the last six characters.
  std::string name = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  fd_ = ::mkstemp(name.data());
  if (fd_ < 0) {
    Failed("Cannot write " + target.string());
    return false;
  }
  // Set only once the file exists, so an empty path tells PdfDevice there is nothing to remove.
  path_ = name;
  // The finished file gets the mode any new file of the user gets, not the private one
  // of a temporary file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, 0666 & ~mask);
  // Unbuffered, so that Qt holds back no bytes of its own and writeData sees and counts them all.
  return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

// Bytes count as written when accepted, though they may wait in buffer_ until it holds 256 KB.
// Finish later compares this count with the file's real size. After an error everything is
// refused.
qint64 PdfFile::writeData(const char* data, qint64 size) {
  if (!error_.empty() || fd_ < 0) return -1;
  buffer_.append(data, static_cast<std::size_t>(size));
  written_ += size;
  if (buffer_.size() >= 256 * 1024 && !Flush()) return -1;
  return size;
}

bool PdfFile::Flush() {
  std::size_t done = 0;
  // write may take only part of the bytes, so the loop goes on from where it stopped. An
  // interrupted call is repeated; a result of 0 counts as failure, as it might otherwise loop
  // forever.
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Failed("Writing " + path_.string() + " failed");
      buffer_.clear();
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
  return true;
}

void PdfFile::close() {
  // Qt closes the device when the document ends; the bytes stay until Finish.
  QIODevice::close();
}

// Flushes, closes, then checks length and ending, in that order because the size is only final
// after the flush. Once the descriptor is closed, another call just repeats the verdict.
bool PdfFile::Finish() {
  if (fd_ < 0) return error_.empty();
  const bool flushed = error_.empty() && Flush();
  // Closing can report a write error that came late, so its result counts too.
  if (::close(fd_) != 0 && flushed) Failed("Writing " + path_.string() + " failed");
  fd_ = -1;
  if (!error_.empty()) return false;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path_, ec);
  if (ec || static_cast<long long>(size) != written_) {
    error_ = "Writing " + path_.string() + " failed: the file is shorter than what was written";
    return false;
  }
  // A document that ended writes its trailer last.
  std::ifstream in(path_, std::ios::binary);
  // Seven bytes hold "%%EOF" with either a one- or a two-byte line end. A file shorter than that
  // fails the read and counts as incomplete.
  in.seekg(-7, std::ios::end);
  std::string tail(7, '\0');
  in.read(tail.data(), 7);
  if (!in || tail.find("%%EOF") == std::string::npos) {
    error_ = "Writing " + path_.string() + " failed: the document has no end";
    return false;
  }
  return true;
}

bool PdfFile::Rewrite(const std::function<std::optional<std::string>(std::string)>& edit) {
  std::ifstream in(path_, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && in.fail()) {
    error_ = "Reading " + path_.string() + " back failed";
    return false;
  }
  in.close();
  std::optional<std::string> edited = edit(std::move(bytes));
  if (!edited) {
    error_ = "the document could not be made for large pages";
    return false;
  }
  fd_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd_ < 0) {
    Failed("Cannot write " + path_.string());
    return false;
  }
  // Buffer and count start anew with the edited bytes, so Finish checks the new content and not
  // the old length.
  buffer_ = std::move(*edited);
  written_ = static_cast<long long>(buffer_.size());
  return Finish();
}

namespace {

QPageLayout PdfPageLayout(int width, int height) {
  return QPageLayout(PaperPageSize(width, height), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Inch);
}

}  // namespace

int PdfUserUnitFor(int paperWidth, int paperHeight) {
  // In tenths of an inch the limit is 2000.
  const long long side = std::max(paperWidth, paperHeight), limit = PdfLargestPageSide * 10LL / 72;
  // Rounds up, so the divided side fits: 2000 gives 1, 2001 and 4000 give 2, 4001 gives 3.
  return side <= limit ? 1 : static_cast<int>((side + limit - 1) / limit);
}

// All offsets are worked out against the unchanged text: first the table, then the startxref
// number, and only then are the entries inserted. Inserting earlier would make the remaining
// positions wrong.
std::optional<std::string> WithPdfUserUnit(std::string pdf, int unit) {
  if (unit <= 1) return pdf;
  // The line end in the search text keeps "/Type /Pages", the page tree node, from matching.
  const std::string page = "/Type /Page\n", entry = "/UserUnit " + std::to_string(unit) + "\n";
  // The leading line end keeps this from matching the tail of "startxref".
  const std::size_t xref = pdf.rfind("\nxref\n");
  const std::size_t start = pdf.rfind("startxref\n");
  if (xref == std::string::npos || start == std::string::npos || start < xref) return std::nullopt;
  // Where the entries go, before the table; each moves what follows it.
  std::vector<std::size_t> at;
  for (std::size_t p = pdf.find(page); p != std::string::npos && p < xref; p = pdf.find(page, p + 1))
    at.push_back(p + page.size());
  if (at.empty()) return std::nullopt;
  // Adds one entry length for each insertion point below the offset; at is in rising order, as
  // lower_bound needs. "/UserUnit 2" with its line end is 12 bytes, so offset 500 behind two pages
  // becomes 524.
  auto moved = [&](long long offset) {
    const auto before = std::lower_bound(at.begin(), at.end(), static_cast<std::size_t>(offset));
    return offset + static_cast<long long>(before - at.begin()) * static_cast<long long>(entry.size());
  };
  // The table: "xref", "0 COUNT", then 20-byte lines "OOOOOOOOOO GGGGG n \n".
  std::size_t line = xref + 6;
  const std::size_t eol = pdf.find('\n', line);
  long long first = 0, count = 0;
  // The announced lines must fit before startxref; the loop below indexes them without further
  // checks.
  if (eol == std::string::npos ||
      std::sscanf(pdf.c_str() + line, "%lld %lld", &first, &count) != 2 || count < 0 ||
      eol + 1 + 20 * static_cast<std::size_t>(count) > start)
    return std::nullopt;
  for (long long k = 0; k < count; ++k) {
    const std::size_t e = eol + 1 + 20 * static_cast<std::size_t>(k);
    // Character 17 follows the ten-digit offset, the five-digit generation and two spaces. Entries
    // not in use hold no file position and stay as they are.
    if (pdf[e + 17] != 'n') continue;
    const long long offset = std::stoll(pdf.substr(e, 10));
    char digits[11];
    // Padding to ten digits keeps each line at 20 bytes, so the next ones stay where the loop
    // expects them.
    std::snprintf(digits, sizeof digits, "%010lld", moved(offset));
    pdf.replace(e, 10, digits);
  }
  const std::size_t number = start + 10;
  const std::size_t end = pdf.find_first_not_of("0123456789", number);
  if (end == std::string::npos || end == number) return std::nullopt;
  // This number may gain a digit, which is harmless: it lies behind every insertion point.
  pdf.replace(number, end - number, std::to_string(moved(std::stoll(pdf.substr(number, end - number)))));
  // Back to front, so an insertion does not shift the points still to come.
  for (auto it = at.rbegin(); it != at.rend(); ++it) pdf.insert(*it, entry);
  // The unit came with version 1.6 of the format; the header line keeps its length.
  if (pdf.starts_with("%PDF-1.") && pdf[7] < '6') pdf[7] = '6';
  return pdf;
}

// The writer holds a pointer to file_ and the canvas one to writer_, so the members must stay
// declared in that order. Paper 3000 tenths wide gets unit 2: a 150-inch page of 180000 pixels,
// reported to the run as 360000.
PdfDevice::PdfDevice(const std::filesystem::path& target, int paperWidth, int paperHeight)
    : target_(target), unit_(PdfUserUnitFor(paperWidth, paperHeight)), writer_(&file_), canvas_(&writer_) {
  // Comes before the layout and the font, as page pixels and text metrics both follow from it.
  writer_.setResolution(1200);
  // The page is written unit times smaller and drawn scaled down to it: the run lays out
  // the whole paper at the writer's resolution.
  writer_.setPageLayout(unit_ == 1 ? PdfPageLayout(paperWidth, paperHeight)
                                   : QPageLayout(QPageSize(QSizeF(paperWidth / (10.0 * unit_),
                                                                  paperHeight / (10.0 * unit_)),
                                                           QPageSize::Inch, QString(),
                                                           QPageSize::ExactMatch),
                                                 QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                                 QPageLayout::Inch));
  writer_.setCreator("Norv");
  canvas_.SetFont(canvas_.Font());  // measured at the writer's resolution
  if (!file_.Create(target_)) error_ = file_.Error();
}

PdfDevice::~PdfDevice() {
  // What an abandoned job wrote never replaces the target.
  canvas_.SetPainter(nullptr);
  // Ending the painter still writes through file_, so it comes before Finish, and the removal
  // comes last. A document that ended but was not committed is removed too.
  if (painter_.isActive()) painter_.end();
  file_.Finish();
  std::error_code ec;
  if (!committed_ && !file_.Path().empty()) std::filesystem::remove(file_.Path(), ec);
}

void PdfDevice::Fail(const std::string& why) {
  if (error_.empty()) error_ = why.empty() ? "Cannot write " + target_.string() : why;
}

bool PdfDevice::BeginDocument() {
  if (painter_.isActive()) return true;
  if (!error_.empty()) return false;
  if (!painter_.begin(&writer_)) {
    Fail("Cannot write " + target_.string());
    return false;
  }
  ScalePainter();
  canvas_.SetPainter(&painter_);
  canvas_.SetFont(canvas_.Font());
  pages_ = 1;
  return true;
}

void PdfDevice::ScalePainter() {
  if (unit_ == 1) return;
  // scale multiplies the current transform; without the reset, unit 2 would shrink pages to a
  // half, a quarter, an eighth.
  painter_.resetTransform();
  painter_.scale(1.0 / unit_, 1.0 / unit_);
}

bool PdfDevice::NewPage() {
  // A write error, such as a full disk, stops the run at the next page instead of at the end.
  if (!painter_.isActive() || !file_.Error().empty()) {
    Fail(file_.Error());
    return false;
  }
  if (!writer_.newPage()) return false;
  ScalePainter();
  ++pages_;
  return true;
}

bool PdfDevice::EndDocument() {
  if (!painter_.isActive()) return false;
  canvas_.SetPainter(nullptr);
  // Ending the painter makes Qt write the rest of the document with its trailer, which Finish then
  // looks for. Finish runs even when the end failed, so that the file gets closed.
  const bool ended = painter_.end();
  const bool complete = file_.Finish();
  if (!ended || !complete) {
    Fail(file_.Error().empty() ? "" : "Cannot write " + target_.string() + ": " + file_.Error());
    return false;
  }
  if (unit_ > 1 && !file_.Rewrite([&](std::string pdf) { return WithPdfUserUnit(std::move(pdf), unit_); })) {
    Fail("Cannot write " + target_.string() + ": " + file_.Error());
    return false;
  }
  // Set only after all checks and the rewrite succeeded; Commit refuses without it.
  ended_ = true;
  return true;
}

bool PdfDevice::Commit() {
  if (committed_) return true;
  if (!ended_) {
    Fail("");
    return false;
  }
  std::error_code ec;
  // The rename replaces an existing target in one step, so readers find the old file or the
  // complete new one. If it fails, the destructor removes the temporary file.
  std::filesystem::rename(file_.Path(), target_, ec);
  if (ec) {
    Fail("Cannot write " + target_.string() + ": " + ec.message());
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace norv::gui
