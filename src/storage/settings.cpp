/*
 * Keeps the program's options in a text file of "[section]" and "key=value" lines, and takes
 * defaults or the user's locale for what the file lacks. Reads and writes both split the file into
 * lines and look up the section, then the key; a write changes one entry in that list and replaces
 * the whole file. One table ties each key name to an option member and serves both directions.
 * ReadSettings needs its order: international values, takeover of an older file, the options under
 * one snapshot, then the clamping of page values.
 */
#include "storage/settings.h"

#include <algorithm>

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "core/text.h"
#include "core/unicode.h"
#include "platform/paths.h"
#include "storage/session.h"

namespace norv {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t SubmitterCapacity = 70;
constexpr std::size_t LanguageNameCapacity = 8;
constexpr std::size_t CharsetNameCapacity = 8;

// Fallbacks of the international values when neither the file nor the locale has them.
constexpr char NoDateSeparator = '9';
// The real orders are '0' month first, '1' day first and '2' year first, so '9' can also mean "not
// found yet" while a format is scanned.
constexpr char NoDateOrder = '9';
constexpr char MetricMeasure = '0';
constexpr char UsMeasure = '1';

// The result is a view into s and must not outlive the text behind it. Text of blanks alone gives
// an empty view.
std::string_view TrimBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// Lets "file1" find the key "File1", for section names as well as keys.
bool SameName(std::string_view a, std::string_view b) { return UpperAscii(a) == UpperAscii(b); }

// One line of the file with its own line end ("\r\n", "\n", or none after the last line),
// so that a rewrite gives back every untouched line byte for byte.
struct IniLine {
  std::string text;
  std::string end;
};

// Joining text and end of every element gives the content back unchanged. "a\r\nb" becomes {"a",
// "\r\n"} and {"b", ""}; empty content gives no lines, and a final line break adds no empty line
// after it.
std::vector<IniLine> SplitLines(const std::string& content) {
  std::vector<IniLine> lines;
  std::size_t pos = 0;
  while (pos < content.size()) {
    const auto nl = content.find('\n', pos);
    if (nl == std::string::npos) {
      lines.push_back({content.substr(pos), ""});
      break;
    }
    std::string text = content.substr(pos, nl - pos);
    std::string end = "\n";
    // Only a CR directly before the LF belongs to the line end; one inside the line stays in its
    // text.
    if (!text.empty() && text.back() == '\r') {
      text.pop_back();
      end = "\r\n";
    }
    lines.push_back({std::move(text), std::move(end)});
    pos = nl + 1;
  }
  return lines;
}

// The name inside "[...]" when the line is a section line.
std::optional<std::string_view> SectionOf(std::string_view line) {
  // What follows the "]" is ignored, so " [ Intl ] x" gives "Intl". A line with "[" but no "]" is
  // not a section line and does not end the section it stands in.
  line = TrimBlanks(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return TrimBlanks(line.substr(1, close - 1));
}

// The key of a "key=value" line.
std::optional<std::string_view> KeyOf(std::string_view line) {
  // The first "=" divides, so a value may contain further ones. A line without "=" has no key and
  // is passed over by FindKey.
  const auto eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return TrimBlanks(line.substr(0, eq));
}

// Where a section's lines are: the header's index and the index one past its last line.
struct SectionRange {
  std::size_t header;
  std::size_t end;
};

// The first section of that name; later ones of the same name are not looked at.
std::optional<SectionRange> FindSection(const std::vector<IniLine>& lines,
                                        std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto name = SectionOf(lines[i].text);
    if (!name || !SameName(*name, section)) continue;
    // The section ends at the next section line of whatever name, or at the end of the file. A
    // section without lines gets end == header + 1.
    std::size_t end = i + 1;
    while (end < lines.size() && !SectionOf(lines[end].text)) ++end;
    return SectionRange{i, end};
  }
  return std::nullopt;
}

// With a duplicate key the first line wins, for reading and writing alike, so a written value is
// the one read back.
std::optional<std::size_t> FindKey(const std::vector<IniLine>& lines, const SectionRange& range,
                                   std::string_view key) {
  for (std::size_t i = range.header + 1; i < range.end; ++i) {
    const auto name = KeyOf(lines[i].text);
    if (name && SameName(*name, key)) return i;
  }
  return std::nullopt;
}

// Missing and Failed are kept apart for WriteString: it starts a new file when there is none, but
// gives up on one it cannot read, as it would otherwise replace the user's settings with a single
// entry.
enum class ReadOutcome { Read, Missing, Failed };

ReadOutcome ReadWholeFile(const fs::path& file, std::string& content) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return ReadOutcome::Missing;
  std::ifstream in(file, std::ios::binary);
  if (!in) return ReadOutcome::Failed;
  content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.bad() ? ReadOutcome::Failed : ReadOutcome::Read;
}

// Replaces file by bytes in one step: a temporary file beside it, flushed to disk, then
// renamed over it, so that a crash or a full disk never leaves half a settings file.
bool ReplaceFileContents(const fs::path& file, std::string_view bytes) {
  std::error_code ec;
  fs::path target = file;
  // Keep a linked settings file a link: write where it points.
  if (fs::is_symlink(file, ec)) {
    const fs::path resolved = fs::weakly_canonical(file, ec);
    if (!ec) target = resolved;
  }
  fs::path folder = target.parent_path();
  // A bare file name has an empty parent path; the current folder is meant then.
  if (folder.empty()) folder = ".";
  fs::create_directories(folder, ec);
  if (ec) return false;

  // The temporary file has to lie in the target's own folder because rename cannot cross file
  // systems. mkstemp replaces the six X's, so two programs saving at once get different files.
  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  struct stat old {};
  // mkstemp makes the file accessible to its owner only. The permission bits of an existing
  // settings file are copied, without the file type bits, so that a save does not change who can
  // read it.
  if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

  bool ok = true;
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (ok && left > 0) {
    // write may take fewer bytes than asked, so the loop goes on with the rest. EINTR means that a
    // signal came before anything was written, and the same call is repeated.
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
    } else {
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  // Closed after a failure too, or the descriptor would leak. Its own error counts, since some
  // file systems report a failed write only here.
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false;
  // Until the rename succeeds the target has not been touched, so removing the temporary file is
  // all the cleanup needed.
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// Creates target from the predecessor's file: its first line (its own section header)
// becomes "[NorvFT]", every further line is taken over, cut to 255 characters.
bool MigrateLegacyFile(const fs::path& legacy, const fs::path& target) {
  std::error_code ec;
  // An existing target stops the takeover, so settings written since are never overwritten by the
  // old ones.
  if (fs::exists(target, ec) || !fs::is_regular_file(legacy, ec)) return false;
  std::string content;
  if (ReadWholeFile(legacy, content) != ReadOutcome::Read) return false;
  const auto lines = SplitLines(content);
  // The old heading is dropped whatever it says, and line ends become LF: "[Old]\r\nFile1=A\r\n"
  // turns into "[NorvFT]\nFile1=A\n".
  std::string out = "[" + std::string(SettingsSection) + "]\n";
  for (std::size_t i = 1; i < lines.size(); ++i)
    out += CutTo(lines[i].text, LegacyLineLimit) + "\n";
  return ReplaceFileContents(target, out);
}

// ---- The keys of section "NorvFT" and the options they hold -------------------------

struct TextOption {
  std::string Options::*field;
  // Applies to the converted text, after the raw value was already cut to SettingsTextLimit.
  std::size_t capacity;
};
// A pointer to member cannot name one element of RecentFiles, so these keys carry an index
// instead; "File1" is element 0.
struct RecentFileOption {
  std::size_t index;
};
using OptionField =
    std::variant<char Options::*, bool Options::*, int Options::*, TextOption, RecentFileOption>;
// The type held in field decides how the value is read and written. Being pointers to members, the
// fields work on any Options object, which lets ReadOption take the fallback from one and store
// into another.
struct OptionKey {
  std::string_view name;
  OptionField field;
};

// In the order in which the settings are read.
const std::array<OptionKey, 38> OptionKeys = {{
    {"NRGENS", &Options::MainGenerations},
    {"DEBUG", &Options::Debug},
    {"Upper", &Options::Upper},
    {"First", &Options::First},
    {"GTranslate", &Options::GTranslate},
    {"GCharset", TextOption{&Options::GCharset, CharsetNameCapacity}},
    {"GExportFormat", TextOption{&Options::GExportFormat, CharsetNameCapacity}},
    {"ShowBaptism", &Options::ShowBaptism},
    {"ShowBapforBirth", &Options::ShowBapforBirth},
    {"Left", &Options::Left},
    {"Right", &Options::Right},
    {"Top", &Options::Top},
    {"Bottom", &Options::Bottom},
    {"GenIndent", &Options::GenIndent},
    {"PrintGen", &Options::PrintGen},
    {"PrintBoxHeading", &Options::PrintBoxHeading},
    {"ShrinkFonttoFit", &Options::ShrinkFonttoFit},
    {"MinBoxFontSize", &Options::MinBoxFontSize},
    {"BoxWidth", &Options::BoxWidth},
    {"PrintBoxBlankPages", &Options::PrintBoxBlankPages},
    {"SelDatesOffset", &Options::SelDatesOffset},
    {"SelNumberOffset", &Options::SelNumberOffset},
    {"SelPrintPersonNumber", &Options::SelPrintPersonNumber},
    {"ShowLDSDetails", &Options::ShowLDSDetails},
    {"SUBM", TextOption{&Options::SUBM, SubmitterCapacity}},
    {"GEDAdd1", TextOption{&Options::GEDAdd1, SubmitterCapacity}},
    {"GEDAdd2", TextOption{&Options::GEDAdd2, SubmitterCapacity}},
    {"GEDAdd3", TextOption{&Options::GEDAdd3, SubmitterCapacity}},
    {"GEDPhone", TextOption{&Options::GEDPhone, SubmitterCapacity}},
    {"GEDEmail", TextOption{&Options::GEDEmail, SubmitterCapacity}},
    {"File1", RecentFileOption{0}},
    {"File2", RecentFileOption{1}},
    {"File3", RecentFileOption{2}},
    {"File4", RecentFileOption{3}},
    {"Language", TextOption{&Options::Language, LanguageNameCapacity}},
    {"AutoOpen", &Options::AutoOpen},
    {"TxtAnsi", &Options::TxtAnsi},
    // Read by start-up after the others; decides whether the splash window shows.
    {"Delay", &Options::Delay},
}};

// Joins several lambdas into one object, so that std::visit picks the branch by the type the
// variant holds. A new type in OptionField does not compile until both visitors below have a
// branch for it.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Deduces the bases from the lambdas, whose types cannot be written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// A missing key sets the option to its default, not to what o held before, so reading again does
// not depend on earlier values.
void ReadOption(const SettingsFile& f, const OptionKey& k, const Options& defaults, Options& o) {
  const std::string_view s = SettingsSection;
  std::visit(Overloaded{
                 [&](char Options::*m) { o.*m = f.ReadChar(s, k.name, defaults.*m); },
                 [&](bool Options::*m) { o.*m = f.ReadBool(s, k.name, defaults.*m); },
                 [&](int Options::*m) { o.*m = f.ReadInt(s, k.name, defaults.*m); },
                 [&](const TextOption& t) {
                   // Texts are Windows-1252 as old programs wrote them, or UTF-8 where
                   // that could not hold them; file names are the file system's bytes.
                   o.*t.field = CutTo(FromWindows1252OrUtf8(f.ReadString(
                                          s, k.name, defaults.*t.field, SettingsTextLimit)),
                                      t.capacity);
                 },
                 [&](const RecentFileOption& r) {
                   o.RecentFiles[r.index] =
                       f.ReadString(s, k.name, defaults.RecentFiles[r.index], MaxFileNameLength);
                 },
             },
             k.field);
}

// Has to write each type in the form ReadOption expects; change the two visitors together.
bool WriteOptionKey(SettingsFile& f, const OptionKey& k, const Options& o) {
  const std::string_view s = SettingsSection;
  return std::visit(
      Overloaded{
          [&](char Options::*m) { return f.WriteString(s, k.name, std::string(1, o.*m)); },
          [&](bool Options::*m) { return f.WriteBool(s, k.name, o.*m); },
          [&](int Options::*m) { return f.WriteInt(s, k.name, o.*m); },
          [&](const TextOption& t) {
            // The file carries no mark of the encoding used, because the reading side detects it
            // from the bytes.
            const std::string& text = o.*t.field;
            return f.WriteString(s, k.name, FitsWindows1252(text) ? ToWindows1252(text) : text);
          },
          [&](const RecentFileOption& r) {
            return f.WriteString(s, k.name, o.RecentFiles[r.index]);
          },
      },
      k.field);
}

// ---- International values from the locale --------------------------------------------

// The locale name that "" would select for a category, by the usual precedence.
std::string EnvironmentLocale(const char* category) {
  // A variable that is set but empty counts as unset. With LC_ALL empty and LC_TIME "de_DE.UTF-8",
  // the category "LC_TIME" gives "de_DE.UTF-8" whatever LANG says.
  for (const char* var : {"LC_ALL", category, "LANG"}) {
    const char* value = std::getenv(var);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// The C and POSIX locales (and C.UTF-8) are queried for nothing: their date format is
// fixed, and a locale that cannot be made leaves the process in the C locale too.
constexpr std::string_view CLocaleDateFormat = "%m/%d/%y";

bool IsChosenLocale(const std::string& name) {
  // rfind from position 0 tests only the start of the name: "C.UTF-8" is turned away,
  // "ca_ES.UTF-8" passes.
  return !name.empty() && name != "C" && name != "POSIX" && name.rfind("C.", 0) != 0;
}

// Owns one locale object for a scope. get() is null both when the environment selects the C locale
// and when newlocale fails, so callers check it and keep their fallback.
class ScopedLocale {
 public:
  // The environment's name only decides whether to ask at all; newlocale gets "" and does its own
  // lookup. So mask and category have to mean the same category.
  ScopedLocale(int mask, const char* category)
      : locale_(IsChosenLocale(EnvironmentLocale(category)) ? ::newlocale(mask, "", nullptr)
                                                            : nullptr) {}
  ~ScopedLocale() {
    if (locale_ != nullptr) ::freelocale(locale_);
  }
  // A copy would free the same locale object twice.
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  locale_t get() const { return locale_; }

 private:
  locale_t locale_;
};

struct InternationalValues {
  char DateSeparator = NoDateSeparator;
  char DateOrder = NoDateOrder;
  char Measure = MetricMeasure;
};

InternationalValues FromLocale() {
  InternationalValues v;
  // Query the user's locale through locale objects: the process-wide locale stays as it is.
  std::string_view format = CLocaleDateFormat;
  ScopedLocale time(LC_TIME_MASK, "LC_TIME");
  if (time.get() != nullptr)
    if (const char* chosen = ::nl_langinfo_l(D_FMT, time.get()); chosen != nullptr) format = chosen;
  std::tie(v.DateSeparator, v.DateOrder) = DateValuesFromFormat(format);
#if defined(__GLIBC__) && defined(LC_MEASUREMENT_MASK)
  // Looked up apart from the dates, since LC_MEASUREMENT may name another locale than LC_TIME.
  // Without glibc the measure stays metric.
  if (ScopedLocale measure(LC_MEASUREMENT_MASK, "LC_MEASUREMENT"); measure.get() != nullptr) {
    const char* m = ::nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, measure.get());
    // The item is a one-byte number, not a digit character, hence 2 and not '2'; it is glibc's
    // value for US measure.
    if (m != nullptr && m[0] == 2) v.Measure = UsMeasure;
  }
#endif
  return v;
}

}  // namespace

// ---- SettingsFile ------------------------------------------------------------------------

SettingsFile::Snapshot::Snapshot(const SettingsFile& settings) : settings_(settings) {
  // Parks the content in the settings object, so that ReadValue need not open the file for each
  // key. A file that could not be read is kept as an empty inner optional, which differs from
  // having no snapshot: reads then find no value without trying the disk again.
  std::string content;
  if (ReadWholeFile(settings.file_, content) == ReadOutcome::Read)
    settings.snapshot_.emplace(std::move(content));
  else
    settings.snapshot_.emplace(std::nullopt);
}

// Later reads go to the disk again. Two snapshots of one settings object must not overlap, as the
// end of either drops the content they share.
SettingsFile::Snapshot::~Snapshot() { settings_.snapshot_.reset(); }

// Nullopt means that the file, section or key is not there. A key with nothing after its "=" gives
// an empty string, and the typed readers tell the two apart: for the empty one ReadBool gives
// false and ReadInt 0, while ReadChar takes the fallback.
std::optional<std::string> SettingsFile::ReadValue(std::string_view section,
                                                   std::string_view key) const {
  std::string read;
  const std::string* content = nullptr;
  if (snapshot_) {
    if (!*snapshot_) return std::nullopt;
    content = &**snapshot_;
  } else {
    if (ReadWholeFile(file_, read) != ReadOutcome::Read) return std::nullopt;
    content = &read;
  }
  const auto lines = SplitLines(*content);
  const auto range = FindSection(lines, section);
  if (!range) return std::nullopt;
  const auto at = FindKey(lines, *range, key);
  if (!at) return std::nullopt;
  // FindKey returns only lines that contain "=", so the find below cannot miss. "File1 = a=b "
  // gives "a=b".
  const std::string_view line = lines[*at].text;
  return std::string(TrimBlanks(line.substr(line.find('=') + 1)));
}

std::string SettingsFile::ReadString(std::string_view section, std::string_view key,
                                     std::string_view fallback, std::size_t capacity) const {
  const auto value = ReadValue(section, key);
  // The fallback goes through the same cuts as a value from the file, so both keep to the same
  // limits.
  const std::string text = CutTo(value ? std::string_view(*value) : fallback, SettingsTextLimit);
  return CutTo(text, capacity);
}

bool SettingsFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  const auto value = ReadValue(section, key);
  if (!value) return fallback;
  // Only a leading capital 'T' is true: "T" and "TRUE" pass, while "true", "1" and an empty value
  // give false, not the fallback.
  return !value->empty() && value->front() == 'T';
}

int SettingsFile::ReadInt(std::string_view section, std::string_view key, int fallback) const {
  const auto value = ReadValue(section, key);
  if (!value) return fallback;
  const std::string text = CutTo(*value, SettingsIntegerLimit);
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars accepts a minus but no plus, so "+12" needs this step to give 12.
  if (first != last && *first == '+') ++first;
  int number = 0;
  const auto [end, ec] = std::from_chars(first, last, number);
  // The whole text has to be a number that fits an int. "12x", an empty value and an overflow give
  // 0; the fallback is for missing keys only.
  if (ec != std::errc() || end != last) return 0;
  return number;
}

char SettingsFile::ReadChar(std::string_view section, std::string_view key, char fallback) const {
  const auto value = ReadValue(section, key);
  if (!value || value->empty()) return fallback;
  return value->front();
}

// Works on a fresh read of the file, so changes made to other keys before the call are kept. A
// missing file is created with just this section and key. On false nothing in the file has
// changed.
bool SettingsFile::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
  snapshot_.reset();  // later reads see what this writes
  // A line break would end the value early and could smuggle in further keys.
  value = value.substr(0, value.find_first_of("\r\n"));
  std::string content;
  if (ReadWholeFile(file_, content) == ReadOutcome::Failed) return false;
  auto lines = SplitLines(content);
  IniLine entry{std::string(key) + "=" + std::string(value), "\n"};

  if (const auto range = FindSection(lines, section)) {
    if (const auto at = FindKey(lines, *range, key)) {
      // Only the value changes; the key keeps its spelling in the file.
      std::string& line = lines[*at].text;
      // Blanks after the "=" go with the old value: writing "new" over "File1 = old" gives "File1
      // =new". The line's own end is not touched.
      line = line.substr(0, line.find('=') + 1) + std::string(value);
    } else {
      // After the section's last non-blank line, so blank lines keep separating sections.
      std::size_t insert = range->end;
      while (insert > range->header + 1 && TrimBlanks(lines[insert - 1].text).empty()) --insert;
      // Without a line end the two entries would run together, "A=1" and "B=2" coming out as
      // "A=1B=2".
      if (lines[insert - 1].end.empty()) lines[insert - 1].end = "\n";
      // For the lines "[A]", "x=1", "" and "[B]" the range ends at 3 and the loop steps back to 2,
      // so the new entry lands between "x=1" and the blank line.
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert), std::move(entry));
    }
  } else {
    // In an empty or missing file there is no line to end, and the section line becomes the first.
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = "\n";
    lines.push_back({"[" + std::string(section) + "]", "\n"});
    lines.push_back(std::move(entry));
  }

  std::string out;
  for (const auto& line : lines) out += line.text + line.end;
  return ReplaceFileContents(file_, out);
}

bool SettingsFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, value ? "T" : "F");
}

bool SettingsFile::WriteInt(std::string_view section, std::string_view key, int value) {
  return WriteString(section, key, std::to_string(value));
}

// ---- Reading and writing the options -----------------------------------------------------

fs::path SettingsFilePath() { return platform::SettingsFolder() / std::string(SettingsFileName); }

// True only when a new settings file was made from the old one; false also when there was nothing
// to take over.
bool LegacySettingsMigration(const fs::path& folder) {
  return MigrateLegacyFile(folder / std::string(LegacySettingsFileName),
                           folder / std::string(SettingsFileName));
}

// Scans a strftime format: the first date field sets the order, and the first punctuation mark
// directly after a field sets the separator. "%d.%m.%Y" gives {'.', '1'}, "%F" gives {'-', '2'},
// and a format without date fields gives {'9', '9'}.
std::pair<char, char> DateValuesFromFormat(std::string_view format) {
  char separator = NoDateSeparator;
  char order = NoDateOrder;
  // Set by a date field and cleared by the next plain character. In "%d %b-%y" the blank after %d
  // is no punctuation, so the "-" after %b becomes the separator.
  bool after_field = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      // The first character after the first field is the separator, when it can be one.
      if (after_field && separator == NoDateSeparator) {
        // ispunct is undefined for negative values, hence the cast. Bytes from 0x80 up are parts
        // of multi-byte characters, which a single char cannot hold.
        const auto c = static_cast<unsigned char>(format[i]);
        if (c < 0x80 && std::ispunct(c)) separator = format[i];
      }
      after_field = false;
      continue;
    }
    // Skip the flags, width and E/O modifiers to the conversion letter.
    std::size_t j = i + 1;
    // In "%-d/%-m/%Y" this steps over each "-", so the format gives order '1' and separator '/'.
    while (j < format.size() &&
           std::string_view("-_0^#EO123456789").find(format[j]) != std::string_view::npos)
      ++j;
    if (j >= format.size()) break;
    // Puts i on the conversion letter, and the loop's own step then moves past it.
    i = j;
    char first_field = 0;
    switch (format[j]) {
      case 'd':
      case 'e':
        first_field = 'd';
        break;
      case 'm':
      case 'b':
      case 'B':
      case 'h':
        first_field = 'm';
        break;
      case 'y':
      case 'Y':
      case 'C':
      case 'G':
      case 'g':
        first_field = 'y';
        break;
      // %D is short for "%m/%d/%y" and %F for "%Y-%m-%d". Their separators never show up as plain
      // characters, so these cases set them directly.
      case 'D':
        first_field = 'm';
        if (separator == NoDateSeparator) separator = '/';
        break;
      case 'F':
        first_field = 'y';
        if (separator == NoDateSeparator) separator = '-';
        break;
      default:
        break;
    }
    // Other conversions set neither order nor after_field, so the comma in "%a, %d/%m" is not
    // taken and "/" is.
    if (first_field == 0) continue;
    if (order == NoDateOrder) order = first_field == 'm' ? '0' : first_field == 'd' ? '1' : '2';
    after_field = true;
  }
  return {separator, order};
}

// The locale's own order, whatever "iDate" in the settings file says.
char LocaleDateOrder() { return FromLocale().DateOrder; }

// A value in the file wins over the locale, key by key, so a file with only "sDate" still gets its
// order from the locale.
void ReadInternationalValues(const SettingsFile& settings, Options& options, DateContext& dates) {
  const InternationalValues locale = FromLocale();
  const std::string_view s = IntlSection;
  dates.DateSeparator = settings.ReadChar(s, "sDate", locale.DateSeparator);
  dates.DateOrder = settings.ReadChar(s, "iDate", locale.DateOrder);
  options.Measure = settings.ReadChar(s, "iMeasure", locale.Measure);
}

void ReadSettings(SettingsFile& settings, Options& options, DateContext& dates) {
  ReadInternationalValues(settings, options, dates);
  // The result is not needed: without a settings file the reads below give the defaults.
  MigrateLegacyFile(settings.Path().parent_path() / std::string(LegacySettingsFileName),
                    settings.Path());
  const Options defaults;
  // Taken after the takeover, since an earlier snapshot would hold "no file" and hide the settings
  // just created.
  const SettingsFile::Snapshot once(settings);
  for (const auto& key : OptionKeys) ReadOption(settings, key, defaults, options);
  // Comes last because the file can hold any int: "Left=-50" becomes 0 here.
  ClampPageOptions(options);
}

void ClampPageOptions(Options& o, int paperWidth, int paperHeight) {
  // std::clamp is undefined when hi lies below lo, as a negative paper size would make it; raising
  // hi to lo turns such a margin into 0.
  auto hold = [](int& v, int lo, int hi) { v = std::clamp(v, lo, std::max(lo, hi)); };
  hold(o.Left, 0, paperWidth);
  hold(o.Right, 0, paperWidth);
  hold(o.Top, 0, paperHeight);
  hold(o.Bottom, 0, paperHeight);
  hold(o.SelDatesOffset, 0, paperWidth);
  hold(o.SelNumberOffset, 0, paperWidth);
  hold(o.GenIndent, 0, 100);
  // A width of 5 becomes 10, and 300 becomes 200.
  hold(o.BoxWidth, 10, 200);
  hold(o.MinBoxFontSize, 1, 72);
}

// The key is matched without regard to letter case, but a new line gets the table's spelling. An
// unknown key gives false and writes nothing.
bool WriteOption(SettingsFile& settings, std::string_view key, const Options& options) {
  for (const auto& k : OptionKeys)
    if (SameName(k.name, key)) return WriteOptionKey(settings, k, options);
  return false;
}

bool WriteRecentFiles(SettingsFile& settings, const Options& options) {
  bool ok = true;
  // WriteOption stands left of the && so that it runs for each key even after a failure; the other
  // way round, the first failure would skip the remaining files.
  for (std::string_view key : {"File1", "File2", "File3", "File4"})
    ok = WriteOption(settings, key, options) && ok;
  return ok;
}

}  // namespace norv
