// The family file commands of norv-cli: info, dump, convert, select, date, soundex.
#include <array>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/dates.h"
#include "core/records.h"
#include "core/text.h"
#include "search/kinship.h"
#include "tools/information.h"

namespace norv::cli {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------
// info

int RunInfo(Context& c) {
  // Failures are thrown by BadUsage and BadInput, here and in the helpers called, so the code
  // after a check can rely on it without testing a result.
  ExpectWords(c, 1, 1);
  LoadFamily(c, c.Words()[0]);
  Session& s = c.session;
  // The limits are printed below and must be brought up to date with the loaded records first.
  s.store.UpdateScanLimits();
  const GenHeader& h = s.header;
  std::string marks;
  // The count comes from the file's header and may exceed the slots there are, so the loop is
  // bounded by MaxBookmarks too. The count itself is printed as it stands, and can be larger than
  // the number of bookmarks listed.
  for (unsigned i = 0; i < h.BookmarkCount && i < MaxBookmarks; ++i)
    marks += (i ? " " : "") + std::to_string(h.Bookmarks[i]);
  c.out << "file: " << c.Words()[0] << '\n'
        << "persons: " << s.store.PersonCount << '\n'
        << "relationships: " << s.store.RelCount << '\n'
        << "current person: " << h.CurrentPerson << '\n'
        << "current relationship: " << h.CurrentRelationship << '\n'
        << "bookmark count: " << h.BookmarkCount << '\n'
        << "bookmarks: " << marks << '\n'
        << "person scan limit: " << s.store.PersonScanLimit << '\n'
        << "relationship scan limit: " << s.store.RelScanLimit << '\n';
  if (!s.extras.Empty())
    c.out << "other facts: " << CountText(static_cast<long long>(s.extras.PersonsWithExtras().size()), "person", "persons")
          << ", " << CountText(static_cast<long long>(s.extras.RelationshipsWithExtras().size()), "relationship", "relationships")
          << ", " << CountText(static_cast<long long>(s.extras.FileRecords().size()), "file record", "file records") << '\n';
  return ExitOk;
}

// ---------------------------------------------------------------------------------
// dump

// A field is shown when it holds more than blanks (an unrecorded sex or the Divorced
// default of one blank says nothing).
bool HasText(const std::string& value) { return value.find_first_not_of(' ') != std::string::npos; }

// The fields of a working copy by their table names, then the notes.
template <class Buffer, std::size_t N>
void DumpTexts(Context& c, const Buffer& b, const std::array<FieldInfo, N>& table) {
  // Field numbers are the indexes of the table and start at 1, so entry 0 is passed over.
  for (std::size_t i = 1; i < N; ++i) {
    const std::string& value = b.Field(static_cast<int>(i));
    if (HasText(value)) c.out << table[i].Name << ": " << Printable(value) << '\n';
  }
  // Unlike the fields, notes are tested for being empty and not for being blank, so notes made
  // only of blanks are still shown.
  if (!b.Notes.empty()) c.out << "Notes: " << Printable(b.Notes) << '\n';
}

void DumpPerson(Context& c, PersonNo n) {
  Session& s = c.session;
  // Loading replaces whatever person the session's working copy held. It has to come before
  // DumpOtherFacts, which judges from that copy whether originals and true texts still count.
  LoadPerson(s.store, s.extras, s.person, n);
  const PersonBuffer& b = s.person;
  c.out << "person " << n << '\n'
        << "ParentsRel: " << b.ParentsRel << '\n'
        << "FirstSpouseRel: " << b.FirstSpouseRel << '\n'
        << "NextSibling: " << b.NextSibling << '\n';
  DumpTexts(c, b, PersonFieldTable);
  DumpOtherFacts(c, false, n);
}

void DumpRelationship(Context& c, RelNo n) {
  Session& s = c.session;
  // The same order as for a person, with s.rel as the working copy: load, print the links and
  // fields, then let DumpOtherFacts compare the extras with them.
  LoadRelationship(s.store, s.extras, s.rel, n);
  const RelationshipBuffer& b = s.rel;
  c.out << "relationship " << n << '\n'
        << "FirstChild: " << b.FirstChild << '\n'
        << "Husband: " << b.Husband << '\n'
        << "Wife: " << b.Wife << '\n'
        << "HusbandNextRel: " << b.HusbandNextRel << '\n'
        << "WifeNextRel: " << b.WifeNextRel << '\n';
  DumpTexts(c, b, RelationshipFieldTable);
  DumpOtherFacts(c, true, n);
}

int RunDump(Context& c) {
  ExpectWords(c, 1, 1);
  auto person = c.args.Option("--person");
  auto rel = c.args.Option("--rel");
  if (person && rel) BadUsage("dump: give --person or --rel, not both");
  // The numbers are checked before the file is read, so that bad usage is told as such.
  long p = person ? ParseNumber(*person, 1, MaxPersonNo, "--person") : 0;
  long r = rel ? ParseNumber(*rel, 1, MaxRelNo, "--rel") : 0;
  LoadFamily(c, c.Words()[0]);
  Session& s = c.session;
  // Zero means the option was not given, since ParseNumber accepts nothing below 1; with neither
  // number the whole family is dumped.
  if (p) {
    if (!s.store.PersonAt(static_cast<unsigned>(p))) BadInput("no person " + std::to_string(p) + " in " + c.Words()[0]);
    DumpPerson(c, static_cast<PersonNo>(p));
    return ExitOk;
  }
  if (r) {
    if (!s.store.RelationshipAt(static_cast<unsigned>(r)))
      BadInput("no relationship " + std::to_string(r) + " in " + c.Words()[0]);
    DumpRelationship(c, static_cast<RelNo>(r));
    return ExitOk;
  }
  // Both loops below run up to and including these limits, so they must be current before the
  // scan.
  s.store.UpdateScanLimits();
  // One flag serves both loops, so a blank line also parts the last person from the first
  // relationship, and a family without persons does not begin with one.
  bool first = true;
  for (unsigned n = 1; n <= s.store.PersonScanLimit; ++n) {
    // Numbers can have gaps: with persons 1 and 3 the scan reaches 3 and passes over 2.
    if (!s.store.PersonAt(n)) continue;
    c.out << (first ? "" : "\n");
    first = false;
    DumpPerson(c, static_cast<PersonNo>(n));
  }
  for (unsigned n = 1; n <= s.store.RelScanLimit; ++n) {
    if (!s.store.RelationshipAt(n)) continue;
    c.out << (first ? "" : "\n");
    first = false;
    DumpRelationship(c, static_cast<RelNo>(n));
  }
  return ExitOk;
}

// ---------------------------------------------------------------------------------
// convert

int RunConvert(Context& c) {
  ExpectWords(c, 2, 2);
  // ExtensionOf gives lower case without the dot, so "OUT.GED" is compared as "ged" in the checks
  // below.
  const std::string out = ExtensionOf(c.Words()[1]), in = ExtensionOf(c.Words()[0]);
  // Only the GEDCOM and GEDZIP writers look at a selection; a GEN file is written whole, so the
  // options are refused instead of being silently ignored.
  if ((c.args.Option("--select") || c.args.Option("--person")) && out != "ged" && out != "gdz")
    BadUsage("convert: --select and --person go with a GEDCOM output file (.ged or .gdz)");
  if (c.args.Option("--gedcom") && out != "ged" && out != "gdz")
    BadUsage("convert: --gedcom goes with a GEDCOM output file (.ged or .gdz)");
  if ((c.args.Option("--into") || c.args.Option("--log")) && in != "ged" && in != "gdz")
    BadUsage("convert: --into and --log go with a GEDCOM input file (.ged or .gdz)");
  // The result is dropped on purpose: the call is made for its errors, so that a misspelt choice
  // or a bad person number is told before any file is read. The writers parse the selection again.
  ParseSelection(c);
  const std::string& inFile = c.Words()[0];
  const std::string& outFile = c.Words()[1];
  // An import would replace the family already in OUT: as a report's output, it is kept
  // unless asked. A GEN file converted over one keeps the old file as its backup.
  std::error_code ec;
  // With --into fam.gen and OUT fam.gen the import merges into the very file it writes, so that
  // OUT may exist. With --into old.gen an existing fam.gen is still refused. The files are
  // compared with fs::equivalent, so two spellings of one path count as the same; an error there
  // counts as different.
  const auto into = c.args.Option("--into");
  if ((in == "ged" || in == "gdz") && out != "ged" && out != "gdz" && fs::exists(outFile, ec) &&
      !c.args.Has("--overwrite") && !(into && fs::equivalent(*into, outFile, ec)))
    BadInput(outFile + ": the file exists; give --overwrite to replace it, or --into " + outFile +
             " to merge into it");
  // Taken before loading, so that a file in use is refused before the work of an import, and a
  // family merged through --into is read from OUT while it is already held. SaveGen asks again and
  // returns at once if the lock is there. For outputs other than .gen this does nothing.
  HoldForWriting(c, outFile);
  // The extension of each name picks its format. For a GEDCOM input, loading also covers --into:
  // that family is read first and the import goes on top of it.
  LoadFamily(c, inFile);
  SaveFamily(c, outFile);
  return ExitOk;
}

// ---------------------------------------------------------------------------------
// select

int RunSelect(Context& c) {
  ExpectWords(c, 1, 1);
  // ParseSelection treats the option as optional, as convert needs, so its absence has to be
  // caught here.
  if (!c.args.Option("--select")) BadUsage("select: --select CHOICE is needed");
  const Selection sel = ParseSelection(c);
  LoadFamily(c, c.Words()[0]);
  Session& s = c.session;
  // SelectionPerson has to run after the load: without --person it falls back on the current
  // person of the file, and it checks that the person exists.
  SelectByKinship(s.store, sel.choice, SelectionPerson(c, sel));
  // The selection is left as marks in the store and read back from there, one number to a line.
  for (PersonNo n : MarkedPersons(s.store)) c.out << n << '\n';
  return ExitOk;
}

// ---------------------------------------------------------------------------------
// date

int RunDate(Context& c) {
  // At least one word is required, which also makes subspan(1) below valid; there is no upper
  // bound because a date may be typed as several words.
  ExpectWords(c, 1, std::numeric_limits<std::size_t>::max());
  const std::string& what = c.Words()[0];
  const auto rest = c.Words().subspan(1);
  // The override of today must be in place before any calculation, the date calculator's included.
  ApplyToday(c);
  // The calculator is asked first; a true result means it has dealt with the request and the
  // operations below are not tried.
  if (RunDateCalculator(c)) return ExitOk;
  const DateContext& ctx = c.session.dates;
  // Texts may be given as one quoted word or as several words.
  // A date that cannot be is refused, as the editor refuses it.
  auto refuseImpossible = [&](const std::string& typed) {
    // Hands the text back unchanged when the date is possible, so the call can be wrapped around
    // an argument.
    if (const std::string m = ImpossibleDateMessage(ctx, typed); !m.empty()) BadInput(m);
    return typed;
  };
  auto text = [&] {
    // As a lambda this check runs only for the operations that take one text; diff and long read
    // their words themselves.
    if (rest.empty()) BadUsage("date " + what + ": missing text");
    return refuseImpossible(Typed(Joined(rest)));
  };
  if (what == "normalise") {
    // What the editor would ask about goes to stderr; the normal form is printed still.
    if (const std::string warning = DateLossWarning(ctx, text()); !warning.empty())
      c.Warn(warning.substr(0, warning.rfind(" Store it like that?")));
    // The warning above ends in a question meant for the editor, which is cut off at its last
    // occurrence. If the phrase is not found, rfind gives npos and substr keeps the whole warning.
    c.out << ShownDate(NormaliseDateText(ctx, text())) << '\n';
  } else if (what == "stored") {
    const std::string typed = text();
    // The quotes make blanks visible. Year, month and day have fixed places in a stored date
    // (four, two and two characters), and a part that is not known can be blank.
    c.out << '\'' << DateTextToStored(ctx, typed) << "'\n";
  } else if (what == "format") {
    // Several words are joined with single blanks, so a stored date with a run of blanks keeps its
    // places only when given as one quoted word.
    c.out << FormatDate(ctx, text()) << '\n';
  } else if (what == "diff") {
    // Without a second date the difference runs to today, as the age in the editor does.
    if (rest.empty() || rest.size() > 2) BadUsage("date diff: give two dates (each one word)");
    // Each word is a date of its own here, so one with blanks must be quoted: "3 May 1850" in
    // quotes is one entry of rest, without them it would be three.
    std::string a = DateTextToStored(ctx, refuseImpossible(Typed(rest[0])));
    std::string b = rest.size() > 1 ? DateTextToStored(ctx, refuseImpossible(Typed(rest[1]))) : std::string();
    c.out << DateDifference(ctx, a, b) << '\n';
  } else if (what == "long") {
    if (rest.size() != 3) BadUsage("date long: give a year, a month and a day");
    // The parts are cast to 16 bits, so ParseNumber is given that type's range: 40000 is refused
    // as a year instead of turning into -25536.
    constexpr long lo = std::numeric_limits<std::int16_t>::min();
    constexpr long hi = std::numeric_limits<std::int16_t>::max();
    DateParts parts;
    parts.Year = static_cast<std::int16_t>(ParseNumber(rest[0], lo, hi, "the year"));
    parts.Month = static_cast<std::int16_t>(ParseNumber(rest[1], lo, hi, "the month"));
    parts.Day = static_cast<std::int16_t>(ParseNumber(rest[2], lo, hi, "the day"));
    // Only the range was checked, not the calendar, so a month such as 13 reaches FormatLongDate
    // as typed.
    c.out << FormatLongDate(parts) << '\n';
  } else {
    BadUsage("date: unknown operation '" + what + "'");
  }
  return ExitOk;
}

// ---------------------------------------------------------------------------------
// soundex

int RunSoundex(Context& c) {
  // All words make up one name, so "van der Berg" needs no quotes.
  ExpectWords(c, 1, std::numeric_limits<std::size_t>::max());
  // As the Soundex calculator codes it: the blanks around the name do not count.
  c.out << SoundexOfTyped(Typed(Joined(c.Words()))) << '\n';
  return ExitOk;
}


}  // namespace

void AddFamilyCommands(std::vector<Command>& table) {
  // A position and not an iterator, because the insert may move the table's storage and leave an
  // earlier iterator invalid.
  const std::size_t first = table.size();
  table.insert(table.end(), {
      {"info", {{"info FILE.GEN", "counts, header, bookmarks and scan limits"}}, {}, false, false,
       RunInfo},
      {"dump",
       {{"dump FILE.GEN [--person N | --rel N]",
         "links and fields of the records, then their other facts"}},
       {{"--person"}, {"--rel"}}, false, false, RunDump},
      {"convert",
       {{"convert IN OUT", "load IN and save it as OUT (.GEN)"},
        {"convert IN OUT.ged [--select CHOICE] [--person N] [--gedcom 5|7]",
         "export IN, or a selection of it, as GEDCOM 5.5.1 (the default) or 7.0"},
        {"convert IN OUT.gdz [--select CHOICE] [--person N]",
         "export as a GEDZIP archive: GEDCOM 7.0 with the media files its FILE lines name"},
        {"convert IN.gdz OUT [--into EXISTING.GEN] [--log FILE] [--overwrite]",
         "import a GEDZIP archive; its media files go into OUT.media beside OUT"},
        {"convert IN.ged OUT [--into EXISTING.GEN] [--log FILE] [--overwrite]",
         "import IN, into an empty file or merged into EXISTING; an existing OUT is kept "
         "unless --overwrite or it is EXISTING; the error log goes beside OUT or to FILE"},
        {"convert IN OUT.GEN --force", "write OUT even while a Norv window holds it"}},
       {{"--select"}, {"--person"}, {"--into"}, {"--log"}, {"--gedcom"},
        {"--overwrite", OptionKind::Flag}},
       true, false, RunConvert},
      {"select",
       {{"select FILE.GEN --select CHOICE [--person N]",
         "the numbers of the persons a kinship selection marks"}},
       {{"--select"}, {"--person"}}, false, false, RunSelect},
      {"date",
       {{"date normalise TEXT", "a typed date as the editor shows it"},
        {"date stored TEXT", "a typed date in stored form, between quotes"},
        {"date format STORED", "the display text of a stored date"},
        {"date diff A [B]", "the time between two typed dates (B: today)"},
        {"date long Y M D", "the long date text of date parts"}},
       {{"--period"}, {"--today"}}, true, true, RunDate},
      {"soundex", {{"soundex NAME", "the Soundex code or codes of a family name"}}, {}, false,
       false, RunSoundex},
  });
  // Adds the calculator's usage lines to those of date, since RunDate serves both. The search
  // begins at the entries just inserted: with 3 commands in the table before, first is 3 and those
  // three are left alone.
  for (auto it = table.begin() + static_cast<std::ptrdiff_t>(first); it != table.end(); ++it)
    if (it->name == "date")
      for (const UsageLine& u : DateCalculatorUsage()) it->usage.push_back(u);
}

}  // namespace norv::cli
