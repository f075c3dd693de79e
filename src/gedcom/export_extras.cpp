// The export of what the extras keep (core/extras.h): a record with extras is written
// structure by structure, each from its fields together with what the extras keep of it
// (an original while its fields still hold what it gave them, the rest of its lines),
// then the structures kept whole; after the relationships come the file's own records
// that the exported lines point to.

#include <algorithm>
#include <string>
#include <unordered_set>

#include "core/codepage.h"
#include "core/extras_format.h"
#include "core/unicode.h"
#include "gedcom/export_records.h"
#include "gedcom/gedcom_date.h"

namespace norv::gedcom_export {

namespace {

constexpr int RelBase = RelationshipFieldBase;

// The lines of one record with extras, gathered in UTF-8.
class RecordLines {
 public:
  using FieldOf = std::string_view (*)(const void* record, int field);

  RecordLines(const ExportTables& tables, const RecordExtras& extras, const void* record,
              FieldOf field)
      : tables_(tables),
        extras_(extras),
        record_(record),
        field_(field),
        used_(extras.Facts.size(), false),
        options_(tables.LineOptions()) {}

  // A field as UTF-8 (the working copy's text, its true text where it has one). A text
  // that an ANSI or IBM PC export can write only as its stand-in is counted.
  std::string Field(int f) const {
    const std::string_view text = field_(record_, f);
    bool standIn = false;
    if (tables_.Charset == GedcomExportCharset::Ansi) {
      standIn = !FitsWindows1252(text);
    } else if (tables_.Charset == GedcomExportCharset::IbmPc) {
      const std::string bytes = ToWindows1252(text, &standIn);
      standIn = standIn || std::any_of(bytes.begin(), bytes.end(), [&](char c) {
                  return !tables_.OemExact[static_cast<unsigned char>(c)];
                });
    }
    if (standIn) tables_.StandIns.fetch_add(1, std::memory_order_relaxed);
    return std::string(text);
  }
  bool Empty(int f) const { return field_(record_, f).empty(); }

  void Line(int level, std::string_view tag, std::string value, std::string_view key = {}) {
    ExtraLine l;
    l.Tag.assign(tag);
    l.Value = std::move(value);
    l.Key.assign(key);
    Extra(l, level);
  }
  void Extra(const ExtraLine& l, int level) {
    if (l.Tag.empty()) return;  // an original that stands for no line of its own
    ForEachGedcomLine(l, level, options_,
                      [this](std::string_view line) { text_.append(line).append("\r\n"); });
  }

  // A sub-line of a structure written from a field: DATE in its GEDCOM form, the others as
  // the field holds them.
  struct Sub {
    const char* tag;
    int field;  // 0: none
    bool date = false;
  };

  // A structure the fields are written as. key: the field that names it (its first); head:
  // the value the fields give its own line, from the field headField (0: none); opens:
  // whether the fields write it at all.
  void Structure(int key, std::string_view tag, std::string head, bool opens,
                 std::initializer_list<Sub> subs, int headField) {
    const ExtraLine* rest = Rest(key);
    // An original written already holds this field too (a 7.0 residence its phone).
    if (std::find(covered_.begin(), covered_.end(), key) != covered_.end()) {
      if (rest)
        for (const ExtraLine& l : rest->Sub) Extra(l, 2);
      return;
    }
    if (!opens && !rest) return;
    // The structure's own line as the file gave it, while its field holds what it gave.
    if (const FieldOriginal* o = headField != 0 ? Original(headField) : nullptr) {
      Extra(o->Line, 1);
      for (const FieldValue& f : o->Fields) covered_.push_back(f.Field);
    } else {
      ExtraLine line;
      line.Tag.assign(rest ? std::string_view(rest->Tag) : tag);
      if (!head.empty()) {
        line.Value = std::move(head);
      } else if (rest) {
        line.Value = rest->Value;
        line.Pointer = rest->Pointer;
        line.Key = rest->Key;
      }
      Extra(line, 1);
    }
    for (const Sub& s : subs) {
      if (s.field == 0) continue;
      if (const FieldOriginal* o = Original(s.field)) {
        Extra(o->Line, 2);
      } else if (!Empty(s.field)) {
        std::string value = s.date ? GedcomDateText(field_(record_, s.field)) : Field(s.field);
        if (!value.empty()) Line(2, s.tag, std::move(value));
      }
    }
    if (rest)
      for (const ExtraLine& l : rest->Sub) Extra(l, 2);
  }

  // A line of the links (FAMS, FAMC, HUSB, WIFE, CHIL): one the extras keep with lines under
  // it takes its place.
  void Link(std::string_view tag, ExtraPointer kind, unsigned number) {
    for (std::size_t i = 0; i < extras_.Facts.size(); ++i) {
      const ExtraLine& f = extras_.Facts[i];
      if (used_[i] || f.Pointer != kind || f.Number != number || f.Tag != tag) continue;
      used_[i] = true;
      Extra(f, 1);
      return;
    }
    ExtraLine link;
    link.Tag.assign(tag);
    link.Pointer = kind;
    link.Number = static_cast<std::uint16_t>(number);
    Extra(link, 1);
  }

  // The notes: the note lines they came from while they are as the import left them, else
  // the notes themselves.
  void Notes(int field) {
    bool kept = false;
    for (const FieldOriginal& o : extras_.Originals) {
      if (o.Fields.empty() || o.Fields[0].Field != field || !Counts(o)) continue;
      kept = true;
      Extra(o.Line, 1);
    }
    if (kept || Empty(field)) return;
    std::string notes = Field(field);
    for (std::size_t at; (at = notes.find("\r\n")) != std::string::npos;)
      notes.replace(at, 2, "\n");
    std::replace(notes.begin(), notes.end(), '\r', '\n');
    Line(1, "NOTE", std::move(notes));
  }

  // The structures kept whole, and any rest that no structure took.
  void Facts() {
    for (std::size_t i = 0; i < extras_.Facts.size(); ++i)
      if (!used_[i]) Extra(extras_.Facts[i], 1);
  }

  const std::string& Text() const { return text_; }

 private:
  bool Counts(const FieldOriginal& o) const {
    for (const FieldValue& v : o.Fields)
      if (field_(record_, v.Field) != v.Value) return false;
    return true;
  }
  const FieldOriginal* Original(int field) const {
    for (const FieldOriginal& o : extras_.Originals)
      if (!o.Fields.empty() && o.Fields[0].Field == field && Counts(o)) return &o;
    return nullptr;
  }
  const ExtraLine* Rest(int field) {
    for (std::size_t i = 0; i < extras_.Facts.size(); ++i) {
      const ExtraLine& f = extras_.Facts[i];
      if (!used_[i] && f.Pointer == ExtraPointer::None && f.Number == field) {
        used_[i] = true;
        return &f;
      }
    }
    return nullptr;
  }

  const ExportTables& tables_;
  const RecordExtras& extras_;
  const void* record_;
  FieldOf field_;
  std::vector<bool> used_;
  std::vector<int> covered_;
  GedcomLineOptions options_;
  std::string text_;
};

std::string_view PersonField(const void* record, int f) {
  const auto& b = *static_cast<const PersonBuffer*>(record);
  return f == PersonNotesField ? std::string_view(b.Notes) : std::string_view(b.Field(f));
}

std::string_view RelationshipField(const void* record, int f) {
  const auto& b = *static_cast<const RelationshipBuffer*>(record);
  if (f == RelationshipNotesField) return b.Notes;
  return f > RelBase ? std::string_view(b.Field(f - RelBase)) : std::string_view{};
}

// Every key that a line of the extras points to.
void PointedTo(const ExtraLine& l, std::unordered_set<std::string_view>& keys) {
  if (l.Pointer == ExtraPointer::Record) keys.insert(l.Key);
  for (const ExtraLine& s : l.Sub) PointedTo(s, keys);
}

}  // namespace

void ExportTables::ReadExtras(const ExtrasStore& extras, bool submitter) {
  if (extras.Empty()) return;
  Extras = &extras;
  const auto& records = extras.FileRecords();
  Referenced.assign(records.size(), 0);
  KeyOut.resize(records.size());
  Submitter = submitter;
  std::unordered_set<std::string>& used = KeysUsed;
  for (const auto& r : records) used.insert(r.Key);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string& key = records[i].Key;
    if (key.empty()) continue;
    RecordByKey.try_emplace(key, i);
    std::string out = key;
    for (int k = 2; OwnKey(out) || (out != key && used.count(out) != 0); ++k)
      out = key + "_" + std::to_string(k);
    if (out != key) used.insert(out);
    KeyOut[i] = out;
  }
}

// A key the export writes itself: "I" or "F" and the number of a record it writes, "S0".
bool ExportTables::OwnKey(std::string_view k) const {
  if (Submitter && k == "S0") return true;
  if (k.size() < 2 || (k[0] != 'I' && k[0] != 'F') || k[1] == '0' || k.size() > 6) return false;
  unsigned n = 0;
  for (char c : k.substr(1)) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  return n < 65536 && (k[0] == 'I' ? Person : Rel)[n].State == Linked::Written;
}

void ExportTables::Reference(std::size_t record) const {
  std::lock_guard lock(ReferenceMutex);
  Referenced[record] = 1;
}

GedcomLineOptions ExportTables::LineOptions() const {
  GedcomLineOptions o;
  o.Skip = [this](const ExtraLine& l) {
    return (l.Pointer == ExtraPointer::Person && Person[l.Number].State != Linked::Written) ||
           (l.Pointer == ExtraPointer::Relationship && Rel[l.Number].State != Linked::Written);
  };
  // A pointer to a record the file never had is written as it was read, unless that is a
  // key the export gives a record: then it gets another, as a file record would, so that it
  // still points to nothing.
  o.Record = [this](std::string_view key) {
    auto it = RecordByKey.find(key);
    if (it == RecordByKey.end()) {
      std::string out(key);
      for (int k = 2; OwnKey(out) || KeysUsed.count(out) != 0; ++k)
        out = std::string(key) + "_" + std::to_string(k);
      return out;
    }
    Reference(it->second);
    return KeyOut[it->second];
  };
  o.WrapAt = 200;
  return o;
}

std::string ExportTables::Encode(std::string_view utf8) const {
  if (Charset == GedcomExportCharset::Utf8) return std::string(utf8);
  // Line by line, as a field's text: a line Windows-1252 cannot hold becomes its stand-in.
  std::string text;
  text.reserve(utf8.size());
  for (std::size_t start = 0; start < utf8.size();) {
    std::size_t end = utf8.find('\n', start);
    end = end == std::string_view::npos ? utf8.size() : end + 1;
    text += ToWindows1252(utf8.substr(start, end - start));
    start = end;
  }
  if (Charset == GedcomExportCharset::IbmPc) AnsiToOem(text);
  return text;
}

void GedcomWriter::WritePersonExtras(PersonNo n, const std::uint8_t* rec, const RecordExtras& x) {
  PersonBuffer b;
  LoadPerson(*store_, *tables_.Extras, b, n);
  RecordLines o(tables_, x, &b, PersonField);
  o.Line(0, "INDI", "", "I" + std::to_string(n));
  o.Structure(pfFirstName, "NAME", o.Field(pfFirstName) + " /" + o.Field(pfLastName) + "/", true,
              {}, pfFirstName);
  o.Structure(pfTitle, "TITL", o.Field(pfTitle), !o.Empty(pfTitle), {}, pfTitle);
  const std::string sex = b.Field(pfSex) == "M" || b.Field(pfSex) == "F" ? b.Field(pfSex) : "U";
  o.Structure(pfSex, "SEX", sex, true, {}, pfSex);
  o.Structure(pfREFN, "REFN", o.Field(pfREFN), !o.Empty(pfREFN), {}, pfREFN);
  const bool male = rec[person_offset::Sex] == 'M';
  guard_.Start();
  for (RelNo r = GetWord(rec, person_offset::FirstSpouseRel); r != 0;) {
    const Links& rel = rel_[r];
    if (rel.State == Linked::Missing || guard_.Repeat(r)) break;
    if (rel.State == Linked::Written) o.Link("FAMS", ExtraPointer::Relationship, r);
    r = male ? rel.Next : rel.WifeNext;
  }
  if (RelNo p = GetWord(rec, person_offset::ParentsRel); rel_[p].State == Linked::Written)
    o.Link("FAMC", ExtraPointer::Relationship, p);
  auto event = [&](const char* tag, int date, int place, int cause, int source) {
    const bool opens =
        !o.Empty(date) || !o.Empty(place) || (cause && !o.Empty(cause)) || !o.Empty(source);
    o.Structure(date, tag, "", opens,
                {{"DATE", date, true}, {"PLAC", place}, {"CAUS", cause}, {"SOUR", source}}, 0);
  };
  event("BIRT", pfDateOfBirth, pfPlaceOfBirth, 0, pfSourceOfBirth);
  event("DEAT", pfDateOfDeath, pfPlaceOfDeath, pfCauseOfDeath, pfSourceOfDeath);
  event("CHR", pfDateOfChristening, pfPlaceOfChristening, 0, pfSourceOfChristening);
  event("BURI", pfDateOfBurial, pfPlaceOfBurial, 0, pfSourceOfBurial);
  o.Structure(pfReligion, "RELI", o.Field(pfReligion), !o.Empty(pfReligion), {}, pfReligion);
  o.Structure(pfOccupation, "OCCU", o.Field(pfOccupation), !o.Empty(pfOccupation), {},
              pfOccupation);
  std::string address = o.Field(pfPlaceOfAddress);
  for (std::size_t at; (at = address.find("\r\n")) != std::string::npos;)
    address.replace(at, 2, "\n");
  o.Structure(pfPlaceOfAddress, "ADDR", address, !address.empty(), {}, pfPlaceOfAddress);
  o.Structure(pfPhone, "PHON", o.Field(pfPhone), !o.Empty(pfPhone), {}, pfPhone);
  o.Structure(pfAFN, "AFN", o.Field(pfAFN), !o.Empty(pfAFN), {}, pfAFN);
  event("BAPL", pfDateOfLdsBaptism, pfPlaceOfLdsBaptism, 0, pfSourceOfLdsBaptism);
  event("ENDL", pfDateOfEndowment, pfPlaceOfEndowment, 0, pfSourceOfEndowment);
  event("SLGC", pfDateSealToParents, pfPlaceSealToParents, 0, pfSourceSealToParents);
  o.Notes(PersonNotesField);
  o.Facts();
  out_->Append(tables_.Encode(o.Text()));
}

void GedcomWriter::WriteRelationshipExtras(RelNo r, const std::uint8_t* rec,
                                           const RecordExtras& x) {
  RelationshipBuffer b;
  LoadRelationship(*store_, *tables_.Extras, b, r);
  RecordLines o(tables_, x, &b, RelationshipField);
  o.Line(0, "FAM", "", "F" + std::to_string(r));
  if (PersonNo h = GetWord(rec, rel_offset::Husband); person_[h].State == Linked::Written)
    o.Link("HUSB", ExtraPointer::Person, h);
  if (PersonNo w = GetWord(rec, rel_offset::Wife); person_[w].State == Linked::Written)
    o.Link("WIFE", ExtraPointer::Person, w);
  guard_.Start();
  for (PersonNo c = GetWord(rec, rel_offset::FirstChild); c != 0;) {
    const Links& child = person_[c];
    if (child.State == Linked::Missing || guard_.Repeat(c)) break;
    if (child.State == Linked::Written) o.Link("CHIL", ExtraPointer::Person, c);
    c = child.Next;
  }
  auto event = [&](const char* tag, int rf, std::string head, int headField) {
    const int date = RelBase + rf, place = date + 1, source = date + 2;
    const bool opens = !head.empty() || !o.Empty(date) || !o.Empty(place) || !o.Empty(source);
    o.Structure(date, tag, std::move(head), opens,
                {{"DATE", date, true}, {"PLAC", place}, {"SOUR", source}}, headField);
  };
  event("MARR", rfDateOfRel, b.Field(rfMarried).empty() ? "" : "N", RelBase + rfMarried);
  const std::string divorced = b.Field(rfDivorced) == " " ? "" : b.Field(rfDivorced);
  event("DIV", rfDateOfDivorce, divorced, RelBase + rfDivorced);
  event("SLGS", rfDateSealToSpouse, "", 0);
  o.Notes(RelationshipNotesField);
  o.Facts();
  out_->Append(tables_.Encode(o.Text()));
}

GedcomExportResult GedcomWriter::WriteFileRecords5() {
  GedcomExportResult result;
  if (!tables_.Extras) return result;
  const auto& records = tables_.Extras->FileRecords();
  if (records.empty()) return result;
  std::vector<char> write = tables_.Referenced;
  // A record nobody points to (a submitter, a vendor's own record, a note of its own) goes
  // with the whole family.
  if (tables_.Whole) {
    std::unordered_set<std::string_view> pointed;
    const ExtrasStore& x = *tables_.Extras;
    for (PersonNo n : x.PersonsWithExtras()) {
      for (const ExtraLine& l : x.Person(n)->Facts) PointedTo(l, pointed);
      for (const FieldOriginal& o : x.Person(n)->Originals) PointedTo(o.Line, pointed);
    }
    for (RelNo n : x.RelationshipsWithExtras()) {
      for (const ExtraLine& l : x.Relationship(n)->Facts) PointedTo(l, pointed);
      for (const FieldOriginal& o : x.Relationship(n)->Originals) PointedTo(o.Line, pointed);
    }
    for (const ExtraLine& r : records) PointedTo(r, pointed);
    for (std::size_t i = 0; i < records.size(); ++i)
      if (records[i].Key.empty() || pointed.count(records[i].Key) == 0) write[i] = 1;
  }
  // What a written record points to is written too.
  std::vector<std::size_t> work;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (write[i]) work.push_back(i);
  while (!work.empty()) {
    const std::size_t i = work.back();
    work.pop_back();
    std::unordered_set<std::string_view> keys;
    for (const ExtraLine& s : records[i].Sub) PointedTo(s, keys);
    for (std::string_view k : keys)
      if (auto it = tables_.RecordByKey.find(k);
          it != tables_.RecordByKey.end() && !write[it->second]) {
        write[it->second] = 1;
        work.push_back(it->second);
      }
  }
  const GedcomLineOptions options = tables_.LineOptions();
  std::string text;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!write[i]) {
      ++result.FileRecordsLeftOut;
      continue;
    }
    ++result.FileRecords;
    ExtraLine r = records[i];
    r.Key = tables_.KeyOut[i];
    text.clear();
    ForEachGedcomLine(r, 0, options,
                      [&](std::string_view line) { text.append(line).append("\r\n"); });
    out_->Append(tables_.Encode(text));
  }
  return result;
}

}  // namespace norv::gedcom_export
