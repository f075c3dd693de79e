#include "core/dates.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

#include "core/text.h"
#include "core/unicode.h"

namespace norv {

namespace {

constexpr std::size_t kStoredLength = 9;
constexpr std::size_t kTypedLength = 30;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

// The character at 1-based position pos, or a blank past either end: the layout steps
// below address positions that a short text does not have.
char At(const std::string& s, std::size_t pos) {
  return pos >= 1 && pos <= s.size() ? s[pos - 1] : ' ';
}

void SetAt(std::string& s, std::size_t pos, char c) {
  if (pos >= 1 && pos <= s.size()) s[pos - 1] = c;
}

void InsertAt(std::string& s, std::size_t pos, std::string_view what) {
  // Built anew rather than inserted in place: gcc 12 misreads the in-place insert as an
  // overlapping copy (-Wrestrict) once it is inlined.
  const std::size_t at = std::min(pos - 1, s.size());
  std::string out;
  out.reserve(s.size() + what.size());
  out.append(s, 0, at).append(what).append(s, at, std::string::npos);
  s.swap(out);
}

char UpperOf(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Up to the first three characters of a word, upper-cased: what the month names and
// qualifiers are compared with. Words of ASCII, nearly all, need no more than a to z.
struct WordHead {
  char Text[3] = {};
  std::size_t Size = 0;
  std::string Wide;  // a word with other letters: its upper-case head
  explicit WordHead(std::string_view word) {
    if (IsAscii(word.substr(0, 3))) {
      Size = std::min<std::size_t>(word.size(), 3);
      for (std::size_t i = 0; i < Size; ++i) Text[i] = UpperOf(word[i]);
    } else {
      Wide = CutTo(UpperCase(CutTo(word, 3)), 3);
    }
  }
  bool operator==(std::string_view name) const {
    if (!Wide.empty()) return name == Wide;
    return name.size() == Size && (Size < 1 || name[0] == Text[0]) &&
           (Size < 2 || name[1] == Text[1]) && (Size < 3 || name[2] == Text[2]);
  }
};

// Qualifier digit 1 to 6 of a word's head, 0 when it is none of them.
int QualifierDigit(const WordHead& head) {
  if (head.Size != 3) return 0;
  for (int i = 0; i < 6; ++i)
    if (head == QualifierWords[static_cast<std::size_t>(i)]) return i + 1;
  return 0;
}

// A two-character month or day read from a numeric date: a leading "0" becomes a blank.
std::string BlankLeadingZero(std::string part) {
  if (!part.empty() && part[0] == '0') part[0] = ' ';
  return part;
}

// Blanks stand for absent digits; anything else that is not a digit counts as 0 too,
// so a damaged date reads as a number and never as an error.
int DigitsValue(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (IsDigit(c) ? c - '0' : 0);
  return v;
}

std::int16_t ClampToInt16(int v) {
  return static_cast<std::int16_t>(std::clamp<int>(v, std::numeric_limits<std::int16_t>::min(),
                                                  std::numeric_limits<std::int16_t>::max()));
}

// The date arithmetic runs on int so that sums of two 16-bit parts cannot overflow; the
// result is clamped back into DateParts.
struct WideParts {
  int Year = 0;
  int Month = 0;
  int Day = 0;
};

void NormaliseMonths(WideParts& p) {
  if (p.Month < 0) {
    int years = (-p.Month + 11) / 12;
    p.Year -= years;
    p.Month += years * 12;
  }
  if (p.Month > 11) {
    p.Year += p.Month / 12;
    p.Month %= 12;
  }
}

// Each pass of the day loops moves at least 28 days, and the parts are bounded by the
// 16-bit range (plus one addition), so they end after a few thousand passes at most.
void NormaliseWide(WideParts& p) {
  NormaliseMonths(p);
  while (p.Day < 0) {
    --p.Month;
    if (p.Month < 0) {
      --p.Year;
      p.Month = 11;
      p.Day += 31;
    } else {
      p.Day += DaysInMonth(p.Year, p.Month);
    }
  }
  while (p.Day > DaysInMonth(p.Year, p.Month)) {
    p.Day -= DaysInMonth(p.Year, p.Month);
    ++p.Month;
    NormaliseMonths(p);
  }
}

DateParts Narrow(const WideParts& p) {
  return {ClampToInt16(p.Year), ClampToInt16(p.Month), ClampToInt16(p.Day)};
}

DateParts CombineParts(DateParts a, DateParts b, int sign) {
  WideParts p{a.Year + sign * b.Year, a.Month + sign * b.Month, a.Day + sign * b.Day};
  NormaliseWide(p);
  return Narrow(p);
}

// Day of the week of a proleptic Gregorian date, 0 for Sunday.
int Weekday(int year, int month, int day) {
  static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) --year;
  int w = (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
  return w < 0 ? w + 7 : w;
}

// Steps 1 and 3 of the day-month-year layouts, at positions p and p + 1: the component
// becomes two right-aligned characters.
void AlignPair(std::string& s, std::size_t p, char sep) {
  if (At(s, p) == sep) InsertAt(s, p, "  ");
  if (At(s, p + 1) == sep) InsertAt(s, p, " ");
  if (At(s, p + 1) == ' ') {
    SetAt(s, p + 1, At(s, p));
    SetAt(s, p, ' ');
  }
}

void EnsureSeparator(std::string& s, std::size_t p, char sep) {
  if (At(s, p) != sep) InsertAt(s, p, std::string(1, sep));
}

}  // namespace

bool IsUsableDateSeparator(char c) {
  auto u = static_cast<unsigned char>(c);
  // Control characters are blanks too here: none of them can be typed between numbers.
  if (u <= 0x20 || u == 0x7F) return false;
  if (IsDigit(c) || IsUpperLetter(c) || (c >= 'a' && c <= 'z')) return false;
  return true;
}

void SetParseMonthsFromDisplay(DateContext& ctx) {
  for (std::size_t i = 1; i <= 12; ++i)
    ctx.ParseMonthNames[i] = CutTo(UpperCase(ctx.DisplayMonthNames[i]), 3);
  ctx.ParseMonthNames[13].clear();
}

void SetGedcomParseMonths(DateContext& ctx) {
  static constexpr const char* kEnglish[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  for (std::size_t i = 1; i <= 12; ++i) ctx.ParseMonthNames[i] = kEnglish[i - 1];
  ctx.ParseMonthNames[13] = "???";
}

std::string_view FormatDateTo(const DateContext& ctx, std::string_view stored,
                              char (&out)[FormattedDateCapacity]) {
  if (stored.empty()) return {};
  char s[kStoredLength];
  const std::size_t have = std::min(stored.size(), kStoredLength);
  std::copy_n(stored.data(), have, s);
  std::fill(s + have, s + kStoredLength, ' ');

  switch (s[8]) {
    case '5':
      return "SUBMITTED";
    case '6':
      return "CLEARED";
    default:
      break;
  }
  // "ABT " and "dd mmm yyyy": 15 characters at the most.
  std::size_t n = 0;
  // A blank, or a damaged qualifier that names no word, leaves the date alone.
  if (s[8] >= '1' && s[8] <= '4') {
    std::copy_n(QualifierWords[static_cast<std::size_t>(s[8] - '1')], 3, out);
    out[3] = ' ';
    n = 4;
  }
  out[n++] = s[6] == '0' ? ' ' : s[6];
  out[n++] = s[7];
  out[n++] = ' ';
  int month = (s[4] == '1' ? 10 : 0) + (IsDigit(s[5]) ? s[5] - '0' : 0);
  // The names are three-character texts; a longer one from a language file is cut so
  // that the date keeps its fixed layout.
  std::string_view name;
  if (month >= 1 && month <= 12) name = ctx.DisplayMonthNames[static_cast<std::size_t>(month)];
  std::size_t characters = 3;
  if (!IsAscii(name)) {
    name = CutCharacters(name, 3);
    characters = CharacterCount(name);
  } else {
    name = name.substr(0, 3);
    characters = name.size();
  }
  std::copy_n(name.data(), name.size(), out + n);
  n += name.size();
  for (; characters < 3; ++characters) out[n++] = ' ';
  out[n++] = ' ';
  std::copy_n(s, 4, out + n);
  n += 4;
  return std::string_view(out, n);
}

std::string FormatDate(const DateContext& ctx, std::string_view stored) {
  char out[FormattedDateCapacity];
  return std::string(FormatDateTo(ctx, stored, out));
}

std::string ParseTextDate(const DateContext& ctx, std::string_view text) {
  char out[kStoredLength];
  std::fill_n(out, kStoredLength, ' ');
  bool seenDay = false, seenMonth = false, seenQualifier = false;
  const std::size_t size = text.size();
  std::size_t pos = 0;
  while (true) {
    while (pos < size && text[pos] == ' ') ++pos;
    if (pos == size) break;
    const std::size_t begin = pos;
    while (pos < size && text[pos] != ' ') ++pos;
    const std::string_view word = text.substr(begin, pos - begin);

    if (IsDigit(word[0])) {
      // The number ends at its first or second character that is not a digit.
      std::size_t len = word.size();
      if (len >= 3 && !IsDigit(word[2])) len = 2;
      if (len >= 2 && !IsDigit(word[1])) len = 1;
      if (seenDay || seenMonth || len > 2) {
        // Right-aligned in four places; anything but a digit there is an absent digit.
        const std::size_t lead = len < 4 ? 4 - len : 0;
        for (std::size_t i = lead; i < 4; ++i) {
          char c = word[i - lead];
          out[i] = IsDigit(c) ? c : ' ';
        }
        break;  // the year ends the date: later words are ignored
      }
      if (len == 1) {
        out[7] = word[0];
      } else {
        out[6] = word[0];
        out[7] = word[1];
      }
      seenDay = true;
      continue;
    }

    const WordHead head(word);
    if (!seenDay && !seenMonth && !seenQualifier) {
      if (int q = QualifierDigit(head)) {
        out[8] = static_cast<char>('0' + q);
        seenQualifier = true;
      }
    }
    for (int i = 1; i <= 12; ++i) {
      if (head == ctx.ParseMonthNames[static_cast<std::size_t>(i)]) {
        out[4] = i >= 10 ? '1' : ' ';
        out[5] = static_cast<char>('0' + i % 10);
        seenMonth = true;
      }
    }
  }
  std::size_t n = kStoredLength;
  while (n > 0 && out[n - 1] == ' ') --n;
  return std::string(out, n);
}

std::string ParseNumericDate(const DateContext& ctx, std::string_view text) {
  std::string s = TrimBoth(CutTo(text, kTypedLength));
  if (s.empty()) return {};
  const char sep = ctx.DateSeparator;

  std::size_t run = 0;
  while (run < s.size() && IsUpperLetter(s[run])) ++run;
  std::string qualifier = PadRight(s.substr(0, run), 3);
  std::size_t rest = s.find_first_not_of(' ', run);
  s.erase(0, rest == std::string::npos ? s.size() : rest);
  s.append(10, ' ');

  const bool yearLast = ctx.DateOrder == '0' || ctx.DateOrder == '1';
  if (yearLast) {
    AlignPair(s, 1, sep);
    EnsureSeparator(s, 3, sep);
    AlignPair(s, 4, sep);
    EnsureSeparator(s, 6, sep);
    if (At(s, 7) != ' ' && At(s, 8) != ' ' && At(s, 9) == ' ' && At(s, 10) == ' ')
      InsertAt(s, 7, "19");
  } else {
    if (At(s, 1) == sep) InsertAt(s, 1, "    ");
    if (At(s, 2) == sep) InsertAt(s, 1, "   ");
    if (At(s, 3) == sep) InsertAt(s, 1, "  ");
    if (At(s, 4) == sep) InsertAt(s, 1, " ");
    EnsureSeparator(s, 5, sep);
    AlignPair(s, 6, sep);
    EnsureSeparator(s, 8, sep);
    if (At(s, 10) == ' ') {
      SetAt(s, 10, At(s, 9));
      SetAt(s, 9, ' ');
    }
  }
  s.resize(10, ' ');

  std::string year, month, day;
  if (yearLast) {
    year = s.substr(6, 4);
    month = ctx.DateOrder == '0' ? s.substr(0, 2) : s.substr(3, 2);
    day = ctx.DateOrder == '0' ? s.substr(3, 2) : s.substr(0, 2);
  } else {
    year = s.substr(0, 4);
    month = s.substr(5, 2);
    day = s.substr(8, 2);
  }
  std::string out = year + BlankLeadingZero(month) + BlankLeadingZero(day);
  // Whatever the layout left that is not a digit (a separator, a stray letter) would
  // break the sort order and the arithmetic of the stored form: it is an absent digit.
  for (char& c : out)
    if (!IsDigit(c)) c = ' ';
  out += ' ';
  if (int q = QualifierDigit(WordHead(qualifier))) out[8] = static_cast<char>('0' + q);
  return TrimRight(out);
}

namespace {

// The stored date of a typed text before it is shown: what NormaliseDateText formats.
// The approximate dates other programs write: "c. 1850", "ca 1850", "circa 1850" and
// "1850?" are "ABT 1850", and so is "about 1850", whose first three letters are no
// qualifier. Other texts are returned as they are.
std::string WithAboutForCirca(std::string_view text) {
  std::string t = TrimBoth(text);
  bool about = false;
  if (!t.empty() && t.back() == '?') {
    t.pop_back();
    about = true;
  }
  const std::size_t end = t.find(' ');
  std::string first = UpperAscii(t.substr(0, end));
  if (first == "C." || first == "CA" || first == "CA." || first == "CIRCA" || first == "C" ||
      first == "ABOUT" || first == "?") {
    t = end == std::string::npos ? std::string() : TrimBoth(t.substr(end));
    about = true;
  }
  if (!about || t.empty()) return std::string(text);
  return "ABT " + t;
}

// Month words of the common European languages as users type them, full, abbreviated
// and in the forms dates use (Polish and Czech genitives, Finnish partitives), folded:
// upper case, Latin letters without marks. Czech "cer" is left out: it begins both June
// and July.
constexpr const char* kMonthWords[12] = {
    "JANUARY JAN JANVIER JANV JANUAR JANNER JAN ENERO ENE GENNAIO GEN JANUARI JANEIRO "
    "STYCZEN STYCZNIA STY LEDEN LEDNA LED TAMMIKUU TAMMIKUUTA TAMMIK TAMMI",
    "FEBRUARY FEB FEBR FEVRIER FEVR FEV FEBRUAR FEBER FEBRERO FEBBRAIO FEBRUARI FEVEREIRO "
    "LUTY LUTEGO LUT UNOR UNORA UNO HELMIKUU HELMIKUUTA HELMIK HELMI",
    "MARCH MAR MARS MARZ MRZ MARZO MAART MRT MARCO MARTS MARZEC MARCA BREZEN BREZNA BRE "
    "MARCIUS MARC MAALISKUU MAALISKUUTA MAALISK MAALIS",
    "APRIL APR AVRIL AVR ABRIL ABR APRILE KWIECIEN KWIETNIA KWI DUBEN DUBNA DUB APRILIS "
    "HUHTIKUU HUHTIKUUTA HUHTIK HUHTI",
    "MAY MAI MAYO MAGGIO MAG MEI MAIO MAJ MAJA KVETEN KVETNA KVE MAJUS TOUKOKUU TOUKOKUUTA "
    "TOUKOK TOUKO",
    "JUNE JUN JUIN JUNI JUNIO GIUGNO GIU JUNHO CZERWIEC CZERWCA CZE CERVEN CERVNA CVN JUNIUS "
    "KESAKUU KESAKUUTA KESAK KESA",
    "JULY JUL JUILLET JUIL JULI JULIO LUGLIO LUG JULHO LIPIEC LIPCA LIP CERVENEC CERVENCE CVC "
    "JULIUS HEINAKUU HEINAKUUTA HEINAK HEINA",
    "AUGUST AUG AOUT AGOSTO AGO AUGUSTUS AUGUSTI SIERPIEN SIERPNIA SIE SRPEN SRPNA SRP "
    "AUGUSZTUS ELOKUU ELOKUUTA ELOK ELO",
    "SEPTEMBER SEP SEPT SEPTEMBRE SEPTIEMBRE SETIEMBRE SETTEMBRE SET SETEMBRO WRZESIEN "
    "WRZESNIA WRZ ZARI ZAR SZEPTEMBER SZEPT SYYSKUU SYYSKUUTA SYYSK SYYS",
    "OCTOBER OCT OCTOBRE OKTOBER OKT OCTUBRE OTTOBRE OTT OUTUBRO OUT PAZDZIERNIK PAZDZIERNIKA "
    "PAZ RIJEN RIJNA RIJ LOKAKUU LOKAKUUTA LOKAK LOKA",
    "NOVEMBER NOV NOVEMBRE NOVIEMBRE NOVEMBRO LISTOPAD LISTOPADA LISTOPADU LIS MARRASKUU "
    "MARRASKUUTA MARRASK MARRAS",
    "DECEMBER DEC DECEMBRE DEZEMBER DEZ DICIEMBRE DIC DICEMBRE DEZEMBRO DESEMBER DES "
    "GRUDZIEN GRUDNIA GRU PROSINEC PROSINCE PRO JOULUKUU JOULUKUUTA JOULUK JOULU",
};

// Words that carry nothing in a date and go without a question: "3rd of April",
// "3 de abril de 1901", "le 1er mai", "den 3 april".
constexpr std::string_view kFillerWords[] = {"ST", "ND", "RD", "TH", "OF", "DE",
                                             "DEL", "LE", "ER", "DEN"};

// A letter of a typed word: a to z, and any byte above 0x7F, which is part of an
// accented letter whether the text is UTF-8 or Windows-1252.
bool IsWordByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) > 0x7F;
}

// A word compared with the month words: upper case in Latin letters without marks. The
// folding reads the bytes as UTF-8 where they are valid UTF-8 and as Windows-1252 where
// not, so "M\xC3\xA4rz" and "M\xE4rz" both give "MARZ".
std::string FoldedWord(std::string_view word) {
  return UpperAscii(IsAscii(word) ? word : std::string_view(LatinAscii(word)));
}

// Month 1 to 12 of a folded word in the table, 0 when it is none.
int TableMonth(std::string_view folded) {
  if (folded.empty() || folded.size() > 12) return 0;
  for (int m = 0; m < 12; ++m) {
    std::string_view words = kMonthWords[m];
    while (!words.empty()) {
      const std::size_t end = std::min(words.find(' '), words.size());
      if (words.substr(0, end) == folded) return m + 1;
      words.remove_prefix(std::min(end + 1, words.size()));
    }
  }
  return 0;
}

// The letter words of a typed text: each run of word bytes, without a dot after it.
struct TypedWord {
  std::size_t Begin = 0;
  std::size_t End = 0;    // past the last letter
  std::size_t After = 0;  // past the letters and one dot that follows them
};

std::vector<TypedWord> LetterWords(std::string_view text) {
  std::vector<TypedWord> words;
  for (std::size_t i = 0; i < text.size();) {
    if (!IsWordByte(text[i])) {
      ++i;
      continue;
    }
    TypedWord w;
    w.Begin = i;
    while (i < text.size() && IsWordByte(text[i])) ++i;
    w.End = i;
    if (i < text.size() && text[i] == '.') ++i;
    w.After = i;
    words.push_back(w);
  }
  return words;
}

// Month 1 to 12 that a typed word names in the user's own month names or in another
// language, 0 when none. The user's own names win where a language differs.
int TypedMonth(const DateContext& ctx, std::string_view word) {
  const std::string folded = FoldedWord(word);
  for (int i = 1; i <= 12; ++i) {
    const std::string& own = ctx.ParseMonthNames[static_cast<std::size_t>(i)];
    if (!own.empty() && (UpperAscii(word) == own || FoldedWord(own) == folded)) return i;
  }
  return TableMonth(folded);
}

// The typed text with every month word of another language replaced by the user's own
// month name, standing apart from its neighbours: the word parse reads three letters of
// the language's names only, and would take "avril" for nothing and "marraskuu"
// (November) for March.
std::string WithOwnMonthNames(const DateContext& ctx, std::string_view text) {
  std::string out;
  std::size_t done = 0;
  for (const TypedWord& w : LetterWords(text)) {
    const int month = TypedMonth(ctx, text.substr(w.Begin, w.End - w.Begin));
    if (month == 0) continue;
    const std::string& own = ctx.ParseMonthNames[static_cast<std::size_t>(month)];
    if (own.empty()) continue;
    out.append(text.substr(done, w.Begin - done)).append(" ").append(own).append(" ");
    done = w.After;
  }
  if (done == 0) return std::string(text);
  out.append(text.substr(done));
  return out;
}

// The stored date of an ISO date ("1901-04-03", "1901-04"), after a qualifier or not:
// read so in every locale, whatever its separator and order. Nothing when the text is
// no ISO date.
std::optional<std::string> IsoStored(std::string_view text) {
  std::string t = TrimBoth(text);
  std::size_t run = 0;
  while (run < t.size() && IsUpperLetter(UpperOf(t[run]))) ++run;
  std::string qualifier(t, 0, run);
  std::string_view rest = std::string_view(t).substr(run);
  if (run > 0) {
    if (rest.empty() || rest.front() != ' ') return std::nullopt;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  // Four digits of the year, then one or two of the month and of the day.
  auto digits = [&](std::size_t least, std::size_t most) -> std::optional<std::string> {
    std::size_t k = 0;
    while (k < rest.size() && k < most && IsDigit(rest[k])) ++k;
    if (k < least || (k < rest.size() && IsDigit(rest[k]))) return std::nullopt;
    std::string part(rest.substr(0, k));
    rest.remove_prefix(k);
    return part;
  };
  auto dash = [&] {
    if (rest.empty() || rest.front() != '-') return false;
    rest.remove_prefix(1);
    return true;
  };
  const auto year = digits(4, 4);
  if (!year || !dash()) return std::nullopt;
  const auto month = digits(1, 2);
  if (!month) return std::nullopt;
  std::optional<std::string> day;
  if (!rest.empty()) {
    if (!dash() || !(day = digits(1, 2)) || !rest.empty()) return std::nullopt;
  }
  auto right = [](std::string part, std::size_t width) {
    // Leading zeros are absent digits in the stored form ("0850" is the year 850).
    while (part.size() > 1 && part.front() == '0') part.erase(0, 1);
    return std::string(width - part.size(), ' ') + part;
  };
  std::string out = right(*year, 4) + right(*month, 2) + (day ? right(*day, 2) : "  ") + " ";
  if (int q = QualifierDigit(WordHead(qualifier.substr(0, 3)))) out[8] = static_cast<char>('0' + q);
  return TrimRight(out);
}

std::string StoredOfTyped(const DateContext& ctx, std::string_view typed) {
  const std::string about = WithAboutForCirca(typed);
  if (auto iso = IsoStored(CutTo(about, kTypedLength))) return *iso;
  // Cut before the month words are replaced, so that what counts is what was typed.
  const std::string own = WithOwnMonthNames(ctx, CutTo(about, kTypedLength));
  const std::string_view text = own;
  // The typed text, upper-cased, with room for the blank after a qualifier.
  std::string s(text.size() + 1, ' ');
  std::size_t n = text.size();
  std::transform(text.data(), text.data() + n, s.begin(), UpperOf);
  std::string stored;
  if (IsUsableDateSeparator(ctx.DateSeparator) &&
      std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n), ctx.DateSeparator) >= 2) {
    stored = ParseNumericDate(ctx, std::string_view(s.data(), n));
  } else {
    std::size_t run = 0;
    while (run < n && IsUpperLetter(s[run])) ++run;
    if (run >= 5) {  // 'ABTJAN 1900' -> 'ABT JAN 1900'
      std::copy_backward(s.begin() + 3, s.begin() + static_cast<std::ptrdiff_t>(n),
                         s.begin() + static_cast<std::ptrdiff_t>(n) + 1);
      s[3] = ' ';
      ++n;
    }
    // A blank between every letter and digit that meet: at most one for each character.
    std::string spaced;
    spaced.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0 && ((IsUpperLetter(s[i]) && IsDigit(s[i - 1])) ||
                    (IsDigit(s[i]) && IsUpperLetter(s[i - 1]))))
        spaced += ' ';
      spaced += s[i];
    }
    stored = ParseTextDate(ctx, spaced);
  }
  return stored;
}

}  // namespace

std::string NormaliseDateText(const DateContext& ctx, std::string_view text) {
  return FormatDate(ctx, StoredOfTyped(ctx, text));
}

std::string ShownDate(std::string_view displayText) {
  return TrimBoth(CollapseBlanks(displayText));
}

std::string DateTextToStored(const DateContext& ctx, std::string_view text) {
  return ParseTextDate(ctx, NormaliseDateText(ctx, text));
}

namespace {

// The runs of digits of a text, each without its leading zeros ("04" and "4" are one number).
std::vector<std::string_view> NumbersIn(std::string_view text) {
  std::vector<std::string_view> numbers;
  for (std::size_t i = 0; i < text.size();) {
    if (!IsDigit(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && IsDigit(text[end])) ++end;
    std::string_view run = text.substr(i, end - i);
    while (!run.empty() && run.front() == '0') run.remove_prefix(1);
    numbers.push_back(run);
    i = end;
  }
  return numbers;
}

// The letter words of a typed text that its date would not keep: no qualifier at the
// start, no month name of any language, no word that carries nothing.
std::vector<std::string> DroppedWords(const DateContext& ctx, std::string_view typed) {
  const std::string about = WithAboutForCirca(typed);
  const std::string text = CutTo(about, kTypedLength);
  // An ISO date and one with two separators are read by their numbers: only a qualifier
  // before them counts.
  const bool numeric = IsoStored(text) || (IsUsableDateSeparator(ctx.DateSeparator) &&
                                           std::count(text.begin(), text.end(), ctx.DateSeparator) >= 2);
  std::vector<std::string> dropped;
  bool first = true;
  for (const TypedWord& w : LetterWords(text)) {
    const std::string_view word = std::string_view(text).substr(w.Begin, w.End - w.Begin);
    const WordHead head(word);
    const bool kept = (first && QualifierDigit(head) != 0) ||
                      (!numeric && (TypedMonth(ctx, word) != 0 ||
                                    std::find(std::begin(kFillerWords), std::end(kFillerWords),
                                              UpperAscii(word)) != std::end(kFillerWords) ||
                                    std::any_of(ctx.ParseMonthNames.begin() + 1,
                                                ctx.ParseMonthNames.begin() + 13,
                                                [&](const std::string& m) { return head == m; })));
    if (!kept) dropped.emplace_back(word);
    first = false;
  }
  return dropped;
}

}  // namespace

DateTextLoss NormalisingLoses(const DateContext& ctx, std::string_view typed) {
  if (TrimBoth(typed).empty()) return DateTextLoss::None;
  const std::string stored = DateTextToStored(ctx, typed);
  if (stored.empty()) return DateTextLoss::Everything;
  // The numbers kept are those of the year, the month and the day; the qualifier digit
  // stands for a word, not for digits the user typed.
  const std::string padded = PadRight(stored, kStoredLength);
  struct Kept {
    std::string_view number;
    bool year;
    bool used = false;
  };
  std::vector<Kept> kept;
  for (auto [from, size, year] : {std::tuple{0, 4, true}, {4, 2, false}, {6, 2, false}})
    for (std::string_view n : NumbersIn(std::string_view(padded).substr(from, size)))
      kept.push_back({n, year});
  // Numbers kept as they are first, so that the day of '1 Jan 1901' is not taken for
  // the year 1901 written in two digits.
  std::vector<std::string_view> unmatched;
  for (std::string_view number : NumbersIn(typed)) {
    auto match = std::find_if(kept.begin(), kept.end(),
                              [&](const Kept& k) { return !k.used && k.number == number; });
    if (match == kept.end())
      unmatched.push_back(number);
    else
      match->used = true;
  }
  for (std::string_view number : unmatched) {
    // A two-digit year typed in numbers is stored in the 1900s ('99' as 1999).
    auto match = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) {
      return !k.used && k.year && number.size() <= 2 && k.number.size() == 4 &&
             k.number.starts_with("19") &&
             std::string(2 - number.size(), '0') + std::string(number) == k.number.substr(2);
    });
    if (match == kept.end()) return DateTextLoss::Digits;
    match->used = true;
  }
  return DroppedWords(ctx, typed).empty() ? DateTextLoss::None : DateTextLoss::Words;
}

std::string DateLossWarning(const DateContext& ctx, std::string_view typed) {
  const DateTextLoss loss = NormalisingLoses(ctx, typed);
  const std::string quoted = "\"" + TrimBoth(typed) + "\"";
  switch (loss) {
    case DateTextLoss::None:
      return {};
    case DateTextLoss::Everything:
      return "The date " + quoted +
             " is not understood and would be stored as no date at all. Store it like that?";
    case DateTextLoss::Digits:
    case DateTextLoss::Words:
      break;
  }
  const std::string shown = CollapseBlanks(TrimBoth(NormaliseDateText(ctx, typed)));
  std::string without = "some of the numbers typed";
  if (loss == DateTextLoss::Words) {
    const std::vector<std::string> words = DroppedWords(ctx, typed);
    without = words.size() == 1 ? "the word " : "the words ";
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (i > 0) without += i + 1 == words.size() ? " and " : ", ";
      without += "\"" + words[i] + "\"";
    }
  }
  return "The date " + quoted + " would be stored as \"" + shown + "\", without " + without +
         ". Store it like that?";
}

std::string StoredDateProblem(std::string_view stored) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string s = PadRight(CutTo(stored, kStoredLength), kStoredLength);
  if (s[8] == '5' || s[8] == '6') return {};  // an ordinance status, no date
  const bool hasYear = s.substr(0, 4) != "    ", hasMonth = s.substr(4, 2) != "  ",
             hasDay = s.substr(6, 2) != "  ";
  const int year = DigitsValue(s.substr(0, 4)), month = DigitsValue(s.substr(4, 2)),
            day = DigitsValue(s.substr(6, 2));
  if (hasMonth && (month < 1 || month > 12)) return "there is no month " + std::to_string(month);
  if (!hasDay) return {};
  if (day == 0) return "there is no day 0";
  if (!hasMonth) return day > 31 ? "there is no day " + std::to_string(day) : std::string();
  const std::string name = kMonths[month - 1];
  if (!hasYear) {
    const int most = month == 2 ? 29 : DaysInMonth(2001, month);
    return day > most ? name + " has at most " + std::to_string(most) + " days" : std::string();
  }
  const int days = DaysInMonth(year, month);
  if (day <= days) return {};
  return name + " " + TrimBoth(s.substr(0, 4)) + " has " + std::to_string(days) + " days";
}

std::string ImpossibleDateMessage(const DateContext& ctx, std::string_view typed) {
  std::string problem;
  // The stored form holds four digits of a year: a longer number would be cut silently.
  for (std::string_view number : NumbersIn(typed))
    if (number.size() > 4) problem = "a year has at most four digits";
  if (problem.empty()) problem = StoredDateProblem(StoredOfTyped(ctx, typed));
  if (problem.empty()) return {};
  return "The date \"" + TrimBoth(typed) + "\" is impossible: " + problem + ".";
}

std::string TodayStoredDate(const DateContext& ctx) {
  if (!ctx.TodayOverride.empty()) return ctx.TodayOverride;
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%4d%2d%2d", std::clamp(local.tm_year + 1900, 0, 9999),
                local.tm_mon + 1, local.tm_mday);
  return buf;
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  // 0 is December of the previous year; a month outside the calendar counts as a long
  // one so that no caller can be handed a month without days.
  if (month < 1 || month > 12) return 31;
  return kDays[month - 1];
}

DateParts NormaliseDateParts(DateParts parts) {
  WideParts p{parts.Year, parts.Month, parts.Day};
  NormaliseWide(p);
  return Narrow(p);
}

DateParts AddDateParts(DateParts a, DateParts b) { return CombineParts(a, b, 1); }

DateParts SubtractDateParts(DateParts a, DateParts b) { return CombineParts(a, b, -1); }

DateParts StoredDateToParts(std::string_view stored) {
  std::string s = CutTo(stored, kStoredLength);
  s.resize(8, ' ');
  if (s[4] == ' ' && s[5] == ' ') s[5] = '1';
  if (s[6] == ' ' && s[7] == ' ') s[7] = '1';
  return {static_cast<std::int16_t>(DigitsValue(s.substr(0, 4))),
          static_cast<std::int16_t>(DigitsValue(s.substr(4, 2))),
          static_cast<std::int16_t>(DigitsValue(s.substr(6, 2)))};
}

std::string FormatDifference(DateParts parts) {
  std::string out;
  if (parts.Year != 0) out += std::to_string(parts.Year) + "y";
  if (parts.Month != 0) out += std::to_string(parts.Month) + "m";
  if (parts.Day != 0 || out.empty()) out += std::to_string(parts.Day) + "d";
  return CutTo(out, 20);
}

namespace {

// How much of a date is known: the year alone, the year and month, or the day too.
enum class Precision { Year, Month, Day };

Precision PrecisionOf(std::string_view stored) {
  const std::string s = PadRight(CutTo(stored, kStoredLength), kStoredLength);
  if (s[4] == ' ' && s[5] == ' ') return Precision::Year;
  if (s[6] == ' ' && s[7] == ' ') return Precision::Month;
  return Precision::Day;
}

bool Qualified(std::string_view stored) {
  return stored.size() >= kStoredLength && stored[8] >= '1' && stored[8] <= '4';
}

// The period from the calendar date e to the later calendar date l that, added to e,
// gives l: whole months first (a day past the end of a month stands at its last day),
// then the days, so a day short borrows the days of the month before l's month.
// Nothing for parts that are no calendar date.
std::optional<DateParts> CalendarDifference(DateParts e, DateParts l) {
  auto valid = [](DateParts p) {
    return p.Month >= 1 && p.Month <= 12 && p.Day >= 1 && p.Day <= DaysInMonth(p.Year, p.Month);
  };
  if (!valid(e) || !valid(l)) return std::nullopt;
  long months = (long{l.Year} * 12 + l.Month) - (long{e.Year} * 12 + e.Month);
  int days = l.Day - e.Day;
  if (days < 0 && months > 0) {
    --months;
    const int year = l.Month == 1 ? l.Year - 1 : l.Year;
    const int month = l.Month == 1 ? 12 : l.Month - 1;
    const int before = DaysInMonth(year, month);
    days = before - std::min<int>(e.Day, before) + l.Day;
  }
  if (days < 0 || months < 0) return std::nullopt;
  return DateParts{ClampToInt16(static_cast<int>(months / 12)), static_cast<std::int16_t>(months % 12),
                   static_cast<std::int16_t>(days)};
}

}  // namespace

std::string DateDifference(const DateContext& ctx, std::string_view first,
                           std::string_view second) {
  std::string later = CutTo(first, kStoredLength);
  if (later.empty()) return {};
  std::string earlier = CutTo(second, kStoredLength);
  if (earlier.empty()) earlier = CutTo(TodayStoredDate(ctx), kStoredLength);
  if (earlier > later) std::swap(earlier, later);
  const DateParts l = StoredDateToParts(later), e = StoredDateToParts(earlier);
  const std::optional<DateParts> calendar = CalendarDifference(e, l);
  // Parts that are no calendar date (a damaged field) are counted as the stored form
  // has always been.
  DateParts d = calendar ? *calendar : SubtractDateParts(l, e);
  // As precise as the less precise of the two dates, and approximate when either is.
  const Precision p = std::min(PrecisionOf(later), PrecisionOf(earlier));
  std::string text;
  if (p == Precision::Year) {
    text = std::to_string(d.Year) + "y";
  } else if (p == Precision::Month) {
    if (d.Year != 0) text = std::to_string(d.Year) + "y";
    if (d.Month != 0 || text.empty()) text += std::to_string(d.Month) + "m";
  } else {
    text = FormatDifference(d);
  }
  if (Qualified(later) || Qualified(earlier)) text = "ABT " + text;
  return CutTo(text, 20);
}

std::string FormatLongDate(DateParts parts) {
  static constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  WideParts p{parts.Year, parts.Month, parts.Day};
  NormaliseWide(p);
  if (p.Month == 0) {
    --p.Year;
    p.Month = 12;
  }
  if (p.Day == 0) {
    --p.Month;
    if (p.Month == 0) {
      --p.Year;
      p.Month = 12;
    }
    p.Day = DaysInMonth(p.Year, p.Month);
  }
  p.Year = std::max(p.Year, 1);
  p.Month = std::max(p.Month, 1);
  p.Day = std::clamp(p.Day, 1, DaysInMonth(p.Year, p.Month));  // 29 Feb moved to year 1
  // Years past 9999 are written with all their digits; the weekday formula holds for
  // them as for any other year of the proleptic calendar.
  char buf[72];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d", kWeekdays[Weekday(p.Year, p.Month, p.Day)],
                p.Day, kMonths[p.Month - 1], p.Year);
  return buf;
}

int BirthdayKey(std::string_view stored) {
  std::string s = std::string(stored) + "000000000";
  return DigitsValue(s.substr(4, 5));
}

}  // namespace norv
