/*
 * Writes GEDZIP archives and reads them back in a scratch folder, checking both what is returned
 * and what is left on disk. Ordinary archives are made with WriteGedzip; those it would not make
 * are built entry by entry with libzip through MakeArchive. ReadGedzip then has to give the text
 * of gedcom.ged, put the media under the given folder and list the entries it refused. The last
 * test checks the rule for entry names by itself.
 */
#include "gedcom/gedzip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

// An archive made entry by entry as another program (or an attacker) might: each entry a
// name, its bytes, and whether its Unix mode says it is a symbolic link.
struct Entry {
  // For a link, bytes holds the path it points to, as zip archives store it.
  std::string name, bytes;
  bool link = false;
};

// Returns void because the ASSERT macros need it. A failed one leaves only this function and the
// calling test goes on.
void MakeArchive(const fs::path& path, const std::vector<Entry>& entries) {
  int code = 0;
  // ZIP_TRUNCATE starts from an empty archive even if the file exists.
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(z, nullptr);
  for (const Entry& e : entries) {
    // The last argument, 0, leaves the bytes with the caller. libzip reads them only in zip_close,
    // so the entries must live until then, which the reference to the caller's list ensures.
    zip_source_t* src = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
    const zip_int64_t i = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    ASSERT_GE(i, 0) << e.name;
    // A Unix mode stands in the upper 16 bits of the external attributes: S_IFLNK | 0777 is
    // 0xA1FF, shifted to 0xA1FF0000.
    if (e.link)
      zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  }
  // The archive is written to disk only here, so errors in the writing show up in this result.
  ASSERT_EQ(zip_close(z), 0);
}

TEST(Gedzip, ReadsTheOfficialMinimalArchive) {
  const fs::path file = test::SharedDataDir() / "gedcom7" / "testfiles" / "minimal70.gdz";
  if (!fs::exists(file)) GTEST_SKIP() << "no " << file;
  test::ScratchDir dir;
  const GedzipContents c = ReadGedzip(file, dir / "OUT.media");
  ASSERT_TRUE(c.Opened) << c.Error;
  // The byte order mark is handed on as part of the text. The literal is split after it because
  // "\xBF0" would be read as one longer hex escape.
  EXPECT_EQ(c.Gedcom, "\xEF\xBB\xBF" "0 HEAD\r\n1 GEDC\r\n2 VERS 7.0\r\n0 TRLR\r\n");
  EXPECT_TRUE(c.Media.empty());
  EXPECT_FALSE(fs::exists(dir / "OUT.media")) << "no folder for no media";
}

TEST(Gedzip, WritesAndReadsBackTheGedcomAndItsMedia) {
  test::ScratchDir dir;
  // The length 24 takes in the literal's closing zero byte (4 + 19 + 1), so the content has a zero
  // byte that must survive the way there and back.
  test::WriteFile(dir / "photo.jpg", std::string("\xFF\xD8\xFF\xE0 not really a photo", 24));
  fs::create_directories(dir / "scans");
  test::WriteFile(dir / "scans" / "census 1881.png", "PNG bytes");
  const std::string gedcom = "0 HEAD\r\n1 GEDC\r\n2 VERS 7.0\r\n0 TRLR\r\n";
  std::string error;
  ASSERT_TRUE(WriteGedzip(dir / "family.gdz", gedcom,
                          {{dir / "photo.jpg", "media/photo.jpg"},
                           {dir / "scans" / "census 1881.png", "media/scans/census 1881.png"},
                           {dir / "photo.jpg", "media/photo.jpg"}},  // named twice: stored once
                          &error))
      << error;
  const GedzipContents c = ReadGedzip(dir / "family.gdz", dir / "OUT.media");
  ASSERT_TRUE(c.Opened) << c.Error;
  EXPECT_EQ(c.Gedcom, gedcom);
  // The names come in the order they were given, the repeated one once, with the blank in the file
  // name kept.
  EXPECT_EQ(c.Media, (std::vector<std::string>{"media/photo.jpg", "media/scans/census 1881.png"}));
  EXPECT_TRUE(c.Refused.empty());
  EXPECT_EQ(test::ReadFile(dir / "OUT.media" / "media" / "photo.jpg"), test::ReadFile(dir / "photo.jpg"));
  EXPECT_EQ(test::ReadFile(dir / "OUT.media" / "media" / "scans" / "census 1881.png"), "PNG bytes");
}

TEST(Gedzip, AFailedWriteLeavesTheOldArchive) {
  test::ScratchDir dir;
  test::WriteFile(dir / "family.gdz", "old");
  std::string error;
  // The source file does not exist, so the write fails after a valid name was given; the old
  // content must still be there.
  EXPECT_FALSE(WriteGedzip(dir / "family.gdz", "0 HEAD\r\n", {{dir / "missing.jpg", "missing.jpg"}}, &error));
  EXPECT_NE(error.find("missing.jpg"), std::string::npos) << error;
  EXPECT_NE(error.find("has not been changed"), std::string::npos) << error;
  EXPECT_EQ(test::ReadFile(dir / "family.gdz"), "old");
  // Here the source exists and only the name in the archive is refused.
  EXPECT_FALSE(WriteGedzip(dir / "family.gdz", "", {{dir / "family.gdz", "../x"}}, &error));
  // Adds 1 for each regular file, so 1 means that family.gdz stands alone.
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1u) << "no temporary file is left";
}

TEST(Gedzip, NoEntryIsWrittenOutsideTheMediaFolder) {
  test::ScratchDir dir;
  const fs::path outside = dir / "outside";
  fs::create_directories(outside);
  const fs::path media = dir / "OUT.media";
  fs::create_directories(media);
  // A link already in the media folder, to a folder outside it.
  fs::create_directory_symlink(outside, media / "linked");
  // Most names are refused by their text alone. linked/through.txt and linked look ordinary and
  // are refused because of the link on disk, and alink because the entry itself is a link.
  MakeArchive(dir / "evil.gdz", {
                                    {"gedcom.ged", "0 HEAD\r\n0 TRLR\r\n"},
                                    {"../escaped.txt", "x"},
                                    {"media/../../escaped2.txt", "x"},
                                    {"/tmp/absolute.txt", "x"},
                                    {"media\\back.txt", "x"},
                                    {"C:/drive.txt", "x"},
                                    {"./dot.txt", "x"},
                                    {"media//empty.txt", "x"},
                                    {"linked/through.txt", "x"},
                                    {"linked", "x"},
                                    {"alink", "../outside", true},
                                    {"media/ok.jpg", "fine"},
                                });
  const GedzipContents c = ReadGedzip(dir / "evil.gdz", media);
  ASSERT_TRUE(c.Opened) << c.Error;
  EXPECT_EQ(c.Media, (std::vector<std::string>{"media/ok.jpg"}));
  // Twelve entries less gedcom.ged and media/ok.jpg. The good one comes last, so a refusal must
  // not end the reading.
  EXPECT_EQ(c.Refused.size(), 10u);
  for (const std::string& r : c.Refused) SCOPED_TRACE(r);
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_FALSE(fs::exists(dir / "escaped.txt"));
  EXPECT_FALSE(fs::exists("/tmp/absolute.txt"));
  EXPECT_TRUE(fs::is_symlink(media / "linked")) << "the link itself is not replaced";
  EXPECT_FALSE(fs::exists(media / "alink"));
  EXPECT_EQ(test::ReadFile(media / "media" / "ok.jpg"), "fine");
}

TEST(Gedzip, WhatIsNoGedzipIsSaidSo) {
  test::ScratchDir dir;
  test::WriteFile(dir / "plain.gdz", "0 HEAD\r\n0 TRLR\r\n");
  GedzipContents c = ReadGedzip(dir / "plain.gdz", dir / "m");
  EXPECT_FALSE(c.Opened);
  EXPECT_NE(c.Error.find("not a GEDZIP archive"), std::string::npos) << c.Error;
  // A true zip archive, but without gedcom.ged. The check at the end shows that its media entry
  // was not unpacked, as the folder was not made.
  MakeArchive(dir / "empty.gdz", {{"media/a.jpg", "x"}});
  c = ReadGedzip(dir / "empty.gdz", dir / "m");
  EXPECT_FALSE(c.Opened);
  EXPECT_NE(c.Error.find("no gedcom.ged"), std::string::npos) << c.Error;
  EXPECT_FALSE(fs::exists(dir / "m"));
}

// Two dots are refused only as a whole part of the path: "..a" and "a..b/c" pass, "a/.." does not.
// An empty part, as in "a//b" or after the slash of "a/", a backslash, a drive letter and a
// control character are refused too.
TEST(Gedzip, SafeArchivePaths) {
  for (const char* ok : {"a.jpg", "media/a b.jpg", "media/sub/ü.png", "..a", "a..b/c"})
    EXPECT_TRUE(IsSafeArchivePath(ok)) << ok;
  for (const char* bad : {"", "/a", "../a", "a/..", "a/../b", "a\\b", "a//b", "./a", "a/", "C:x", "a\x01"})
    EXPECT_FALSE(IsSafeArchivePath(bad)) << bad;
}

}  // namespace
}  // namespace norv
