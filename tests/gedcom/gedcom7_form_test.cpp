// The 7.0 form of what 5.5.1 files write: every record of every shared 5.5.x file, made
// 7.0, passes the checker with nothing dropped; the renamed structures come out as 7.0
// names them; the generated tables are those of the shared folder.
#include "gedcom/gedcom7_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gedcom/gedcom_lines.h"
#include "gedcom/shared_gedcom_files.h"
#include "gedcom7_checker/checker.h"
#include "support/test_support.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

// A GEDCOM text as records of lines (tag, value, pointer as a record key), as the
// extras keep them; in UTF-8, as the line source gives it.
std::vector<ExtraLine> ParseRecords(const std::string& text) {
  std::istringstream in(text);
  GedcomLineSource source(in, false);
  GedcomLine gl;
  std::vector<ExtraLine> records;
  std::vector<ExtraLine*> stack;
  while (source.Next(gl)) {
    std::string_view l = gl.View;
    while (!l.empty() && (l[0] == ' ' || l[0] == '\t')) l.remove_prefix(1);
    const std::size_t sp = l.find(' ');
    if (sp == std::string_view::npos || sp == 0) continue;
    int level = 0;
    bool ok = true;
    for (char c : l.substr(0, sp)) ok &= c >= '0' && c <= '9';
    if (!ok || sp > 3) continue;
    level = std::stoi(std::string(l.substr(0, sp)));
    std::string_view rest = l.substr(sp + 1);
    ExtraLine line;
    if (level == 0 && !rest.empty() && rest[0] == '@') {
      const std::size_t close = rest.find('@', 1);
      if (close == std::string_view::npos) continue;
      line.Key = std::string(rest.substr(1, close - 1));
      rest = rest.substr(std::min(close + 2, rest.size()));
    }
    const std::size_t tagEnd = rest.find(' ');
    line.Tag = std::string(rest.substr(0, tagEnd));
    for (char& c : line.Tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string value = tagEnd == std::string_view::npos ? "" : std::string(rest.substr(tagEnd + 1));
    if (level > 0 && line.Tag != "CONT" && line.Tag != "CONC" && value.size() > 2 && value[0] == '@' && value[1] != '@' && value.back() == '@' &&
        value.find(' ') == std::string::npos) {
      line.Pointer = ExtraPointer::Record;
      line.Key = value.substr(1, value.size() - 2);
    } else {
      line.Value = value;
    }
    if (level == 0) {
      records.push_back(std::move(line));
      stack.assign(1, &records.back());
      continue;
    }
    if (stack.empty() || level > static_cast<int>(stack.size())) continue;
    stack.resize(static_cast<std::size_t>(level));
    stack.back()->Sub.push_back(std::move(line));
    stack.push_back(&stack.back()->Sub.back());
  }
  return records;
}

// The file in 7.0: a 7.0 header, each record (but the header and trailer) made 7.0.
std::string As70(const std::vector<ExtraLine>& records) {
  Gedcom7Form form;
  form.Prepare(records);
  std::vector<ExtraLine> out;
  for (const ExtraLine& r : records) {
    if (r.Tag == "HEAD" || r.Tag == "TRLR") continue;
    out.push_back(form.Record(r));
  }
  for (ExtraLine& made : form.NewRecords) out.push_back(std::move(made));
  // Pointers to records the file lacks point to nothing.
  std::map<std::string, bool> keys;
  for (const ExtraLine& r : out) keys[r.Key] = true;
  std::string text = "0 HEAD\r\n1 GEDC\r\n2 VERS 7.0\r\n";
  for (const ExtraLine& r : out)
    AppendGedcom7Lines(text, r, 0, [&](const ExtraLine& l) { return keys.count(l.Key) ? l.Key : "VOID"; });
  text += "0 TRLR\r\n";
  return text;
}

TEST(Gedcom7Form, EveryRecordOfEverySharedFileMade70IsValid) {
  if (!gedcom7::SharedTablesLoaded()) GTEST_SKIP();
  const auto files = test::SharedGedcomFiles();
  if (files.empty()) GTEST_SKIP();
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string text = As70(ParseRecords(test::ReadFile(file)));
    auto violations = gedcom7::Check(text, gedcom7::SharedTables());
    // A pointer the file could not resolve becomes @VOID@ in the test's writer; that a
    // pointer names the wrong kind of record is the file's own fault (none do).
    EXPECT_TRUE(violations.empty()) << gedcom7::Describe(violations, 40);
  }
}

ExtraLine L(std::string tag, std::string value, std::vector<ExtraLine> sub = {}) {
  ExtraLine l;
  l.Tag = std::move(tag);
  l.Value = std::move(value);
  l.Sub = std::move(sub);
  return l;
}

TEST(Gedcom7Form, WhatSevenRenamedIsWrittenItsWay) {
  Gedcom7Form form;
  const int indi = Gedcom7Form::TypeNamed("record-INDI");
  ASSERT_GT(indi, 0);
  ExtraLine notePointer = L("NOTE", "");
  notePointer.Pointer = ExtraPointer::Record;
  notePointer.Key = "N1";
  const auto out = form.Lines(
      {L("BIRT", "", {L("DATE", "INT 1900 (in the war)"), L("SOUR", "Family bible", {L("TEXT", "born at home")}),
                      L("AGE", "CHILD")}),
       L("EVEN", "", {L("DATE", "@#DJULIAN@ 1 JAN 1700"), L("DATE", "1701")}), notePointer,
       L("OBJE", "", {L("FILE", "C:\\photos\\a.jpg"), L("FORM", "jpg")}),
       L("ASSO", "", {L("RELA", "Godfather")}), L("RFN", "123"), L("_UID", "ABC"),
       L("RESN", "privacy"), L("SEX", "unknown"), L("NOTE", "first", {L("CONC", " line"), L("CONT", "second")})},
      indi);
  ASSERT_EQ(out.size(), 10u);
  // A date phrase and the 5.5.1 calendar escape.
  EXPECT_EQ(out[0].Sub[0].Value, "1900");
  EXPECT_EQ(out[0].Sub[0].Sub.at(0).Tag, "PHRASE");
  EXPECT_EQ(out[0].Sub[0].Sub.at(0).Value, "INT 1900 (in the war)");
  // An inline source: no record, its text the page, its TEXT the data.
  EXPECT_EQ(out[0].Sub[1].Pointer, ExtraPointer::Void);
  EXPECT_EQ(out[0].Sub[1].Sub.at(0).Tag, "PAGE");
  EXPECT_EQ(out[0].Sub[1].Sub.at(1).Tag, "DATA");
  EXPECT_EQ(out[0].Sub[2].Value, "< 8y");
  EXPECT_EQ(out[1].Sub[0].Value, "JULIAN 1 JAN 1700");
  EXPECT_EQ(out[1].Sub[1].Tag, "_DATE") << "a second date of one event stays as an extension";
  EXPECT_EQ(out[2].Tag, "SNOTE");
  // Embedded media: a record of its own.
  EXPECT_EQ(out[3].Pointer, ExtraPointer::Record);
  ASSERT_EQ(form.NewRecords.size(), 1u);
  const ExtraLine& media = form.NewRecords[0];
  EXPECT_EQ(media.Sub.at(0).Tag, "FILE");
  EXPECT_EQ(media.Sub[0].Value, "file:///C:/photos/a.jpg");
  EXPECT_EQ(media.Sub[0].Sub.at(0).Value, "image/jpeg");
  EXPECT_EQ(out[4].Sub.at(0).Tag, "ROLE");
  EXPECT_EQ(out[4].Sub[0].Value, "OTHER");
  EXPECT_EQ(out[4].Sub[0].Sub.at(0).Value, "Godfather");
  EXPECT_EQ(out[5].Tag, "_RFN");
  EXPECT_EQ(out[6].Tag, "UID");
  EXPECT_EQ(out[7].Value, "PRIVACY");
  EXPECT_EQ(out[8].Value, "_UNKNOWN");
  EXPECT_EQ(out[9].Value, "first line\nsecond");
  EXPECT_TRUE(out[9].Sub.empty());
}

// The generated tables hold exactly the shared folder's substructures.
TEST(Gedcom7Form, TheGeneratedTablesAreTheSharedOnes) {
  const fs::path file = test::SharedDataDir() / "gedcom7" / "extracted" / "substructures.tsv";
  std::ifstream in(file);
  if (!in) GTEST_SKIP() << "no " << file;
  std::string line;
  std::getline(in, line);
  int rows = 0;
  constexpr std::string_view Prefix = "https://gedcom.io/terms/v7/";
  auto shortName = [&](std::string s) { return s.rfind(Prefix, 0) == 0 ? s.substr(Prefix.size()) : s; };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
    const std::string super = shortName(line.substr(0, a)), tag = line.substr(a + 1, b - a - 1),
                      type = shortName(line.substr(b + 1));
    const int s = super.empty() ? 0 : Gedcom7Form::TypeNamed(super);
    ASSERT_TRUE(super.empty() || s > 0) << super;
    const int t = Gedcom7Form::TypeOf(s, tag);
    ASSERT_GE(t, 0) << super << " " << tag;
    EXPECT_EQ(Gedcom7Form::Type(t).Name, type) << super << " " << tag;
    ++rows;
  }
  EXPECT_GT(rows, 1000);
}

}  // namespace
}  // namespace norv
