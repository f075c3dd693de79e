// The lines of the file gathered into records: each line cut into level, cross-reference,
// tag and the rest, the lines of one record kept together until the next level-0 line,
// and then the record handed to the stage of its kind and stored.

#include <algorithm>
#include <istream>

#include "core/dates.h"
#include "core/text.h"
#include "core/unicode.h"
#include "gedcom/gedcom_lines.h"
#include "gedcom/import_state.h"

namespace norv::gedcom_import {

bool PointerText(ImportState& st, std::uint32_t line, std::string_view rest,
                 std::string_view& out) {
  std::string_view v = SkipBlanks(rest);
  if (v.empty() || v[0] != '@') return false;
  v.remove_prefix(1);
  v = Head(v, FindIn(v, '@'));
  // @VOID@ of a 7.0 file points to nothing on purpose: no link, and the line is kept.
  if (IsVoid(st, v)) return false;
  if (v.size() > MaxPointerText) {
    Log(st, line, "Pointer too big, truncated to " + std::to_string(MaxPointerText));
    v = Head(v, MaxPointerText);
  }
  out = v;
  return true;
}

bool ReadPointer(ImportState& st, std::uint32_t line, std::string_view rest, std::string& out) {
  std::string_view v;
  if (!PointerText(st, line, rest, v)) return false;
  out.assign(v);
  return true;
}

namespace {

// Stores the working copy as a new person or relationship with its entry and its extras.
void StoreRecord(ImportState& st, bool person) {
  RecordStore& store = st.core.store;
  KeepNotes(st, person);
  person ? store.NewPersonNo() : store.NewRelNo();
  ++(person ? st.counts.People : st.counts.Families);
  const unsigned n = person ? store.LastPersonNo : store.LastRelNo;
  if (n > (person ? MaxPersonNo : MaxRelNo)) {
    // The first is logged; the summary says how many there were.
    std::uint32_t& over = person ? st.counts.PeopleOverLimit : st.counts.FamiliesOverLimit;
    if (over++ == 0) Log(st, st.level0No, person ? "Too many People" : "Too many Families");
    --(person ? st.counts.People : st.counts.Families);
    st.recordKept.clear();
    st.recordOriginals.clear();
  } else {
    const auto number = static_cast<std::uint16_t>(n);
    // The record's extras first: storing it then adds the true texts of its fields.
    if (!st.extras.Empty()) {
      if (person)
        st.core.extras.SetPerson(number, std::move(st.extras));
      else
        st.core.extras.SetRelationship(number, std::move(st.extras));
    }
    if (person) {
      StorePerson(store, st.core.extras, st.core.person, number, st.room);
      if (number >= st.sex.size()) st.sex.resize(std::size_t{number} + 1, ' ');
      st.sex[number] = st.core.person.Sex();
    } else {
      StoreRelationship(store, st.core.extras, st.core.rel, number, st.room);
    }
    // Without its entry a stored record is kept but not linked.
    const bool kept =
        !store.OutOfMemoryFlag &&
        (person ? st.personXrefs : st.familyXrefs)
            .Add(number, st.own, person ? st.famc : st.husb, person ? st.famcLine : st.husbLine,
                 st.wife, st.wifeLine, st.listed, st.listedCount);
    store.OutOfMemoryFlag = false;
    if (!kept) Log(st, st.level0No, "Out of Memory");
    if (person && kept && !st.famc2.empty())
      st.secondFamc.push_back({number, st.famc2, st.famc2Line});
    st.extras = RecordExtras{};
    for (PendingPointer& p : st.openPending) {
      p.Number = number;
      p.Person = person;
      st.pending.push_back(std::move(p));
    }
  }
  st.openPending.clear();
  st.listed.clear();
  st.listedCount = 0;
  st.extras = {};
  st.taken = 0;
  st.noteLines.clear();
  st.notesElsewhere = false;
  st.famc.clear();
  st.famc2.clear();
  st.husb.clear();
  st.wife.clear();
  if (person)
    ClearPerson(st.core.person);
  else
    ClearRelationship(st.core.rel);
}

// The record read, to the stage of its kind. Persons and families need their own
// cross-reference to be linked; a record of another kind is kept as it is.
void EndRecord(ImportState& st) {
  GedcomRecord& r = st.record;
  if (r.Empty()) return;
  r.Finish();
  const Tag tag = r.Word(0);
  const bool xref = !r.Xref(0).empty();
  st.own.clear();
  if (xref) {
    std::string_view own = r.Xref(0);
    if (own.size() > MaxPointerText) {
      Log(st, r.LineNo(0), "Pointer too big, truncated to " + std::to_string(MaxPointerText));
      own = Head(own, MaxPointerText);
    }
    st.own.assign(own);
  }
  if (xref && tag == T("INDI")) {
    ReadPerson(st);
    StoreRecord(st, true);
  } else if (xref && tag == T("FAM ")) {
    // A relationship without a DIV line is not divorced.
    st.core.rel.SetField(rfDivorced, " ");
    ReadFamily(st);
    StoreRecord(st, false);
  } else if (tag == T("HEAD")) {
    // The header describes the file, and the export writes its own.
    ReadHeader(st);
  } else if (tag == T("TRLR") || r.TagText(0).empty()) {
    // The trailer ends the file; a level-0 line without a tag has been logged.
  } else {
    // A 5.5.1 note record, or a 7.0 shared note (SNOTE).
    if (xref && (tag == T("NOTE") || tag == T("SNOT"))) ReadNoteRecord(st);
    if (xref && tag == T("SOUR")) ReadSourceRecord(st);
    KeepFileRecord(st);
  }
  for (std::string& path : st.recordKept) ++st.kept[std::move(path)];
  for (std::string& path : st.recordOriginals) ++st.keptOriginals[std::move(path)];
  st.recordKept.clear();
  st.recordOriginals.clear();
  FlushRecordLog(st);
  r.Clear();
}

// "1 @N60@ CONT text": a continuation line that carries its record's cross-reference, as
// one widely used program wrote them. Read as the CONT or CONC it is; logged once.
std::string_view WithoutOwnXref(ImportState& st, std::string_view rest) {
  const std::string_view own = st.record.Empty() ? std::string_view{} : st.record.Xref(0);
  const std::size_t word = WordLength(rest);
  if (own.empty() || word != own.size() + 2 || rest.substr(1, own.size()) != own ||
      rest[word - 1] != '@')
    return rest;
  const std::string_view after = SkipBlanks(From(rest, word));
  const Tag tag = TagOf(Head(after, WordLength(after)));
  if (tag != T("CONT") && tag != T("CONC")) return rest;
  if (!st.ownXrefContinuation) {
    st.ownXrefContinuation = true;
    Log(st, st.counts.LinesRead,
        "Continuation lines that carry their record's cross-reference (" +
            std::string(Head(rest, word)) + " " + TrimRight(TagText(tag)) +
            ") read as continuation lines");
  }
  return after;
}

// A line into the record being read: a level-0 line ends the one before and opens the
// next. Lines may be indented with blanks or tabs; a line without a level is no line.
void ReadLine(ImportState& st, std::string_view line, std::uint32_t lineNo) {
  std::size_t p = 0;
  while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
  if (p == line.size()) return;
  if (line[p] < '0' || line[p] > '9') return;
  // Levels of more than one digit are deeper than any this import reads.
  std::size_t q = p;
  int depth = 0;
  while (q < line.size() && line[q] >= '0' && line[q] <= '9')
    depth = std::min(depth * 10 + (line[q++] - '0'), 99);
  if (q < line.size() && line[q] != ' ') return;
  std::string_view rest = SkipBlanks(From(line, q));
  const bool level0 = depth == 0 && q == p + 1;
  if (level0) {
    EndRecord(st);
    st.taglessLevel = 0;
    st.level0Line.assign(line);
    st.level0No = lineNo;
    st.sawLevel0 = true;
  } else if (st.record.Empty()) {
    return;  // before the first record
  } else if (depth == 0) {
    depth = 99;  // "00": no level of a record of its own
  }
  if (!level0 && !rest.empty() && rest[0] == '@') rest = WithoutOwnXref(st, rest);
  std::string_view xref;
  if (level0 && !rest.empty() && rest[0] == '@') {
    const std::size_t close = rest.find('@', 1);
    if (close == std::string_view::npos) {
      rest = {};
    } else {
      xref = rest.substr(1, close - 1);
      rest = SkipBlanks(From(rest, close + 1));
    }
  }
  const std::size_t end = WordLength(rest);
  const std::string_view tag = Head(rest, end);
  if (level0) {
    if (tag.empty()) Log(st, lineNo, "No Tag at Level 0");
    st.trailer = xref.empty() && TagOf(tag) == T("TRLR");
  } else {
    // A line without a tag can be neither read nor written back: it is not imported, and
    // neither are the lines below it, which would otherwise join the line before it.
    if (st.taglessLevel > 0 && depth > st.taglessLevel) return;
    st.taglessLevel = 0;
    if (tag.empty()) {
      Log(st, lineNo, "No Tag at Level " + std::string(line.substr(p, q - p)));
      st.taglessLevel = depth;
      return;
    }
  }
  // In 7.0 a value that begins with "@@" is text beginning with "@".
  std::string_view after = From(rest, end);
  const bool escaped = st.version7 && after.size() > 2 && after[1] == '@' && after[2] == '@';
  if (escaped) {
    st.unescaped.assign(" ").append(after.substr(2));
    after = st.unescaped;
  }
  st.record.Add(level0 ? 0 : std::max(depth, 1), xref, tag, after, lineNo, escaped);
}

}  // namespace

void ReadRecords(ImportState& st, std::istream& in) {
  st.start = st.last = std::chrono::steady_clock::now();
  Timing(st, " Start");
  SetGedcomParseMonths(st.core.dates);
  ClearPerson(st.core.person);
  ClearRelationship(st.core.rel);
  // The month words go back to the display ones however the import ends.
  struct MonthsBack {
    DateContext& d;
    ~MonthsBack() { SetParseMonthsFromDisplay(d); }
  } monthsBack{st.core.dates};

  GedcomLineSource source(in, st.core.options.GTranslate);
  // Said where the bytes showed it: at the first line that is not ASCII.
  bool toldUtf8 = false;
  GedcomLine gl;
  while (source.Next(gl)) {
    const std::uint32_t lineNo = ++st.counts.LinesRead;
    if (!toldUtf8 && source.Utf8ByItsBytes()) {
      toldUtf8 = true;
      LogAt(st, lineNo, "No CHAR line: the file is read as UTF-8, which its bytes are");
    }
    ReadLine(st, gl.View, lineNo);
    if (gl.Overlong)
      Log(st, lineNo, "Line too long, truncated to " + std::to_string(MaxRawLine));
    // One message a line, as the summary counts lines.
    if (gl.Unmappable > 0 || gl.InvalidUtf8 > 0) {
      std::string text;
      if (gl.Unmappable > 0)
        text = CountText(gl.Unmappable, "character", "characters") +
               " not defined in the file's character set, replaced by U+FFFD";
      if (gl.InvalidUtf8 > 0)
        text.append(text.empty() ? "" : "; ")
            .append(CountText(gl.InvalidUtf8, "byte", "bytes"))
            .append(" of invalid UTF-8, read as Windows-1252");
      Log(st, lineNo, text, Look::Character);
    }
    if (st.trace && st.counts.LinesRead % 5000 == 0) Progress(st);
  }
  if (source.ReadFailed())
    Log(st, st.counts.LinesRead, "Read error, the rest of the file was not read");
  if (st.sawLevel0 && !st.trailer) {
    const GedcomRecord& r = st.record;
    const bool stored = !r.Empty() && !r.Xref(0).empty() &&
                        (r.Word(0) == T("INDI") || r.Word(0) == T("FAM "));
    Log(st, st.counts.LinesRead,
        stored ? "0 TRLR missing at end of file, last record stored"
               : "0 TRLR missing at end of file");
  }
  EndRecord(st);
  if (st.trace) {
    Progress(st);
    Trace(st, std::to_string(st.counts.LinesRead) + " records");
  }
  Timing(st, "end read");
}

}  // namespace norv::gedcom_import
