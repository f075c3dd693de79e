/*
 * Fills the report dialog's controls from the registry entry of the chosen kind and, on OK, copies
 * them into the shared ReportContext and starts the chosen output. FormShow sets the controls up
 * afresh only when the kind differs from the one last shown. OKBtnClick reads the page range
 * before it touches the context, calls PrepareRun and then writes the dialog's values. A preview
 * is only prepared here, while printer, PDF and text runs are over before the dialog closes. Those
 * three lend the context a device for the run and take it back afterwards.
 */
#include "core/text.h"
#include "reports/report_dialog.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/display.h"
#include "platform/prompts.h"
#include "reports/box_chart.h"
#include "reports/textfile.h"

namespace norv::reports {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

// The check box a report's n-th option sits in: the box chart's first two options take
// the second and third box, a third one (the poster) the first.
std::size_t CheckIndex(ReportKind k, std::size_t option) {
  // The box chart's options 0, 1 and 2 land in boxes 1, 2 and 0. Filling the boxes and reading
  // them on OK both use this index, so a tick returns to the flag it came from.
  return k == ReportKind::DescendantBoxChart ? (option + 1) % 3 : option;
}

// Options whose box shows the value of the last run instead of the report's default.
bool KeepsLastValue(ReportKind k) {
  return k == ReportKind::Kinship || k == ReportKind::DescendantBoxChart;
}

std::optional<int> ParseInteger(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Nine digits stay below one thousand million, so the sum below cannot overflow a 32-bit int. A
  // lone sign ends here too, as nothing is left after it.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return negative ? -n : n;
}

// LoadPersonLine writes into the session's shared texts, so the line is returned as a copy and a
// second call can follow at once. Person 0 or one not in the store gives an empty line.
std::string PersonLine(Session& s, PersonNo p) {
  if (p == 0 || !s.store.PersonAt(p)) return {};
  LoadPersonLine(s, p);
  return s.texts.DisplayLine;
}

}  // namespace

std::string PdfFileName(std::string_view chosen) { return NameWithExtension(chosen, ".pdf"); }

ReportDialogModel::ReportDialogModel(ReportContext& ctx, platform::Prompts& prompts,
                                     ReportTargets& targets, const ReportRegistry& reports)
    : ctx_(ctx), prompts_(prompts), targets_(targets), reports_(reports) {}

// Leaves the level list's lines and selection, and the number of levels, as they were. OKBtnClick
// reads those values even while their controls are hidden.
void ReportDialogModel::ResetControls() {
  controls.Label1Visible = false;
  controls.Label1Caption = "Level of Detail";
  controls.NrOfLevelsVisible = false;
  controls.LevelListVisible = false;
  for (auto& c : controls.Checks) c.Visible = false;
  controls.FindButtonsVisible = false;
  controls.Output = OutputChoice::Preview;
  controls.FirstPage = "1";
  controls.LastPage = "9999";
}

void ReportDialogModel::ShowReportControls() {
  const ReportInfo& info = reports_.Info(kind_);
  if (info.showsNrOfLevels) {
    controls.NrOfLevelsVisible = true;
    controls.NrOfLevels = std::to_string(info.defaultNrOfLevels);
  }
  for (std::size_t i = 0; i < info.options.size() && i < 3; ++i) {
    CheckBoxState& box = controls.Checks[CheckIndex(kind_, i)];
    box.Visible = true;
    box.Caption = std::string(info.options[i].caption);
    box.Checked = KeepsLastValue(kind_) ? ctx_.Options.*info.options[i].flag : info.options[i].defaultValue;
  }
  // The level list keeps its lines and selection while a report without one is shown,
  // so such a report runs at the level last chosen for another.
  if (!info.levels.empty()) {
    controls.Label1Visible = true;
    controls.LevelListVisible = true;
    controls.Levels.assign(info.levels.begin(), info.levels.end());
    controls.LevelIndex = info.defaultLevel - 1;
  }
}

void ReportDialogModel::ShowKinship(bool justReset) {
  Session& s = ctx_.S();
  if (justReset) {
    // The top bookmark is the last one counted: with 5 bookmarks the persons come from entries 4
    // and 3, with one bookmark the second person is 0.
    const int count = std::min<int>(s.header.BookmarkCount, MaxBookmarks);
    ctx_.KinshipPerson1 = count >= 1 ? s.header.Bookmarks[static_cast<std::size_t>(count - 1)] : 0;
    ctx_.KinshipPerson2 = count >= 2 ? s.header.Bookmarks[static_cast<std::size_t>(count - 2)] : 0;
  }
  controls.Label1Visible = true;
  controls.FindButtonsVisible = true;
  const ReportInfo& info = reports_.Info(ReportKind::Kinship);
  for (std::size_t i = 0; i < info.options.size() && i < 2; ++i) {
    controls.Checks[i].Visible = true;
    controls.Checks[i].Caption = std::string(info.options[i].caption);
    controls.Checks[i].Checked = ctx_.Options.*info.options[i].flag;
  }
  controls.Label1Caption = std::string("Report on Kinship between") +
                           (justReset ? " top two bookmarks" : "") + "\n" +
                           PersonLine(s, ctx_.KinshipPerson1) + "\n" +
                           PersonLine(s, ctx_.KinshipPerson2);
}

void ReportDialogModel::FormShow() {
  const bool reset = !shown_ || *shown_ != kind_;
  if (reset) {
    shown_ = kind_;
    ResetControls();
  }
  const ReportInfo& info = reports_.Info(kind_);
  controls.PrintToFileEnabled = info.hasTextFile;
  if (!info.hasTextFile && controls.Output == OutputChoice::File) controls.Output = OutputChoice::Preview;

  Session& s = ctx_.S();
  const auto index = static_cast<std::size_t>(kind_);
  controls.Title = index < s.language.ReportTitles.size() ? s.language.ReportTitles[index] : "";
  if (info.titleWithPerson && s.CurrentPerson != 0 && s.store.PersonAt(s.CurrentPerson)) {
    LoadPersonLine(s, s.CurrentPerson);
    controls.Title += " - " + s.texts.DisplayName;
  }
  if (kind_ == ReportKind::LdsOrdinances) return;
  if (reset) ShowReportControls();
  if (kind_ == ReportKind::Kinship) ShowKinship(reset);
}

// Forgetting the kind last shown makes FormShow treat this as a first showing; for Kinship the two
// persons become the top bookmarks again.
void ReportDialogModel::Reset1Click() {
  shown_.reset();
  FormShow();
}

bool ReportDialogModel::NrOfLevelsEditKeyPress(char key) {
  return (key >= '0' && key <= '9') || key == '\b';
}

void ReportDialogModel::FindPersonClick(int which, const std::function<void()>& openFind) {
  Session& s = ctx_.S();
  if (s.store.PersonCount == 0) return;
  s.EditAction = 2;
  // ReloadRequested is how the find dialog answers: cleared first, so that one left over from
  // earlier is not taken for a choice, and still false afterwards when no person was chosen.
  s.ReloadRequested = false;
  openFind();
  if (!s.ReloadRequested) return;
  (which == 1 ? ctx_.KinshipPerson1 : ctx_.KinshipPerson2) = s.ViewPerson;
  FormShow();
}

// Checks only that both fields hold integers and stops at the first that does not, so one message
// appears. Their order and sign go on to SetPageRange as typed.
std::optional<std::pair<int, int>> ReportDialogModel::PageRange() {
  for (const std::string* text : {&controls.FirstPage, &controls.LastPage}) {
    if (!ParseInteger(*text)) {
      Tell("'" + *text + "' is not a valid integer value", "Error");
      return std::nullopt;
    }
  }
  return std::pair<int, int>{*ParseInteger(controls.FirstPage), *ParseInteger(controls.LastPage)};
}

void ReportDialogModel::Tell(const std::string& text, const std::string& caption) {
  prompts_.Message(text, caption, Buttons::Ok, caption == "Error" ? Icon::Error : Icon::Information);
}

ReportDialogModel::Outcome ReportDialogModel::OKBtnClick() {
  Session& s = ctx_.S();
  if (s.store.PersonCount == 0) return Outcome::Close;
  const auto range = PageRange();
  if (!range) return Outcome::StayOpen;

  PrepareRun(ctx_, targets_.PrinterPaper());
  // Whatever asked before (a preview that has closed since), this run asks through the
  // dialog: the box chart's question, the selection's find messages, the run's outcome.
  ctx_.prompts = &prompts_;
  ctx_.Kind = kind_;
  ctx_.LevelOfDetail = controls.LevelIndex >= 0 ? controls.LevelIndex + 1 : 0;
  s.DisplayContext = ctx_.LevelOfDetail;
  const auto levels = ParseInteger(controls.NrOfLevels);
  // Empty, unreadable or negative text means 99, and larger numbers are cut to 99; 0 is kept as 0.
  ctx_.NrOfLevels = levels && *levels >= 0 ? std::min(*levels, 99) : 99;
  const ReportInfo& info = reports_.Info(kind_);
  for (std::size_t i = 0; i < info.options.size() && i < 3; ++i)
    ctx_.Options.*info.options[i].flag = controls.Checks[CheckIndex(kind_, i)].Checked;
  ctx_.Title = controls.Title.substr(0, TitleCapacity);
  SetPageRange(ctx_, range->first, range->second);
  if (kind_ == ReportKind::Kinship && (ctx_.KinshipPerson1 == 0 || ctx_.KinshipPerson2 == 0))
    return Outcome::Close;

  switch (controls.Output) {
    case OutputChoice::Preview:
      ctx_.Target = OutputTarget::Screen;
      // The preview runs one page at a time: for 3 to 9 the 9 is saved for printing and the range
      // becomes 3 to 3. Saving must come before LastPage is overwritten.
      ctx_.RequestedLastPage = ctx_.LastPage;
      ctx_.LastPage = ctx_.FirstPage;
      return Outcome::ShowPreview;
    case OutputChoice::Print: return RunToPrinter();
    case OutputChoice::Pdf: return RunToPdf();
    case OutputChoice::File:
      if (!info.hasTextFile) return Outcome::StayOpen;
      return RunToFile();
  }
  return Outcome::Close;
}

void TellRunOutcome(const ReportContext& ctx, platform::Prompts& prompts) {
  const std::string range = RangeMessage(ctx);
  const std::string& failure = ctx.FailureMessage;
  auto tell = [&](const std::string& text, bool error) {
    prompts.Message(text, error ? "Error" : "Message", Buttons::Ok,
                    error ? Icon::Error : Icon::Information);
  };
  // Recognised by how the text begins, and told as information even if the run is marked failed; a
  // failure worded differently appears as an error.
  if (!failure.empty() && failure.rfind("Nothing to print", 0) == 0) tell(failure, false);
  else if (ctx.Failed && !failure.empty()) tell(failure, true);
  else if (!range.empty()) tell(range, false);
}

bool FinishPdf(ReportContext& ctx, FileReportDevice& pdf) {
  // Commit stands last, so it is called only for a run that printed pages and neither failed nor
  // was cancelled.
  if (ctx.Failed || ctx.Cancelled || ctx.PagesStarted == 0 || !pdf.Commit()) {
    // The file's own failure says more than the engine's "could not finish".
    if (!pdf.Error().empty() && !ctx.Cancelled) {
      ctx.Failed = true;
      ctx.FailureMessage = pdf.Error();
    }
    return false;
  }
  return true;
}

ReportDialogModel::Outcome ReportDialogModel::RunToPrinter() {
  const std::string problem = targets_.PrinterProblem();
  if (!problem.empty()) {
    Tell(problem, "Error");
    return Outcome::StayOpen;
  }
  ctx_.Target = OutputTarget::Printer;
  ctx_.device = &targets_.Printer();
  Output_Report(ctx_, reports_);
  ctx_.device = nullptr;
  TellRunOutcome(ctx_, prompts_);
  return Outcome::Close;
}

// Three results: no value when overwriting was declined, an empty name when the save dialog was
// cancelled, otherwise the file to write. The callers keep the dialog open for the first and close
// it for the second.
std::optional<std::string> ReportDialogModel::ChooseFile(const char* title, const char* filter,
                                                         const char* extension,
                                                         std::string (*name)(std::string_view)) {
  platform::FileDialog d;
  d.Title = title;
  d.Filter = filter;
  d.DefaultExtension = extension;
  auto chosen = prompts_.SaveFile(d);
  if (!chosen || chosen->empty()) return std::string();  // cancelled: nothing runs
  std::string file = name(*chosen);
  std::error_code ec;
  // The save dialog has asked about the name chosen there; only a name the extension
  // rule made is asked about here, so that nobody is asked twice.
  if (file != *chosen && std::filesystem::exists(file, ec) &&
      prompts_.Message("File already exists, Overwrite?", "Warning", Buttons::YesNo,
                       Icon::Warning) != Answer::Yes)
    return std::nullopt;  // No: the dialog stays open
  return file;
}

ReportDialogModel::Outcome ReportDialogModel::RunToPdf() {
  auto file = ChooseFile("Print to PDF", "PDF files|*.PDF|", "pdf", &PdfFileName);
  if (!file) return Outcome::StayOpen;
  if (file->empty()) return Outcome::Close;
  std::string error;
  // A PDF is a sheet of the paper chosen, not the printable part of it.
  ctx_.Paper = targets_.PdfPaper();
  // PrepareRun was given the printer's paper, so the page settings have to be fitted again once
  // the paper changes.
  ctx_.Page = ClampPageSettings(ctx_.Page, ctx_.Paper);
  // The box chart's poster is one page as large as the whole chart.
  if (kind_ == ReportKind::DescendantBoxChart && ctx_.Options.Poster) {
    // The device is lent only for this measurement. The poster's paper must be known before the
    // PDF is created, because the file is made at that size.
    ctx_.device = &targets_.Screen(ctx_.Paper);  // measures as the PDF will
    ctx_.Paper = BoxChartPosterPaper(ctx_);
    ctx_.device = nullptr;
  }
  std::unique_ptr<FileReportDevice> pdf = targets_.Pdf(*file, ctx_.Paper, error);
  if (!pdf) {
    Tell(error, "Error");
    return Outcome::Close;
  }
  ctx_.Target = OutputTarget::Printer;
  ctx_.device = pdf.get();
  Output_Report(ctx_, reports_);
  // The device is destroyed when this function returns, so the context must not keep pointing at
  // it. FinishPdf comes before TellRunOutcome because it may still turn the run into a failure.
  ctx_.device = nullptr;
  FinishPdf(ctx_, *pdf);
  TellRunOutcome(ctx_, prompts_);
  return Outcome::Close;
}

ReportDialogModel::Outcome ReportDialogModel::RunToFile() {
  auto file = ChooseFile("Print to File", "TXT files|*.TXT|", "txt", &TextFileName);
  if (!file) return Outcome::StayOpen;
  if (file->empty()) return Outcome::Close;
  ctx_.Target = OutputTarget::File;
  ctx_.device = &targets_.Screen(ctx_.Paper);
  RunToTextFile(ctx_, *file);
  ctx_.device = nullptr;
  TellRunOutcome(ctx_, prompts_);
  return Outcome::Close;
}

}  // namespace norv::reports
