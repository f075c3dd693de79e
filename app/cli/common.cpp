// What every command of norv-cli shares: text out, the settings and language the
// session is prepared with, the family file formats, argument helpers.
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "cli/cli.h"
#include "core/codepage.h"
#include "core/dates.h"
#include "core/text.h"
#include "core/unicode.h"
#include "gedcom/export.h"
#include "gedcom/gedzip.h"
#include "gedcom/import.h"
#include "platform/prompts.h"
#include "storage/file_lock.h"
#include "storage/genfile.h"
#include "storage/language.h"
#include "storage/settings.h"

namespace norv::cli {

namespace fs = std::filesystem;

void BadUsage(std::string message) { throw Failure{ExitBadUsage, std::move(message)}; }
void BadInput(std::string message) { throw Failure{ExitBadInput, std::move(message)}; }

std::optional<std::string> Arguments::Option(std::string_view name) const {
  auto it = options.find(name);
  if (it == options.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

std::vector<std::string> Arguments::Values(std::string_view name) const {
  auto it = options.find(name);
  return it == options.end() ? std::vector<std::string>{} : it->second;
}

// ---------------------------------------------------------------------------------
// Text out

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
    if (b < 0x20 || b == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      plain += hex;
    } else {
      plain += ch;
    }
  }
  // Texts are UTF-8; bytes that are no UTF-8 (a file name of another encoding) are
  // shown as Windows-1252 would read them.
  return FromWindows1252OrUtf8(plain);
}

std::string Typed(std::string_view utf8) { return Nfc(utf8); }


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

namespace {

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

}  // namespace

void CheckNamedFiles(const Arguments& args) {
  // A file named on purpose must be there; the user's own may be missing (defaults).
  for (const auto& [option, what] :
       {std::pair{"--settings", "settings"}, std::pair{"--language", "language"}}) {
    const auto given = args.Option(option);
    if (!given) continue;
    std::error_code ec;
    if (fs::is_directory(*given, ec)) BadInput(*given + ": is a folder, not a " + what + " file");
    const int fd = ::open(given->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
      BadInput(*given + ": cannot read the " + what + " file (" + std::strerror(errno) + ")");
    ::close(fd);
  }
}

void PrepareSettings(Context& c) {
  const auto given = c.args.Option("--settings");
  SettingsFile settings(given ? fs::path(*given) : SettingsFilePath());
  ReadSettings(settings, c.session.options, c.session.dates);
}

void PrepareLanguage(Context& c) {
  fs::path file;
  if (auto given = c.args.Option("--language"))
    file = *given;
  else
    file = LanguageFilePath(c.session.options.Language);
  Session& s = c.session;
  if (IsRegularFile(file) && ReadLanguageFile(file, s.language, s.dates, s.options)) return;
  if (c.args.Option("--language")) BadInput(file.string() + ": cannot read the language file");
  c.Warn("Cannot find Language file, " + file.string() + " (dates have no month names)");
}

// ---------------------------------------------------------------------------------
// File formats

namespace {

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
  HoldForWriting(c, path);
  Session& s = c.session;
  s.CurrentFileName = path;
  CapturingPrompts prompts;
  if (SaveGenFile(s, prompts)) return;
  const std::string message = prompts.Last();
  BadInput(message.find(path) == std::string::npos ? path + ": " + message : message);
}

bool ReadOnly(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

void HoldForWriting(Context& c, const std::string& path) {
  if (ExtensionOf(path) != "gen") return;
  // As the editor refuses to open it: the user made the file read-only on purpose.
  if (ReadOnly(path)) BadInput(path + ": Change file from Read only and try again");
  if (c.writeLock.Holds() && c.writeLock.File() == path) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(HeldFileWaitSeconds);
  for (;;) {
    std::vector<LockHolder> holders;
    if (c.writeLock.Take(path, &holders) != GenFileLock::Result::HeldElsewhere) return;
    // Another command is done in a moment; a window holds its file until it closes it.
    const bool commandsOnly = std::all_of(holders.begin(), holders.end(), [](const LockHolder& h) {
      return h.Kind == HolderKind::Command;
    });
    if (commandsOnly && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    if (c.args.Has(ForceOption.name)) {
      c.writeLock.Share(path);
      return;
    }
    const std::string still =
        commandsOnly ? ", still after " + std::to_string(HeldFileWaitSeconds) + " seconds" : "";
    BadInput(path + ": in use by " + DescribeHolders(holders) + still +
             "; --force writes it all the same");
  }
}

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

namespace {

// The version of a GEDCOM export: --gedcom 5 (5.5.1, the default) or 7 (7.0).
GedcomVersion ParseGedcomVersion(const Context& c) {
  const auto v = c.args.Option("--gedcom");
  if (!v || *v == "5" || *v == "5.5.1") return GedcomVersion::V551;
  if (*v == "7" || *v == "7.0") return GedcomVersion::V70;
  BadUsage("--gedcom must be 5 or 7, not '" + *v + "'");
}

// Written to exactly the name given, with the selection of --select and --person.
void SaveGedcom(Context& c, const std::string& path) {
  const GedcomVersion version = ParseGedcomVersion(c);
  const Selection sel = ParseSelection(c);
  std::string error;
  GedcomExportResult records;
  if (!WriteGedcomFile(path, c.session, sel.choice, SelectionPerson(c, sel), &error, version,
                       &records))
    BadInput(error);
  if (const std::string left = FileRecordsLeftOutText(records); !left.empty()) c.out << left << '\n';
  if (c.session.ExportStandIns > 0) c.Warn(StandInsMessage(c.session.ExportStandIns));
}

// A GEDZIP archive: always GEDCOM 7.0, with the media its FILE lines name.
void SaveGedzip(Context& c, const std::string& path) {
  if (ParseGedcomVersion(c) != GedcomVersion::V70 && c.args.Option("--gedcom"))
    BadUsage("a GEDZIP archive (.gdz) holds GEDCOM 7.0: --gedcom 5 does not go with it");
  const Selection sel = ParseSelection(c);
  std::string error;
  if (!WriteGedzipFile(path, c.session, sel.choice, SelectionPerson(c, sel), &error)) BadInput(error);
}

bool IsConvert(const Context& c) { return c.args.words[0] == "convert"; }

// What a GEDCOM or GEDZIP import starts with: the family it goes into (an empty one, or the
// GEN file of --into) and the full path of its error log, beside the output file of convert
// (else beside the input) or --log.
fs::path StartImport(Context& c, const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) BadInput(path + ": is a folder, not a file");
  if (auto into = c.args.Option("--into"))
    LoadGen(c, *into);
  else
    ResetStore(c.session);
  fs::path log;
  if (auto given = c.args.Option("--log"))
    log = *given;
  else
    log = fs::path(IsConvert(c) ? c.Words()[1] : path).parent_path() / ImportLogName;
  return fs::absolute(log, ec);  // the summary names the log by its full path
}

// The summary goes to stdout for convert, else to stderr.
std::ostream& SummaryStream(Context& c) { return IsConvert(c) ? c.out : c.err; }
void PrintSummary(Context& c, const GedcomFileImport& r) {
  std::string summary = ImportSummaryText(r);
  for (std::size_t at; (at = summary.find("\r\n")) != std::string::npos;) summary.replace(at, 2, "\n");
  SummaryStream(c) << summary << '\n';
}

// As the main window shows an imported file: from its first person.
void ShowFromFirstPerson(Session& s) {
  if (!s.store.PersonAt(s.CurrentPerson) && s.store.PersonAt(1)) s.CurrentPerson = 1;
}

// A GEDCOM file is imported into an empty family, or merged into the GEN file of --into.
void LoadGedcom(Context& c, const std::string& path) {
  const fs::path log = StartImport(c, path);
  const GedcomFileImport r = ReadGedcomFile(path, c.session, {}, log);
  if (!r.Opened) BadInput(path + ": " + std::strerror(errno));
  PrintSummary(c, r);
  ShowFromFirstPerson(c.session);
}

// A GEDZIP archive is imported as its gedcom.ged; convert copies its media into OUT.media
// beside the family file it writes, other commands read the GEDCOM text alone.
void LoadGedzip(Context& c, const std::string& path) {
  const fs::path log = StartImport(c, path);
  std::error_code ec;
  const fs::path media = IsConvert(c) ? fs::absolute(MediaFolderFor(c.Words()[1]), ec) : fs::path();
  const GedzipFileImport r = ReadGedzipFile(path, media, c.session, {}, log);
  if (!r.Import.Opened) BadInput(r.Error);
  PrintSummary(c, r.Import);
  if (!r.Media.empty()) SummaryStream(c) << r.Media.size() << " media files copied to " << media.string() << '\n';
  for (const std::string& refused : r.Refused) c.Warn("not copied: " + refused);
  ShowFromFirstPerson(c.session);
}

struct FileFormat {
  std::string_view extension;  // without the dot, compared without regard to case
  void (*load)(Context&, const std::string& path);
  void (*save)(Context&, const std::string& path);
};

const FileFormat kFormats[] = {
    {"gen", LoadGen, SaveGen},
    {"ged", LoadGedcom, SaveGedcom},
    {"gdz", LoadGedzip, SaveGedzip},
};

}  // namespace

std::string ExtensionOf(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  for (char& ch : ext)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return ext;
}

namespace {

const FileFormat* FormatOf(const std::string& path) {
  const std::string ext = ExtensionOf(path);
  for (const auto& f : kFormats)
    if (f.extension == ext) return &f;
  return nullptr;
}

}  // namespace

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

void ApplyToday(Context& c) {
  const auto today = c.args.Option("--today");
  if (!today) return;
  const std::string& t = *today;
  // Read as the editor reads a typed date: words, numbers in the locale's order, or ISO.
  const std::string stored = DateTextToStored(c.session.dates, Typed(t));
  const std::string padded = PadRight(stored, 9);
  const bool whole = padded.substr(0, 4) != "    " && padded.substr(4, 2) != "  " &&
                     padded.substr(6, 2) != "  " && padded[8] != '5' && padded[8] != '6' &&
                     StoredDateToParts(stored).Year >= 1;
  if (!whole)
    BadUsage("--today must be a whole date (day, month and year, or YYYY-MM-DD), not '" + t + "'");
  // A date can name a day the month does not have ("31 Feb 2020", "2021-02-29").
  if (!StoredDateProblem(stored).empty())
    BadUsage("--today: '" + t + "' is not a day of the calendar");
  c.session.dates.TodayOverride = stored.substr(0, 8);
}

long ParseNumber(std::string_view text, long min, long max, std::string_view what) {
  long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
    BadUsage(std::string(what) + " must be a number from " + std::to_string(min) + " to " +
             std::to_string(max) + ", not '" + std::string(text) + "'");
  return value;
}

}  // namespace norv::cli
