/*
 * Turns extra lines into text in two forms: GEDCOM lines, and words for a reader. The first form
 * comes from one recursive walk that builds each output line in a shared buffer and passes it to a
 * callback before the next is built. The second looks up words by tag, follows pointers into the
 * store's file records for titles and texts, and goes back to the GEDCOM walk for sub-lines it has
 * no words for. A summary then joins the described parts into one line. The store is only read.
 */
#include "core/extras_format.h"

#include <algorithm>
#include <utility>

namespace norv {

namespace {

// A callback set in the options decides the cross-reference; without one, the number or key itself
// serves. Text lines give an empty result, and EmitLine does not ask for them.
std::string PointerText(const ExtraLine& l, const GedcomLineOptions& o) {
  switch (l.Pointer) {
    case ExtraPointer::Person:
      return "@" + (o.Person ? o.Person(l.Number) : "I" + std::to_string(l.Number)) + "@";
    case ExtraPointer::Relationship:
      return "@" + (o.Relationship ? o.Relationship(l.Number) : "F" + std::to_string(l.Number)) + "@";
    case ExtraPointer::Record: return "@" + (o.Record ? o.Record(l.Key) : l.Key) + "@";
    case ExtraPointer::Void: return "@VOID@";
    case ExtraPointer::None: break;
  }
  return {};
}

// Where a value of more than max bytes is split: at a character's start, with no blank on
// either side of the split (readers trim them), else at the last character's start.
std::size_t SplitPoint(std::string_view v, std::size_t max) {
  // UTF-8 continuation bytes have 10 as their top two bits, so any other byte begins a character.
  auto start = [&](std::size_t i) { return (static_cast<unsigned char>(v[i]) & 0xC0) != 0x80; };
  // Reads v[max], so the value must be longer than max, which the caller checks first. With
  // "Parish of Ely" and max 7, 7 fails (blank before it), 6 fails (blank at it), and 5 gives
  // "Paris" and "h of Ely".
  for (std::size_t i = max; i > 0; --i)
    if (start(i) && v[i] != ' ' && v[i - 1] != ' ') return i;
  // Reached when each possible split touches a blank, as in a long run of blanks; keeping
  // characters whole then comes first.
  for (std::size_t i = max; i > 0; --i)
    if (start(i)) return i;
  // The result is above 0 for any max above 0, so each piece takes something off the text and the
  // loop in wrapped ends.
  return max;
}

// Writes the line, then its sub-lines depth first. A skipped or tagless line returns before the
// recursion, so its whole subtree goes with it. The buffer is shared by all levels to save
// allocations and is overwritten for each line, so emit must copy what it wants to keep.
void EmitLine(const ExtraLine& l, int level, const GedcomLineOptions& o,
              const std::function<void(std::string_view)>& emit, std::string& buffer) {
  if (l.Tag.empty() || (o.Skip && o.Skip(l))) return;
  // text: a pointer as it is, or a piece of the value, whose leading "@" is doubled.
  auto put = [&](int at, std::string_view xref, std::string_view tag, std::string_view text,
                 bool value) {
    buffer = std::to_string(at);
    buffer += ' ';
    if (!xref.empty()) {
      buffer += '@';
      buffer += xref;
      buffer += "@ ";
    }
    buffer += tag;
    // Empty text adds no blank after the tag, so an empty line of a note becomes just "2 CONT".
    if (!text.empty()) {
      buffer += ' ';
      // "@#DJULIAN@" and the like are escapes, not texts that begin with "@".
      if (value && text[0] == '@' && (text.size() < 2 || text[1] != '#')) buffer += '@';
      buffer += text;
    }
    emit(buffer);
  };
  // One line of the value, with CONC lines for what goes past the limit.
  auto wrapped = [&](int at, std::string_view xref, std::string_view tag, std::string_view text) {
    // The limit counts bytes of the value alone; level, tag and a doubled "@" come on top of it.
    auto cut = [&] {
      return o.WrapAt > 0 && text.size() > o.WrapAt ? SplitPoint(text, o.WrapAt) : text.size();
    };
    // The first piece is written even when it is empty; otherwise a line without a value, or a
    // blank line inside one, would vanish.
    std::size_t n = cut();
    put(at, xref, tag, text.substr(0, n), true);
    text.remove_prefix(n);
    while (!text.empty()) {
      n = cut();
      // The level is that of the line's direct sub-lines, not at + 1: a CONC that continues a CONT
      // is its sibling, not its child.
      put(level + 1, {}, "CONC", text.substr(0, n), true);
      text.remove_prefix(n);
    }
  };

  if (l.Pointer != ExtraPointer::None) {
    put(level, {}, l.Tag, PointerText(l, o), false);
  } else {
    std::string_view value = l.Value;
    // Without a line break end is npos, and substr then takes the whole value. At level 1, a NOTE
    // of "a", an empty line and "b" gives "1 NOTE a", "2 CONT", "2 CONT b".
    std::size_t end = value.find('\n');
    // Only a record (level 0) has a cross-reference of its own.
    wrapped(level, level == 0 ? std::string_view(l.Key) : std::string_view(), l.Tag, value.substr(0, end));
    while (end != std::string_view::npos) {
      value.remove_prefix(end + 1);
      end = value.find('\n');
      wrapped(level + 1, {}, "CONT", value.substr(0, end));
    }
  }
  // Sub-lines must follow the CONT and CONC lines, which belong to the value just written.
  for (const auto& s : l.Sub) EmitLine(s, level + 1, o, emit, buffer);
}

// Words for the tags of events, attributes and the other structures a reader knows.
constexpr std::pair<std::string_view, std::string_view> kWords[] = {
    {"ADOP", "Adoption"}, {"ANUL", "Annulment"}, {"BAPM", "Baptism"}, {"BARM", "Bar mitzvah"},
    {"BASM", "Bat mitzvah"}, {"BIRT", "Birth"}, {"BLES", "Blessing"}, {"BURI", "Burial"},
    {"CAST", "Caste"}, {"CENS", "Census"}, {"CHR", "Christening"}, {"CHRA", "Adult christening"},
    {"CONF", "Confirmation"}, {"CREM", "Cremation"}, {"DEAT", "Death"}, {"DIV", "Divorce"},
    {"DIVF", "Divorce filed"}, {"DSCR", "Description"}, {"EDUC", "Education"},
    {"EMIG", "Emigration"}, {"ENGA", "Engagement"}, {"EVEN", "Event"}, {"FACT", "Fact"},
    {"FCOM", "First communion"}, {"GRAD", "Graduation"}, {"IDNO", "Identity number"},
    {"IMMI", "Immigration"}, {"MARB", "Marriage banns"}, {"MARC", "Marriage contract"},
    {"MARL", "Marriage licence"}, {"MARR", "Marriage"}, {"MARS", "Marriage settlement"},
    {"NATI", "Nationality"}, {"NATU", "Naturalisation"}, {"NCHI", "Number of children"},
    {"NMR", "Number of marriages"}, {"OCCU", "Occupation"}, {"ORDN", "Ordination"},
    {"PROB", "Probate"}, {"PROP", "Property"}, {"RELI", "Religion"}, {"RESI", "Residence"},
    {"RETI", "Retirement"}, {"SSN", "Social security number"}, {"TITL", "Title"},
    {"WILL", "Will"}, {"RESN", "Restriction"}, {"NAME", "Name"}, {"ALIA", "Alias"},
    {"ASSO", "Association"}, {"SOUR", "Source"}, {"OBJE", "Media"}, {"NOTE", "Note"},
    {"SNOTE", "Note"}, {"ADDR", "Address"}, {"EMAIL", "E-mail"}, {"PHON", "Phone"},
    {"WWW", "Web page"},
};

std::string_view WordsFor(std::string_view tag) {
  for (const auto& [t, w] : kWords)
    if (t == tag) return w;
  return {};
}

// Finds the first match only. Describe compares sub-lines by address, so a second one with the
// same tag is still listed among the details.
const ExtraLine* SubLine(const ExtraLine& l, std::string_view tag) {
  for (const auto& s : l.Sub)
    if (s.Tag == tag) return &s;
  return nullptr;
}

// Replaces character by character, so a "\r\n" pair becomes two blanks.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// A GEDCOM date as a reader reads it: the calendar escapes ("@#DJULIAN@ ") left out and
// the calendar named after the date, the Gregorian one not at all.
std::string ReadableDate(std::string text) {
  // Collects each calendar once: "BET @#DJULIAN@ 1700 AND @#DJULIAN@ 1710" becomes "BET 1700 AND
  // 1710 (Julian)".
  std::string calendar;
  for (std::size_t at = text.find("@#D"); at != std::string::npos; at = text.find("@#D", at)) {
    const std::size_t end = text.find('@', at + 3);
    // An escape that is never closed stays in the text as it is.
    if (end == std::string::npos) break;
    const std::string name = text.substr(at + 3, end - at - 3);
    // Counts the escape with both "@" signs, 10 bytes for "@#DJULIAN@", and then one blank after
    // it, so that no double blank is left.
    std::size_t gone = end + 1 - at;
    if (at + gone < text.size() && text[at + gone] == ' ') ++gone;
    // After the erase, at stands on the text that followed the escape, so the next search goes on
    // from there and misses nothing.
    text.erase(at, gone);
    const std::string words = name == "GREGORIAN" ? "" : name == "JULIAN" ? "Julian"
                              : name == "HEBREW"   ? "Hebrew" : name == "FRENCH R" ? "French Republican"
                              : name == "ROMAN"    ? "Roman" : "calendar " + name;
    if (!words.empty() && calendar.find(words) == std::string::npos)
      calendar += (calendar.empty() ? "" : ", ") + words;
  }
  return calendar.empty() ? text : text + " (" + calendar + ")";
}

// Keeps references only: the store and the names must outlive it, as they do in DescribeFact,
// which uses it as a temporary.
class Describer {
 public:
  Describer(const ExtrasStore& x, const FactNames& n) : x_(x), n_(n) {}

  // The file record a pointer names, or nullptr.
  const ExtraLine* Target(const ExtraLine& l) const {
    return l.Pointer == ExtraPointer::Record ? x_.FileRecord(l.Key) : nullptr;
  }
  std::string Who(const ExtraLine& l) const {
    if (l.Pointer == ExtraPointer::Person)
      return n_.Person ? n_.Person(l.Number) : "@I" + std::to_string(l.Number) + "@";
    if (l.Pointer == ExtraPointer::Relationship)
      return n_.Relationship ? n_.Relationship(l.Number) : "@F" + std::to_string(l.Number) + "@";
    if (l.Pointer == ExtraPointer::Void) return "@VOID@";
    return l.Value;
  }
  // A source citation: the source's title (its record's TITL, else its text), the page.
  std::string Source(const ExtraLine& l) const {
    std::string text = l.Value;
    if (const ExtraLine* r = Target(l)) {
      const ExtraLine* title = SubLine(*r, "TITL");
      // Falls back from title to the record's text to its key, so a source that was found is never
      // described by an empty text unless its title is empty.
      text = title ? title->Value : !r->Value.empty() ? r->Value : "@" + r->Key + "@";
    } else if (l.Pointer == ExtraPointer::Record) {
      text = "@" + l.Key + "@";
    }
    if (const ExtraLine* page = SubLine(l, "PAGE"); page && !page->Value.empty())
      text += (text.empty() ? "" : ", ") + page->Value;
    return OneLine(text);
  }
  // A media link: its title and file, its own or its record's.
  std::string Media(const ExtraLine& l) const {
    // A link that resolves is described wholly from its record; otherwise its own sub-lines are
    // used.
    const ExtraLine* r = Target(l);
    const ExtraLine& m = r ? *r : l;
    const ExtraLine* file = SubLine(m, "FILE");
    const ExtraLine* title = SubLine(m, "TITL");
    // The title may also sit below the FILE line; one directly below the media line wins.
    if (!title && file) title = SubLine(*file, "TITL");
    std::string text = title ? title->Value : "";
    // A title "Wedding" with file "a.jpg" reads "Wedding (a.jpg)"; without a title the file stands
    // alone.
    if (file) text += text.empty() ? file->Value : " (" + file->Value + ")";
    if (text.empty()) text = r ? "@" + r->Key + "@" : l.Value;
    return OneLine(text);
  }
  std::string Note(const ExtraLine& l) const {
    if (const ExtraLine* r = Target(l)) return OneLine(r->Value);
    return OneLine(l.Value);
  }
  std::string Association(const ExtraLine& l) const {
    std::string text = Who(l);
    if (const ExtraLine* rela = SubLine(l, "RELA")) text += " (" + rela->Value + ")";
    return text;
  }

  // The words for a sub-line, or empty when it has none (it is then a GEDCOM line).
  std::string Detail(const ExtraLine& s) const {
    if (s.Tag == "NOTE" || s.Tag == "SNOTE") return "Note: " + Note(s);
    if (s.Tag == "SOUR") return "Source: " + Source(s);
    if (s.Tag == "OBJE") return "Media: " + Media(s);
    if (s.Tag == "ASSO") return "Association: " + Association(s);
    return {};
  }

  FactText Describe(const ExtraLine& fact) const {
    FactText t;
    const std::string_view words = WordsFor(fact.Tag);
    const ExtraLine* date = SubLine(fact, "DATE");
    const ExtraLine* place = SubLine(fact, "PLAC");
    // A date or place is enough to describe a fact whose tag has no words; the tag itself then
    // serves as What.
    if (words.empty() && !date && !place) {
      // Nothing a reader has words for: the fact as it stands in the file.
      ForEachGedcomLine(fact, 1, {}, [&](std::string_view line) { t.Details.emplace_back(line); });
      return t;
    }
    t.What = words.empty() ? fact.Tag : std::string(words);
    // May hold nullptr where SubLine found nothing, which matches no sub-line's address.
    std::vector<const ExtraLine*> shown;  // sub-lines already in words
    if (fact.Tag == "SOUR") {
      t.Value = Source(fact);
      shown.push_back(SubLine(fact, "PAGE"));
    } else if (fact.Tag == "OBJE") {
      t.Value = Media(fact);
      shown.push_back(SubLine(fact, "FILE"));
      shown.push_back(SubLine(fact, "TITL"));
    } else if (fact.Tag == "NOTE" || fact.Tag == "SNOTE") {
      t.Value = Note(fact);
    } else if (fact.Tag == "ASSO") {
      t.Value = Association(fact);
      shown.push_back(SubLine(fact, "RELA"));
    } else {
      t.Value = fact.Pointer == ExtraPointer::None ? OneLine(fact.Value) : Who(fact);
    }
    // Only the general tags EVEN and FACT take their name from TYPE; elsewhere TYPE stays among
    // the details.
    if (const ExtraLine* type = SubLine(fact, "TYPE"); type && (fact.Tag == "EVEN" || fact.Tag == "FACT")) {
      t.What = type->Value;
      shown.push_back(type);
    }
    if (date) t.Date = ReadableDate(OneLine(date->Value));
    if (place) t.Place = OneLine(place->Value);
    for (const auto& s : fact.Sub) {
      // A place with sub-lines is let through, because those still have to be listed below.
      if (&s == date || (&s == place && place->Sub.empty())) continue;
      if (std::find(shown.begin(), shown.end(), &s) != shown.end()) continue;
      auto asLines = [&](const ExtraLine& line, int level) {
        ForEachGedcomLine(line, level, {}, [&](std::string_view text) { t.Details.emplace_back(text); });
      };
      // Levels count from the fact at 1, so its sub-lines are at 2 and the place's at 3, as when a
      // whole fact is written out.
      if (&s == place) {
        // The place is shown; its map or form lines are not.
        for (const auto& p : s.Sub) asLines(p, 3);
      } else if (std::string d = Detail(s); !d.empty()) {
        t.Details.push_back(std::move(d));
      } else {
        asLines(s, 2);
      }
    }
    return t;
  }

 private:
  const ExtrasStore& x_;
  const FactNames& n_;
};

}  // namespace

// The text given to emit is a view into a buffer reused for the next line, so it is valid only
// during that call.
void ForEachGedcomLine(const ExtraLine& line, int level, const GedcomLineOptions& options,
                       const std::function<void(std::string_view text)>& emit) {
  std::string buffer;
  EmitLine(line, level, options, emit, buffer);
}

std::string GedcomLines(const std::vector<ExtraLine>& lines, int level, const GedcomLineOptions& options) {
  std::string out;
  for (const auto& l : lines)
    ForEachGedcomLine(l, level, options, [&](std::string_view text) {
      out += text;
      out += '\n';
    });
  return out;
}

// The result owns its strings and stays valid after the store changes.
FactText DescribeFact(const ExtraLine& fact, const ExtrasStore& extras, const FactNames& names) {
  return Describer(extras, names).Describe(fact);
}

std::string FactSummary(const FactText& fact) {
  // An empty What marks a fact without words, whose first detail is its own GEDCOM line.
  if (fact.What.empty()) return fact.Details.empty() ? std::string() : fact.Details.front();
  std::string out = fact.What;
  std::string rest;
  for (const std::string* part : {&fact.Value, &fact.Date, &fact.Place}) {
    if (part->empty()) continue;
    // The separator goes in only between parts that are present: a census with no value, date
    // "1851" and place "Ely" reads "Census: 1851, Ely", and with none of the three just "Census".
    if (!rest.empty()) rest += ", ";
    rest += *part;
  }
  if (!rest.empty()) out += ": " + rest;
  return out;
}

}  // namespace norv
