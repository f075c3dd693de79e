// Notes and sources: a record's notes from its NOTE, CONT and CONC lines, the texts of
// note and source records, and the pointers to them (resolved once the whole file is
// read when they point ahead).

#include "gedcom/import_state.h"

#include <algorithm>

namespace norv::gedcom_import {

namespace {

// Inserts a shared note's text where its pointer was, with the separator a NOTE line gets.
bool InsertNote(std::string& notes, bool person, std::size_t offset,
                          std::string_view text, std::string* refused) {
  if (text.empty()) return false;
  const std::size_t limit = person ? PersonNotesCapacity : RelationshipNotesCapacity;
  if (notes.size() + NextNote.size() + text.size() >= limit) {
    *refused = std::string(person ? "Pers" : "Rel") + " Notes too long, truncated to " +
               std::to_string(limit);
    return false;
  }
  offset = std::min(offset, notes.size());
  if (notes.empty())
    notes.assign(text);
  else if (offset == 0)
    notes.insert(0, std::string(text) + std::string(NextNote));
  else
    notes.insert(offset, std::string(NextNote) + std::string(text));
  return true;
}

}  // namespace

void AddNotes(ImportState& st, std::string_view text, std::string_view separator) {
  const bool person = st.kind == RecordKind::Person;
  std::string& notes = person ? st.core.person.Notes : st.core.rel.Notes;
  // An empty CONT is an empty line of the notes; other empty texts add nothing.
  if (text.empty() && (separator != LineBreak || notes.empty())) return;
  const std::size_t limit = person ? PersonNotesCapacity : RelationshipNotesCapacity;
  std::string_view sep = notes.empty() ? "" : separator;
  // The separator counts too, so that nothing is cut unseen at the capacity.
  if (notes.size() + sep.size() + text.size() >= limit) {
    Log(st, std::string(person ? "Pers" : "Rel") + " Notes too long, truncated to " +
        std::to_string(limit));
    return;
  }
  notes.append(sep);
  notes.append(text);
  (person ? st.core.person.NotesLength : st.core.rel.NotesLength) =
      static_cast<std::uint16_t>(notes.size());
}

void NotesLine(ImportState& st, Tag tag, std::string_view rest, int notesField) {
  if (tag != T("NOTE") && tag != T("SNOT")) {
    AddNotes(st, NotesOf(rest), tag == T("CONT") ? LineBreak : Joined);
    return;
  }
  std::string_view n = NotesOf(rest);
  if (!st.escaped && IsPointerWord(n))
    NotePointer(st, PointerWord(n));
  else if (tag == T("NOTE"))
    AddNotes(st, st.version7 ? n : Unescaped(n), NextNote);
  st.currentField = notesField;
}

void NotePointer(ImportState& st, std::string_view xref) {
  if (IsVoid(st, xref)) return;
  const bool person = st.kind == RecordKind::Person;
  if (auto it = st.noteRecords.find(std::string(xref)); it != st.noteRecords.end()) {
    it->second.Used = true;
    AddNotes(st, it->second.Text, NextNote);
    return;
  }
  const std::string& notes = person ? st.core.person.Notes : st.core.rel.Notes;
  st.openPending.push_back({0, person, 0, static_cast<std::uint32_t>(notes.size()),
                          st.counts.LinesRead, std::string(xref)});
}

void SourcePointer(ImportState& st, int field, std::string_view xref) {
  if (IsVoid(st, xref)) {
    st.voidSourceField = field;  // its PAGE gives the text
    return;
  }
  if (auto it = st.sourceRecords.find(std::string(xref)); it != st.sourceRecords.end()) {
    Assign(st, field, it->second.Best());
    return;
  }
  // Filled when the record has been read, unless a later line of the event fills it.
  Assign(st, field, "");
  st.openPending.push_back({0, st.kind == RecordKind::Person, field, 0, st.counts.LinesRead,
                          std::string(xref)});
}

// The lines of a note record: its text goes on in CONT and CONC lines. The lines of a
// source record: its title, abbreviation and text.
void NoteOrSourceLine(ImportState& st, char level, Tag tag, std::string_view rest) {
  constexpr std::size_t Room = PersonNotesCapacity;
  auto add = [&](std::string& to, std::string_view text, std::string_view sep) {
    if (to.size() + sep.size() + text.size() >= Room) {
      Log(st, std::string(st.kind == RecordKind::Note ? "NOTE " : "SOUR ") + st.own +
          " too long, truncated to " + std::to_string(Room));
      return;
    }
    if (!to.empty()) to.append(sep);
    to.append(text);
  };
  const bool more = tag == T("CONT") || tag == T("CONC");
  std::string_view sep = tag == T("CONT") ? LineBreak : Joined;
  if (st.kind == RecordKind::Note) {
    if (level == '1' && more) add(st.note.Text, NotesOf(rest), sep);
    return;
  }
  if (level == '1') {
    st.sourcePart = 0;
    if (tag == T("TITL")) {
      st.sourcePart = 1;
      add(st.source.Title, ValueOf(rest), "");
    } else if (tag == T("ABBR")) {
      st.sourcePart = 2;
      add(st.source.Abbreviation, ValueOf(rest), "");
    } else if (more) {
      st.sourcePart = 3;
      add(st.source.Text, NotesOf(rest), tag == T("CONT") ? NextNote : Joined);
    }
    return;
  }
  // A title or text of several lines is one line in the source field.
  if (level == '2' && more && st.sourcePart != 0) {
    std::string& to = st.sourcePart == 1   ? st.source.Title
                      : st.sourcePart == 2 ? st.source.Abbreviation
                                           : st.source.Text;
    add(to, NotesOf(rest), tag == T("CONT") ? NextNote : Joined);
  }
}

void EndNoteOrSource(ImportState& st) {
  if (st.own.empty()) return;
  if (st.kind == RecordKind::Note) {
    if (!st.noteRecords.try_emplace(st.own, std::move(st.note)).second)
      Log(st, "NOTE " + st.own + " read twice, the first one kept");
  } else if (!st.sourceRecords.try_emplace(st.own, std::move(st.source)).second) {
    Log(st, "SOUR " + st.own + " read twice, the first one kept");
  }
  st.note = {};
  st.source = {};
}

void ResolvePointers(ImportState& st) {
  // The messages in the order of the lines they name.
  struct Message {
    std::uint32_t line;
    std::string text;
    Look look;
  };
  std::vector<Message> messages;
  auto later = [&](std::uint32_t line, std::string text, Look look = Look::Cut) {
    messages.push_back({line, std::move(text), look});
  };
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
      LoadPerson(st.core.store, st.core.person, number);
    else
      LoadRelationship(st.core.store, st.core.rel, number);
    bool changed = false;
    for (std::size_t k = i; k < j; ++k) {
      const PendingPointer& p = st.pending[k];
      if (p.Field == 0) {
        auto it = st.noteRecords.find(p.Xref);
        if (it == st.noteRecords.end()) {
          later(p.Line, "NOTE " + p.Xref + " not found", Look::Pointer);
          continue;
        }
        it->second.Used = true;
        std::string& notes = person ? st.core.person.Notes : st.core.rel.Notes;
        std::string refused;
        if (!InsertNote(notes, person, p.Offset, it->second.Text, &refused)) {
          if (!refused.empty()) later(p.Line, refused);
        } else {
          (person ? st.core.person.NotesLength : st.core.rel.NotesLength) =
              static_cast<std::uint16_t>(notes.size());
          changed = true;
        }
        continue;
      }
      auto it = st.sourceRecords.find(p.Xref);
      if (it == st.sourceRecords.end()) {
        later(p.Line, "SOUR " + p.Xref + " not found", Look::Pointer);
        continue;
      }
      const bool empty = p.Field > RelBase ? st.core.rel.Field(p.Field - RelBase).empty()
                                           : st.core.person.Field(p.Field).empty();
      if (!empty) continue;
      const FieldInfo& info =
          p.Field > RelBase ? RelationshipFieldTable[static_cast<std::size_t>(p.Field - RelBase)]
                            : PersonFieldTable[static_cast<std::size_t>(p.Field)];
      std::string_view text = it->second.Best();
      if (text.size() > info.Width) {
        later(p.Line,
              std::string(info.Name) + " too long, truncated to " + std::to_string(info.Width));
        text = TrimRightView(text.substr(0, info.Width));
      }
      if (p.Field > RelBase)
        st.core.rel.SetField(p.Field - RelBase, text);
      else
        st.core.person.SetField(p.Field, text);
      changed = !text.empty() || changed;
    }
    if (changed) {
      if (person)
        StorePerson(st.core.store, st.core.person, number);
      else
        StoreRelationship(st.core.store, st.core.rel, number);
      if (st.core.store.OutOfMemoryFlag) later(st.pending[i].Line, "Out of Memory");
      st.core.store.OutOfMemoryFlag = false;
    }
    i = j;
  }
  ClearPerson(st.core.person);
  ClearRelationship(st.core.rel);
  st.pending = {};
  // Notes that nobody points to, in the order of the file.
  std::vector<std::pair<std::uint32_t, const std::string*>> unused;
  for (const auto& [xref, note] : st.noteRecords)
    if (!note.Used) unused.emplace_back(note.Line, &xref);
  std::sort(unused.begin(), unused.end());
  for (const auto& [line, xref] : unused)
    later(line, "NOTE " + *xref + " not used by any record", Look::Pointer);
  std::stable_sort(messages.begin(), messages.end(),
                   [](const Message& a, const Message& b) { return a.line < b.line; });
  for (const Message& m : messages) LogAt(st, m.line, m.text, m.look);
  st.noteRecords = {};
  st.sourceRecords = {};
}

}  // namespace norv::gedcom_import
