/*
 * Rewrites 5.5.1 line trees as GEDCOM 7.0 structures, guided by the type and substructure tables,
 * and writes such trees out as text. Prepare looks over the records first and notes the keys of
 * those that will turn into extensions; without it pointers to them are converted as ordinary
 * ones. Record then handles one top-level record, with Lines and Convert calling each other down
 * the tree, FixPayload bringing values into 7.0 syntax and AddRequired filling gaps. What 7.0 has
 * no place for gets a tag with a leading underscore or moves into a note or phrase. Embedded media
 * become extra records collected in NewRecords.
 */
#include "gedcom/gedcom7_form.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "gedcom/gedcom7_date.h"

namespace norv {

namespace {

#include "gedcom/gedcom7_tables.inc"

// Row 0 of the type table stands for "no type": TypeNamed starts its search at 1 and Type falls
// back to row 0. As a super in TypeOf, 0 means the top level, where the records stand.
constexpr int TypeCount = static_cast<int>(sizeof Gedcom7Types / sizeof Gedcom7Types[0]);

// (super, tag) -> the row of the substructure.
const std::map<std::pair<int, std::string>, const Gedcom7SubRow*>& SubIndex() {
  // Built on the first call and kept from then on. The values point into the static table, so
  // nothing is copied but the tags.
  static const auto index = [] {
    std::map<std::pair<int, std::string>, const Gedcom7SubRow*> m;
    // emplace keeps the first row when a (super, tag) pair occurs twice.
    for (const Gedcom7SubRow& r : Gedcom7Subs) m.emplace(std::make_pair(r.Super, std::string(r.Tag)), &r);
    return m;
  }();
  return index;
}

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes of UTF-8 text can be where char is signed.
std::string Upper(std::string_view t) {
  std::string out(t);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool IsTagChars(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// A text as an extension tag or enumeration value: "_" and its letters and digits in
// upper case, anything else as "_".
std::string ExtensionWord(std::string_view text) {
  // Works byte by byte: "Pre war-2" gives "_PRE_WAR_2", and a letter of two UTF-8 bytes gives two
  // underscores. The test against 0x80 keeps out bytes that the current locale may call letters.
  std::string out = "_";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    out += std::isalnum(u) && u < 0x80 ? static_cast<char>(std::toupper(u)) : '_';
  }
  // A lone underscore is no extension tag, which needs one more character, so empty text becomes
  // "_X".
  if (out.size() == 1) out += "X";
  return out;
}

bool AllDigits(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Compares whole words of a blank-separated list, so "AB" is not found in "ABC DEF". The min turns
// npos into the end of the list for the last word, after which start lies past the end and the
// loop stops.
bool HasWord(std::string_view words, std::string_view word) {
  std::size_t start = 0;
  while (start <= words.size()) {
    const std::size_t end = std::min(words.find(' ', start), words.size());
    if (words.substr(start, end - start) == word) return true;
    start = end + 1;
  }
  return false;
}

// The media type of a 5.5.1 multimedia format word or a file name's extension.
std::string MediaType(std::string_view format) {
  static const std::map<std::string, std::string> types = {
      {"JPG", "image/jpeg"},  {"JPEG", "image/jpeg"}, {"GIF", "image/gif"},
      {"PNG", "image/png"},   {"BMP", "image/bmp"},   {"TIF", "image/tiff"},
      {"TIFF", "image/tiff"}, {"PCX", "image/x-pcx"}, {"PDF", "application/pdf"},
      {"WAV", "audio/wav"},   {"MP3", "audio/mpeg"},  {"AVI", "video/x-msvideo"},
      {"MPG", "video/mpeg"},  {"MPEG", "video/mpeg"}, {"MP4", "video/mp4"},
      {"MOV", "video/quicktime"}, {"TXT", "text/plain"}, {"HTM", "text/html"},
      {"HTML", "text/html"},  {"RTF", "application/rtf"}, {"DOC", "application/msword"},
      {"OLE", "application/x-ole"}, {"URL", "text/uri-list"},
  };
  // The table is keyed in upper case, so "jpg", "Jpg" and "JPG" find the same entry.
  const std::string key = Upper(format);
  if (auto it = types.find(key); it != types.end()) return it->second;
  // Already a media type ("image/jpeg").
  if (format.find('/') != std::string_view::npos && format.find(' ') == std::string_view::npos)
    return std::string(format);
  // An unknown format still yields a media type from its ASCII letters and digits: "Photo CD"
  // becomes "application/x-photocd", and empty text "application/x-unknown". The result is thus
  // not empty, which FixPayload and AddRequired rely on.
  std::string word;
  for (char c : format)
    if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80)
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "application/x-" + (word.empty() ? std::string("unknown") : word);
}

std::string FileExtension(std::string_view file) {
  const std::size_t dot = file.find_last_of('.');
  // A dot before the last slash belongs to a directory: "a.b/c" has its dot at 1 and its slash at
  // 3 and so no extension, while "a.b/c.jpg" gives "jpg". Both kinds of slash count.
  const std::size_t slash = file.find_last_of("/\\");
  if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot)) return {};
  return std::string(file.substr(dot + 1));
}

// The language tag of a language named in English (5.5.1 LANG), or "" when unknown.
std::string LanguageTag(std::string_view name) {
  static const std::map<std::string, std::string> tags = {
      {"AFRIKAANS", "af"}, {"CATALAN", "ca"},  {"CZECH", "cs"},    {"DANISH", "da"},
      {"DUTCH", "nl"},     {"ENGLISH", "en"},  {"ESTONIAN", "et"}, {"FINNISH", "fi"},
      {"FRENCH", "fr"},    {"GERMAN", "de"},   {"GREEK", "el"},    {"HEBREW", "he"},
      {"HUNGARIAN", "hu"}, {"ICELANDIC", "is"}, {"ITALIAN", "it"}, {"JAPANESE", "ja"},
      {"KOREAN", "ko"},    {"LATIN", "la"},    {"LATVIAN", "lv"},  {"LITHUANIAN", "lt"},
      {"NORWEGIAN", "no"}, {"POLISH", "pl"},   {"PORTUGUESE", "pt"}, {"ROMANIAN", "ro"},
      {"RUSSIAN", "ru"},   {"SLOVAK", "sk"},   {"SLOVENE", "sl"},  {"SPANISH", "es"},
      {"SWEDISH", "sv"},   {"TURKISH", "tr"},  {"UKRAINIAN", "uk"}, {"WELSH", "cy"},
  };
  const std::string key = Upper(name);
  if (auto it = tags.find(key); it != tags.end()) return it->second;
  // Already a language tag ("en", "de-AT").
  const bool tag = !name.empty() && name.size() <= 35 && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
  }) && std::isalpha(static_cast<unsigned char>(name[0])) && name.find("--") == std::string_view::npos;
  // The first part of a tag must have two or three letters: "de-AT" passes by its hyphen at index
  // 2, "Klingon" has none at 2 or 3 and gives "". The size test comes first, so name[3] is read
  // only when there are more than three characters. The empty result makes FixPayload refuse the
  // value.
  return tag && name.size() >= 2 && (name.size() <= 3 || name[2] == '-' || name[3] == '-') ? std::string(name) : "";
}

// Continuation lines (CONT, CONC) joined into the value they continue, at every depth.
void JoinContinuations(ExtraLine& line) {
  std::vector<ExtraLine> rest;
  // "Born" followed by CONT "in" and CONC "Rome" gives "Born\ninRome": CONC adds no blank. The
  // order of the lines is the order of the text. Once joined, a tree has no such lines left, so a
  // second pass, as Convert makes below Record, changes nothing.
  for (ExtraLine& s : line.Sub) {
    if (s.Tag == "CONT" && s.Pointer == ExtraPointer::None) {
      line.Value += "\n" + s.Value;
    } else if (s.Tag == "CONC" && s.Pointer == ExtraPointer::None) {
      line.Value += s.Value;
    } else {
      JoinContinuations(s);
      rest.push_back(std::move(s));
    }
  }
  line.Sub = std::move(rest);
}

ExtraLine Text(std::string tag, std::string value) {
  ExtraLine l;
  l.Tag = std::move(tag);
  l.Value = std::move(value);
  return l;
}

}  // namespace

int Gedcom7Form::TypeNamed(std::string_view name) {
  // Not found is 0 here but -1 in TypeOf, so the two results need different tests.
  for (int i = 1; i < TypeCount; ++i)
    if (name == Gedcom7Types[i].Name) return i;
  return 0;
}

int Gedcom7Form::TypeOf(int super, std::string_view tag) {
  const auto& index = SubIndex();
  auto it = index.find({super, std::string(tag)});
  return it == index.end() ? -1 : it->second->Type;
}

// An index out of range, the -1 of TypeOf included, gives row 0 instead of a read outside the
// table.
const Gedcom7TypeRow& Gedcom7Form::Type(int type) {
  return Gedcom7Types[type >= 0 && type < TypeCount ? type : 0];
}

void Gedcom7Form::Prepare(const std::vector<ExtraLine>& records) {
  auto keys = std::make_shared<std::vector<std::string>>();
  for (const ExtraLine& r : records) {
    // A media record without a FILE is listed too, although its tag has a 7.0 type, so that the
    // record and the pointers to it change together.
    const bool fileless = r.Tag == "OBJE" && std::none_of(r.Sub.begin(), r.Sub.end(), [](const ExtraLine& s) {
                            return s.Tag == "FILE";
                          });
    // The same renaming as in Record, so that a shared note is looked up under the tag it will
    // get.
    const std::string tag = r.Tag == "NOTE" ? "SNOTE" : r.Tag;
    if (fileless || (TypeOf(0, tag) < 0 && !(tag.size() > 1 && tag[0] == '_')))
      keys->push_back(r.Key);
  }
  // IsExtensionRecord uses a binary search, which needs the keys in order.
  std::sort(keys->begin(), keys->end());
  extensionRecords_ = std::move(keys);
}

// False for an empty key, and for any key before Prepare has run.
bool Gedcom7Form::IsExtensionRecord(const std::string& key) const {
  return !key.empty() && extensionRecords_ &&
         std::binary_search(extensionRecords_->begin(), extensionRecords_->end(), key);
}

ExtraLine Gedcom7Form::Extension(ExtraLine line) const {
  // Only the tag changes: "ABC" becomes "_ABC", while value, pointer and substructures stay. A tag
  // that already begins with an underscore is left alone.
  if (line.Tag.empty() || line.Tag[0] != '_') line.Tag = ExtensionWord(line.Tag);
  return line;
}

std::vector<ExtraLine> Gedcom7Form::Lines(const std::vector<ExtraLine>& lines, int super) {
  std::vector<ExtraLine> out;
  // Counts only types allowed once, because the test of Many comes before the increment. The first
  // such line finds 0 and stays; the second finds 1 and becomes an extension.
  std::map<int, int> seen;  // how many of each type so far
  for (const ExtraLine& l : lines) {
    ExtraLine c = Convert(l, super);
    if (c.Tag.empty() || c.Tag[0] == '_') {
      out.push_back(std::move(c));
      continue;
    }
    // Looked up by the tag after conversion, since two old tags can end as one: a "_UID" renamed
    // to "UID" counts together with a plain "UID".
    const int type = TypeOf(super, c.Tag);
    const auto& index = SubIndex();
    const auto row = index.find({super, c.Tag});
    // A second one where 7.0 allows one: an extension, so that it stays.
    if (type >= 0 && row != index.end() && !row->second->Many && seen[type]++ > 0) c = Extension(std::move(c));
    out.push_back(std::move(c));
  }
  return out;
}

ExtraLine Gedcom7Form::Record(const ExtraLine& record) {
  ExtraLine r = record;
  JoinContinuations(r);
  if (r.Tag == "NOTE") r.Tag = "SNOTE";
  // An extension record goes out with its continuations joined but its substructures unconverted,
  // as the tables say nothing of what may stand under it.
  if (!r.Tag.empty() && r.Tag[0] == '_') return r;
  if (IsExtensionRecord(r.Key)) return Extension(std::move(r));
  const int type = TypeOf(0, r.Tag);
  if (type < 0 || r.Tag == "HEAD" || r.Tag == "TRLR" || r.Tag == "CONT") return Extension(std::move(r));
  if (r.Tag == "OBJE") {
    // 5.5 wrote the format and the title beside the file; 7.0 has them under the file.
    for (const char* tag : {"FORM", "TITL"}) {
      auto moved = std::find_if(r.Sub.begin(), r.Sub.end(), [&](const ExtraLine& s) { return s.Tag == tag; });
      auto file = std::find_if(r.Sub.begin(), r.Sub.end(), [](const ExtraLine& s) { return s.Tag == "FILE"; });
      if (moved == r.Sub.end() || file == r.Sub.end()) continue;
      if (std::any_of(file->Sub.begin(), file->Sub.end(), [&](const ExtraLine& s) { return s.Tag == tag; }))
        continue;
      // Copied before the erase, because erasing an element of r.Sub invalidates the iterator to a
      // FILE that stands after it. Only the first FILE gets the line, and one that has its own
      // FORM or TITL keeps that.
      file->Sub.push_back(*moved);
      r.Sub.erase(moved);
    }
  }
  // FixPayload works on a copy without substructures, so whatever it adds can be told apart and
  // appended below, and after a failure r.Value is still the original text.
  ExtraLine value = r;
  value.Sub.clear();
  if (!FixPayload(value, type)) {
    // A value 7.0 gives this record no room for: kept as a note of the record.
    if (!r.Value.empty()) r.Sub.insert(r.Sub.begin(), Text("NOTE", r.Value));
    r.Value.clear();
  } else {
    r.Value = value.Value;
    r.Sub.insert(r.Sub.end(), value.Sub.begin(), value.Sub.end());
  }
  // Converts the record's own lines and those just added for its value. AddRequired must follow:
  // it looks for 7.0 tags, and a line that became an extension here no longer counts as present.
  r.Sub = Lines(r.Sub, type);
  AddRequired(r, type);
  return r;
}

ExtraLine Gedcom7Form::Convert(ExtraLine l, int super) {
  JoinContinuations(l);
  // The unique identifier programs wrote as an extension is a structure of 7.0.
  if (l.Tag == "_UID" && TypeOf(super, "UID") >= 0) l.Tag = "UID";
  // An extension line is returned with its whole subtree unconverted, like an extension record.
  if (l.Tag.empty() || l.Tag[0] == '_') return l;
  // The target has lost its 7.0 record type, so a standard pointer structure to it would not be
  // valid; the pointing line becomes an extension as well.
  if (l.Pointer == ExtraPointer::Record && IsExtensionRecord(l.Key)) return Extension(std::move(l));
  // What 7.0 renamed or moved.
  if (l.Tag == "NOTE" && l.Pointer == ExtraPointer::Record) l.Tag = "SNOTE";
  // Example: SOUR "Parish book" with a TEXT below becomes a SOUR pointing to @VOID@, with PAGE
  // "Parish book" and a DATA that holds the TEXT. The new lines still pass through Lines further
  // down. At super 0 a SOUR is a record, not a citation.
  if (l.Tag == "SOUR" && l.Pointer == ExtraPointer::None && super != 0) {
    // An inline source: a citation of no record, its text the page; its TEXT lines the
    // citation's data.
    ExtraLine c;
    c.Tag = "SOUR";
    c.Pointer = ExtraPointer::Void;
    if (!l.Value.empty()) c.Sub.push_back(Text("PAGE", l.Value));
    for (ExtraLine& s : l.Sub) {
      if (s.Tag == "TEXT") {
        ExtraLine data = Text("DATA", "");
        data.Sub.push_back(std::move(s));
        // Each TEXT gets a DATA of its own, and the other substructures move over in their old
        // order.
        c.Sub.push_back(std::move(data));
      } else {
        c.Sub.push_back(std::move(s));
      }
    }
    l = std::move(c);
  }
  if (l.Tag == "OBJE" && l.Pointer == ExtraPointer::None && super != 0) {
    // Embedded media: a media record of its own, pointed to.
    ExtraLine record = l;
    record.Key = MadePrefix + std::to_string(++madeRecords_);
    record.Value.clear();
    // Record converts the new record at once, so NewRecords holds finished 7.0 trees. They have to
    // be written along with the converted records, or the pointer made below leads nowhere.
    NewRecords.push_back(Record(record));
    l = ExtraLine{};
    l.Tag = "OBJE";
    l.Pointer = ExtraPointer::Record;
    l.Key = MadePrefix + std::to_string(madeRecords_);
  }
  if (l.Tag == "ASSO")
    for (ExtraLine& s : l.Sub)
      if (s.Tag == "RELA") {
        // The relation in words: an OTHER role with its phrase.
        const std::string words = s.Value;
        // The assignment replaces the whole line, which is why the words were copied out first.
        // RELA "godfather" becomes ROLE "OTHER" with PHRASE "godfather", and this happens before
        // Lines looks the children up.
        s = Text("ROLE", "OTHER");
        if (!words.empty()) s.Sub.push_back(Text("PHRASE", words));
      }
  if (l.Tag == "TYPE" && Type(super).Name == std::string_view("FORM")) l.Tag = "MEDI";
  // Looked up only after the renamings above, as the old tags may have no row under this super.
  const int type = TypeOf(super, l.Tag);
  if (type < 0) return Extension(std::move(l));
  // On a value 7.0 cannot hold there, the line as it was, as an extension.
  if (ExtraLine fixed = l; FixPayload(fixed, type))
    l = std::move(fixed);
  else
    return Extension(std::move(l));
  // Includes a PHRASE or NOTE that FixPayload has just put in front, so these are checked against
  // the tables like lines from the file.
  l.Sub = Lines(l.Sub, type);
  // Gets the first try at missing parts. The check after it compares exact tags, so a required
  // child that Lines turned into an extension counts as missing and takes its parent with it,
  // unless AddRequired could supply a new one. Record makes no such check for the record itself.
  AddRequired(l, type);
  // A required substructure that cannot be made: the whole structure an extension.
  for (const Gedcom7SubRow& r : Gedcom7Subs)
    if (r.Super == type && r.Required &&
        std::none_of(l.Sub.begin(), l.Sub.end(), [&](const ExtraLine& s) { return s.Tag == r.Tag; }))
      return Extension(std::move(l));
  return l;
}

// The value in the syntax of the type's payload; false when it has none that 7.0 allows.
bool Gedcom7Form::FixPayload(ExtraLine& l, int type) {
  // The payload text of the type picks the branch. The line may already be changed when the answer
  // is false (value emptied, pointer set), so callers pass a copy and drop it on failure.
  const std::string_view payload = Type(type).Payload;
  const bool pointer = l.Pointer != ExtraPointer::None;
  // Words 7.0 has no value for: the phrase of the structure, else its note.
  auto phrase = [&](const std::string& text) {
    if (text.empty()) return true;
    const char* tag = TypeOf(type, "PHRASE") >= 0 ? "PHRASE" : TypeOf(type, "NOTE") >= 0 ? "NOTE" : nullptr;
    if (!tag) return false;
    // Put in front of the other substructures. Where the type allows neither PHRASE nor NOTE, the
    // answer is false and the words stay with the caller's untouched line.
    l.Sub.insert(l.Sub.begin(), Text(tag, text));
    return true;
  };
  // Pointer payloads name their target record type between @ signs; the switch compares that with
  // the kind of pointer at hand. A void pointer fits any target, and a Record pointer fits only
  // targets that are neither person nor family.
  if (payload.size() > 2 && payload[0] == '@') {
    if (pointer) {
      // A pointer to a person where a family belongs (or the like) is no 7.0 pointer there.
      const bool person = payload.find("record-INDI") != std::string_view::npos;
      const bool family = payload.find("record-FAM") != std::string_view::npos;
      switch (l.Pointer) {
        case ExtraPointer::Void: return true;
        case ExtraPointer::Person: return person;
        case ExtraPointer::Relationship: return family;
        case ExtraPointer::Record: return !person && !family;
        case ExtraPointer::None: break;
      }
      return true;
    }
    // Text where 7.0 wants a pointer: a pointer to nothing, the text its phrase.
    const std::string words = l.Value;
    // The text "a neighbour" becomes a pointer to @VOID@ with the text as PHRASE or NOTE; an empty
    // value becomes a bare @VOID@.
    l.Value.clear();
    l.Pointer = ExtraPointer::Void;
    return phrase(words);
  }
  // From here on the payloads are text, and a pointer cannot be turned into one.
  if (pointer) return false;
  if (payload.empty()) {
    if (l.Value.empty()) return true;
    // A value where 7.0 has none: a note of the structure, where it may have one.
    if (TypeOf(type, "NOTE") < 0) return false;
    l.Sub.insert(l.Sub.begin(), Text("NOTE", l.Value));
    l.Value.clear();
    return true;
  }
  if (payload == "Y|<NULL>") {
    if (l.Value.empty() || l.Value == "Y") return true;
    // A lower-case "y" is only raised. Other text, such as "at sea", moves into a NOTE and leaves
    // "Y" as the value, because this payload allows nothing but "Y" or no value.
    if (Upper(l.Value) == "Y") {
      l.Value = "Y";
      return true;
    }
    if (TypeOf(type, "NOTE") < 0) return false;
    l.Sub.insert(l.Sub.begin(), Text("NOTE", l.Value));
    l.Value = "Y";
    return true;
  }
  if (payload == "type-Date" || payload == "type-Date#period") {
    // "1750/51" comes back as value "1751" with phrase "1750/51". Where a period is required, a
    // valid date such as "1900" is not enough: the value becomes empty and "1900" its phrase.
    Gedcom7Text t = GedcomDateTo7(l.Value);
    if (payload == "type-Date#period" && !IsGedcom7Date(t.Value, Gedcom7DateKind::Period))
      t = {"", l.Value};
    l.Value = t.Value;
    return phrase(t.Phrase);
  }
  if (payload == "type-Date#exact") {
    // "7 feb 1827" passes once in upper case; "FEB 1827" has no day and is refused.
    l.Value = Upper(l.Value);
    return IsGedcom7Date(l.Value, Gedcom7DateKind::Exact);
  }
  if (payload == "type-Age") {
    const Gedcom7Text t = GedcomAgeTo7(l.Value);
    l.Value = t.Value;
    return phrase(t.Phrase);
  }
  if (payload == "type-Enum" || payload == "type-List#Enum") {
    const std::string_view values = Type(type).Enum;
    std::string out;
    std::size_t start = 0;
    const std::string v = l.Value;
    // Runs at least once, so an empty value is handled as one item. A single enumeration value is
    // not split at commas; a list is, and is put together again with ", ".
    do {
      std::size_t comma = v.find(',', start);
      if (payload == "type-Enum") comma = std::string::npos;
      std::string item = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      // For an item of blanks only, the search gives npos and the erase removes everything; the
      // next line then starts its erase at npos + 1, which is 0.
      item.erase(0, item.find_first_not_of(' '));
      item.erase(item.find_last_not_of(' ') + 1);
      std::string u = Upper(item);
      std::replace(u.begin(), u.end(), '-', '_');  // PRE-1970
      // Words of the type's own set and well-formed extension values pass; any other becomes an
      // extension value, "Foo bar" for instance "_FOO_BAR".
      if (!HasWord(values, u) && !(u.size() > 1 && u[0] == '_' && IsTagChars(u))) u = ExtensionWord(item);
      if (!out.empty()) out += ", ";
      out += u;
      start = comma == std::string::npos ? v.size() + 1 : comma + 1;
    } while (start <= v.size());
    l.Value = out;
    return !l.Value.empty();
  }
  if (payload == "http://www.w3.org/2001/XMLSchema#nonNegativeInteger") return AllDigits(l.Value);
  if (payload == "http://www.w3.org/2001/XMLSchema#Language") {
    l.Value = LanguageTag(l.Value);
    return !l.Value.empty();
  }
  if (payload == "http://www.w3.org/ns/dcat#mediaType") {
    l.Value = MediaType(l.Value);
    return true;
  }
  if (payload == "type-FilePath") {
    std::string v = l.Value;
    std::replace(v.begin(), v.end(), '\\', '/');
    // "C:/photos/a.jpg" names a file on a drive: a file URL.
    if (v.size() >= 2 && std::isalpha(static_cast<unsigned char>(v[0])) && v[1] == ':' &&
        (v.size() == 2 || v[2] == '/'))
      v = "file:///" + v;
    // Joining CONT lines left line breaks inside a long path; they are no part of the name.
    v.erase(std::remove(v.begin(), v.end(), '\n'), v.end());
    l.Value = v;
    return !v.empty();
  }
  if (payload == "type-Name") {
    std::string v = l.Value;
    // Tabs and line breaks become blanks, since a name must stay on one line and a break would be
    // written as CONT.
    std::replace(v.begin(), v.end(), '\t', ' ');
    std::replace(v.begin(), v.end(), '\n', ' ');
    // At most one family name between two slashes.
    int slashes = 0;
    // Slashes after the second become blanks, and a single one is closed at the end: "Ann /Lee"
    // gives "Ann /Lee/".
    for (char& c : v)
      if (c == '/' && ++slashes > 2) c = ' ';
    if (slashes == 1) v += '/';
    l.Value = v;
    return true;
  }
  if (payload == "type-TagDef") return l.Value.size() > 2 && l.Value[0] == '_' && l.Value.find(' ') != std::string::npos;
  if (payload == "type-Time") {
    const std::string& v = l.Value;
    const std::size_t colon = v.find(':');
    // Wants one or two digits, a colon and two more digits, as in "9:05" or "12:30:15Z". The size
    // test ensures that both minute characters are there.
    return colon != std::string::npos && colon <= 2 && AllDigits(v.substr(0, colon)) && v.size() >= colon + 3 &&
           AllDigits(v.substr(colon + 1, 2)) && std::all_of(v.begin(), v.end(), [](char c) {
             return (c >= '0' && c <= '9') || c == ':' || c == '.' || c == 'Z';
           });
  }
  if (payload == "type-Latitude" || payload == "type-Longitude") {
    const std::string& v = l.Value;
    const char* hemispheres = payload == "type-Latitude" ? "NS" : "EW";
    // "N18.15" passes; "18.15N" is refused, as the hemisphere letter must come first and a digit
    // right after it. The size test guards the reads of v[0] and v[1].
    return v.size() >= 2 && std::string_view(hemispheres).find(v[0]) != std::string_view::npos &&
           std::all_of(v.begin() + 1, v.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }) &&
           std::count(v.begin(), v.end(), '.') <= 1 && std::isdigit(static_cast<unsigned char>(v[1]));
  }
  if (payload == "http://www.w3.org/2001/XMLSchema#anyURI")
    return !l.Value.empty() && l.Value.find(' ') == std::string::npos;
  return true;  // text
}

// The required substructures that can be made from what is there.
void Gedcom7Form::AddRequired(ExtraLine& l, int type) {
  auto has = [&](std::string_view tag) {
    return std::any_of(l.Sub.begin(), l.Sub.end(), [&](const ExtraLine& s) { return s.Tag == tag; });
  };
  // The fillers are values that claim nothing: ROLE "OTHER", the language tag "und" for
  // undetermined, an empty NAME, a void FAMC. A FORM is derived from the file name, so "a.jpg"
  // gives "image/jpeg" and a name without extension "application/x-unknown". They are added in
  // finished 7.0 form, as Lines has already run.
  const std::string_view name = Type(type).Name;
  if ((name == "FILE" || name == "FILE-TRAN") && !has("FORM"))
    l.Sub.push_back(Text("FORM", MediaType(FileExtension(l.Value))));
  if (name == "ASSO" && !has("ROLE")) l.Sub.push_back(Text("ROLE", "OTHER"));
  if ((name == "NAME-TRAN" || name == "PLAC-TRAN" || name == "NOTE-TRAN") && !has("LANG"))
    l.Sub.push_back(Text("LANG", "und"));
  if ((name == "record-SUBM" || name == "record-REPO") && !has("NAME")) l.Sub.insert(l.Sub.begin(), Text("NAME", ""));
  if (name == "SLGC" && !has("FAMC")) {
    ExtraLine famc;
    famc.Tag = "FAMC";
    famc.Pointer = ExtraPointer::Void;
    l.Sub.push_back(famc);
  }
}

// Writes the line, then its substructures one level deeper. pointerText supplies the text between
// the @ signs for pointers other than void ones, and lineEnd closes each line. Returning on an
// empty tag also leaves out everything below that line.
void AppendGedcom7Lines(std::string& out, const ExtraLine& line, int level,
                        const std::function<std::string(const ExtraLine&)>& pointerText,
                        std::string_view lineEnd) {
  // A line kept without a tag (a damaged file's) is no GEDCOM line: nothing of it is
  // written, as in the 5.5.1 form.
  if (line.Tag.empty()) return;
  std::string head = std::to_string(level);
  if (level == 0 && !line.Key.empty() && line.Pointer == ExtraPointer::None) head += " @" + line.Key + "@";
  head += " " + line.Tag;
  if (line.Pointer == ExtraPointer::Void) {
    out += head + " @VOID@";
    out += lineEnd;
  } else if (line.Pointer != ExtraPointer::None) {
    out += head + " @" + pointerText(line) + "@";
    out += lineEnd;
  } else {
    std::size_t start = 0;
    bool first = true;
    const std::string& v = line.Value;
    // Runs at least once, so an empty value still writes its tag. At level 1, NOTE "a\nb" gives "1
    // NOTE a" and "2 CONT b"; a break at the very end gives an empty CONT, because start may equal
    // the size.
    do {
      std::size_t end = v.find('\n', start);
      if (end == std::string::npos) end = v.size();
      std::string piece = v.substr(start, end - start);
      if (!piece.empty() && piece.back() == '\r') piece.pop_back();
      out += first ? head : std::to_string(level + 1) + " CONT";
      // A leading @ is doubled, "@home" becoming "@@home", so that a reader does not take it for a
      // pointer. This applies to each CONT piece too.
      if (!piece.empty()) out += (piece[0] == '@' ? " @" : " ") + piece;
      out += lineEnd;
      first = false;
      start = end + 1;
    } while (start <= v.size());
  }
  for (const ExtraLine& s : line.Sub) AppendGedcom7Lines(out, s, level + 1, pointerText, lineEnd);
}

}  // namespace norv
