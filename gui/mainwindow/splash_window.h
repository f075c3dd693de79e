#pragma once
// The splash window: title, version and a small tree, closed by its own 2000 ms timer.
// Old form name: TWelcome (the models under src/ refer to it in their comments).
#include <QDialog>

class QTimer;

namespace norv::gui {

inline constexpr int SplashWidth = 261;
inline constexpr int SplashHeight = 223;
inline constexpr int SplashMilliseconds = 2000;

class TreePicture : public QWidget {
  Q_OBJECT
 public:
  explicit TreePicture(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;
};

class SplashWindow : public QDialog {
  Q_OBJECT
 public:
  explicit SplashWindow(QWidget* parent);
  // Centres itself on the screen and shows modally until the timer closes it.
  int exec() override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QTimer* timer_;
};

}  // namespace norv::gui
