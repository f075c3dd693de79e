// The page setup dialog's model: shown values, strict reading, ranges, the settings keys.
#include "reports/page_setup.h"

#include <gtest/gtest.h>

#include "platform/scripted_prompts.h"
#include "support/test_support.h"

namespace norv::reports {
namespace {

// Members are built in the order declared, and settings takes its path from dir, so dir has to
// stay first.
struct PageSetupTest : ::testing::Test {
  test::ScratchDir dir;
  SettingsFile settings{dir / "NorvFT.INI"};
  Options options;
  platform::ScriptedPrompts prompts;
  // Each call opens a new dialog on the same options, so a second one shows what the first stored.
  // FormShow fills the controls and must run before a test types into them, or it would overwrite
  // the text.
  PageSetupModel Dialog(char measure) {
    options.Measure = measure;
    PageSetupModel m(options, settings, prompts, PageLimits{82, 116});
    m.FormShow();
    return m;
  }
  // A "?" stands for a key that is not in the file.
  std::string Key(std::string_view key) { return settings.ReadValue("NorvFT", key).value_or("?"); }
};

// Margins of 0.8 inch on every side by default, shown as round values in either unit.
TEST_F(PageSetupTest, ShowsLengthsInInchesOrCentimetres) {
  PageSetupModel inches = Dialog('1');
  for (int k = 0; k < 4; ++k) EXPECT_EQ(inches.controls.Lengths[static_cast<std::size_t>(k)], "0.8") << k;
  EXPECT_EQ(inches.controls.Lengths[5], "2.0");  // box width 20
  // The font size is shown padded with blanks to three places.
  EXPECT_EQ(inches.controls.MinBoxFontSize, "  6");
  // The same 8 tenths of an inch are 2.032 cm, shown as 2.0.
  PageSetupModel cm = Dialog('0');
  for (int k = 0; k < 4; ++k) EXPECT_EQ(cm.controls.Lengths[static_cast<std::size_t>(k)], "2.0") << k;
  EXPECT_TRUE(cm.controls.ShrinkFonttoFit);
}

TEST_F(PageSetupTest, MetricLengthsAreStoredInTenthsOfAnInchAndShownBackAsTyped) {
  struct Case { const char* typed; int tenths; const char* shown; };
  // The stored value is the nearest tenth of an inch: 2 cm is 7.87 tenths, kept as 8. Both 2.54
  // and 2.5 become 10, so 2.54 comes back as 2.5. One stored step is 0.254 cm, wider than the 0.1
  // cm shown, so different stored values show different texts.
  const Case cases[] = {{"2.54", 10, "2.5"}, {"2.5", 10, "2.5"}, {"2", 8, "2.0"},
                        {"1.5", 6, "1.5"},   {"0", 0, "0.0"},   {"3.3", 13, "3.3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    PageSetupModel m = Dialog('0');
    m.controls.Lengths[0] = c.typed;
    ASSERT_TRUE(m.OKBtnClick());
    EXPECT_EQ(options.Left, c.tenths);
    EXPECT_EQ(Key("Left"), std::to_string(c.tenths));
    PageSetupModel again = Dialog('0');
    EXPECT_EQ(again.controls.Lengths[0], c.shown);
  }
  // What is shown reads back as what is stored, for every margin up to a page.
  for (int tenths = 0; tenths <= 120; ++tenths)
    EXPECT_EQ(ParsePageLength(FormatPageLength(tenths, true), true), tenths) << tenths;
}

TEST_F(PageSetupTest, WritesAllFourteenKeysWithBooleansAsText) {
  PageSetupModel m = Dialog('1');
  m.controls.PrintGen = true;
  m.controls.ShrinkFonttoFit = false;
  m.controls.Lengths[2] = "1,5";  // a decimal comma reads as a point
  ASSERT_TRUE(m.OKBtnClick());
  EXPECT_TRUE(m.Saved());
  // Keys whose controls were left alone must be written too.
  for (const char* key : {"Left", "Right", "Top", "Bottom", "GenIndent", "PrintGen",
                          "PrintBoxHeading", "ShrinkFonttoFit", "MinBoxFontSize", "BoxWidth",
                          "PrintBoxBlankPages", "SelDatesOffset", "SelNumberOffset",
                          "SelPrintPersonNumber"})
    EXPECT_NE(Key(key), "?") << key;
  EXPECT_EQ(Key("PrintGen")[0], 'T');
  EXPECT_EQ(Key("ShrinkFonttoFit")[0], 'F');
  EXPECT_EQ(Key("Top"), "15");
}

TEST_F(PageSetupTest, NarrowBoxIsReportedAndWidenedToTheMinimum) {
  PageSetupModel m = Dialog('1');
  // 0.95 inch is 9.5 tenths, just short of the minimum of 10. Unlike text that is no number, this
  // is corrected with a message and OK still succeeds.
  m.controls.Lengths[5] = "0.95";
  ASSERT_TRUE(m.OKBtnClick());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Text, "Box Width too small, defaulted to minimum");
  EXPECT_EQ(prompts.messages[0].Caption, "");
  EXPECT_EQ(options.BoxWidth, 10);
  EXPECT_EQ(Key("BoxWidth"), "10");
}

TEST_F(PageSetupTest, TextThatIsNotANumberKeepsTheDialogOpenAndWritesNothing) {
  const struct {
    std::size_t field;
    const char* text;
  } cases[] = {{0, "abc"}, {1, ""}, {2, "-1"}, {3, "1.2.3"}, {4, "1e3"}, {9, "6x"}};
  for (const auto& c : cases) {
    PageSetupModel m = Dialog('1');
    // An index from PageLengthCount up selects the font size box instead of a length.
    if (c.field < PageLengthCount) m.controls.Lengths[c.field] = c.text;
    else m.controls.MinBoxFontSize = c.text;
    // The prompts are shared by all cases, so old messages would spoil the count of one.
    prompts.messages.clear();
    EXPECT_FALSE(m.OKBtnClick()) << c.text;
    ASSERT_EQ(prompts.messages.size(), 1u) << c.text;
    EXPECT_EQ(prompts.messages[0].Caption, "Error");
    EXPECT_FALSE(m.Saved());
    // No case gets as far as saving, so the file must not even have been created.
    EXPECT_FALSE(std::filesystem::exists(settings.Path()));
  }
}

TEST_F(PageSetupTest, ValuesAreHeldToTheirRanges) {
  PageSetupModel m = Dialog('1');
  // Too large for a 32-bit integer, so it has to be limited before it is stored as one. Numbers
  // out of range are pulled to the nearest bound, here 82 from the PageLimits in Dialog, and do
  // not keep the dialog open.
  m.controls.Lengths[0] = "99999999999";  // far beyond the paper
  m.controls.Lengths[4] = "50";           // GenIndent 500
  m.controls.Lengths[5] = "30";           // BoxWidth 300
  m.controls.MinBoxFontSize = "0";
  ASSERT_TRUE(m.OKBtnClick());
  EXPECT_EQ(options.Left, 82);
  EXPECT_EQ(options.GenIndent, 100);
  EXPECT_EQ(options.BoxWidth, 200);
  EXPECT_EQ(options.MinBoxFontSize, 1);
}

TEST_F(PageSetupTest, ReadingTheSettingsHoldsDamagedValuesToTheirRanges) {
  // Writes the file directly, past the dialog and its checks, so the reading has to apply the
  // ranges itself.
  test::WriteFile(settings.Path(),
                  "[NorvFT]\nLeft=-40\nGenIndent=9999\nBoxWidth=3\nMinBoxFontSize=500\n"
                  "Top=2147483647\n");
  Options o;
  DateContext dates;
  ReadSettings(settings, o, dates);
  EXPECT_EQ(o.Left, 0);
  EXPECT_EQ(o.GenIndent, 100);
  EXPECT_EQ(o.BoxWidth, 10);
  EXPECT_EQ(o.MinBoxFontSize, 72);
  // ReadSettings is given no page limits, so a general ceiling is checked here instead of one
  // taken from the paper.
  EXPECT_LE(o.Top, 1000);
}

}  // namespace
}  // namespace norv::reports
