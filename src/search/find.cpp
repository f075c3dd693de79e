#include "search/find.h"

#include <algorithm>
#include <cstring>

#include "core/dates.h"
#include "core/extras.h"
#include "core/records.h"
#include "core/text.h"
#include "core/unicode.h"

namespace norv {

// ---------------------------------------------------------------------------------
// Tables

std::vector<FindFieldItem> FindFieldItems(const CoreState& c, FindKind kind) {
  // A FindRow stores a position in this list, not a field code, so the order matters:
  // EasyFindCriteria counts on First Name at 0, Family Name at 1 and REFN at 3. Relationship codes
  // are 40 plus the field number, which PrepareRows takes off again: 42 becomes field 2.
  const std::string christening = c.language.LanguageLabel[7];
  std::vector<FindFieldItem> items = {
      {"First Name", 4, FieldKind::Person},
      {"Family Name", 3, FieldKind::Person},
      {"Sex", 1, FieldKind::Person},
      {"REFN", 21, FieldKind::Person},
      {"Title", 12, FieldKind::Person},
      {"Date of Birth", 2, FieldKind::Person},
      {"Place of Birth", 7, FieldKind::Person},
      {"Date of Death", 5, FieldKind::Person},
      {"Place of Death", 8, FieldKind::Person},
      {"Cause of Death", 22, FieldKind::Person},
      {"Date of " + christening, 10, FieldKind::Person},
      {"Place of " + christening, 11, FieldKind::Person},
      {"Date of Burial", 6, FieldKind::Person},
      {"Place of Burial", 9, FieldKind::Person},
      {"Religion", 15, FieldKind::Person},
      {"Occupation", 16, FieldKind::Person},
      {"Address", 13, FieldKind::Person},
      {"Phone", 14, FieldKind::Person},
      {"AFN", 24, FieldKind::Person},
      {"Notes", fcPersonNotes, FieldKind::Person},
      {"Date of Marriage", 42, FieldKind::Relationship},
      {"Place of Marriage", 43, FieldKind::Relationship},
      {"Divorced", 41, FieldKind::Relationship},
      {"Date of Divorce", 46, FieldKind::Relationship},
      {"Place of Divorce", 47, FieldKind::Relationship},
      {"Marriage Notes", fcRelationshipNotes, FieldKind::Relationship},
  };
  // These follow the 26 shared items, so position 26 is the spouse's first name in a person find
  // but the blank item in a marriage find. The spouse items reuse person codes 4 and 3; their kind
  // alone tells PrepareRows whose record to test.
  if (kind == FindKind::Person) {
    items.push_back({"Spouse First Name", 4, FieldKind::Spouse});
    items.push_back({"Spouse Family Name", 3, FieldKind::Spouse});
    items.push_back({"Any LDS data", fcLdsData, FieldKind::Lds});
  }
  // Choosing the blank item switches a row off, because PrepareRows skips the kind None.
  items.push_back({" ", fcNone, FieldKind::None});
  return items;
}

std::string PlaceSourceFieldCaption(FindKind kind, int row) {
  switch (row) {
    case 0: return kind == FindKind::Source ? "Source" : "Place";
    case 1: return "Event";
    default: return "Date of Event";
  }
}

const char* ConditionCaption(int code) {
  // The condition code is the index, so the order must follow the codes; the bound of 8 has to
  // grow with the array.
  static constexpr const char* captions[] = {
      "starts with",         "contains",           "does not contain",
      "between (and includes)", "greater or equal to", "less or equal to",
      "equal to",            "is empty",           "is not empty"};
  return code >= 0 && code <= 8 ? captions[code] : "";
}

// The codes are the dates of birth, death, burial, christening, marriage and divorce. PrepareRows
// converts the values of such a field with DateTextToStored and drops the row if its condition is
// one of the first three, which work on text patterns.
bool IsDateField(int fieldCode) {
  switch (fieldCode) {
    case 2: case 5: case 6: case 10: case 42: case 46: return true;
    default: return false;
  }
}

// Place and source finds have fixed rows, so there the position decides and the field code is
// ignored.
bool IsDateRow(FindKind kind, int row, int fieldCode) {
  if (kind == FindKind::Place || kind == FindKind::Source) return row == 2;
  return IsDateField(fieldCode);
}

// The first condition returned is also the default that DefaultCriteria takes: "starts with" for a
// text field, "between" for a date. The loop needs the condition codes to be consecutive, with the
// three text-pattern conditions before "between".
std::vector<OfferedCondition> OfferedConditions(int fieldCode, bool dateRow) {
  if (fieldCode == fcPersonNotes || fieldCode == fcRelationshipNotes)
    return {{ccContains, ConditionCaption(ccContains)}};
  if (fieldCode == fcLdsData) return {{ccStartsWith, LdsConditionCaption}};
  std::vector<OfferedCondition> out;
  for (int code = dateRow ? ccBetween : ccStartsWith; code <= ccIsNotEmpty; ++code)
    out.push_back({code, ConditionCaption(code)});
  return out;
}

// Says which of the two value boxes a row needs. Row 1 of a place or source find chooses the event
// and so has none; "between" needs both, and the two emptiness conditions need none.
ValueBoxes ValueBoxesFor(FindKind kind, int row, int conditionCode) {
  if ((kind == FindKind::Place || kind == FindKind::Source) && row == 1) return {};
  if (conditionCode == ccBetween) return {true, true};
  if (conditionCode == ccIsEmpty || conditionCode == ccIsNotEmpty) return {};
  return {true, false};
}

std::vector<std::string> SortCaptions(FindKind kind) {
  switch (kind) {
    case FindKind::Person:
      return {"Family Name", "First Name", "Date of Birth", "Birthday", "Date of Death",
              "Person Number"};
    case FindKind::Marriage: return {"Family Name", "Date of Marriage"};
    case FindKind::Place:
      return {"Place (then date)", "Date (then place)", "Place (then family name)",
              "Family Name (then place)"};
    case FindKind::Source:
      return {"Source (then date)", "Date (then source)", "Source (then family name)",
              "Family Name (then source)"};
    default: return {};
  }
}

// Translates a position in SortCaptions into a sort order, so both switches must change together.
// "Person Number" at position 5 is unsorted because PersonFind already walks in number order; the
// place and source positions 0 to 3 become orders 8 to 11.
int SortOrderFor(FindKind kind, int position) {
  switch (kind) {
    case FindKind::Person: return position == 5 ? soUnsorted : position + 1;
    case FindKind::Marriage: return position == 1 ? soDateOfMarriage : soFamilyName;
    case FindKind::Place:
    case FindKind::Source: return position + 8;
    default: return soUnsorted;
  }
}

// The position is the number that Run clamps to 0..9 and casts to SpecialChoice, so a new caption
// also needs that limit raised.
std::vector<std::string> SpecialCaptions() {
  return {"",        "Current Person", "Descendants",     "Descendants and spouses",
          "Ancestors", "Ancestor Roots", "Roots",         "Unrelated",
          "Split no Spouse", "Remaining"};
}

// Gives the event's index in the language labels; these are not in event-code order, so each one
// is mapped by hand.
int EventLabel(int eventCode) {
  switch (eventCode) {
    case ecBirth: return 1;
    case ecDeath: return 2;
    case ecBurial: return 4;
    case ecChristening: return 7;
    case ecMarriage: return 8;
    case ecDivorce: return 15;
    default: return 0;
  }
}

// After "Any" the captions run in event-code order, which lets PreparePlaceRows get from a
// position to its code by adding 2.
std::vector<std::string> EventCaptions(const CoreState& c) {
  std::vector<std::string> out = {"Any"};
  for (int code = ecBirth; code <= ecDivorce; ++code)
    out.push_back(c.language.LanguageLabel[static_cast<std::size_t>(EventLabel(code))]);
  return out;
}

FindCriteria DefaultCriteria(const CoreState& c, FindKind kind) {
  FindCriteria k;
  k.Kind = kind;
  // Row 1 keeps its defaults because it holds the event choice. "Between" with two empty boxes
  // counts as no date test, so these defaults do not restrict by date.
  if (kind == FindKind::Place || kind == FindKind::Source) {
    k.Rows[0].Condition = ccStartsWith;
    k.Rows[2].Condition = ccBetween;
    return k;
  }
  // DefaultFieldItems holds list positions, so each is looked up for its field code before a
  // condition can be chosen.
  const auto items = FindFieldItems(c, kind);
  for (std::size_t r = 0; r < 3; ++r) {
    k.Rows[r].Field = DefaultFieldItems[r];
    const int code = items[static_cast<std::size_t>(DefaultFieldItems[r])].FieldCode;
    k.Rows[r].Condition = OfferedConditions(code, IsDateField(code)).front().Code;
  }
  return k;
}

// Builds an ordinary person find from the three texts. An empty text leaves its row out, so with
// all three empty every marked person is found.
FindCriteria EasyFindCriteria(const CoreState& c, std::string_view firstName,
                              std::string_view familyName, std::string_view refn) {
  FindCriteria k = DefaultCriteria(c, FindKind::Person);
  k.Sort = 1;  // "First Name"
  k.Rows[0] = {0, ccStartsWith, std::string(firstName.substr(0, EasyFirstNameCapacity)), {}};
  k.Rows[1] = {1, ccStartsWith, std::string(familyName.substr(0, EasyFamilyNameCapacity)), {}};
  k.Rows[2] = {3, ccStartsWith, std::string(refn.substr(0, EasyRefnCapacity)), {}};
  k.ValueLimit = EasyFirstNameCapacity;
  return k;
}

FindCriteria WithLdsPreselection(const CoreState& c, FindCriteria criteria) {
  if (criteria.Kind != FindKind::Person) return criteria;
  // The position is searched for rather than fixed, since it depends on how many items come before
  // it. The third row is replaced whatever it held; the condition is only a filler, as an LDS
  // row's condition is not looked at.
  const auto items = FindFieldItems(c, FindKind::Person);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].Kind == FieldKind::Lds) criteria.Rows[2] = {static_cast<int>(i), ccStartsWith, {}, {}};
  return criteria;
}

// ---------------------------------------------------------------------------------
// The search

namespace {

// A row's texts come from records in place: Windows-1252 bytes, or UTF-8 where the field
// has a true text.
struct FieldView {
  std::string_view text;
  bool utf8 = false;
};

// The Windows-1252 bytes whose folded form has ASCII in it that the pattern has too.
std::string FoldingInto(std::string_view pattern) {
  std::string bytes;
  for (unsigned b = 0x80; b < 0x100; ++b) {
    if (!FoldsToAscii()[b]) continue;
    const char byte = static_cast<char>(b);
    const std::string folded = FoldCase(FromWindows1252(std::string_view(&byte, 1)));
    if (std::any_of(folded.begin(), folded.end(),
                    [&](char c) { return static_cast<unsigned char>(c) < 0x80 && pattern.find(c) != std::string_view::npos; }))
      bytes += byte;
  }
  return bytes;
}

bool AsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
unsigned char LowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

struct Row {
  bool active = false;
  FieldKind kind = FieldKind::None;
  int field = 0;  // person 1..33, 34 notes; relationship 1..12, 13 notes; spouse 3, 4
  int code = 0;
  bool collate = false;  // a text that is no date: ranges go by the collation
  // ASCII values set against texts without a collation: a Windows-1252 text is compared as
  // it is, its bytes above 0x7F ordering against ASCII as those of its UTF-8 form would.
  bool asciiValues = false;
  // Codes 0 to 2: the case-folded pattern, and when it is ASCII its lower- and upper-case
  // forms for the search over bytes. Codes 3 to 6: the values (UTF-8 texts, stored dates)
  // and for a collated row their collation keys.
  std::string folded;
  bool asciiPattern = true;
  std::string v1, v2;
  std::string key1, key2;
  std::array<std::uint8_t, 256> shift{};
  // The Windows-1252 bytes that fold to ASCII letters of the pattern (ß, when it has an
  // s): only a text with one of them needs folding for an ASCII pattern.
  std::string foldsToAscii;
  mutable std::string scratch;

  void BuildShift() {
    // For each byte, shift holds the distance from its last place in the pattern to the pattern's
    // end; later places overwrite earlier ones. For "anna" that is a = 0, n = 1 and 4 for a byte
    // not in it. Distances are capped at 255 to fit a byte, which only makes a long pattern move
    // more slowly and never skips a match.
    const std::size_t m = v1.size();
    const auto cap = static_cast<std::uint8_t>(std::min<std::size_t>(m, 255));
    shift.fill(cap);
    for (std::size_t j = 1; j <= m; ++j)
      shift[static_cast<unsigned char>(v1[j - 1])] = static_cast<std::uint8_t>(std::min<std::size_t>(m - j, 255));
    for (std::size_t j = 1; j <= m; ++j)
      shift[static_cast<unsigned char>(v2[j - 1])] = static_cast<std::uint8_t>(std::min<std::size_t>(m - j, 255));
  }

  // ContainsSearch: a Boyer-Moore-Horspool search of the ASCII pattern in which a letter
  // and its capital are equal. A byte above 0x7F never matches, as no pattern byte is.
  bool Contains(std::string_view t) const {
    const std::size_t m = v1.size(), n = t.size();
    if (m == 0) return true;
    if (n < m) return false;
    const auto* text = reinterpret_cast<const unsigned char*>(t.data());
    const auto* lo = reinterpret_cast<const unsigned char*>(v1.data());
    const auto* up = reinterpret_cast<const unsigned char*>(v2.data());
    if (m == 1) {
      // One character: the shifts are all 1, so a plain look at every character does it.
      for (std::size_t i = 0; i < n; ++i)
        if (text[i] == lo[0] || text[i] == up[0]) return true;
      return false;
    }
    // Looking for "anna" in "Hanna", the window first ends at index 3: n does not match the last
    // a, shift gives 1, and the window ending at index 4 matches from end to start.
    std::size_t end = m - 1;  // the text position under the pattern's last character
    while (end < n) {
      std::size_t i = m;  // pattern positions still to match, from the end
      std::size_t at = end;
      // The text position is not stepped back after the last match, where it may be 0 and would
      // wrap round.
      while (i > 0 && (text[at] == lo[i - 1] || text[at] == up[i - 1])) {
        --i;
        if (i > 0) --at;
      }
      if (i == 0) return true;
      // Mismatch at pattern position i (1-based) against text[at]: the window's end moves
      // to shift[c] after c, at least m - i + 1 after it.
      const std::size_t s = std::max<std::size_t>(shift[text[at]], m - i + 1);
      // The shift counts from the mismatched byte, not from the window's end, so alone it could
      // leave the window in place or move it back. The minimum of m - i + 1 puts the new end at
      // least one past the old one, which guarantees that the loop finishes.
      end = at + s;
    }
    return false;
  }

  bool StartsWith(std::string_view t) const {
    const std::size_t n = v1.size();
    if (t.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (LowerAscii(static_cast<unsigned char>(t[i])) != static_cast<unsigned char>(v1[i])) return false;
    return true;
  }

  // Starts with or contains the pattern, case folded in every script. Windows-1252 texts
  // searched for an ASCII pattern are searched byte by byte (no byte above 0x7F can match
  // it) unless a byte there folds to ASCII letters; the others are folded first.
  bool Matches(const FieldView& t) const {
    if (!t.utf8 && asciiPattern && foldsToAscii.empty())
      return code == ccStartsWith ? StartsWith(t.text) : Contains(t.text);
    return MatchesFolding(t);
  }

  [[gnu::noinline]] bool MatchesFolding(const FieldView& t) const {
    if (!t.utf8) {
      if (asciiPattern) {
        bool folds = false;
        for (char c : t.text)  // names are short: a look at each byte beats a call
          if (static_cast<unsigned char>(c) >= 0x80 && foldsToAscii.find(c) != std::string::npos) {
            folds = true;
            break;
          }
        if (!folds) return code == ccStartsWith ? StartsWith(t.text) : Contains(t.text);
      } else if (IsAscii(t.text)) {
        return false;  // folded ASCII holds no other letter
      }
    }
    scratch.clear();
    if (t.utf8)
      scratch = FoldCase(t.text);
    else
      AppendFoldedWindows1252(t.text, scratch);
    return code == ccStartsWith ? scratch.starts_with(folded)
                                : scratch.find(folded) != std::string::npos;
  }

  // The text of codes 3 to 8 in UTF-8 (dates are ASCII).
  std::string_view Utf8(const FieldView& t) const {
    if (t.utf8 || IsAscii(t.text)) return t.text;
    scratch = FromWindows1252(t.text);
    return scratch;
  }

  std::string_view Ordered(const FieldView& t) const { return asciiValues ? t.text : Utf8(t); }

  void SetAsciiValues() { asciiValues = !collate && IsAscii(v1) && IsAscii(v2); }

  int Order(std::string_view t, const std::string& value, const std::string& key) const {
    if (!collate) return CompareKeyText(t, value);
    if (t == value) return 0;
    if (int c = CompareKeyText(CollationKey(t), key)) return c;
    return CompareKeyText(t, value);
  }

  bool Passes(const FieldView& t) const {
    switch (code) {
      case ccStartsWith:
      case ccContains: return Matches(t);
      case ccDoesNotContain: return !Matches(t);
      case ccBetween: {
        const std::string_view u = Ordered(t);
        return Order(u, v1, key1) >= 0 && Order(u, v2, key2) <= 0;
      }
      case ccGreaterOrEqual: return Order(Ordered(t), v1, key1) >= 0;
      case ccLessOrEqual: return Order(Ordered(t), v1, key1) <= 0;
      case ccEqual: return Ordered(t) == v1;
      case ccIsEmpty: return t.text.empty();
      case ccIsNotEmpty: return !t.text.empty();
      default: return false;
    }
  }
};

// A text condition's values become the search patterns; an empty value leaves the row out.
void PrepareTextRow(Row& row, std::string_view value) {
  if (value.empty()) {
    row.active = false;
    return;
  }
  row.folded = FoldCase(value);
  row.asciiPattern = IsAscii(row.folded);
  if (row.asciiPattern) {
    row.foldsToAscii = FoldingInto(row.folded);
    row.v1 = row.folded;
    row.v2.resize(row.v1.size());
    for (std::size_t i = 0; i < row.v1.size(); ++i) {
      const auto c = static_cast<unsigned char>(row.v1[i]);
      row.v2[i] = static_cast<char>(AsciiLetter(c) ? c & ~0x20 : c);
    }
    row.BuildShift();
  }
}

// The values of a range or equal condition on a text that is no date.
void PrepareValueRow(Row& row, std::string_view v1, std::string_view v2) {
  row.v1 = Nfc(v1);
  row.v2 = Nfc(v2);
  row.SetAsciiValues();
  if (!row.collate) return;
  row.key1 = CollationKey(row.v1);
  row.key2 = CollationKey(row.v2);
}

// The texts of a packed record that the rows look at, read in place and never past the
// record's own length; where the record's extras give a field a true text, that text.
struct RecordTexts {
  std::array<FieldView, PersonFieldCount + 2> f{};  // [1] the one-character field
  FieldView notes;
  char one = ' ';

  // Fields 1 to limit of a record whose first string starts at header and whose
  // one-character field lies at oneAt; the notes too when limit is fieldCount. Strings
  // past the limit are not even walked. The extras number fields from extrasBase + 1 and
  // the notes as notesField.
  void Read(const std::uint8_t* rec, std::size_t header, std::size_t oneAt,
            std::size_t notesAt, int fieldCount, int limit, const RecordExtras* extras,
            int extrasBase, int notesField) {
    const std::size_t size = GetWord(rec, 0);
    one = static_cast<char>(rec[oneAt]);
    // An unset one-character field holds a blank: it counts as empty.
    f[1] = {one == ' ' || one == '\0' ? std::string_view{}
                                       : std::string_view(reinterpret_cast<const char*>(rec + oneAt), 1)};
    limit = std::min(limit, fieldCount);
    const int count = size > header ? std::min<int>(rec[3], fieldCount) : 1;
    std::size_t pos = header;
    int i = 2;
    const int walk = limit == fieldCount ? count : std::min(count, limit);
    for (; i <= walk; ++i) {
      if (pos >= size) break;
      const std::size_t len = std::min<std::size_t>(rec[pos], size - pos - 1);
      f[static_cast<std::size_t>(i)] = {std::string_view(reinterpret_cast<const char*>(rec + pos + 1), len)};
      pos += 1 + len;
    }
    for (; i <= limit; ++i) f[static_cast<std::size_t>(i)] = {};
    notes = {};
    if (limit == fieldCount && pos < size)
      notes = {std::string_view(reinterpret_cast<const char*>(rec + pos),
                                std::min<std::size_t>(GetWord(rec, notesAt), size - pos))};
    if (!extras || extras->Texts.empty()) return;
    for (const TrueText& t : extras->Texts) {
      FieldView* v = t.Field == notesField ? &notes
                     : t.Field > extrasBase && t.Field - extrasBase <= limit
                         ? &f[static_cast<std::size_t>(t.Field - extrasBase)]
                         : nullptr;
      if (v && !v->utf8 && v->text == t.StandIn) *v = {t.Text, true};
    }
  }
  const FieldView& Field(int i, int notesField) const {
    if (i == notesField) return notes;
    return f[static_cast<std::size_t>(i)];
  }
  // A field in UTF-8, made in room when it is neither ASCII nor a true text.
  std::string_view Text(int i, std::string& room) const {
    const FieldView& v = f[static_cast<std::size_t>(i)];
    if (v.utf8 || IsAscii(v.text)) return v.text;
    room = FromWindows1252(v.text);
    return room;
  }
};

class Search {
 public:
  Search(Session& s, const FindCriteria& k) : s_(s), st_(s.store), x_(s.extras), k_(k) {}

  std::uint32_t Run();

 private:
  void PrepareRows();
  void PreparePlaceRows();
  bool PersonTest(PersonNo n);
  bool RelationshipTest(RelNo r);
  bool SpouseTest(PersonNo p);
  void PersonFind();
  void MarriageFind();
  void PlaceFind();
  void Add(std::uint16_t number, std::uint8_t type, std::string_view date, std::string_view place,
           PersonNo keysOf);

  Session& s_;
  RecordStore& st_;
  const ExtrasStore& x_;
  const FindCriteria& k_;
  std::vector<Row> personRows_, relRows_, spouseRows_;
  Row placeRow_, dateRow_;
  bool lds_ = false;
  // Set by PersonTest and read by RelationshipTest, so the person must be tested before the
  // person's relationships.
  bool personHasLds_ = false;
  // The highest field each kind of test needs. Read stops there, so a find on field 4 does not
  // walk the rest of the strings.
  int personLimit_ = 1, relLimit_ = 1, spouseLimit_ = 1;
  std::array<bool, 9> events_{};  // by EventCode
  RecordTexts texts_;
};

void Search::PrepareRows() {
  const auto items = FindFieldItems(s_, k_.Kind);
  for (std::size_t r = 0; r < k_.Rows.size(); ++r) {
    const FindRow& in = k_.Rows[r];
    if (in.Field < 0 || static_cast<std::size_t>(in.Field) >= items.size()) continue;
    const FindFieldItem& item = items[static_cast<std::size_t>(in.Field)];
    if (item.Kind == FieldKind::None) continue;
    if (item.Kind == FieldKind::Lds) {
      // Whatever the row's condition and value, it switches the LDS test on.
      lds_ = true;
      personLimit_ = PersonFieldCount;
      relLimit_ = RelationshipFieldCount;
      continue;
    }
    Row row;
    row.active = true;
    row.kind = item.Kind;
    row.field = item.FieldCode;
    const bool notes = item.FieldCode == fcPersonNotes || item.FieldCode == fcRelationshipNotes;
    const bool dateRow = IsDateField(item.FieldCode);
    row.code = notes ? ccContains : in.Condition;
    if (row.code < ccStartsWith || row.code > ccIsNotEmpty || (dateRow && row.code < ccBetween))
      continue;
    const std::string_view v1 = CutCharacters(in.Value, k_.ValueLimit);
    const std::string_view v2 = CutCharacters(in.To, k_.ValueLimit);
    if (row.code <= ccDoesNotContain) {
      PrepareTextRow(row, v1);
      if (!row.active) continue;
    } else if (dateRow) {
      row.v1 = DateTextToStored(s_.dates, v1);
      row.v2 = DateTextToStored(s_.dates, v2);
      row.SetAsciiValues();
    } else {
      row.collate = item.FieldCode != 1 && item.FieldCode != 41;  // not Sex or Divorced
      PrepareValueRow(row, v1, v2);
    }
    if (row.kind == FieldKind::Relationship) {
      row.field = row.field == fcRelationshipNotes ? RelationshipFieldCount + 1 : row.field - 40;
      relRows_.push_back(std::move(row));
      relLimit_ = std::max(relLimit_, std::min(relRows_.back().field, RelationshipFieldCount));
      if (relRows_.back().field == RelationshipFieldCount + 1) relLimit_ = RelationshipFieldCount;
    } else if (row.kind == FieldKind::Spouse) {
      spouseLimit_ = std::max(spouseLimit_, row.field);
      spouseRows_.push_back(std::move(row));
    } else {
      personLimit_ = std::max(personLimit_, std::min(row.field, PersonFieldCount));
      if (row.field == fcPersonNotes) personLimit_ = PersonFieldCount;
      personRows_.push_back(std::move(row));
    }
  }
}

void Search::PreparePlaceRows() {
  const FindRow& place = k_.Rows[0];
  placeRow_.code = place.Condition;
  placeRow_.active = placeRow_.code >= ccStartsWith && placeRow_.code <= ccIsNotEmpty;
  const std::string_view v1 = CutCharacters(place.Value, k_.ValueLimit);
  if (placeRow_.active && placeRow_.code <= ccDoesNotContain) {
    PrepareTextRow(placeRow_, v1);
  } else {
    placeRow_.collate = true;
    PrepareValueRow(placeRow_, v1, CutCharacters(place.To, k_.ValueLimit));
  }
  const FindRow& date = k_.Rows[2];
  dateRow_.code = date.Condition;
  dateRow_.active = dateRow_.code >= ccBetween && dateRow_.code <= ccIsNotEmpty &&
                    !(dateRow_.code == ccBetween && date.Value.empty() && date.To.empty());
  dateRow_.v1 = DateTextToStored(s_.dates, CutCharacters(date.Value, k_.ValueLimit));
  dateRow_.v2 = DateTextToStored(s_.dates, CutCharacters(date.To, k_.ValueLimit));
  dateRow_.SetAsciiValues();
  if (k_.Event == AnyEvent) {
    for (int e = ecBirth; e <= ecDivorce; ++e) events_[static_cast<std::size_t>(e)] = true;
  } else if (k_.Event >= 1 && k_.Event <= 6) {
    events_[static_cast<std::size_t>(k_.Event + 2)] = true;
  }
}

bool Search::PersonTest(PersonNo n) {
  const std::uint8_t* rec = st_.PersonAt(n);
  if (!rec) return false;
  if (personRows_.empty() && !lds_) return true;
  texts_.Read(rec, PersonHeaderSize, person_offset::Sex, person_offset::NotesLength,
              PersonFieldCount, personLimit_, x_.Person(n), 0, PersonNotesField);
  for (const Row& row : personRows_)
    if (!row.Passes(texts_.Field(row.field, fcPersonNotes))) return false;
  if (lds_) {
    personHasLds_ = false;
    for (int i = pfDateOfLdsBaptism; i <= pfSourceSealToParents; ++i)
      if (!texts_.f[static_cast<std::size_t>(i)].text.empty()) personHasLds_ = true;
  }
  return true;
}

bool Search::RelationshipTest(RelNo r) {
  const std::uint8_t* rec = st_.RelationshipAt(r);
  if (!rec) return false;
  if (relRows_.empty() && !lds_) return true;
  texts_.Read(rec, RelationshipHeaderSize, rel_offset::Divorced, rel_offset::NotesLength,
              RelationshipFieldCount, relLimit_, x_.Relationship(r), RelationshipFieldBase,
              RelationshipNotesField);
  for (const Row& row : relRows_)
    if (!row.Passes(texts_.Field(row.field, RelationshipFieldCount + 1))) return false;
  if (!lds_ || personHasLds_) return true;
  for (int i = rfDateSealToSpouse; i <= rfSourceSealToSpouse; ++i)
    if (!texts_.f[static_cast<std::size_t>(i)].text.empty()) return true;
  return false;
}

bool Search::SpouseTest(PersonNo p) {
  const std::uint8_t* rec = st_.PersonAt(p);
  // A relationship without a partner (or with a number that has no record) fails.
  if (p == 0 || !rec) return false;
  texts_.Read(rec, PersonHeaderSize, person_offset::Sex, person_offset::NotesLength,
              PersonFieldCount, spouseLimit_, x_.Person(p), 0, PersonNotesField);
  for (const Row& row : spouseRows_)
    if (!row.Passes(texts_.Field(row.field, 0))) return false;
  return true;
}

void Search::Add(std::uint16_t number, std::uint8_t type, std::string_view date,
                 std::string_view place, PersonNo keysOf) {
  CurrentFindEntry e;
  e.Number = number;
  e.Type = type;
  e.EventDate = date;
  e.PlaceOrSource = place;
  SetKeysAndAdd(s_.FindEntries, s_.FindSortOrder, s_.options, e, st_.PersonAt(keysOf),
                x_.Person(keysOf));
}

void Search::PersonFind() {
  // Conditions on relationships, spouses or LDS data need a walk through the person's
  // relationships. One of them must pass, so a person without a relationship fails such a find.
  const bool walk = !relRows_.empty() || !spouseRows_.empty() || lds_;
  // The relationships met in the walk of the person being tested: a damaged file that
  // links a person's list in a circle ends the walk at the first repeat.
  std::vector<PersonNo> seenBy(walk ? 65536 : 0, 0);
  for (unsigned n = 1; n <= st_.PersonScanLimit; ++n) {
    std::uint8_t* rec = st_.PersonAt(n);
    // A blank mark means that the kinship selection left the person out.
    if (!rec || rec[person_offset::Mark] == ' ') continue;
    const auto p = static_cast<PersonNo>(n);
    bool passed = PersonTest(p);
    if (passed && walk) {
      passed = false;
      const bool male = rec[person_offset::Sex] == 'M';
      RelNo r = GetWord(rec, person_offset::FirstSpouseRel);
      for (unsigned steps = 0; r != 0 && !passed && steps < MaxChainSteps; ++steps) {
        const std::uint8_t* rel = st_.RelationshipAt(r);
        if (!rel || seenBy[r] == p) break;
        // The table is indexed by relationship and holds the last person who met it, so it needs
        // no clearing between persons: a relationship seen by person 7 still counts as new for
        // person 9. Person numbers start at 1, which leaves 0 for unseen.
        seenBy[r] = p;
        const PersonNo partner = GetWord(rel, male ? rel_offset::Wife : rel_offset::Husband);
        // Relationship and spouse conditions must hold for the same relationship; a match on one
        // marriage and a spouse from another do not add up.
        if (!relRows_.empty() || lds_) {
          passed = RelationshipTest(r);
          if (passed && !spouseRows_.empty()) passed = SpouseTest(partner);
        } else {
          passed = SpouseTest(partner);
        }
        // Each relationship lies on two lists, the husband's and the wife's, so the next link must
        // be taken from the same side as the person.
        r = GetWord(rel, male ? rel_offset::HusbandNextRel : rel_offset::WifeNextRel);
      }
    }
    if (passed) {
      if (s_.FindSortOrder == soUnsorted) {
        // Persons in number order need no keys.
        s_.FindEntries.Add(p, ecPerson, {}, {}, {});
      } else {
        Add(p, ecPerson, {}, {}, p);
      }
    } else {
      // Marked "F" and blanked after the find in two steps, as one: nothing of the find
      // reads a person's mark after the person's own turn.
      rec[person_offset::Mark] = static_cast<std::uint8_t>(BlankMark);
    }
  }
}

void Search::MarriageFind() {
  for (unsigned n = 1; n <= st_.RelScanLimit; ++n) {
    const std::uint8_t* rec = st_.RelationshipAt(n);
    if (!rec || rec[rel_offset::Mark] == ' ') continue;
    const auto r = static_cast<RelNo>(n);
    if (!RelationshipTest(r)) continue;
    // The Date of Rel, read after the tests (which reuse the text table).
    RecordTexts rel;
    rel.Read(rec, RelationshipHeaderSize, rel_offset::Divorced, rel_offset::NotesLength,
             RelationshipFieldCount, rfDateOfRel, nullptr, RelationshipFieldBase,
             RelationshipNotesField);
    const std::string date(rel.f[rfDateOfRel].text);
    const std::array<std::pair<PersonNo, std::uint8_t>, 2> partners = {
        std::pair{GetWord(rec, rel_offset::Husband), std::uint8_t{ecMarriageHusband}},
        std::pair{GetWord(rec, rel_offset::Wife), std::uint8_t{ecMarriageWife}}};
    for (const auto& [p, type] : partners) {
      if (p == 0 || !st_.PersonAt(p)) continue;  // a number without a record is nobody
      if (!personRows_.empty() && !PersonTest(p)) continue;
      Add(r, type, date, {}, p);
    }
  }
}

void Search::PlaceFind() {
  const bool source = k_.Kind == FindKind::Source;
  struct Event {
    std::uint8_t code;
    int date, place, source;
  };
  static constexpr Event personEvents[] = {
      {ecBirth, pfDateOfBirth, pfPlaceOfBirth, pfSourceOfBirth},
      {ecDeath, pfDateOfDeath, pfPlaceOfDeath, pfSourceOfDeath},
      {ecBurial, pfDateOfBurial, pfPlaceOfBurial, pfSourceOfBurial},
      {ecChristening, pfDateOfChristening, pfPlaceOfChristening, pfSourceOfChristening},
  };
  static constexpr Event relEvents[] = {
      {ecMarriage, rfDateOfRel, rfPlaceOfRel, rfSourceOfRel},
      {ecDivorce, rfDateOfDivorce, rfPlaceOfDivorce, rfSourceOfDivorce},
  };
  auto passes = [&](const FieldView& date, const FieldView& text) {
    return (!placeRow_.active || placeRow_.Passes(text)) && (!dateRow_.active || dateRow_.Passes(date));
  };
  std::string placeRoom, lastRoom, firstRoom;
  const bool anyPersonEvent = events_[ecBirth] || events_[ecDeath] || events_[ecBurial] || events_[ecChristening];
  if (anyPersonEvent) {
    for (unsigned n = 1; n <= st_.PersonScanLimit; ++n) {
      const std::uint8_t* rec = st_.PersonAt(n);
      if (!rec || rec[person_offset::Mark] == ' ') continue;
      texts_.Read(rec, PersonHeaderSize, person_offset::Sex, person_offset::NotesLength,
                  PersonFieldCount, pfSourceOfChristening, x_.Person(static_cast<PersonNo>(n)), 0,
                  PersonNotesField);
      const auto& f = texts_.f;
      // The names in UTF-8 once the person has an entry.
      bool named = false;
      PersonKeys keys{{}, {}, f[pfDateOfBirth].text, f[pfDateOfDeath].text};
      if (s_.options.ShowBapforBirth) {
        if (keys.BirthDate.empty()) keys.BirthDate = f[pfDateOfChristening].text;
        if (keys.DeathDate.empty()) keys.DeathDate = f[pfDateOfBurial].text;
      }
      for (const Event& e : personEvents) {
        if (!events_[e.code]) continue;
        const FieldView& date = f[static_cast<std::size_t>(e.date)];
        const FieldView& place = f[static_cast<std::size_t>(e.place)];
        const FieldView& src = f[static_cast<std::size_t>(e.source)];
        if (date.text.empty() && place.text.empty() && src.text.empty()) continue;
        const FieldView& tested = source ? src : place;
        if (passes(date, tested)) {
          if (!named) {
            keys.LastName = texts_.Text(pfLastName, lastRoom);
            keys.FirstName = texts_.Text(pfFirstName, firstRoom);
            named = true;
          }
          const CurrentFindEntry entry{static_cast<PersonNo>(n), e.code, date.text,
                                       texts_.Text(source ? e.source : e.place, placeRoom),
                                       {}, {}, {}};
          SetKeysAndAdd(s_.FindEntries, s_.FindSortOrder, entry, keys);
        }
      }
    }
  }
  if (!events_[ecMarriage] && !events_[ecDivorce]) return;
  for (unsigned n = 1; n <= st_.RelScanLimit; ++n) {
    const std::uint8_t* rec = st_.RelationshipAt(n);
    if (!rec || rec[rel_offset::Mark] == ' ') continue;
    texts_.Read(rec, RelationshipHeaderSize, rel_offset::Divorced, rel_offset::NotesLength,
                RelationshipFieldCount, rfSourceOfDivorce, x_.Relationship(static_cast<RelNo>(n)),
                RelationshipFieldBase, RelationshipNotesField);
    // No person record belongs to a relationship's event: the family-name keys are the
    // husband's, or the wife's when there is no husband.
    PersonNo keys = GetWord(rec, rel_offset::Husband);
    if (!st_.PersonAt(keys)) keys = GetWord(rec, rel_offset::Wife);
    for (const Event& e : relEvents) {
      if (!events_[e.code]) continue;
      const FieldView& date = texts_.f[static_cast<std::size_t>(e.date)];
      const FieldView& place = texts_.f[static_cast<std::size_t>(e.place)];
      const FieldView& src = texts_.f[static_cast<std::size_t>(e.source)];
      const bool divorced = e.code == ecDivorce && !texts_.f[rfDivorced].text.empty();
      if (!divorced && date.text.empty() && place.text.empty() && src.text.empty()) continue;
      const FieldView& tested = source ? src : place;
      if (passes(date, tested))
        Add(static_cast<RelNo>(n), e.code, date.text,
            texts_.Text(source ? e.source : e.place, placeRoom), keys);
    }
  }
}

std::uint32_t Search::Run() {
  s_.FindKind = static_cast<int>(k_.Kind);
  const bool placeOrSource = k_.Kind == FindKind::Place || k_.Kind == FindKind::Source;
  if (placeOrSource) {
    // The sort order must be set before the scan: Add passes it on for the keys, and PersonFind
    // leaves the keys out when unsorted.
    s_.FindSortOrder = SortOrderFor(k_.Kind, k_.Sort);
    PreparePlaceRows();
  } else {
    s_.FindSortOrder = SortOrderFor(k_.Kind, k_.Sort);
    PrepareRows();
  }
  // Out-of-range choices are brought into 0..9 before the cast. The selection comes before the
  // scans because they skip every record with a blank mark.
  const int special = std::clamp(k_.Special, 0, 9);
  // The selection rewrites every mark first.
  SelectByKinship(st_, SpecialChoice(special), k_.SpecialPerson);
  s_.FindEntries.Clear(true);
  // The scans run up to these limits, so they are brought up to date before the first loop.
  st_.UpdateScanLimits();
  switch (k_.Kind) {
    case FindKind::Person: PersonFind(); break;
    case FindKind::Marriage: MarriageFind(); break;
    case FindKind::Place:
    case FindKind::Source: PlaceFind(); break;
    default: break;
  }
  // Unsorted entries are already in the order of the scan.
  if (s_.FindSortOrder != soUnsorted) s_.FindEntries.Sort(s_.FindEntries.Count(), s_.FindSortOrder);
  s_.FindListCount = s_.FindEntries.Count();
  return s_.FindListCount;
}

}  // namespace

std::uint32_t RunFind(Session& s, const FindCriteria& criteria, const FindRunOptions& options) {
  if (options.LdsPreselection && criteria.Kind == FindKind::Person) {
    // The changed criteria need a variable of their own, because Search keeps only a reference to
    // them.
    const FindCriteria lds = WithLdsPreselection(s, criteria);
    return Search(s, lds).Run();
  }
  return Search(s, criteria).Run();
}

bool FindOk(Session& s, platform::Prompts& prompts, platform::Hourglass& hourglass,
            const FindCriteria& criteria, const FindRunOptions& options) {
  std::uint32_t count;
  {
    // The inner block ends the hourglass scope before a message can be shown.
    platform::HourglassScope busy(hourglass);
    count = RunFind(s, criteria, options);
  }
  // When nothing is found the list's position stays as it was, but the run has already cleared the
  // old entries and rewritten the marks.
  if (count == 0) {
    prompts.Message(NoRecordsSelected, NoRecordsCaption, platform::Buttons::Ok,
                    platform::Icon::Information);
    return false;
  }
  // The new list starts from its top, as positions in the previous one mean nothing here.
  s.FindListTop = 0;
  s.FindListCurrent = 0;
  s.FindScrollPos = 1;
  s.ReloadRequested = true;
  return true;
}

}  // namespace norv
