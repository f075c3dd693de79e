// norv-cli, run as a program: what it prints and how it exits for each command.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include "core/records.h"
#include "storage/file_lock.h"
#include "storage/genfile.h"
#include "storage/session.h"
#include "support/cli_fixture.h"
#include "support/records_fixture.h"
#include "support/test_support.h"

namespace norv::test {
namespace {

namespace fs = std::filesystem;

// Exit code 2 means the command line is wrong in itself; the tests below give 1 for a sound
// command whose input or output fails. A number shows the difference: "--rel 65535" is refused
// here as usage, while the well-formed but absent 999 exits with 1 further down.
TEST_F(CliTest, BadUsageExitsWithTwoAndShowsUsage) {
  const std::string sample = Sample();
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"--bogus", "info", sample},
      {"info"},
      {"info", sample, sample},
      {"info", sample, "--person", "1"},
      {"info", sample, "--settings"},
      {"dump", sample, "--person", "abc"},
      {"dump", sample, "--person", "0"},
      {"dump", sample, "--rel", "65535"},
      {"dump", sample, "--person", "1", "--rel", "1"},
      {"convert", sample},
      {"date"},
      {"date", "someday", "1900"},
      {"date", "long", "1900", "3"},
      {"date", "long", "1900", "x", "1"},
      {"date", "diff", "1900", "1901", "1902"},
      {"soundex"},
  };
  for (const auto& args : cases) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    SCOPED_TRACE(line);
    Result r = Run(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    // rfind with position 0 can match at index 0 alone, so comparing it with 0 asks whether the
    // text starts with the prefix. The other tests use the same idiom.
    EXPECT_EQ(r.err.rfind("norv-cli: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("usage: norv-cli"), std::string::npos) << r.err;
  }
}

TEST_F(CliTest, VersionAndShortHelp) {
  Result v = Run({"--version"});
  EXPECT_EQ(v.code, 0);
  // The expected version comes from NORV_VERSION when the test is built, so raising the version
  // needs no edit here.
  EXPECT_EQ(v.out, std::string("norv-cli ") + NORV_VERSION + "\n");
  Result h = Run({"-h"});
  EXPECT_EQ(h.code, 0);
  EXPECT_EQ(h.out, Run({"--help"}).out);
  EXPECT_NE(h.out.find("--version"), std::string::npos);
}

TEST_F(CliTest, HelpListsEveryCommand) {
  Result r = Run({"--help"});
  EXPECT_EQ(r.code, 0);
  for (const char* cmd : {"info FILE", "dump FILE", "convert IN OUT", "date normalise", "date stored",
                          "date format", "date diff", "date long", "soundex NAME", "--settings FILE",
                          "--language FILE"})
    EXPECT_NE(r.out.find(cmd), std::string::npos) << cmd;
  // One very long synopsis must not pad every other line out to its width.
  std::size_t start = 0;
  // The help text is cut into lines by hand; start is the first character of the line being looked
  // at.
  while (start < r.out.size()) {
    std::size_t end = r.out.find('\n', start);
    // A last line without a line feed ends at the end of the text. start then becomes one past the
    // size, which ends the loop.
    if (end == std::string::npos) end = r.out.size();
    const std::string line = r.out.substr(start, end - start);
    // Sixty blanks in a row would mean that the column of descriptions was set by the longest
    // synopsis. A synopsis added later must keep below that limit too.
    EXPECT_EQ(line.find(std::string(60, ' ')), std::string::npos) << "padded: " << line;
    start = end + 1;
  }
}

TEST_F(CliTest, InfoOfTheSampleFamily) {
  // The counts of the sample are relied on further down: the full dump expects the same 32 and 11
  // headings, and an import of one more person expects 33.
  Result r = Run({"info", Sample()});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "file: " + Sample() +
                       "\n"
                       "persons: 32\n"
                       "relationships: 11\n"
                       "current person: 1\n"
                       "current relationship: 1\n"
                       "bookmark count: 2\n"
                       "bookmarks: 1 20\n"
                       "person scan limit: 8191\n"
                       "relationship scan limit: 8191\n");
}

TEST_F(CliTest, UnreadableOrForeignFilesExitWithOneAndOneLine) {
  // Each entry pairs a file with a fragment of the reason that must be printed. The literal of
  // short.GEN is split after \x02 because a hex escape swallows every hex digit that follows, so
  // an unsplit "\x023" would be one character. The length 9 is the exact number of bytes written.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {(dir / "missing.GEN").string(), "No such file"},
      {Write("letter.GEN", "Dear family,\nthis is not a family file.\n"), "Not a GEN file"},
      {Write("empty.GEN", ""), "Not a GEN file"},
      {Write("short.GEN", std::string("I\x02" "3 \x04GENX", 9)), "Not a GEN file"},
      {dir.path().string(), "folder"},
  };
  for (const auto& [file, why] : cases) {
    // Both commands read through the same checks as far as the user can tell: same exit code,
    // nothing on standard output, and one line of error.
    for (const std::string cmd : {"info", "dump"}) {
      SCOPED_TRACE(cmd + " " + file);
      Result r = Run({cmd, file});
      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(LineCount(r.err), 1) << r.err;
      EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
    }
  }
}

TEST_F(CliTest, DamagedFileLoadsWithWarnings) {
  // Damage is appended to a good file, so everything before it must still load. The pieces are
  // built with explicit lengths because a string made from a bare literal would stop at its first
  // zero byte.
  std::string bytes = ReadFile(Sample());
  // A person numbered 0, then a record header cut off by the end of the file.
  bytes += std::string("P\x00\x00\x0E\x00", 5) + std::string("\x02\0\0\0\0\0\0\0\0M\0", 11);
  // Two bytes are too few for a record header, so the reader meets the end of the file inside it.
  // This piece has to come last.
  bytes += std::string("R\x01", 2);
  Result r = Run({"info", Write("damaged.GEN", bytes)});
  EXPECT_EQ(r.code, 0);
  // Person record 0 is dropped and not counted, so the total stays at the sample's 32. Damage
  // after a valid start gives warnings and exit code 0, unlike a file that is no GEN file.
  EXPECT_NE(r.out.find("persons: 32\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("warning: Person record 0 skipped: number out of range\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("warning: The file ends inside a record header"), std::string::npos) << r.err;
}

TEST_F(CliTest, DumpOfOnePersonInUtf8) {
  Result r = Run({"dump", Sample(), "--person", "3"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  // The comparison is exact, so a new field line or a changed order fails here. Dates are printed
  // as stored, not as shown to a user: "1862 611" is the year, the month right-aligned in two
  // columns and the day, thus 11 June 1862. The \xC3\xA9 and \xC3\xA8 bytes are the UTF-8 accents
  // of the first name.
  EXPECT_EQ(r.out,
            "person 3\n"
            "ParentsRel: 0\n"
            "FirstSpouseRel: 2\n"
            "NextSibling: 0\n"
            "Sex: F\n"
            "Date of Birth: 1862 611\n"
            "Last Name: Brissot\n"
            "First Name: H\xC3\xA9l\xC3\xA8ne\n"
            "Date of Death: 1939\n"
            "Place of Birth: Rouvray, Normandy\n"
            "Place of Death: Greyhaven, Northmere\n"
            "Source of Death: Headstone, St Olave churchyard\n");
}

TEST_F(CliTest, DumpOfOneRelationship) {
  Result r = Run({"dump", Sample(), "--rel", "5"});
  EXPECT_EQ(r.code, 0);
  // The line break inside the notes comes out as the four characters \r\n, so a field takes one
  // line however long its text is. The month and day are left off where the stored date is a bare
  // year, as in 1899.
  EXPECT_EQ(r.out,
            "relationship 5\n"
            "FirstChild: 16\n"
            "Husband: 12\n"
            "Wife: 7\n"
            "HusbandNextRel: 0\n"
            "WifeNextRel: 0\n"
            "Divorced: Y\n"
            "Date of Rel: 1899\n"
            "Place of Rel: Greyhaven, Northmere\n"
            "Date of Divorce: 1910\n"
            "Place of Divorce: Wexley Cross, Northmere\n"
            "Source of Divorce: Wexley Cross assize roll 1910\n"
            "Notes: Divorce granted at the Wexley Cross assizes.\\r\\nClara kept the house in Mill Lane.\n");
}

TEST_F(CliTest, DumpOfEveryRecord) {
  Result r = Run({"dump", Sample()});
  EXPECT_EQ(r.code, 0);
  std::istringstream lines(r.out);
  std::string line, previous = "";
  int persons = 0, rels = 0;
  // Headings are recognised by how a line starts. That works because line breaks within notes are
  // escaped, so a note cannot begin an output line of its own.
  while (std::getline(lines, line)) {
    if (line.rfind("person ", 0) == 0) ++persons;
    if (line.rfind("relationship ", 0) == 0) {
      ++rels;
      // Checked at each relationship heading: all 32 persons must have been counted before the
      // first of them, which fixes the order of the two groups.
      EXPECT_EQ(persons, 32) << "persons come first";
    }
    if (line.rfind("person ", 0) == 0 || line.rfind("relationship ", 0) == 0) {
      // previous starts out empty, so the very first heading passes although no blank line
      // precedes it. The last check of the test makes sure that the output does begin with that
      // heading.
      EXPECT_TRUE(previous.empty()) << "a blank line before " << line;
    }
    previous = line;
  }
  EXPECT_EQ(persons, 32);
  EXPECT_EQ(rels, 11);
  EXPECT_EQ(r.out.rfind("person 1\n", 0), 0u);
}

TEST_F(CliTest, DumpOfAMissingNumberExitsWithOne) {
  for (const std::string opt : {"--person", "--rel"}) {
    // 999 is an acceptable number that the sample does not use, so this is a failed lookup with
    // exit code 1 and not a usage error.
    Result r = Run({"dump", Sample(), opt, "999"});
    EXPECT_EQ(r.code, 1) << opt;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("999"), std::string::npos) << r.err;
  }
}

TEST_F(CliTest, DumpKeepsControlCharactersOnTheLine) {
  // The sample has no such characters, so a one-person family is built in memory, written to a
  // string stream by WriteGen and saved as a file for the command to read.
  Session s;
  PersonBuffer& b = s.person;
  ClearPerson(b);
  b.SetField(pfSex, "M");
  b.SetField(pfLastName, "Tab\there");
  b.SetField(pfOccupation, "Bell\x07");
  // Four different cases in one text: a CR LF pair, a lone line feed, a backslash and an escape
  // character, which could drive a terminal if it were printed raw.
  b.SetNotes("one\r\ntwo\nback\\slash \x1B[2J");
  // The number must be allotted first, since StorePerson is then told to store under LastPersonNo.
  // In an empty store that is 1, the number asked for below.
  s.store.NewPersonNo();
  StorePerson(s.store, s.extras, b, s.store.LastPersonNo);
  std::ostringstream gen;
  WriteGen(gen, s);
  Result r = Run({"dump", Write("odd.GEN", gen.str()), "--person", "1"});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("Last Name: Tab\\there\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Occupation: Bell\\x07\n"), std::string::npos) << r.out;
  // Tab, CR and LF get their short escapes and other control characters become \x with two capital
  // hex digits. The backslash is doubled, so a backslash and n typed in the notes can be told from
  // a real line feed.
  EXPECT_NE(r.out.find("Notes: one\\r\\ntwo\\nback\\\\slash \\x1B[2J\n"), std::string::npos) << r.out;
}

TEST_F(CliTest, ConvertRoundTripsTheBytes) {
  const std::string out = (dir / "copy.GEN").string();
  Result r = Run({"convert", Sample(), out});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Equality of the bytes, not just of the counts, means that reading and writing must lose or
  // reorder nothing in the sample.
  EXPECT_EQ(ReadFile(out), ReadFile(Sample()));

  // Again over the first copy: that one becomes the backup. A lower-case name is kept.
  EXPECT_EQ(Run({"convert", out, out}).code, 0);
  // Input and output were the same file here, so the family has to be read completely before the
  // old file is moved aside. The backup takes the file's name with .BAK in place of .GEN.
  EXPECT_EQ(ReadFile(dir / "copy.BAK"), ReadFile(Sample()));
  EXPECT_EQ(Run({"convert", Sample(), (dir / "lower.gen").string()}).code, 0);
  EXPECT_TRUE(fs::exists(dir / "lower.gen"));
  // This holds where file names are case-sensitive, as is usual on Linux; on a file system that
  // ignores case, both names would find the same file.
  EXPECT_FALSE(fs::exists(dir / "lower.GEN"));
}

TEST_F(CliTest, ConvertRefusesAGenFileAWindowHoldsUnlessForced) {
  const std::string out = (dir / "HELD.GEN").string();
  ASSERT_EQ(Run({"convert", Sample(), out}).code, 0);
  // The file is filled with text that differs from the sample, so the later comparisons can tell a
  // refused write from one that went through.
  WriteFile(out, "a family the window is working on");
  GenFileLock window;
  // The test process plays the window: it holds the lock while the command runs as a separate
  // process. That is why the error must name getpid() of the test.
  ASSERT_EQ(window.Take(out), GenFileLock::Result::Taken);
  Result r = Run({"convert", Sample(), out});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(LineCount(r.err), 1) << r.err;
  EXPECT_NE(r.err.find(out + ": in use by a Norv window (process " + std::to_string(::getpid())),
            std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFile(out), "a family the window is working on");
  // --force writes although the lock is still held; window is not released until after this check.
  r = Run({"convert", Sample(), out, "--force"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(out), ReadFile(Sample()));
  // A lock nobody holds any more is no reason to refuse.
  window.Release();
  // Written by hand after the release: a lock file with a believable process line exists, yet no
  // process holds it. The command must not refuse on the presence or the text of the file alone.
  WriteFile(LockFilePath(out), "4242 someone elsewhere 2026-01-01 10:00\n");
  EXPECT_EQ(Run({"convert", Sample(), out}).code, 0);
}

// Two commands that read a family file and write it back, run at the same time, take
// turns: neither change is lost.
TEST_F(CliTest, CommandsWritingOneFileTakeTurns) {
  const std::string file = (dir / "X.GEN").string();
  const std::string cli = Quote(CliPath().string()) + " ";
  // A race shows up only now and then, so it is given eight chances, each from a fresh copy of the
  // sample.
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(Run({"convert", Sample(), file}).code, 0);
    // Even rounds rename a family while the other command adds bookmark 6; odd rounds add
    // bookmarks 5 and 6. So both a pair of different commands and a pair of the same command are
    // raced.
    const std::string first = round % 2 ? "bookmarks " + Quote(file) + " --add 5 --out " + Quote(file)
                                        : "change family " + Quote(file) + " Quill Quaill --out " + Quote(file);
    const std::string second = "bookmarks " + Quote(file) + " --add 6 --out " + Quote(file);
    std::string out, err;
    // Both commands start in the background and "wait" holds the shell until they end. Its own
    // status of 0 says nothing about them, so each subshell prints its command's code as a= or b=.
    // The commands' normal output is thrown away to keep those marks readable.
    ASSERT_EQ(RunCommand("((" + cli + first + " >/dev/null; echo a=$?) & (" + cli + second +
                             " >/dev/null; echo b=$?) & wait)",
                         &out, &err),
              0);
    EXPECT_NE(out.find("a=0"), std::string::npos) << out << err;
    EXPECT_NE(out.find("b=0"), std::string::npos) << out << err;
    const std::string bookmarks = Run({"bookmarks", file}).out;
    // If both commands read the file before either wrote it, the later write would drop the
    // earlier change. Bookmark 6 and the first command's change must therefore both be there.
    EXPECT_NE(bookmarks.find("(6)"), std::string::npos) << bookmarks;
    if (round % 2) {
      EXPECT_NE(bookmarks.find("(5)"), std::string::npos) << bookmarks;
    } else {
      EXPECT_NE(Run({"dump", file}).out.find("Last Name: Quaill"), std::string::npos);
    }
  }
  // The last command to finish must also take the lock file away with it.
  EXPECT_FALSE(fs::exists(LockFilePath(file)));
}

// A window holding the file, by its own name or through a link, keeps every command from
// writing it; a command writes the file a link points to and keeps the link.
TEST_F(CliTest, EveryCommandThatWritesAGenFileRespectsTheWindowsLock) {
  const std::string file = (dir / "S.GEN").string(), link = (dir / "link.GEN").string();
  ASSERT_EQ(Run({"convert", Sample(), file}).code, 0);
  // The target is relative, so it is resolved in the folder of the link, where S.GEN lies.
  fs::create_symlink("S.GEN", link);
  const std::string before = ReadFile(file);
  GenFileLock window;
  // The lock is taken through the link and then tested under both names, so it has to belong to
  // the file itself and not to the path it was opened by.
  ASSERT_EQ(window.Take(link), GenFileLock::Result::Taken);
  for (const std::string& target : {file, link}) {
    const std::vector<std::vector<std::string>> cases = {
        {"convert", Sample(), target},
        {"bookmarks", target, "--add", "3", "--out", target},
        {"change", "family", target, "Quill", "Quaill", "--out", target},
    };
    for (const auto& args : cases) {
      SCOPED_TRACE(args[0] + " " + target);
      Result r = Run(args);
      EXPECT_EQ(r.code, 1);
      // The message repeats the name as given on the command line, link or not, rather than the
      // file it leads to.
      EXPECT_NE(r.err.find(target + ": in use by a Norv window (process " + std::to_string(::getpid())),
                std::string::npos)
          << r.err;
      EXPECT_EQ(ReadFile(file), before);
    }
  }
  window.Release();
  ASSERT_EQ(Run({"bookmarks", link, "--add", "3", "--out", link}).code, 0);
  // A save that put a new file in place under the link's own name would turn the link into a plain
  // file; the target has to be resolved first.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(Run({"bookmarks", file}).out.find("(3)"), std::string::npos);
  // The backup is named after the real file, S.BAK, and lies beside it with the content from
  // before the bookmark was added.
  EXPECT_EQ(ReadFile(dir / "S.BAK"), before);
}

TEST_F(CliTest, ReadOnlyFamilyFileIsNotWritten) {
  const std::string file = (dir / "RO.GEN").string();
  ASSERT_EQ(Run({"convert", Sample(), file}).code, 0);
  // The folder stays writable, and on POSIX systems that is enough to rename a new file over a
  // read-only one. The refusal therefore has to come from looking at the file's own permissions.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = ReadFile(file);
  const std::vector<std::vector<std::string>> cases = {
      {"convert", Sample(), file},
      {"bookmarks", file, "--add", "3", "--out", file},
      {"change", "family", file, "Quill", "Quaill", "--out", file},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    Result r = Run(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "norv-cli: " + file + ": Change file from Read only and try again\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // No backup may appear either, so a refused command leaves neither a changed file nor an extra
    // one.
    EXPECT_FALSE(fs::exists(dir / "RO.BAK"));
  }
}

// An import onto an existing family file would replace the family in it: it is kept
// unless asked for, as a report's output is.
TEST_F(CliTest, ImportOverAnExistingFamilyFileNeedsOverwriteOrInto) {
  const std::string file = (dir / "X.GEN").string();
  const std::string ged = Write("one.ged", "0 HEAD\r\n0 @I1@ INDI\r\n1 NAME Ann /Hale/\r\n1 SEX F\r\n0 TRLR\r\n");
  ASSERT_EQ(Run({"convert", Sample(), file}).code, 0);
  const std::string family = ReadFile(file);
  // Runs info afresh on each call and cuts out the number: "persons: " is 9 characters long, so
  // the text runs from at + 9 to the line end, for example "33". When the line is missing it gives
  // an empty string, which fails the comparison instead of making substr throw.
  auto persons = [&] {
    const std::string info = Run({"info", file}).out;
    const auto at = info.find("persons: ");
    return at == std::string::npos ? std::string() : info.substr(at + 9, info.find('\n', at) - at - 9);
  };

  Result r = Run({"convert", ged, file});
  EXPECT_EQ(r.code, 1);
  // The whole message is compared because it is the user's guide to the two ways out, with the
  // file name already filled into the --into hint.
  EXPECT_EQ(r.err, "norv-cli: " + file + ": the file exists; give --overwrite to replace it, or --into " +
                       file + " to merge into it\n");
  EXPECT_EQ(ReadFile(file), family);
  EXPECT_FALSE(fs::exists(dir / "X.BAK"));
  // Merged into itself, it is no overwrite.
  r = Run({"convert", ged, file, "--into", file});
  EXPECT_EQ(r.code, 0) << r.err;
  // The sample's 32 persons plus Ann from the GEDCOM file.
  EXPECT_EQ(persons(), "33");
  // --into another file would still replace this one.
  EXPECT_EQ(Run({"convert", ged, file, "--into", Sample()}).code, 1);
  r = Run({"convert", ged, file, "--overwrite"});
  EXPECT_EQ(r.code, 0) << r.err;
  // Ann alone: --overwrite replaces the family instead of adding to it.
  EXPECT_EQ(persons(), "1");
  // Even a wanted overwrite keeps the merged family of 33 as the backup.
  EXPECT_NE(Run({"info", (dir / "X.BAK").string()}).out.find("persons: 33\n"), std::string::npos);
}

TEST_F(CliTest, ConvertFailuresWriteNothing) {
  const std::string notGen = Write("letter.GEN", "not a family file");
  // The second member is the name looked for in the test folder afterwards. The cases are an
  // output ending that is not a family file's, an input that is no GEN file, and an output folder
  // that does not exist.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"convert", Sample(), (dir / "family.txt").string()}, "family.txt"},
      {{"convert", notGen, (dir / "family.GEN").string()}, "family.GEN"},
      {{"convert", Sample(), (dir / "no" / "such" / "folder.GEN").string()}, "folder.GEN"},
  };
  for (const auto& [args, output] : cases) {
    SCOPED_TRACE(args[2]);
    Result r = Run(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    EXPECT_FALSE(fs::exists(dir / output));
  }
}

TEST_F(CliTest, DateOperations) {
  const std::string settings = UsSettings();
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // A stored date has four columns for the year, two for the month and two for the day, both
  // right-aligned, then an optional digit: "1900 1121" is 1900, month 1, day 12 and the mark 1 for
  // ABT. Unknown parts stay blank, as in "1900 1  1". SUBMITTED is eight blanks and a 5. "stored"
  // prints quotes so that such blanks can be seen.
  const std::vector<Case> cases = {
      {{"normalise", "abt 12 jan 1900"}, "ABT 12 Jan 1900"},
      {{"normalise", "12jan1900"}, "12 Jan 1900"},
      {{"normalise", "12", "jan", "1900"}, "12 Jan 1900"},
      {{"normalise", "1/2/1900"}, "2 Jan 1900"},
      {{"normalise", "about 1900"}, "ABT 1900"},
      {{"stored", "abt 12 jan 1900"}, "'1900 1121'"},
      {{"stored", "SUBMITTED"}, "'        5'"},
      {{"stored", "12/25/99"}, "'19991225'"},
      {{"stored", "ABT 1//1900"}, "'1900 1  1'"},
      {{"stored", ""}, "''"},
      {{"format", "1900 312"}, "12 Mar 1900"},
      {{"format", "1900"}, "       1900"},
      {{"format", "        6"}, "CLEARED"},
      {{"diff", "20 MAY 1900", "10 MAR 1950"}, "49y9m18d"},
      {{"diff", "10 MAR 1950", "20 MAY 1900"}, "49y9m18d"},
      {{"diff", "1900", "1900"}, "0y"},
      {{"diff", "", "1900"}, ""},
      {{"long", "1900", "3", "12"}, "Monday, 12 Mar 1900"},
      {{"long", "1901", "0", "25"}, "Tuesday, 25 Dec 1900"},
  };
  // "diff" gives the same answer in either order: from 20 May 1900, 49 years reach May 1949, 9
  // months reach 20 Feb 1950 and 18 days reach 10 March. "long" with month 0 means December of the
  // year before, so 1901 gives 25 Dec 1900. A bare year is indented by seven blanks, the width of
  // "12 Mar ", to line up with full dates.
  for (const auto& c : cases) {
    std::vector<std::string> args = {"date"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Settings and language are named explicitly, so the date order and the month names do not
    // depend on the machine running the test.
    args.insert(args.end(), {"--settings", settings, "--language", English()});
    SCOPED_TRACE(args[1] + " " + (args.size() > 2 ? args[2] : ""));
    Result r = Run(args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, c.out + "\n");
  }
}

TEST_F(CliTest, DateNormaliseWarnsWhenTypedDigitsWouldBeLost) {
  // The point is not the separator in these settings, so reading stops after the 3. The command
  // still succeeds, and the warning is what tells the user that month and year were dropped.
  Result r = Run({"date", "normalise", "3.4.1901", "--settings", UsSettings(), "--language", English()});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "3\n");
  EXPECT_EQ(r.err,
            "warning: The date \"3.4.1901\" would be stored as \"3\", without some of the numbers "
            "typed.\n");
}

TEST_F(CliTest, ImpossibleDatesAreRefused) {
  // The loop takes its element type from the first entry, so that one must spell out the vector;
  // the others may be plain braces. 29 Feb 1900 is impossible because a century year is a leap
  // year only when 400 divides it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"date", "normalise", "31 Apr 2020"}, {"date", "stored", "0 Jan 2000"},
        {"date", "diff", "29 Feb 1900", "1 Mar 1900"}, {"date", "stored", "12 Jan 19001"}}) {
    std::vector<std::string> a = args;
    a.insert(a.end(), {"--settings", UsSettings(), "--language", English()});
    SCOPED_TRACE(args[2]);
    Result r = Run(a);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("is impossible: "), std::string::npos) << r.err;
  }
}

TEST_F(CliTest, DateOrderAndSeparatorComeFromTheSettings) {
  // iDate=1 is day-month-year, so "3.4.1920" is 3 April and is stored with month 4 and day 3. The
  // US settings below read 3/4 as 4 March, with the two swapped.
  const std::string european = Write("eu.ini", "[intl]\nsDate=.\niDate=1\n");
  Result r = Run({"date", "stored", "3.4.1920", "--settings", european, "--language", English()});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "'1920 4 3'\n");
  // Options may come before the command, in the "=" form too.
  r = Run({"--settings=" + UsSettings(), "--language", English(), "date", "stored", "3/4/1920"});
  EXPECT_EQ(r.out, "'1920 3 4'\n");

  r = Run({"date", "stored", "1/2/1900", "--settings", (dir / "none.ini").string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("none.ini"), std::string::npos) << r.err;
}

TEST_F(CliTest, LanguageFileFromTheSettingsOrMissing) {
  // Without --language the settings' "Language" names the file in the program's folder.
  Result r = Run({"date", "format", "1900 312", "--settings", Write("en.ini", "[NorvFT]\nLanguage=ENGLISH\n")});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "12 Mar 1900\n");

  // The language the settings name may be missing: the dates lose their month names.
  r = Run({"date", "format", "1900 312", "--settings", Write("kl.ini", "[NorvFT]\nLanguage=KLINGON\n")});
  EXPECT_EQ(r.code, 0);
  // Three blanks stand where "Mar" would be, so the year keeps its column. A language that the
  // settings name is allowed to be missing at the price of a warning; one named by --language is
  // not, as the next test shows.
  EXPECT_EQ(r.out, "12     1900\n");
  EXPECT_EQ(r.err.rfind("warning: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("KLINGON"), std::string::npos) << r.err;
}

// A file named on the command line is meant to be read: one that is not there is bad
// input naming it, also for a command that would not have read it.
TEST_F(CliTest, NamedSettingsAndLanguageFilesMustBeThere) {
  const std::string missing = (dir / "KLINGON.LNG").string(), folder = dir.path().string();
  const std::vector<std::vector<std::string>> cases = {
      {"date", "format", "1900 312", "--language", missing},
      {"date", "format", "1900 312", "--settings", missing},
      {"info", Sample(), "--language", missing},
      {"info", Sample(), "--settings", missing},
      {"info", Sample(), "--settings", folder},
  };
  for (const auto& args : cases) {
    // The last two arguments are the option and its file, so the trace names the option under
    // test.
    SCOPED_TRACE(args[0] + " " + args[args.size() - 2]);
    Result r = Run(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    // args.back() is the path that was named, and the error must begin its reason right after it.
    EXPECT_NE(r.err.find(args.back() + ": "), std::string::npos) << r.err;
  }
}

TEST_F(CliTest, SoundexInUtf8) {
  // Two codes are printed when neighbouring letters share a digit. In Jackson c, k and s are all
  // 2: counted singly they give J222, merged into one they leave room for the n, which gives J250.
  // Where no such letters meet, as in the second and third names, there is a single code, filled
  // up with 0.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Jackson", "J222 or J250"},
      // Letters of every script by their Latin base letter.
      {"émile", "E540"},
      {"Wałęsa", "W420"},
      {"Пушкин", "P225 or P250"},
  };
  for (const auto& [name, code] : cases) {
    Result r = Run({"soundex", name});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, code + "\n") << name;
  }
}

// A couple 1 and 2 with their son 3, who married 4; the file's current person is 3.
class CliSelectTest : public CliTest {
 protected:
  std::string Family() {
    Session s;
    PutPerson(s.store, 1, "M", "SMITH", "John");
    PutPerson(s.store, 2, "F", "JONES", "Mary");
    PutPerson(s.store, 3, "M", "SMITH", "Tom");
    PutPerson(s.store, 4, "F", "BROWN", "Ann");
    PutFamily(s.store, 1, 1, 2, {3});
    PutFamily(s.store, 2, 3, 4);
    // Saved with the file, this becomes the starting person when a command gets no --person.
    s.CurrentPerson = 3;
    std::ostringstream out;
    WriteGen(out, s);
    return Write("family.GEN", out.str());
  }
};

TEST_F(CliSelectTest, SelectPrintsTheMarkedPersons) {
  const std::string file = Family();
  // "ancestors" has no --person and so starts from person 3, who is part of the result. "roots"
  // finds the persons without parents: 1, 2 and the wife 4. "unrelated" finds nobody, since births
  // and marriages link all four, and an empty selection is still a success.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--select", "descendants", "--person", "1"}, "1\n3\n"},
      {{"--select", "ancestors"}, "1\n2\n3\n"},
      {{"--select", "descendants-and-spouses", "--person", "1"}, "1\n2\n3\n4\n"},
      {{"--select=roots"}, "1\n2\n4\n"},
      {{"--select", "unrelated"}, ""},
  };
  for (const auto& [options, expected] : cases) {
    std::vector<std::string> args = {"select", file};
    args.insert(args.end(), options.begin(), options.end());
    Result r = Run(args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, expected) << options[0];
  }
  // An unknown kind of selection and a missing --select are both usage errors; the absent person 9
  // below is a failed lookup with exit code 1.
  EXPECT_EQ(Run({"select", file, "--select", "kin"}).code, 2);
  EXPECT_EQ(Run({"select", file}).code, 2);
  Result r = Run({"select", file, "--select", "current", "--person", "9"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("no person 9"), std::string::npos) << r.err;
}

TEST_F(CliSelectTest, ConvertToGedcomWritesTheSelection) {
  const std::string file = Family();
  const std::string ged = (dir / "out.ged").string();
  Result r = Run({"convert", file, ged, "--select", "current"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::string text = ReadFile(ged);
  EXPECT_EQ(text.rfind("0 HEAD\r\n1 SOUR NORV\r\n", 0), 0u);
  // TRLR follows straight after SEX: Tom's parents and wife are not in the selection, so no family
  // links may point to records left out of the export.
  EXPECT_NE(text.find("0 @I3@ INDI\r\n1 NAME Tom /SMITH/\r\n1 SEX M\r\n0 TRLR\r\n"),
            std::string::npos);
  EXPECT_EQ(text.find("@I1@"), std::string::npos);

  // Without --select everyone is written, this time over the existing out.ged. The need for
  // --overwrite shown earlier is for a family file as the output.
  ASSERT_EQ(Run({"convert", file, ged}).code, 0);
  EXPECT_NE(ReadFile(ged).find("0 @F2@ FAM\r\n1 HUSB @I3@\r\n1 WIFE @I4@\r\n"), std::string::npos);
  // A selection only goes with GEDCOM output.
  EXPECT_EQ(Run({"convert", file, (dir / "x.GEN").string(), "--select", "all"}).code, 2);
  EXPECT_FALSE(fs::exists(dir / "x.GEN"));
}


// ---------------------------------------------------------------------------------
// report, reports

TEST_F(CliTest, ReportsListsEveryKind) {
  Result r = Run({"reports"});
  ASSERT_EQ(r.code, 0) << r.err;
  // A report's entry starts with its number, the word for the command line and its title. The
  // report command accepts the number or the word.
  for (const char* line : {"1  current-person  \"Current Person\"\n",
                           "12  descendant-box-chart  \"Descendant Box Chart\"",
                           "--option \"Show Parents of person\"", "16  ancestor-story"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
}

TEST_F(CliTest, CurrentPersonToATextFile) {
  const std::string out = (dir / "cp.TXT").string();
  Result r = Run({"report", "current-person", Sample(), "--txt", out, "--level", "2",
                  "--person", "1", "--language", English()});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string lines =
      "VARDEN Aldous     (M) (1)\n"
      " Birth 3 Mar 1851 Greyhaven, Northmere\n"
      " Death 14 Nov 1920 Greyhaven, Northmere\n"
      "________________________________________________________________\n";
  EXPECT_EQ(ReadFile(out), lines);
  // The settings' TxtAnsi asks for the Windows-1252 form with CR LF.
  const std::string settings = Write("ANSI.INI", "[NorvFT]\nTxtAnsi=T\n");
  // From here on --overwrite is needed, because the first run left cp.TXT behind.
  ASSERT_EQ(Run({"report", "current-person", Sample(), "--txt", out, "--level", "2", "--person", "1",
                 "--language", English(), "--settings", settings, "--overwrite"})
                .code,
            0);
  std::string crlf;
  // Each line feed becomes CR LF and the other characters stay as they are. These lines are plain
  // ASCII, the same bytes in UTF-8 and Windows-1252, so the line ends are the sole difference
  // expected.
  for (char c : lines) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(ReadFile(out), crlf);
  // By number, and at level 1 one line per person without a rule.
  ASSERT_EQ(Run({"report", "1", Sample(), "--txt", out, "--level", "1", "--overwrite"}).code, 0);
  EXPECT_EQ(LineCount(ReadFile(out)), 1);
}

TEST_F(CliTest, ReportKeepsAnExistingFileAndRefusesBadRequests) {
  const std::string out = Write("old.TXT", "old");
  const std::string sample = Sample();
  struct Case { std::vector<std::string> args; int code; };
  // Code 1 marks a proper request that cannot be met, code 2 one that is malformed. Several of the
  // malformed ones lack --overwrite although old.TXT exists and still give 2, so the request is
  // checked before the output file is.
  const std::vector<Case> cases = {
      {{"report", "1", sample, "--txt", out}, 1},                          // exists
      {{"report", "1", sample, "--txt", out, "--overwrite", "--pages", "3-4"}, 1},  // nothing there
      {{"report", "1", sample, "--txt", out, "--overwrite", "--person", "999"}, 1},
      {{"report", "1", sample, "--txt", out, "--pages", "a-b"}, 2},
      {{"report", "1", sample, "--txt", out, "--pages", "1-"}, 2},
      {{"report", "1", sample, "--txt", out, "--level", "6"}, 2},
      {{"report", "1", sample, "--txt", out, "--option", "Show age"}, 2},
      {{"report", "1", sample, "--txt", out, "--paper", "a3"}, 2},
      {{"report", "1", sample, "--txt", out, "--today", "someday"}, 2},
      {{"report", "1", sample, "--txt", out, "--today", "2026"}, 2},  // a year is not a day
      {{"report", "1", sample, "--txt", out, "--today", "31 Feb 2020"}, 2},
      {{"report", "1", sample, "--txt", out, "--today", "2021-02-29"}, 2},
      // Page numbers start at 1, and a range runs forwards.
      {{"report", "1", sample, "--txt", out, "--overwrite", "--pages", "0-0"}, 2},
      {{"report", "1", sample, "--txt", out, "--overwrite", "--pages", "5-2"}, 2},
      {{"report", "1", sample, "--txt", out, "--overwrite", "--pages", "0"}, 2},
      // A report that prints nobody's detail takes no level.
      {{"report", "pedigree-tree", sample, "--txt", out, "--overwrite", "--level", "1"}, 2},
      {{"report", "current", sample, "--txt", out}, 2},
      {{"report", "17", sample, "--txt", out}, 2},
      {{"report", "1", sample}, 2},
      {{"report", "12", sample, "--txt", out}, 2},  // the box chart has no text file
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    Result r = Run(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    // Also holds for the cases with --overwrite: the old file may be replaced only once there is
    // something to print.
    EXPECT_EQ(ReadFile(out), "old");
  }
  Result r = Run({"report", "1", sample, "--txt", out, "--overwrite", "--pages", "3-4"});
  EXPECT_NE(r.err.find("Nothing to print in pages 3 to 4"), std::string::npos) << r.err;
  EXPECT_NE(Run({"report", "1", sample, "--txt", out, "--pages", "0-0"}).err.find("from 1 to"),
            std::string::npos);
  // The successful runs come after the table because they replace "old", the text every case above
  // compares with.
  EXPECT_EQ(Run({"report", "1", sample, "--txt", out, "--overwrite", "--pages", "1-1"}).code, 0);
  // 2020 is a leap year, so the 29th is accepted here, whereas 31 Feb 2020 was refused above.
  EXPECT_EQ(Run({"report", "1", sample, "--txt", out, "--overwrite", "--today", "29 Feb 2020"}).code, 0);

  // A selection that finds nobody has nothing to print; nothing was cancelled.
  r = Run({"report", "selected-people", sample, "--txt", out, "--overwrite", "--field1",
           "Family Name", "--cond1", "equal to", "--value1", "NOBODY"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Nothing to print"), std::string::npos) << r.err;
  // An empty selection must be reported as such and not as if the user had stopped the report.
  EXPECT_EQ(r.err.find("cancelled"), std::string::npos) << r.err;
}

TEST_F(CliTest, ReportsListsTheLevelsTheBadLevelErrorNames) {
  const std::string listing = Run({"reports"}).out;
  const std::string out = (dir / "t.TXT").string();
  // Each bad level lies one step outside the range of its report. "-1" also has to be taken as the
  // value of --level and not as another option.
  const struct {
    const char* kind;
    const char* listed;  // the level line of the listing
    const char* bad;
    const char* range;   // what the error names
  } cases[] = {
      {"descendant-tree", "    --level: 0 to 6 (", "7", "from 0 to 6"},
      {"ancestor-tree", "    --level: 0 to 6 (", "-1", "from 0 to 6"},
      {"current-person", "    --level: \"1 - Brief\"", "6", "from 1 to 5"},
      {"selected-marriages", "    --level: \"1 - Brief\" (default 1)", "2", "from 1 to 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // The two blanks on each side make this match the word in an entry's heading and not a longer
    // name that contains it.
    const auto at = listing.find(std::string("  ") + c.kind + "  ");
    ASSERT_NE(at, std::string::npos);
    // The entry runs from the heading to the end of the first --level line after it, so every kind
    // in the table must be one that takes a level; otherwise the next report's line would be cut
    // out.
    const std::string entry = listing.substr(at, listing.find("\n", listing.find(" --level", at)) - at);
    EXPECT_NE(entry.find(c.listed), std::string::npos) << entry;
    Result r = Run({"report", c.kind, Sample(), "--person", "1", "--txt", out, "--level", c.bad});
    EXPECT_EQ(r.code, 2);
    // The listing and the error have to agree, so a changed range must show in both. A report with
    // a single level still names it as a range, "from 1 to 1".
    EXPECT_NE(r.err.find(c.range), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace norv::test
