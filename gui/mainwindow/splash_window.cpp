/*
 * Shows a frameless picture dialog that closes itself. The constructor lays out the title, tree
 * and version and prepares a one-shot timer; exec places the window, starts the timer and enters
 * the modal loop, which ends when the timeout calls accept. The tree is painted by code in fixed
 * pixel coordinates, so its drawing order decides what covers what.
 */
#include "core/version.h"
#include "gui/mainwindow/splash_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

namespace norv::gui {

TreePicture::TreePicture(QWidget* parent) : QWidget(parent) { setFixedSize(128, 128); }

void TreePicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Sky and ground.
  p.fillRect(rect(), QColor(236, 244, 252));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(120, 170, 90));
  // The ellipse runs from x -20 to 148 and y 108 to 158, beyond the 128-pixel widget, so clipping
  // leaves just its top as a low hill.
  p.drawEllipse(QRectF(-20, 108, 168, 50));
  // Trunk and two boughs.
  p.setBrush(QColor(115, 78, 48));
  QPainterPath trunk;
  // The trunk's foot at y 116 lies below the hill's top at 108, so the tree stands in the ground.
  trunk.moveTo(56, 116);
  trunk.cubicTo(60, 96, 58, 80, 60, 60);
  trunk.lineTo(68, 60);
  trunk.cubicTo(70, 80, 68, 96, 74, 116);
  trunk.closeSubpath();
  p.drawPath(trunk);
  QPen bough(QColor(115, 78, 48), 5, Qt::SolidLine, Qt::RoundCap);
  p.setPen(bough);
  p.drawLine(QPointF(63, 80), QPointF(40, 58));
  p.drawLine(QPointF(64, 74), QPointF(90, 52));
  // The crown.
  p.setPen(Qt::NoPen);
  const QColor leaves[] = {QColor(46, 125, 50), QColor(67, 160, 71), QColor(56, 142, 60)};
  const QRectF crowns[] = {{14, 22, 52, 48}, {62, 18, 54, 50}, {34, 6, 60, 54}};
  // Painted after the boughs, so the leaves hide their outer ends; the third ellipse overlaps the
  // first two.
  for (int i = 0; i < 3; ++i) {
    p.setBrush(leaves[i]);
    p.drawEllipse(crowns[i]);
  }
  // Family members as fruit, joined like a chart: two parents and their children.
  p.setPen(QPen(QColor(255, 248, 220), 1.5));
  // The parents' bar at y 30 drops from its middle, x 64, to the children's bar at y 44. The lines
  // come before the circles, which then cover their ends: a child centred at y 56 with radius 5
  // begins at 51, and its line stops at 52.
  p.drawLine(QPointF(48, 30), QPointF(80, 30));
  p.drawLine(QPointF(64, 30), QPointF(64, 44));
  p.drawLine(QPointF(40, 44), QPointF(88, 44));
  p.drawLine(QPointF(40, 44), QPointF(40, 52));
  p.drawLine(QPointF(64, 44), QPointF(64, 52));
  p.drawLine(QPointF(88, 44), QPointF(88, 52));
  p.setPen(QPen(QColor(120, 40, 30), 1));
  p.setBrush(QColor(214, 69, 65));
  for (QPointF c : {QPointF(48, 30), QPointF(80, 30), QPointF(40, 56), QPointF(64, 56), QPointF(88, 56)})
    p.drawEllipse(c, 5, 5);
}

SplashWindow::SplashWindow(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setFixedSize(SplashWidth, SplashHeight);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  auto* title = new QLabel("Norv Family Tree", this);
  QFont titleFont("Arial");
  titleFont.setPixelSize(24);
  titleFont.setBold(true);
  title->setFont(titleFont);
  title->setAlignment(Qt::AlignCenter);
  title->setGeometry(1, 8, SplashWidth - 2, 30);

  auto* picture = new TreePicture(this);
  // Integer division gives x = (261 - 128) / 2 = 66.
  picture->move((SplashWidth - 128) / 2, 44);

  auto* version = new QLabel(VersionLabel, this);
  version->setAlignment(Qt::AlignCenter);
  version->setGeometry(1, 44 + 128 + 10, SplashWidth - 2, 20);

  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  // The default coarse timer may be off by about 5 percent, some 100 ms here.
  timer_->setTimerType(Qt::PreciseTimer);
  timer_->setInterval(SplashMilliseconds);
  connect(timer_, &QTimer::timeout, this, &QDialog::accept);
}

int SplashWindow::exec() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // On a 1920 x 1080 screen at the origin the centre is (959, 539), so the window goes to (829,
    // 428).
    move(area.center() - QPoint(SplashWidth / 2, SplashHeight / 2));
  }
  // Must start before QDialog::exec, which blocks until the dialog closes; its event loop delivers
  // the timeout.
  timer_->start();
  return QDialog::exec();
}

void SplashWindow::paintEvent(QPaintEvent* e) {
  QDialog::paintEvent(e);
  QPainter p(this);
  p.setPen(QPen(Qt::black, 1));
  // A one-pixel outline reaches one pixel past the given size, hence the - 1 to keep the right and
  // bottom edges visible.
  p.drawRect(0, 0, width() - 1, height() - 1);
}

}  // namespace norv::gui
