#pragma once
// A started main window over a fresh session and a scratch settings file without the
// splash and without opening a recent file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "storage/session.h"
#include "pending_waits.h"
#include "support/test_support.h"
#include "gui/mainwindow/main_window.h"

namespace norv::gui {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(dir / "NorvFT.INI", "[NorvFT]\nDelay=n\nAutoOpen=F\n");
    window = std::make_unique<MainWindow>(session, dir / "NorvFT.INI");
    window->StartUp();
    window->show();
    // Its keys and shortcuts reach it only once the window system has made it active,
    // which on a busy machine comes after the show.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), 60'000));
    QApplication::processEvents();
  }
  void TearDown() override {
    for (QObject* wait : PendingWaits().children()) delete wait;
  }

  test::ScratchDir dir;
  Session session;
  std::unique_ptr<MainWindow> window;
};

}  // namespace norv::gui
