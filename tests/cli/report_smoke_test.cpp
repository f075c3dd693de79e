// Every report that is built, run by norv-cli against the sample family to a text file
// and to a PDF; the PDF is read back with poppler's tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/unicode.h"
#include "support/cli_fixture.h"
#include "support/script_names.h"
#include "support/test_support.h"

namespace norv::test {
namespace {

// Takes the list of available reports from the program itself and runs each one to a text file and
// to PDFs on two paper sizes, then checks page count, paper, font, heading and footer through
// poppler. Two further tests make PDF output fail and check that an existing file keeps its
// content. The last converts a GEDCOM file of names in many scripts and follows them into a list
// report. Checks that need PDF output depend on NORV_CLI_HAS_PDF, and those that read a PDF back
// also on HavePoppler().
struct BuiltReport {
  std::string number, name, caption;
  // False when the listing says "no text file"; the run with --txt must then be refused with code
  // 2.
  bool textFile = true;
};

// True only if the shell finds all three tools, since && stops at the first one missing.
bool HavePoppler() { return RunCommand("command -v pdfinfo >/dev/null && command -v pdftotext >/dev/null && command -v pdffonts >/dev/null") == 0; }

class ReportSmokeTest : public CliTest {
 protected:
  // Lines that do not fit the pattern are passed over silently, so a changed listing format would
  // give an empty result. The caller therefore has to check that the list is not empty.
  std::vector<BuiltReport> Built() {
    Result r = Run({"reports"});
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<BuiltReport> out;
    // The groups are number, name, caption without its quotes, and the rest of the line, where the
    // remarks stand. The pattern itself contains a parenthesis followed by a quote, which would
    // end a plain raw string, hence the "re" delimiter.
    const std::regex line(R"re(^(\d+)\s+(\S+)\s+"([^"]+)"(.*)$)re");
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);) {
      std::smatch m;
      if (std::regex_match(l, m, line) && m[4].str().find("not available") == std::string::npos)
        out.push_back({m[1], m[2], m[3], m[4].str().find("no text file") == std::string::npos});
    }
    return out;
  }
  std::string Tool(const std::string& command) {
    std::string out, err;
    // A failing tool is recorded with its error text, but the output is still returned and the
    // test goes on.
    EXPECT_EQ(RunCommand(command, &out, &err), 0) << command << ": " << err;
    return out;
  }
};

TEST_F(ReportSmokeTest, EveryBuiltReportRunsToTextAndPdf) {
  if (!NORV_CLI_HAS_PDF) GTEST_SKIP() << "built without the GUI: no PDF output";
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext, pdffonts) not installed";
  const auto reports = Built();
  ASSERT_FALSE(reports.empty());
  // US dates, and the box chart's pages with a heading like every other report's.
  const std::string settings =
      Write("smoke.ini", "[intl]\nsDate=/\niDate=0\n[NorvFT]\nPrintBoxHeading=T\n");
  for (const auto& rep : reports) {
    for (const char* paper : {"a4", "letter"}) {
      SCOPED_TRACE(rep.name + " " + paper);
      // Both paper sizes share this text file, so the second run needs --overwrite. The PDF's name
      // includes the paper, and its run does without that option.
      const std::string txt = (dir / (rep.name + ".TXT")).string();
      const std::string pdf = (dir / (rep.name + "-" + paper + ".PDF")).string();
      // The fixed --today makes the footer predictable. It is typed month first to suit iDate=0
      // and appears in the PDF as 22 Dec 2026.
      Result t = Run({"report", rep.name, Sample(), "--person", "1", "--person2", "2", "--paper",
                      paper, "--today", "12/22/2026", "--settings", settings, "--overwrite",
                      "--txt", txt});
      std::string text;
      if (rep.textFile) {
        ASSERT_EQ(t.code, 0) << t.err;
        text = ReadFile(txt);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.find(rep.caption), std::string::npos) << "a text file has no heading";
      } else {
        EXPECT_EQ(t.code, 2) << t.err;
        // The refusal must also leave no empty file behind.
        EXPECT_FALSE(std::filesystem::exists(txt));
      }

      // The text run names the report by its name and this one by its number, so both ways of
      // selecting it are exercised.
      Result p = Run({"report", rep.number, Sample(), "--person", "1", "--person2", "2", "--paper",
                      paper, "--today", "12/22/2026", "--settings", settings, "--pdf", pdf});
      ASSERT_EQ(p.code, 0) << p.err;
      const std::string info = Tool("pdfinfo " + Quote(pdf));
      std::smatch m;
      ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))"))) << info;
      const int pages = std::stoi(m[1]);
      EXPECT_GE(pages, 1);
      // Sizes are in points, 595 x 842 for A4 and 612 x 792 for letter. The conversion to
      // std::string makes this a comparison of text and not of pointers.
      EXPECT_NE(info.find(std::string(paper) == std::string("a4") ? "595 x 842 pts" : "612 x 792 pts"),
                std::string::npos)
          << info;
      EXPECT_NE(Tool("pdffonts " + Quote(pdf)).find("LiberationSans"), std::string::npos);

      // Each page carries the heading (the title, then the program's name) and its number
      // in the footer beside today's date.
      const std::string all = Tool("pdftotext -layout " + Quote(pdf) + " -");
      std::vector<std::string> pageTexts;
      std::string::size_type start = 0;
      // pdftotext ends each page with a form feed, so "A\fB\f" gives the two pages "A" and "B".
      // Whatever follows the last form feed is dropped.
      for (auto ff = all.find('\f'); ff != std::string::npos; ff = all.find('\f', start)) {
        pageTexts.push_back(all.substr(start, ff - start));
        start = ff + 1;
      }
      // This has to stop the test on a mismatch, because the loop below indexes pageTexts up to
      // the count from pdfinfo.
      ASSERT_EQ(static_cast<int>(pageTexts.size()), pages);
      for (int i = 0; i < pages; ++i) {
        const std::string& page = pageTexts[static_cast<std::size_t>(i)];
        // With start position 0, rfind can match only at the very beginning, so the caption must
        // open the page.
        EXPECT_EQ(page.rfind(rep.caption, 0), 0u) << "page " << i + 1 << ":\n" << page;
        EXPECT_NE(page.find("Norv"), std::string::npos) << "page " << i + 1;
        // The end anchor keeps the check for page 1 from accepting a footer that ends in 12.
        EXPECT_TRUE(std::regex_search(page, std::regex("22 Dec 2026 +" + std::to_string(i + 1) + "\\s*$")))
            << "page " << i + 1 << ":\n" << page;
      }
      // The first word of the text file is on the first page (a drawn rule is a line of
      // underscores there).
      if (!rep.textFile) continue;
      std::smatch w;
      // The pattern wants two or more ASCII letters or digits in a row, so the underscores of a
      // rule cannot match.
      ASSERT_TRUE(std::regex_search(text, w, std::regex("[A-Za-z0-9]{2,}")));
      EXPECT_NE(pageTexts[0].find(w[0].str()), std::string::npos) << w[0].str();
    }
  }
}

TEST_F(ReportSmokeTest, PdfRangeBeyondTheReportWritesNothingAndAnOldFileStays) {
  const std::string pdf = Write("OLD.PDF", "old");
  // A build without PDF output refuses with code 2, names norv-cli-pdf and leaves the old file
  // alone despite --overwrite.
  if (!NORV_CLI_HAS_PDF) {
    Result refused = Run({"report", "current-person", Sample(), "--overwrite", "--pdf", pdf});
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.err.find("norv-cli-pdf"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFile(pdf), "old");
    return;
  }
  Result r = Run({"report", "current-person", Sample(), "--pages", "5-9", "--overwrite", "--pdf", pdf});
  // The report has no page 5, so there is nothing to print. This is known before the old file is
  // replaced, even though --overwrite allows it.
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Nothing to print in pages 5 to 9"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(pdf), "old");
  Result missing = Run({"report", "current-person", Sample(), "--pdf", (dir / "no" / "such" / "X.PDF").string()});
  // Missing folders are not created for the output; the run fails with code 1.
  EXPECT_EQ(missing.code, 1) << missing.err;
}

TEST_F(ReportSmokeTest, APdfOnAFullDiskFailsAndTheOldFileStays) {
  if (!NORV_CLI_HAS_PDF) GTEST_SKIP() << "built without the GUI: no PDF output";
  const std::string pdf = Write("OLD.PDF", "old");
  const std::string settings = Write("full.ini", "[NorvFT]\nPrintBoxHeading=T\n");
  const std::vector<std::vector<std::string>> cases = {
      {"current-person"}, {"pedigree-tree"}, {"kinship", "--person2", "2"},
      {"descendant-box-chart"}, {"descendant-box-chart", "--poster"}, {"descendant-story"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0] + (c.size() > 1 ? " " + c[1] : ""));
    // With --overwrite given, the old file's existence is no reason to refuse, so the failure must
    // come from the writing itself.
    std::vector<std::string> args = {"report", c[0], Sample(), "--person", "1", "--settings",
                                     settings, "--overwrite", "--pdf", pdf};
    // The first entry of a case is the report's name, already in the list; only the options after
    // it are appended.
    args.insert(args.end(), c.begin() + 1, c.end());
    // Room for 4 KB more on the disk: every one of these PDFs is larger.
    Result r = Run(args, "trap '' XFSZ; ulimit -f 4; ");
    // Going over the file size limit normally kills a process with SIGXFSZ. The shell ignores that
    // signal and the program inherits this, so the write returns an error and the program can
    // report it with code 1.
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("OLD.PDF"), std::string::npos) << r.err;
    // Comparing inside EXPECT_TRUE keeps a failure from printing a PDF's bytes into the log.
    EXPECT_TRUE(ReadFile(pdf) == "old");
    // No temporary file is left beside it (the settings, the old file, the config folder).
    int files = 0;
    // Counts each name that contains OLD.PDF, so a leftover with a prefix or suffix around that
    // name would make it 2.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      files += e.path().filename().string().find("OLD.PDF") != std::string::npos;
    EXPECT_EQ(files, 1);
  }
}

// Names of every script from a UTF-8 GEDCOM file, sorted by the collation, in the text
// file and the PDF of a list report.
TEST_F(ReportSmokeTest, NamesOfEveryScriptInTextAndPdf) {
  std::string gedcom = "0 HEAD\r\n1 CHAR UTF-8\r\n";
  int n = 1;
  // The counter gives each person a cross-reference of its own: @I1@, @I2@ and so on.
  for (const ScriptName& name : ScriptNames())
    gedcom += "0 @I" + std::to_string(n++) + "@ INDI\r\n1 NAME " + name.given + " /" + name.family +
              "/\r\n1 SEX M\r\n";
  gedcom += "0 TRLR\r\n";
  const std::string ged = Write("SCRIPTS.GED", gedcom), gen = (dir / "SCRIPTS.GEN").string();
  ASSERT_EQ(Run({"convert", ged, gen}).code, 0);
  // Upper=T prints family names in capitals, which is why familyUpper is expected below while the
  // sorting uses the plain family name.
  const std::string settings = Write("upper.ini", "[NorvFT]\nUpper=T\n");
  const std::string txt = (dir / "SCRIPTS.TXT").string();
  Result t = Run({"report", "selected-people", gen, "--settings", settings, "--txt", txt});
  ASSERT_EQ(t.code, 0) << t.err;
  std::vector<const ScriptName*> sorted;
  for (const ScriptName& name : ScriptNames()) sorted.push_back(&name);
  // Only the family name decides the order, so the names need different collation keys: std::sort
  // promises no order between equal ones.
  std::sort(sorted.begin(), sorted.end(), [](const ScriptName* a, const ScriptName* b) {
    return CollationKey(a->family) < CollationKey(b->family);
  });
  std::vector<std::string> expected;
  for (const ScriptName* name : sorted) expected.push_back(name->familyUpper + " " + name->given);
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(txt));
  // The name column ends at the first run of three spaces. A line without one is kept whole,
  // because find then returns npos.
  for (std::string l; std::getline(in, l);) lines.push_back(l.substr(0, l.find("   ")));
  EXPECT_EQ(lines, expected);
  // The text file has been checked by now, so that part of the test also counts where no PDF can
  // be made or read.
  if (!NORV_CLI_HAS_PDF || !HavePoppler()) return;
  const std::string pdf = (dir / "SCRIPTS.PDF").string();
  ASSERT_EQ(Run({"report", "selected-people", gen, "--settings", settings, "--pdf", pdf}).code, 0);
  const std::string text = Tool("pdftotext '" + pdf + "' -");
  // The scripts written left to right, in the fonts the PDF embeds.
  for (const ScriptName* name : sorted) {
    const std::string_view script = name->script;
    if (script == "Hebrew" || script == "Arabic" || script == "Emoji") continue;
    EXPECT_NE(text.find(name->familyUpper + " " + name->given), std::string::npos) << script << "\n" << text;
  }
}

}  // namespace
}  // namespace norv::test
