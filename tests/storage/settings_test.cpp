/*
 * Tests how settings travel between an INI file and the options and date context, and which
 * folders the program uses. Most tests write a file into a scratch folder, let ReadSettings fill
 * the fixture's values and compare them; others call SettingsFile directly and compare the exact
 * bytes it leaves. Missing keys fall back to defaults, or to the locale for date formats, so the
 * fixture pins the locale. The location tests steer the folder lookup through environment
 * variables.
 */
#include "storage/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/paths.h"
#include "support/test_support.h"

namespace norv {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScopedEnv;
using test::ScratchDir;
using test::WriteFile;

class SettingsTest : public ::testing::Test {
 protected:
  fs::path File() const { return dir / std::string(SettingsFileName); }
  void Write(const std::string& body) { WriteFile(File(), body); }
  // Opens a new SettingsFile for each call, so nothing carries over from an earlier reading except
  // what is already in options and dates.
  void Read() {
    SettingsFile f(File());
    ReadSettings(f, options, dates);
  }

  ScratchDir dir;
  // Date separator, order and measure come from the locale when the file lacks them; pinning it
  // keeps results independent of the machine running the tests.
  ScopedEnv locale{"LC_ALL", "C"};
  Options options;
  DateContext dates;
};

// A snapshot serves many reads from one reading of the file, but never hides a write.
TEST_F(SettingsTest, SnapshotReadsTheFileOnceAndAWriteEndsIt) {
  Write("[NorvFT]\nSUBM=Ann\n");
  SettingsFile f(File());
  {
    const SettingsFile::Snapshot once(f);
    Write("[NorvFT]\nSUBM=Bob\n");  // another program changes the file meanwhile
    EXPECT_EQ(f.ReadString("NorvFT", "SUBM", ""), "Ann");
    // The write works on the file as it is now, not on the snapshot's copy. Bob therefore survives
    // next to the new key, and later reads inside the same scope see both.
    ASSERT_TRUE(f.WriteString("NorvFT", "GEDPhone", "123"));
    EXPECT_EQ(f.ReadString("NorvFT", "SUBM", ""), "Bob");
    EXPECT_EQ(f.ReadString("NorvFT", "GEDPhone", ""), "123");
  }
  fs::remove(File());
  {
    // A snapshot of a file that does not exist is allowed, and reads then return the caller's
    // default.
    const SettingsFile::Snapshot missing(f);
    EXPECT_EQ(f.ReadString("NorvFT", "SUBM", "none"), "none");
  }
}

TEST_F(SettingsTest, BooleanIsTrueOnlyWithUpperCaseT) {
  struct Case {
    const char* value;
    bool expected;
  };
  // Only the first character after leading blanks decides, so "Tx" and " T" are true. A key that
  // is present but empty is false, even though Upper defaults to true when the key is missing.
  const Case cases[] = {{"T", true},  {"Tx", true}, {"TRUE", true}, {"true", false},
                        {"t", false}, {"F", false}, {"", false},    {" T", true}};
  for (const auto& c : cases) {
    Write(std::string("[NorvFT]\r\nUpper=") + c.value + "\r\n");
    Read();
    EXPECT_EQ(options.Upper, c.expected) << "Upper=" << c.value;
  }
}

TEST_F(SettingsTest, IntegerNotANumberReadsZero) {
  struct Case {
    std::string value;
    int expected;
  };
  // A present but unusable value gives 0, not the default of 10 passed below; "12x" is rejected
  // whole rather than read as 12, and 99999999999 does not fit a 32-bit int.
  const Case cases[] = {
      {"12", 12},
      {"-3", -3},
      {"abc", 0},
      {"12x", 0},
      {"", 0},
      {"99999999999", 0},
      {std::string(48, '0') + "5", 5},  // 49 characters: read whole
      {std::string(49, '0') + "5", 0},  // 50: the 5 is past what is read
  };
  for (const auto& c : cases) {
    Write("[NorvFT]\nLeft=" + c.value + "\n");
    // Read as the file says it; the page values are then held to their ranges.
    EXPECT_EQ(SettingsFile(File()).ReadInt("NorvFT", "Left", 10), c.expected) << "Left=" << c.value;
    Read();
    // Negative margins are raised to 0, so "-3" is -3 from ReadInt but 0 in the options.
    EXPECT_EQ(options.Left, std::max(c.expected, 0)) << "Left=" << c.value;
  }
}

TEST_F(SettingsTest, NoFileGivesDefaultsAndCreatesNothing) {
  // Values that differ from the defaults show that reading without a file resets the options
  // instead of leaving them alone.
  options.Upper = false;
  options.Language = "DEUTSCH";
  Read();
  EXPECT_TRUE(options.Upper);
  EXPECT_TRUE(options.AutoOpen);
  EXPECT_EQ(options.Language, "ENGLISH");
  EXPECT_EQ(options.Left, 8);
  EXPECT_EQ(options.Right, 8);
  EXPECT_EQ(options.Bottom, 8);  // the last line of a page keeps its room
  EXPECT_EQ(options.MainGenerations, 'A');
  EXPECT_EQ(options.Delay, 'z');
  EXPECT_TRUE(options.RecentFiles[0].empty());
  EXPECT_FALSE(fs::exists(File()));
}

TEST_F(SettingsTest, TextsAreCutToTheirCapacity) {
  // The limits are 8 characters for the language, 70 for SUBM and 79 for a recent file; the longer
  // values are shortened, not rejected.
  Write("[NorvFT]\r\nLanguage=NEDERLANDSE\r\nSUBM=" + std::string(100, 's') +
        "\r\nFile1=" + std::string(300, 'f') + "\r\n");
  Read();
  EXPECT_EQ(options.Language, "NEDERLAN");
  EXPECT_EQ(options.SUBM, std::string(70, 's'));
  EXPECT_EQ(options.RecentFiles[0], std::string(79, 'f'));
}

TEST_F(SettingsTest, NamesMatchWithoutCaseAndOnlyInTheirSection) {
  // First=T stands in another section and must not count. Blanks around the key and the value are
  // dropped, so "  upper = F " sets Upper to false.
  Write("[Other]\r\nFirst=T\r\n[norvft]\r\n  upper = F \r\nnrgens=3\r\nDelay=\r\n");
  Read();
  EXPECT_FALSE(options.Upper);
  EXPECT_FALSE(options.First);
  EXPECT_EQ(options.MainGenerations, '3');
  EXPECT_EQ(options.Delay, 'z');  // an empty character value keeps the default
}

TEST_F(SettingsTest, LegacyFileIsTakenOverUnderTheNewSection) {
  const std::string legacy =
      "[Vorda]\r\nUpper=F\r\nLanguage=DEUTSCH\r\nLong=" + std::string(300, 'x');
  WriteFile(dir / "VORDA.INI", legacy);
  Read();
  // The copy gets the new section name, plain linefeeds and a final line ending, and the value of
  // 300 characters is cut to 250. The old file itself stays as it was.
  EXPECT_EQ(ReadFile(File()),
            "[NorvFT]\nUpper=F\nLanguage=DEUTSCH\nLong=" + std::string(250, 'x') + "\n");
  EXPECT_EQ(ReadFile(dir / "VORDA.INI"), legacy);
  EXPECT_FALSE(options.Upper);
  EXPECT_EQ(options.Language, "DEUTSCH");
}

TEST_F(SettingsTest, LegacyFileIsIgnoredOnceTheSettingsFileExists) {
  WriteFile(dir / "VORDA.INI", "[Vorda]\r\nUpper=F\r\n");
  Write("[NorvFT]\nFirst=T\n");
  // An existing settings file stops the takeover, even though it has no Upper key; Upper then
  // keeps its default instead of taking F from the old file.
  EXPECT_FALSE(LegacySettingsMigration(dir.path()));
  Read();
  EXPECT_TRUE(options.Upper);
  EXPECT_EQ(ReadFile(File()), "[NorvFT]\nFirst=T\n");
}

TEST_F(SettingsTest, IntlSectionOverridesTheLocale) {
  // The date keys are read from "[intl]", not from the program's own section, which is empty here.
  Write("[NorvFT]\n[intl]\nsDate=.\niDate=1\niMeasure=1\n");
  Read();
  EXPECT_EQ(dates.DateSeparator, '.');
  EXPECT_EQ(dates.DateOrder, '1');
  EXPECT_EQ(options.Measure, '1');

  // A key the section lacks comes from the locale: the C locale's month-day-year.
  Write("[intl]\nsDate=-\n");
  Read();
  EXPECT_EQ(dates.DateSeparator, '-');
  EXPECT_EQ(dates.DateOrder, '0');
  EXPECT_EQ(options.Measure, '0');
}

TEST_F(SettingsTest, CAndPosixLocalesGiveTheirOwnDateFormat) {
  for (const char* name : {"C", "POSIX", "C.UTF-8", ""}) {
    // Overrides the fixture's LC_ALL for one round. LANG is set as well because an empty LC_ALL
    // counts as unset and the lookup moves on to LANG.
    ScopedEnv all{"LC_ALL", name};
    ScopedEnv lang{"LANG", name};
    Read();
    EXPECT_EQ(dates.DateSeparator, '/') << "locale '" << name << "'";
    EXPECT_EQ(dates.DateOrder, '0') << "locale '" << name << "'";
    // Typed numbers are now month-day-year dates, no longer cut at the first "/".
    dates.DisplayMonthNames[4] = "Apr";
    // Parsing uses its own month names, so they have to be derived again after the display names
    // change.
    SetParseMonthsFromDisplay(dates);
    // Order '0' puts the month first: 4 is the month and 3 the day, stored as year, month, day.
    EXPECT_EQ(DateTextToStored(dates, "4/3/1901"), "1901 4 3") << name;
  }
}

TEST(DateValuesFromFormat, FindsSeparatorAndOrder) {
  struct Case {
    const char* format;
    char separator;
    char order;
  };
  // Order is '0' for month first, '1' for day first and '2' for year first; '9' stands for a
  // separator or order that could not be determined. "%D" and "%F" count as their expanded forms,
  // and modifiers as in "%-d" or "%Ey" are passed over.
  const Case cases[] = {
      {"%d.%m.%Y", '.', '1'},  {"%m/%d/%y", '/', '0'},
      {"%Y-%m-%d", '-', '2'},  {"%D", '/', '0'},
      {"%F", '-', '2'},        {"%-d/%-m/%Y", '/', '1'},
      {"%e %B %Y", '9', '1'},  {"%Y\xE5\xB9\xB4%m", '9', '2'},  // a multi-byte separator
      {"%Ey.%m.%d", '.', '2'}, {"", '9', '9'},
  };
  for (const auto& c : cases) {
    const auto [separator, order] = DateValuesFromFormat(c.format);
    EXPECT_EQ(separator, c.separator) << c.format;
    EXPECT_EQ(order, c.order) << c.format;
  }
}

TEST_F(SettingsTest, WriteReplacesOrAddsOneKeyAndKeepsEveryOtherLine) {
  // The last line has no ending, and Upper occurs in two sections, so a write to the wrong place
  // would show in the bytes compared below.
  Write(
      "; comment\r\n[Other]\r\nUpper=F\r\n\r\n[NorvFT]\r\nLeft=3\r\nUpper =T\r\n\r\n[Tail]\r\nx=1");
  SettingsFile f(File());
  ASSERT_TRUE(f.WriteBool("NorvFT", "upper", false));
  ASSERT_TRUE(f.WriteInt("NorvFT", "Top", 5));
  ASSERT_TRUE(f.WriteString("New", "k", "v"));
  // The replaced line keeps its spelling "Upper " and its CR LF. Top goes after the section's last
  // key, before the blank line, and ends in a plain linefeed. "x=1" first gets a line ending so
  // that "[New]" starts on its own line.
  EXPECT_EQ(ReadFile(File()),
            "; comment\r\n[Other]\r\nUpper=F\r\n\r\n[NorvFT]\r\nLeft=3\r\nUpper =F\r\nTop=5\n"
            "\r\n[Tail]\r\nx=1\n[New]\nk=v\n");
  EXPECT_EQ(f.ReadValue("other", "UPPER"), "F");
  EXPECT_EQ(f.ReadInt("NorvFT", "Top", 0), 5);
}

TEST_F(SettingsTest, FirstWriteCreatesFolderAndFileAndLeavesNoTemporaryFile) {
  // Neither folder level exists yet; the write has to create both.
  const fs::path folder = dir / "config" / "norv";
  SettingsFile f(folder / std::string(SettingsFileName));
  ASSERT_TRUE(f.WriteString("NorvFT", "SUBM", "Jane Doe"));
  EXPECT_EQ(ReadFile(f.Path()), "[NorvFT]\nSUBM=Jane Doe\n");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++entries;
  // Only the settings file may remain in the folder.
  EXPECT_EQ(entries, 1);
}

TEST_F(SettingsTest, FailedWriteReportsFalse) {
  // A regular file stands where the folder should be, so the folder cannot be created and the
  // write must fail.
  WriteFile(dir / "plain", "not a folder");
  SettingsFile f(dir / "plain" / std::string(SettingsFileName));
  EXPECT_FALSE(f.WriteBool("NorvFT", "Upper", true));
}

TEST_F(SettingsTest, LineBreakInAValueCannotAddAKey) {
  SettingsFile f(File());
  // The value is cut at the line break. Written as is, its second half would become a line of its
  // own and switch Upper off at the next reading.
  ASSERT_TRUE(f.WriteString("NorvFT", "File1", "/home/a.GEN\nUpper=F"));
  Read();
  EXPECT_EQ(options.RecentFiles[0], "/home/a.GEN");
  EXPECT_TRUE(options.Upper);
}

TEST_F(SettingsTest, WrittenOptionsReadBackInTheirOwnKeys) {
  // The four margins and the box width all differ, so two keys mixed up in writing or reading
  // would show.
  Options written;
  written.MainGenerations = '4';
  written.Upper = false;
  written.ShowBaptism = true;
  written.Left = 11;
  written.Right = 12;
  written.Top = 13;
  written.Bottom = 14;
  written.BoxWidth = 25;
  written.SUBM = "Jane Doe";
  written.GEDEmail = "jane@example.org";
  written.GCharset = "ANSI";
  written.Language = "DEUTSCH";
  written.AutoOpen = false;
  // The gap in third place must survive, so that later entries do not move up.
  written.RecentFiles = {"/a/1.GEN", "/a/2.GEN", "", "/a/4.GEN"};
  SettingsFile f(File());
  for (const char* key : {"NRGENS", "Upper", "ShowBaptism", "Left", "Right", "Top", "Bottom",
                          "BoxWidth", "SUBM", "GEDEmail", "GCharset", "Language", "AutoOpen"})
    ASSERT_TRUE(WriteOption(f, key, written)) << key;
  ASSERT_TRUE(WriteRecentFiles(f, written));
  // An unknown key is reported as false instead of being written.
  EXPECT_FALSE(WriteOption(f, "NoSuchKey", written));

  Read();
  EXPECT_EQ(options.MainGenerations, '4');
  EXPECT_FALSE(options.Upper);
  EXPECT_TRUE(options.ShowBaptism);
  EXPECT_EQ(options.Left, 11);
  EXPECT_EQ(options.Right, 12);
  EXPECT_EQ(options.Top, 13);
  EXPECT_EQ(options.Bottom, 14);
  EXPECT_EQ(options.BoxWidth, 25);
  EXPECT_EQ(options.SUBM, "Jane Doe");
  EXPECT_EQ(options.GEDEmail, "jane@example.org");
  EXPECT_EQ(options.GCharset, "ANSI");
  EXPECT_EQ(options.Language, "DEUTSCH");
  EXPECT_FALSE(options.AutoOpen);
  EXPECT_EQ(options.RecentFiles, written.RecentFiles);
  EXPECT_EQ(f.ReadValue("NorvFT", "Upper"), "F");
  // Keys count from 1 and the array from 0, so File3 is the empty entry at index 2.
  EXPECT_EQ(f.ReadValue("NorvFT", "File3"), "");
}

TEST(SettingsLocation, ConfigurationFolderOfTheUser) {
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg/config");
    EXPECT_EQ(SettingsFilePath(), fs::path("/xdg/config/norv/NorvFT.INI"));
  }
  ScopedEnv home("HOME", "/home/jane");
  // An empty or relative value is ignored, and the folder under HOME is used.
  for (const char* xdg : {"", "relative/config"}) {
    ScopedEnv unset("XDG_CONFIG_HOME", xdg);
    EXPECT_EQ(SettingsFilePath(), fs::path("/home/jane/.config/norv/NorvFT.INI")) << xdg;
  }
}

TEST(SettingsLocation, DataFolderOfTheUserTakesTheImportLog) {
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
    EXPECT_EQ(platform::UserDataFolder(), fs::path("/xdg/data/norv"));
  }
  ScopedEnv home("HOME", "/home/jane");
  // The data folder follows the same rule with its own variable and its own fallback under HOME.
  for (const char* xdg : {"", "relative/data"}) {
    ScopedEnv unset("XDG_DATA_HOME", xdg);
    EXPECT_EQ(platform::UserDataFolder(), fs::path("/home/jane/.local/share/norv")) << xdg;
  }
}

TEST(SettingsLocation, FileDialogsStartWhereTheUsersFilesAre) {
  test::ScratchDir dir;
  fs::create_directories(dir / "open");
  fs::create_directories(dir / "last");
  fs::create_directories(dir / "recent");
  // This folder is not created, yet it is expected below, so the last resort is returned without
  // checking that it exists.
  const fs::path home = dir / "home";
  // The sources are tried in order: the folder of the initial name, of the open file, the last
  // folder used, the folder of the recent file, then home. A bare name such as "A.GEN" has no
  // folder, so the second case moves on to the open file.
  const struct {
    fs::path initial, open, last, recent, folder;
  } cases[] = {
      {dir / "open" / "A.GEN", dir / "recent" / "B.GEN", dir / "last", {}, dir / "open"},
      {"A.GEN", dir / "open" / "A.GEN", dir / "last", dir / "recent" / "B.GEN", dir / "open"},
      {"", "", dir / "last", dir / "recent" / "B.GEN", dir / "last"},
      {"", "", "", dir / "recent" / "B.GEN", dir / "recent"},
      {"", dir / "gone" / "A.GEN", "", "", home},  // a folder that no longer exists
      {"", "", "", "", home},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::DialogStartFolder(c.initial, c.open, c.last, c.recent, home), c.folder)
        << c.initial << " " << c.open;
}

TEST(SettingsLocation, ProgramDataIsTheSourceShareInABuild) {
  // Both sides are normalized, because the same folder may be spelled with ".." or reached through
  // a symbolic link.
  EXPECT_EQ(fs::weakly_canonical(platform::ProgramDataFolder()),
            fs::weakly_canonical(test::ShareDir()));
}

}  // namespace
}  // namespace norv
