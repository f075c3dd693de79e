// The Report menu, the report dialog, the preview and page setup driven as a user drives
// them: what each form shows, where its buttons lead, and that the preview paints the
// page of the run without asking anything while it paints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "core/find_entries.h"
#include "gui/gui_actions.h"
#include "mainwindow/family_fixture.h"
#include "gui/reports/report_commands.h"
#include "reports/run.h"
#include "gui/reports/page_setup_dialog.h"
#include "gui/reports/print_preview_window.h"
#include "gui/reports/report_dialog.h"
#include "gui/window_fixture.h"

namespace norv::gui {
namespace {

namespace fs = std::filesystem;

// The failed expectation records the missing object name but does not end the test, and the null
// pointer is still returned. The type counts as well as the name: a widget with the right name but
// another class is not found.
template <class W>
W* Find(QWidget* form, const char* name) {
  auto* w = form->findChild<W*>(name);
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// Each test starts with the main window showing Tom, his wife Ann and their son Jim. The tests
// then follow one pattern: register what to do when a form appears, trigger the menu item that
// opens it, and check the results once the trigger has returned.
class ReportFormsTest : public MainWindowTest {
 protected:
  // The base set-up comes first because the family is written into its session and shown in its
  // window. A failed assertion here makes the test framework skip the test body, so the tests can
  // use commands without checking it again.
  void SetUp() override {
    MainWindowTest::SetUp();
    test::FamilyBuilder b(session);
    tom = b.Person('M', "Hale", "Tom", "1920");
    ann = b.Person('F', "Ames", "Ann", "1922");
    jim = b.Person('M', "Hale", "Jim", "1950");
    rel = b.Couple(tom, ann, {jim});
    window->model().DisplayFirst(tom, rel);
    // Lets events queued by the change of person run now, before a test opens a form.
    QApplication::processEvents();
    commands = window->findChild<ReportCommands*>();
    ASSERT_NE(commands, nullptr);
  }
  PersonNo tom = 0, ann = 0, jim = 0;
  RelNo rel = 0;
  ReportCommands* commands = nullptr;
};

// Print to File with a name typed without its extension: written as NAME.txt, asked
// about nothing more, and the main window is active again for its shortcuts.
TEST_F(ReportFormsTest, PrintToFileKeepsTheNameAndGivesTheMainWindowBack) {
  // Made active first so that the last check can tell whether focus came back after two dialogs
  // had opened and closed.
  window->activateWindow();
  // The waits are nested in the order the forms open. The one for the file dialog has to be
  // registered before OK is clicked, because that click opens the dialog.
  WhenShown<ReportDialog>([&](ReportDialog* d) {
    Find<QRadioButton>(d, "PrintToFileRadioButton")->setChecked(true);
    WhenShown<QFileDialog>([&](QFileDialog* files) {
      EXPECT_EQ(files->defaultSuffix(), "txt");
      // The name goes straight into Qt's own file dialog, found by the object name of its edit
      // field. It has no extension, so the .txt file expected below depends on the default suffix
      // checked here.
      auto* name = files->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText((dir / "family report").string().c_str());
      QTest::keyClick(name, Qt::Key_Return);
    });
    Find<QPushButton>(d, "OKBtn")->click();
  });
  window->Item("Print1")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(fs::exists(dir / "family report.txt"));
  EXPECT_EQ(QApplication::activeWindow(), window.get());
}

// The menu items are numbered from 1 like the report kinds, so one number k finds both the action
// Report<k> and the table entry whose caption and built state it must match.
TEST_F(ReportFormsTest, ReportMenuHasSixteenItemsEnabledAsTheirReportsAreBuilt) {
  const auto& reports = reports::Reports();
  for (int k = 1; k <= reports::ReportKindCount; ++k) {
    QAction* a = window->Item(QString("Report%1").arg(k));
    ASSERT_NE(a, nullptr) << k;
    const auto& info = reports.Info(static_cast<reports::ReportKind>(k));
    EXPECT_EQ(a->text().toStdString(), std::string(info.caption)) << k;
    // A hidden item (LDS Ordinances without LDS details) is never enabled.
    if (a->isVisible()) {
      EXPECT_EQ(a->isEnabled(), reports.Built(info.kind)) << k;
    }
  }
  EXPECT_TRUE(window->Item("Report1")->isEnabled());
  EXPECT_TRUE(window->Item("PrintPageSetup")->isEnabled());
}

// Follows one run from menu to dialog to preview. The two flags prove that both forms really
// appeared, since checks inside a callback that is not called would pass unnoticed.
TEST_F(ReportFormsTest, CurrentPersonThroughTheDialogIntoThePreview) {
  bool dialogSeen = false, previewSeen = false;
  WhenShown<ReportDialog>([&](ReportDialog* d) {
    dialogSeen = true;
    EXPECT_EQ(d->windowTitle(), " Print Report");
    EXPECT_TRUE(Find<QLineEdit>(d, "Edit3")->text().startsWith("Current Person - "));
    auto* list = Find<QListWidget>(d, "ListBox1");
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->count(), 5);
    // Rows count from zero, so this is the fourth of the five entries.
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_FALSE(Find<QLineEdit>(d, "NrOfLevelsEdit")->isVisible());
    EXPECT_TRUE(Find<QRadioButton>(d, "PrintPreviewRadioButton")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(d, "PrintToFileRadioButton")->isEnabled());
    // F1 opens the dialog's help page.
    QTest::keyClick(d, Qt::Key_F1);
    ASSERT_NE(window->help().window(), nullptr);
    EXPECT_EQ(window->help().window()->CurrentPage(), "reports.html");
    Find<QPushButton>(d, "OKBtn")->click();
  });
  // The hook runs while the preview is being opened, so it just registers a wait; the checks run
  // once the window is shown.
  commands->previewOpened = [&](PrintPreviewWindow& p) {
    WhenShown<PrintPreviewWindow>([&](PrintPreviewWindow* preview) {
      previewSeen = true;
      preview->PrepareNow();
      EXPECT_TRUE(preview->windowTitle().startsWith("Print Preview - Current Person - "));
      // repaint() paints at once instead of queueing an update, so the paint counter can be read
      // right after it.
      preview->Surface()->repaint();
      QApplication::processEvents();
      EXPECT_GT(preview->Surface()->Paints(), 0);
      EXPECT_EQ(preview->model().PaintPrompts(), 0);
      EXPECT_EQ(Find<QLabel>(preview, "Label1")->text(), "Page 1 of 1");
      // The whole width first; Ctrl++ and Ctrl+- step through the percentages.
      auto* zoom = Find<QComboBox>(preview, "ZoomBox");
      EXPECT_EQ(zoom->currentText(), "Fit width");
      // The fitted scale is the reference for the zoom keys: one step up must exceed it, and two
      // steps down from there must end at or below it. The tiny tolerance lets the scale land
      // exactly on the fitted value.
      const double fitted = preview->Scale();
      QTest::keyClick(preview, Qt::Key_Plus, Qt::ControlModifier);
      EXPECT_GT(preview->Scale(), fitted);
      EXPECT_TRUE(zoom->currentText().endsWith(" %")) << zoom->currentText().toStdString();
      QTest::keyClick(preview, Qt::Key_Minus, Qt::ControlModifier);
      QTest::keyClick(preview, Qt::Key_Minus, Qt::ControlModifier);
      EXPECT_LT(preview->Scale(), fitted + 1e-9);
      // Home and End on a one-page report stay on it.
      QTest::keyClick(preview, Qt::Key_End);
      QTest::keyClick(preview, Qt::Key_Home, Qt::ControlModifier);
      EXPECT_FALSE(Find<QToolButton>(preview, "LastPageButton")->isEnabled());
      auto* vbar = Find<QScrollBar>(preview, "VScrollbar");
      // Paper sizes are in tenths of an inch, hence the division by 10. A sheet 110 high on a 96
      // dpi surface gives 110 * 96 / 10 = 1056 pixels.
      EXPECT_EQ(preview->model().VScrollMax, commands->context().Paper.Height * preview->Surface()->logicalDpiY() / 10);
      EXPECT_LE(vbar->maximum(), preview->model().VScrollMax);
      EXPECT_EQ(vbar->pageStep(), 250);
      // One page only: neither button moves.
      Find<QToolButton>(preview, "NextPageSpeedButton")->click();
      Find<QToolButton>(preview, "PreviousSpeedButton")->click();
      EXPECT_EQ(Find<QLabel>(preview, "Label1")->text(), "Page 1 of 1");
      EXPECT_FALSE(Find<QToolButton>(preview, "Zoom")->isEnabled());
      EXPECT_TRUE(Find<QToolButton>(preview, "FontSpeedButton")->isEnabled());
      QTest::keyClick(preview, Qt::Key_F1);
      ASSERT_NE(window->help().window(), nullptr);
      EXPECT_EQ(window->help().window()->CurrentPage(), "preview.html");
      Find<QToolButton>(preview, "CancelSpeedButton")->click();
    });
    (void)p;
  };
  window->Item("Report1")->trigger();
  EXPECT_TRUE(dialogSeen);
  EXPECT_TRUE(previewSeen);
  // The trigger returns after the preview has closed, and by then the commands must no longer hold
  // a pointer to it.
  EXPECT_EQ(commands->Preview(), nullptr);
  // The hook captures this test's locals by reference and the commands object outlives them, so it
  // is cleared before they go.
  commands->previewOpened = nullptr;
}

TEST_F(ReportFormsTest, ThePreviewDrawsTheReportOnItsSurface) {
  // The page as the surface shows it: painted into an image through the same path.
  WhenShown<ReportDialog>([&](ReportDialog* d) { Find<QPushButton>(d, "OKBtn")->click(); });
  QImage shot;
  commands->previewOpened = [&](PrintPreviewWindow&) {
    WhenShown<PrintPreviewWindow>([&](PrintPreviewWindow* preview) {
      preview->PrepareNow();
      preview->resize(900, 1000);
      QApplication::processEvents();
      // The picture must be taken before reject() closes the preview; it is kept in a local
      // outside the callbacks so that its pixels can be counted afterwards.
      shot = preview->Surface()->grab().toImage();
      preview->reject();
    });
  };
  window->Item("Report1")->trigger();
  commands->previewOpened = nullptr;
  ASSERT_FALSE(shot.isNull());
  int dark = 0;
  // Each comparison adds 0 or 1, so dark counts the pixels with a grey level below 100.
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 100;
  EXPECT_GT(dark, 200) << "the heading and the person's lines are drawn";
}

TEST_F(ReportFormsTest, ThePreviewCentresAPageNarrowerThanTheWindow) {
  // The paper is white on the grey around it: along a row in the top margin the white
  // begins where the page's left edge is drawn.
  WhenShown<ReportDialog>([&](ReportDialog* d) { Find<QPushButton>(d, "OKBtn")->click(); });
  struct Case { const char* zoom; int width, height; };
  // The first four cases use a wide window. The last enlarges the page in a narrower one to cover
  // a page wider than the surface, where the left edge belongs at 0.
  const Case cases[] = {{"Fit page", 1600, 700}, {"Fit width", 1600, 700}, {"50 %", 1600, 700},
                        {"100 %", 1600, 700}, {"400 %", 900, 700}};
  commands->previewOpened = [&](PrintPreviewWindow&) {
    WhenShown<PrintPreviewWindow>([&](PrintPreviewWindow* preview) {
      preview->PrepareNow();
      auto* zoom = Find<QComboBox>(preview, "ZoomBox");
      for (const Case& c : cases) {
        // A maximised window would not keep the size given by resize(), so the normal state is
        // restored first.
        preview->setWindowState(Qt::WindowNoState);
        preview->resize(c.width, c.height);
        const int index = zoom->findText(c.zoom);
        ASSERT_GE(index, 0) << c.zoom;
        zoom->setCurrentIndex(index);
        // setCurrentIndex() does not emit activated(), which Qt sends for a user's choice, so the
        // signal is emitted by hand.
        emit zoom->activated(index);
        QApplication::processEvents();
        const QImage shot = preview->Surface()->grab().toImage();
        const int dpi = preview->Surface()->logicalDpiX();
        const double page = commands->context().Paper.Width * dpi / 10 * preview->Scale();
        // Room is what the page leaves free across the surface. A page 816 pixels wide on a
        // surface of 1581 leaves 765: 382 go to the left and the odd pixel to the right, 383. A
        // negative room means the page is wider than the surface.
        const int room = shot.width() - static_cast<int>(page);
        const int left = room > 0 ? room / 2 : 0;
        int firstWhite = -1, lastWhite = -1;
        // Row 3 is near the top of the page, above any text, so pure white there marks paper. The
        // first and last white columns are the page's visible edges.
        for (int x = 0; x < shot.width(); ++x)
          if (shot.pixel(x, 3) == qRgb(255, 255, 255)) {
            if (firstWhite < 0) firstWhite = x;
            lastWhite = x;
          }
        EXPECT_NEAR(firstWhite, left, 2) << c.zoom << " in " << shot.width();
        // When the page is wider than the surface its right edge is out of view, so the right-hand
        // gap is checked just for pages that fit.
        if (room > 0) {
          EXPECT_NEAR(shot.width() - 1 - lastWhite, room - left, 3) << c.zoom;
        }
      }
      preview->reject();
    });
  };
  window->Item("Report1")->trigger();
  commands->previewOpened = nullptr;
}

// Runs the report twice, with the find accepted and then cancelled. Both must ask exactly once and
// not during painting; after a cancel the preview must not stay open.
TEST_F(ReportFormsTest, ASelectionReportAsksItsFindOnceBeforeThePreviewPaints) {
  if (!reports::Reports().Built(reports::ReportKind::SelectedPeople)) GTEST_SKIP();
  const struct {
    bool chosen;
    bool previewStays;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    int finds = 0, findsWhilePainting = 0;
    // Stands in for the find dialog. Setting ReloadRequested after filling FindEntries tells the
    // run that a choice was made; returning early leaves it clear, which counts as a cancel.
    commands->SetFindDialog([&](bool) {
      ++finds;
      if (commands->context().Painting) ++findsWhilePainting;
      EXPECT_EQ(session.EnabledKinds, "1   ");
      if (!c.chosen) return;  // cancelled: ReloadRequested stays clear
      for (PersonNo p : {tom, ann, jim}) session.FindEntries.Add(p, ecPerson, "", "", "");
      session.ReloadRequested = true;
    });
    bool stayed = false;
    // Stays at -1 when the preview is gone before it can be read, which is the value expected for
    // the cancelled case.
    int paintPrompts = -1;
    WhenShown<ReportDialog>([&](ReportDialog* d) { Find<QPushButton>(d, "OKBtn")->click(); });
    commands->previewOpened = [&](PrintPreviewWindow&) {
      WhenShown<PrintPreviewWindow>([&](PrintPreviewWindow* preview) {
        preview->PrepareNow();
        QApplication::processEvents();
        stayed = preview->isVisible();
        if (stayed) {
          // Repeated repaints and a click on the next page would raise the prompt count if
          // painting asked for the selection again.
          for (int i = 0; i < 3; ++i) preview->Surface()->repaint();
          Find<QToolButton>(preview, "NextPageSpeedButton")->click();
          preview->Surface()->repaint();
          paintPrompts = preview->model().PaintPrompts();
          preview->reject();
        }
      });
    };
    window->Item("Report5")->trigger();
    commands->previewOpened = nullptr;
    EXPECT_EQ(finds, 1) << c.chosen;
    EXPECT_EQ(findsWhilePainting, 0);
    EXPECT_EQ(stayed, c.previewStays);
    EXPECT_EQ(paintPrompts, c.previewStays ? 0 : -1);
  }
  commands->SetFindDialog(nullptr);
}

TEST_F(ReportFormsTest, PrintWithoutAPrinterSaysSo) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer";
  QString said;
  WhenShown<ReportDialog>([&](ReportDialog* d) {
    Find<QRadioButton>(d, "PrintRadioButton")->setChecked(true);
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      said = box->text();
      box->accept();
      // The report dialog is still open beneath the message box. The zero timer closes it from the
      // event loop, after the box's own handling has unwound; tying the timer to d drops it if the
      // dialog is destroyed first.
      QTimer::singleShot(0, d, [d] { d->reject(); });
    });
    Find<QPushButton>(d, "OKBtn")->click();
  });
  window->Item("Report1")->trigger();
  EXPECT_EQ(said, "No printer installed");
}

TEST_F(ReportFormsTest, PageSetupFromTheFileMenuWritesTheSettings) {
  // With inches chosen, the form shows whole inches and tenths while the options hold tenths: 0.8
  // typed over with 1.5 is stored as 15.
  session.options.Measure = '1';  // inches
  WhenShown<PageSetupDialog>([&](PageSetupDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Page Setup");
    auto* left = Find<QLineEdit>(d, "Left1");
    EXPECT_EQ(left->text(), "0.8");
    EXPECT_FALSE(Find<QCheckBox>(d, "PrintBoxBlankPagesCheck1")->isVisible());
    left->setText("1.5");
    Find<QCheckBox>(d, "PrintGenNrs")->setChecked(true);
    QTest::keyClick(d, Qt::Key_F1);
    ASSERT_NE(window->help().window(), nullptr);
    EXPECT_EQ(window->help().window()->CurrentPage(), "page-setup.html");
    Find<QPushButton>(d, "OKBtn")->click();
  });
  window->Item("PrintPageSetup")->trigger();
  EXPECT_EQ(session.options.Left, 15);
  EXPECT_TRUE(session.options.PrintGen);
  // The settings file is read back separately, to show that OK wrote the margin to disk as well as
  // to the session. A missing key becomes an empty string and fails the comparison.
  SettingsFile f(dir / "NorvFT.INI");
  EXPECT_EQ(f.ReadValue("NorvFT", "Left").value_or(""), "15");
}

TEST_F(ReportFormsTest, PageSetupRefusesTextThatIsNotANumber) {
  session.options.Measure = '1';
  bool refused = false;
  WhenShown<PageSetupDialog>([&](PageSetupDialog* d) {
    Find<QLineEdit>(d, "Top1")->setText("one");
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      refused = box->text().contains("not a valid");
      box->accept();
      // Runs after the message box has closed. The refused OK must leave the dialog open for
      // correction, so it is still visible here and Cancel is what ends it.
      QTimer::singleShot(0, d, [d] {
        EXPECT_TRUE(d->isVisible());
        Find<QPushButton>(d, "CancelBtn")->click();
      });
    });
    Find<QPushButton>(d, "OKBtn")->click();
  });
  window->Item("PrintPageSetup")->trigger();
  EXPECT_TRUE(refused);
  // The top margin keeps its earlier value of 8 tenths of an inch: neither the refused text nor
  // the cancel changed it.
  EXPECT_EQ(session.options.Top, 8);
}

}  // namespace
}  // namespace norv::gui
