// The tools of norv-cli: the date calculator's operations of "date" (calc, add,
// subtract), "change" (mass change) and "options" (the options dialog's keys).
#include <limits>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/dates.h"
#include "platform/prompts.h"
#include "storage/settings.h"
#include "tools/date_calculator.h"
#include "tools/mass_change.h"
#include "tools/options_dialog.h"

namespace norv::cli {
namespace {

// The values go into the result by position: years, months, days. MaxPeriodValue bounds each
// number before the cast; with the 32767 that ParsePeriod's message names, the narrowing to 16
// bits loses nothing.
DateParts PeriodOf(std::string_view y, std::string_view m, std::string_view d) {
  return {static_cast<std::int16_t>(ParseNumber(y, 0, MaxPeriodValue, "the years")),
          static_cast<std::int16_t>(ParseNumber(m, 0, MaxPeriodValue, "the months")),
          static_cast<std::int16_t>(ParseNumber(d, 0, MaxPeriodValue, "the days"))};
}

// "Y,M,D" of --period.
DateParts ParsePeriod(const std::string& text) {
  const auto a = text.find(',');
  // Without a first comma b is npos as well, so the test of b below catches both no comma and a
  // single one.
  const auto b = a == std::string::npos ? a : text.find(',', a + 1);
  if (b == std::string::npos || text.find(',', b + 1) != std::string::npos)
    BadUsage("--period must be Y,M,D (three numbers from 0 to 32767), not '" + text + "'");
  // For "1,6,15" a is 1 and b is 3: the pieces are "1", "6" (one character from index 2) and "15"
  // (from index 4).
  return PeriodOf(text.substr(0, a), text.substr(a + 1, b - a - 1), text.substr(b + 1));
}

// A date left out goes to the calculator as an empty string, and a missing --period as a default
// DateParts.
int RunCalc(Context& c, std::span<const std::string> rest) {
  if (rest.size() > 2) BadUsage("date calc: give at most two dates (each one word)");
  const DateParts period = c.args.Option("--period") ? ParsePeriod(*c.args.Option("--period")) : DateParts{};
  const std::string first = rest.size() > 0 ? Typed(rest[0]) : std::string();
  const std::string second = rest.size() > 1 ? Typed(rest[1]) : std::string();
  for (const std::string& line : DateCalculatorLines(c.session.dates, first, second, period))
    c.out << line << '\n';
  return ExitOk;
}

int RunAddSubtract(Context& c, bool add, std::span<const std::string> rest) {
  const char* what = add ? "date add" : "date subtract";
  if (rest.size() != 4) BadUsage(std::string(what) + ": give a date, years, months and days");
  const DateParts period = PeriodOf(rest[1], rest[2], rest[3]);
  const DateContext& ctx = c.session.dates;
  // The typed text is first brought to the stored form and only then split, so that an unreadable
  // date (empty) and one without a usable year are refused together, before any period is applied.
  const std::string stored = DateTextToStored(ctx, Typed(rest[0]));
  const DateParts parts = StoredDateToParts(stored);
  if (stored.empty() || parts.Year < FirstCalendarYear)
    BadInput(std::string(what) + ": '" + rest[0] + "' is no date with a year");
  // A move that leaves the calendar yields no date. That counts as an answer: "out of range" is
  // printed and the command still ends with ExitOk.
  const auto moved = add ? AddPeriod(parts, period) : SubtractPeriod(parts, period);
  c.out << (moved ? FormatLongDate(*moved) : std::string("out of range")) << '\n';
  return ExitOk;
}

// ---------------------------------------------------------------------------------
// change

int RunChange(Context& c) {
  ExpectWords(c, 4, 4);
  const auto w = c.Words();
  MassChangeMode mode;
  if (w[0] == "place") mode = MassChangeMode::Place;
  else if (w[0] == "source") mode = MassChangeMode::Source;
  else if (w[0] == "family") mode = MassChangeMode::FamilyName;
  else BadUsage("change: place, source or family, not '" + w[0] + "'");
  // w[2] is OLD and w[3] is NEW; the last argument tells the check that it has the new text. Both
  // are checked before the family is loaded.
  for (int k = 0; k < 2; ++k)
    if (std::string why = CheckMassChangeText(mode, w[2 + k], k == 1); !why.empty()) BadInput(why);
  const auto out = c.args.Option("--out");
  const std::string oldText = Typed(w[2]), newText = Typed(w[3]);
  // Only a run that writes needs the confirmation; without --out an empty text just shows what
  // would change.
  if (out && (oldText.empty() || newText.empty()) && !c.args.Has("--yes"))
    BadUsage(std::string("change: an empty ") + (oldText.empty() ? "OLD" : "NEW") +
             " changes the whole file; give --yes to write it");

  if (out) HoldForWriting(c, *out);
  LoadFamily(c, w[1]);
  Session& s = c.session;
  // The plan is made and printed first, then applied to the family in memory. The disk sees the
  // change only through SaveFamily, so a run without --out can apply it and give the full report.
  const MassChangePlan plan = PlanMassChange(s, mode, oldText, newText);
  for (const FieldChange& change : plan.Changes) c.out << Printable(ChangeLine(change)) << '\n';
  for (const FactChange& change : plan.FactChanges) c.out << Printable(ChangeLine(plan, change)) << '\n';
  const MassChangeResult result = ApplyMassChange(s, plan);
  const std::string report = ResultReport(plan, result);
  // Prints the report line by line, split at CR LF. "A\r\nB" has size 4: A is printed, from
  // becomes 3, B is printed, from becomes 6 and the loop ends. The <= lets a report ending in CR
  // LF print a last empty line.
  for (std::size_t from = 0; from <= report.size();) {
    std::size_t end = report.find("\r\n", from);
    if (end == std::string::npos) end = report.size();
    c.out << Printable(std::string_view(report).substr(from, end - from)) << '\n';
    from = end + 2;
  }
  if (!out) return ExitOk;
  // With no change made, the output file is not written; this is a warning and not a failure.
  if (result.Changes == 0) {
    c.Warn("nothing changed; " + *out + " is not written");
    return ExitOk;
  }
  SaveFamily(c, *out);
  return ExitOk;
}

// ---------------------------------------------------------------------------------
// options

// Keeps the message a check of the dialog would show, so that it becomes the failure.
class KeptPrompts : public platform::SilentPrompts {
 public:
  platform::Answer Message(const std::string& text, const std::string& caption,
                           platform::Buttons buttons, platform::Icon icon) override {
    // On one line: the message's line breaks become blanks.
    Last.clear();
    // Dropping CR and turning LF into a blank makes one blank of a CR LF pair, not two.
    for (char ch : text)
      if (ch != '\r') Last += ch == '\n' ? ' ' : ch;
    return SilentPrompts::Message(text, caption, buttons, icon);
  }
  // The latest message only, as each new one replaces it; empty as long as none was shown.
  std::string Last;
};

int RunOptions(Context& c) {
  ExpectWords(c, 1, std::numeric_limits<std::size_t>::max());
  const auto w = c.Words();
  std::vector<std::pair<std::string, std::string>> pairs;
  for (std::size_t i = 1; i < w.size(); ++i) {
    // The first '=' splits, so a value may be empty or contain '=' itself: "A=b=c" sets A to
    // "b=c". All pairs are split before the settings are read, so a malformed one stops the
    // command early.
    const auto eq = w[i].find('=');
    if (eq == std::string::npos || eq == 0) BadUsage("options: KEY=VALUE, not '" + w[i] + "'");
    pairs.emplace_back(w[i].substr(0, eq), w[i].substr(eq + 1));
  }
  Session& s = c.session;
  SettingsFile settings(w[0]);
  ReadSettings(settings, s.options, s.dates);
  KeptPrompts prompts;
  OptionsDialog dialog(s, settings, prompts);
  // The dialog is shown after the settings are read and before any key is set, the order in which
  // a user would meet it.
  dialog.FormShow();
  for (const auto& [key, value] : pairs) {
    std::string why = SetOptionsControl(dialog, key, Typed(value));
    // The start of the message tells an unknown key (wrong usage) from a refused value (bad
    // input), so this depends on the wording SetOptionsControl returns.
    if (why.rfind("no option", 0) == 0) BadUsage(why);
    if (!why.empty()) BadInput(why);
  }
  // OK is pressed only when there is something to set; a plain listing skips it. A message shown
  // although OK succeeded still makes the command fail, but without the words "nothing is saved".
  if (!pairs.empty()) {
    if (!dialog.OKBtnClick()) BadInput(prompts.Last + "; nothing is saved");
    if (!prompts.Last.empty()) BadInput(prompts.Last);
  }
  for (const auto& [key, value] : OptionsControlValues(dialog))
    if (key != "Language") c.out << key << '=' << Printable(value) << '\n';
  // Language comes from the session's options and not from the dialog's controls, hence the skip
  // in the loop above.
  c.out << "Language=" << Printable(s.options.Language) << '\n';
  return ExitOk;
}

}  // namespace

// True means the word was handled here, false leaves it to the caller. The comma drops the result
// of the two functions, which is ExitOk whenever they return. At least one word must be present.
bool RunDateCalculator(Context& c) {
  const std::string& what = c.Words()[0];
  const auto rest = c.Words().subspan(1);
  if (what == "calc") return RunCalc(c, rest), true;
  if (what == "add" || what == "subtract") return RunAddSubtract(c, what == "add", rest), true;
  if (c.args.Option("--period")) BadUsage("date " + what + " does not take --period");
  return false;
}

std::vector<UsageLine> DateCalculatorUsage() {
  return {{"date calc [FIRST [SECOND]] [--period Y,M,D] [--today DATE]",
           "the date calculator's answer: since today, between two dates, a period moved"},
          {"date add|subtract DATE Y M D", "the date a period after or before DATE"}};
}

void AddToolCommands(std::vector<Command>& table) {
  // Appends, so commands already in the table keep their place. The options RunChange reads are
  // declared with its entry; "options" declares none, since its KEY=VALUE pairs arrive as plain
  // words.
  table.insert(table.end(), {
      {"change",
       {{"change place|source|family FILE.GEN OLD NEW [--out OUT.GEN] [--yes]",
         "mass change: the plan, the near misses and the report; written only with --out "
         "(an empty OLD or NEW also needs --yes)"}},
       {{"--out"}, {"--yes", OptionKind::Flag}}, false, false, RunChange},
      {"options",
       {{"options FILE.INI [KEY=VALUE ...]",
         "the options dialog's keys: shown, or set and written as its OK does"}},
       {}, false, false, RunOptions},
  });
}

}  // namespace norv::cli
