/*
 * Shows a report page by page in a window whose state lives in PrintPreviewModel. Buttons, keys,
 * wheel and scroll bars call the model, and Repaint then updates the controls through Refresh and
 * schedules a paint. The surface's paintEvent comes back to PaintPage, which has the model draw
 * the current page through a ScreenDevice and queues another Refresh. A preparing run is started
 * once the window is shown, and PrepareNow is called again after the font, the page setup or the
 * summary mode may have changed.
 */
#include "gui/reports/print_preview_window.h"

#include <QComboBox>
#include <QFontDialog>
#include <QWheelEvent>
#include <cmath>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include "gui/platform/qt_text.h"
#include "gui/reports/qt_canvas.h"

namespace norv::gui {

PreviewSurface::PreviewSurface(PrintPreviewWindow& preview, QWidget* parent)
    : QWidget(parent), preview_(preview) {
  setObjectName("PaintBox1");
  setAutoFillBackground(false);
  // Qt does not clear the widget before a paint, which avoids flicker but obliges PaintPage to
  // fill the whole surface.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewSurface::paintEvent(QPaintEvent*) {
  // Counts the paints, which Paints makes readable from outside.
  ++paints_;
  QPainter painter(this);
  preview_.PaintPage(painter);
}

// Builds the tool bar, the surface and the scroll bars, then lets the model initialise and shows
// its state. prompts_ is declared before model_, which takes a reference to it, and so is built
// first.
PrintPreviewWindow::PrintPreviewWindow(reports::ReportContext& ctx, reports::ReportTargets& targets,
                             platform::Help& help, std::function<bool()> pageSetup, QWidget* parent)
    : QDialog(parent),
      prompts_(this),
      ctx_(ctx),
      model_(ctx, prompts_, targets),
      help_(help),
      pageSetup_(std::move(pageSetup)) {
  setObjectName("TPrintPreview");
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);

  panel_ = new QWidget(this);
  panel_->setObjectName("Panel1");
  panel_->setFixedHeight(25);
  auto* bar = new QHBoxLayout(panel_);
  bar->setContentsMargins(2, 0, 2, 0);
  bar->setSpacing(2);
  // AddButton appends to the bar's layout, so the order of these calls is the order on screen.
  connect(AddButton("PrintSpeedButton", "Print", "Print on Printer"), &QToolButton::clicked, this,
          &PrintPreviewWindow::PrintSpeedButtonClick);
  connect(AddButton("FirstPageButton", "|<", "First Page (Home)"), &QToolButton::clicked, this,
          &PrintPreviewWindow::FirstPageClick);
  connect(AddButton("PreviousSpeedButton", "<", "Previous Page"), &QToolButton::clicked, this,
          &PrintPreviewWindow::PreviousSpeedButtonClick);
  label1_ = new QLabel(panel_);
  label1_->setObjectName("Label1");
  label1_->setMinimumWidth(70);
  label1_->setAlignment(Qt::AlignCenter);
  bar->addWidget(label1_);
  controls_["Label1"] = label1_;
  connect(AddButton("NextPageSpeedButton", ">", "Next Page"), &QToolButton::clicked, this,
          &PrintPreviewWindow::NextPageSpeedButtonClick);
  connect(AddButton("LastPageButton", ">|", "Last Page (End)"), &QToolButton::clicked, this,
          &PrintPreviewWindow::LastPageClick);
  zoomBox_ = new QComboBox(panel_);
  zoomBox_->setObjectName("ZoomBox");
  zoomBox_->setToolTip("Zoom (Ctrl++, Ctrl+-, Ctrl and the mouse wheel)");
  // Without focus on the bar's controls, the arrow, Home and End keys reach keyPressEvent instead
  // of changing the zoom choice.
  zoomBox_->setFocusPolicy(Qt::NoFocus);
  zoomBox_->addItem("Fit page");
  zoomBox_->addItem("Fit width");
  // Each percentage is stored as item data as well, so the handler does not have to parse the
  // text. The two fitted modes carry no data and are told apart by index 0 and 1.
  for (int percent : {50, 75, 100, 125, 150, 200, 300, 400}) zoomBox_->addItem(QString("%1 %").arg(percent), percent);
  panel_->layout()->addWidget(zoomBox_);
  controls_["ZoomBox"] = zoomBox_;
  // activated fires for the user's choice only, so the setCurrentIndex calls in Refresh and
  // ZoomChanged do not come back here.
  connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
    using Z = reports::PrintPreviewModel::ZoomMode;
    if (index == 0) model_.Zoom = Z::FitPage;
    else if (index == 1) model_.Zoom = Z::FitWidth;
    else model_.SetZoomPercent(zoomBox_->itemData(index).toInt());
    ZoomChanged();
  });
  connect(AddButton("CancelSpeedButton", "Cancel", ""), &QToolButton::clicked, this, &QDialog::reject);
  connect(AddButton("FontSpeedButton", "Font", "Change Font"), &QToolButton::clicked, this,
          &PrintPreviewWindow::FontSpeedButtonClick);
  connect(AddButton("PageSetupSpeedButton", "Page Setup", "Change Page Margins etc."),
          &QToolButton::clicked, this, &PrintPreviewWindow::PageSetupSpeedButtonClick);
  connect(AddButton("SpeedButton5", "Help", ""), &QToolButton::clicked, this,
          [this] { help_.ShowContext(model_.HelpContext); });
  // Hidden, yet still found by name through Control.
  AddButton("ZoomSpeedButton", "Zoom", "")->setVisible(false);
  // The button named Zoom has nothing to do with the drawing scale. It calls ZoomClick on the
  // model, which also supplies its caption and hint in Refresh.
  connect(AddButton("Zoom", "Summary", "Show Summary"), &QToolButton::clicked, this,
          &PrintPreviewWindow::ZoomClick);
  bar->addStretch(1);
  grid->addWidget(panel_, 0, 0, 1, 2);

  surface_ = new PreviewSurface(*this, this);
  // Wheel events over the page go to this window's eventFilter first.
  surface_->installEventFilter(this);
  grid->addWidget(surface_, 1, 0);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(0, 1);

  vbar_ = new QScrollBar(Qt::Vertical, this);
  vbar_->setObjectName("VScrollbar");
  hbar_ = new QScrollBar(Qt::Horizontal, this);
  hbar_->setObjectName("HScrollBar");
  for (QScrollBar* b : {hbar_, vbar_}) {
    b->setPageStep(250);
    b->setSingleStep(100);
    // Nothing can be scrolled until Refresh works out the real maximum.
    b->setRange(0, 0);
    controls_[b->objectName()] = b;
  }
  vbar_->setFixedWidth(17);
  hbar_->setFixedHeight(17);
  grid->addWidget(vbar_, 1, 1);
  grid->addWidget(hbar_, 2, 0);
  connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) {
    // Refresh may move the bar by changing its maximum. Such a change is not the user's and must
    // not start another Repaint.
    if (refreshing_) return;
    model_.HScrollBarChange(v);
    Repaint();
  });
  connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (refreshing_) return;
    model_.VScrollbarChange(v);
    Repaint();
  });
  resize(900, 700);
  model_.FormShow();
  setWindowTitle(ToQt(model_.Caption));
  // Comes last because it touches the label, the buttons, the zoom box, both bars and the
  // surface's size, and all of them must exist by then.
  Refresh();
}

QToolButton* PrintPreviewWindow::AddButton(const char* name, const char* caption, const char* hint) {
  auto* b = new QToolButton(panel_);
  b->setObjectName(name);
  b->setText(caption);
  b->setToolTip(hint);
  b->setFocusPolicy(Qt::NoFocus);
  panel_->layout()->addWidget(b);
  controls_[name] = b;
  return b;
}

// Gives null for a name that was never registered.
QWidget* PrintPreviewWindow::Control(const QString& name) const {
  auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

void PrintPreviewWindow::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Adds the maximised flag and keeps the other state bits as they are.
  setWindowState(windowState() | Qt::WindowMaximized);
  // The report's questions come after the window is up, never inside a paint.
  if (!model_.Prepared()) QTimer::singleShot(0, this, [this] { PrepareNow(); });
}

// May be called at any time: it returns at once when the model is already prepared. That also
// makes the timer from showEvent harmless if the run was started by hand before it fires.
void PrintPreviewWindow::PrepareNow() {
  if (model_.Prepared()) return;
  model_.Prepare();
  Refresh();
  // The preparing run can ask for the preview to be closed; the window then ends as cancelled and
  // nothing more is painted from here.
  if (model_.CloseRequested) {
    reject();
    return;
  }
  Repaint();
}

void PrintPreviewWindow::keyPressEvent(QKeyEvent* e) {
  if (e->modifiers() & Qt::ControlModifier) {
    switch (e->key()) {
      // On many keyboards plus is Shift and the equals key, so Ctrl with the unshifted key zooms
      // in too.
      case Qt::Key_Plus: case Qt::Key_Equal: ZoomIn(); return;
      case Qt::Key_Minus: ZoomOut(); return;
      case Qt::Key_Home: FirstPageClick(); return;
      case Qt::Key_End: LastPageClick(); return;
      // Other keys held with Ctrl go on to the plain keys below, so Ctrl+Page Down still turns the
      // page.
      default: break;
    }
  }
  switch (e->key()) {
    case Qt::Key_F1: help_.ShowContext(model_.HelpContext); return;
    case Qt::Key_Home: FirstPageClick(); return;
    case Qt::Key_End: LastPageClick(); return;
    case Qt::Key_PageDown: NextPageSpeedButtonClick(); return;
    case Qt::Key_PageUp: PreviousSpeedButtonClick(); return;
    // The key moves the bar, and the bar's valueChanged handler tells the model and repaints. At
    // the end of the range the value stays the same and nothing is redrawn.
    case Qt::Key_Down: vbar_->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
    case Qt::Key_Up: vbar_->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
    case Qt::Key_Right: hbar_->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
    case Qt::Key_Left: hbar_->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
    // Leaves the rest to QDialog, where Escape closes the window.
    default: QDialog::keyPressEvent(e);
  }
}

// Takes over the wheel on the page surface. Returning true keeps the surface from handling the
// event a second time.
bool PrintPreviewWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == surface_ && e->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(e);
    if (wheel->modifiers() & Qt::ControlModifier) {
      if (wheel->angleDelta().y() > 0) ZoomIn();
      else if (wheel->angleDelta().y() < 0) ZoomOut();
      // Also reached when the vertical delta is 0, so a Ctrl wheel event never scrolls.
      return true;
    }
    // The wheel alone scrolls the page.
    QApplication::sendEvent(wheel->angleDelta().y() != 0 ? static_cast<QObject*>(vbar_) : hbar_, e);
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

double PrintPreviewWindow::Scale() const {
  const int dpiX = surface_->logicalDpiX(), dpiY = surface_->logicalDpiY();
  // The paper size counts in tenths of an inch, hence the division by 10: a width of 85 at 96 dpi
  // gives 85 * 96 / 10 = 816 pixels. PaintPage computes the page the same way and the two must
  // agree.
  const int pageWidth = ctx_.Paper.Width * dpiX / 10, pageHeight = ctx_.Paper.Height * dpiY / 10;
  // A little paper-coloured room around the page when it is fitted.
  return model_.Scale(pageWidth + 8, pageHeight + 8, surface_->width(), surface_->height());
}

void PrintPreviewWindow::ZoomIn() {
  // The model gets the scale now on screen, because in a fitted mode that depends on the window's
  // size.
  model_.ZoomIn(Scale());
  ZoomChanged();
}

void PrintPreviewWindow::ZoomOut() {
  model_.ZoomOut(Scale());
  ZoomChanged();
}

void PrintPreviewWindow::ZoomChanged() {
  const int index = zoomBox_->findText(ToQt(model_.ZoomText()));
  if (index >= 0) zoomBox_->setCurrentIndex(index);
  else zoomBox_->setEditText(ToQt(model_.ZoomText()));
  Repaint();
}

// Called from paintEvent only. Coordinates set after painter.scale are in pixels of the page at
// its printed size, those before it in pixels of the surface.
void PrintPreviewWindow::PaintPage(QPainter& painter) {
  ScreenDevice device(surface_, ctx_.Paper.Width, ctx_.Paper.Height);
  // The page is laid out at the printed size and only drawn larger or smaller, so that
  // zooming changes no line break and no page.
  const double scale = Scale();
  // A page narrower than the window stands in its middle, white on the grey around it.
  const int pageWidth = ctx_.Paper.Width * surface_->logicalDpiX() / 10;
  const int pageHeight = ctx_.Paper.Height * surface_->logicalDpiY() / 10;
  // A surface 1000 wide and a page of 816 at scale 0.5 leave (1000 - 408) / 2 = 296 on the left. A
  // page wider than the surface starts at 0.
  const double left = std::max(0.0, (surface_->width() - pageWidth * scale) / 2);
  painter.fillRect(surface_->rect(), QColor(192, 192, 192));
  // The shift comes before the scaling because left is already in surface pixels; the other way
  // round it would be scaled too.
  painter.translate(left, 0);
  painter.scale(scale, scale);
  painter.fillRect(QRectF(-model_.HScrollPosition, -model_.VScrollPosition, pageWidth, pageHeight),
                   Qt::white);
  device.SetPainter(&painter);
  model_.Paint(device);
  // The painter belongs to the running paintEvent, so the device must not keep it any longer.
  device.SetPainter(nullptr);
  // The labels and bars follow the run after the paint is over.
  QTimer::singleShot(0, this, [this] { Refresh(); });
}

// Brings the label, buttons, zoom box and scroll ranges in line with the model. It does not ask
// for a paint: PaintPage queues this method, and an update here would make the window paint
// without end.
void PrintPreviewWindow::Refresh() {
  // A lower maximum can push a bar's value down and fire valueChanged. The flag makes both
  // handlers ignore that until the end of this method.
  refreshing_ = true;
  label1_->setText(ToQt(model_.PageLabel));
  static_cast<QToolButton*>(controls_["FontSpeedButton"])->setEnabled(model_.FontEnabled);
  auto* zoom = static_cast<QToolButton*>(controls_["Zoom"]);
  zoom->setEnabled(model_.ZoomEnabled);
  zoom->setText(ToQt(model_.ZoomCaption));
  zoom->setToolTip(ToQt(model_.ZoomHint));
  // The bars scroll in pixels of the page at its printed size; what the surface shows of
  // it depends on the zoom.
  const double scale = Scale();
  // The visible part is the surface divided by the scale. With HScrollMax 816 and a surface 500
  // wide, scale 2 shows 250 and leaves 816 + 8 - 250 = 574 to scroll; scale 0.5 shows 1000, and
  // the negative rest becomes 0.
  const int hmax = std::max(0, model_.HScrollMax + 8 - static_cast<int>(surface_->width() / scale));
  const int vmax = std::max(0, model_.VScrollMax + 8 - static_cast<int>(surface_->height() / scale));
  if (hbar_->maximum() != hmax) hbar_->setMaximum(hmax);
  if (vbar_->maximum() != vmax) vbar_->setMaximum(vmax);
  zoomBox_->setCurrentIndex(std::max(0, zoomBox_->findText(ToQt(model_.ZoomText()))));
  static_cast<QToolButton*>(controls_["FirstPageButton"])->setEnabled(model_.PageShown() > 1);
  static_cast<QToolButton*>(controls_["PreviousSpeedButton"])->setEnabled(model_.PageShown() > 1);
  // A PageCount of 0 does not block Next, but Last needs a real count to jump to.
  const bool more = model_.PageCount == 0 || model_.PageShown() < model_.PageCount;
  static_cast<QToolButton*>(controls_["NextPageSpeedButton"])->setEnabled(more);
  static_cast<QToolButton*>(controls_["LastPageButton"])->setEnabled(model_.PageCount > 0 && more);
  refreshing_ = false;
}

// For use after a change in the model. update only schedules the paint, so several calls in a row
// cost a single one.
void PrintPreviewWindow::Repaint() {
  Refresh();
  surface_->update();
}

void PrintPreviewWindow::PreviousSpeedButtonClick() {
  // The model answers false when there is nothing new to show, and the paint is saved. The three
  // methods below work alike.
  if (model_.PreviousSpeedButtonClick()) Repaint();
}

void PrintPreviewWindow::NextPageSpeedButtonClick() {
  if (model_.NextPageSpeedButtonClick()) Repaint();
}

void PrintPreviewWindow::FirstPageClick() {
  if (model_.FirstPageClick()) Repaint();
}

void PrintPreviewWindow::LastPageClick() {
  if (model_.LastPageClick()) Repaint();
}

void PrintPreviewWindow::PrintSpeedButtonClick() {
  model_.PrintSpeedButtonClick();
  // Otherwise the preview stays open after the print command.
  if (model_.CloseRequested) accept();
}

void PrintPreviewWindow::FontSpeedButtonClick() {
  // The button is disabled in this state as well, but the method is public and can be called
  // directly.
  if (!model_.FontEnabled) return;
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, ReportQFont(model_.ReportFont()), this, "Font");
  if (ok) {
    reports::FontSpec f;
    f.Name = FromQt(chosen.family());
    // pointSize is -1 for a font whose size was set in pixels; the report's present size is kept
    // then.
    f.Size = chosen.pointSize() > 0 ? chosen.pointSize() : model_.ReportFont().Size;
    f.Bold = chosen.bold();
    f.Italic = chosen.italic();
    f.Underline = chosen.underline();
    model_.FontChanged(f);
  } else {
    // Cancel still reports to the model, with the font it already has.
    model_.FontChanged(model_.ReportFont());
  }
  // Does nothing if the model still counts as prepared; otherwise the report is run again with the
  // new font.
  PrepareNow();
}

void PrintPreviewWindow::PageSetupSpeedButtonClick() {
  // The model is told before and after the dialog, even when nothing was saved, so the two calls
  // always come as a pair.
  model_.BeforePageSetup();
  // Without a callback the setup counts as not saved.
  const bool saved = pageSetup_ ? pageSetup_() : false;
  model_.AfterPageSetup(ctx_.S().options, saved);
  PrepareNow();
}

void PrintPreviewWindow::ZoomClick() {
  model_.ZoomClick();
  PrepareNow();  // the list changes: its pages are counted again
}

}  // namespace norv::gui
