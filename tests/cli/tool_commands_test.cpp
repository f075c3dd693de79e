// norv-cli's tools run as a program: the date calculator, change and options.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace norv::test {
namespace {

namespace fs = std::filesystem;

// Starts the built program through the shell with quoted arguments and checks what it prints, its
// exit code and the files it leaves. Each test has a scratch folder that holds the program's
// configuration and the files it changes. The date and soundex tests only compare answers, while
// the change and options tests also compare file contents before and after a run. Throughout, code
// 2 marks a command that is put wrongly and code 1 a well-formed one that cannot be carried out.
struct Ran {
  int code = -1;
  std::string out, err;
};

class ToolCommandsTest : public ::testing::Test {
 protected:
  // Moving XDG_CONFIG_HOME into the scratch folder keeps the user's own settings from affecting
  // the results.
  Ran Run(const std::vector<std::string>& args) {
    std::string command = "env XDG_CONFIG_HOME='" + (dir / "config").string() + "' '" +
                          CliPath().string() + "'";
    for (const auto& a : args) {
      command += " '";
      // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
      // and opens them again: it's becomes 'it'\''s'.
      for (char c : a) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
      command += "'";
    }
    Ran r;
    r.code = RunCommand(command, &r.out, &r.err);
    return r;
  }
  // A copy of the sample family to change.
  std::string Family() {
    // Overwriting lets a test call this again to get back to the unchanged sample.
    fs::copy_file(ShareDir() / "samples" / "SAMPLE.GEN", dir / "F.GEN",
                  fs::copy_options::overwrite_existing);
    return (dir / "F.GEN").string();
  }

  ScratchDir dir;
};

TEST_F(ToolCommandsTest, DateCalculatorAnswers) {
  Ran r = Run({"date", "calc", "20 may 1900", "10 mar 1950", "--period", "0,1,0", "--today",
               "22 dec 2026"});
  EXPECT_EQ(r.code, 0) << r.err;
  // Whole years and months are counted first, then the days left. From 20 May 1900, 49 years and 9
  // months lead to 20 Feb 1950, and 18 more days to 10 Mar, as that February has 28.
  EXPECT_EQ(r.out,
            "Today is Tuesday, 22 Dec 2026\n\n"
            "Sunday, 20 May 1900 is 126y7m2d ago \n"
            "Friday, 10 Mar 1950 is 76y9m12d ago \n\n"
            "Difference between two dates is 49y9m18d\n"
            "Addition of period to first date is Wednesday, 20 Jun 1900\n"
            "Subtraction of period from first date is Friday, 20 Apr 1900\n");
  EXPECT_EQ(Run({"date", "calc", "--today", "1 jan 2000"}).out, "Today is Saturday, 01 Jan 2000\n\n");
  // The ISO form, whatever the settings' date order.
  EXPECT_EQ(Run({"date", "calc", "--today", "2000-01-01"}).out, "Today is Saturday, 01 Jan 2000\n\n");

  // The three numbers are years, months and days. A month after 31 Jan 1900 is cut back to 28 Feb,
  // as 1900 is no leap year, and a day after 31 Dec 9999 is out of range.
  const std::vector<std::pair<std::vector<std::string>, std::string>> moves = {
      {{"date", "subtract", "5 dec 1900", "0", "0", "10"}, "Sunday, 25 Nov 1900\n"},
      {{"date", "subtract", "1 jan 1900", "0", "0", "365"}, "Sunday, 01 Jan 1899\n"},
      {{"date", "add", "31 jan 1900", "0", "1", "0"}, "Wednesday, 28 Feb 1900\n"},
      {{"date", "add", "31 dec 9999", "0", "0", "1"}, "out of range\n"},
  };
  for (const auto& [args, want] : moves) EXPECT_EQ(Run(args).out, want) << args[1] << " " << args[2];

  // Wrong counts of dates or period parts, a part of 32768, a negative number, an incomplete or
  // impossible --today, and --period with a subcommand that does not take it: each is a usage
  // error.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"date", "calc", "1900", "1901", "1902"},
           {"date", "calc", "1900", "--period", "1,2"},
           {"date", "calc", "1900", "--period", "0,0,32768"},
           {"date", "calc", "--today", "1900"},
           {"date", "calc", "--today", "1900-02-30"},
           {"date", "calc", "--today", "2000-01"},
           {"date", "add", "1900", "1", "2"},
           {"date", "add", "1900", "-1", "0", "0"},
           {"date", "normalise", "1900", "--period", "1,1,1"}}) {
    Ran b = Run(bad);
    EXPECT_EQ(b.code, 2) << bad[1] << " " << bad.back() << ": " << b.err;
  }
  Ran notDate = Run({"date", "add", "someday", "1", "0", "0"});
  // The command is well formed but "someday" is no date, so the code is 1 and not 2.
  EXPECT_EQ(notDate.code, 1);
  EXPECT_NE(notDate.err.find("no date"), std::string::npos);
}

TEST_F(ToolCommandsTest, SoundexCodesTheNameWithoutTheBlanksAroundIt) {
  EXPECT_EQ(Run({"soundex", " smith "}).out, "S530\n");
  // C, k and s share the digit 2. Coded one by one they fill J222; merged into a single 2 they
  // leave room for the n, which gives J250.
  EXPECT_EQ(Run({"soundex", "jackson"}).out, "J222 or J250\n");
}

TEST_F(ToolCommandsTest, ChangePrintsThePlanAndWritesOnlyWithOut) {
  const std::string file = Family();
  const std::string before = ReadFile(file);
  Ran plan = Run({"change", "place", file, "Greyhaven, Northmere", "Greyhaven"});
  EXPECT_EQ(plan.code, 0) << plan.err;
  EXPECT_EQ(plan.out.rfind("person 1 Place of Birth: 'Greyhaven, Northmere' -> 'Greyhaven'\n", 0), 0u)
      << plan.out;
  // Changes are counted by field and the other totals by record, so 8 people and 1 marriage can
  // hold 10 changes.
  EXPECT_NE(plan.out.find("\nrelationship 5 Place of Rel: 'Greyhaven, Northmere' -> 'Greyhaven'\n"
                          "Mass Change Complete\n10 changes\n8 People changed\n1 Marriage changed\n"
                          "Find List must be regenerated\n"),
            std::string::npos)
      << plan.out;
  // Without --out the command is a dry run and the file keeps its bytes.
  EXPECT_EQ(ReadFile(file), before);

  Ran wrote = Run({"change", "place", file, "Greyhaven, Northmere", "Greyhaven", "--out", file});
  EXPECT_EQ(wrote.code, 0) << wrote.err;
  // Writing over the input first keeps its old content under the same name with the extension BAK.
  EXPECT_EQ(ReadFile(dir / "F.BAK"), before);
  Ran again = Run({"change", "place", file, "Greyhaven, Northmere", "Greyhaven"});
  // A second plan on the written file finds nothing, so the first run replaced every match.
  EXPECT_NE(again.out.find("0 changes\n"), std::string::npos) << again.out;

  // Nothing to change: nothing written, not even a backup.
  fs::remove(dir / "F.BAK");
  const std::string changed = ReadFile(file);
  // The backup of the earlier run was removed above; otherwise its presence would say nothing
  // about this run.
  Ran same = Run({"change", "family", file, "NOBODY", "NOBODY", "--out", file});
  EXPECT_EQ(same.code, 0);
  EXPECT_EQ(ReadFile(file), changed);
  EXPECT_FALSE(fs::exists(dir / "F.BAK"));
}

TEST_F(ToolCommandsTest, ChangeRefusesWhatItCannotStoreAndAsksForYes) {
  const std::string file = Family();
  const std::string before = ReadFile(file);
  // The new values hold a line break, 51 letters for a family name, and a tab. Each is refused
  // before even the plan is printed.
  const std::vector<std::vector<std::string>> refused = {
      {"change", "place", file, "Aldbrook, Northmere", "two\nlines", "--out", file},
      {"change", "family", file, "HALE", std::string(51, 'A'), "--out", file},
      {"change", "source", file, "x", "tab\there", "--out", file},
  };
  for (const auto& args : refused) {
    Ran r = Run(args);
    EXPECT_EQ(r.code, 1) << args[4];
    EXPECT_EQ(r.out, "");
  }
  // An empty old value needs --yes as confirmation, and without it the run stops as a usage error.
  Ran noYes = Run({"change", "place", file, "", "Somewhere", "--out", file});
  EXPECT_EQ(noYes.code, 2);
  EXPECT_NE(noYes.err.find("--yes"), std::string::npos);
  Ran badMode = Run({"change", "town", file, "a", "b"});
  EXPECT_EQ(badMode.code, 2);
  // One comparison covers all the refused runs above, since each of them named this file as its
  // output.
  EXPECT_EQ(ReadFile(file), before);

  Ran yes = Run({"change", "place", file, "", "Somewhere", "--out", file, "--yes"});
  EXPECT_EQ(yes.code, 0) << yes.err;
  EXPECT_NE(ReadFile(file), before);
}

TEST_F(ToolCommandsTest, OptionsWritesTheDialogsKeysWithItsChecks) {
  const fs::path ini = dir / "NorvFT.INI";
  // File1 is not among the options set here, so it shows whether other keys survive the rewriting.
  WriteFile(ini, "[NorvFT]\nFile1=/a/B.GEN\n");
  Ran set = Run({"options", ini.string(), "Upper=F", "NRGENS=4", "SUBM=Ann Hale",
                 "GCharset=ANSI", "Language=english"});
  EXPECT_EQ(set.code, 0) << set.err;
  // Keys are listed in the program's own order, not as typed: Upper was given first but follows
  // NRGENS.
  EXPECT_NE(set.out.find("NRGENS=4\nUpper=F\n"), std::string::npos) << set.out;
  EXPECT_NE(set.out.find("SUBM=Ann Hale\n"), std::string::npos);
  EXPECT_NE(set.out.find("GTranslate=F\nGCharset=ANSI\nAutoOpen=T\n"), std::string::npos) << set.out;
  std::string written = ReadFile(ini);
  // The existing key stays in front, and options that were not given, such as First, are written
  // too with their current values.
  EXPECT_EQ(written.rfind("[NorvFT]\nFile1=/a/B.GEN\nNRGENS=4\nUpper=F\nFirst=F\n", 0), 0u) << written;

  for (const char* lang : {"Language=klingon", "Language=../engl"}) {
    // First=T would be valid alone. The unchanged file shows that one bad value stops the whole
    // set from being written.
    Ran refused = Run({"options", ini.string(), "First=T", lang});
    EXPECT_EQ(refused.code, 1) << lang;
    EXPECT_NE(refused.err.find("Language file does not exist"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFile(ini), written) << lang;
  }
  // An unknown key or a missing "=" is a usage error, while a known key with a value it does not
  // accept ends with 1.
  EXPECT_EQ(Run({"options", ini.string(), "Bogus=1"}).code, 2);
  EXPECT_EQ(Run({"options", ini.string(), "Upper"}).code, 2);
  EXPECT_EQ(Run({"options", ini.string(), "Upper=yes"}).code, 1);
  EXPECT_EQ(Run({"options", ini.string(), "GCharset=latin1"}).code, 1);
  EXPECT_EQ(Run({"options", ini.string(), "iDate=DDMM"}).code, 1);
  EXPECT_EQ(ReadFile(ini), written);
  Ran order = Run({"options", ini.string(), "iDate=DMY"});
  EXPECT_EQ(order.code, 0) << order.err;
  EXPECT_NE(order.out.find("AutoOpen=T\nTxtAnsi=F\niDate=1\nLanguage="), std::string::npos) << order.out;
  // DMY is stored as 1 and goes into the [intl] section, not [NorvFT]. With the day first,
  // 3/4/1901 is 3 April, stored as year, month, day.
  EXPECT_NE(ReadFile(ini).find("[intl]\niDate=1\n"), std::string::npos) << ReadFile(ini);
  // The date commands read typed numbers in the order chosen.
  EXPECT_EQ(Run({"--settings", ini.string(), "date", "stored", "3/4/1901"}).out, "'1901 4 3'\n");
  EXPECT_EQ(Run({"options", ini.string(), "iDate=locale"}).code, 0);
  // The value "locale" empties the setting but keeps its key in the file.
  EXPECT_NE(ReadFile(ini).find("[intl]\niDate=\n"), std::string::npos) << ReadFile(ini);
  written = ReadFile(ini);
  EXPECT_EQ(ReadFile(ini), written);
}

}  // namespace
}  // namespace norv::test
