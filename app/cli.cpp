// norv-cli: the family files and the date and name tools without a window, for batch
// use and scripts. Exit status 0 on success, 1 for bad input, 2 for bad usage. All text
// printed is UTF-8; text in memory is Windows-1252 as everywhere in the program.
//
// A command is one row of the command table at the bottom: its name, its usage lines,
// the options it takes, what it needs prepared and the function that runs it. A file
// format is one row of the format table: its extension and a load and a save function.
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/codepage.h"
#include "core/dates.h"
#include "core/records.h"
#include "core/soundex.h"
#include "gedcom/export.h"
#include "gedcom/import.h"
#include "platform/prompts.h"
#include "search/kinship.h"
#include "storage/genfile.h"
#include "storage/language.h"
#include "storage/session.h"
#include "storage/settings.h"

namespace norv::cli {
namespace {

namespace fs = std::filesystem;

constexpr int ExitOk = 0;
constexpr int ExitBadInput = 1;
constexpr int ExitBadUsage = 2;

// Ends a command: the message goes to stderr as one line, the code is the exit status.
struct Command;
struct Failure {
  int code;
  std::string message;
  const Command* command = nullptr;  // set for bad usage of a known command
};
[[noreturn]] void BadUsage(std::string message) { throw Failure{ExitBadUsage, std::move(message)}; }
[[noreturn]] void BadInput(std::string message) { throw Failure{ExitBadInput, std::move(message)}; }

// The command line without the program name: positional words and "--name value" options.
struct Arguments {
  std::vector<std::string> words;
  std::map<std::string, std::string, std::less<>> options;

  std::optional<std::string> Option(std::string_view name) const {
    auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
  }
};

struct Context {
  Session& session;
  const Arguments& args;  // words[0] is the command's name
  std::ostream& out;
  std::ostream& err;

  void Warn(std::string_view text) const { err << "warning: " << text << '\n'; }
  // The command's own words after its name.
  std::span<const std::string> Words() const {
    return std::span<const std::string>(args.words).subspan(1);
  }
};

// ---------------------------------------------------------------------------------
// Text out

// Windows-1252 record text as one printable UTF-8 line: line breaks, other control
// characters and the bytes Windows-1252 leaves undefined are written as escapes, so that
// a damaged or odd record can never break the line or reach the terminal as a control.
std::string Printable(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (char ch : text) {
    auto b = static_cast<unsigned char>(ch);
    switch (b) {
      case '\n': plain += "\\n"; continue;
      case '\r': plain += "\\r"; continue;
      case '\t': plain += "\\t"; continue;
      case '\\': plain += "\\\\"; continue;
      default: break;
    }
    if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      plain += hex;
    } else {
      plain += ch;
    }
  }
  return Cp1252ToUtf8(plain);
}

// Words typed on the command line are UTF-8; the program's text is Windows-1252.
std::string Typed(std::string_view utf8) { return Utf8ToCp1252(utf8); }

std::string Joined(std::span<const std::string> words) {
  std::string out;
  for (const auto& w : words) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

// ---------------------------------------------------------------------------------
// Preparing the session: settings and language

// A Prompts that answers like SilentPrompts and keeps the last message, so that what the
// file functions would show in a box becomes the command's one line on stderr.
class CapturingPrompts : public platform::SilentPrompts {
 public:
  platform::Answer Message(const std::string& text, const std::string& caption,
                           platform::Buttons buttons, platform::Icon icon) override {
    last_ = text;
    return SilentPrompts::Message(text, caption, buttons, icon);
  }
  // The last message on one line.
  std::string Last() const {
    std::string one = last_;
    for (char& c : one)
      if (c == '\n' || c == '\r') c = ' ';
    return one;
  }

 private:
  std::string last_;
};

bool IsRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

void PrepareSettings(Context& c) {
  fs::path file;
  if (auto given = c.args.Option("--settings")) {
    file = *given;
    // A file named on purpose must be there; the user's own may be missing (defaults).
    if (!IsRegularFile(file)) BadInput(file.string() + ": cannot read the settings file");
  } else {
    file = SettingsFilePath();
  }
  SettingsFile settings(file);
  ReadSettings(settings, c.session.options, c.session.dates);
}

void PrepareLanguage(Context& c) {
  fs::path file;
  if (auto given = c.args.Option("--language"))
    file = *given;
  else
    file = LanguageFilePath(c.session.options.Language);
  Session& s = c.session;
  if (!IsRegularFile(file) || !ReadLanguageFile(file, s.language, s.dates, s.options))
    c.Warn("Cannot find Language file, " + file.string() + " (dates have no month names)");
}

// ---------------------------------------------------------------------------------
// File formats

void LoadGen(Context& c, const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) BadInput(path + ": is a folder, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) BadInput(path + ": " + std::strerror(errno));
  Session& s = c.session;
  ResetStore(s);
  GenLoadReport report;
  if (ReadGen(in, s, report) == GenReadResult::NotGen) {
    ResetStore(s);
    BadInput(path + ": Not a GEN file");
  }
  for (const auto& problem : report.Problems) c.Warn(problem);
  s.CurrentFileName = path;
  // Where the user was, as the main window takes it after opening the file.
  s.CurrentPerson = s.header.CurrentPerson;
  s.CurrentRelationship = s.header.CurrentRelationship;
}

void SaveGen(Context& c, const std::string& path) {
  Session& s = c.session;
  s.CurrentFileName = path;
  CapturingPrompts prompts;
  if (!SaveGenFile(s, prompts)) BadInput(prompts.Last());
}

// The selection of a GEDCOM export or of "select": --select (all when not given) around
// --person, else around the file's current person.
struct Selection {
  KinshipChoice choice = KinshipChoice::All;
  long person = 0;  // 0: the file's current person
};

long ParseNumber(std::string_view text, long min, long max, std::string_view what);

// Checked before the file is read, so that bad usage is told as such.
Selection ParseSelection(const Context& c) {
  Selection sel;
  if (auto word = c.args.Option("--select")) {
    auto choice = ParseKinshipWord(*word);
    if (!choice) {
      std::string words;
      for (int k = 1; k <= 10; ++k)
        words += (k > 1 ? ", " : "") + std::string(KinshipWord(static_cast<KinshipChoice>(k)));
      BadUsage("--select must be one of " + words + ", not '" + *word + "'");
    }
    sel.choice = *choice;
  }
  if (auto person = c.args.Option("--person"))
    sel.person = ParseNumber(*person, 1, MaxPersonNo, "--person");
  return sel;
}

// The person the selection is worked out around, checked against the loaded file.
PersonNo SelectionPerson(const Context& c, const Selection& sel) {
  const Session& s = c.session;
  const std::string& file = c.Words()[0];
  if (sel.person && !s.store.PersonAt(static_cast<unsigned>(sel.person)))
    BadInput("no person " + std::to_string(sel.person) + " in " + file);
  const PersonNo p = sel.person ? static_cast<PersonNo>(sel.person) : s.CurrentPerson;
  if (NeedsCurrentPerson(sel.choice) && !s.store.PersonAt(p))
    BadInput(file + " has no current person to select " + KinshipWord(sel.choice) +
             " of; give --person N");
  return p;
}

// Written to exactly the name given, with the selection of --select and --person.
void SaveGedcom(Context& c, const std::string& path) {
  const Selection sel = ParseSelection(c);
  std::string error;
  if (!WriteGedcomFile(path, c.session, sel.choice, SelectionPerson(c, sel), &error))
    BadInput(error);
}

// A GEDCOM file is imported into an empty family, or merged into the GEN file of --into.
// The error log goes beside the output file of convert (else beside the input) or to
// --log; the summary goes to stdout for convert, else to stderr.
void LoadGedcom(Context& c, const std::string& path) {
  Session& s = c.session;
  std::error_code ec;
  if (fs::is_directory(path, ec)) BadInput(path + ": is a folder, not a file");
  if (auto into = c.args.Option("--into"))
    LoadGen(c, *into);
  else
    ResetStore(s);
  const bool convert = c.args.words[0] == "convert";
  fs::path log;
  if (auto given = c.args.Option("--log"))
    log = *given;
  else
    log = fs::path(convert ? c.Words()[1] : path).parent_path() / ImportLogName;
  log = fs::absolute(log, ec);  // the summary names the log by its full path
  const GedcomFileImport r = ReadGedcomFile(path, s, {}, log);
  if (!r.Opened) BadInput(path + ": " + std::strerror(errno));
  std::string summary = ImportSummaryText(r);
  for (std::size_t at; (at = summary.find("\r\n")) != std::string::npos;) summary.replace(at, 2, "\n");
  (convert ? c.out : c.err) << summary << '\n';
  // As the main window shows an imported file: from its first person.
  if (!s.store.PersonAt(s.CurrentPerson) && s.store.PersonAt(1)) s.CurrentPerson = 1;
}

struct FileFormat {
  std::string_view extension;  // without the dot, compared without regard to case
  void (*load)(Context&, const std::string& path);
  void (*save)(Context&, const std::string& path);
};

const FileFormat kFormats[] = {
    {"gen", LoadGen, SaveGen},
    {"ged", LoadGedcom, SaveGedcom},
};

std::string ExtensionOf(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  for (char& ch : ext)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return ext;
}

const FileFormat* FormatOf(const std::string& path) {
  const std::string ext = ExtensionOf(path);
  for (const auto& f : kFormats)
    if (f.extension == ext) return &f;
  return nullptr;
}

// Any file that no other format claims is read as a GEN file: backups (".BAK") are GEN
// files too, and the header tells whether the bytes are one.
void LoadFamily(Context& c, const std::string& path) {
  const FileFormat* f = FormatOf(path);
  (f ? f->load : LoadGen)(c, path);
}

void SaveFamily(Context& c, const std::string& path) {
  const FileFormat* f = FormatOf(path);
  if (!f) {
    std::string known;
    for (const auto& k : kFormats) known += (known.empty() ? "." : ", .") + std::string(k.extension);
    BadInput(path + ": cannot write this kind of file (known: " + known + ")");
  }
  f->save(c, path);
}

// ---------------------------------------------------------------------------------
// Argument helpers

void ExpectWords(const Context& c, std::size_t min, std::size_t max) {
  std::size_t n = c.Words().size();
  if (n < min) BadUsage(c.args.words[0] + ": missing arguments");
  if (n > max) BadUsage(c.args.words[0] + ": too many arguments");
}

long ParseNumber(std::string_view text, long min, long max, std::string_view what) {
  long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
    BadUsage(std::string(what) + " must be a number from " + std::to_string(min) + " to " +
             std::to_string(max) + ", not '" + std::string(text) + "'");
  return value;
}

// ---------------------------------------------------------------------------------
// info

int RunInfo(Context& c) {
  ExpectWords(c, 1, 1);
  LoadFamily(c, c.Words()[0]);
  Session& s = c.session;
  s.store.UpdateScanLimits();
  const GenHeader& h = s.header;
  std::string marks;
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
  for (std::size_t i = 1; i < N; ++i) {
    const std::string& value = b.Field(static_cast<int>(i));
    if (HasText(value)) c.out << table[i].Name << ": " << Printable(value) << '\n';
  }
  if (!b.Notes.empty()) c.out << "Notes: " << Printable(b.Notes) << '\n';
}

void DumpPerson(Context& c, PersonNo n) {
  Session& s = c.session;
  LoadPerson(s.store, s.person, n);
  const PersonBuffer& b = s.person;
  c.out << "person " << n << '\n'
        << "ParentsRel: " << b.ParentsRel << '\n'
        << "FirstSpouseRel: " << b.FirstSpouseRel << '\n'
        << "NextSibling: " << b.NextSibling << '\n';
  DumpTexts(c, b, PersonFieldTable);
}

void DumpRelationship(Context& c, RelNo n) {
  Session& s = c.session;
  LoadRelationship(s.store, s.rel, n);
  const RelationshipBuffer& b = s.rel;
  c.out << "relationship " << n << '\n'
        << "FirstChild: " << b.FirstChild << '\n'
        << "Husband: " << b.Husband << '\n'
        << "Wife: " << b.Wife << '\n'
        << "HusbandNextRel: " << b.HusbandNextRel << '\n'
        << "WifeNextRel: " << b.WifeNextRel << '\n';
  DumpTexts(c, b, RelationshipFieldTable);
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
  s.store.UpdateScanLimits();
  bool first = true;
  for (unsigned n = 1; n <= s.store.PersonScanLimit; ++n) {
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
  if ((c.args.Option("--select") || c.args.Option("--person")) &&
      ExtensionOf(c.Words()[1]) != "ged")
    BadUsage("convert: --select and --person go with a GEDCOM output file (.ged)");
  if ((c.args.Option("--into") || c.args.Option("--log")) && ExtensionOf(c.Words()[0]) != "ged")
    BadUsage("convert: --into and --log go with a GEDCOM input file (.ged)");
  ParseSelection(c);
  LoadFamily(c, c.Words()[0]);
  SaveFamily(c, c.Words()[1]);
  return ExitOk;
}

// ---------------------------------------------------------------------------------
// select

int RunSelect(Context& c) {
  ExpectWords(c, 1, 1);
  if (!c.args.Option("--select")) BadUsage("select: --select CHOICE is needed");
  const Selection sel = ParseSelection(c);
  LoadFamily(c, c.Words()[0]);
  Session& s = c.session;
  SelectByKinship(s.store, sel.choice, SelectionPerson(c, sel));
  for (PersonNo n : MarkedPersons(s.store)) c.out << n << '\n';
  return ExitOk;
}

// ---------------------------------------------------------------------------------
// date

int RunDate(Context& c) {
  ExpectWords(c, 1, std::numeric_limits<std::size_t>::max());
  const std::string& what = c.Words()[0];
  const auto rest = c.Words().subspan(1);
  const DateContext& ctx = c.session.dates;
  // Texts may be given as one quoted word or as several words.
  auto text = [&] {
    if (rest.empty()) BadUsage("date " + what + ": missing text");
    return Typed(Joined(rest));
  };
  if (what == "normalise") {
    c.out << Cp1252ToUtf8(NormaliseDateText(ctx, text())) << '\n';
  } else if (what == "stored") {
    c.out << '\'' << Cp1252ToUtf8(DateTextToStored(ctx, text())) << "'\n";
  } else if (what == "format") {
    c.out << Cp1252ToUtf8(FormatDate(ctx, text())) << '\n';
  } else if (what == "diff") {
    // Without a second date the difference runs to today, as the age in the editor does.
    if (rest.empty() || rest.size() > 2) BadUsage("date diff: give two dates (each one word)");
    std::string a = DateTextToStored(ctx, Typed(rest[0]));
    std::string b = rest.size() > 1 ? DateTextToStored(ctx, Typed(rest[1])) : std::string();
    c.out << DateDifference(ctx, a, b) << '\n';
  } else if (what == "long") {
    if (rest.size() != 3) BadUsage("date long: give a year, a month and a day");
    constexpr long lo = std::numeric_limits<std::int16_t>::min();
    constexpr long hi = std::numeric_limits<std::int16_t>::max();
    DateParts parts;
    parts.Year = static_cast<std::int16_t>(ParseNumber(rest[0], lo, hi, "the year"));
    parts.Month = static_cast<std::int16_t>(ParseNumber(rest[1], lo, hi, "the month"));
    parts.Day = static_cast<std::int16_t>(ParseNumber(rest[2], lo, hi, "the day"));
    c.out << FormatLongDate(parts) << '\n';
  } else {
    BadUsage("date: unknown operation '" + what + "'");
  }
  return ExitOk;
}

// ---------------------------------------------------------------------------------
// soundex

int RunSoundex(Context& c) {
  ExpectWords(c, 1, std::numeric_limits<std::size_t>::max());
  c.out << Cp1252ToUtf8(SoundexCodes(Typed(Joined(c.Words())))) << '\n';
  return ExitOk;
}

// ---------------------------------------------------------------------------------
// The command table

struct UsageLine {
  std::string_view synopsis;
  std::string_view meaning;
};

struct Command {
  std::string_view name;
  std::vector<UsageLine> usage;
  std::vector<std::string_view> options;  // the command's own options; each takes a value
  bool needsSettings;                     // options, date separator and order
  bool needsLanguage;                     // month names and report words
  int (*run)(Context&);
};

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"info", {{"info FILE.GEN", "counts, header, bookmarks and scan limits"}}, {}, false, false,
       RunInfo},
      {"dump",
       {{"dump FILE.GEN [--person N | --rel N]", "links and fields of the records"}},
       {"--person", "--rel"}, false, false, RunDump},
      {"convert",
       {{"convert IN OUT", "load IN and save it as OUT (.GEN)"},
        {"convert IN OUT.ged [--select CHOICE] [--person N]",
         "export IN, or a selection of it, as GEDCOM"},
        {"convert IN.ged OUT [--into EXISTING.GEN] [--log FILE]",
         "import IN, into an empty file or merged into EXISTING; the error log goes "
         "beside OUT or to FILE"}},
       {"--select", "--person", "--into", "--log"}, true, false, RunConvert},
      {"select",
       {{"select FILE.GEN --select CHOICE [--person N]",
         "the numbers of the persons a kinship selection marks"}},
       {"--select", "--person"}, false, false, RunSelect},
      {"date",
       {{"date normalise TEXT", "a typed date as the editor shows it"},
        {"date stored TEXT", "a typed date in stored form, between quotes"},
        {"date format STORED", "the display text of a stored date"},
        {"date diff A [B]", "the time between two typed dates (B: today)"},
        {"date long Y M D", "the long date text of date parts"}},
       {}, true, true, RunDate},
      {"soundex", {{"soundex NAME", "the Soundex code or codes of a family name"}}, {}, false,
       false, RunSoundex},
  };
  return commands;
}

// Options every command takes.
constexpr std::string_view kCommonOptions[] = {"--settings", "--language"};

// The usage lines of one command, or of all of them with the common options.
std::string UsageText(const Command* only = nullptr) {
  if (only) {
    std::string text;
    for (const auto& u : only->usage)
      text += (text.empty() ? "usage: norv-cli " : "       norv-cli ") + std::string(u.synopsis) + "\n";
    return text + "(norv-cli --help shows every command and option)\n";
  }
  std::string text = "usage: norv-cli COMMAND ... [--settings FILE] [--language FILE]\n";
  std::size_t width = 0;
  for (const auto& cmd : Commands())
    for (const auto& u : cmd.usage) width = std::max(width, u.synopsis.size());
  for (const auto& cmd : Commands())
    for (const auto& u : cmd.usage)
      text += "  " + std::string(u.synopsis) + std::string(width + 2 - u.synopsis.size(), ' ') +
              std::string(u.meaning) + "\n";
  text +=
      "options:\n"
      "  --settings FILE  the settings file to use instead of your own\n"
      "  --language FILE  the language file to use instead of the one the settings name\n";
  return text;
}

bool TakesValue(std::string_view option) {
  for (auto o : kCommonOptions)
    if (o == option) return true;
  for (const auto& cmd : Commands())
    for (auto o : cmd.options)
      if (o == option) return true;
  return false;
}

// Options may stand anywhere on the line, as "--name value" or "--name=value"; after
// "--" every word is positional (a name that begins with "--", say).
Arguments Parse(std::span<char*> argv) {
  Arguments a;
  bool positionalOnly = false;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    std::string word = argv[i];
    if (positionalOnly || !word.starts_with("--")) {
      a.words.push_back(std::move(word));
      continue;
    }
    if (word == "--") {
      positionalOnly = true;
      continue;
    }
    std::string name = word, value;
    bool hasValue = false;
    if (auto eq = word.find('='); eq != std::string::npos) {
      name = word.substr(0, eq);
      value = word.substr(eq + 1);
      hasValue = true;
    }
    if (name == "--help") {
      a.options["--help"] = "";
      continue;
    }
    if (!TakesValue(name)) BadUsage("unknown option " + name);
    if (!hasValue) {
      if (i + 1 >= argv.size()) BadUsage(name + " needs a value");
      value = argv[++i];
    }
    if (a.options.count(name)) BadUsage(name + " is given twice");
    a.options[name] = value;
  }
  return a;
}

int Run(std::span<char*> argv, std::ostream& out, std::ostream& err) {
  const Arguments args = Parse(argv);
  if (args.options.count("--help")) {
    out << UsageText();
    return ExitOk;
  }
  if (args.words.empty()) BadUsage("no command given");
  const Command* cmd = nullptr;
  for (const auto& candidate : Commands())
    if (candidate.name == args.words[0]) cmd = &candidate;
  if (!cmd) BadUsage("unknown command '" + args.words[0] + "'");
  try {
    for (const auto& [name, value] : args.options) {
      bool allowed = false;
      for (auto o : kCommonOptions) allowed = allowed || o == name;
      for (auto o : cmd->options) allowed = allowed || o == name;
      if (!allowed) BadUsage(std::string(cmd->name) + " does not take " + name);
    }
    Session session;
    Context c{session, args, out, err};
    if (cmd->needsSettings) PrepareSettings(c);
    if (cmd->needsLanguage) PrepareLanguage(c);
    return cmd->run(c);
  } catch (Failure& f) {
    if (f.code == ExitBadUsage) f.command = cmd;
    throw;
  }
}

}  // namespace
}  // namespace norv::cli

int main(int argc, char** argv) {
  using namespace norv::cli;
  std::ios::sync_with_stdio(false);
  int code;
  try {
    code = Run(std::span<char*>(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)),
               std::cout, std::cerr);
  } catch (const Failure& f) {
    std::cerr << "norv-cli: " << f.message << '\n';
    if (f.code == ExitBadUsage) std::cerr << UsageText(f.command);
    return f.code;
  } catch (const std::exception& e) {
    std::cerr << "norv-cli: " << e.what() << '\n';
    return ExitBadInput;
  }
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "norv-cli: cannot write the output\n";
    return ExitBadInput;
  }
  return code;
}
