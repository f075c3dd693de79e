// The records of a GEDCOM 7.0 export: the same persons and relationships as a 5.5.1 one,
// in the structures 7.0 has for them. Always UTF-8 and without CHAR; a text of several
// lines goes on CONT lines only (7.0 has no line length, so no CONC); a value that begins
// with "@" has it doubled on every line; an inline source text is a citation of no source
// record (@VOID@) with the text as its PAGE; the address and phone are a residence; the
// Ancestral File Number is the extension _AFN and the LDS state CLEARED the extension value
// _CLEARED, both described in the header's schema.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <type_traits>

#include "core/codepage.h"
#include "core/dates.h"
#include "core/unicode.h"
#include "gedcom/export_records.h"
#include "gedcom/gedcom7_date.h"
#include "gedcom/gedcom_date.h"

namespace norv::gedcom_export {

namespace {

// Field numbers of an event's sub-lines; 0 where the event has no such line.
struct Event7 {
  int Date = 0;
  int Place = 0;
  int Cause = 0;
  int Source = 0;
};

// A text line "<level> <TAG> <text>": the text, when not empty, with a leading "@"
// doubled and its line breaks as blanks. An empty text writes the tag alone (7.0 writes
// no blank after a tag without a value).
template <std::size_t N>
void TextLine(LineBuffer& out, const char (&head)[N], std::string_view text, const Utf8Table* utf8) {
  if (text.empty()) {
    out.Line(std::string_view(head, N - 2));  // without the blank after the tag
    return;
  }
  if (text[0] == '@')
    out.Line(head, "@", Encoded{text, utf8});
  else
    out.Line(head, Encoded{text, utf8});
}

// The same for a value that must not be empty: nothing is written for an empty one.
template <std::size_t N>
void TextLineIf(LineBuffer& out, const char (&head)[N], std::string_view text) {
  if (!text.empty()) TextLine(out, head, text, nullptr);
}

// Lines of a text of several lines: the first on head, each further one on cont.
template <std::size_t N, std::size_t M>
void TextLines(LineBuffer& out, const char (&head)[N], const char (&cont)[M], std::string_view text,
               const Utf8Table* utf8) {
  bool first = true;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < text.size() && !IsBreak(text[end])) ++end;
    const std::string_view line = text.substr(start, end - start);
    if (first)
      TextLine(out, head, line, utf8);
    else
      TextLine(out, cont, line, utf8);
    first = false;
    if (end >= text.size()) break;
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
}

template <class Texts>
bool Opens(const Texts& t, Event7 f) {
  return !t[f.Date].empty() || !t[f.Place].empty() || !t[f.Cause].empty() || !t[f.Source].empty();
}

// The date of an event; a stored date without a year (which 7.0 cannot say) is an empty
// date with the words it has as its phrase.
void DateLine7(LineBuffer& out, std::string_view stored) {
  if (stored.find_first_not_of(' ') == std::string_view::npos) return;
  // A date with a year and no LDS state reads alike in 5.5.1 and 7.0: written in place, as
  // an export writes hundreds of thousands of them.
  const bool year = stored.size() >= 4 && stored.substr(0, 4).find_first_not_of(' ') != std::string_view::npos;
  if (year && StoredDateStatus(stored).empty()) {
    char text[32];
    if (const std::size_t n = GedcomDateInto(text, stored); n != 0) {
      out.Line("2 DATE ", std::string_view(text, n));
      return;
    }
  }
  const std::string date = StoredDateToGedcom7(stored);
  if (!date.empty()) {
    out.Line("2 DATE ", std::string_view(date));
    return;
  }
  DateParts p = StoredDateToParts(stored);
  static constexpr const char* Months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                           "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  std::string phrase;
  if (p.Day >= 1 && p.Day <= 31) phrase = std::to_string(p.Day) + " ";
  if (p.Month >= 1 && p.Month <= 12) phrase += Months[p.Month - 1];
  while (!phrase.empty() && phrase.back() == ' ') phrase.pop_back();
  out.Line("2 DATE");
  if (!phrase.empty()) out.Line("3 PHRASE ", std::string_view(phrase));
}

// Inline source text: a citation of no source record, the text its page.
void SourceLines(LineBuffer& out, std::string_view source) {
  if (source.empty()) return;
  out.Line("2 SOUR @VOID@");
  TextLine(out, "3 PAGE ", source, nullptr);
}

// original.Write (field) writes the line the file gave for the field, while the field holds
// what it gave it, and says whether there was one; original.Has (field) only says so.
template <class Texts, class Original>
void SubLines7(LineBuffer& out, const Texts& t, Event7 f, const Original& original) {
  if (!original.Write(f.Date)) DateLine7(out, t[f.Date]);
  if (!original.Write(f.Place)) TextLineIf(out, "2 PLAC ", t[f.Place]);
  if (!original.Write(f.Cause)) TextLineIf(out, "2 CAUS ", t[f.Cause]);
  if (!original.Write(f.Source)) SourceLines(out, t[f.Source]);
  // The lines of the event that no field holds (its type, age, address, notes ...).
  original.Rest(f.Date);
}

// An event opens too when only the file's own line of a field is kept (a date before the
// common era leaves the date field empty).
template <class Texts, std::size_t N, class Original>
void EventLines7(LineBuffer& out, const Texts& t, const char (&head)[N], Event7 f,
                 const Original& original) {
  if (!Opens(t, f) && !original.Has(f.Date) && !original.Has(f.Place) && !original.HasRest(f.Date))
    return;
  out.Line(head);
  SubLines7(out, t, f, original);
}

// A key of the file's records as a 7.0 cross-reference: "R", then its letters and digits in
// upper case and "_" for anything else, so that it never meets the I and F numbers of the
// persons and relationships or the submitter S0.
std::string Key7(std::string_view key) {
  std::string out = "R";
  for (char c : key) {
    const auto u = static_cast<unsigned char>(c);
    out += u < 0x80 && std::isalnum(u) ? static_cast<char>(std::toupper(u)) : '_';
  }
  return out;
}

// Lines already built (each ended by CR LF), into the export.
void WriteRaw(LineBuffer& out, const std::string& text) {
  if (text.size() < 2) return;
  char* p = out.Reserve(text.size());
  std::memcpy(p, text.data(), text.size() - 2);
  out.EndLine(p + text.size() - 2);
}

}  // namespace

void PrepareExtras7(ExportTables& tables, const ExtrasStore& extras) {
  tables.Extras = &extras;
  tables.Form7 = std::make_unique<Gedcom7Form>();
  tables.Form7->Prepare(extras.FileRecords());
  for (const ExtraLine& r : extras.FileRecords())
    if (!r.Key.empty()) tables.RecordKeys7.emplace(r.Key, Key7(r.Key));
}

std::string GedcomWriter::PointerText7(const ExtraLine& l) const {
  switch (l.Pointer) {
    case ExtraPointer::Person:
      return person_[l.Number].State == Linked::Written ? "I" + std::to_string(l.Number) : "VOID";
    case ExtraPointer::Relationship:
      return rel_[l.Number].State == Linked::Written ? "F" + std::to_string(l.Number) : "VOID";
    case ExtraPointer::Record:
      if (auto it = tables_.RecordKeys7.find(l.Key); it != tables_.RecordKeys7.end()) return it->second;
      // A media record the conversion made, written with the record that points to it.
      if (l.Key.rfind("O7", 0) == 0) return l.Key;
      return "VOID";
    case ExtraPointer::None:
    case ExtraPointer::Void: break;
  }
  return "VOID";
}

template <class Texts>
const FieldOriginal* GedcomWriter::FindOriginal7(const Texts& t, int base, int field) const {
  if (!x7_ || field == 0) return nullptr;
  for (const FieldOriginal& o : x7_->Originals) {
    if (o.Fields.empty() || o.Fields[0].Field != base + field) continue;
    // It counts while every field it gave a value still holds that value.
    if (std::all_of(o.Fields.begin(), o.Fields.end(), [&](const FieldValue& v) {
          const int f = v.Field - base;
          return f >= 1 && f <= static_cast<int>(Texts::Fields) && v.Value == t[f];
        }))
      return &o;
  }
  return nullptr;
}

template <class Texts>
bool GedcomWriter::Original7(const Texts& t, int base, int field, const char* super, int level) {
  if (const FieldOriginal* found = FindOriginal7(t, base, field)) {
    const FieldOriginal& o = *found;
    Gedcom7Form form = tables_.Form7 ? *tables_.Form7 : Gedcom7Form();
    form.MadePrefix = "O7" + owner7_ + "_F" + std::to_string(base + field) + "_";
    std::string text;
    auto pointer = [this](const ExtraLine& l) { return PointerText7(l); };
    for (const ExtraLine& l : form.Lines({o.Line}, Gedcom7Form::TypeNamed(super)))
      AppendGedcom7Lines(text, l, level, pointer);
    for (ExtraLine& r : form.NewRecords) made7Records_.push_back(std::move(r));
    WriteRaw(*out_, text);
    return true;
  }
  return false;
}

template <class Texts>
struct GedcomWriter::Originals7 {
  GedcomWriter* writer;
  const Texts& t;
  int base;
  const char* super;
  bool Write(int field) const { return writer->Original7(t, base, field, super, 2); }
  bool Has(int field) const { return writer->FindOriginal7(t, base, field) != nullptr; }
  bool HasRest(int field) const { return writer->FindRest7(base + field) >= 0; }
  void Rest(int field) const { writer->Rest7(base + field, super, 2); }
};

long GedcomWriter::FindRest7(int key) const {
  if (!x7_ || key == 0) return -1;
  for (std::size_t i = 0; i < x7_->Facts.size(); ++i) {
    const ExtraLine& f = x7_->Facts[i];
    if (!used7_[i] && f.Pointer == ExtraPointer::None && f.Number == key) return static_cast<long>(i);
  }
  return -1;
}

void GedcomWriter::Rest7(int key, const char* type, int level) {
  const long i = FindRest7(key);
  if (i < 0) return;
  used7_[static_cast<std::size_t>(i)] = true;
  WriteLines7(x7_->Facts[static_cast<std::size_t>(i)].Sub, type, level);
}

void GedcomWriter::WriteLines7(const std::vector<ExtraLine>& lines, const char* type, int level) {
  Gedcom7Form form = tables_.Form7 ? *tables_.Form7 : Gedcom7Form();
  form.MadePrefix = "O7" + owner7_ + "_" + std::to_string(++made7_) + "_";
  std::string text;
  auto pointer = [this](const ExtraLine& l) { return PointerText7(l); };
  for (const ExtraLine& l : form.Lines(lines, Gedcom7Form::TypeNamed(type))) AppendGedcom7Lines(text, l, level, pointer);
  // Records made on the way follow the record being written.
  for (ExtraLine& r : form.NewRecords) made7Records_.push_back(std::move(r));
  WriteRaw(*out_, text);
}

void GedcomWriter::WriteMadeRecords7() {
  if (made7Records_.empty()) return;
  std::string text;
  auto pointer = [this](const ExtraLine& l) { return PointerText7(l); };
  for (const ExtraLine& r : made7Records_) AppendGedcom7Lines(text, r, 0, pointer);
  made7Records_.clear();
  WriteRaw(*out_, text);
}

bool GedcomWriter::Link7(const char* tag, ExtraPointer kind, unsigned number, const char* super) {
  if (!x7_) return false;
  for (std::size_t i = 0; i < x7_->Facts.size(); ++i) {
    const ExtraLine& f = x7_->Facts[i];
    if (used7_[i] || f.Pointer != kind || f.Number != number || f.Tag != tag) continue;
    used7_[i] = true;
    WriteLines7({f}, super, 1);
    return true;
  }
  return false;
}

template <class Texts>
bool GedcomWriter::NoteOriginals7(const Texts& t, int base, int notesField, const char* super) {
  if (!x7_) return false;
  std::vector<ExtraLine> lines;
  for (const FieldOriginal& o : x7_->Originals) {
    if (o.Fields.empty() || o.Fields[0].Field != notesField) continue;
    const bool counts = std::all_of(o.Fields.begin(), o.Fields.end(), [&](const FieldValue& v) {
      // Notes written piece by piece are still the record's bytes; a true text is UTF-8.
      if (v.Field == notesField) return v.Value == (t.NotesUnicode() ? std::string(t.Notes()) : FromWindows1252(t.Notes()));
      const int f = v.Field - base;
      return f >= 1 && f <= static_cast<int>(Texts::Fields) && v.Value == t[f];
    });
    if (counts) lines.push_back(o.Line);
  }
  if (lines.empty()) return false;
  WriteLines7(lines, super, 1);
  return true;
}

void GedcomWriter::Extras7(const RecordExtras& extras, const char* type, const std::string&) {
  // The facts no structure written from the fields took, whole.
  std::vector<ExtraLine> rest;
  for (std::size_t i = 0; i < extras.Facts.size(); ++i)
    if (i >= used7_.size() || !used7_[i]) rest.push_back(extras.Facts[i]);
  if (!rest.empty()) WriteLines7(rest, type, 1);
}

void GedcomWriter::WriteFileRecords7() {
  if (!tables_.Extras || !tables_.Form7) return;
  Gedcom7Form form = *tables_.Form7;
  form.MadePrefix = "O7R_";
  std::string text;
  auto pointer = [this](const ExtraLine& l) { return PointerText7(l); };
  std::set<std::string> written;
  for (const ExtraLine& r : tables_.Extras->FileRecords()) {
    if (r.Tag == "HEAD" || r.Tag == "TRLR") continue;
    if (!r.Key.empty() && !written.insert(r.Key).second) continue;  // one record to a key
    ExtraLine c = form.Record(r);
    c.Key = r.Key.empty() ? std::string() : tables_.RecordKeys7.at(r.Key);
    AppendGedcom7Lines(text, c, 0, pointer);
  }
  for (const ExtraLine& r : form.NewRecords) AppendGedcom7Lines(text, r, 0, pointer);
  WriteRaw(*out_, text);
}

std::string Gedcom7Today(const DateContext& dates) { return StoredDateToGedcom7(TodayStoredDate(dates)); }

void GedcomWriter::WriteHeader7(const Session& s) {
  Line("0 HEAD");
  Line("1 GEDC");
  Line("2 VERS 7.0");
  Line("1 SCHMA");
  Line("2 TAG _AFN https://gedcom.io/terms/v5.5.1/AFN");
  Line("2 TAG _CLEARED https://gedcom.io/terms/v5.5.1/enum-CLEARED");
  Line("1 SOUR NORV");
  Line("2 NAME Norv");
  Line("1 DATE ", std::string_view(today_));
  if (!s.options.SUBM.empty()) Line("1 SUBM @S0@");
}

void GedcomWriter::WriteSubmitter7(const Options& o) {
  if (o.SUBM.empty()) return;
  auto text = [](const std::string& value) {
    std::string t = ToWindows1252(value);  // the settings' UTF-8 in the records' bytes
    std::replace_if(t.begin(), t.end(), IsBreak, ' ');
    return t;
  };
  LineBuffer& out = *out_;
  out.Line("0 @S0@ SUBM");
  TextLine(out, "1 NAME ", text(o.SUBM), &utf8_);
  // The address lines as one address; empty lines at its end say nothing.
  std::vector<std::string> address = {text(o.GEDAdd1), text(o.GEDAdd2), text(o.GEDAdd3)};
  while (!address.empty() && address.back().empty()) address.pop_back();
  for (std::size_t i = 0; i < address.size(); ++i) {
    if (i == 0)
      TextLine(out, "1 ADDR ", address[i], &utf8_);
    else
      TextLine(out, "2 CONT ", address[i], &utf8_);
  }
  if (!o.GEDPhone.empty()) TextLine(out, "1 PHON ", text(o.GEDPhone), &utf8_);
  if (!o.GEDEmail.empty()) TextLine(out, "1 EMAIL ", text(o.GEDEmail), &utf8_);
}

// An LDS ordinance: its date, or the state SUBMITTED or CLEARED (7.0 gives a state the
// date it was known on: the day of the export); its temple or place and its source.
template <class Texts, std::size_t N>
void GedcomWriter::Ordinance7(const Texts& t, const char (&head)[N], int date, int place,
                              int source, RelNo sealedTo, bool toParents) {
  Event7 f{date, place, 0, source};
  // The extras number a relationship's fields from RelationshipFieldBase on.
  const int key = (std::is_same_v<Texts, RelationshipTexts> ? RelationshipFieldBase : 0) + date;
  if (!Opens(t, f) && FindRest7(key) < 0) return;
  LineBuffer& out = *out_;
  out.Line(head);
  const std::string_view status = StoredDateStatus(t[date]);
  if (status.empty()) DateLine7(out, t[date]);
  TextLineIf(out, "2 PLAC ", t[place]);
  // The family sealed to, unless the file's own lines of the ordinance name it.
  const long rest = FindRest7(key);
  auto own = [&](const char* tag) {
    if (rest < 0) return false;
    const auto& sub = x7_->Facts[static_cast<std::size_t>(rest)].Sub;
    return std::any_of(sub.begin(), sub.end(), [&](const ExtraLine& l) { return l.Tag == tag; });
  };
  const bool ownFamc = own("FAMC");
  if (toParents && !ownFamc) {
    if (rel_[sealedTo].State == Linked::Written)
      out.Line("2 FAMC @F", Number{sealedTo}, "@");
    else
      out.Line("2 FAMC @VOID@");
  }
  SourceLines(out, t[source]);
  // The file's own state of the ordinance, with the date it gave it, wins.
  if (!status.empty() && !own("STAT")) {
    // 7.0 has no CLEARED state of its own: it is an extension value.
    out.Line(status == "CLEARED" ? "2 STAT _" : "2 STAT ", status);
    out.Line("3 DATE ", std::string_view(today_));
  }
  Rest7(key, std::string_view(head).substr(2).data(), 2);
}

void GedcomWriter::WritePerson7(PersonNo n, const std::uint8_t* rec) {
  PersonTexts& t = personTexts_;
  DecodeTexts(t, rec, PersonExtras(n));
  LineBuffer& out = *out_;
  x7_ = tables_.Extras ? tables_.Extras->Person(n) : nullptr;
  used7_.assign(x7_ ? x7_->Facts.size() : 0, false);
  // Keys of media records made for this record count from 1 in it, whichever writer (of
  // the several a large export runs) writes it: the same family gives the same file.
  if (x7_) owner7_ = "I" + std::to_string(n);
  made7_ = 0;
  auto in = [&](const char* event) { return Originals7<PersonTexts>{this, t, 0, event}; };
  out.Line("0 @I", Number{n}, "@ INDI");
  // A name is given names, then the family name between slashes; a slash inside either
  // would end it early, and 7.0 allows no tab in a name, so both are written as blanks.
  // A name goes out from its fields: the file's NAME line (text after the family name, more
  // slashes than 7.0 allows) is kept among the facts.
  std::string_view first = t[pfFirstName], last = t[pfLastName];
  std::string mended[2];
  for (int k = 0; k < 2; ++k) {
    std::string_view& part = k == 0 ? first : last;
    if (part.find_first_of("/\t") == std::string_view::npos) continue;
    mended[k].assign(part);
    std::replace_if(mended[k].begin(), mended[k].end(), [](char c) { return c == '/' || c == '\t'; }, ' ');
    part = mended[k];
  }
  if (first.empty())
    out.Line("1 NAME /", last, "/");
  else
    out.Line(first[0] == '@' ? "1 NAME @" : "1 NAME ", first, " /", last, "/");
  Rest7(pfFirstName, "INDI-NAME", 2);
  if (!t[pfTitle].empty()) {
    TextLine(out, "1 TITL ", t[pfTitle], nullptr);
    Rest7(pfTitle, "INDI-TITL", 2);
  }
  if (Original7(t, 0, pfSex, "record-INDI", 1))
    ;  // the sex as the file gave it (7.0's X)
  else if (t[pfSex] == "M" || t[pfSex] == "F")
    out.Line("1 SEX ", t[pfSex]);
  else
    out.Line("1 SEX U");
  TextLineIf(out, "1 REFN ", t[pfREFN]);
  const bool male = rec[person_offset::Sex] == 'M';
  guard_.Start();
  for (RelNo r = GetWord(rec, person_offset::FirstSpouseRel); r != 0;) {
    const Links& rel = rel_[r];
    if (rel.State == Linked::Missing || guard_.Repeat(r)) break;
    if (rel.State == Linked::Written && !Link7("FAMS", ExtraPointer::Relationship, r, "record-INDI"))
      out.Line("1 FAMS @F", Number{r}, "@");
    r = male ? rel.Next : rel.WifeNext;
  }
  const RelNo parents = GetWord(rec, person_offset::ParentsRel);
  if (rel_[parents].State == Linked::Written &&
      !Link7("FAMC", ExtraPointer::Relationship, parents, "record-INDI"))
    out.Line("1 FAMC @F", Number{parents}, "@");
  EventLines7(out, t, "1 BIRT", {pfDateOfBirth, pfPlaceOfBirth, 0, pfSourceOfBirth}, in("BIRT"));
  EventLines7(out, t, "1 DEAT", {pfDateOfDeath, pfPlaceOfDeath, pfCauseOfDeath, pfSourceOfDeath},
              in("DEAT"));
  EventLines7(out, t, "1 CHR", {pfDateOfChristening, pfPlaceOfChristening, 0, pfSourceOfChristening},
              in("CHR"));
  EventLines7(out, t, "1 BURI", {pfDateOfBurial, pfPlaceOfBurial, 0, pfSourceOfBurial}, in("BURI"));
  if (!t[pfReligion].empty()) {
    TextLine(out, "1 RELI ", t[pfReligion], nullptr);
    Rest7(pfReligion, "INDI-RELI", 2);
  }
  if (!t[pfOccupation].empty()) {
    TextLine(out, "1 OCCU ", t[pfOccupation], nullptr);
    Rest7(pfOccupation, "OCCU", 2);
  }
  // The address and phone as a residence: a 7.0 file's own one while they hold what it
  // gave, else one made of them, a 5.5.1 address structure (ADR1, CITY ...) kept under it.
  const FieldOriginal* address = FindOriginal7(t, 0, pfPlaceOfAddress);
  if (address && address->Line.Tag == "RESI") {
    Original7(t, 0, pfPlaceOfAddress, "record-INDI", 1);
  } else if (!t[pfPlaceOfAddress].empty() || !t[pfPhone].empty()) {
    out.Line("1 RESI");
    if (address && address->Line.Tag == "ADDR") {
      Original7(t, 0, pfPlaceOfAddress, "INDI-RESI", 2);
    } else if (!t[pfPlaceOfAddress].empty()) {
      TextLines(out, "2 ADDR ", "3 CONT ", t[pfPlaceOfAddress], nullptr);
      Rest7(pfPlaceOfAddress, "ADDR", 3);
    }
    if (!Original7(t, 0, pfPhone, "INDI-RESI", 2)) TextLineIf(out, "2 PHON ", t[pfPhone]);
  }
  TextLineIf(out, "1 _AFN ", t[pfAFN]);
  Ordinance7(t, "1 BAPL", pfDateOfLdsBaptism, pfPlaceOfLdsBaptism, pfSourceOfLdsBaptism, 0, false);
  Ordinance7(t, "1 ENDL", pfDateOfEndowment, pfPlaceOfEndowment, pfSourceOfEndowment, 0, false);
  Ordinance7(t, "1 SLGC", pfDateSealToParents, pfPlaceSealToParents, pfSourceSealToParents, parents,
             true);
  // The notes as the file's note lines gave them while they are as the import left them.
  if (!NoteOriginals7(t, 0, PersonNotesField, "record-INDI") && !t.Notes().empty())
    TextLines(out, "1 NOTE ", "2 CONT ", t.Notes(), t.Ascii() || t.NotesUnicode() ? nullptr : &utf8_);
  if (x7_) Extras7(*x7_, "record-INDI", owner7_);
  WriteMadeRecords7();
}

void GedcomWriter::WriteRelationship7(RelNo r, const std::uint8_t* rec) {
  RelationshipTexts& t = relTexts_;
  DecodeTexts(t, rec, RelationshipExtras(r));
  LineBuffer& out = *out_;
  x7_ = tables_.Extras ? tables_.Extras->Relationship(r) : nullptr;
  used7_.assign(x7_ ? x7_->Facts.size() : 0, false);
  if (x7_) owner7_ = "F" + std::to_string(r);
  made7_ = 0;
  auto in = [&](const char* event) {
    return Originals7<RelationshipTexts>{this, t, RelationshipFieldBase, event};
  };
  out.Line("0 @F", Number{r}, "@ FAM");
  if (PersonNo h = GetWord(rec, rel_offset::Husband);
      person_[h].State == Linked::Written && !Link7("HUSB", ExtraPointer::Person, h, "record-FAM"))
    out.Line("1 HUSB @I", Number{h}, "@");
  if (PersonNo w = GetWord(rec, rel_offset::Wife);
      person_[w].State == Linked::Written && !Link7("WIFE", ExtraPointer::Person, w, "record-FAM"))
    out.Line("1 WIFE @I", Number{w}, "@");
  guard_.Start();
  for (PersonNo c = GetWord(rec, rel_offset::FirstChild); c != 0;) {
    const Links& child = person_[c];
    if (child.State == Linked::Missing || guard_.Repeat(c)) break;
    if (child.State == Linked::Written && !Link7("CHIL", ExtraPointer::Person, c, "record-FAM"))
      out.Line("1 CHIL @I", Number{c}, "@");
    c = child.Next;
  }
  // Married "N": a couple that did not marry; its date and place are still the
  // relationship's.
  if (!t[rfMarried].empty()) out.Line("1 NO MARR");
  const Event7 marriage{rfDateOfRel, rfPlaceOfRel, 0, rfSourceOfRel};
  if (Opens(t, marriage)) {
    out.Line("1 MARR");
    SubLines7(out, t, marriage, in("MARR"));
  }
  // Divorced is one character: "N" says there was none, anything else that there was.
  const std::string_view d = t[rfDivorced];
  const bool divorced = !d.empty() && d != " " && d != "N";
  if (d == "N") out.Line("1 NO DIV");
  const Event7 divorce{rfDateOfDivorce, rfPlaceOfDivorce, 0, rfSourceOfDivorce};
  if (divorced || Opens(t, divorce)) {
    out.Line(divorced ? "1 DIV Y" : "1 DIV");
    SubLines7(out, t, divorce, in("DIV"));
  }
  Ordinance7(t, "1 SLGS", rfDateSealToSpouse, rfPlaceSealToSpouse, rfSourceSealToSpouse, 0, false);
  if (!NoteOriginals7(t, RelationshipFieldBase, RelationshipNotesField, "record-FAM") && !t.Notes().empty())
    TextLines(out, "1 NOTE ", "2 CONT ", t.Notes(), t.Ascii() || t.NotesUnicode() ? nullptr : &utf8_);
  if (x7_) Extras7(*x7_, "record-FAM", owner7_);
  WriteMadeRecords7();
}

}  // namespace norv::gedcom_export
