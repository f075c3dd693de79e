#include "storage/gen_extras.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/scripted_prompts.h"
#include "storage/genfile.h"
#include "support/extras_fixture.h"
#include "support/records_fixture.h"
#include "support/test_support.h"

namespace norv {
namespace {

using test::FromHex;
using test::ReadFile;
namespace fs = std::filesystem;

std::string Save(Session& s) {
  std::ostringstream out;
  WriteGen(out, s);
  return out.str();
}

GenLoadReport Load(Session& s, const std::string& bytes) {
  GenLoadReport report;
  std::istringstream in(bytes);
  EXPECT_EQ(ReadGen(in, s, report), GenReadResult::Loaded);
  // The position as the main window shows it after a load.
  s.CurrentPerson = s.header.CurrentPerson;
  s.CurrentRelationship = s.header.CurrentRelationship;
  return report;
}

// Persons 1 to 3, the couple 1 and 2 in relationship 1 with child 3, and a relationship 2
// with no members.
void FillFamily(Session& s) {
  test::PutPerson(s.store, 1, "M", "LUKASZ", "JAN", "1850 0 0");
  test::PutPerson(s.store, 2, "F", "NOWAK", "ANNA");
  test::PutPerson(s.store, 3, "M", "LUKASZ", "PIOTR");
  test::PutFamily(s.store, 1, 1, 2, {3});
  test::PutRelationship(s.store, 2);
  s.CurrentPerson = 1;
}

// What a reader that knows only person and relationship records sees: each record's kind,
// number and bytes; any other 5-byte unit is passed over. Also how many bytes were left at
// the end that made no whole unit.
struct OldReaderView {
  std::vector<std::string> records;
  std::size_t passedOver = 0;  // units of another kind
  std::size_t leftOver = 0;
  friend bool operator==(const OldReaderView&, const OldReaderView&) = default;
};

OldReaderView ReadAsOldReader(std::string_view file) {
  OldReaderView v;
  std::size_t at = GenHeaderSize;
  while (file.size() - at >= 5) {
    const char kind = file[at];
    if (kind != 'P' && kind != 'R') {
      ++v.passedOver;
      at += 5;
      continue;
    }
    const std::size_t total = static_cast<std::uint8_t>(file[at + 3]) |
                              (static_cast<std::uint8_t>(file[at + 4]) << 8);
    const std::size_t size = std::min(5 + total - 3, file.size() - at);
    v.records.emplace_back(file.substr(at, size));
    at += size;
  }
  v.leftOver = file.size() - at;
  return v;
}

TEST(GenExtras, RoundTripKeepsEveryPartOfTheExtras) {
  Session s;
  FillFamily(s);
  test::FillExtras(s.extras);
  s.extras.EditRelationship(2).Facts.push_back(test::Line("NOTE", "A couple with no members"));
  // Whatever field number a colleague's code gives an original comes back as it was.
  s.extras.EditRelationship(2).Originals.push_back({{{-1, "x"}, {1 << 30, ""}}, test::Line("_X")});
  const std::string bytes = Save(s);

  Session t;
  GenLoadReport report = Load(t, bytes);
  EXPECT_TRUE(report.Problems.empty()) << report.Problems[0];
  EXPECT_TRUE(t.extras == s.extras);
  EXPECT_EQ(t.store.PersonCount, 3);
  EXPECT_EQ(t.store.RelCount, 2);
  EXPECT_EQ(Save(t), bytes);
}

TEST(GenExtras, FamilyWithoutExtrasIsWrittenAsBefore) {
  Session s;
  FillFamily(s);
  const std::string plain = Save(s);
  test::FillExtras(s.extras);
  const std::string with = Save(s);
  // The records come first, unchanged; then only units of the extras' kind.
  ASSERT_GT(with.size(), plain.size());
  EXPECT_EQ(with.substr(0, plain.size()), plain);
  EXPECT_EQ((with.size() - plain.size()) % 5, 0u);
  for (std::size_t at = plain.size(); at < with.size(); at += 5) EXPECT_EQ(with[at], 'X');
  s.extras.Clear();
  EXPECT_EQ(Save(s), plain);
  // Extras that were all removed leave no empty frame behind.
  test::FillExtras(s.extras);
  for (PersonNo p : s.extras.PersonsWithExtras()) s.extras.SetPerson(p, {});
  for (RelNo r : s.extras.RelationshipsWithExtras()) s.extras.SetRelationship(r, {});
  s.extras.EditFileRecords().clear();
  EXPECT_EQ(Save(s), plain);

  // The sample family and the stored test files load and save as they always did.
  Session sample;
  const std::string sampleBytes = ReadFile(test::ShareDir() / "samples" / "SAMPLE.GEN");
  EXPECT_TRUE(Load(sample, sampleBytes).Problems.empty());
  EXPECT_EQ(Save(sample), sampleBytes);
  for (const auto& e : fs::directory_iterator(test::TestDataDir() / "genfile")) {
    SCOPED_TRACE(e.path().filename().string());
    Session t;
    GenLoadReport report;
    std::istringstream in(ReadFile(e.path()));
    if (ReadGen(in, t, report) != GenReadResult::Loaded) continue;
    if (!t.extras.Empty()) continue;
    const OldReaderView saved = ReadAsOldReader(Save(t));
    EXPECT_EQ(saved.records.size(), static_cast<std::size_t>(t.store.PersonCount + t.store.RelCount));
    EXPECT_EQ(saved.passedOver, 0u);
    EXPECT_EQ(saved.leftOver, 0u);
  }
}

TEST(GenExtras, AnOldReaderLoadsTheSameRecordsAndPassesOverTheExtras) {
  Session s;
  FillFamily(s);
  const std::string plain = Save(s);
  test::FillExtras(s.extras);
  // Extras large enough to need many units, with every byte value in their texts.
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  for (int i = 0; i < 50; ++i) s.extras.EditPerson(3).Facts.push_back(test::Line("_ALL", all));
  const std::string with = Save(s);

  const OldReaderView old = ReadAsOldReader(with);
  EXPECT_EQ(old.records, ReadAsOldReader(plain).records);
  EXPECT_EQ(old.passedOver, (with.size() - plain.size()) / 5);
  EXPECT_EQ(old.leftOver, 0u);
  EXPECT_EQ(old.records.size(), 5u);
}

// Damage to the extras' part of a file loses the extras with one clear line in the load's
// report, never a record.
TEST(GenExtras, DamagedExtrasAreNotLoadedAndTheRecordsAre) {
  Session s;
  FillFamily(s);
  const std::string plain = Save(s);
  test::FillExtras(s.extras);
  const std::string with = Save(s);
  const std::size_t start = plain.size();  // the first unit
  // Byte i of the payload sits in unit i / 4 after its kind byte.
  auto payloadByte = [&](std::size_t i) { return start + i / 4 * 5 + 1 + i % 4; };
  auto changed = [&](std::size_t i, char to) {
    std::string b = with;
    b[payloadByte(i)] = to;
    return b;
  };
  auto bumped = [&](std::size_t i, int by) {
    return changed(i, static_cast<char>(with[payloadByte(i)] + by));
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"last unit gone", with.substr(0, with.size() - 5), "cut short"},
      {"cut inside a unit", with.substr(0, start + 5 * 10 + 2), "cut short"},
      {"cut inside the frame", with.substr(0, start + 5 * 2), "cut short"},
      {"flipped byte in the body", bumped(20, 1), "check value does not match"},
      {"flipped byte in the check value", bumped(13, 0x40), "check value does not match"},
      {"length too long", bumped(8, 8), "cut short"},
      {"length too short", bumped(8, -8), "length does not match"},
      {"newer version", changed(4, 2), "newer form (2)"},
      {"version 0", changed(4, 0), "unknown form (0)"},
      {"magic", changed(0, 'M'), "beginning is damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session t;
    GenLoadReport report = Load(t, c.bytes);
    ASSERT_EQ(report.Problems.size(), 1u);
    EXPECT_EQ(report.Problems[0].rfind("Other facts not loaded: ", 0), 0u) << report.Problems[0];
    EXPECT_NE(report.Problems[0].find(c.reason), std::string::npos) << report.Problems[0];
    EXPECT_NE(report.Problems[0].find("the persons and relationships are not affected"),
              std::string::npos);
    EXPECT_TRUE(t.extras.Empty());
    EXPECT_EQ(Save(t), plain);
  }
}

// A body whose check value is right but which does not hold together (a writer's fault,
// or a file made by hand) is refused as a whole, whatever the fault.
TEST(GenExtras, BodyThatDoesNotHoldTogetherIsRefused) {
  // One tag, "A"; then lines of tag 0 each with a sub-line, n deep.
  const std::string tagA = "01 01 41 ";
  auto nested = [&](int depth) {
    std::string hex = tagA + "01 ";
    for (int i = 0; i < depth; ++i) hex += "00 40 01 ";
    return hex + "00 00 00 00";
  };
  struct Case {
    const char* name;
    std::string hex;
    const char* reason;
  } cases[] = {
      {"empty", "", "ends inside a number"},
      {"a tag past the end", "01 05 41", "length is out of range"},
      {"count past the end", "00 01", "count is out of range"},
      {"tag not in the table", "00 01 00 00 00 00", "not in the table of tags"},
      {"unknown flags", tagA + "01 00 80 00 00", "flags are unknown"},
      {"unknown pointer kind", tagA + "01 00 0A 00 00", "pointer kind is unknown"},
      {"pointer to record 0", tagA + "01 00 02 00 00", "points to record 0"},
      {"record number too large", tagA + "01 00 12 FF FF 03 00 00", "record number is out of range"},
      {"persons out of order", "00 00 02 05 00 00 00 03 00 00 00 00", "out of order"},
      {"person number 0", "00 00 01 00 00 00 00 00", "out of order"},
      {"text past the end", tagA + "01 00 01 20 41", "length is out of range"},
      {"number too long", "00 00 80 80 80 80 80 80 80 80 80 80 01", "number is too long"},
      {"bytes after the end", "00 00 00 00 FF", "bytes after its end"},
      {"lines too deep", nested(MaxExtraDepth + 1), "nest more than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExtrasStore x;
    std::string problem;
    EXPECT_FALSE(DecodeExtrasBody(FromHex(c.hex), x, problem));
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    EXPECT_TRUE(x.Empty());
  }
  // As deep as lines may go is still read.
  ExtrasStore x;
  std::string problem;
  EXPECT_TRUE(DecodeExtrasBody(FromHex(nested(MaxExtraDepth)), x, problem)) << problem;
  ASSERT_EQ(x.FileRecords().size(), 1u);
  EXPECT_EQ(x.FileRecords()[0].Tag, "A");
}

TEST(GenExtras, ExtrasOfRecordsTheFileDoesNotHoldAreDropped) {
  // Person 2's record is skipped as damaged (number 0 in its header): its extras go, and
  // so do the lines of others that point to it.
  Session s;
  FillFamily(s);
  test::FillExtras(s.extras);
  std::string bytes = Save(s);
  const std::size_t second = bytes.find("P\x02\x00", GenHeaderSize, 3);
  ASSERT_NE(second, std::string::npos);
  bytes[second + 1] = 0;

  Session t;
  GenLoadReport report = Load(t, bytes);
  ASSERT_EQ(report.Problems.size(), 3u);
  EXPECT_EQ(report.Problems[0], "Person record 0 skipped: number out of range");
  EXPECT_EQ(report.Problems[1], "Other facts of 1 record not in the file dropped");
  EXPECT_EQ(report.Problems[2],
            "2 lines of other facts pointing to records not in the file dropped");
  EXPECT_EQ(t.extras.Person(2), nullptr);
  ASSERT_NE(t.extras.Person(1), nullptr);
  EXPECT_EQ(t.extras.Person(1)->Facts.size(), 2u);  // the association is gone
  EXPECT_EQ(t.extras.Relationship(1)->Facts.size(), 1u);
  // What was kept saves and loads cleanly.
  Session u;
  EXPECT_TRUE(Load(u, Save(t)).Problems.empty());
  EXPECT_TRUE(u.extras == t.extras);
}

class GenExtrasFileTest : public ::testing::Test {
 protected:
  test::ScratchDir dir;
  platform::ScriptedPrompts prompts;
  std::string Path(std::string_view name) { return (dir / name).string(); }

  void Loaded(Session& t, const std::string& file) {
    t.CurrentFileName = file;
    platform::ScriptedPrompts quiet;
    ASSERT_TRUE(LoadGenFile(t, quiet));
    EXPECT_TRUE(quiet.messages.empty());
  }
};

TEST_F(GenExtrasFileTest, SaveKeepsTheExtrasAndTheBackupThePreviousOnes) {
  Session s;
  FillFamily(s);
  test::FillExtras(s.extras);
  s.CurrentFileName = Path("FAM.GEN");
  ASSERT_TRUE(SaveGenFile(s, prompts));
  s.extras.EditPerson(3).Facts.push_back(test::Line("_SECOND", "save"));
  ASSERT_TRUE(SaveGenFile(s, prompts));
  EXPECT_TRUE(prompts.messages.empty());

  Session now, before;
  Loaded(now, Path("FAM.GEN"));
  Loaded(before, Path("FAM.BAK"));
  EXPECT_TRUE(now.extras == s.extras);
  ASSERT_NE(now.extras.Person(3), nullptr);
  EXPECT_EQ(before.extras.Person(3), nullptr);
  EXPECT_NE(before.extras.Person(1), nullptr);

  // Save As to another name carries them as well.
  now.CurrentFileName = Path("OTHER.GEN");
  ASSERT_TRUE(SaveGenFile(now, prompts));
  Session other;
  Loaded(other, Path("OTHER.GEN"));
  EXPECT_TRUE(other.extras == s.extras);
}

// The disk fills up while the extras are written (the records alone would fit): nothing
// on disk changes and the family stays unsaved.
TEST_F(GenExtrasFileTest, DiskFullInTheExtrasChangesNothingOnDisk) {
  Session s;
  FillFamily(s);
  s.CurrentFileName = Path("FAM.GEN");
  ASSERT_TRUE(SaveGenFile(s, prompts));
  ASSERT_TRUE(SaveGenFile(s, prompts));
  const std::string gen = ReadFile(dir / "FAM.GEN"), bak = ReadFile(dir / "FAM.BAK");
  ASSERT_LT(gen.size(), 4096u);
  for (int i = 0; i < 100; ++i)
    s.extras.EditPerson(1).Facts.push_back(test::Line("NOTE", std::string(100, 'n')));
  s.DataChanged = true;
  bool saved;
  {
    test::FileSizeLimit limit(4096);
    saved = SaveGenFile(s, prompts);
  }
  EXPECT_FALSE(saved);
  EXPECT_TRUE(s.DataChanged);
  EXPECT_EQ(ReadFile(dir / "FAM.GEN"), gen);
  EXPECT_EQ(ReadFile(dir / "FAM.BAK"), bak);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].Text.find("File too large"), std::string::npos);
}

TEST_F(GenExtrasFileTest, DamagedExtrasLoadTheFileWithAWarning) {
  Session s;
  FillFamily(s);
  test::FillExtras(s.extras);
  std::string bytes = Save(s);
  bytes[bytes.size() - 7] ^= 0x10;  // a byte of the body near its end
  test::WriteFile(dir / "FAM.GEN", bytes);
  Session t;
  t.CurrentFileName = Path("FAM.GEN");
  ASSERT_TRUE(LoadGenFile(t, prompts));
  EXPECT_EQ(t.store.PersonCount, 3);
  EXPECT_TRUE(t.extras.Empty());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Caption, "Warning");
  EXPECT_NE(prompts.messages[0].Text.find("Other facts not loaded: their check value does not match"),
            std::string::npos)
      << prompts.messages[0].Text;
}

}  // namespace
}  // namespace norv
