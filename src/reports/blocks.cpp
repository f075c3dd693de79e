#include "reports/blocks.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/codepage.h"
#include "core/display.h"
#include "core/extras.h"
#include "core/extras_format.h"
#include "core/records.h"
#include "core/text.h"
#include "core/unicode.h"
#include "reports/engine.h"

namespace norv::reports {

namespace {

// The editor's address box holds about this many characters on a line.
constexpr int AddressBoxColumns = 40;

// Measures in characters, for the address box's wrap.
class CharacterCanvas : public ReportCanvas {
 public:
  void SetFont(const FontSpec&) override {}
  FontSpec Font() const override { return {}; }
  // One unit is one character, so the width that AddressLines hands to WrapText is a count of
  // characters. Texts in memory are Windows-1252, one byte to a character, which makes size() that
  // count.
  int TextWidth(std::string_view text) override { return static_cast<int>(text.size()); }
  int TextHeight(std::string_view) override { return 1; }
  void DrawText(int, int, std::string_view) override {}
  void DrawLine(int, int, int, int) override {}
  void SetPenWidth(int) override {}
  void SetBrush(Rgb) override {}
  void Rectangle(int, int, int, int) override {}
};

// The index goes straight into the language table; the calls in the blocks below use 1 to 19.
const std::string& Label(const ReportContext& ctx, int i) {
  return ctx.session->language.LanguageLabel[static_cast<std::size_t>(i)];
}

// The reports whose level-1 person lines put the dates and the number in columns.
bool ColumnsAtLevel1(ReportKind k) {
  // PersonBlock asks this and also wants a target other than a file. PersonLine does not ask, so
  // it suits kinds outside this list, or file output.
  switch (k) {
    case ReportKind::CurrentPerson:
    case ReportKind::SelectedPeople:
    case ReportKind::FamilyGroup:
    case ReportKind::Kinship:
    case ReportKind::LdsOrdinances: return true;
    default: return false;
  }
}

// Runs right after TreeLine has printed the first line of a block and before its events, to ready
// the label and connectors in ctx for the lines that follow. Person blocks pass 2 blanks,
// relationship blocks 3.
void AfterFirstLine(ReportContext& ctx, std::size_t labelBlanks) {
  BlankGenLabel(ctx, labelBlanks);
  ConvertConnectors(ctx);
}

// Appends text with each run of blanks as one blank; trim leaves out a blank at either
// end as well.
void AppendCollapsed(std::string& out, std::string_view text, bool trim) {
  // Written in place into room for the whole text, then cut to what was written.
  const std::size_t start = out.size();
  // The text must not be a view into out, since this resize can move out's storage. With trim, "
  // 12 MAR  1853 " becomes "12 MAR 1853"; without it, one blank stays at either end.
  out.resize(start + text.size());
  char* const begin = out.data() + start;
  char* d = begin;
  bool blank = false;  // the character before was a blank
  for (const char ch : text) {
    if (ch == ' ') {
      if (blank || (trim && d == begin)) {
        blank = true;
        continue;
      }
      blank = true;
    } else {
      blank = false;
    }
    *d++ = ch;
  }
  // Runs are already collapsed, so at most one blank can stand at the end and a single step back
  // removes it.
  if (trim && d > begin && d[-1] == ' ') --d;
  out.resize(static_cast<std::size_t>(d - out.data()));
}

}  // namespace

void AppendPersonLine(const Session& s, const PageSettings& page, PersonNo p,
                      const std::uint8_t* rec, std::string& out) {
  // The fields as a working copy holds them: each cut at its width.
  std::array<std::string_view, pfTitle + 1> f{};
  const int count = rec[person_offset::StringCount];
  DecodePackedStrings(rec, GetWord(rec, person_offset::TotalLength), PersonHeaderSize,
                      std::min(count, static_cast<int>(pfTitle)), pfTitle, 0,
                      [&](int i, std::string_view text) {
                        f[static_cast<std::size_t>(i)] =
                            text.substr(0, PersonFieldTable[static_cast<std::size_t>(i)].Width);
                      });
  const RecordExtras* extras = s.extras.Person(p);
  std::string lastRoom, firstRoom;
  const std::string_view last = FieldText(f[pfLastName], extras, pfLastName, lastRoom);
  const std::string_view first = FieldText(f[pfFirstName], extras, pfFirstName, firstRoom);
  auto appendFamily = [&] {
    if (last.empty()) out += "____";
    else if (s.options.Upper) out += UpperCase(last);
    else out += last;
  };
  // The title with its blank, as NameWithTitle has it.
  std::string titleRoom;
  std::string_view title = FieldText(f[pfTitle], extras, pfTitle, titleRoom);
  while (!title.empty() && title.back() == ' ') title.remove_suffix(1);
  char titleText[4 * 8 + 1];  // eight characters of UTF-8 and the blank
  std::size_t titleLen = 0;
  if (!title.empty() && title.size() < sizeof titleText) {
    std::memcpy(titleText, title.data(), title.size());
    titleText[title.size()] = ' ';
    titleLen = title.size() + 1;
  }
  out.clear();
  if (s.options.First) {
    out.append(titleText, titleLen);
    const std::size_t name = out.size();
    out.append(first).push_back(' ');
    appendFamily();
    if (out.size() > name + DisplayNameCapacity)
      out.resize(name + CutCharacters(std::string_view(out).substr(name), DisplayNameCapacity).size());
  } else {
    appendFamily();
    out.push_back(' ');
    out.append(titleText, titleLen).append(first);
  }
  out.append(8, ' ').push_back('(');
  out.push_back(static_cast<char>(rec[person_offset::Sex]));
  out.append(") ");
  // Birth and death as the display texts have them, blanks collapsed and trimmed; a
  // christening (burial) stands in for a missing birth (death) with "*" under the option.
  const bool standIn = s.DisplayContext < 3 && s.options.ShowBapforBirth;
  auto date = [&](int field, int instead) {
    const std::size_t start = out.size();
    char text[FormattedDateCapacity];
    const std::string_view own = FormatDateTo(s.dates, f[static_cast<std::size_t>(field)], text);
    AppendCollapsed(out, own.substr(0, DisplayDateCapacity), true);
    if (out.size() != start || !standIn) return;
    const std::string_view other = FormatDateTo(s.dates, f[static_cast<std::size_t>(instead)], text);
    if (other.empty()) return;
    out.push_back('*');
    AppendCollapsed(out, other.substr(0, DisplayDateCapacity - 1), false);
  };
  date(pfDateOfBirth, pfDateOfChristening);
  out.append(" - ");
  date(pfDateOfDeath, pfDateOfBurial);
  if (page.SelPrintPersonNumber) out.append("(").append(std::to_string(p)).append(")");
}

std::vector<std::string> AddressLines(std::string_view address) {
  CharacterCanvas columns;
  return WrapText(columns, address, AddressBoxColumns);
}

void EventLine(ReportContext& ctx, std::string_view label, std::string_view date,
               std::string_view place, bool bare) {
  if (date.empty() && place.empty() && !bare) return;
  if (!ctx.Opened) OpenReport(ctx);
  // A line without a date (religion, occupation), or with a date whose day is blank
  // (" 1910"), starts its text where a date would: no blank stands in for what is missing.
  std::string text = TrimBoth(CollapseBlanks(date));
  if (!text.empty() && !place.empty()) text += ' ';
  text.append(place);
  if (HasTreeColumn(ctx.Kind) || ctx.Target == OutputTarget::File) {
    std::string line = " ";
    line.append(label);
    if (!text.empty()) line.append(" ").append(text);
    TreeLine(ctx, line);
    return;
  }
  Emit(ctx, 'L', 2 * ctx.m.charWidth, label);
  Emit(ctx, 'l', 3 * ctx.m.charWidth + ctx.m.LabelColumnWidth, text);
}

namespace {

// The other facts of a record at "4 - Complete", after its own fields: each under its
// label with its value, date and place, then its notes, sources and media; what has no
// words as the GEDCOM lines it came in. Naming the persons they point to loads them into
// the working copy and the display texts.
// A line under a fact: a note, a source, a media link or a GEDCOM line. In the lists it
// stands in the text column, wrapping there, and a list's text file indents it under the
// fact's label; the trees print it as they print notes (their leading blanks mean a
// partner's line). A "#" hides a private note, as in the notes.
void FactDetailLine(ReportContext& ctx, std::string_view text, bool privateMarks) {
  if (privateMarks && text.find('#') != std::string_view::npos) return;
  if (HasTreeColumn(ctx.Kind)) {
    PrintWrapped(ctx, text, false);
  } else if (ctx.Target == OutputTarget::File) {
    PrintWrapped(ctx, text, false, "   ");
  } else {
    Emit(ctx, 'L', 3 * ctx.m.charWidth + ctx.m.LabelColumnWidth, text);
  }
}

// A GEDCOM line of a fact without words, where the labels stand.
void FactGedcomLine(ReportContext& ctx, std::string_view line) {
  if (HasTreeColumn(ctx.Kind) || ctx.Target == OutputTarget::File) {
    TreeLine(ctx, " " + std::string(line));
    return;
  }
  Emit(ctx, 'L', 2 * ctx.m.charWidth, line);
}

void OtherFactLines(ReportContext& ctx, const RecordExtras* extras) {
  if (extras == nullptr) return;
  Session& s = ctx.S();
  FactNames names;
  names.Person = [&s](PersonNo n) -> std::string {
    if (!s.store.PersonAt(n)) return "@I" + std::to_string(n) + "@";
    LoadPersonLine(s, n);
    return TrimBoth(CollapseBlanks(s.texts.DisplayName));
  };
  for (const ExtraLine& fact : extras->Facts) {
    if (ctx.Stopped) return;
    const FactText t = DescribeFact(fact, s.extras, names);
    if (t.What.empty()) {
      for (const std::string& line : t.Details) FactGedcomLine(ctx, line);
      continue;
    }
    std::string rest = t.Value;
    if (!t.Place.empty()) rest += (rest.empty() ? "" : ", ") + t.Place;
    const std::string label = t.What, date = t.Date;
    // A fact with nothing but its name ("Burial") still says it happened.
    EventLine(ctx, label, date, rest, true);
    for (const std::string& d : t.Details)
      FactDetailLine(ctx, d, d.rfind("Note: ", 0) == 0);
  }
}

}  // namespace

void PersonBlock(ReportContext& ctx, PersonNo p, int level) {
  Session& s = ctx.S();
  if (p == 0 || ctx.Stopped || !s.store.PersonAt(p)) return;
  LoadPersonLineSubst(s, p);
  // The working copy and the texts stay as loaded until the parents' blocks at the end
  // of level 4 load other persons; nothing is read from them after that.
  const PersonBuffer& b = s.person;
  const DisplayTexts& t = s.texts;

  if (level == 5) {
    std::vector<std::string> lines = AddressLines(b.Field(pfPlaceOfAddress));
    for (std::size_t i = 0; i < 5; ++i) TreeLine(ctx, i < lines.size() ? lines[i] : std::string());
    return;
  }

  const std::string sex = b.Field(pfSex);
  const std::string number = std::to_string(p);
  const std::string name = NameWithTitle(s);
  const PageSettings& page = ctx.Page;

  if (level == 1) {
    // The blanks of absent date parts would show as a gap ("ABT        1853").
    const std::string dates =
        "(" + sex + ") " + CollapseBlanks(t.BirthText) + " - " + CollapseBlanks(t.DeathText);
    if (ColumnsAtLevel1(ctx.Kind) && ctx.Target != OutputTarget::File) {
      TreeLine(ctx, name);
      EmitAtInches(ctx, 'l', page.SelDatesOffset / 10.0, dates);
      if (page.SelPrintPersonNumber)
        EmitAtInches(ctx, 'l', page.SelNumberOffset / 10.0, "(" + number + ")");
    } else {
      std::string line;
      AppendPersonLine(s, page, p, s.store.PersonAt(p), line);
      TreeLine(ctx, line);
    }
    AfterFirstLine(ctx, 2);
    return;
  }

  std::string first = name + "    " + " (" + sex + ") (" + number + ")";
  if (!b.Field(pfREFN).empty()) first += " <" + b.Field(pfREFN) + ">";
  TreeLine(ctx, first);
  AfterFirstLine(ctx, 2);

  const RelNo parents = b.ParentsRel;
  EventLine(ctx, Label(ctx, 1), t.BirthText, b.Field(pfPlaceOfBirth));
  EventLine(ctx, Label(ctx, 2), t.DeathText, b.Field(pfPlaceOfDeath));
  const bool full = level == 3 || level == 4;
  if (full) {
    EventLine(ctx, Label(ctx, 3), "", b.Field(pfCauseOfDeath));
    EventLine(ctx, Label(ctx, 7), t.ChristeningText, b.Field(pfPlaceOfChristening));
    EventLine(ctx, Label(ctx, 4), t.BurialText, b.Field(pfPlaceOfBurial));
  }
  if (full || level == 6) {
    EventLine(ctx, "AFN", "", b.Field(pfAFN));
    EventLine(ctx, Label(ctx, 16), t.LdsBaptismText, b.Field(pfPlaceOfLdsBaptism));
    EventLine(ctx, Label(ctx, 17), t.EndowmentText, b.Field(pfPlaceOfEndowment));
    EventLine(ctx, Label(ctx, 18), t.SealParentsText, b.Field(pfPlaceSealToParents));
  }
  if (full) {
    EventLine(ctx, Label(ctx, 9), "", b.Field(pfReligion));
    EventLine(ctx, Label(ctx, 10), "", b.Field(pfOccupation));
    PrintWrapped(ctx, b.Notes);
  }
  if (level == 4) {
    OtherFactLines(ctx, s.extras.Person(p));
    if (parents != 0 && s.store.RelationshipAt(parents)) {
      const std::string label = " " + Label(ctx, 12) + " ";
      SetGenLabel(ctx, label);
      PersonBlock(ctx, HusbandOf(s.store, parents), 1);
      SetGenLabel(ctx, label);
      PersonBlock(ctx, WifeOf(s.store, parents), 1);
    }
    ctx.GenLabel.clear();
  }
}

void RelationshipBlock(ReportContext& ctx, RelNo r, int level, char sex) {
  Session& s = ctx.S();
  if (r == 0 || ctx.LevelOfDetail == 5 || ctx.Stopped || !s.store.RelationshipAt(r)) return;
  LoadRelationshipLine(s, r);
  const RelationshipBuffer b = s.rel;  // the partner's block loads other persons
  const DisplayTexts t = s.texts;
  const std::string wording = Label(ctx, b.Field(rfMarried) == "N" ? 14 : 13);
  const std::string line =
      CutTo(" " + wording + " " + CollapseBlanks(t.RelDateText), RelationshipLineCapacity);
  TreeLine(ctx, line + " " + b.Field(rfPlaceOfRel));
  AfterFirstLine(ctx, 3);

  if (level > 0) {
    PersonNo partner = sex == 'M' ? b.Wife : b.Husband;
    SetGenLabel(ctx, ctx.GenLabel + "  ");
    PersonBlock(ctx, partner, 1);
    if (ctx.GenLabel.size() > 4) ctx.GenLabel.resize(ctx.GenLabel.size() - 4);
  }
  if (level == 3 || level == 4 || level == 6) {
    std::string divorced = b.Field(rfDivorced);
    if (divorced == " ") divorced.clear();
    EventLine(ctx, Label(ctx, 15), "", divorced);
    EventLine(ctx, Label(ctx, 15), t.DivorceDateText, b.Field(rfPlaceOfDivorce));
  }
  if (level == 4 || level == 6)
    EventLine(ctx, Label(ctx, 19), t.SealSpouseText, b.Field(rfPlaceSealToSpouse));
  if (level == 3 || level == 4) PrintWrapped(ctx, b.Notes);
  if (level == 4) {
    OtherFactLines(ctx, s.extras.Relationship(r));
    // The walk is bounded: a damaged file whose children link in a circle gives each once.
    for (PersonNo c : ChildrenOf(s.store, r)) {
      if (ctx.Stopped) break;
      SetGenLabel(ctx, "   " + Label(ctx, 11) + " ");
      PersonBlock(ctx, c, 1);
    }
    ctx.GenLabel.clear();
  }
}

void PersonRelationships(ReportContext& ctx, PersonNo p) {
  Session& s = ctx.S();
  if (p == 0 || !s.store.PersonAt(p)) return;
  const char sex = SexOf(s.store, p);
  for (RelNo r : RelationshipsOf(s.store, p)) {
    if (ctx.Stopped) break;
    RelationshipBlock(ctx, r, ctx.LevelOfDetail, sex);
  }
}

void SpouseLine(ReportContext& ctx, RelNo r, char sex) {
  // The clamp comes before the cast, as a negative length would turn into a huge unsigned one.
  // Depth 2 gives length 3.
  SetConnectorsLength(ctx, static_cast<std::size_t>(std::max(0, ctx.GenDepth + 1)));
  const Session& s = ctx.S();
  PersonBlock(ctx, sex == 'M' ? WifeOf(s.store, r) : HusbandOf(s.store, r), ctx.LevelOfDetail);
}

void PersonWithGen(ReportContext& ctx, PersonNo p) {
  SetConnectorsLength(ctx, static_cast<std::size_t>(std::max(0, ctx.GenDepth + 1)));
  SetGenLabel(ctx, std::to_string(ctx.GenDepth));
  PersonBlock(ctx, p, ctx.LevelOfDetail);
}

}  // namespace norv::reports
