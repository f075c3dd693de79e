#include "core/unicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include "core/codepage.h"
#include "support/script_names.h"

namespace norv {
namespace {

TEST(UnicodeTest, NamesOfEveryScriptGetTheirStandInUpperCaseAndFoldedForm) {
  for (const ScriptName& n : ScriptNames()) {
    SCOPED_TRACE(n.script);
    bool standIn = true;
    const std::string cp1252 = ToWindows1252(n.family, &standIn);
    EXPECT_EQ(standIn, !n.fitsWindows1252);
    EXPECT_EQ(FitsWindows1252(n.family), n.fitsWindows1252);
    EXPECT_EQ(Cp1252ToUtf8(cp1252), n.familyStandIn);
    EXPECT_EQ(Cp1252ToUtf8(ToWindows1252(n.given)), n.givenStandIn);
    EXPECT_EQ(UpperCase(n.family), n.familyUpper);
    EXPECT_EQ(FoldCase(n.familyUpper), FoldCase(n.family));
    EXPECT_NE(FoldCase(n.family).find(FoldCase(n.fragment)), std::string::npos);
    EXPECT_EQ(Nfc(n.family), n.family);
  }
}

TEST(UnicodeTest, DecomposedLettersAreComposed) {
  struct Case {
    std::string in, nfc;
  };
  const Case cases[] = {
      {"Dvor\xCC\x8C" "a\xCC\x81k", "Dvo\xC5\x99\xC3\xA1k"},                 // r + caron, a + acute
      {"Nguye\xCC\x82\xCC\x83n", "Nguy\xE1\xBB\x85n"},                        // e + circumflex + tilde
      {"Nguye\xCC\x83\xCC\x82n", "Nguy\xE1\xBA\xBD\xCC\x82n"},               // other order: another letter
      {"A\xCC\x8A" "ngstr\xC3\xB6m", "\xC3\x85ngstr\xC3\xB6m"},                // A + ring
      {"plain", "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(Nfc(c.in), c.nfc) << c.in;
  // A decomposed text that Windows-1252 holds once composed is no stand-in.
  bool standIn = true;
  EXPECT_EQ(ToWindows1252("Jose\xCC\x81", &standIn), "Jos\xE9");
  EXPECT_FALSE(standIn);
}

TEST(UnicodeTest, BytesThatAreNoUtf8AreReadAsWindows1252) {
  // "Müller" in Windows-1252 bytes, a cut sequence, a lone continuation byte, an
  // overlong slash and a surrogate: each byte is one character, none is lost.
  EXPECT_EQ(Nfc("M\xFCller"), "M\xC3\xBCller");
  EXPECT_EQ(ToWindows1252("M\xFCller"), "M\xFCller");
  EXPECT_EQ(Nfc("ab\xC5"), "ab\xC3\x85");
  EXPECT_EQ(Nfc("\x80x"), "\xE2\x82\xAC" "x");
  EXPECT_EQ(Nfc("\xC0\xAF"), "\xC3\x80\xC2\xAF");
  EXPECT_EQ(CharacterCount(Nfc("\xED\xA0\x80")), 3u);
  EXPECT_EQ(UpperCase("m\xFCller"), "M\xC3\x9CLLER");
}

TEST(UnicodeTest, CharactersBelowTheFirstMarkAreTheirOwnNfcInAnyOrder) {
  // IsNfc and ToWindows1252 take a text of characters below U+0300 as NFC without ICU:
  // that holds when none of them may combine with the one before or decompose.
  for (UChar32 cp = 0; cp < 0x300; ++cp) {
    EXPECT_EQ(u_getIntPropertyValue(cp, UCHAR_NFC_QUICK_CHECK), UNORM_YES) << cp;
    EXPECT_EQ(u_getCombiningClass(cp), 0) << cp;
  }
}

TEST(UnicodeTest, IsNfcIsTrueExactlyWhenNfcGivesTheBytesBack) {
  const std::string cases[] = {
      "", "plain", "M\xC3\xBCller", "\xC3\x85ngstr\xC3\xB6m", "\xC5\x92uvre",
      "Jose\xCC\x81",           // e + acute: composes
      "\xE2\x84\xAB",            // the Angstrom sign: another letter in NFC
      "\xD0\x9F\xD1\x83\xD1\x88\xD0\xBA\xD0\xB8\xD0\xBD",  // Cyrillic, NFC
      "Nguy\xE1\xBB\x85n", "\xCA\xBC" "a",  // U+02BC, below the first mark
      "M\xFCller", "ab\xC5", "\xC0\xAF", "\xED\xA0\x80", "\xC3(",  // no UTF-8
  };
  for (const std::string& c : cases) EXPECT_EQ(IsNfc(c), Nfc(c) == c && IsUtf8(c)) << c;
  EXPECT_TRUE(IsNfc("M\xC3\xBCller"));
  EXPECT_FALSE(IsNfc("Jose\xCC\x81"));
  EXPECT_FALSE(IsNfc("\xE2\x84\xAB"));
  EXPECT_FALSE(IsNfc("M\xFCller"));
}

TEST(UnicodeTest, LatinTextGetsTheSameBytesWithAndWithoutMarksToCompose) {
  // Characters below U+0300 are converted one by one; a mark after them, a character
  // Windows-1252 lacks or a byte that is no UTF-8 takes the way through NFC.
  EXPECT_EQ(ToWindows1252("M\xC3\xBCller \xC5\x92uvre \xC5\xA0 \xC6\x92"), "M\xFCller \x8Cuvre \x8A \x83");
  EXPECT_EQ(ToWindows1252("A\xCC\x8Angstr\xC3\xB6m"), "\xC5ngstr\xF6m");
  EXPECT_EQ(ToWindows1252("\xC3\xA9\xE2\x82\xAC"), "\xE9\x80");
  EXPECT_EQ(ToWindows1252("\xE9t\xE9"), "\xE9t\xE9");
  EXPECT_EQ(ToWindows1252("\xC3(\xC3\xA9"), "\xC3(\xE9");  // a lead byte without its second
  bool standIn = false;
  EXPECT_EQ(ToWindows1252("Wa\xC5\x82\xC4\x99sa", &standIn), "Walesa");
  EXPECT_TRUE(standIn);
  // Every character below U+0300 that Windows-1252 holds, alone and before a letter.
  for (char32_t cp = 0x80; cp < 0x300; ++cp) {
    const int b = UnicodeToCp1252(cp);
    if (b < 0) continue;
    std::string text;
    AppendUtf8(text, cp);
    text += 'x';
    standIn = true;
    EXPECT_EQ(ToWindows1252(text, &standIn), std::string(1, static_cast<char>(b)) + "x") << static_cast<unsigned>(cp);
    EXPECT_FALSE(standIn);
  }
}

TEST(UnicodeTest, StandInsAreCutToNothingButLatinAndQuestionMarks) {
  // "?" only where there is no Latin form; marks and joiners left over add nothing.
  EXPECT_EQ(ToWindows1252("\xF0\x9F\x91\x8D"), "?");                                // 👍
  EXPECT_EQ(ToWindows1252("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"), "??");  // 👨‍👩
  EXPECT_EQ(ToWindows1252("\xE2\x82\xAC 5 \xC5\x81"), "\x80 5 L");                  // € 5 Ł: € fits
  EXPECT_EQ(ToWindows1252(""), "");
}

TEST(UnicodeTest, CollationSortsLettersWithMarksByTheirBaseLetter) {
  // In the order the root collation (and every English locale) gives.
  const std::vector<std::string> sorted = {
      "Dvorak",  "Dvo\xC5\x99\xC3\xA1k",  // Dvořák
      "Lukas",   "\xC5\x81ukasz",          // Łukasz after every L...
      "Mazur",                             // ...and before M
      "Oberg",   "\xC3\x96" "berg",        // Öberg
      "Olsen",   "\xC5\xA0" "ebesta",      // Šebesta with S: before Sm
      "SMITH",   "Smith", "Smithson", "Sobota",
      "Sz\xC5\xB1" "cs",                   // Szűcs
      "Zeman",
  };
  std::vector<std::string> shuffled(sorted.rbegin(), sorted.rend());
  std::rotate(shuffled.begin(), shuffled.begin() + 5, shuffled.end());
  std::sort(shuffled.begin(), shuffled.end(), [](const std::string& a, const std::string& b) {
    return CollationKey(a) < CollationKey(b);
  });
  if (CollationLocale() == "root" || CollationLocale().rfind("en", 0) == 0) {
    EXPECT_EQ(shuffled, sorted);
  }
  // Keys of equal texts are equal, and a key never holds a zero byte.
  EXPECT_EQ(CollationKey("Smith"), CollationKey("Smith"));
  EXPECT_EQ(CollationKey("Smith").find('\0'), std::string::npos);
  EXPECT_EQ(CollationKey("Jose\xCC\x81"), CollationKey("Jos\xC3\xA9"));
}

TEST(UnicodeTest, CutCharactersNeverSplitsACharacterOrALetterFromItsMarks) {
  struct Case {
    std::string text;
    std::size_t n;
    std::string cut;
  };
  const Case cases[] = {
      {"\xC5\x81ukasz", 1, "\xC5\x81"},
      {"\xC5\x81ukasz", 0, ""},
      {"\xC5\x81ukasz", 99, "\xC5\x81ukasz"},
      {"\xE6\xAF\x9B\xE6\xB3\xBD\xE4\xB8\x9C", 2, "\xE6\xAF\x9B\xE6\xB3\xBD"},  // 毛泽东
      {"Nguye\xCC\x82\xCC\x83n", 5, "Nguy"},  // the e would lose its marks
      {"Nguye\xCC\x82\xCC\x83n", 7, "Nguye\xCC\x82\xCC\x83"},
      {"ab", 1, "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(CutCharacters(c.text, c.n), c.cut) << c.text << " " << c.n;
  EXPECT_EQ(CharacterCount("\xC5\x81ukasz"), 6u);
  EXPECT_EQ(CharacterCount("\xF0\x9F\x91\x8D"), 1u);
}

TEST(UnicodeTest, FoldingMakesEveryIOneLetter) {
  // Dotless ı and dotted İ of Turkish fold with I and i, whichever case the name is in.
  for (const char* i : {"I\xC5\x9EIK", "\xC4\xB1\xC5\x9F\xC4\xB1k", "\xC4\xB0\xC5\x9E\xC4\xB0K", "i\xC5\x9Fik"})
    EXPECT_EQ(FoldCase(i), "i\xC5\x9Fik") << i;
}

TEST(UnicodeTest, LatinAsciiGivesTheBaseLettersForSoundex) {
  EXPECT_EQ(LatinAscii("Wa\xC5\x82\xC4\x99sa"), "Walesa");
  EXPECT_EQ(LatinAscii("\xD0\x9F\xD1\x83\xD1\x88\xD0\xBA\xD0\xB8\xD0\xBD"), "Pushkin");
  EXPECT_EQ(LatinAscii("Stra\xC3\x9F" "e"), "Strasse");
}

}  // namespace
}  // namespace norv
