// The find, bookmarks commands of norv-cli.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/display.h"
#include "core/text.h"
#include "mainwindow/bookmarks.h"
#include "platform/hourglass.h"
#include "platform/prompts.h"
#include "search/easy_find.h"
#include "search/find.h"
#include "search/find_dialog.h"
#include "search/find_list.h"

namespace norv::cli {
namespace {

// ---------------------------------------------------------------------------------
// find

// "a, b, c" of UTF-8 captions, for the message of a caption that is not in the list.
std::string CaptionList(const std::vector<std::string>& captions) {
  // The first caption opens with a plain quote and each later one with a comma before it, so
  // {"events", "summary"} becomes 'events', 'summary'. An empty list gives an empty string.
  std::string out;
  for (const auto& caption : captions) out += (out.empty() ? "'" : ", '") + caption + "'";
  return out;
}

// The position of a typed caption in a list; bad usage naming every valid one otherwise.
int CaptionPosition(const std::string& option, const std::string& typed,
                    const std::vector<std::string>& captions) {
  // The comparison is exact on what Typed returns, while the message below quotes the word as it
  // was given.
  const std::string text = Typed(typed);
  for (std::size_t i = 0; i < captions.size(); ++i)
    if (captions[i] == text) return static_cast<int>(i);
  // BadUsage leaves by an exception, so no value is needed after it. Callers can use the result as
  // an index without checking it.
  BadUsage(option + " must be one of " + CaptionList(captions) + ", not '" + typed + "'");
}

// ParseFindOptions casts the position plus one to FindKind, so the order here must follow that
// enum: "place" is at position 2 and becomes kind 3.
constexpr std::array<const char*, 4> kKindWords = {"person", "marriage", "place", "source"};
// The position is stored in FindCriteria::Event as it is, with "any" as 0 and "birth" as 1, so a
// word moved here would change what is searched.
constexpr std::array<const char*, 7> kEventWords = {"any",         "birth",    "death",  "burial",
                                                    "christening", "marriage", "divorce"};

// Copies the fixed words into strings so that word options share the lookup and the error message
// of CaptionPosition. The result counts from 0.
template <std::size_t N>
int WordPosition(const std::string& option, const std::string& typed,
                 const std::array<const char*, N>& words) {
  std::vector<std::string> list(words.begin(), words.end());
  return CaptionPosition(option, typed, list);
}

// Options that are checked before the file is read, so that bad usage is told as such.
struct FindOptions {
  // A find without --kind is a person find, which also means that --view, --event and --zoom are
  // refused for it.
  FindKind kind = FindKind::Person;
  std::optional<KinshipChoice> special;
  // 0 stands for "not given", which cannot clash with a typed number because ParseNumber is called
  // with 1 as the lowest. The same holds for zoom and choose.
  long person = 0;
  // Three states: unset leaves the list in the mode its window opens in, true asks for the summary
  // and false for the events.
  std::optional<bool> summary;
  long zoom = 0, choose = 0;
  std::string steps;
};

// Works from the arguments alone and touches no session data. The kind has to be settled first,
// because the checks on --view, --event, --zoom and the second row depend on it.
FindOptions ParseFindOptions(const Context& c) {
  FindOptions o;
  if (auto kind = c.args.Option("--kind")) o.kind = static_cast<FindKind>(WordPosition("--kind", *kind, kKindWords) + 1);
  const bool placeOrSource = o.kind == FindKind::Place || o.kind == FindKind::Source;
  if (auto word = c.args.Option("--special")) {
    o.special = ParseKinshipWord(*word);
    if (!o.special) {
      std::vector<std::string> words;
      // The choices are numbered from 1 to 10, and the message is built from the same KinshipWord
      // that names them elsewhere, so it needs no list of its own.
      for (int k = 1; k <= 10; ++k) words.emplace_back(KinshipWord(static_cast<KinshipChoice>(k)));
      BadUsage("--special must be one of " + CaptionList(words) + ", not '" + *word + "'");
    }
  }
  if (auto person = c.args.Option("--person")) o.person = ParseNumber(*person, 1, MaxPersonNo, "--person");
  if (auto view = c.args.Option("--view")) {
    if (!placeOrSource) BadUsage("find: --view goes with --kind place or source");
    // "summary" is at position 1, so comparing with 1 turns the word into the flag.
    o.summary = WordPosition("--view", *view, std::array<const char*, 2>{"events", "summary"}) == 1;
  }
  // Only whether --event fits the kind is settled here. ApplyRows turns its word into a number
  // later.
  if (c.args.Option("--event") && !placeOrSource) BadUsage("find: --event goes with --kind place or source");
  if (auto zoom = c.args.Option("--zoom")) {
    if (!placeOrSource) BadUsage("find: --zoom goes with --kind place or source");
    o.zoom = ParseNumber(*zoom, 1, 0x7FFFFFFF, "--zoom");
  }
  if (auto choose = c.args.Option("--choose")) o.choose = ParseNumber(*choose, 1, 0x7FFFFFFF, "--choose");
  if (auto steps = c.args.Option("--steps")) {
    o.steps = *steps;
    // An empty value passes, as nothing in it differs from the two signs, and then no step is
    // made.
    if (o.steps.find_first_not_of("<>") != std::string::npos)
      BadUsage("--steps is a row of '<' and '>', not '" + o.steps + "'");
  }
  // ApplyRows skips the condition and values of row 2 for these kinds, so without this check the
  // three options would be ignored silently.
  if (placeOrSource && (c.args.Has("--cond2") || c.args.Has("--value2") || c.args.Has("--to2")))
    BadUsage("find: row 2 of a place or source find is its event: give --event");
  return o;
}

// The three rows from --fieldN, --condN, --valueN, --toN over the dialog's defaults.
void ApplyRows(const Context& c, FindCriteria& k) {
  // Expects criteria fresh from DefaultCriteria with Kind set. An option that is not given leaves
  // the default Field, Value, To, Sort or Event; the condition is the exception, as it is set anew
  // for each row that reaches it.
  const Session& s = c.session;
  const bool placeOrSource = k.Kind == FindKind::Place || k.Kind == FindKind::Source;
  const auto items = FindFieldItems(s, k.Kind);
  for (int r = 0; r < 3; ++r) {
    const std::string n = std::to_string(r + 1);
    FindRow& row = k.Rows[static_cast<std::size_t>(r)];
    int code = fcNone;
    if (placeOrSource) {
      const std::string caption = PlaceSourceFieldCaption(k.Kind, r);
      // Each row of a place or source find has one fixed caption, so --fieldN can only confirm it.
      // The returned position is dropped, and the call is there to refuse another caption.
      if (auto field = c.args.Option("--field" + n)) CaptionPosition("--field" + n, *field, {caption});
      // Row 2 of these finds is the event, which --event fills in after the loop, so it takes no
      // condition or values.
      if (r == 1) continue;
    } else {
      if (auto field = c.args.Option("--field" + n)) {
        std::vector<std::string> captions;
        for (const auto& item : items) captions.push_back(item.Caption);
        row.Field = CaptionPosition("--field" + n, *field, captions);
      }
      // The field has to be settled before this, whether typed or default, because its code
      // decides which conditions the row offers.
      code = items[static_cast<std::size_t>(row.Field)].FieldCode;
    }
    const auto offered = OfferedConditions(code, IsDateRow(k.Kind, r, code));
    // Starts from the first condition the field offers, so the row cannot keep one belonging to
    // another field. The list must not be empty here.
    row.Condition = offered.front().Code;
    if (auto cond = c.args.Option("--cond" + n)) {
      std::vector<std::string> captions;
      for (const auto& o : offered) captions.emplace_back(o.Caption);
      // The typed caption gives a position in the offered list, and it is the Code at that
      // position that is stored, not the position itself.
      row.Condition = offered[static_cast<std::size_t>(CaptionPosition("--cond" + n, *cond, captions))].Code;
    }
    if (auto value = c.args.Option("--value" + n)) row.Value = Typed(*value);
    if (auto to = c.args.Option("--to" + n)) row.To = Typed(*to);
  }
  // Sort is a position among the captions for this kind, so the same number can mean another order
  // for another kind.
  if (auto sort = c.args.Option("--sort")) k.Sort = CaptionPosition("--sort", *sort, SortCaptions(k.Kind));
  if (auto event = c.args.Option("--event")) k.Event = WordPosition("--event", *event, kEventWords);
}

// "No Records Selected" and the like go to stderr as a line.
class ErrPrompts : public platform::SilentPrompts {
 public:
  // Keeps only a reference, so the stream has to outlive this object.
  explicit ErrPrompts(std::ostream& err) : err_(err) {}
  platform::Answer Message(const std::string& text, const std::string& caption,
                           platform::Buttons buttons, platform::Icon icon) override {
    // The text is written first, then the base class supplies the answer, so a question never
    // waits for the user.
    err_ << Printable(text) << '\n';
    return SilentPrompts::Message(text, caption, buttons, icon);
  }

 private:
  std::ostream& err_;
};

// The entry of a line (1-based) of the list as printed from FindListTop in the mode shown.
std::uint32_t EntryOfPrintedLine(Session& s, const FindListModel& m, long line, const char* option) {
  std::vector<std::uint32_t> entries;
  ListLines(s, s.FindListTop, static_cast<std::size_t>(line), m.SummaryMode, &entries);
  if (entries.size() < static_cast<std::size_t>(line))
    BadInput(std::string(option) + " " + std::to_string(line) + ": the list has " +
             CountText(static_cast<long long>(entries.size()), "line", "lines"));
  return entries.back();
}

// Scrolls the entry of a printed line to the top of the page and selects it, as a user
// does before pressing a button.
void SelectPrintedLine(Session& s, FindListModel& m, long line, const char* option) {
  s.FindListTop = EntryOfPrintedLine(s, m, line, option);
  m.DisplayData();
  m.SelectLine(0);
}

std::string TargetText(const FindTarget& t) {
  return "person " + std::to_string(t.Person) + " rel " + std::to_string(t.Rel);
}

// The find list of the search just run, as its window shows it, with what --zoom,
// --choose and --steps do there; taken: easy find took its single person already.
int PrintFindResult(Context& c, const FindOptions& o, bool taken) {
  // Follows the order a user would: open the window, switch the view, zoom, then choose. Each line
  // number therefore refers to the list as the steps before it left it: --zoom counts after
  // --view, and --choose counts after --zoom.
  Session& s = c.session;
  FindListModel m(s);
  m.FormShow();
  // ZoomClick switches the mode, so it is called only when the mode differs from the one asked
  // for.
  if (o.summary && *o.summary != m.SummaryMode) m.ZoomClick();
  if (o.zoom) {
    SelectPrintedLine(s, m, o.zoom, "--zoom");
    m.ZoomClick();
  }
  // A line to choose that the list does not have is told before anything is printed.
  const std::uint32_t chosen = o.choose ? EntryOfPrintedLine(s, m, o.choose, "--choose") : 0;
  c.out << Printable(FindListCaption(s)) << '\n';
  for (const auto& line : ListLines(s, s.FindListTop, SIZE_MAX, m.SummaryMode)) c.out << Printable(line) << '\n';
  // 0 means that no line was asked for. The top moves only now, after the printing, so the printed
  // list still starts where the line numbers were counted from.
  if (chosen) {
    s.FindListTop = chosen;
    m.DisplayData();
    m.SelectLine(0);
    m.Choose();
  }
  // Both ways of choosing leave the person in ViewPerson and ViewRelationship, so one line serves
  // a --choose and an easy find that took its single person.
  if (chosen || taken) c.out << "chosen " << TargetText({s.ViewPerson, s.ViewRelationship}) << '\n';
  // Steps run after the choice and each moves on from where the last one ended. A step without a
  // target prints "none", and the loop goes on with the next sign.
  for (char step : o.steps) {
    const auto t = FindListStep(s, step);
    c.out << step << ' ' << (t ? std::to_string(s.FindListCurrent) + " " + TargetText(*t) : "none") << '\n';
  }
  return ExitOk;
}

int RunFindCommand(Context& c, const FindOptions& o) {
  ExpectWords(c, 1, 1);
  LoadFamily(c, c.Words()[0]);
  Session& s = c.session;
  FindCriteria k = DefaultCriteria(s, o.kind);
  ApplyRows(c, k);
  if (o.special) {
    // The criteria count the choices from 0 while KinshipChoice counts from 1, so choice 1 is
    // stored as 0.
    k.Special = static_cast<int>(*o.special) - 1;
    // Without --person the choice is made around the current person of the loaded file, which is
    // why this has to follow LoadFamily.
    k.SpecialPerson = o.person ? static_cast<PersonNo>(o.person) : s.CurrentPerson;
    if (o.person && !s.store.PersonAt(k.SpecialPerson))
      BadInput("no person " + std::to_string(o.person) + " in " + c.Words()[0]);
    // Reached with a person who exists if --person was given, so it concerns the file's own
    // current person, and only for choices that need one.
    if (NeedsCurrentPerson(*o.special) && !s.store.PersonAt(k.SpecialPerson))
      BadInput(c.Words()[0] + " has no current person to select " + KinshipWord(*o.special) +
               " of; give --person N");
  } else if (o.person) {
    BadUsage("find: --person goes with --special");
  }
  ErrPrompts prompts(c.err);
  platform::NoHourglass hourglass;
  // When FindOk returns false there is no list to print, and the command still ends with ExitOk.
  // Messages shown on the way have gone to stderr through ErrPrompts.
  if (!FindOk(s, prompts, hourglass, k)) return ExitOk;
  return PrintFindResult(c, o, false);
}

// ---------------------------------------------------------------------------------
// find --easy

// Easy find: the three boxes typed as in its window (capitals, each box as long as its
// value), searched through the find dialog's Person find.
int RunEasyFind(Context& c, const FindOptions& o) {
  // --view and --zoom need no entry here: ParseFindOptions refuses them unless --kind is place or
  // source, and --kind itself is refused by this list.
  for (const char* option : {"--kind", "--field1", "--cond1", "--value1", "--to1", "--field2",
                             "--cond2", "--value2", "--to2", "--field3", "--cond3", "--value3",
                             "--to3", "--event", "--sort", "--special", "--person"})
    if (c.args.Has(option))
      BadUsage(std::string("find: --easy takes --first, --family and --refn, not ") + option);
  LoadFamily(c, c.Words()[0]);
  Session& s = c.session;
  s.EditAction = 2;
  ErrPrompts prompts(c.err);
  platform::NoHourglass hourglass;
  FindDialog dialog(s, prompts, hourglass);
  EasyFind easy(dialog);
  const std::pair<const char*, EasyFind::Box> boxes[] = {
      {"--first", EasyFind::FirstName}, {"--family", EasyFind::LastName}, {"--refn", EasyFind::REFN}};
  // Only boxes whose option was given are filled; the others stay as EasyFind sets them up.
  for (const auto& [option, box] : boxes)
    if (auto value = c.args.Option(option)) easy.SetText(box, Typed(*value));
  const FindOutcome outcome = easy.OKBtnClick();
  if (outcome == FindOutcome::Stay) return ExitOk;
  // Chosen means the single person found was taken already, so the "chosen" line is printed even
  // without --choose.
  return PrintFindResult(c, o, outcome == FindOutcome::Chosen);
}

int RunFind(Context& c) {
  // The options are parsed before the two forms part, so a bad --steps or --choose is refused
  // alike in both.
  const FindOptions o = ParseFindOptions(c);
  if (c.args.Has("--easy")) {
    ExpectWords(c, 1, 1);
    return RunEasyFind(c, o);
  }
  for (const char* option : {"--first", "--family", "--refn"})
    if (c.args.Has(option)) BadUsage(std::string("find: ") + option + " goes with --easy");
  return RunFindCommand(c, o);
}

// ---------------------------------------------------------------------------------
// bookmarks

// The bookmark list as its window shows it (newest first, persons that are gone left
// out), each line with the entry number --remove takes (the oldest is 1).
void PrintBookmarks(Context& c) {
  Session& s = c.session;
  BookmarkList list(s);
  list.FormPaint();
  // Read after FormPaint, which can shorten the list by dropping persons that are gone.
  const int count = s.header.BookmarkCount;
  c.out << "Book Mark List - " << count << (count == 1 ? " bookmark" : " bookmarks") << '\n';
  // The header stores the oldest bookmark first while the window's lines start with the newest, so
  // the two are read in opposite directions. With 3 bookmarks, k = 0 prints number 3 with
  // Bookmarks[2], and k = 2 prints number 1 with Bookmarks[0].
  for (int k = 0; k < count; ++k)
    c.out << count - k << ' ' << Printable(list.Lines()[static_cast<std::size_t>(k)]) << " ("
          << s.header.Bookmarks[static_cast<std::size_t>(count - k - 1)] << ")\n";
}

int RunBookmarks(Context& c) {
  ExpectWords(c, 1, 1);
  std::vector<PersonNo> adds;
  for (const auto& n : c.args.Values("--add"))
    adds.push_back(static_cast<PersonNo>(ParseNumber(n, 1, MaxPersonNo, "--add")));
  // 0 means nothing is to be removed, as a typed number starts at 1. Whether the list is that long
  // can be told only once the file is loaded.
  const long remove =
      c.args.Has("--remove") ? ParseNumber(*c.args.Option("--remove"), 1, MaxBookmarks, "--remove") : 0;
  const auto out = c.args.Option("--out");
  if (out) HoldForWriting(c, *out);
  LoadFamily(c, c.Words()[0]);
  Session& s = c.session;
  // What the window would no longer show first, so that the numbers are those printed.
  BookmarkList(s).FormPaint();
  if (remove > s.header.BookmarkCount)
    BadInput("--remove " + std::to_string(remove) + ": the list has " +
             CountText(s.header.BookmarkCount, "bookmark", "bookmarks"));
  // Every person is checked before the first change, so one bad number stops the command with the
  // list still whole.
  for (PersonNo p : adds)
    if (!s.store.PersonAt(p)) BadInput("--add " + std::to_string(p) + ": no such person in " + c.Words()[0]);
  // Removing comes before adding, so K refers to the list as it was printed before and not to one
  // shifted by the new entries.
  if (remove) RemoveBookmark(s.header, static_cast<int>(remove));
  for (PersonNo p : adds) AddBookmark(s.header, p);
  PrintBookmarks(c);
  // Without --out the changes live only in this run's session: they are printed and then gone.
  if (out) SaveFamily(c, *out);
  return ExitOk;
}

}  // namespace

// Shared with the report command, which appends these to its own options and also walks them to
// refuse a find option where no find runs. --person is not among them because report lists its
// own.
const std::vector<OptionSpec> FindCriteriaOptions = {
    {"--field1"}, {"--cond1"}, {"--value1"}, {"--to1"}, {"--field2"}, {"--cond2"},
    {"--value2"}, {"--to2"}, {"--field3"}, {"--cond3"}, {"--value3"}, {"--to3"},
    {"--event"}, {"--sort"}, {"--special"}};

// Called by the report command in place of the find dialog. It takes the kind as a FindKind
// number, builds the criteria as RunFindCommand does and returns what FindOk returns, leaving the
// result in the session for the report.
bool SelectionFind(Context& c, int kind, bool ldsPreselection) {
  Session& s = c.session;
  s.ReloadRequested = false;
  const auto findKind = static_cast<FindKind>(kind);
  const bool placeOrSource = findKind == FindKind::Place || findKind == FindKind::Source;
  if (c.args.Option("--event") && !placeOrSource)
    BadUsage("report: --event goes with the place and source lists");
  FindCriteria k = DefaultCriteria(s, findKind);
  ApplyRows(c, k);
  if (auto word = c.args.Option("--special")) {
    const auto special = ParseKinshipWord(*word);
    if (!special) BadUsage("--special must be a kinship choice of select, not '" + *word + "'");
    k.Special = static_cast<int>(*special) - 1;
    // The report command has already made its --person the current person, so that option reaches
    // the find through here.
    k.SpecialPerson = s.CurrentPerson;
    if (NeedsCurrentPerson(*special) && !s.store.PersonAt(k.SpecialPerson))
      BadInput("there is no current person to select " + std::string(KinshipWord(*special)) +
               " of; give --person N");
  }
  ErrPrompts prompts(c.err);
  platform::NoHourglass hourglass;
  FindRunOptions options;
  options.LdsPreselection = ldsPreselection;
  return FindOk(s, prompts, hourglass, k, options);
}

// The option lists decide what the command line accepts: one missing here is refused for the
// command. A Flag takes no value, and a Repeated one such as --add may be given more than once.
void AddFindCommands(std::vector<Command>& table) {
  table.insert(table.end(), {
      {"find",
       {{"find FILE.GEN [--kind person|marriage|place|source] [--fieldN CAPTION] [--condN "
         "CAPTION] [--valueN V] [--toN V2] (N 1 to 3) [--event any|birth|death|burial|"
         "christening|marriage|divorce] [--sort CAPTION] [--special CHOICE [--person N]] "
         "[--view events|summary] [--zoom LINE] [--choose LINE] [--steps \"<>...\"]",
         "the find dialog's search, printed as the find list shows it; --choose and --steps "
         "print where the main window would move"},
        {"find FILE.GEN --easy [--first X] [--family Y] [--refn Z] [--choose LINE] [--steps "
         "\"<>...\"]",
         "easy find: the persons whose names and REFN start so; a single one is chosen at once"}},
       {{"--kind"}, {"--field1"}, {"--cond1"}, {"--value1"}, {"--to1"},
        {"--field2"}, {"--cond2"}, {"--value2"}, {"--to2"},
        {"--field3"}, {"--cond3"}, {"--value3"}, {"--to3"},
        {"--event"}, {"--sort"}, {"--special"}, {"--person"}, {"--view"},
        {"--zoom"}, {"--choose"}, {"--steps"},
        {"--easy", OptionKind::Flag}, {"--first"}, {"--family"}, {"--refn"}},
       true, true, RunFind},
      {"bookmarks",
       {{"bookmarks FILE.GEN [--add N ...] [--remove K] [--out OUT.GEN]",
         "the bookmark list, newest first, after removing entry K (the oldest is 1) and "
         "adding persons N; --out saves the file with it"}},
       {{"--add", OptionKind::Repeated}, {"--remove"}, {"--out"}},
       true, true, RunBookmarks},
  });
}

}  // namespace norv::cli
