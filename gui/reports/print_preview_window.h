#pragma once
// The print preview: a maximised modal window over PrintPreviewModel. Its page surface
// runs the report for the page shown on every repaint; the report's questions were asked
// by the model's preparing run before the first paint.
// Old form name: TPrintPreview (the models under src/ refer to it in their comments).
#include <QDialog>
#include <QWidget>
#include <functional>
#include <map>

#include "platform/help.h"
#include "gui/platform/qt_prompts.h"
#include "reports/print_preview.h"

class QComboBox;
class QLabel;
class QScrollBar;
class QToolButton;

namespace norv::gui {

class PrintPreviewWindow;

// PaintBox1: the white surface the page is drawn on.
class PreviewSurface : public QWidget {
  Q_OBJECT
 public:
  PreviewSurface(PrintPreviewWindow& preview, QWidget* parent);
  int Paints() const { return paints_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  PrintPreviewWindow& preview_;
  int paints_ = 0;
};

class PrintPreviewWindow : public QDialog {
  Q_OBJECT
 public:
  // pageSetup shows the page setup dialog and answers whether it saved.
  PrintPreviewWindow(reports::ReportContext& ctx, reports::ReportTargets& targets,
                platform::Help& help, std::function<bool()> pageSetup, QWidget* parent);

  reports::PrintPreviewModel& model() { return model_; }
  PreviewSurface* Surface() const { return surface_; }
  // A control by its form name ("PrintSpeedButton", "Label1", "HScrollBar" ...).
  QWidget* Control(const QString& name) const;
  // Runs the preparing run now if it is still due (the window does it once shown).
  void PrepareNow();

  void PreviousSpeedButtonClick();
  void NextPageSpeedButtonClick();
  void FirstPageClick();
  void LastPageClick();
  // The scale the page is drawn at now (the zoom on the surface's size).
  double Scale() const;
  void ZoomIn();
  void ZoomOut();
  void PrintSpeedButtonClick();
  void FontSpeedButtonClick();
  void PageSetupSpeedButtonClick();
  void ZoomClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  friend class PreviewSurface;
  void PaintPage(QPainter& painter);
  void Refresh();
  void Repaint();
  void ZoomChanged();
  QToolButton* AddButton(const char* name, const char* caption, const char* hint);

  QtPrompts prompts_;
  reports::ReportContext& ctx_;
  reports::PrintPreviewModel model_;
  platform::Help& help_;
  std::function<bool()> pageSetup_;
  PreviewSurface* surface_ = nullptr;
  QLabel* label1_ = nullptr;
  QScrollBar* hbar_ = nullptr;
  QScrollBar* vbar_ = nullptr;
  QWidget* panel_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
  std::map<QString, QWidget*> controls_;
  bool refreshing_ = false;
};

}  // namespace norv::gui
