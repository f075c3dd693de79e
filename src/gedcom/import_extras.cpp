// What no handler takes goes into the extras store: whole structures in the order they
// were read, the rest of structures the fields hold, originals of values the fields hold
// in another form, and the file's own records. Pointers in them are resolved once every
// record is stored.

#include "core/codepage.h"
#include "gedcom/import_state.h"

namespace norv::gedcom_import {

std::string ExtraText(std::string_view text) { return std::string(text); }

namespace {

// The tag path of a line for the summary ("INDI.BIRT.NOTE"); a record's own line is its tag.
std::string PathOf(const GedcomRecord& r, std::size_t line) {
  std::string path(r.TagText(line));
  int level = r.Level(line);
  for (std::size_t i = line; i-- > 0 && level > 0;) {
    if (r.Level(i) >= level) continue;
    level = r.Level(i);
    path = std::string(r.TagText(i)) + "." + path;
  }
  return path;
}

// Whether a line has no value: nothing after its tag, and no CONT or CONC under it.
bool ValueEmpty(const GedcomRecord& r, std::size_t line) {
  if (!TrimRightView(r.Text(line)).empty()) return false;
  for (std::size_t j = r.First(line); j < r.End(line); j = r.End(j))
    if (r.Word(j) == T("CONT") || r.Word(j) == T("CONC")) return false;
  return true;
}

// A line's value with its CONT lines after a line break and its CONC lines joined to it.
std::string WithContinuations(const GedcomRecord& r, std::size_t line) {
  std::string text(r.Text(line));
  for (std::size_t j = r.First(line); j < r.End(line); j = r.End(j)) {
    if (r.Word(j) == T("CONT"))
      text.append("\n").append(r.Text(j));
    else if (r.Word(j) == T("CONC"))
      text.append(r.Text(j));
  }
  return text;
}

// A line's own part: its tag and its value (CONT and CONC joined into it) or pointer.
ExtraLine HeadOf(ImportState& st, std::size_t line) {
  const GedcomRecord& r = st.record;
  ExtraLine l;
  l.Tag = ExtraText(r.TagText(line));
  const std::string text = WithContinuations(r, line);
  std::string_view v = TrimRightView(text);
  // "@I1@" alone is a pointer; "@#DJULIAN@ 1750" and "@@ text" are texts.
  if (r.PointerValue(line) && v[1] != '#' && WordLength(SkipBlanks(v)) == SkipBlanks(v).size()) {
    std::string_view key = PointerWord(v);
    l.Pointer = ExtraPointer::Record;
    l.Key.assign(Head(key, MaxPointerText));
    st.extraPointers.emplace_back(l.Key, r.LineNo(line));
  } else {
    l.Value = ExtraText(Unescaped(v));
  }
  return l;
}

// Counted with the record: the summary takes them once the record is stored.
void Count(std::vector<std::string>& counts, const GedcomRecord& r, std::size_t line) {
  counts.push_back(PathOf(r, line));
}

}  // namespace

ExtraLine ToExtra(ImportState& st, std::size_t line) {
  const GedcomRecord& r = st.record;
  ExtraLine l = HeadOf(st, line);
  for (std::size_t j = r.First(line); j < r.End(line); j = r.End(j))
    if (r.Word(j) != T("CONT") && r.Word(j) != T("CONC")) l.Sub.push_back(ToExtra(st, j));
  return l;
}

void KeepWhole(ImportState& st, std::size_t line) {
  st.extras.Facts.push_back(ToExtra(st, line));
  Count(st.recordKept, st.record, line);
}

void KeepRest(ImportState& st, std::size_t line, int field, const std::vector<std::uint32_t>& rest,
              bool needed, std::string_view written) {
  const GedcomRecord& r = st.record;
  // Nearly every structure is written back whole by its fields: settled without a copy.
  if (rest.empty() && !needed && (!written.empty() || ValueEmpty(r, line))) return;
  // The file's value, when the fields give the structure's line none.
  ExtraLine l = HeadOf(st, line);
  if (!written.empty()) {
    l.Value.clear();
    if (l.Pointer == ExtraPointer::Record) st.extraPointers.pop_back();
    l.Pointer = ExtraPointer::None;
    l.Key.clear();
  }
  needed = needed || !l.Value.empty() || l.Pointer != ExtraPointer::None;
  if (rest.empty() && !needed) return;
  l.Number = static_cast<std::uint16_t>(field);
  for (std::uint32_t j : rest) {
    l.Sub.push_back(ToExtra(st, j));
    Count(st.recordKept, r, j);
  }
  if (needed) Count(st.recordKept, r, line);
  st.extras.Facts.push_back(std::move(l));
}

void KeepOriginal(ImportState& st, std::size_t line, std::initializer_list<int> fields,
                  bool withSub) {
  FieldOriginal o;
  for (int f : fields) o.Fields.push_back({f, std::string(FieldText(st, f))});
  o.Line = withSub ? ToExtra(st, line) : HeadOf(st, line);
  st.extras.Originals.push_back(std::move(o));
  Count(st.recordOriginals, st.record, line);
}

void KeepValue(ImportState& st, std::size_t line, std::initializer_list<int> fields,
               std::string_view written) {
  const GedcomRecord& r = st.record;
  // The value as the file gives it: a CONT line always differs, as no such field holds a
  // line break (the address compares its lines). Most values stand on their line alone.
  if (!r.HasSub(line)) {
    if (TrimRightView(r.Text(line)) != written) KeepOriginal(st, line, fields, false);
    return;
  }
  if (TrimRightView(WithContinuations(r, line)) != written) KeepOriginal(st, line, fields, false);
}

void KeepFileRecord(ImportState& st) {
  ExtraLine l = ToExtra(st, 0);
  if (!st.own.empty()) {
    // Keys are unique in the store: a cross-reference read twice, or one the family merged
    // into has already, gets another.
    if (st.usedKeys.empty())
      for (const ExtraLine& r : st.core.extras.FileRecords())
        if (!r.Key.empty()) st.usedKeys.insert(r.Key);
    std::string key = st.own;
    for (int k = 2; st.usedKeys.count(key) != 0; ++k) key = st.own + "_" + std::to_string(k);
    st.usedKeys.insert(key);
    st.fileKeys.try_emplace(st.own, key);
    l.Key = key;
  }
  // Through EditFileRecords, so that an undo of the import takes the record away again.
  st.core.extras.EditFileRecords().push_back(std::move(l));
  ++st.kept[std::string(st.record.TagText(0))];
}

namespace {

void Resolve(ImportState& st, ExtraLine& l, std::unordered_set<std::string>& missing) {
  if (l.Pointer == ExtraPointer::Record) {
    if (const long p = st.personXrefs.Find(l.Key); p >= 0) {
      l.Pointer = ExtraPointer::Person;
      l.Number = st.personXrefs.Number(static_cast<std::size_t>(p));
      l.Key.clear();
    } else if (const long f = st.familyXrefs.Find(l.Key); f >= 0) {
      l.Pointer = ExtraPointer::Relationship;
      l.Number = st.familyXrefs.Number(static_cast<std::size_t>(f));
      l.Key.clear();
    } else if (auto it = st.fileKeys.find(l.Key); it != st.fileKeys.end()) {
      l.Key = it->second;
    } else if (l.Key == "VOID") {
      l.Pointer = ExtraPointer::Void;
      l.Key.clear();
    } else {
      // A pointer to nothing of the file stays as it was.
      missing.insert(l.Key);
    }
  }
  for (ExtraLine& s : l.Sub) Resolve(st, s, missing);
}

void Resolve(ImportState& st, RecordExtras& e, std::unordered_set<std::string>& missing) {
  for (ExtraLine& l : e.Facts) Resolve(st, l, missing);
  for (FieldOriginal& o : e.Originals) Resolve(st, o.Line, missing);
}

}  // namespace

void ResolveExtraPointers(ImportState& st) {
  ExtrasStore& x = st.core.extras;
  std::unordered_set<std::string> missing;
  const RecordStore& store = st.core.store;
  for (unsigned n = st.firstPerson;
       n != 0 && n <= std::min<unsigned>(store.LastPersonNo, MaxPersonNo); ++n)
    if (x.Person(static_cast<PersonNo>(n)))
      Resolve(st, x.EditPerson(static_cast<PersonNo>(n)), missing);
  for (unsigned n = st.firstRelationship;
       n != 0 && n <= std::min<unsigned>(store.LastRelNo, MaxRelNo); ++n)
    if (x.Relationship(static_cast<RelNo>(n)))
      Resolve(st, x.EditRelationship(static_cast<RelNo>(n)), missing);
  for (std::size_t i = st.firstFileRecord; i < x.FileRecords().size(); ++i)
    for (ExtraLine& l : x.EditFileRecords()[i].Sub) Resolve(st, l, missing);
  if (missing.empty()) return;
  for (const auto& [key, line] : st.extraPointers)
    if (missing.count(key) != 0 && st.reportedLines.count(line) == 0)
      LogAt(st, line, "@" + key + "@ points to no record of the file, kept as it is",
            Look::Pointer);
}

}  // namespace norv::gedcom_import
