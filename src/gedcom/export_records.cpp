#include "gedcom/export_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/codepage.h"
#include "core/dates.h"
#include "core/extras.h"
#include "core/unicode.h"
#include "gedcom/gedcom_date.h"
#include "gedcom/gedcom_lines.h"

namespace norv::gedcom_export {

namespace {

constexpr std::size_t NoteWidth = 72;

constexpr std::array<const char*, 13> EnglishMonths = {
    "", "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Today as a GEDCOM date ("5 MAR 1997"), for the header.
std::string HeaderDate(const DateContext& dates) {
  const DateParts today = StoredDateToParts(TodayStoredDate(dates));
  const char* month = today.Month >= 1 && today.Month <= 12 ? EnglishMonths[today.Month] : "???";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d %s %d", today.Day, month, today.Year);
  return buf;
}

// Field numbers of an event's sub-lines; 0 where the event has no such line (field 0 is
// always empty).
struct EventFields {
  int Date = 0;
  int Place = 0;
  int Cause = 0;
  int Source = 0;
};

// Records lie wherever the heap put them; asking for the ones a few numbers ahead hides
// the wait for memory behind the work on the current one.
constexpr unsigned PrefetchDistance = 24;
void Prefetch(const std::uint8_t* rec) {
  if (!rec) return;
  for (std::size_t line = 0; line < 256; line += 64) __builtin_prefetch(rec + line);
}

template <class Out, std::size_t N>
void LineIf(Out& out, const char (&tag)[N], std::string_view value) {
  if (!value.empty()) out.Line(tag, value);
}

// The most a record's own lines can take: every byte of the record gives at most nine
// (a lone CR in the notes is a whole "2 CONT " line), and the tags and dates of the
// lines that the record's fields open stay well within the rest.
std::size_t RunRoom(const std::uint8_t* rec, const RecordExtras* extras) {
  return 4096 + 9 * (std::size_t{GetWord(rec, 0)} + PersonTexts::TrueTextBytes(extras));
}
// The lines before a record's list of relationships or children: a few fields of
// fixed widths.
constexpr std::size_t HeadRoom = 1024;

// "2 DATE " and the stored date as a GEDCOM date, built in place; a date with nothing in it
// writes no line.
template <class Out>
void DateLine(Out& out, std::string_view stored) {
  char* const line = out.Reserve(32);
  char* const date = Put(line, "2 DATE ");
  if (const std::size_t n = GedcomDateInto(date, stored); n != 0) out.EndLine(date + n);
}

// An event opens when any of its date, place, cause and source is given, so that a
// source recorded without a date or place is not lost.
template <class Texts>
bool Opens(const Texts& t, EventFields f) {
  return !t[f.Date].empty() || !t[f.Place].empty() || !t[f.Cause].empty() ||
         !t[f.Source].empty();
}
template <class Out, class Texts>
void SubLines(Out& out, const Texts& t, EventFields f) {
  if (!t[f.Date].empty()) DateLine(out, t[f.Date]);
  LineIf(out, "2 PLAC ", t[f.Place]);
  LineIf(out, "2 CAUS ", t[f.Cause]);
  // Inline source text; one that begins with "@" has it doubled, so that no reader takes
  // it for a pointer to a record.
  if (std::string_view source = t[f.Source]; !source.empty())
    out.Line(source[0] == '@' ? "2 SOUR @" : "2 SOUR ", source);
}
template <class Out, class Texts, std::size_t N>
void Event(Out& out, const Texts& t, const char (&head)[N], EventFields f) {
  if (!Opens(t, f)) return;
  out.Line(head);
  SubLines(out, t, f);
}

// Notes as a "1 NOTE " line and further lines of at most 72 characters each: a line of
// the notes is cut after its last blank within the first 72 characters, or at 72 when
// it has no blank there; a wrapped piece keeps its trailing blank. A piece after a line
// break goes on "2 CONT " (a new line), one after a wrap on "2 CONC " (the same line
// goes on), so that every reader joins the pieces back as they were.
void WriteNoteLines(LineCursor& out, std::string_view notes, const Utf8Table* utf8, bool unicode) {
  const std::size_t length = notes.size();
  enum { First, NewLine, SameLine } joint = First;
  std::size_t start = 0;
  while (start < length) {
    // The piece ends at the first break within 72 characters, else after the last blank
    // of the 72 (one at index 0 does not count), else after the 72. Notes in UTF-8 (a
    // true text) count characters and are never cut inside one.
    const char* from = notes.data() + start;
    std::size_t limit = std::min(NoteWidth, length - start);
    if (unicode) {
      limit = CutCharacters(notes.substr(start, 4 * NoteWidth), NoteWidth).size();
      // A letter with more marks than fit is cut between its marks all the same.
      if (limit == 0) {
        std::size_t k = start;
        for (std::size_t chars = 0; k < length && chars < NoteWidth; ++chars)
          do ++k;
          while (k < length && (static_cast<unsigned char>(notes[k]) & 0xC0) == 0x80);
        limit = k - start;
      }
    }
    const void* cr = std::memchr(from, '\r', limit);
    const std::size_t crAt =
        cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - from) : limit;
    const void* lf = std::memchr(from, '\n', crAt);
    const std::size_t i = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : crAt;
    const std::size_t pos = start + i;
    std::size_t piece = i;
    std::size_t next = start + i;
    const bool lineBreak = pos < length && IsBreak(notes[pos]);
    if (lineBreak) {
      next = pos + BreakLength(notes, pos);
    } else if (pos < length && i > 1) {
      if (const void* blank = ::memrchr(from + 1, ' ', i - 1)) {
        piece = static_cast<std::size_t>(static_cast<const char*>(blank) - from) + 1;
        next = start + piece;
      }
    }
    // A first piece that begins with "@" has it doubled: no pointer to a note record.
    const bool at = joint == First && notes[start] == '@';
    out.Line(at                 ? "1 NOTE @"
             : joint == First   ? "1 NOTE "
             : joint == NewLine ? "2 CONT "
                                : "2 CONC ",
             Encoded{notes.substr(start, piece), utf8});
    joint = lineBreak ? NewLine : SameLine;
    start = next;
  }
  // A break at the very end leaves an empty last line.
  if (joint == NewLine) out.Line("2 CONT ");
}

// The address as the editor's address box holds it: one line per line break, so a break
// at the very end gives an empty last line.
void WriteAddress(LineCursor& out, std::string_view text) {
  bool first = true;
  std::size_t start = 0;
  while (true) {
    std::size_t pos = start;
    while (pos < text.size() && !IsBreak(text[pos])) ++pos;
    out.Line(first ? "1 ADDR " : "2 CONT ", text.substr(start, pos - start));
    first = false;
    if (pos >= text.size()) break;
    start = pos + BreakLength(text, pos);
  }
}

// Whether a relationship holds a field, notes or its divorce: its strings take more than
// their length bytes.
bool HoldsAnything(const std::uint8_t* rel) {
  const char divorced = static_cast<char>(rel[rel_offset::Divorced]);
  return GetWord(rel, rel_offset::TotalLength) > RelationshipHeaderSize + rel[rel_offset::StringCount] ||
         (divorced != ' ' && divorced != '\0');
}

}  // namespace

ExportTables::ExportTables(const Options& options, GedcomVersion version, std::string today)
    : Charset(version == GedcomVersion::V70 ? GedcomExportCharset::Utf8 : ExportCharset(options)),
      Version7(version == GedcomVersion::V70),
      Today(std::move(today)) {
  if (Charset == GedcomExportCharset::Utf8) Utf8 = MakeUtf8Table();
  if (Charset == GedcomExportCharset::IbmPc) {
    std::string table(256, '\0');
    for (std::size_t b = 0; b < table.size(); ++b) table[b] = static_cast<char>(b);
    AnsiToOem(table);
    for (std::size_t b = 0; b < table.size(); ++b) Oem[b] = static_cast<std::uint8_t>(table[b]);
    // A byte the OEM page has exactly comes back from it as itself.
    std::string back = table;
    OemToAnsi(back);
    for (std::size_t b = 0; b < table.size(); ++b) OemExact[b] = static_cast<unsigned char>(back[b]) == b;
  }
}


void ExportTables::ReadLinks(const RecordStore& st) {
  for (unsigned n = 1; n <= st.RelScanLimit; ++n) {
    if (const std::uint8_t* ahead = st.RelationshipAt(n + PrefetchDistance))
      __builtin_prefetch(ahead);
    const std::uint8_t* rel = st.RelationshipAt(n);
    if (!rel) continue;
    // One that links nobody is written when it holds anything at all (its notes, say), so
    // that it stays a relationship.
    const bool written =
        rel[rel_offset::Mark] != BlankMark &&
        (GetWord(rel, rel_offset::Husband) != 0 || GetWord(rel, rel_offset::Wife) != 0 ||
         GetWord(rel, rel_offset::FirstChild) != 0 || HoldsAnything(rel) ||
         (Extras && Extras->Relationship(static_cast<RelNo>(n))));
    Rel[n] = {written ? Linked::Written : Linked::Present,
              GetWord(rel, rel_offset::HusbandNextRel), GetWord(rel, rel_offset::WifeNextRel)};
  }
  for (unsigned n = 1; n <= st.PersonScanLimit; ++n) {
    if (const std::uint8_t* ahead = st.PersonAt(n + PrefetchDistance)) __builtin_prefetch(ahead);
    const std::uint8_t* rec = st.PersonAt(n);
    if (!rec) continue;
    const bool marked = rec[person_offset::Mark] != BlankMark;
    Whole = Whole && marked;
    Person[n] = {marked ? Linked::Written : Linked::Present,
                 GetWord(rec, person_offset::NextSibling), 0};
  }
}

void GedcomWriter::WriteHeader(const Session& s) {
  if (v7_) return WriteHeader7(s);
  Line("0 HEAD");
  Line("1 SOUR NORV");
  if (!s.options.SUBM.empty()) Line("1 SUBM @S0@");
  Line("1 GEDC");
  Line("2 VERS 5.5.1");
  Line("2 FORM LINEAGE-LINKED");
  switch (charset_) {
    case GedcomExportCharset::Utf8: Line("1 CHAR UTF-8"); break;
    case GedcomExportCharset::Ansi: Line("1 CHAR ANSI"); break;
    case GedcomExportCharset::IbmPc: Line("1 CHAR IBMPC"); break;
  }
  Line("1 DATE ", std::string_view(HeaderDate(s.dates)));
}

void GedcomWriter::WriteSubmitter(const Options& o) {
  if (v7_) return WriteSubmitter7(o);
  if (o.SUBM.empty()) return;
  std::string text;
  auto line = [&](std::string_view tag, const std::string& value) {
    text = ToWindows1252(value);  // the settings' UTF-8 in the records' bytes
    std::replace_if(text.begin(), text.end(), IsBreak, ' ');
    char* p = out_->Reserve(tag.size() + 3 * text.size() + 2);
    p = Put(p, tag);
    p = Put(p, Encoded{text, Utf8()});
    out_->EndLine(p);
  };
  Line("0 @S0@ SUBM");
  line("1 NAME ", o.SUBM);
  line("1 ADDR ", o.GEDAdd1);
  line("2 CONT ", o.GEDAdd2);
  line("2 CONT ", o.GEDAdd3);
  line("2 CONT ", o.GEDEmail);
  line("1 PHON ", o.GEDPhone);
}

void GedcomWriter::WritePersons(const RecordStore& st, unsigned first, unsigned last) {
  store_ = &st;
  for (unsigned n = first; n <= last; ++n) {
    Prefetch(st.PersonAt(n + PrefetchDistance));
    if (person_[n].State != Linked::Written) continue;
    if (v7_)
      WritePerson7(static_cast<PersonNo>(n), st.PersonAt(n));
    else
      WritePerson(static_cast<PersonNo>(n), st.PersonAt(n));
  }
}

void GedcomWriter::WriteRelationships(const RecordStore& st, unsigned first, unsigned last) {
  store_ = &st;
  for (unsigned n = first; n <= last; ++n) {
    Prefetch(st.RelationshipAt(n + PrefetchDistance));
    if (rel_[n].State != Linked::Written) continue;
    if (v7_)
      WriteRelationship7(static_cast<RelNo>(n), st.RelationshipAt(n));
    else
      WriteRelationship(static_cast<RelNo>(n), st.RelationshipAt(n));
  }
}

void GedcomWriter::WritePerson(PersonNo n, const std::uint8_t* rec) {
  if (tables_.Extras)
    if (const RecordExtras* x = tables_.Extras->Person(n)) return WritePersonExtras(n, rec, *x);
  PersonTexts& t = personTexts_;
  const RecordExtras* extras = PersonExtras(n);
  DecodeTexts(t, rec, extras);
  LineCursor head = out_->Run(HeadRoom);
  head.Line("0 @I", Number{n}, "@ INDI");
  head.Line("1 NAME ", t[pfFirstName], " /", t[pfLastName], "/");
  LineIf(head, "1 TITL ", t[pfTitle]);
  // M or F; an unknown sex is said so, never a value of blanks.
  if (t[pfSex] == "M" || t[pfSex] == "F")
    head.Line("1 SEX ", t[pfSex]);
  else
    head.Line("1 SEX U");
  LineIf(head, "1 REFN ", t[pfREFN]);
  out_->EndRun(head);
  // The person's relationships in list order: the husband's next-links for a man, the
  // wife's otherwise. A list can be as long as there are relationships.
  const bool male = rec[person_offset::Sex] == 'M';
  guard_.Start();
  for (RelNo r = GetWord(rec, person_offset::FirstSpouseRel); r != 0;) {
    const Links& rel = rel_[r];
    if (rel.State == Linked::Missing || guard_.Repeat(r)) break;
    if (rel.State == Linked::Written) Line("1 FAMS @F", Number{r}, "@");
    r = male ? rel.Next : rel.WifeNext;
  }

  LineCursor out = out_->Run(RunRoom(rec, extras));
  if (RelNo p = GetWord(rec, person_offset::ParentsRel); rel_[p].State == Linked::Written)
    out.Line("1 FAMC @F", Number{p}, "@");
  Event(out, t, "1 BIRT", {pfDateOfBirth, pfPlaceOfBirth, 0, pfSourceOfBirth});
  Event(out, t, "1 DEAT", {pfDateOfDeath, pfPlaceOfDeath, pfCauseOfDeath, pfSourceOfDeath});
  Event(out, t, "1 CHR", {pfDateOfChristening, pfPlaceOfChristening, 0, pfSourceOfChristening});
  Event(out, t, "1 BURI", {pfDateOfBurial, pfPlaceOfBurial, 0, pfSourceOfBurial});
  LineIf(out, "1 RELI ", t[pfReligion]);
  LineIf(out, "1 OCCU ", t[pfOccupation]);
  if (!t[pfPlaceOfAddress].empty()) WriteAddress(out, t[pfPlaceOfAddress]);
  LineIf(out, "1 PHON ", t[pfPhone]);
  LineIf(out, "1 AFN ", t[pfAFN]);
  Event(out, t, "1 BAPL", {pfDateOfLdsBaptism, pfPlaceOfLdsBaptism, 0, pfSourceOfLdsBaptism});
  Event(out, t, "1 ENDL", {pfDateOfEndowment, pfPlaceOfEndowment, 0, pfSourceOfEndowment});
  Event(out, t, "1 SLGC", {pfDateSealToParents, pfPlaceSealToParents, 0, pfSourceSealToParents});
  WriteNoteLines(out, t.Notes(), t.Ascii() || t.NotesUnicode() ? nullptr : Utf8(), t.NotesUnicode());
  out_->EndRun(out);
}

void GedcomWriter::WriteRelationship(RelNo r, const std::uint8_t* rec) {
  if (tables_.Extras)
    if (const RecordExtras* x = tables_.Extras->Relationship(r))
      return WriteRelationshipExtras(r, rec, *x);
  RelationshipTexts& t = relTexts_;
  const RecordExtras* extras = RelationshipExtras(r);
  DecodeTexts(t, rec, extras);
  LineCursor head = out_->Run(HeadRoom);
  head.Line("0 @F", Number{r}, "@ FAM");
  // Every person is known by now: the persons were written first.
  if (PersonNo h = GetWord(rec, rel_offset::Husband); person_[h].State == Linked::Written)
    head.Line("1 HUSB @I", Number{h}, "@");
  if (PersonNo w = GetWord(rec, rel_offset::Wife); person_[w].State == Linked::Written)
    head.Line("1 WIFE @I", Number{w}, "@");
  out_->EndRun(head);
  guard_.Start();
  for (PersonNo c = GetWord(rec, rel_offset::FirstChild); c != 0;) {
    const Links& child = person_[c];
    if (child.State == Linked::Missing || guard_.Repeat(c)) break;
    if (child.State == Linked::Written) Line("1 CHIL @I", Number{c}, "@");
    c = child.Next;
  }

  LineCursor out = out_->Run(RunRoom(rec, extras));
  const EventFields marriage{rfDateOfRel, rfPlaceOfRel, 0, rfSourceOfRel};
  if (const bool married = !t[rfMarried].empty(); married || Opens(t, marriage)) {
    if (married)
      out.Line("1 MARR N");
    else
      out.Line("1 MARR");
    SubLines(out, t, marriage);
  }
  // Divorced is one character, written as stored.
  const EventFields divorce{rfDateOfDivorce, rfPlaceOfDivorce, 0, rfSourceOfDivorce};
  if (t[rfDivorced] != " " || Opens(t, divorce)) {
    // A divorce known by its date or place alone has no value.
    if (std::string_view d = t[rfDivorced]; d.empty() || d == " ")
      out.Line("1 DIV");
    else
      out.Line("1 DIV ", d);
    SubLines(out, t, divorce);
  }
  Event(out, t, "1 SLGS", {rfDateSealToSpouse, rfPlaceSealToSpouse, 0, rfSourceSealToSpouse});
  WriteNoteLines(out, t.Notes(), t.Ascii() || t.NotesUnicode() ? nullptr : Utf8(), t.NotesUnicode());
  out_->EndRun(out);
}

}  // namespace norv::gedcom_export
