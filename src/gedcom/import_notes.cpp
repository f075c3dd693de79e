// Notes and sources: a record's notes from its NOTE, CONT and CONC lines, the texts of
// note and source records, and the pointers to them (resolved once the whole file is
// read when they point ahead).

#include <algorithm>

#include "core/unicode.h"
#include "gedcom/import_state.h"

namespace norv::gedcom_import {

namespace {

bool ReadingPerson(const ImportState& st) { return st.record.Word(0) == T("INDI"); }

// The characters of three texts together; counted only when their bytes come near a limit.
std::size_t Characters(std::string_view a, std::string_view b, std::string_view c) {
  const std::size_t bytes = a.size() + b.size() + c.size();
  if (bytes < PersonNotesCapacity && bytes < RelationshipNotesCapacity) return bytes;
  return CharacterCount(a) + CharacterCount(b) + CharacterCount(c);
}

// Inserts a shared note's text where its pointer was, with the separator a NOTE line gets;
// false when it does not fit.
bool InsertNote(std::string& notes, bool person, std::size_t offset, std::string_view text) {
  if (text.empty()) return false;
  const std::size_t limit = person ? PersonNotesCapacity : RelationshipNotesCapacity;
  if (Characters(notes, NextNote, text) >= limit) return false;
  offset = std::min(offset, notes.size());
  if (notes.empty())
    notes.assign(text);
  else if (offset == 0)
    notes.insert(0, std::string(text) + std::string(NextNote));
  else
    notes.insert(offset, std::string(NextNote) + std::string(text));
  return true;
}

// Whether the text of a NOTE line as the file gives it, its line breaks as the notes hold
// them, is notes: compared piece by piece, without the text made.
bool NoteTextIs(const GedcomRecord& r, std::size_t line, std::string_view notes) {
  auto take = [&notes](std::string_view piece) {
    if (notes.substr(0, piece.size()) != piece) return false;
    notes.remove_prefix(piece.size());
    return true;
  };
  if (!take(Unescaped(r.Text(line)))) return false;
  for (std::size_t j = r.First(line); j < r.End(line); j = r.End(j)) {
    if (r.Word(j) == T("CONT")) {
      if (!take(LineBreak) || !take(r.Text(j))) return false;
    } else if (r.Word(j) == T("CONC")) {
      if (!take(r.Text(j))) return false;
    }
  }
  return notes.empty();
}

}  // namespace

void AddNotes(ImportState& st, std::string_view text, std::string_view separator) {
  const bool person = ReadingPerson(st);
  std::string& notes = person ? st.core.person.Notes : st.core.rel.Notes;
  // An empty CONT is an empty line of the notes; other empty texts add nothing.
  if (text.empty() && (separator != LineBreak || notes.empty())) return;
  const std::size_t limit = person ? PersonNotesCapacity : RelationshipNotesCapacity;
  std::string_view sep = notes.empty() ? "" : separator;
  // The separator counts too, so that nothing is cut unseen at the capacity. A text that
  // does not fit stays out (the record's note lines are kept then, see KeepNotes).
  if (Characters(notes, sep, text) >= limit) return;
  notes.append(sep);
  notes.append(text);
  (person ? st.core.person.NotesLength : st.core.rel.NotesLength) =
      static_cast<std::uint16_t>(notes.size());
}

// CONC goes on in the same word, CONT starts a line, a further NOTE follows after a blank.
bool TakeNote(ImportState& st, std::size_t line) {
  const GedcomRecord& r = st.record;
  st.noteLines.push_back(static_cast<std::uint32_t>(line));
  const std::string_view n = r.Text(line);
  if (r.PointerValue(line))
    NotePointer(st, r.LineNo(line), PointerWord(n));
  else if (r.Word(line) == T("NOTE"))  // an SNOTE is a pointer or nothing
    AddNotes(st, Unescaped(n), NextNote);
  for (std::size_t j = r.First(line); j < r.End(line); j = r.End(j)) {
    if (r.Word(j) == T("CONT"))
      AddNotes(st, r.Text(j), LineBreak);
    else if (r.Word(j) == T("CONC"))
      AddNotes(st, r.Text(j), Joined);
  }
  return true;
}

// Some programs continue the notes right under the record.
bool TakeNotesText(ImportState& st, std::size_t line) {
  const GedcomRecord& r = st.record;
  st.noteLines.push_back(static_cast<std::uint32_t>(line));
  AddNotes(st, r.Text(line), r.Word(line) == T("CONT") ? LineBreak : Joined);
  return true;
}

// The notes come back from the export as the file wrote them when they are the text of one
// NOTE line and nothing else; otherwise the record's note lines are kept as they were
// read, for as long as the notes stay as the import left them. A record whose notes came
// only from elsewhere (an event's shared note) keeps an original with no line, so that
// those notes are not written a second time.
void KeepNotes(ImportState& st, bool person) {
  const GedcomRecord& r = st.record;
  if (st.noteLines.empty() && !st.notesElsewhere) return;
  const std::string& notes = person ? st.core.person.Notes : st.core.rel.Notes;
  const int field = person ? PersonNotesField : RelationshipNotesField;
  bool pending = false;
  for (const PendingPointer& p : st.openPending) pending = pending || p.Field == 0;
  if (!st.notesElsewhere && !pending && st.noteLines.size() == 1) {
    const std::size_t line = st.noteLines[0];
    bool plain = r.TagIs(line, "NOTE") && !r.PointerValue(line);
    for (std::size_t j = r.First(line); plain && j < r.End(line); j = r.End(j))
      plain = r.Word(j) == T("CONT") || r.Word(j) == T("CONC");
    if (plain && (r.HasSub(line) ? NoteTextIs(r, line, notes) : Unescaped(r.Text(line)) == notes))
      return;
  }
  if (st.noteLines.empty()) {
    st.extras.Originals.push_back({{{field, notes}}, {}});
    return;
  }
  for (std::uint32_t line : st.noteLines) KeepOriginal(st, line, {field}, true);
}

void NotePointer(ImportState& st, std::uint32_t line, std::string_view xref) {
  if (IsVoid(st, xref)) return;
  const bool person = ReadingPerson(st);
  if (auto it = st.noteRecords.find(std::string(xref)); it != st.noteRecords.end()) {
    AddNotes(st, it->second.Text, NextNote);
    return;
  }
  const std::string& notes = person ? st.core.person.Notes : st.core.rel.Notes;
  st.openPending.push_back(
      {0, person, 0, static_cast<std::uint32_t>(notes.size()), line, std::string(xref)});
}

void SourcePointer(ImportState& st, std::uint32_t line, int field, std::string_view xref) {
  if (IsVoid(st, xref)) return;
  if (auto it = st.sourceRecords.find(std::string(xref)); it != st.sourceRecords.end()) {
    Assign(st, field, it->second.Best());
    return;
  }
  // Filled when the record has been read.
  Assign(st, field, "");
  st.openPending.push_back({0, ReadingPerson(st), field, 0, line, std::string(xref)});
}

// A pointer to a source record gives the field the source's title and is kept as it was
// (with its page, quality and notes); an inline source text is the field's text.
void TakeSource(ImportState& st, std::size_t line, int field) {
  const GedcomRecord& r = st.record;
  const std::string_view v = r.Value(line);
  bool more = false;
  for (std::size_t j = r.First(line); j < r.End(line); j = r.End(j))
    more = more || (r.Word(j) != T("CONT") && r.Word(j) != T("CONC"));
  if (r.PointerValue(line)) {
    SourcePointer(st, r.LineNo(line), field, PointerWord(v));
    // A citation of no record (7.0's @VOID@) gives the field its PAGE.
    if (IsVoid(st, PointerWord(v))) {
      std::size_t subs = 0, page = r.End(line);
      for (std::size_t j = r.First(line); j < r.End(line); j = r.End(j), ++subs)
        if (r.Word(j) == T("PAGE") && page == r.End(line)) page = j;
      if (page != r.End(line)) SetValue(st, field, r.Value(page));
      // Its page alone, held whole by the field, is what the 7.0 export writes of the field.
      if (subs == 1 && page != r.End(line) && !r.HasSub(page) && FieldText(st, field) == r.Value(page))
        return;
    }
    KeepOriginal(st, line, {field}, true);
    return;
  }
  SetValue(st, field, Unescaped(v));
  if (more || !r.TagIs(line, "SOUR")) {
    KeepOriginal(st, line, {field}, true);
    return;
  }
  // The export doubles a leading "@", so that no reader takes the text for a pointer.
  const std::string_view stored = FieldText(st, field);
  if (!stored.empty() && stored[0] == '@')
    KeepValue(st, line, {field}, "@" + std::string(stored));
  else
    KeepValue(st, line, {field}, stored);
}

void ReadNoteRecord(ImportState& st) {
  const GedcomRecord& r = st.record;
  NoteRecord note;
  note.Line = r.LineNo(0);
  note.Text.assign(r.Text(0));
  for (std::size_t j = r.First(0); j < r.End(0); j = r.End(j)) {
    const bool cont = r.Word(j) == T("CONT");
    if (!cont && r.Word(j) != T("CONC")) continue;
    const std::string_view sep = cont ? LineBreak : Joined;
    const std::string_view text = r.Text(j);
    if (Characters(note.Text, sep, text) >= PersonNotesCapacity) continue;
    if (!note.Text.empty()) note.Text.append(sep);
    note.Text.append(text);
  }
  if (!st.noteRecords.try_emplace(st.own, std::move(note)).second)
    Log(st, r.LineNo(0), "NOTE " + st.own + " read twice, the first one kept");
}

// The title, abbreviation and text of a source record; a title or text of several lines is
// one line in the source field.
void ReadSourceRecord(ImportState& st) {
  const GedcomRecord& r = st.record;
  SourceRecord source;
  source.Line = r.LineNo(0);
  source.Text.assign(r.Value(0));
  auto add = [](std::string& to, std::string_view text, std::string_view sep) {
    if (Characters(to, sep, text) >= PersonNotesCapacity) return;
    if (!to.empty()) to.append(sep);
    to.append(text);
  };
  // A line's text with its continuations, CONC joined as it stands, CONT after a blank.
  auto joined = [&](std::size_t j) {
    std::string text(r.Text(j));
    for (std::size_t k = r.First(j); k < r.End(j); k = r.End(k))
      if (r.Word(k) == T("CONT") || r.Word(k) == T("CONC"))
        add(text, r.Text(k), r.Word(k) == T("CONT") ? NextNote : Joined);
    return text;
  };
  for (std::size_t j = r.First(0); j < r.End(0); j = r.End(j)) {
    const Tag w = r.Word(j);
    if (w == T("TITL") || w == T("ABBR"))
      add(w == T("TITL") ? source.Title : source.Abbreviation, ValueOf(joined(j)), "");
    else if (w == T("CONT") || w == T("CONC"))
      add(source.Text, joined(j), w == T("CONT") ? NextNote : Joined);
  }
  if (!st.sourceRecords.try_emplace(st.own, std::move(source)).second)
    Log(st, r.LineNo(0), "SOUR " + st.own + " read twice, the first one kept");
}

void ResolvePointers(ImportState& st) {
  struct Later {
    std::uint32_t line;
    std::string text;
  };
  std::vector<Later> messages;
  // By record, the later pointers first, so that each goes in where it was read.
  std::stable_sort(st.pending.begin(), st.pending.end(),
                   [](const PendingPointer& a, const PendingPointer& b) {
                     if (a.Person != b.Person) return a.Person;
                     if (a.Number != b.Number) return a.Number < b.Number;
                     return a.Line > b.Line;
                   });
  for (std::size_t i = 0; i < st.pending.size();) {
    std::size_t j = i;
    const bool person = st.pending[i].Person;
    const std::uint16_t number = st.pending[i].Number;
    while (j < st.pending.size() && st.pending[j].Person == person &&
           st.pending[j].Number == number)
      ++j;
    if (person)
      LoadPerson(st.core.store, st.core.extras, st.core.person, number);
    else
      LoadRelationship(st.core.store, st.core.extras, st.core.rel, number);
    bool changed = false;
    for (std::size_t k = i; k < j; ++k) {
      const PendingPointer& p = st.pending[k];
      if (p.Field == 0) {
        auto it = st.noteRecords.find(p.Xref);
        if (it == st.noteRecords.end()) {
          messages.push_back({p.Line, "NOTE " + p.Xref + " not found"});
          continue;
        }
        std::string& notes = person ? st.core.person.Notes : st.core.rel.Notes;
        if (InsertNote(notes, person, p.Offset, it->second.Text)) {
          (person ? st.core.person.NotesLength : st.core.rel.NotesLength) =
              static_cast<std::uint16_t>(notes.size());
          changed = true;
        }
        continue;
      }
      auto it = st.sourceRecords.find(p.Xref);
      if (it == st.sourceRecords.end()) {
        messages.push_back({p.Line, "SOUR " + p.Xref + " not found"});
        continue;
      }
      if (!FieldText(st, p.Field).empty()) continue;
      Assign(st, p.Field, it->second.Best());
      changed = !FieldText(st, p.Field).empty() || changed;
    }
    if (changed) {
      if (person)
        StorePerson(st.core.store, st.core.extras, st.core.person, number);
      else
        StoreRelationship(st.core.store, st.core.extras, st.core.rel, number);
      if (st.core.store.OutOfMemoryFlag) messages.push_back({st.pending[i].Line, "Out of Memory"});
      st.core.store.OutOfMemoryFlag = false;
      // The originals of the fields just filled hold what they hold now.
      ExtrasStore& x = st.core.extras;
      RecordExtras* e = person ? (x.Person(number) ? &x.EditPerson(number) : nullptr)
                               : (x.Relationship(number) ? &x.EditRelationship(number) : nullptr);
      if (e) {
        for (FieldOriginal& o : e->Originals) {
          for (FieldValue& f : o.Fields) {
            if (f.Field == (person ? PersonNotesField : RelationshipNotesField)) {
              f.Value = person ? st.core.person.Notes : st.core.rel.Notes;
              continue;
            }
            for (std::size_t k = i; k < j; ++k)
              if (st.pending[k].Field == f.Field) f.Value.assign(FieldText(st, f.Field));
          }
        }
      }
    }
    i = j;
  }
  ClearPerson(st.core.person);
  ClearRelationship(st.core.rel);
  st.pending = {};
  std::stable_sort(messages.begin(), messages.end(),
                   [](const Later& a, const Later& b) { return a.line < b.line; });
  for (const Later& m : messages) {
    LogAt(st, m.line, m.text, Look::Pointer);
    st.reportedLines.insert(m.line);
  }
  st.noteRecords = {};
  st.sourceRecords = {};
}

}  // namespace norv::gedcom_import
