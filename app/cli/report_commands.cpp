// The report, reports commands of norv-cli.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli.h"
#include "cli/report_devices.h"
#include "core/dates.h"
#include "core/display.h"
#include "reports/blocks.h"
#include "reports/box_chart.h"
#include "reports/report_dialog.h"
#include "reports/run.h"
#include "reports/standard_device.h"
#include "reports/textfile.h"

namespace norv::cli {

// A function-local static is built on first use, so another source file can register its devices
// during static initialization whatever the order in which the files are initialized. A factory
// nobody has set tests as false, which callers check before using it.
ReportDeviceFactories& ReportDevices() {
  static ReportDeviceFactories factories;
  return factories;
}

namespace {

namespace fs = std::filesystem;
using namespace norv::reports;

std::string Lower(std::string_view text) {
  std::string r;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes above 127 have where char is signed.
  for (char ch : text) r += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return r;
}

// "A-B" or "A": the page range.
std::pair<int, int> ParsePages(const std::string& text) {
  // The search starts at the second character, so a leading minus stays part of the number and is
  // left to ParseNumber. "3-7" splits into 3 and 7, "4" means page 4 alone, and "3-" is refused
  // for its empty second half.
  auto dash = text.find('-', text.empty() ? 0 : 1);
  std::string a = text.substr(0, dash), b = dash == std::string::npos ? a : text.substr(dash + 1);
  if (a.empty() || b.empty())
    BadUsage("--pages must be A-B or A with page numbers, not '" + text + "'");
  // Page numbers start at 1, and a range runs forwards: "5-2" and "0-0" are mistakes, not
  // ranges to mend.
  int first = static_cast<int>(ParseNumber(a, 1, 99999, "the first page of --pages"));
  int last = static_cast<int>(ParseNumber(b, 1, 99999, "the last page of --pages"));
  // Equal numbers pass, as a range of one page.
  if (last < first)
    BadUsage("--pages: the last page (" + b + ") comes before the first (" + a + ")");
  return {first, last};
}

// Runs the report into a PDF, which takes the place of out only when the run printed
// something, did not fail and the document ended complete; an old out stays otherwise.
void RunToPdf(ReportContext& ctx, const std::string& out, PaperSize paper) {
  // The factory is empty in a program built without the Qt devices, and this is where --pdf is
  // then refused.
  auto factory = ReportDevices().pdf;
  if (!factory)
    BadUsage("--pdf: norv-cli-pdf, which writes the PDF files, is not installed with this "
             "norv-cli; use --txt");
  std::string error;
  std::unique_ptr<FileReportDevice> device = factory(out, paper, error);
  if (!device) BadInput(out + ": " + error);
  // The context only borrows the device, which stays owned here. The pointer is cleared again
  // below, before the device is destroyed, so the context is not left pointing at it.
  ctx.device = device.get();
  ctx.Target = OutputTarget::Printer;
  const bool ok = Output_Report(ctx);
  // Called whether or not the run succeeded, as it decides if the document replaces the old file.
  // Its result alone makes the command succeed.
  const bool written = FinishPdf(ctx, *device);
  ctx.device = nullptr;
  if (written) return;
  // A run that neither failed nor was cancelled but wrote nothing is explained by the page range;
  // otherwise the failure's own message is used, if there is one.
  if (ok && !ctx.Failed && !ctx.Cancelled) BadInput(RangeMessage(ctx));
  BadInput(ctx.FailureMessage.empty() ? "Nothing to print" : ctx.FailureMessage);
}

// The find a selection report asks for on its first run: the find options of the
// command line instead of the find dialog.
class CommandLineFind : public ReportHost {
 public:
  CommandLineFind(Context& c, ReportKind kind) : c_(c), kind_(kind) {}
  void FindSelection(Session&, std::string_view enabledKinds) override {
    // The position of the first '1' plus one is the kind to find: "0010" has it at position 2,
    // which gives kind 3. Without a '1' the kind is 1.
    const auto at = enabledKinds.find('1');
    SelectionFind(c_, at == std::string_view::npos ? 1 : static_cast<int>(at) + 1,
                  kind_ == ReportKind::LdsOrdinances);
  }

 private:
  Context& c_;
  ReportKind kind_;
};

// The levels --level takes for a report: its list's lines, or for the trees every level
// of detail of the person blocks; (0, 0) when it reads none.
std::pair<long, long> LevelRange(const ReportInfo& info) {
  // A report with a list of levels counts them from 1, while the detail levels start at 0. The
  // caller recognizes a report without levels by a maximum of 0.
  if (!info.levels.empty()) return {1, static_cast<long>(info.levels.size())};
  if (info.readsLevelOfDetail) return {0, MaxLevelOfDetail};
  return {0, 0};
}

// Says which kinds may be given find options. The descendant tree is missing here because it finds
// only with one of its options set, which RunReport tests separately.
bool AsksForAFind(ReportKind k) {
  switch (k) {
    case ReportKind::SelectedPeople:
    case ReportKind::SelectedMarriages:
    case ReportKind::SelectedPlaces:
    case ReportKind::SelectedSources:
    case ReportKind::LdsOrdinances:
    case ReportKind::FamilySummary: return true;
    default: return false;
  }
}

// Options are checked first, then the output file, and only then is the family loaded, so most
// mistakes are told before the file is read. The context is filled step by step, and PrepareRun
// comes after the options, persons and title are set.
int RunReport(Context& c) {
  ExpectWords(c, 2, 2);
  const std::string& kindText = c.Words()[0];
  const std::string& file = c.Words()[1];
  const ReportRegistry& reports = Reports();
  const auto kind = ParseReportKind(kindText);
  if (!kind) BadUsage("report: unknown report '" + kindText + "' (norv-cli reports lists them)");
  const ReportInfo& info = reports.Info(*kind);
  const auto txt = c.args.Option("--txt"), pdf = c.args.Option("--pdf");
  // The two are equal when both options are given or neither is, so one comparison refuses both
  // cases.
  if (txt.has_value() == pdf.has_value()) BadUsage("report: give one of --txt OUT or --pdf OUT");
  if (txt && !info.hasTextFile)
    BadUsage("report: \"" + std::string(info.caption) + "\" cannot be written to a text file");
  if (!info.run)
    BadUsage("report: \"" + std::string(info.caption) + "\" is not available in this version");

  ReportContext ctx;
  ctx.Kind = *kind;
  // The dialog's defaults for the kind, then what the options say.
  ctx.LevelOfDetail = info.defaultLevel;
  if (auto level = c.args.Option("--level")) {
    const auto [min, max] = LevelRange(info);
    if (max == 0)
      BadUsage("report: \"" + std::string(info.caption) + "\" has no level of detail (norv-cli "
               "reports lists the levels of each report)");
    ctx.LevelOfDetail = static_cast<int>(ParseNumber(*level, min, max, "--level"));
  }
  ctx.NrOfLevels = info.defaultNrOfLevels;
  if (auto levels = c.args.Option("--levels"))
    ctx.NrOfLevels = static_cast<int>(ParseNumber(*levels, 0, 99, "--levels"));
  const auto named = c.args.Values("--option");
  // Each option names its flag by a pointer to member. Naming any option switches off the defaults
  // of the rest, so the named ones are the full choice and not an addition to the defaults.
  for (const auto& o : info.options) ctx.Options.*o.flag = named.empty() ? o.defaultValue : false;
  for (const auto& name : named) {
    // Captions are compared in lower case on both sides, so the case of the typed name does not
    // matter.
    auto it = std::find_if(info.options.begin(), info.options.end(),
                           [&](const ReportOptionInfo& o) { return Lower(o.caption) == Lower(name); });
    if (it == info.options.end()) {
      std::string known;
      for (const auto& o : info.options) known += (known.empty() ? "" : ", ") + ("'" + std::string(o.caption) + "'");
      BadUsage("report: \"" + std::string(info.caption) + "\" has no option '" + name + "'" +
               (known.empty() ? std::string(" (it has none)") : " (its options: " + known + ")"));
    }
    ctx.Options.*it->flag = true;
  }
  if (c.args.Has("--poster")) {
    if (*kind != ReportKind::DescendantBoxChart) BadUsage("--poster is for the descendant box chart");
    ctx.Options.Poster = true;
  }
  // Without --pages the range is wide enough to hold any report of up to 9999 pages.
  int first = 1, last = 9999;
  if (auto pages = c.args.Option("--pages")) std::tie(first, last) = ParsePages(*pages);
  PaperSize paper = DefaultPaper();
  if (auto p = c.args.Option("--paper")) {
    if (Lower(*p) == "a4") paper = PaperA4;
    else if (Lower(*p) == "letter") paper = PaperLetter;
    else BadUsage("--paper must be a4 or letter, not '" + *p + "'");
  }
  long person = 0, person2 = 0;
  if (auto p = c.args.Option("--person")) person = ParseNumber(*p, 1, MaxPersonNo, "--person");
  if (auto p = c.args.Option("--person2")) person2 = ParseNumber(*p, 1, MaxPersonNo, "--person2");

  Session& s = c.session;
  ApplyToday(c);
  const std::string out = txt ? *txt : *pdf;
  std::error_code ec;
  // Checked before the family is loaded, so a refused output file costs no reading.
  if (fs::exists(out, ec) && !c.args.Has("--overwrite"))
    BadInput(out + ": the file exists; give --overwrite to replace it");

  LoadFamily(c, file);
  for (long p : {person, person2})
    if (p && !s.store.PersonAt(static_cast<unsigned>(p)))
      BadInput("no person " + std::to_string(p) + " in " + file);
  // The session's current person is replaced because the title and the selection finds take their
  // person from there.
  if (person) s.CurrentPerson = static_cast<PersonNo>(person);
  // Stays 0 when --person is missing; the file's current person is not put in its place.
  ctx.KinshipPerson1 = static_cast<PersonNo>(person ? person : 0);
  ctx.KinshipPerson2 = static_cast<PersonNo>(person2);
  if (*kind == ReportKind::Kinship) {
    // As the dialog: the last bookmark and the one before it, unless named.
    const GenHeader& h = s.header;
    // The count comes from the file's header, so it is capped at MaxBookmarks before it is used as
    // an index. With 5 bookmarks, persons 1 and 2 come from indexes 4 and 3; each is replaced only
    // if its own option is missing.
    const int count = std::min<int>(h.BookmarkCount, MaxBookmarks);
    if (!person && count >= 1) ctx.KinshipPerson1 = h.Bookmarks[static_cast<std::size_t>(count - 1)];
    if (!person2 && count >= 2) ctx.KinshipPerson2 = h.Bookmarks[static_cast<std::size_t>(count - 2)];
    for (PersonNo p : {ctx.KinshipPerson1, ctx.KinshipPerson2})
      if (!s.store.PersonAt(p))
        BadInput("kinship: name two persons with --person and --person2 (or keep two bookmarks)");
  }

  ctx.session = &s;
  // Must stay alive until the report has run, since the context keeps a plain pointer to it.
  CommandLineFind find(c, *kind);
  ctx.host = &find;
  const bool startPoints = *kind == ReportKind::DescendantTree && ctx.Options.FindStartPoints;
  // The command line accepts the find options for every report, as they belong to the one command;
  // this refuses them for a kind that would ignore them.
  if (!AsksForAFind(*kind) && !startPoints)
    for (const auto& o : FindCriteriaOptions)
      if (c.args.Has(o.name))
        BadUsage("report: \"" + std::string(info.caption) + "\" runs no find; " +
                 std::string(o.name) + " goes with the selection reports");
  ctx.Title = s.language.ReportTitles[static_cast<std::size_t>(KindNumber(*kind))];
  if (info.titleWithPerson && s.store.PersonAt(s.CurrentPerson)) {
    // Fills texts.DisplayName for this person, so it has to run before the name is added to the
    // title.
    LoadPersonLine(s, s.CurrentPerson);
    ctx.Title += " - " + s.texts.DisplayName;
  }
  PrepareRun(ctx, paper);
  SetPageRange(ctx, first, last);
  // The poster's paper can be worked out only from a prepared run, so the run is prepared once on
  // the normal paper, measured, and prepared again on the new size. The range then becomes page 1
  // alone, whatever --pages said.
  if (ctx.Options.Poster) {
    // One page as large as the chart.
    paper = BoxChartPosterPaper(ctx);
    PrepareRun(ctx, paper);
    SetPageRange(ctx, 1, 1);
  }

  if (pdf) {
    RunToPdf(ctx, out, paper);
  } else {
    // Uses the screen metrics when a factory for them is registered, and the built-in standard
    // metrics otherwise, so a text report works without Qt.
    std::unique_ptr<ReportDevice> device =
        ReportDevices().screen ? ReportDevices().screen(paper) : std::make_unique<StandardMetricsDevice>(paper);
    ctx.device = device.get();
    if (!RunToTextFile(ctx, out))
      BadInput(ctx.FailureMessage.empty() ? "Nothing to print" : ctx.FailureMessage);
  }
  // Reached only after a report was written, so a remark about the page range is a warning here
  // and does not change the exit status.
  if (std::string note = RangeMessage(ctx); !note.empty()) c.Warn(note);
  return ExitOk;
}

int RunReports(Context& c) {
  ExpectWords(c, 0, 0);
  const ReportRegistry& reports = Reports();
  // Kinds are numbered from 1 without gaps, and the number printed is the enum's own value.
  for (int i = 1; i <= ReportKindCount; ++i) {
    const ReportInfo& info = reports.Info(static_cast<ReportKind>(i));
    c.out << i << "  " << DashedCaption(info.caption) << "  \"" << info.caption << "\"";
    if (!info.run) c.out << "  (not available yet)";
    if (!info.hasTextFile) c.out << "  (no text file)";
    c.out << '\n';
    if (!info.levels.empty()) {
      // The levels are printed in the order of their numbers, so the first caption is --level 1.
      c.out << "    --level:";
      for (std::size_t l = 0; l < info.levels.size(); ++l)
        c.out << (l ? ", " : " ") << '"' << info.levels[l] << '"';
      c.out << " (default " << info.defaultLevel << ")\n";
    } else if (info.readsLevelOfDetail) {
      c.out << "    --level: 0 to " << MaxLevelOfDetail
            << " (the detail of each person: 0 the name and dates, 1 one line, 2 with the "
               "numbers, 3 every event and the notes, 4 with parents, children and other "
               "facts, 5 the "
               "address, 6 the LDS data; default 0)\n";
    }
    if (info.showsNrOfLevels) c.out << "    --levels: default " << info.defaultNrOfLevels << '\n';
    for (const auto& o : info.options)
      c.out << "    --option \"" << o.caption << "\"" << (o.defaultValue ? " (on unless other options are named)" : "") << '\n';
  }
  return ExitOk;
}

}  // namespace

// Adds both commands to the table that the command line is checked against. The texts here are
// also what the help prints.
void AddReportCommands(std::vector<Command>& table) {
  table.push_back(
      {"report",
       {{"report KIND FILE.GEN (--txt OUT | --pdf OUT) [--person N] [--person2 N] [--level L] "
         "[--levels N] [--option NAME ...] [--pages A-B] [--paper a4|letter] [--poster] "
         "[--today DATE] [--overwrite]",
         "a report by its number or dashed caption; OUT is kept unless --overwrite; a --txt "
         "file is UTF-8 with LF line ends, or Windows-1252 with CR LF when the settings say "
         "TxtAnsi=T (norv-cli options FILE.INI TxtAnsi=T)"},
        {"report KIND FILE.GEN ... [find options of find: --fieldN --condN --valueN --toN "
         "--event --sort --special]",
         "the selection reports (5 to 8, 14, 9 with \"Select People\") find with these"}},
       [] {
         // The list is joined when the table is built, not during static initialization, so
         // FindCriteriaOptions from the other source file is already constructed.
         std::vector<OptionSpec> options = {
             {"--txt"}, {"--pdf"}, {"--person"}, {"--person2"}, {"--level"}, {"--levels"},
             {"--option", OptionKind::Repeated}, {"--pages"}, {"--paper"}, {"--today"},
             {"--overwrite", OptionKind::Flag}, {"--poster", OptionKind::Flag}};
         options.insert(options.end(), FindCriteriaOptions.begin(), FindCriteriaOptions.end());
         return options;
       }(),
       true, true, RunReport});
  // The two false values mean that neither settings nor language are prepared, so this list prints
  // without reading either.
  table.push_back({"reports", {{"reports", "the report kinds, their numbers, levels and options"}},
                   {}, false, false, RunReports});
}

}  // namespace norv::cli
