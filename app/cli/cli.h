#pragma once
// norv-cli: the family files, finds, reports and tools without a window, for batch use
// and scripts. Exit status 0 on success, 1 for bad input, 2 for bad usage. All text
// printed is UTF-8; text in memory is Windows-1252 as everywhere in the program.
//
// A command is one row of a command table: its name, its usage lines, the options it
// takes, what it needs prepared and the function that runs it. Each area of the program
// keeps its rows in a file of its own (family_commands.cpp, find_commands.cpp, ...) and
// hands them over through one of the Add...Commands functions below.
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "search/kinship.h"
#include "storage/file_lock.h"
#include "storage/session.h"

namespace norv::cli {

inline constexpr int ExitOk = 0;
inline constexpr int ExitBadInput = 1;
inline constexpr int ExitBadUsage = 2;

// Ends a command: the message goes to stderr as one line, the code is the exit status.
struct Command;
struct Failure {
  int code;
  std::string message;
  const Command* command = nullptr;  // set for bad usage of a known command
};
[[noreturn]] void BadUsage(std::string message);
[[noreturn]] void BadInput(std::string message);

// How an option is written: "--name value", a flag "--name" alone, or "--name value"
// given any number of times (the values in the order given).
enum class OptionKind { Value, Flag, Repeated };
struct OptionSpec {
  std::string_view name;
  OptionKind kind = OptionKind::Value;
};

// The command line without the program name: positional words and options.
struct Arguments {
  std::vector<std::string> words;
  std::map<std::string, std::vector<std::string>, std::less<>> options;

  // The value of a Value option (the last one of a Repeated one).
  std::optional<std::string> Option(std::string_view name) const;
  // Every value of an option, in the order given (empty when not given).
  std::vector<std::string> Values(std::string_view name) const;
  // Whether a Flag (or any option) was given.
  bool Has(std::string_view name) const { return options.count(name) != 0; }
};

struct Context {
  Session& session;
  const Arguments& args;  // words[0] is the command's name
  std::ostream& out;
  std::ostream& err;
  // The GEN file this command writes, held from before it is read until the command
  // ends, as a window holds the file it has open.
  GenFileLock writeLock{HolderKind::Command};

  void Warn(std::string_view text) const { err << "warning: " << text << '\n'; }
  // The command's own words after its name.
  std::span<const std::string> Words() const {
    return std::span<const std::string>(args.words).subspan(1);
  }
};

struct UsageLine {
  std::string_view synopsis;
  std::string_view meaning;
};

struct Command {
  std::string_view name;
  std::vector<UsageLine> usage;
  std::vector<OptionSpec> options;  // the command's own options
  bool needsSettings;               // options, date separator and order
  bool needsLanguage;               // month names and report words
  int (*run)(Context&);
};

// The rows of each area, appended in this order to the one command table.
void AddFamilyCommands(std::vector<Command>& table);  // info, dump, convert, select, date, soundex
void AddFindCommands(std::vector<Command>& table);    // find, bookmarks
void AddReportCommands(std::vector<Command>& table);  // report, reports
void AddToolCommands(std::vector<Command>& table);    // date calculator, change, options
void AddExtrasCommands(std::vector<Command>& table);  // extras

// dump's part after a record's fields (which the working copy holds): its other facts in
// words, then each original and true text.
void DumpOtherFacts(Context& c, bool relationship, unsigned n);

// The date calculator's operations of "date": calc, add and subtract. False for any
// other operation, which "date" then runs itself.
bool RunDateCalculator(Context& c);
std::vector<UsageLine> DateCalculatorUsage();

// The find options of `find` (--fieldN, --condN, --valueN, --toN, --event, --sort,
// --special) as the commands that run a find of their own take them.
extern const std::vector<OptionSpec> FindCriteriaOptions;
// The find of a selection report (find_commands.cpp): the criteria of those options for
// the kind given (1 people, 2 marriages, 3 places, 4 sources), with the LDS report's
// preselection when asked; "No Records Selected" goes to stderr. True when it found
// entries (ReloadRequested is then set, as the find dialog leaves it).
bool SelectionFind(Context& c, int kind, bool ldsPreselection);

// ---------------------------------------------------------------------------------
// Helpers shared by the commands

// Bad input naming the file when --settings or --language names a file that cannot be
// read, whether or not the command reads it.
void CheckNamedFiles(const Arguments& args);
// The settings of --settings (else the user's own) and the language file of
// --language (else the one the settings name), as a command's table row asks.
void PrepareSettings(Context& c);
void PrepareLanguage(Context& c);

// Windows-1252 record text as one printable UTF-8 line: line breaks, other control
// characters and the bytes Windows-1252 leaves undefined are written as escapes.
std::string Printable(std::string_view text);
// Words typed on the command line, in the NFC the program holds text in.
std::string Typed(std::string_view utf8);
std::string Joined(std::span<const std::string> words);

void ExpectWords(const Context& c, std::size_t min, std::size_t max);
// --today DATE: today's date for everything that shows or counts from it, so that output
// can be reproduced. DATE is a typed date (as the editor reads it) or YYYY-MM-DD; it must
// name a day, a month and a year. Nothing when the option is not given.
void ApplyToday(Context& c);
long ParseNumber(std::string_view text, long min, long max, std::string_view what);

// The extension of a file name without its dot, in lower case ("ged", "gen", "").
std::string ExtensionOf(const std::string& path);
// A family file by its extension: GEN (also any unknown extension, as backups are GEN
// files too) or GEDCOM (imported into an empty family, or merged with --into).
void LoadFamily(Context& c, const std::string& path);
// "--force": a command that writes a GEN file takes it, to write one that a window holds.
inline constexpr OptionSpec ForceOption{"--force", OptionKind::Flag};
// How long a command waits for another norv-cli that holds the GEN file it is to write.
inline constexpr int HeldFileWaitSeconds = 10;
// Takes the lock of the GEN file at path (nothing for other kinds of file) before the
// command reads anything it will write back, so that two commands changing one file
// take turns instead of one losing the other's change. Another norv-cli holding it is
// waited for a moment; a window holding it (or a command still holding it then) is bad
// input naming the holders, unless --force was given. A read-only file is bad input too.
// Every command that writes a GEN file calls it before it loads its input.
void HoldForWriting(Context& c, const std::string& path);
// Written as GEN or GEDCOM by the extension; anything else is bad input.
void SaveFamily(Context& c, const std::string& path);

// The selection of a GEDCOM export or of "select": --select (all when not given) around
// --person, else around the file's current person.
struct Selection {
  KinshipChoice choice = KinshipChoice::All;
  long person = 0;  // 0: the file's current person
};
// Checked before the file is read, so that bad usage is told as such.
Selection ParseSelection(const Context& c);
// The person the selection is worked out around, checked against the loaded file.
PersonNo SelectionPerson(const Context& c, const Selection& sel);

}  // namespace norv::cli
