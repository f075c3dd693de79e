// Word wrap, private note lines, and the tree column: generation label, connectors and
// the indent of continued lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "reports/engine.h"
#include "support/report_fixture.h"

namespace norv::reports {
namespace {

using test::ReportFixture;
using Lines = std::vector<std::string>;

TEST(WrapText, BreaksBetweenWordsAndInsideOnlyOverlongWords) {
  struct Case { const char* text; int width; Lines lines; };
  const Case cases[] = {
      {"aaa bbb ccc", 50, {"aaa", "bbb", "ccc"}},
      {"aa bb cc", 50, {"aa bb", "cc"}},
      {"aaa    bbb", 50, {"aaa", "bbb"}},
      {"abcdefghijkl", 50, {"abcde", "fghij", "kl"}},
      {"ab abcdefghijkl", 50, {"ab", "abcde", "fghij", "kl"}},
      {"a\r\nb\nc\rd", 50, {"a", "b", "c", "d"}},
      {"a\r\n\r\nb", 50, {"a", "", "b"}},
      {"", 50, {""}},
      // Narrower than one character: still one character a line, never an endless loop.
      {"abc", 0, {"a", "b", "c"}},
      {"ab cd", -10, {"a", "b", "c", "d"}},
  };
  test::FixedCanvas canvas;
  canvas.SetFont(FontSpec{});
  for (const Case& c : cases) EXPECT_EQ(WrapText(canvas, c.text, c.width), c.lines) << c.text;
}

// Widths that do not add up: each text is rounded as a whole, as a device with fractional
// advances measures it. The wrap sums the widths of the pieces of a line and must break
// exactly where measuring the whole line would.
class RoundingCanvas : public test::FixedCanvas {
 public:
  int TextWidth(std::string_view text) override {
    int w = 0;
    for (unsigned char c : text) w += 20 + c % 7;  // tenths of a pixel
    return (w + 5) / 10;
  }
};

TEST(WrapText, SummedWidthsBreakWhereWholeLinesWould) {
  RoundingCanvas canvas;
  std::string text;
  unsigned seed = 7;
  for (int i = 0; i < 400; ++i) {
    seed = seed * 1103515245 + 12345;
    text += std::string(1 + (seed >> 16) % 3 / 2, ' ') + std::string(1 + (seed >> 8) % 9, 'a' + (seed >> 4) % 26);
  }
  for (int width : {40, 97, 150, 301}) {
    // The reference measures every candidate line whole.
    Lines expected;
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
      std::size_t j = text.find_first_not_of(' ', i), k = text.find(' ', j);
      if (k == std::string::npos) k = text.size();
      std::string piece = text.substr(line.empty() && i > 0 ? j : i, k - (line.empty() && i > 0 ? j : i));
      if (canvas.TextWidth(line + piece) <= width) {
        line += piece;
        i = k;
      } else {
        expected.push_back(line);
        line.clear();
        i = j;
      }
    }
    expected.push_back(line);
    EXPECT_EQ(WrapText(canvas, text, width), expected) << width;
  }
}

TEST(PrintWrapped, LeavesOutPrivateLinesWhole) {
  ReportFixture f(ReportKind::CurrentPerson, OutputTarget::File);
  test::MemorySink sink;
  f.ctx.fileSink = &sink;
  OpenReport(f.ctx);
  EXPECT_EQ(WrapWidth(f.ctx), 650);  // the text area less the blank in front of each line
  std::string longPrivate = "#" + std::string(100, 'x') + " " + std::string(30, 'y');
  PrintWrapped(f.ctx, "one\r\n" + longPrivate + "\r\nthree has a # too\r\nfour");
  CloseReport(f.ctx);
  EXPECT_EQ(sink.lines, (Lines{" one", " four"}));
}

TEST(PrintWrapped, WrapsAtTheRightMargin) {
  ReportFixture f(ReportKind::CurrentPerson, OutputTarget::File);
  test::MemorySink sink;
  f.ctx.fileSink = &sink;
  std::string words;
  for (int i = 0; i < 30; ++i) words += "word ";  // 150 characters, 13 words in 65
  PrintWrapped(f.ctx, words);
  CloseReport(f.ctx);
  ASSERT_EQ(sink.lines.size(), 3u);
  EXPECT_EQ(sink.lines[0].size(), 1 + 13 * 5 - 1u);
}

TEST(PrintWrapped, TreeLinesDeepInTheTreeStillEndAtTheRightMargin) {
  // Notes of a deep generation start far right; their lines must not run off the paper.
  struct Case { std::size_t depth; };
  for (Case c : {Case{2}, Case{6}, Case{12}}) {
    ReportFixture f(ReportKind::DescendantTree, OutputTarget::Screen);
    f.ctx.PrintHeading = false;
    OpenReport(f.ctx);
    f.ctx.Connectors = std::string(c.depth, ' ');
    std::string words;
    for (int i = 0; i < 60; ++i) words += "word ";
    PrintWrapped(f.ctx, words);
    int widest = 0;
    for (const std::string& call : f.device.canvas.Only("text")) {
      // "text X Y |TEXT|": the text's right end at the fixed 10 pixels a character.
      int x = 0, y = 0;
      ASSERT_EQ(std::sscanf(call.c_str(), "text %d %d", &x, &y), 2) << call;
      const std::size_t bar = call.find('|');
      const int length = static_cast<int>(call.size() - bar - 2);
      if (length > 2) widest = std::max(widest, x + 10 * length);
    }
    EXPECT_GT(widest, 0);
    // A line keeps at least 20 characters when the indent leaves less room.
    const int room = std::max(760, 100 + static_cast<int>(c.depth - 2) * f.ctx.m.genIndentPx + 40 + 200);
    EXPECT_LE(widest, room) << "depth " << c.depth;
  }
}

struct TreeFixture : ReportFixture {
  TreeFixture(OutputTarget t = OutputTarget::Screen) : ReportFixture(ReportKind::DescendantTree, t) {
    ctx.PrintHeading = false;
    OpenReport(ctx);
    Take();
  }
};

TEST(TreeLine, LabelConnectorsAndText) {
  TreeFixture f;
  f.ctx.Connectors = "IYL";
  f.ctx.GenLabel = "12";  // PrintGen is off: two blanks instead
  TreeLine(f.ctx, "text");
  Lines expected = {"brush 128 128 128", "line 820 0 820 1160", "line 820 1160 0 1160",
                    "line 821 0 821 1161", "line 821 1161 0 1161", "brush 255 255 255",
                    "text 750 1140 |1|",
                    "text 100 150 |  |",
                    "line 91 150 91 170",                             // I
                    "line 171 150 171 170", "line 171 160 206 160",   // Y
                    "line 251 150 251 160", "line 251 160 286 160",   // L
                    "text 210 150 |text|"};
  EXPECT_EQ(f.Take(), expected);
}

TEST(TreeLine, GenerationNumberWhenPrintGenIsOn) {
  TreeFixture f;
  f.ctx.Page.PrintGen = true;
  f.ctx.GenLabel = "12";
  f.ctx.Connectors = "";
  TreeLine(f.ctx, "x");
  auto texts = f.device.canvas.Only("text");
  EXPECT_EQ(texts[1], "text 100 150 |12|");
  // (0 - 2) generations in would be left of the margin: the text starts at the margin.
  EXPECT_EQ(texts[2], "text 100 150 |x|");
}

TEST(TreeLine, ContinuedLinesLoseAtMostSixBlanks) {
  struct Case { const char* text; const char* printed; int x; };
  // One connector: x = (1 - 2) * 80 + 20 + 10 = -50 from leftX, plus the stem offset 40
  // for a continued line: left of the margin, so every one starts at it.
  const Case cases[] = {{"        x", "  x", 100},
                        {"  12 May 1900", "12 May 1900", 100},
                        {"   a", "a", 100},
                        {" b", " b", 100}};
  for (const Case& c : cases) {
    TreeFixture f;
    f.ctx.Connectors = " ";
    TreeLine(f.ctx, c.text);
    EXPECT_EQ(f.device.canvas.Only("text").back(),
              "text " + std::to_string(c.x) + " 150 |" + c.printed + "|")
        << c.text;
  }
}

TEST(TreeLine, ConnectorsGrowAsDeepAsTheReportGoes) {
  TreeFixture f;
  SetConnector(f.ctx, 150, 'I');
  EXPECT_EQ(f.ctx.Connectors.size(), 150u);
  EXPECT_EQ(ConnectorAt(f.ctx, 149), ' ');
  EXPECT_EQ(ConnectorAt(f.ctx, 400), ' ');
  TreeLine(f.ctx, "deep");
  // Position 150 would be 100 + 31 + 148 * 80 + 40, far off the paper: the indent stops at
  // the middle of the text area (430), and so do the connectors drawn.
  for (const std::string& line : f.device.canvas.Only("line")) {
    int x1 = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "line %d", &x1), 1);
    if (x1 < 820) {  // all but the paper's edge
      EXPECT_LE(x1, 430) << line;
    }
  }
  EXPECT_EQ(f.device.canvas.Only("text").back(), "text 430 150 |deep|");
}

TEST(TreeLine, GenerationsPastTheIndentLimitShareOneStemAtIt) {
  // Positions 1 to 4 stand where their generations put them (171 + (i - 2) * 80); the
  // text of deeper lines starts at the limit (430), and their connectors are drawn on one
  // stem placed as a generation's stem stands to its children's text (391, arm to 426).
  struct Case { const char* connectors; Lines lines; };
  const Case cases[] = {
      // A last child seven generations down: the stem from above and its arm.
      {"      L-", {"line 391 150 391 160", "line 391 160 426 160"}},
      // A line further down one generation's line and a child with brothers below: the
      // stem goes through, with the child's arm.
      {"    I Y-", {"line 391 150 391 170", "line 391 160 426 160"}},
      // A note line under a deep person whose line goes on: the stem alone.
      {"     I  ", {"line 391 150 391 170"}},
      // Nothing goes on past the limit: nothing there is drawn.
      {"   I    ", {"line 331 150 331 170"}},
      // Positions before the limit keep their places beside the shared stem.
      {"I  I  Y-", {"line 91 150 91 170", "line 331 150 331 170", "line 391 150 391 170",
                    "line 391 160 426 160"}},
  };
  for (const Case& c : cases) {
    TreeFixture f;
    f.ctx.Connectors = c.connectors;
    TreeLine(f.ctx, "deep");
    Lines lines;
    for (const std::string& line : f.device.canvas.Only("line"))
      if (line.find(" 820 ") == std::string::npos && line.find(" 821 ") == std::string::npos)
        lines.push_back(line);  // all but the paper's edge
    EXPECT_EQ(lines, c.lines) << c.connectors;
    EXPECT_EQ(f.device.canvas.Only("text").back(), "text 430 150 |deep|") << c.connectors;
  }
}

TEST(TreeLine, TextFileIndentsWithBlanksCappedAtAHundred) {
  struct Case { std::size_t depth; std::size_t blanks; };
  for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, 2}, Case{3, 10}, Case{20, 100}, Case{200, 100}}) {
    TreeFixture f(OutputTarget::File);
    test::MemorySink sink;
    f.ctx.fileSink = &sink;
    SetConnectorsLength(f.ctx, c.depth);
    f.ctx.GenLabel = "7";
    TreeLine(f.ctx, "x");
    CloseReport(f.ctx);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0], "  " + std::string(c.blanks, ' ') + "x") << c.depth;
  }
}

TEST(TreeLine, ConvertAfterTheFirstLine) {
  ReportContext ctx;
  ctx.Connectors = "-YIL Y";
  ctx.GenLabel = "123";
  ConvertConnectors(ctx);
  BlankGenLabel(ctx, 2);
  EXPECT_EQ(ctx.Connectors, " II  I");
  EXPECT_EQ(ctx.GenLabel, "  3");
}

TEST(TreeLine, OtherReportsPrintTheLabelAndTheText) {
  ReportFixture f;
  f.ctx.PrintHeading = false;
  f.ctx.GenLabel = "ab";
  f.ctx.Connectors = "IYL";
  TreeLine(f.ctx, "  text");
  EXPECT_EQ(f.device.canvas.Only("text").back(), "text 100 150 |ab  text|");
  EXPECT_TRUE(f.device.canvas.Only("line").size() == 4u);  // only the paper edge
}

}  // namespace
}  // namespace norv::reports
