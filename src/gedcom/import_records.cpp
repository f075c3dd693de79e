// The lines of the file and their records: each line cut into level, tag and value and
// handed to the stage of its record; a level-0 line ends one record and opens the next.

#include "gedcom/import_state.h"

#include <algorithm>
#include <istream>

#include "core/dates.h"
#include "core/text.h"
#include "gedcom/gedcom_lines.h"

namespace norv::gedcom_import {

bool PointerText(ImportState& st, std::string_view rest, std::string_view& out) {
  std::string_view v = SkipBlanks(rest);
  if (v.empty() || v[0] != '@') return false;
  v.remove_prefix(1);
  v = Head(v, FindIn(v, '@'));
  // @VOID@ of a 7.0 file: a pointer to nothing, never looked up.
  if (IsVoid(st, v)) {
    out = {};
    return true;
  }
  if (v.size() > MaxPointerText) {
    Log(st, "Pointer too big, truncated to " + std::to_string(MaxPointerText), Look::Cut);
    v = Head(v, MaxPointerText);
  }
  out = v;
  return true;
}

bool ReadPointer(ImportState& st, std::string_view rest, std::string& out) {
  std::string_view v;
  if (!PointerText(st, rest, v)) return false;
  out.assign(v);
  return true;
}

namespace {

void StoreRecord(ImportState& st, bool person) {
  RecordStore& store = st.core.store;
  if (!st.keptLines.empty()) {
    AddNotes(st, st.keptLines, LineBreak);
    st.keptLines.clear();
  }
  person ? store.NewPersonNo() : store.NewRelNo();
  ++(person ? st.counts.People : st.counts.Families);
  const unsigned n = person ? store.LastPersonNo : store.LastRelNo;
  if (n > (person ? MaxPersonNo : MaxRelNo)) {
    // The first is logged; the summary says how many there were.
    std::uint32_t& over = person ? st.counts.PeopleOverLimit : st.counts.FamiliesOverLimit;
    if (over++ == 0) Log(st, person ? "Too many People" : "Too many Families");
    --(person ? st.counts.People : st.counts.Families);
  } else {
    const auto number = static_cast<std::uint16_t>(n);
    if (person) {
      StorePerson(store, st.core.person, number, st.room);
      if (number >= st.sex.size()) st.sex.resize(std::size_t{number} + 1, ' ');
      st.sex[number] = st.core.person.Sex();
    }
    else
      StoreRelationship(store, st.core.rel, number, st.room);
    // Without its entry a stored record is kept but not linked.
    const bool kept =
        !store.OutOfMemoryFlag &&
        (person ? st.personXrefs : st.familyXrefs)
            .Add(number, st.own, person ? st.famc : st.husb, person ? st.famcLine : st.husbLine,
                 st.wife, st.wifeLine, st.listed, st.listedCount);
    store.OutOfMemoryFlag = false;
    if (!kept) Log(st, "Out of Memory");
    if (person && kept && !st.famc2.empty()) st.secondFamc.push_back({number, st.famc2, st.famc2Line});
    for (PendingPointer& p : st.openPending) {
      p.Number = number;
      p.Person = person;
      st.pending.push_back(std::move(p));
    }
  }
  st.openPending.clear();
  st.listed.clear();
  st.listedCount = 0;
  st.nameTaken = false;
  if (person) {
    ClearPerson(st.core.person);
    st.famc.clear();
    st.famc2.clear();
  } else {
    ClearRelationship(st.core.rel);
    st.husb.clear();
    st.wife.clear();
  }
}

void OpenRecord(ImportState& st, std::string_view line, std::string_view rest) {
  EndRecord(st);
  st.level0Line.assign(line);
  st.level0No = st.counts.LinesRead;
  st.headerWritten = false;
  st.sawLevel0 = true;
  st.trailer = false;
  st.currentField = 0;
  st.core.rel.SetField(rfDivorced, " ");
  st.own.clear();
  st.inHeader = false;
  rest = SkipBlanks(rest);
  if (rest.empty()) {
    Log(st, "No Tag at Level 0");
    return;
  }
  if (rest[0] != '@') {
    // Without a cross-reference no record is taken, whatever its tag.
    const std::string tag = UpperAscii(rest.substr(0, rest.find(' ')));
    st.trailer = tag == "TRLR";
    st.inHeader = tag == "HEAD";
    if (tag == "NOTE") Log(st, "NOTE without cross-reference not imported");
    return;
  }
  ReadPointer(st, rest, st.own);
  std::size_t close = rest.find('@', 1);
  if (close == std::string_view::npos) return;
  std::string_view word = SkipBlanks(From(rest, close + 1));
  if (word.empty()) return;
  auto tag = TagOf(Head(word, word.find(' ')));
  if (tag == T("INDI")) {
    st.kind = RecordKind::Person;
  } else if (tag == T("FAM ")) {
    st.kind = RecordKind::Family;
  } else if (tag == T("NOTE") || tag == T("SNOT")) {
    // A 5.5.1 note record, or a 7.0 shared note (SNOTE).
    st.kind = RecordKind::Note;
    st.note = {};
    st.note.Line = st.counts.LinesRead;
    st.note.Text.assign(NotesOf(From(word, WordLength(word))));
  } else if (tag == T("SOUR")) {
    st.kind = RecordKind::Source;
    st.source = {};
    st.source.Line = st.counts.LinesRead;
    st.sourcePart = 3;
    st.source.Text.assign(ValueOf(From(word, WordLength(word))));
  }
}

// Below level 2 only a shared note is taken (its text goes to the record's notes); text of
// a note is logged, every other line counted.
void DeepLine(ImportState& st, int depth, Tag tag, std::string_view rest) {
  if (st.version7 && DeepLine7(st, depth, tag, rest)) return;
  if (tag == T("NOTE") || tag == T("TEXT") || tag == T("SNOT")) {
    const std::string_view n = NotesOf(rest);
    if (tag != T("TEXT") && !st.escaped && IsPointerWord(n)) {
      NotePointer(st, PointerWord(n));
      return;
    }
    NotImported(st, depth, tag,
                "Level " + std::to_string(depth) + " tag " + TrimRight(TagText(tag)) +
                    " not imported: " + std::string(n));
    return;
  }
  NotImported(st, depth, tag, "");
}

// "1 @N60@ CONT text": a continuation line that carries its record's cross-reference, as
// one widely used program wrote them. Read as the CONT or CONC it is; logged once.
std::string_view WithoutOwnXref(ImportState& st, std::string_view rest) {
  const std::string_view v = SkipBlanks(rest);
  const std::size_t word = WordLength(v);
  if (st.own.empty() || word != st.own.size() + 2 || v.substr(1, st.own.size()) != st.own ||
      v[word - 1] != '@')
    return rest;
  const std::string_view after = From(v, word);
  const Tag tag = TagOf(Head(SkipBlanks(after), WordLength(SkipBlanks(after))));
  if (tag != T("CONT") && tag != T("CONC")) return rest;
  if (!st.ownXrefContinuation) {
    st.ownXrefContinuation = true;
    Log(st, "Continuation lines that carry their record's cross-reference (" +
                std::string(Head(v, word)) + " " + TrimRight(TagText(tag)) +
                ") read as continuation lines");
  }
  return after;
}

void ReadLine(ImportState& st, std::string_view line) {
  std::size_t p = 0;
  // Lines may be indented with blanks or tabs.
  while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
  if (p == line.size()) return;
  const char level = line[p];
  if (level < '0' || level > '9') return;
  // Levels of more than one digit are deeper than any this import reads.
  std::size_t q = p + 1;
  int depth = level - '0';
  while (q < line.size() && line[q] >= '0' && line[q] <= '9')
    depth = std::min(depth * 10 + (line[q++] - '0'), 99);
  if (q < line.size() && line[q] != ' ') return;
  std::string_view rest = From(line, q);
  if (depth > 0 && rest.size() > 1 && rest[1] == '@') rest = WithoutOwnXref(st, rest);
  if (depth == 0 && q == p + 1) {
    st.skipLevel = 99;
    OpenRecord(st, line, rest);
    return;
  }
  if (st.kind == RecordKind::None) {
    if (st.inHeader) {
      rest = SkipBlanks(rest);
      const std::size_t end = WordLength(rest);
      HeaderLine(st, depth, TagOf(Head(rest, end)), From(rest, end));
    }
    return;
  }
  if (st.kind >= RecordKind::Note) {
    if (depth > 2) return;
    rest = SkipBlanks(rest);
    const std::size_t end = WordLength(rest);
    NoteOrSourceLine(st, level, TagOf(Head(rest, end)), From(rest, end));
    return;
  }
  // The lines under one that was not imported count with it.
  if (depth > st.skipLevel) {
    ++st.notImportedBelow[st.skipTag];
    return;
  }
  st.skipLevel = 99;
  rest = SkipBlanks(rest);
  const std::size_t end = WordLength(rest);
  auto tag = TagOf(Head(rest, end));
  rest = From(rest, end);
  if (depth > 2) {
    DeepLine(st, depth, tag, rest);
    return;
  }
  st.voidSourceField = 0;
  st.phraseField = 0;
  if (depth == 2 && st.currentField == 0) {
    NotImported(st, 2, tag, "");
    return;
  }
  if (level == '1') {
    st.currentField = 0;
    st.residence = false;
    if (st.kind == RecordKind::Person)
      PersonLine(st, tag, rest);
    else
      FamilyLine(st, tag, rest);
    st.eventContext = st.currentField;
  } else {
    EventLine(st, tag, rest);
  }
}

}  // namespace

void EndRecord(ImportState& st) {
  if (st.kind == RecordKind::Person || st.kind == RecordKind::Family)
    StoreRecord(st, st.kind == RecordKind::Person);
  else if (st.kind != RecordKind::None)
    EndNoteOrSource(st);
  st.kind = RecordKind::None;
}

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
    ++st.counts.LinesRead;
    if (!toldUtf8 && source.Utf8ByItsBytes()) {
      toldUtf8 = true;
      LogAt(st, st.counts.LinesRead, "No CHAR line: the file is read as UTF-8, which its bytes are");
    }
    // The view's two words are read one by one: copied whole, they would be loaded in one
    // piece from the two separate stores that wrote them, which stalls every line.
    const std::size_t size = gl.View.size();
    // A 7.0 line has no length limit: what the line source keeps is read.
    const std::size_t most = st.version7 ? MaxRawLine : MaxGedcomLine;
    const bool cut = gl.Overlong || size > most;
    std::string_view line{gl.View.data(), std::min(size, most)};
    if (st.version7) line = Unescape7(st, line);
    ReadLine(st, line);
    if (cut) Log(st, "Line too long, truncated to " + std::to_string(most));
    if (gl.Unmappable > 0)
      Log(st,
          std::to_string(gl.Unmappable) + " character(s) not held in Windows-1252, replaced by ?",
          Look::Character);
    if (gl.InvalidUtf8 > 0)
      Log(st, std::to_string(gl.InvalidUtf8) + " byte(s) of invalid UTF-8, read as Windows-1252",
          Look::Character);
    if (st.trace && st.counts.LinesRead % 5000 == 0) Progress(st);
  }
  if (source.ReadFailed()) Log(st, "Read error, the rest of the file was not read");
  if (st.sawLevel0 && !st.trailer)
    Log(st, st.kind == RecordKind::None ? "0 TRLR missing at end of file"
                                  : "0 TRLR missing at end of file, last record stored");
  EndRecord(st);
  if (st.trace) {
    Progress(st);
    Trace(st, std::to_string(st.counts.LinesRead) + " records");
  }
  Timing(st, "end read");
}

}  // namespace norv::gedcom_import
