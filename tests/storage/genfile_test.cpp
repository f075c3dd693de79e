/*
 * Checks how a family is written to and read from the bytes of a GEN file, and how that file is
 * replaced, backed up and guarded on disk. The first tests stay in memory: Save and Load wrap the
 * stream functions, and results are compared as hex or by saving a loaded session again and
 * expecting the same bytes. Damaged input is spelled out as byte literals behind NewHeader, so
 * those literals depend on the exact record layout. The GenFileTest cases run SaveGenFile,
 * LoadGenFile and SaveGenHeader in a scratch folder with scripted prompts, and judge them by the
 * folder's listing, DataChanged and the messages collected.
 */
#include "storage/genfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/display.h"
#include "platform/scripted_prompts.h"
#include "support/records_fixture.h"
#include "support/script_names.h"
#include "support/test_support.h"

namespace norv {
namespace {

using test::FromHex;
using test::PutFamily;
using test::PutPerson;
using test::ReadFile;
using test::ScratchDir;
using test::ToHex;
using test::WriteFile;
namespace fs = std::filesystem;

// The 75 bytes of a new file's header with the given current person.
std::string NewHeader(std::string_view currentPerson = "01 00") {
  // Numbers are stored low byte first. Bytes 0 to 8 identify the file: a kind byte, then two texts
  // with a length byte in front of each. Then come 20 reserved bytes from 9, the current person at
  // 29, the current relationship at 31, the bookmark count at 33 and twenty two-byte bookmarks
  // from 35. The sum is 9 + 20 + 2 + 44 = 75, and later tests cut and patch at these offsets.
  return FromHex("49 02 33 20 04 47 45 4E 58") + std::string(20, '\0') +
         FromHex(currentPerson) + std::string(44, '\0');
}

// The session is not const because writing puts its current position into s.header, so a save in a
// test also changes the session it saves.
std::string Save(Session& s) {
  std::ostringstream out;
  WriteGen(out, s);
  return out.str();
}

// A failed read is recorded with EXPECT and the report is still returned, since the ASSERT macros
// can only be used in functions that return void.
GenLoadReport Load(Session& s, const std::string& bytes) {
  GenLoadReport report;
  std::istringstream in(bytes);
  EXPECT_EQ(ReadGen(in, s, report), GenReadResult::Loaded);
  return report;
}

// The newline after each problem lets a test compare the whole report with one literal, which also
// proves that no further problem was reported.
std::string AllProblems(const GenLoadReport& r) {
  std::string all;
  for (const auto& p : r.Problems) all += p + "\n";
  return all;
}

// A sound person record in file form: number n, sex only.
std::string FilePerson(const char* numberHex, const char* sexHex = "4D") {
  // A record starts with its kind (0x50), number and length. The length counts three more than the
  // body bytes that follow: 0x0E is 14, the body has 11, and with the 5 header bytes the record
  // takes 16. The body holds the field count, three words of which the first is the parents'
  // relationship, the length of the notes, the sex as a bare byte, and then the other texts with a
  // length byte each. Here the second field is empty, hence the closing 00.
  return FromHex(std::string("50 ") + numberHex + " 0E 00 02 00 00 00 00 00 00 00 00 " + sexHex +
                 " 00");
}

// ---------------------------------------------------------------------------------
// Bytes

TEST(GenBytes, EmptyStoreIsTheHeaderAlone) {
  Session s;
  // Matches the "01 00" that NewHeader puts at byte 29 by default.
  s.CurrentPerson = 1;
  std::string bytes = Save(s);
  EXPECT_EQ(ToHex(bytes), ToHex(NewHeader()));

  Session t;
  EXPECT_TRUE(Load(t, bytes).Problems.empty());
  EXPECT_EQ(t.store.PersonCount, 0);
  EXPECT_EQ(t.store.RelCount, 0);
  EXPECT_EQ(t.header.CurrentPerson, 1);
}

TEST(GenBytes, ExamplePersonIsWrittenAsThirtySevenBytes) {
  Session s;
  test::PutExampleMan(s.store, 1);
  SetPersonMark(s.store, 1, 'X');  // the mark is never stored
  std::string bytes = Save(s);
  // The length word is 0x23, or 35: 32 body bytes and the three that are counted but not stored.
  // With the 5 header bytes that makes 37. Four fields follow the fixed part (sex, 8, 5 and 4
  // characters) and then the two bytes of notes, whose length stands before the sex.
  ASSERT_EQ(bytes.size(), 75u + 37u);
  EXPECT_EQ(ToHex(bytes.substr(75)),
            "50 01 00 23 00 04 00 00 00 00 00 00 02 00 4D 08 31 39 30 30 20 33 31 32 05 53 4D "
            "49 54 48 04 4A 4F 48 4E 48 69");
}

TEST(GenBytes, FourteenBytePersonTakesFiveHeaderAndElevenBodyBytes) {
  Session s;
  PutPerson(s.store, 7, "F");
  EXPECT_EQ(ToHex(Save(s).substr(75)), "50 07 00 0E 00 02 00 00 00 00 00 00 00 00 46 00");
}

TEST(GenBytes, PersonsThenRelationshipsInNumberOrder) {
  Session s;
  // Persons are stored out of order, and the relationships too, so the order in the file must come
  // from the numbers and not from the order of insertion.
  PutPerson(s.store, 9000, "F");  // second block
  PutPerson(s.store, 2, "M");
  PutFamily(s.store, 3, 2, 9000);
  test::PutRelationship(s.store, 1);
  std::string bytes = Save(s).substr(75);
  // Each record has 5 header bytes; a bare person adds 11 and a bare relationship 15. The records
  // therefore start at 0, 16, 32 and 52, which are the offsets checked next. In hex 9000 is 2328,
  // written low byte first as 28 23.
  ASSERT_EQ(bytes.size(), 4 * 5u + 2 * 11u + 2 * 15u);
  EXPECT_EQ(bytes.substr(0, 3), FromHex("50 02 00"));
  EXPECT_EQ(bytes.substr(16, 3), FromHex("50 28 23"));
  EXPECT_EQ(bytes.substr(32, 3), FromHex("52 01 00"));
  // Relationship 3: husband 2 and wife 9000 (0x2328) in the body.
  EXPECT_EQ(ToHex(bytes.substr(52, 20)),
            "52 03 00 12 00 02 00 00 02 00 28 23 00 00 00 00 00 00 20 00");
}

TEST(GenBytes, HeaderCarriesPositionBookmarksAndReservedBytes) {
  Session s;
  // Every reserved byte gets a different value, so a byte that is lost or moved shows up in the
  // comparison after loading.
  for (std::uint8_t i = 0; i < 20; ++i) s.header.Reserved[i] = static_cast<std::uint8_t>(0xA0 + i);
  s.header.BookmarkCount = 2;
  s.header.Bookmarks[0] = 5;
  s.header.Bookmarks[1] = 0x1234;
  s.CurrentPerson = 0x0102;
  s.CurrentRelationship = 7;
  std::string bytes = Save(s);
  EXPECT_EQ(s.header.CurrentPerson, 0x0102);  // the save put the position into the header
  // From byte 29 on: person 0x0102, relationship 7, two bookmarks, then 5 and 0x1234, each low
  // byte first.
  EXPECT_EQ(ToHex(bytes.substr(29, 10)), "02 01 07 00 02 00 05 00 34 12");

  Session t;
  Load(t, bytes);
  EXPECT_EQ(t.header.Reserved, s.header.Reserved);
  EXPECT_EQ(t.header.CurrentPerson, 0x0102);
  EXPECT_EQ(t.header.CurrentRelationship, 7);
  EXPECT_EQ(t.header.BookmarkCount, 2);
  EXPECT_EQ(t.header.Bookmarks[1], 0x1234);
  // The comparison starts at the bookmarks. A save takes the position from the session's own
  // CurrentPerson and CurrentRelationship, not from the header that was loaded, so the bytes
  // before 35 are left out.
  EXPECT_EQ(Save(t).substr(35), bytes.substr(35));
}

TEST(GenRead, RoundTripKeepsRecordsCountsNumbersAndBlanksMarks) {
  Session s;
  test::PutExampleMan(s.store, 1);
  PutPerson(s.store, 2, "F", "JONES", "MARY", "1902");
  PutPerson(s.store, 5, "M", "SMITH", "PETER", "1925  1");
  PutFamily(s.store, 4, 1, 2, {5});
  SetPersonMark(s.store, 2, 'S');
  SetRelationshipMark(s.store, 4, 'S');
  std::string bytes = Save(s);

  Session t;
  // Set to a known value to show that loading records 1, 2 and 5 does not move it; the search for
  // a free number below starts from here.
  t.store.LastPersonNo = 0;
  EXPECT_TRUE(Load(t, bytes).Problems.empty());
  EXPECT_EQ(t.store.PersonCount, 3);
  EXPECT_EQ(t.store.RelCount, 1);
  EXPECT_EQ(t.store.LastPersonNo, 0);
  EXPECT_EQ(t.store.LastRelNo, 0);
  for (PersonNo p : {1, 2, 5}) {
    ASSERT_NE(t.store.PersonAt(p), nullptr);
    EXPECT_EQ(PersonMark(t.store, p), ' ');
    // The word at offset 0 is the record's length in memory, which has to survive the trip through
    // the file unchanged.
    EXPECT_EQ(GetWord(t.store.PersonAt(p), 0), GetWord(s.store.PersonAt(p), 0));
  }
  EXPECT_EQ(RelationshipMark(t.store, 4), ' ');
  EXPECT_EQ(ChildrenOf(t.store, 4), std::vector<PersonNo>{5});
  EXPECT_EQ(PartnerOf(t.store, 1, 4), 2);
  EXPECT_EQ(Save(t), bytes);

  // New numbers fill the gaps first.
  t.store.NewPersonNo();
  // Persons 1, 2 and 5 are taken, so the first gap is 3, not 6. For relationships only 4 is taken,
  // so the first free number is 1.
  EXPECT_EQ(t.store.LastPersonNo, 3);
  t.store.NewRelNo();
  EXPECT_EQ(t.store.LastRelNo, 1);
}

// The reader must behave the same wherever the 2048-byte buffer boundaries fall.
TEST(GenRead, FileSizesAroundBufferMultiplesLoadCompletely) {
  // One byte below, at and above one buffer, then exactly two and three buffers. At the exact
  // multiples the last read fills the buffer completely and the end of the file is only found by
  // the read after it.
  for (std::size_t size : {2047u, 2048u, 2049u, 4096u, 6144u}) {
    Session s;
    PutPerson(s.store, 1, "M", "A");
    PersonBuffer b;
    ClearPerson(b);
    b.SetField(pfSex, "F");
    // Header 75, person 1 is 5 + 13, person 2 is 5 + 11 + notes.
    b.SetNotes(std::string(size - 75 - 18 - 16, 'n'));
    // StorePerson does not count the person, so the test raises PersonCount itself. PutPerson
    // needs no such step.
    StorePerson(s.store, s.extras, b, 2);
    ++s.store.PersonCount;
    PutPerson(s.store, 3, "M");  // a 16-byte record in the last pieces
    std::string bytes = Save(s);
    // Person 3 is a bare record of 16 bytes at the very end, so cutting 16 bytes leaves a file
    // that ends cleanly behind person 2. The store is then brought to the same state by erasing
    // the person and lowering the count, and the two checks below confirm that both ways give the
    // same bytes.
    bytes.resize(bytes.size() - 16);
    s.store.persons.Erase(3);
    --s.store.PersonCount;
    ASSERT_EQ(bytes.size(), size);
    ASSERT_EQ(Save(s), bytes);

    Session t;
    EXPECT_TRUE(Load(t, bytes).Problems.empty()) << size;
    EXPECT_EQ(t.store.PersonCount, 2) << size;
    EXPECT_EQ(Save(t), bytes) << size;
  }
}

// A stream buffer over bytes that hands them out in small reads and either cannot seek
// (a pipe) or tells a wrong end (a file that grew after its size was asked).
class OddStreamBuf : public std::streambuf {
 public:
  // A negative claimedEnd makes both seek functions fail, as on a pipe. Any other value is what a
  // seek to the end reports, whatever the real size of bytes is.
  OddStreamBuf(std::string bytes, std::streamoff claimedEnd)
      : bytes_(std::move(bytes)), claimedEnd_(claimedEnd) {}

 protected:
  // Hands out at most 4000 bytes at a time, straight from bytes_ without copying. pos_ then stands
  // behind the piece handed out, not at the next byte to be read. The result goes through
  // to_int_type so that a byte 0xFF is not taken for the end of the file.
  int_type underflow() override {
    if (pos_ >= bytes_.size()) return traits_type::eof();
    const std::size_t n = std::min<std::size_t>(4000, bytes_.size() - pos_);
    char* p = bytes_.data() + pos_;
    setg(p, p, p + n);
    pos_ += n;
    return traits_type::to_int_type(*p);
  }
  pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode) override {
    if (claimedEnd_ < 0) return pos_type(off_type(-1));
    // Since pos_ is already behind the current piece, the unread rest of that piece has to be
    // taken off. With pos_ at 4000 and 3900 bytes unread, the reader stands at 100.
    const off_type here = static_cast<off_type>(pos_) - (egptr() - gptr());
    off_type to = dir == std::ios::cur ? here + off : dir == std::ios::end ? claimedEnd_ + off : off;
    return seekpos(pos_type(to), std::ios::in);
  }
  pos_type seekpos(pos_type to, std::ios::openmode) override {
    if (claimedEnd_ < 0) return pos_type(off_type(-1));
    // A position past the real end is where the claimed end says; reads stop at the real one.
    pos_ = static_cast<std::size_t>(off_type(to));
    // Drops the current piece, so that the next read calls underflow and continues from the new
    // pos_. Without this the old bytes would still be handed out after a seek.
    setg(nullptr, nullptr, nullptr);
    return to;
  }

 private:
  std::string bytes_;
  std::streamoff claimedEnd_;
  // Index of the first byte not yet handed out. After a seek it may lie beyond the real end, which
  // underflow reports as end of file.
  std::size_t pos_ = 0;
};

// Whatever the stream tells of its size, a family of several megabytes (records cut by
// every boundary of the reader's pieces and spaces) loads record for record as it was
// saved, and so does the same file cut short or damaged at its end.
TEST(GenRead, LargeFamilyLoadsTheSameFromAnyStream) {
  Session s;
  PersonBuffer b;
  for (PersonNo p = 1; p <= 400; ++p) {
    ClearPerson(b);
    b.SetField(pfSex, p % 2 ? "M" : "F");
    b.SetField(pfLastName, "NAME" + std::to_string(p));
    // The length of the notes changes from person to person, so that the record boundaries fall at
    // ever different places relative to the reader's pieces. The letter changes too, which makes
    // notes given to the wrong person visible.
    b.SetNotes(std::string(1000 + 97u * p % PersonNotesCapacity, static_cast<char>('a' + p % 26)));
    StorePerson(s.store, s.extras, b, p);
    ++s.store.PersonCount;
  }
  for (RelNo r = 1; r <= 300; ++r) {
    test::PutRelationship(s.store, r);
    ++s.store.RelCount;
  }
  const std::string bytes = Save(s);
  ASSERT_GT(bytes.size(), std::size_t{3} << 20);

  // The expected counts show the difference between the kinds of record. A relationship cut by 3
  // bytes is dropped, leaving 299, while person 227, cut within the notes, is kept and counted.
  // The relationships stand behind the persons, so a file cut in half has none. The stray byte "P"
  // is a person's kind byte with nothing after it.
  const struct {
    const char* what;
    std::string bytes;
    std::size_t persons, rels;
    const char* problem;
  } inputs[] = {
      {"whole", bytes, 400, 300, ""},
      {"cut in the last record", bytes.substr(0, bytes.size() - 3), 400, 299,
       "Relationship record 300 skipped: cut short by the end of the file\n"},
      {"cut in a person's notes", bytes.substr(0, bytes.size() / 2), 227, 0,
       "Person record 227 cut short by the end of the file: kept as far as it goes\n"},
      {"a stray byte at the end", bytes + "P", 400, 300,
       "The file ends inside a record header: the last 1 bytes are ignored\n"},
  };
  for (const auto& in : inputs) {
    std::string reference;
    // The value -2 is no size but picks an ordinary string stream, which tells its true size. With
    // -1 the stream cannot seek; 100000 lies far before the real end of these files, and twice the
    // size lies behind it.
    for (std::streamoff claimed : {std::streamoff{-2}, std::streamoff{-1}, std::streamoff{100000},
                                   static_cast<std::streamoff>(in.bytes.size() * 2)}) {
      SCOPED_TRACE(std::string(in.what) + ", claimed end " + std::to_string(claimed));
      Session t;
      GenLoadReport report;
      if (claimed == -2) {
        std::istringstream stream(in.bytes);
        ASSERT_EQ(ReadGen(stream, t, report), GenReadResult::Loaded);
      } else {
        OddStreamBuf buf(in.bytes, claimed);
        std::istream stream(&buf);
        ASSERT_EQ(ReadGen(stream, t, report), GenReadResult::Loaded);
      }
      EXPECT_EQ(AllProblems(report), in.problem);
      EXPECT_EQ(t.store.PersonCount, in.persons);
      EXPECT_EQ(t.store.RelCount, in.rels);
      const std::string saved = Save(t);
      // The first stream's result becomes the measure for the others of the same input. A save is
      // at least a header long, so an empty reference can only mean that none has been taken yet.
      if (reference.empty()) reference = saved;
      EXPECT_EQ(saved, reference);  // the same whatever the stream
      if (*in.problem == '\0') {
        EXPECT_EQ(saved, bytes);
      }
    }
  }
}

// A family file of Windows-1252 text, accented letters and all, is saved as it was
// read, byte for byte; names Windows-1252 cannot hold are stand-ins in their fields and
// come back whole from the extras.
TEST(GenRead, Windows1252FileIsSavedByteForByteAndTrueTextsComeBack) {
  Session s;
  PutPerson(s.store, 1, "M", "M\xFCller", "Fran\xE7ois \x80");  // cp1252 bytes as old files hold them
  PutPerson(s.store, 2, "F", "Dvo\xF8\xE1k", "\xC9lise");
  const std::string file = Save(s);
  Session t;
  Load(t, file);
  LoadPerson(t.store, t.extras, t.person, 1);
  EXPECT_EQ(t.person.Field(pfLastName), "Müller");
  EXPECT_EQ(t.person.Field(pfFirstName), "François €");
  // The names go through the working copy and back.
  for (PersonNo n : {1, 2}) {
    // Loading turns the stored bytes into UTF-8 and storing turns them back. Since these names fit
    // Windows-1252, nothing may end up in the extras and the file must not change by a single
    // byte.
    LoadPerson(t.store, t.extras, t.person, n);
    StorePerson(t.store, t.extras, t.person, n);
  }
  EXPECT_TRUE(t.extras.Empty());
  EXPECT_TRUE(Save(t) == file);

  Session u;
  PersonNo n = 1;
  for (const ScriptName& name : ScriptNames()) {
    ClearPerson(u.person);
    u.person.SetField(pfSex, "M");
    u.person.SetField(pfLastName, name.family);
    u.person.SetField(pfFirstName, name.given);
    StorePerson(u.store, u.extras, u.person, n);
    ++u.store.PersonCount;
    ++n;
  }
  const std::string withTexts = Save(u);
  // A new session makes sure that the names come from the saved bytes and not from what u still
  // holds in memory.
  Session v;
  Load(v, withTexts);
  n = 1;
  for (const ScriptName& name : ScriptNames()) {
    LoadPerson(v.store, v.extras, v.person, n);
    EXPECT_EQ(v.person.Field(pfLastName), name.family) << name.script;
    EXPECT_EQ(v.person.Field(pfFirstName), name.given) << name.script;
    ++n;
  }
  // An old reader sees the stand-ins: the records alone, without the extras.
  Session old;
  Load(old, withTexts);
  old.extras.Clear();
  LoadPerson(old.store, old.extras, old.person, 1);
  EXPECT_EQ(old.person.Field(pfLastName), "Walesa");
  EXPECT_EQ(old.person.Field(pfFirstName), "Lukasz");
}

TEST(GenRead, NotAGenFile) {
  // Apart from the two short inputs, each case changes a single byte among the first nine and
  // leaves the size at 75, so the refusal can only come from that byte.
  const std::string good = NewHeader();
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"74 bytes", good.substr(0, 74)},
      {"kind", "J" + good.substr(1)},
      {"version", good.substr(0, 2) + "4" + good.substr(3)},
      {"version length", good.substr(0, 1) + "\x01" + good.substr(2)},
      {"tag", good.substr(0, 8) + "Y" + good.substr(9)},
      {"tag length", good.substr(0, 4) + "\x05" + good.substr(5)},
  };
  for (const auto& c : cases) {
    Session s;
    GenLoadReport report;
    std::istringstream in(c.bytes);
    EXPECT_EQ(ReadGen(in, s, report), GenReadResult::NotGen) << c.name;
    EXPECT_EQ(s.store.PersonCount, 0);
  }
}

// ---------------------------------------------------------------------------------
// Damaged files

struct DamageCase {
  const char* name;
  // Where a sound person follows the damaged record, finding it shows that the reader went on at
  // the right byte.
  std::string records;                 // what follows the header
  std::vector<PersonNo> persons;       // the persons the store holds afterwards
  std::vector<RelNo> relationships;
  // Searched for as a part of the report, so it may be just the beginning of a line.
  const char* problem;                 // a line the report must contain
};

TEST(GenRead, DamagedRecordsAreSkippedOrRepairedAndReported) {
  const std::string p1 = FilePerson("01 00");
  // The literals depend on the rule that the body is three shorter than the length word. Length 5
  // is followed by 2 bytes, length 16 by 13, and length 1 by none, so the next record starts at
  // once. In the last case two headers of five bytes have unknown kinds, 0x51 and 0x00. The second
  // would give a length of 0x0403; following it would swallow person 1, so an unknown header is
  // passed over by its five bytes alone.
  const DamageCase cases[] = {
      {"person number 0", FilePerson("00 00") + p1, {1}, {},
       "Person record 0 skipped: number out of range"},
      {"person number 65535", FilePerson("FF FF") + p1, {1}, {},
       "Person record 65535 skipped: number out of range"},
      {"relationship number 0",
       FromHex("52 00 00 12 00 02 00 00 00 00 00 00 00 00 00 00 00 00 20 00"), {}, {},
       "Relationship record 0 skipped: number out of range"},
      {"length below the person header", FromHex("50 02 00 05 00 AA BB") + p1, {1}, {},
       "Person record 2 skipped: its length 5 is too short for a record"},
      {"length below 3", FromHex("50 02 00 01 00") + p1, {1}, {},
       "Person record 2 skipped: its length 1"},
      {"length below the relationship header",
       FromHex("52 01 00 10 00 02 00 00 00 00 00 00 00 00 00 00 00 00") + p1, {1}, {},
       "Relationship record 1 skipped: its length 16"},
      {"number twice", p1 + FilePerson("01 00", "46"), {1}, {},
       "Person record 1 skipped: the number occurs twice (the first is kept)"},
      {"field runs past the end",
       FromHex("50 03 00 10 00 03 00 00 00 00 00 00 00 00 4D 00 08 41"), {3}, {},
       "Person record 3 repaired: field text runs past the end of the record"},
      {"notes run past the end",
       FromHex("50 03 00 10 00 02 00 00 00 00 00 00 10 00 4D 00 48 69"), {3}, {},
       "Person record 3 repaired: notes run past the end of the record"},
      {"field count 40", FromHex("50 03 00 0E 00 28 00 00 00 00 00 00 00 00 4D 00"), {3}, {},
       "Person record 3 repaired: field count out of range"},
      {"field count 0", FromHex("50 03 00 0E 00 00 00 00 00 00 00 00 00 00 4D 00"), {3}, {},
       "Person record 3 repaired: field count out of range"},
      {"body cut short by the end",
       p1 + FromHex("50 02 00 20 00 03 00 00 00 00 00 00 00 00 46 00 05 53 4D"), {1, 2}, {},
       "Person record 2 cut short by the end of the file: kept as far as it goes"},
      {"cut short inside the record header",
       p1 + FromHex("50 02 00 20 00 02 00 00"), {1}, {},
       "Person record 2 skipped: cut short by the end of the file"},
      {"file ends inside a record header", p1 + FromHex("50 02"), {1}, {},
       "The file ends inside a record header: the last 2 bytes are ignored"},
      {"unknown kinds", FromHex("51 00 00 00 00 00 01 02 03 04") + p1, {1}, {},
       "2 record headers of unknown kind skipped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    GenLoadReport report = Load(s, NewHeader() + c.records);
    // On failure the whole report is printed, since the missing text alone would not tell what the
    // reader made of the record.
    EXPECT_NE(AllProblems(report).find(c.problem), std::string::npos) << AllProblems(report);
    EXPECT_EQ(s.store.PersonCount, c.persons.size());
    EXPECT_EQ(s.store.RelCount, c.relationships.size());
    for (PersonNo p : c.persons) {
      const auto* rec = s.store.PersonAt(p);
      ASSERT_NE(rec, nullptr) << p;
      // A repair must leave a record that passes the same check as a sound one, with a length word
      // that fits what was kept.
      EXPECT_EQ(CheckPersonRecord(rec, GetWord(rec, 0)), "") << p;
      EXPECT_EQ(PersonMark(s.store, p), ' ');
    }
    for (RelNo r : c.relationships) ASSERT_NE(s.store.RelationshipAt(r), nullptr) << r;
    // What was kept is a sound file now.
    std::string again = Save(s);
    Session t;
    EXPECT_TRUE(Load(t, again).Problems.empty());
    EXPECT_EQ(Save(t), again);
  }
}

TEST(GenRead, RepairKeepsWhatLiesInsideTheRecord) {
  Session s;
  // Length 0x14 is 20, so 17 body bytes. The last text claims 8 characters but only "CD" is left,
  // so it is shortened to those two; the parents' relationship 9 and the fields before it are
  // untouched.
  Load(s, NewHeader() + FromHex("50 03 00 14 00 04 09 00 00 00 00 00 00 00 4D 00 02 41 42 08 43 "
                                "44"));
  LoadPerson(s.store, s.extras, s.person, 3);
  EXPECT_EQ(s.person.Field(pfLastName), "AB");
  EXPECT_EQ(s.person.Field(pfFirstName), "CD");
  EXPECT_EQ(s.person.ParentsRel, 9);
  EXPECT_EQ(s.person.Field(pfSex), "M");

  Session cut;
  // Length 0x20 promises 29 body bytes but 14 are there. The third field claims 5 characters and
  // the file ends after "SM", which is what remains of it.
  Load(cut, NewHeader() + FromHex("50 02 00 20 00 03 00 00 00 00 00 00 00 00 46 00 05 53 4D"));
  LoadPerson(cut.store, cut.extras, cut.person, 2);
  EXPECT_EQ(cut.person.Field(pfLastName), "SM");
}

TEST(GenRead, BookmarkCountAboveTwentyIsCut) {
  std::string bytes = NewHeader();
  // Byte 33 is the low byte of the bookmark count. The header has room for twenty, so a larger
  // count would reach past the array.
  bytes[33] = 50;
  Session s;
  GenLoadReport report = Load(s, bytes);
  EXPECT_EQ(s.header.BookmarkCount, 20);
  ASSERT_EQ(report.Problems.size(), 1u);
  EXPECT_NE(report.Problems[0].find("Bookmark count 50"), std::string::npos);
}

// Links that point nowhere or run in a circle: every walk and link operation ends.
TEST(GenRead, BrokenLinksDoNotHangTheWalks) {
  Session s;
  PutPerson(s.store, 1, "M", "FATHER");
  PutPerson(s.store, 2, "F", "MOTHER");
  PutPerson(s.store, 3, "M", "A", "", "1901");
  PutPerson(s.store, 4, "F", "B", "", "1900");
  PutFamily(s.store, 1, 1, 2, {3, 4});
  test::PutRelationship(s.store, 2);
  // Children 3 -> 4 -> 3 ..., relationship 1 listed after itself for the husband, a
  // second relationship of the wife that leads to a missing one, a missing parent rel.
  SetNextSibling(s.store, 3, 4);
  SetNextSibling(s.store, 4, 3);
  SetFirstChild(s.store, 1, 3);
  SetHusbandNextRel(s.store, 1, 1);
  SetWifeNextRel(s.store, 1, 2);
  SetWife(s.store, 2, 2);
  SetWifeNextRel(s.store, 2, 777);
  SetParentsRel(s.store, 1, 999);
  SetFirstChild(s.store, 2, 555);
  Session t;
  Load(t, Save(s));
  RecordStore& st = t.store;

  // The walk stops when it would come to a child a second time, so the circle gives both children
  // once. In the same way the husband's relationship 1, which leads to itself, is listed once, and
  // the wife's list ends before the missing 777.
  EXPECT_EQ(ChildrenOf(st, 1), (std::vector<PersonNo>{3, 4}));
  EXPECT_EQ(RelationshipsOf(st, 1), std::vector<RelNo>{1});
  EXPECT_EQ(RelationshipsOf(st, 2), (std::vector<RelNo>{1, 2}));
  EXPECT_TRUE(ChildrenOf(st, 2).empty());
  EXPECT_EQ(GetParents(st, 1).Father, 0);
  // Sorting orders by birth, so 4 (1900) comes before 3 (1901), and links the children anew. That
  // also opens the circle: 3 is now the last and has no next sibling.
  SortAllChildren(st);
  EXPECT_EQ(ChildrenOf(st, 1), (std::vector<PersonNo>{4, 3}));
  EXPECT_EQ(NextSiblingOf(st, 3), 0);
  // The result does not matter here, just that the call returns although person 1 names a missing
  // parents' relationship.
  for (PersonNo p = 1; p <= 4; ++p) LoadPersonLineSubst(t, p);
  UnlinkChild(st, 1, 9);  // not a child
  UnlinkChild(st, 2, 3);
  SetNextSibling(st, 3, 4);  // circle again
  SetNextSibling(st, 4, 3);
  // Person 1 is not among the children, so the search has to go round the whole circle without
  // finding it and still end.
  UnlinkChild(st, 1, 1);
  UnlinkSpouse(st, 2, 'F');
  DeletePersonRecord(st, 1);
  DeletePersonRecord(st, 2);
  // Persons 3 and 4 remain, and the deletions have cleared husband and wife from relationship 1.
  EXPECT_EQ(st.PersonCount, 2);
  EXPECT_EQ(HusbandOf(st, 1), 0);
  EXPECT_EQ(WifeOf(st, 1), 0);
}

// Only a dot in the last part of the path counts, so the one in the folder "b.d" is left alone. A
// dot at the start of a name begins no extension, a name with several dots loses just the last
// part, and a bare dot at the end is replaced.
TEST(ChangeExtension, ReplacesOrAddsTheExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"FAM.GEN", "FAM.BAK"},       {"/a/b/FAM.TXT", "/a/b/FAM.BAK"},
      {"/a/b.d/FAM", "/a/b.d/FAM.BAK"}, {"FAM.OLD.GEN", "FAM.OLD.BAK"},
      {"/a/.hidden", "/a/.hidden.BAK"}, {"FAM.", "FAM.BAK"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ChangeExtension(in, ".BAK"), out) << in;
}

// ---------------------------------------------------------------------------------
// Files

class GenFileTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  // Collects messages over the whole test. Checks of messages.size() therefore count the earlier
  // calls too, including those made through SaveVersions.
  platform::ScriptedPrompts prompts;

  std::string Path(std::string_view name) { return (dir / name).string(); }
  // Sorted because a folder is listed in no fixed order. Names that start with a dot are listed as
  // well, so a comparison with the full list also reveals temporary files left behind.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // A session holding one person with the given last name, named after file.
  void Fill(Session& s, const std::string& file, std::string_view last) {
    // The reset comes first, so that the person, name, position and change mark set below are what
    // the save sees. PutPerson on a session that was not reset would add to the old family.
    ResetStore(s);
    PutPerson(s.store, 1, "M", last);
    s.CurrentFileName = file;
    s.CurrentPerson = 1;
    s.DataChanged = true;
  }
  // Saves one version a name under file, each over the one before.
  void SaveVersions(Session& s, const std::string& file, std::initializer_list<const char*> names) {
    for (const char* last : names) {
      Fill(s, file, last);
      ASSERT_TRUE(SaveGenFile(s, prompts)) << prompts.LastText();
    }
  }
  // Reads with a session and prompts of its own, so that looking into a file disturbs neither the
  // session under test nor its count of messages. A file that does not load gives a text that
  // matches no name used here.
  std::string LastNameIn(const std::string& file) {
    Session t;
    t.CurrentFileName = file;
    platform::ScriptedPrompts quiet;
    if (!LoadGenFile(t, quiet)) return "(not loaded)";
    LoadPerson(t.store, t.extras, t.person, 1);
    return t.person.Field(pfLastName);
  }
};

TEST_F(GenFileTest, SaveOverAFileChangedOnDiskAsksFirst) {
  const std::string file = Path("FAM.GEN");
  Session other;
  SaveVersions(other, file, {"ONE"});
  Session mine;
  mine.CurrentFileName = file;
  ASSERT_TRUE(LoadGenFile(mine, prompts));
  // Saving twice in a row is no change by someone else; neither is the header.
  mine.DataChanged = true;
  ASSERT_TRUE(SaveGenFile(mine, prompts));
  SaveGenHeader(mine);
  ASSERT_TRUE(SaveGenFile(mine, prompts));
  EXPECT_TRUE(prompts.messages.empty());

  // Fill resets the other session before it saves. No question is asked there, although mine has
  // written the file since, as the single message counted below shows.
  SaveVersions(other, file, {"TWO"});  // another window saves meanwhile
  const std::string theirs = ReadFile(file);
  SaveGenHeader(mine);  // leaves their file alone
  EXPECT_EQ(ReadFile(file), theirs);
  mine.DataChanged = true;
  prompts.answers = {platform::Answer::No};
  EXPECT_FALSE(SaveGenFile(mine, prompts));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Caption, "Warning");
  EXPECT_EQ(prompts.messages[0].ButtonSet, platform::Buttons::YesNo);
  EXPECT_EQ(prompts.messages[0].Text, ChangedOnDiskQuestion(file));
  // After the answer No the session still counts as unsaved and the other window's version stays
  // on disk. The answer Yes below then writes mine, which still holds the "ONE" it loaded.
  EXPECT_TRUE(mine.DataChanged);
  EXPECT_EQ(LastNameIn(file), "TWO");
  prompts.answers = {platform::Answer::Yes};
  EXPECT_TRUE(SaveGenFile(mine, prompts));
  EXPECT_EQ(LastNameIn(file), "ONE");
  EXPECT_FALSE(mine.DataChanged);
}

TEST_F(GenFileTest, SaveThenLoad) {
  Session s;
  Fill(s, Path("FAM.GEN"), "ONE");
  ASSERT_TRUE(SaveGenFile(s, prompts));
  EXPECT_FALSE(s.DataChanged);
  EXPECT_EQ(s.CurrentFileName, Path("FAM.GEN"));
  EXPECT_EQ(Files(), std::vector<std::string>{"FAM.GEN"});
  EXPECT_TRUE(prompts.messages.empty());

  Session t;
  t.CurrentFileName = Path("FAM.GEN");
  GenLoadReport report;
  ASSERT_TRUE(LoadGenFile(t, prompts, &report));
  EXPECT_TRUE(report.Problems.empty());
  EXPECT_EQ(t.store.PersonCount, 1);
  EXPECT_EQ(t.CurrentFileName, Path("FAM.GEN"));
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(GenFileTest, SavingTwiceKeepsThePreviousVersionAsBackup) {
  Session s;
  // Each save moves the file before it into the single backup. After the third save "TWO" is the
  // backup and "ONE" is gone.
  SaveVersions(s, Path("FAM.GEN"), {"ONE", "TWO", "THREE"});
  EXPECT_EQ(Files(), (std::vector<std::string>{"FAM.BAK", "FAM.GEN"}));
  EXPECT_EQ(LastNameIn(Path("FAM.GEN")), "THREE");
  EXPECT_EQ(LastNameIn(Path("FAM.BAK")), "TWO");
}

TEST_F(GenFileTest, OtherExtensionBecomesBackupAndTheNameTurnsToGen) {
  WriteFile(dir / "FAM.TXT", "old text");
  Session s;
  Fill(s, Path("FAM.TXT"), "ONE");
  ASSERT_TRUE(SaveGenFile(s, prompts));
  EXPECT_EQ(s.CurrentFileName, Path("FAM.GEN"));
  // The listing shows that FAM.TXT itself is gone: its content has become the backup, byte for
  // byte, though it was no GEN file.
  EXPECT_EQ(Files(), (std::vector<std::string>{"FAM.BAK", "FAM.GEN"}));
  EXPECT_EQ(ReadFile(dir / "FAM.BAK"), "old text");
}

// A shared family file stays shared and a private one private: the new file takes the
// old one's permissions, owner and group. A read-only file is not written at all.
TEST_F(GenFileTest, SaveKeepsModeAndGroupAndRefusesAReadOnlyFile) {
  Session s;
  SaveVersions(s, Path("FAM.GEN"), {"ONE"});
  // Mode 0460: the owner may not write but the group may. A save still goes ahead with it, while
  // 0440 further down is refused.
  const auto mode = fs::perms::owner_read | fs::perms::group_read | fs::perms::group_write;
  fs::permissions(dir / "FAM.GEN", mode);
  // Another group than the user's own: any, for the system's administrator; else one the
  // user is a member of.
  gid_t group = ::getegid();
  if (::geteuid() == 0) {
    group = 4242;
  } else {
    // If the user belongs to no second group, group stays the user's own and the check on the
    // group holds trivially.
    gid_t groups[64];
    const int n = ::getgroups(64, groups);
    for (int i = 0; i < n; ++i)
      if (groups[i] != group) group = groups[i];
  }
  // An owner of -1 tells chown to leave the owner as it is and change the group alone.
  ASSERT_EQ(::chown(Path("FAM.GEN").c_str(), static_cast<uid_t>(-1), group), 0);
  SaveVersions(s, Path("FAM.GEN"), {"TWO"});
  struct stat st;
  ASSERT_EQ(::stat(Path("FAM.GEN").c_str(), &st), 0);
  EXPECT_EQ(fs::status(dir / "FAM.GEN").permissions(), mode);
  EXPECT_EQ(st.st_gid, group);
  EXPECT_EQ(LastNameIn(Path("FAM.BAK")), "ONE");

  fs::permissions(dir / "FAM.GEN", fs::perms::owner_read | fs::perms::group_read);
  const std::string before = ReadFile(dir / "FAM.GEN"), backup = ReadFile(dir / "FAM.BAK");
  // Fill sets DataChanged, so the check after the refused save shows that the mark was kept and
  // the work still counts as unsaved.
  Fill(s, Path("FAM.GEN"), "THREE");
  EXPECT_FALSE(SaveGenFile(s, prompts));
  EXPECT_EQ(prompts.LastText(), "Change file from Read only and try again");
  EXPECT_TRUE(s.DataChanged);
  EXPECT_EQ(ReadFile(dir / "FAM.GEN"), before);
  EXPECT_EQ(ReadFile(dir / "FAM.BAK"), backup);
  EXPECT_EQ(fs::status(dir / "FAM.GEN").permissions(), fs::perms::owner_read | fs::perms::group_read);
}

// Through a symbolic link the file it points to is saved, with its backup beside it; the
// link stays a link, and the family keeps the name it was opened by.
TEST_F(GenFileTest, SaveThroughALinkWritesTheFileItPointsTo) {
  fs::create_directories(dir / "real");
  fs::create_directories(dir / "links");
  // The target is relative to the folder of the link, not to the working directory, and does not
  // exist yet. A save has to resolve it from there.
  fs::create_symlink("../real/S.GEN", dir / "links" / "link.GEN");
  Session s;
  SaveVersions(s, Path("links/link.GEN"), {"ONE", "TWO", "THREE"});  // the first makes S.GEN
  EXPECT_EQ(s.CurrentFileName, Path("links/link.GEN"));
  EXPECT_TRUE(fs::is_symlink(dir / "links" / "link.GEN"));
  EXPECT_EQ(fs::read_symlink(dir / "links" / "link.GEN"), "../real/S.GEN");
  EXPECT_EQ(LastNameIn(Path("real/S.GEN")), "THREE");
  EXPECT_EQ(LastNameIn(Path("real/S.BAK")), "TWO");
  // Listing both folders shows that neither a backup nor a temporary file was put beside the link.
  std::vector<std::string> links;
  for (const auto& e : fs::directory_iterator(dir / "links")) links.push_back(e.path().filename());
  EXPECT_EQ(links, std::vector<std::string>{"link.GEN"});
  std::vector<std::string> real;
  for (const auto& e : fs::directory_iterator(dir / "real")) real.push_back(e.path().filename());
  std::sort(real.begin(), real.end());
  EXPECT_EQ(real, (std::vector<std::string>{"S.BAK", "S.GEN"}));

  // A save by the file's own name is a change on disk for the name of the link.
  Session other;
  SaveVersions(other, Path("real/S.GEN"), {"FOUR"});
  s.DataChanged = true;
  prompts.answers = {platform::Answer::No};
  EXPECT_FALSE(SaveGenFile(s, prompts));
  EXPECT_EQ(prompts.LastText(), ChangedOnDiskQuestion(Path("links/link.GEN")));
  EXPECT_EQ(LastNameIn(Path("real/S.GEN")), "FOUR");
}

// A save that was killed leaves its unfinished files; the next save of the file removes
// them, but not the files of a save that is still running (it holds them).
TEST_F(GenFileTest, LeftoversOfAKilledSaveGoWithTheNextSave) {
  Session s;
  SaveVersions(s, Path("FAM.GEN"), {"ONE"});
  // The first two are unfinished files of the family file and of its backup, and both must go. The
  // last one shares the beginning of the name but lacks the ".saving-" part, so it must stay.
  WriteFile(dir / ".FAM.GEN.saving-a1B2c3", "half a family");
  WriteFile(dir / ".FAM.BAK.saving-d4E5f6", "an old one");
  WriteFile(dir / ".FAM.GEN.saving-g7H8i9", "still being written");
  WriteFile(dir / ".FAM.GEN.notes", "not a save's");
  const int running = ::open(Path(".FAM.GEN.saving-g7H8i9").c_str(), O_RDONLY);
  ASSERT_GE(running, 0);
  // A flock lock belongs to the open file, not to the process. Holding it through this descriptor
  // therefore keeps out a save in the same process, just as a second running program would.
  ASSERT_EQ(::flock(running, LOCK_EX), 0);
  SaveVersions(s, Path("FAM.GEN"), {"TWO"});
  ::close(running);
  EXPECT_EQ(Files(), (std::vector<std::string>{".FAM.GEN.notes", ".FAM.GEN.saving-g7H8i9", "FAM.BAK",
                                               "FAM.GEN"}));
}

// Where no hard link can be made (here: a file of another user that this one may not
// write, which the system's link protection keeps from being linked), the backup is a
// copy.
TEST_F(GenFileTest, BackupIsACopyWhereTheFileCannotBeLinked) {
  if (::geteuid() != 0 || ReadFile("/proc/sys/fs/protected_hardlinks").rfind("1", 0) != 0)
    GTEST_SKIP() << "needs the administrator, to save as another user, and link protection";
  Session s;
  SaveVersions(s, Path("FAM.GEN"), {"ONE"});
  // The other user must be able to create and replace files in this folder. The family file itself
  // gets 0644, which that user can read but not write.
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(dir / "FAM.GEN", fs::perms::owner_read | fs::perms::owner_write |
                                       fs::perms::group_read | fs::perms::others_read);
  const std::string before = ReadFile(dir / "FAM.GEN");
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  // The child saves under another user and reports through its exit code. The group is changed
  // before the user, because after giving up the administrator's rights it could no longer be
  // changed. Leaving with _exit skips the destructors, which would otherwise run on the parent's
  // scratch folder.
  if (other == 0) {
    platform::SilentPrompts silent;
    Fill(s, Path("FAM.GEN"), "TWO");
    ::_exit(::setgid(65534) == 0 && ::setuid(65534) == 0 && SaveGenFile(s, silent) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(LastNameIn(Path("FAM.GEN")), "TWO");
  EXPECT_EQ(ReadFile(dir / "FAM.BAK"), before);
  struct stat st;
  ASSERT_EQ(::stat(Path("FAM.BAK").c_str(), &st), 0);
  EXPECT_EQ(st.st_nlink, 1u);
  EXPECT_EQ(Files(), (std::vector<std::string>{"FAM.BAK", "FAM.GEN"}));
}

TEST_F(GenFileTest, ABackupThatIsAFolderStopsTheSaveAndNamesTheFile) {
  Session s;
  SaveVersions(s, Path("FAM.GEN"), {"ONE"});
  // Even an empty folder stands in the way of the backup. The save has to notice it before the
  // family file is touched, which the unchanged bytes and the listing confirm.
  fs::create_directory(dir / "FAM.BAK");
  const std::string before = ReadFile(dir / "FAM.GEN");
  Fill(s, Path("FAM.GEN"), "TWO");
  EXPECT_FALSE(SaveGenFile(s, prompts));
  EXPECT_EQ(prompts.LastText(), "Could not save \"" + Path("FAM.GEN") + "\": the backup \"" +
                                    Path("FAM.BAK") + "\" is a folder. The file on disk has not been changed.");
  EXPECT_TRUE(s.DataChanged);
  EXPECT_EQ(ReadFile(dir / "FAM.GEN"), before);
  EXPECT_EQ(Files(), (std::vector<std::string>{"FAM.BAK", "FAM.GEN"}));
}

// The family file is there and whole at every moment of a save: a reader never misses
// it, and a save killed at any moment leaves the file and its backup loadable.
TEST_F(GenFileTest, ASaveKilledAtAnyMomentLeavesTheFileWhole) {
  constexpr int Persons = 3000, Rounds = 20;
  const std::string file = Path("FAM.GEN");
  // Gives each person the version as last name, so that a file made of two different saves can be
  // recognised.
  auto family = [&](Session& s, int version) {
    ResetStore(s);
    for (PersonNo n = 1; n <= Persons; ++n)
      PutPerson(s.store, n, "F", "V" + std::to_string(version), "Person " + std::to_string(n));
    s.store.PersonCount = Persons;
    s.CurrentFileName = file;
    s.DataChanged = true;
  };
  // Loads whole: every person, the same version throughout, nothing repaired.
  auto whole = [&](const std::string& name) -> ::testing::AssertionResult {
    std::ifstream in(name, std::ios::binary);
    if (!in) return ::testing::AssertionFailure() << name << " is missing";
    Session t;
    GenLoadReport report;
    if (ReadGen(in, t, report) != GenReadResult::Loaded || !report.Problems.empty() ||
        t.store.PersonCount != Persons)
      return ::testing::AssertionFailure() << name << " is not whole";
    // Comparing the first and the last person is enough to spot a file whose beginning and end
    // come from different versions; the count and the empty report cover the records between.
    LoadPerson(t.store, t.extras, t.person, 1);
    const std::string first = t.person.Field(pfLastName);
    LoadPerson(t.store, t.extras, t.person, Persons);
    if (t.person.Field(pfLastName) != first) return ::testing::AssertionFailure() << name << " is mixed";
    return ::testing::AssertionSuccess();
  };
  Session s;
  family(s, 0);
  platform::SilentPrompts silent;
  ASSERT_TRUE(SaveGenFile(s, silent));

  // Seeding with the process number makes the moments of the kill differ from run to run.
  std::srand(static_cast<unsigned>(::getpid()));
  int reads = 0;
  for (int round = 0; round < Rounds; ++round) {
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
      // The child saves without end and leaves by itself only if a save fails. It works on its own
      // copy of the session, so the parent's s is not changed by these versions.
      for (int version = 1;; ++version) {
        family(s, version);
        if (!SaveGenFile(s, silent)) ::_exit(1);
      }
    }
    // The kill comes after 0 to just under 40 milliseconds, at a random point within one of the
    // saves.
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::microseconds(std::rand() % 40000);
    ::testing::AssertionResult read = ::testing::AssertionSuccess();
    // A failed read just ends the loop. Asserting in here would leave the test before the kill and
    // the wait, and the child would go on saving.
    while (read && std::chrono::steady_clock::now() < until) {
      read = whole(file);
      ++reads;
    }
    ::kill(saver, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    ASSERT_TRUE(read) << "read " << reads << " in round " << round;
    // An exit without a signal means that the child came to _exit(1), so one of its saves was
    // refused.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver failed";
    ASSERT_TRUE(whole(file)) << "after round " << round;
    // The very first save had no earlier file to keep, so a child killed early in the first round
    // may leave no backup.
    if (fs::exists(dir / "FAM.BAK")) {
      ASSERT_TRUE(whole(Path("FAM.BAK"))) << "after round " << round;
    }
  }
  // One undisturbed save must clear away what the killed ones left, so the final listing holds
  // just the file and its backup.
  family(s, 99);
  ASSERT_TRUE(SaveGenFile(s, silent));

  EXPECT_EQ(Files(), (std::vector<std::string>{"FAM.BAK", "FAM.GEN"}));
}

TEST_F(GenFileTest, LowerCaseExtensionKeepsItsCase) {
  Session s;
  SaveVersions(s, Path("fam.gen"), {"ONE", "TWO"});
  EXPECT_EQ(s.CurrentFileName, Path("fam.gen"));
  // The backup takes its lower case from the old extension too: fam.bak, not fam.BAK.
  EXPECT_EQ(Files(), (std::vector<std::string>{"fam.bak", "fam.gen"}));
}

TEST_F(GenFileTest, SavingTheOpenedBackupWritesTheGenBesideIt) {
  Session s;
  SaveVersions(s, Path("FAM.GEN"), {"ONE", "TWO"});
  // Before this save the file holds "TWO" and the backup "ONE". Saving under the backup's name
  // writes "THREE" to the GEN file and leaves the backup as it was, so the version opened by the
  // user is still there.
  SaveVersions(s, Path("FAM.BAK"), {"THREE"});
  EXPECT_EQ(s.CurrentFileName, Path("FAM.GEN"));
  EXPECT_EQ(LastNameIn(Path("FAM.GEN")), "THREE");
  EXPECT_EQ(LastNameIn(Path("FAM.BAK")), "ONE");
}

// A write that fails part way (here: the file size limit, as a full disk would) leaves
// the file, the backup and DataChanged as they were and leaves no temporary file.
TEST_F(GenFileTest, FailedWriteChangesNothingOnDisk) {
  Session s;
  SaveVersions(s, Path("FAM.GEN"), {"ONE", "TWO"});
  const std::string gen = ReadFile(dir / "FAM.GEN"), bak = ReadFile(dir / "FAM.BAK");

  Fill(s, Path("FAM.GEN"), "THREE");
  PersonBuffer b;
  ClearPerson(b);
  b.SetField(pfSex, "F");
  // Makes the file far larger than the 4096 bytes allowed below, so the write starts and then
  // fails part way.
  b.SetNotes(std::string(20000, 'x'));
  StorePerson(s.store, s.extras, b, 2);
  ++s.store.PersonCount;

  bool saved;
  {
    // The limit ends with this block, so the reading and reporting further down run without it.
    test::FileSizeLimit limit(4096);
    saved = SaveGenFile(s, prompts);
  }

  EXPECT_FALSE(saved);
  EXPECT_TRUE(s.DataChanged);
  EXPECT_EQ(Files(), (std::vector<std::string>{"FAM.BAK", "FAM.GEN"}));
  EXPECT_EQ(ReadFile(dir / "FAM.GEN"), gen);
  EXPECT_EQ(ReadFile(dir / "FAM.BAK"), bak);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Caption, "Error");
  EXPECT_EQ(prompts.messages[0].ButtonSet, platform::Buttons::Ok);
  EXPECT_NE(prompts.messages[0].Text.find(Path("FAM.GEN")), std::string::npos);
  EXPECT_NE(prompts.messages[0].Text.find("File too large"), std::string::npos)
      << prompts.messages[0].Text;
}

TEST_F(GenFileTest, SaveIntoMissingFolderFails) {
  Session s;
  Fill(s, Path("gone/FAM.GEN"), "ONE");
  EXPECT_FALSE(SaveGenFile(s, prompts));
  EXPECT_TRUE(s.DataChanged);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Caption, "Error");
  EXPECT_NE(prompts.messages[0].Text.find("No such file or directory"), std::string::npos);
  // The missing folder is not created by the attempt.
  EXPECT_TRUE(Files().empty());
}

TEST_F(GenFileTest, ReadOnlyFileIsNotLoadedAndLeavesNoFileOpen) {
  Session s;
  Fill(s, Path("FAM.GEN"), "ONE");
  ASSERT_TRUE(SaveGenFile(s, prompts));
  const std::string before = ReadFile(dir / "FAM.GEN");
  fs::permissions(dir / "FAM.GEN", fs::perms::owner_read | fs::perms::group_read);

  Session t;
  t.CurrentFileName = Path("FAM.GEN");
  EXPECT_FALSE(LoadGenFile(t, prompts));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Text, "Change file from Read only and try again");
  EXPECT_EQ(prompts.messages[0].Caption, "Error");
  EXPECT_EQ(t.store.PersonCount, 0);
  // A refused load clears the name, so that a later save of this still empty session cannot
  // replace the file it failed to open.
  EXPECT_TRUE(t.CurrentFileName.empty());

  // A save now has no file to rotate: the user's file stays as it is.
  EXPECT_FALSE(SaveGenFile(t, prompts));
  EXPECT_EQ(ReadFile(dir / "FAM.GEN"), before);
  EXPECT_EQ(Files(), std::vector<std::string>{"FAM.GEN"});

  // Nor does the header of a read-only file change.
  s.CurrentPerson = 9;
  SaveGenHeader(s);
  EXPECT_EQ(ReadFile(dir / "FAM.GEN"), before);
}

TEST_F(GenFileTest, MissingAndForeignFiles) {
  // The literal of SHORT.GEN is split after \x02 because a hex escape takes in the digits that
  // follow, and "\x023" would be a single character. TEXT.GEN is longer than a header, so it is
  // refused for its content and not for its size.
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file at all
    const char* message;
  } cases[] = {
      {"NONE.GEN", nullptr, "No such file or directory"},
      {"SHORT.GEN", "I\x02" "3 ", "Not a GEN file"},
      {"TEXT.GEN", "0 HEAD\n1 SOUR X\n0 TRLR\n........................................"
                   "...................................", "Not a GEN file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.content) WriteFile(dir / c.name, c.content);
    Session s;
    s.CurrentFileName = Path(c.name);
    // A value left over from an earlier family; the failed load has to reset the header to zero
    // bookmarks.
    s.header.BookmarkCount = 3;
    platform::ScriptedPrompts p;
    EXPECT_FALSE(LoadGenFile(s, p));
    EXPECT_TRUE(s.CurrentFileName.empty());
    EXPECT_EQ(s.header.BookmarkCount, 0);
    ASSERT_EQ(p.messages.size(), 1u);
    EXPECT_EQ(p.messages[0].Caption, "Error");
    EXPECT_NE(p.messages[0].Text.find(c.message), std::string::npos) << p.messages[0].Text;
  }
}

TEST_F(GenFileTest, DamagedFileLoadsWithAWarning) {
  WriteFile(dir / "BAD.GEN", NewHeader() + FilePerson("00 00") + FilePerson("01 00") +
                                 FilePerson("01 00"));
  Session s;
  s.CurrentFileName = Path("BAD.GEN");
  GenLoadReport report;
  ASSERT_TRUE(LoadGenFile(s, prompts, &report));
  // Of the three records, number 0 is out of range and the second number 1 is a repeat. One person
  // remains, and a single message names both problems.
  EXPECT_EQ(report.Problems.size(), 2u);
  EXPECT_EQ(s.store.PersonCount, 1);
  EXPECT_EQ(s.CurrentFileName, Path("BAD.GEN"));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Caption, "Warning");
  EXPECT_EQ(prompts.messages[0].ButtonSet, platform::Buttons::Ok);
  EXPECT_NE(prompts.messages[0].Text.find("Person record 0 skipped"), std::string::npos);
  EXPECT_NE(prompts.messages[0].Text.find("occurs twice"), std::string::npos);
}

TEST_F(GenFileTest, SaveGenHeaderRewritesOnlyTheHeader) {
  Session s;
  Fill(s, Path("FAM.GEN"), "ONE");
  ASSERT_TRUE(SaveGenFile(s, prompts));
  const std::string before = ReadFile(dir / "FAM.GEN");
  // Changes the store without a full save. The record must not reach the file, although the header
  // written next names person 2 as the current one.
  PutPerson(s.store, 2, "F", "NOT SAVED");
  s.CurrentPerson = 2;
  s.header.BookmarkCount = 1;
  s.header.Bookmarks[0] = 2;
  SaveGenHeader(s);
  std::string after = ReadFile(dir / "FAM.GEN");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(75), before.substr(75));
  // Person 2, relationship 0, one bookmark, and that bookmark is 2.
  EXPECT_EQ(ToHex(after.substr(29, 8)), "02 00 00 00 01 00 02 00");

  // A file that has gone is not created again.
  s.CurrentFileName = Path("GONE.GEN");
  SaveGenHeader(s);
  EXPECT_FALSE(fs::exists(dir / "GONE.GEN"));
}

// Damaged files and inputs from the fuzzer's corpus: each loads (or is refused) without a
// fault, and what loads saves and reloads to the same bytes.
TEST(GenRegression, StoredDamagedFilesLoadSafely) {
  fs::path folder = test::TestDataDir() / "genfile";
  if (!fs::exists(folder)) GTEST_SKIP() << "no regression files";
  for (const auto& e : fs::directory_iterator(folder)) {
    SCOPED_TRACE(e.path().filename().string());
    Session s;
    GenLoadReport report;
    std::istringstream in(ReadFile(e.path()));
    // A refused file is a good result too; the steps below apply only to what was loaded.
    if (ReadGen(in, s, report) != GenReadResult::Loaded) continue;
    // Brings PersonScanLimit up to date with the loaded records before the loop relies on it. The
    // counter is wider than the two-byte numbers of the file, so the loop would also end at a
    // limit of 65535.
    s.store.UpdateScanLimits();
    for (unsigned p = 1; p <= s.store.PersonScanLimit; ++p)
      if (s.store.PersonAt(p)) {
        RelationshipsOf(s.store, static_cast<PersonNo>(p));
        LoadPersonLineSubst(s, static_cast<PersonNo>(p));
      }
    SortAllChildren(s.store);
    // The first save is the measure, not the stored file: loading may have repaired or dropped
    // records and the sort may have changed links. From here on another load and save must change
    // nothing.
    std::string once = Save(s);
    Session t;
    Load(t, once);
    EXPECT_EQ(Save(t), once);
  }
}

}  // namespace
}  // namespace norv
