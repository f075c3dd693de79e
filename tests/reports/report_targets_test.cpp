// Every report to every target through the report dialog, each right after a preview of
// it has come and gone: a run asks its questions through the dialog, never through the
// prompts of a preview window that no longer exists.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/records.h"
#include "platform/scripted_prompts.h"
#include "reports/print_preview.h"
#include "reports/report_dialog.h"
#include "reports/run.h"
#include "support/fixed_canvas.h"
#include "support/report_family.h"
#include "support/report_fixture.h"
#include "support/test_support.h"

namespace norv::reports {
namespace {

// Stands for the find dialog: every person is found.
struct FindEveryone : ReportHost {
  void FindSelection(Session& s, std::string_view kinds) override {
    s.FindEntries.Clear(false);
    s.ReloadRequested = false;
    if (kinds != "1   ") return;  // only people are found here; the others are cancelled
    for (PersonNo p = 1; p <= 6; ++p)
      if (s.store.PersonAt(p)) s.FindEntries.Add(p, ecPerson, "", "", "");
    s.FindKind = 1;
    s.ReloadRequested = true;
  }
};

struct DialogTargets : ReportTargets {
  test::FixedDevice printer, screen;
  PaperSize PrinterPaper() override { return PaperA4; }
  std::string PrinterProblem() override { return {}; }
  ReportDevice& Printer() override { return printer; }
  ReportDevice& Screen(PaperSize) override { return screen; }
  PaperSize PdfPaper() override { return PaperA4; }
  std::unique_ptr<FileReportDevice> Pdf(const std::string&, PaperSize, std::string&) override {
    return std::make_unique<test::FixedFileDevice>();
  }
};

TEST(ReportTargets, EveryReportToEveryTargetAfterAPreviewAsksThroughTheDialog) {
  test::ReportFixture f;
  test::PutReportFamily(f.s.store);
  f.s.CurrentPerson = 1;
  f.s.header.BookmarkCount = 2;
  f.s.header.Bookmarks[0] = 4;
  f.s.header.Bookmarks[1] = 1;
  FindEveryone find;
  f.ctx.host = &find;
  platform::ScriptedPrompts prompts;
  f.ctx.prompts = &prompts;
  DialogTargets targets;
  ReportDialogModel dialog(f.ctx, prompts, targets);
  test::ScratchDir dir;
  int file = 0;

  for (int k = 1; k <= ReportKindCount; ++k) {
    const ReportKind kind = static_cast<ReportKind>(k);
    for (OutputChoice output : {OutputChoice::Print, OutputChoice::Pdf, OutputChoice::File,
                                OutputChoice::Preview}) {
      SCOPED_TRACE("report " + std::to_string(k) + " output " + std::to_string(static_cast<int>(output)));
      if (output == OutputChoice::File && !Reports().Info(kind).hasTextFile) continue;
      // The preview first, with prompts of its own that go when its window goes.
      dialog.SetKind(kind);
      dialog.FormShow();
      dialog.controls.Output = OutputChoice::Preview;
      prompts.answers.assign(4, platform::Answer::Yes);
      ASSERT_EQ(dialog.OKBtnClick(), ReportDialogModel::Outcome::ShowPreview);
      auto windowPrompts = std::make_unique<platform::ScriptedPrompts>();
      windowPrompts->answers.assign(4, platform::Answer::Yes);
      {
        PrintPreviewModel preview(f.ctx, *windowPrompts, targets);
        preview.FormShow();
        preview.Prepare();
        test::FixedDevice surface;
        preview.Paint(surface);
      }
      const platform::Prompts* gone = windowPrompts.get();
      windowPrompts.reset();
      ASSERT_NE(f.ctx.prompts, gone);

      // Then the run to the target, through the dialog.
      dialog.FormShow();
      dialog.controls.Output = output;
      prompts.messages.clear();
      prompts.answers.assign(4, platform::Answer::Yes);
      if (output == OutputChoice::Pdf || output == OutputChoice::File)
        prompts.saveResults.push_back((dir / ("out" + std::to_string(++file))).string());
      const auto outcome = dialog.OKBtnClick();
      if (output == OutputChoice::Preview) {
        ASSERT_EQ(outcome, ReportDialogModel::Outcome::ShowPreview);
        PrintPreviewModel preview(f.ctx, prompts, targets);
        preview.Prepare();
      }
      EXPECT_EQ(f.ctx.prompts, &prompts);
    }
  }
}

}  // namespace
}  // namespace norv::reports
