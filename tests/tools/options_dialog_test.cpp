/*
 * Exercises the options dialog against a real settings file and a language folder in a scratch
 * directory, with prompts recorded instead of shown. Tests open the dialog, change its fields as a
 * user would and press OK, then check three places: the live session, the text of the settings
 * file, and what a fresh read of that file yields. Refused languages and an unwritable file are
 * covered too. A last test, which needs no fixture, checks Soundex text and record counts.
 */
#include "tools/options_dialog.h"

#include <gtest/gtest.h>

#include "platform/scripted_prompts.h"
#include "storage/language.h"
#include "support/test_support.h"
#include "tools/information.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh session and folder, but dialogs opened within one test share the session,
// settings file and recorded prompts, so effects carry over from one to the next.
class OptionsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "lang");
    // Months and labels only: enough to tell the two languages apart.
    std::string deutsch = "Deutsch\r\n";
    for (const char* m : {"Januar", "Februar", "Maerz", "April", "Mai", "Juni", "Juli", "August",
                          "September", "Oktober", "November", "Dezember"})
      deutsch += std::string(m) + "\r\n";
    // After the heading come labels 1 to 6, so "Taufe" lands in slot 5 and "Taufe (Kirche)" in
    // slot 6.
    deutsch += "Labels\r\nGeburt\r\nTod\r\nTodesursache\r\nBestattung\r\nTaufe\r\nTaufe (Kirche)\r\n";
    test::WriteFile(dir / "lang" / "DEUTSCH.LNG", deutsch);
    test::WriteFile(dir / "NorvFT.INI", ini);
    s.options.Language = "ENGLISH";
    // Slot 7 holds the wording in use: a copy of slot 5, or of slot 6 once ShowBaptism is on.
    s.language.LanguageLabel[5] = "Christening";
    s.language.LanguageLabel[6] = "Baptism";
    s.language.LanguageLabel[7] = "Christening";
    s.dates.DisplayMonthNames[1] = "Jan";
  }

  OptionsDialog Open() {
    OptionsDialog d(s, settings, prompts);
    d.LanguageFolder = dir / "lang";
    d.FormShow();
    return d;
  }

  const std::string ini = "[NorvFT]\r\nUpper=T\r\nLanguage=ENGLISH\r\nFile1=/home/a/FAMILY.GEN\r\n";
  // Must stay declared before settings, whose initializer builds its path from dir; members are
  // initialized in declaration order.
  test::ScratchDir dir;
  Session s;
  SettingsFile settings{dir / "NorvFT.INI"};
  platform::ScriptedPrompts prompts;
};

TEST_F(OptionsDialogTest, OkWritesEveryKeyInItsOrderAndTheOptionsFollow) {
  OptionsDialog d = Open();
  EXPECT_EQ(d.Generations, 0);
  EXPECT_TRUE(d.UpperCase);
  d.Generations = 1;
  d.UpperCase = false;
  d.ShowBaptism = true;
  d.Submitter = "Ann Hale";
  d.Email = "ann@example.org";
  EXPECT_EQ(d.Charset, 0);
  d.Charset = 1;
  ASSERT_TRUE(d.OKBtnClick());
  EXPECT_TRUE(prompts.messages.empty());
  const std::vector<std::string> order = {
      "NRGENS",  "Upper",   "First",   "ShowBaptism", "ShowLDSDetails", "ShowBapforBirth",
      "SUBM",    "GEDAdd1", "GEDAdd2", "GEDAdd3",     "GEDPhone",       "GEDEmail",
      "GTranslate", "GCharset", "AutoOpen", "TxtAnsi", "iDate"};
  // "Language" is missing here because the field was left empty; when a language is chosen, its
  // key comes last.
  EXPECT_EQ(d.Written, order);
  // The list position is not the stored character: position 1 is saved as '3'.
  EXPECT_EQ(s.options.MainGenerations, '3');
  EXPECT_FALSE(s.options.Upper);
  EXPECT_EQ(s.options.SUBM, "Ann Hale");
  EXPECT_EQ(s.language.LanguageLabel[7], "Baptism");
  // An empty language field keeps the language and does not read a file.
  EXPECT_FALSE(d.LanguageChanged);
  EXPECT_EQ(s.dates.DisplayMonthNames[1], "Jan");

  Options read;
  DateContext dates;
  ReadSettings(settings, read, dates);
  EXPECT_EQ(read.MainGenerations, '3');
  EXPECT_FALSE(read.Upper);
  EXPECT_TRUE(read.ShowBaptism);
  EXPECT_EQ(read.GEDEmail, "ann@example.org");
  // The dialog never writes File1, so finding it here shows that saving keeps keys it does not
  // own.
  EXPECT_EQ(read.RecentFiles[0], "/home/a/FAMILY.GEN");
  EXPECT_EQ(read.Language, "ENGLISH");
  EXPECT_EQ(read.GCharset, "ANSI");

  // Showing again reads what was saved; "4" and anything else show as the third entry.
  s.options.MainGenerations = 'x';
  EXPECT_EQ(Open().Generations, 2);
}

TEST_F(OptionsDialogTest, DateOrderOfTypedNumbersFollowsTheLocaleOrTheChoice) {
  s.dates.DateSeparator = '/';
  s.dates.DateOrder = '0';
  // Gives M11 to M22, twelve distinct names of three characters; the parse names are derived from
  // them, hence the call after the loop.
  for (std::size_t i = 1; i <= 12; ++i) s.dates.DisplayMonthNames[i] = "M" + std::to_string(i + 10);
  SetParseMonthsFromDisplay(s.dates);
  OptionsDialog d = Open();
  EXPECT_EQ(d.DateOrder, 0);  // nothing chosen: the locale's
  // Pins the order used for choice 0, so the last case does not depend on the machine running the
  // test.
  d.LocaleOrder = '0';
  struct Case {
    int choice;
    const char* written;
    char order;
    const char* typed;
    const char* stored;
  };
  // Choice and digit differ: 1 saves '1' (day first), 2 saves '0' (month first), 3 saves '2' (year
  // first). With day first, 3/4/1901 is 3 April, stored year-month-day as "1901 4 3". Choice 0
  // comes last, so its empty value has to replace an earlier digit.
  const Case cases[] = {{1, "iDate=1\n", '1', "3/4/1901", "1901 4 3"},
                        {2, "iDate=0\n", '0', "3/4/1901", "1901 3 4"},
                        {3, "iDate=2\n", '2', "1901/4/3", "1901 4 3"},
                        {0, "iDate=\n", '0', "3/4/1901", "1901 3 4"}};
  for (const auto& c : cases) {
    d.DateOrder = c.choice;
    ASSERT_TRUE(d.OKBtnClick());
    EXPECT_EQ(s.dates.DateOrder, c.order) << c.choice;
    EXPECT_EQ(DateTextToStored(s.dates, c.typed), c.stored) << c.choice;
    // A year-first date with dashes reads the same under every choice.
    EXPECT_EQ(DateTextToStored(s.dates, "1901-04-03"), "1901 4 3") << c.choice;
    const std::string file = test::ReadFile(dir / "NorvFT.INI");
    EXPECT_NE(file.find("[intl]\n" + std::string(c.written)), std::string::npos) << file;
    // What was saved is what the next start reads and the dialog shows.
    Options o;
    DateContext read;
    ReadSettings(settings, o, read);
    // A fresh read of an empty iDate asks the real locale, not the order pinned on the dialog.
    EXPECT_EQ(read.DateOrder, c.choice == 0 ? LocaleDateOrder() : c.order) << c.choice;
    EXPECT_EQ(Open().DateOrder, c.choice);
  }
  // A hand-written digit above 2 is read as year first, and shown so.
  ASSERT_TRUE(settings.WriteString(IntlSection, "iDate", "5"));
  EXPECT_EQ(Open().DateOrder, 3);
  EXPECT_STREQ(DateOrderWords('1'), "Day-Month-Year");
  EXPECT_STREQ(DateOrderWords('9'), "Year-Month-Day");
}

TEST_F(OptionsDialogTest, AnotherLanguageIsReadAndItsKeyWritten) {
  OptionsDialog d = Open();
  // The setter lowercases the text while the file on disk is DEUTSCH.LNG, so the lookup must not
  // depend on case.
  d.SetLanguageText("DEUTSCH");
  EXPECT_EQ(d.LanguageText, "deutsch");
  ASSERT_TRUE(d.OKBtnClick());
  EXPECT_TRUE(d.LanguageChanged);
  EXPECT_EQ(d.Written.back(), "Language");
  EXPECT_EQ(s.options.Language, "deutsch");
  // "Maerz" is cut to three letters for display, and the parse name is its uppercase form.
  EXPECT_EQ(s.dates.DisplayMonthNames[3], "Mae");
  EXPECT_EQ(s.dates.ParseMonthNames[3], "MAE");
  EXPECT_EQ(s.language.LanguageLabel[7], "Taufe");
  EXPECT_NE(test::ReadFile(dir / "NorvFT.INI").find("Language=deutsch"), std::string::npos);
}

// The language is checked before anything is stored, so the other edits are dropped with it.
// "../lang/deutsch" leads back to the folder of an existing language and is still refused, as are
// a slash, a space and a trailing dot.
TEST_F(OptionsDialogTest, ARefusedLanguageSavesNothingAtAll) {
  for (const char* name : {"klingon", "../lang/deutsch", "a/b", "deu tsch", "lang."}) {
    OptionsDialog d = Open();
    d.UpperCase = false;
    d.Submitter = "changed";
    d.LanguageText = name;  // as typed, past the edit's own rules
    EXPECT_FALSE(d.OKBtnClick()) << name;
    ASSERT_EQ(prompts.messages.size(), 1u) << name;
    EXPECT_EQ(prompts.messages[0].Text, "Language file does not exist");
    EXPECT_EQ(prompts.messages[0].Caption, "Error");
    // The prompts outlive each dialog, so without this the count of one would fail on the next
    // name.
    prompts.messages.clear();
    EXPECT_EQ(test::ReadFile(dir / "NorvFT.INI"), ini) << name;
    EXPECT_TRUE(s.options.Upper) << name;
    EXPECT_EQ(s.options.SUBM, "") << name;
    EXPECT_EQ(s.options.Language, "ENGLISH") << name;
    EXPECT_EQ(s.dates.DisplayMonthNames[1], "Jan") << name;
  }
}

TEST_F(OptionsDialogTest, ASettingsFileThatCannotBeWrittenIsNamed) {
  // Its folder would have to be inside a plain file.
  test::WriteFile(dir / "plain", "x");
  SettingsFile blocked(dir / "plain" / "NorvFT.INI");
  // Built by hand because Open() uses the fixture's writable settings; no language is entered, so
  // no language folder is needed.
  OptionsDialog d(s, blocked, prompts);
  d.FormShow();
  d.FirstNameFirst = true;
  // A failed write still counts as accepted: the user is told, and the session keeps the new
  // options.
  EXPECT_TRUE(d.OKBtnClick());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Text, "The settings file cannot be written: " +
                                          (dir / "plain" / "NorvFT.INI").string() +
                                          "\r\nThe options apply until the program ends.");
  EXPECT_TRUE(s.options.First);
}

TEST(InformationTest, SoundexTrimsAndCountsAreDecimal) {
  // The two codes differ in how neighbours with the same digit count: c, k and s coded separately
  // give J222, merged into one 2 and followed by n they give J250.
  EXPECT_EQ(SoundexOfTyped("  jackson "), "J222 or J250");
  EXPECT_EQ(SoundexOfTyped(" Lee"), "L000");
  EXPECT_EQ(SoundexOfTyped("   "), "");
  RecordStore store;
  EXPECT_EQ(CountsOf(store).People, "0");
  // Close to the unsigned 16-bit limit; read as a signed 16-bit number it would print as -2.
  store.PersonCount = 65534;
  store.RelCount = 12;
  EXPECT_EQ(CountsOf(store).People, "65534");
  EXPECT_EQ(CountsOf(store).Relationships, "12");
}

}  // namespace
}  // namespace norv
