// norv-cli's entry: the command table of every area, the parser of the command line, the
// usage text and the exit status.
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/version.h"
#include "cli/cli.h"
#include "cli/report_devices.h"

namespace norv::cli {
namespace {

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = [] {
    std::vector<Command> table;
    AddFamilyCommands(table);
    AddExtrasCommands(table);
    AddFindCommands(table);
    AddReportCommands(table);
    AddToolCommands(table);
    return table;
  }();
  return commands;
}

// Options every command takes.
// --force is common because any command that writes a GEN file honours it.
constexpr OptionSpec kCommonOptions[] = {{"--settings"}, {"--language"}, ForceOption};

// The usage lines of one command, or of all of them with the common options.
std::string UsageText(const Command* only = nullptr) {
  if (only) {
    std::string text;
    for (const auto& u : only->usage)
      text += (text.empty() ? "usage: norv-cli " : "       norv-cli ") + std::string(u.synopsis) + "\n";
    return text + "(norv-cli --help shows every command and option)\n";
  }
  std::string text = "usage: norv-cli COMMAND ... [--settings FILE] [--language FILE]\n"
                     "       norv-cli --help | -h | --version\n";
  // The meanings line up after the synopses that fit a terminal's width; a longer
  // synopsis has its meaning on the next line, so no line is padded past the screen.
  constexpr std::size_t kColumn = 48;
  std::size_t width = 0;
  for (const auto& cmd : Commands())
    for (const auto& u : cmd.usage)
      if (u.synopsis.size() <= kColumn) width = std::max(width, u.synopsis.size());
  for (const auto& cmd : Commands())
    for (const auto& u : cmd.usage) {
      text += "  " + std::string(u.synopsis);
      if (u.synopsis.size() <= width)
        text += std::string(width + 2 - u.synopsis.size(), ' ');
      else
        text += "\n" + std::string(width + 4, ' ');
      text += std::string(u.meaning) + "\n";
    }
  text +=
      "options:\n"
      "  --settings FILE  the settings file to use instead of your own\n"
      "  --language FILE  the language file to use instead of the one the settings name\n"
      "  --force          write a GEN file even while a Norv window holds it\n";
  return text;
}

// How an option is written, looked up over every command (an option name means the same
// kind of option wherever it is used); nullptr for an unknown option.
const OptionSpec* FindOption(std::string_view name) {
  for (const auto& o : kCommonOptions)
    if (o.name == name) return &o;
  for (const auto& cmd : Commands())
    for (const auto& o : cmd.options)
      if (o.name == name) return &o;
  return nullptr;
}

// Options may stand anywhere on the line, as "--name value" or "--name=value" (a flag
// alone); after "--" every word is positional (a name that begins with "--", say).
Arguments Parse(std::span<char*> argv) {
  Arguments a;
  bool positionalOnly = false;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    std::string word = argv[i];
    if (!positionalOnly && word == "-h") {  // the short form every terminal user tries
      a.options["--help"];
      continue;
    }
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
      a.options["--help"];
      continue;
    }
    if (name == "--version") {
      a.options["--version"];
      continue;
    }
    const OptionSpec* option = FindOption(name);
    if (!option) BadUsage("unknown option " + name);
    if (option->kind == OptionKind::Flag) {
      if (hasValue) BadUsage(name + " takes no value");
    } else if (!hasValue) {
      if (i + 1 >= argv.size()) BadUsage(name + " needs a value");
      value = argv[++i];
    }
    auto& values = a.options[name];
    if (!values.empty() && option->kind != OptionKind::Repeated) BadUsage(name + " is given twice");
    values.push_back(value);
  }
  return a;
}

int Run(std::span<char*> argv, std::ostream& out, std::ostream& err) {
  const Arguments args = Parse(argv);
  if (args.Has("--help")) {
    out << UsageText();
    return ExitOk;
  }
  if (args.Has("--version")) {
    out << "norv-cli " << ProgramVersion << '\n';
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
      for (const auto& o : kCommonOptions) allowed = allowed || o.name == name;
      for (const auto& o : cmd->options) allowed = allowed || o.name == name;
      if (!allowed) BadUsage(std::string(cmd->name) + " does not take " + name);
    }
    CheckNamedFiles(args);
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

// A report to PDF needs the Qt devices, which this program is built without so that every
// other command starts at once: the whole command line goes to norv-cli-pdf, found beside
// this program in the build tree or in libexec once installed. When it is not there the
// command runs here and refuses --pdf.
void HandPdfReportOver(int argc, char** argv) {
  if (ReportDevices().pdf || argc < 2 || std::string_view(argv[1]) != "report") return;
  if (std::none_of(argv + 2, argv + argc, [](const char* a) { return std::string_view(a) == "--pdf"; }))
    return;
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return;
  for (const std::filesystem::path& other :
       {self.parent_path() / "norv-cli-pdf", self.parent_path() / NORV_CLI_PDF_INSTALLED}) {
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    ::execv(other.c_str(), args.data());  // returns only when it could not start
  }
}

}  // namespace
}  // namespace norv::cli

int main(int argc, char** argv) {
  using namespace norv::cli;
  HandPdfReportOver(argc, argv);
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
