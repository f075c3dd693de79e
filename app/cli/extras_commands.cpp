// The other facts of norv-cli: "extras" (the extras as GEDCOM lines) and the part of
// "dump" that follows a record's fields.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/codepage.h"
#include "core/extras_format.h"
#include "core/records.h"

namespace norv::cli {
namespace {

// UTF-8 text as one printable line: line breaks and other control characters, and bytes
// that start no UTF-8 character, are written as escapes.
std::string PrintableUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The top bits of the lead byte give the length of the character: 110 means two bytes, 1110
    // three, 11110 four, and 0 marks a byte that cannot lead one. For "é" (C3 A9), C3 >> 5 is 6,
    // so len is 2; A9 >> 6 is 2, so both bytes are copied unchanged.
    const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // The length is held against the end of the text before the loop reads text[i + k]. A C3 as
    // the last byte fails here and comes out as \xC3.
    bool whole = len > 0 && i + len <= text.size();
    for (std::size_t k = 1; whole && k < len; ++k)
      whole = (static_cast<unsigned char>(text[i + k]) >> 6) == 2;
    // The backslash is kept out of this branch so that it is doubled below; otherwise an escaped
    // line break and a typed backslash followed by n would look the same.
    if (len == 1 && b >= 0x20 && b != 0x7F && b != '\\') {
      out += text[i++];
    } else if (len > 1 && whole) {
      out.append(text.substr(i, len));
      i += len;
    } else {
      switch (b) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        default: {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", b);
          out += hex;
        }
      }
      // An escape uses up one byte only, so what follows a broken sequence is examined afresh: C3
      // 41 gives \xC3 and then A.
      ++i;
    }
  }
  return out;
}

// A field of the record's kind by its table name ("Date of Birth", "Notes").
std::string FieldNameOf(bool relationship, int field) {
  if (relationship) {
    // Relationship fields are numbered upwards from a base, while their table is indexed from 1.
    // The notes have no table entry, so their number is compared unshifted.
    const int f = field - RelationshipFieldBase;
    if (f >= 1 && f <= RelationshipFieldCount) return RelationshipFieldTable[static_cast<std::size_t>(f)].Name;
    if (field == RelationshipNotesField) return "Notes";
  } else {
    if (field >= 1 && field <= PersonFieldCount) return PersonFieldTable[static_cast<std::size_t>(field)].Name;
    if (field == PersonNotesField) return "Notes";
  }
  return "field " + std::to_string(field);
}

// "Date of Birth '1850 0 0'" for each field an original or a true text was taken with.
std::string FieldsText(bool relationship, const std::vector<FieldValue>& fields) {
  std::string out;
  for (const FieldValue& f : fields)
    out += (out.empty() ? "" : ", ") + FieldNameOf(relationship, f.Field) + " '" +
           f.Value + "'";
  return out;
}

const RecordExtras* ExtrasOf(const Session& s, bool relationship, unsigned n) {
  // The result can be null for a record without extras; callers test for that together with
  // Empty().
  return relationship ? s.extras.Relationship(static_cast<RelNo>(n)) : s.extras.Person(static_cast<PersonNo>(n));
}

void PrintGedcom(Context& c, const ExtraLine& line, int level) {
  ForEachGedcomLine(line, level, {}, [&](std::string_view text) { c.out << PrintableUtf8(text) << '\n'; });
}

// A record's extras as GEDCOM lines: its facts, then each original and true text.
void PrintRecord(Context& c, bool relationship, unsigned n, const RecordExtras& e) {
  // This heading takes the place of the record's own level 0 line, which is why the facts and
  // originals below start at level 1.
  c.out << (relationship ? "relationship " : "person ") << n << '\n';
  for (const ExtraLine& l : e.Facts) PrintGedcom(c, l, 1);
  for (const FieldOriginal& o : e.Originals) {
    c.out << "original of " << PrintableUtf8(FieldsText(relationship, o.Fields)) << ":\n";
    PrintGedcom(c, o.Line, 1);
  }
  for (const TrueText& t : e.Texts)
    c.out << "true text of " << PrintableUtf8(FieldsText(relationship, {{t.Field, t.StandIn}}))
          << ": " << PrintableUtf8(t.Text) << '\n';
}

int RunExtras(Context& c) {
  ExpectWords(c, 1, 1);
  auto person = c.args.Option("--person");
  auto rel = c.args.Option("--rel");
  if (person && rel) BadUsage("extras: give --person or --rel, not both");
  // Zero stands for "not given" from here on; ParseNumber refuses anything below 1, so it cannot
  // be typed.
  const long p = person ? ParseNumber(*person, 1, MaxPersonNo, "--person") : 0;
  const long r = rel ? ParseNumber(*rel, 1, MaxRelNo, "--rel") : 0;
  LoadFamily(c, c.Words()[0]);
  Session& s = c.session;
  if (p || r) {
    const bool relationship = r != 0;
    const auto n = static_cast<unsigned>(relationship ? r : p);
    const char* kind = relationship ? "relationship" : "person";
    // A number with no record is bad input, while a record that merely has no extras gets a
    // warning and ExitOk below.
    if (relationship ? !s.store.RelationshipAt(n) : !s.store.PersonAt(n))
      BadInput(std::string("no ") + kind + " " + std::to_string(n) + " in " + c.Words()[0]);
    const RecordExtras* e = ExtrasOf(s, relationship, n);
    if (!e || e->Empty()) {
      c.Warn(std::string(kind) + " " + std::to_string(n) + " has no other facts");
      return ExitOk;
    }
    PrintRecord(c, relationship, n, *e);
    return ExitOk;
  }
  if (s.extras.Empty()) {
    c.Warn(c.Words()[0] + " has no other facts");
    return ExitOk;
  }
  bool first = true;
  // Puts a blank line between blocks but none before the first, whichever of the three kinds that
  // turns out to be.
  auto gap = [&] {
    c.out << (first ? "" : "\n");
    first = false;
  };
  // The pointer is dereferenced without a test, so this relies on the list naming only numbers
  // that have extras.
  for (PersonNo n : s.extras.PersonsWithExtras()) {
    gap();
    PrintRecord(c, false, n, *s.extras.Person(n));
  }
  for (RelNo n : s.extras.RelationshipsWithExtras()) {
    gap();
    PrintRecord(c, true, n, *s.extras.Relationship(n));
  }
  // These belong to the file and not to a person or relationship, so they are printed from level 0
  // as records themselves.
  if (!s.extras.FileRecords().empty()) {
    gap();
    c.out << "file records\n";
    for (const ExtraLine& l : s.extras.FileRecords()) PrintGedcom(c, l, 0);
  }
  return ExitOk;
}

}  // namespace

// The record n must be the one last loaded into the session's working copy, because the checks
// below compare the extras with the fields held there.
void DumpOtherFacts(Context& c, bool relationship, unsigned n) {
  // The record's fields are in the working copy: dump loaded it.
  const RecordExtras* e = ExtrasOf(c.session, relationship, n);
  if (!e || e->Empty()) return;
  if (!e->Facts.empty()) c.out << "Other facts:\n";
  for (const ExtraLine& l : e->Facts) {
    const FactText t = DescribeFact(l, c.session.extras);
    // Without a summary the details move up to its indent of two blanks; otherwise they are set
    // four blanks in, beneath it.
    if (t.What.empty()) {
      for (const std::string& line : t.Details) c.out << "  " << PrintableUtf8(line) << '\n';
      continue;
    }
    c.out << "  " << PrintableUtf8(FactSummary(t)) << '\n';
    for (const std::string& d : t.Details) c.out << "    " << PrintableUtf8(d) << '\n';
  }
  // Whether the fields still hold what they held when the original (or the true text's
  // stand-in) was taken.
  const auto still = [&](RecordExtras probe) {
    // DropStale removes entries from what it is given, so it works on a probe passed by value and
    // the session's extras stay as they are. Whatever is left in the probe still counts.
    if (relationship)
      DropStale(probe, c.session.rel);
    else
      DropStale(probe, c.session.person);
    return !probe.Originals.empty() || !probe.Texts.empty();
  };
  const auto counts = [&](const std::vector<FieldValue>& fields) {
    RecordExtras probe;
    // A probe holding just this one original gives an answer for it alone; its GEDCOM line is left
    // empty because the question is about the fields.
    probe.Originals.push_back({fields, {}});
    return still(std::move(probe));
  };
  for (const FieldOriginal& o : e->Originals) {
    std::string line = "Original of " + FieldsText(relationship, o.Fields) + ":";
    ForEachGedcomLine(o.Line, 1, {}, [&](std::string_view text) { line += " " + std::string(text) + ";"; });
    // Each GEDCOM line was added with a semicolon after it, so the last one is taken off: "1 BIRT;
    // 2 DATE 1850;" ends without it.
    line.pop_back();
    if (!counts(o.Fields)) line += " (no longer counts: the field was changed)";
    c.out << PrintableUtf8(line) << '\n';
  }
  for (const TrueText& t : e->Texts) {
    std::string line = "True text of " + FieldsText(relationship, {{t.Field, t.StandIn}}) + ": " + t.Text;
    RecordExtras probe;
    probe.Texts.push_back(t);
    if (!still(std::move(probe))) line += " (no longer counts: the field was changed)";
    c.out << PrintableUtf8(line) << '\n';
  }
}

void AddExtrasCommands(std::vector<Command>& table) {
  table.push_back({"extras",
                   {{"extras FILE.GEN [--person N | --rel N]",
                     "the other facts kept with the records, as GEDCOM lines"}},
                   {{"--person"}, {"--rel"}},
                   false,
                   false,
                   RunExtras});
}

}  // namespace norv::cli
