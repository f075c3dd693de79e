#pragma once
// The one state of a report run: what to print and where, the page geometry worked out
// from the settings and the device, the position on the page and the run's flags. There
// is never more than one run at a time; the preview keeps one context and re-runs the
// report in it for every repaint.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "reports/canvas.h"
#include "storage/session.h"

namespace norv::platform {
class Prompts;
class Hourglass;
}  // namespace norv::platform

namespace norv::reports {

// The sixteen reports of the Report menu, numbered as the language file's report titles.
enum class ReportKind : int {
  CurrentPerson = 1,
  DescendantTree = 2,
  AncestorTree = 3,
  PedigreeTree = 4,
  SelectedPeople = 5,
  SelectedMarriages = 6,
  SelectedPlaces = 7,
  SelectedSources = 8,
  FamilySummary = 9,
  FamilyGroup = 10,
  Kinship = 11,
  DescendantBoxChart = 12,
  DateCheck = 13,
  LdsOrdinances = 14,
  DescendantStory = 15,
  AncestorStory = 16,
};
inline constexpr int ReportKindCount = 16;
constexpr int KindNumber(ReportKind k) { return static_cast<int>(k); }

// Where a run goes. The letters are also the marks the tree reports leave on the
// relationships they visit, so they must stay exactly these. A PDF run is a printer run.
enum class OutputTarget : char { Screen = 'S', Printer = 'P', File = 'F' };
constexpr char MarkLetter(OutputTarget t) { return static_cast<char>(t); }

// The report options of the report dialog's check boxes; each report reads its own.
struct ReportOptions {
  bool FindStartPoints = false;        // 2 "Find Start points"
  bool ShowSiblingsOfParents = false;  // 3 "Show siblings of parents"
  bool ShowBlankChart = false;         // 4 "Show Blank Chart"
  bool SelectPeople = false;           // 9 "Select People"
  bool ShowCountMaleFemale = false;    // 9 "Show Count Male/Female"
  bool ShowCommonAncestors = false;    // 11 "Show Common Ancestors"
  bool ShowLineage = false;            // 11 "Show Lineage"
  bool ShowFullBirthDetails = false;   // 12 "Show Full Birth details"
  bool ShowParentsOfSpouse = false;    // 12 "Show Parents of Spouse"
  bool Poster = false;                 // 12: the whole chart on one large page
  bool CopyToFindList = false;         // 13 "Copy person with message to FindList"
  bool ShowAge = true;                 // 15, 16 "Show age"
  bool ShowParentsOfPerson = true;     // 15, 16 "Show Parents of person"
  bool ShowNotes = true;               // 15, 16 "Show Notes"
};

// The page-setup values a run reads, in tenths of an inch unless stated. Taken from the
// options with every value clamped (PageSettingsFrom), so a damaged settings file cannot
// make a page without room or an indent out of range.
struct PageSettings {
  int Left = 8, Right = 8, Top = 8, Bottom = 8;
  int GenIndent = 8;  // 0 to 100
  bool PrintGen = false;
  bool PrintBoxHeading = false;
  bool ShrinkFonttoFit = true;
  int MinBoxFontSize = 6;  // points, 1 to 72
  int BoxWidth = 20;       // 10 to 200
  bool PrintBoxBlankPages = false;
  int SelDatesOffset = 39;
  int SelNumberOffset = 60;
  bool SelPrintPersonNumber = false;
};

// Paper in tenths of an inch.
struct PaperSize {
  int Width = 82;
  int Height = 116;
  bool operator==(const PaperSize&) const = default;
};
inline constexpr PaperSize PaperA4{82, 116};
inline constexpr PaperSize PaperLetter{85, 110};

// The geometry of a run in device pixels, worked out by OpenReport.
struct ReportMetrics {
  int lineHeight = 0;  // height of "A" in the report font
  int charWidth = 0;   // width of "A"
  int pageWidth = 0, pageHeight = 0;
  int headingY = 0;  // the top margin: the heading starts here
  int topY = 0;      // first text line of a page, half an inch below the heading
  int leftX = 0, rightX = 0, textWidth = 0;
  int footerY = 0;  // the footer rule
  int bottomY = 0;  // the lowest top of a text line
  int genIndentPx = 0, stemOffset = 0, armLength = 0;
  int LabelColumnWidth = 0;  // the widest event label
};

// What the run's surroundings do for it: the preview's scroll bars, the questions a
// report asks on its first run, the user's cancel. The defaults do nothing and answer no.
class ReportHost {
 public:
  virtual ~ReportHost() = default;
  // The preview's scroll bar maxima.
  virtual void SetScrollRanges(int /*pageWidth*/, int /*pageHeight*/) {}
  // A selection report's find (the find dialog with edit action 3 and only the kinds of
  // enabledKinds offered, e.g. "1   " for people): fills the session's find entry list,
  // sets or clears ReloadRequested and the find kind as the find dialog does. Never
  // called while a page is painted (see ReportContext::Painting).
  virtual void FindSelection(Session& /*s*/, std::string_view /*enabledKinds*/) {}
  // True once the user asked to stop a long run; the run then ends as cancelled.
  virtual bool CancelRequested() { return false; }
};

// Receives the finished lines of a File run (UTF-8, without line ends). Answers
// false when the line could not be written; the run then fails.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual bool WriteLine(std::string_view line) = 0;
  virtual std::string Error() const = 0;
};

// One person of a story: its paragraph number is its position in the story list (from
// 1). Descendant story: First = the entry of the parent (0 for the start person), Second
// = the entry of the first listed child. Ancestor story: First = 0, or -1 for a mother
// told in her husband's paragraph; Second = the entry of the child the person was
// reached by.
struct StoryEntry {
  PersonNo Person = 0;
  int Generation = 1;
  int First = 0;
  int Second = 0;
};

// The state of a run when one of its pages began: the item of the report's main loop
// being printed then, and the engine's line position, columns and font at that item's
// start. A run for that page alone starts at the item in this state (ResumeItem).
struct PageStart {
  std::size_t Item = 0;
  int y = 0;
  int PageNumber = 0;
  bool BeforeFirstPage = true;
  bool PageStartPending = false;
  int GenDepth = 0;
  int LevelOfDetail = 0;
  std::string GenLabel, Connectors;
  FontSpec Font;
  long Tally = 0;  // what the report counted before the item (the date check's messages)
};

struct ReportContext {
  // --- Surroundings, set once by whoever owns the context.
  Session* session = nullptr;
  // The target of the run. For File it is the screen device: its canvas measures the
  // text, nothing is drawn on it.
  ReportDevice* device = nullptr;
  ReportHost* host = nullptr;            // may stay null
  platform::Prompts* prompts = nullptr;  // may stay null (batch runs)
  platform::Hourglass* hourglass = nullptr;
  // Program-wide report font; only the preview's Font button changes it, it is not saved.
  FontSpec ReportFont{"Arial", 10, false, false, false};

  // --- Run parameters (the report dialog).
  ReportKind Kind = ReportKind::CurrentPerson;
  OutputTarget Target = OutputTarget::Screen;
  std::string Title;  // up to TitleCapacity
  int FirstPage = 1;
  int LastPage = 9999;
  int RequestedLastPage = 9999;  // kept while the preview narrows the range to one page
  int LevelOfDetail = 0;         // 0 to 6
  int NrOfLevels = 99;           // 0 to 99
  ReportOptions Options;
  PersonNo KinshipPerson1 = 0, KinshipPerson2 = 0;
  bool FirstRun = true;
  bool BoxChartConfirmPending = true;  // the box chart asks again when set
  // Events (on, level 1) or summary (off, level 2) of the place and source lists.
  bool EventsToggle = true;

  // --- Page settings and paper.
  PageSettings Page;
  PaperSize Paper;

  // --- Device resolution and metrics.
  int dpiX = 0, dpiY = 0;
  ReportMetrics m;

  // --- Position.
  int y = 0;           // top of the current line
  int PageNumber = 0;  // 0 before the first page
  // No line has been placed yet: the first new line starts page 1 at topY.
  bool BeforeFirstPage = true;
  int ScrollX = 0, ScrollY = 0;  // Screen only

  // --- Flags.
  bool Opened = false;
  bool DocumentPending = true;  // Printer: the print job has not begun
  bool Stopped = false;         // output past the last page was attempted (or the run failed)
  bool LastPageReached = true;  // no page exists after the last one drawn
  bool PageStartPending = false;
  bool FileLinePending = false;
  bool PrintHeading = true;
  // Set by the preview while it paints: nothing may ask the user then.
  bool Painting = false;

  // --- Outcome of the run (read after Output_Report).
  bool Failed = false;     // the device or the file failed, or the page had no room
  std::string FailureMessage;
  bool Cancelled = false;  // the report's find was cancelled or found nothing, or the user stopped it
  bool ClosePreview = false;         // the preview is to close after this run
  bool EventsButtonEnabled = false;  // the preview's Events/Summary button
  int PagesStarted = 0;              // pages inside the range that were begun

  // --- Where each page begins, from the preview's preparing run (a whole run on the
  // screen): entry n - 1 for page n. Runs use it only while UsePageStarts is set (the
  // preview's paints, laid out on the same screen with the same font and settings).
  bool RecordPageStarts = false;
  bool UsePageStarts = false;
  std::vector<PageStart> PageStarts;
  PageStart ItemState;     // at the start of the item being printed (while recording)
  bool ItemStateSet = false;

  // --- The story list, built on a story's first run and kept for its repaints.
  std::vector<StoryEntry> StoryList;
  ReportKind StoryKind = ReportKind::CurrentPerson;

  // --- Tree columns.
  std::string GenLabel;  // up to GenLabelCapacity
  // One connector code per generation position (index 0 is position 1); grows as deep as
  // a report goes, positions never set are blank.
  std::string Connectors;
  std::string ConnectorTemplate = "- ILY";
  int GenDepth = 0;

  // --- What a report keeps from its first run for the repaints that follow (the box
  // chart's boxes); the report replaces it on its next first run.
  std::shared_ptr<void> ReportWork;

  // --- Text file output: the line being collected (no fixed capacity) and where
  // finished lines go.
  std::string FileLine;
  LineSink* fileSink = nullptr;

  Session& S() { return *session; }
  ReportCanvas& Canvas() { return device->Canvas(); }
};

inline constexpr std::size_t TitleCapacity = 70;
inline constexpr std::size_t GenLabelCapacity = 10;

// The page settings of the options, every value clamped into its range. Margins are
// clamped within the paper.
PageSettings PageSettingsFrom(const Options& o, PaperSize paper);
PageSettings ClampPageSettings(PageSettings p, PaperSize paper);

// The paper of a device: its printable size in tenths of an inch (integer division). A
// device without a usable resolution or size gives the default paper (A4, or Letter in a
// US locale) so that Screen and File runs still have a page.
PaperSize PaperFromDevice(const ReportDevice& d, PaperSize fallback);
// A4, or Letter when the locale (LC_PAPER, LC_ALL, LANG) names the United States or Canada.
PaperSize DefaultPaper();

// Sets the page range as the dialog hands it over: a first page below 1 becomes 1, a
// last page below the first becomes the first. The requested last page is kept.
void SetPageRange(ReportContext& ctx, int first, int last);

// The dialog's OK, after the run parameters are set: clear opened, stopped and page start
// pending; set document pending; set FirstRun, print heading and the box chart's question
// pending; clamp the level of detail (0 to 6), NrOfLevels (0 to 99) and the title; the
// session's DisplayContext takes the level of detail; the page settings come from the
// options, clamped for the paper given (the printer's).
void PrepareRun(ReportContext& ctx, PaperSize paper);

}  // namespace norv::reports
