/*
 * Checks the conversions between the Windows-1252 and code page 437 bytes, and between
 * Windows-1252 and Unicode or UTF-8. The first half rests on kTwins, the table of characters that
 * both pages hold: those must convert exactly and come back, while the rest become a similar
 * character or a question mark. The second half checks single code points, then whole strings,
 * including malformed UTF-8 and the count of characters that could not be kept. Results are mostly
 * compared as hex, so a failure shows readable bytes.
 */
#include "core/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/test_support.h"

namespace norv {
namespace {

using test::FromHex;
using test::ToHex;

// The byte at index i has the value i, so substr(0x80) is the upper half. The counter is an int
// because an unsigned char would wrap to 0 before reaching 256.
std::string AllBytes() {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  return all;
}

// Makes a one-byte string from a byte value. Despite the name it serves for bytes of both pages.
std::string Ansi(int b) { return std::string(1, static_cast<char>(b)); }

// AnsiToOem changes its argument in place, so a fresh one-byte string is converted and handed
// back. ToAnsi does the same in the other direction.
std::string ToOem(int ansi) {
  std::string s = Ansi(ansi);
  AnsiToOem(s);
  return s;
}

std::string ToAnsi(int oem) {
  std::string s = Ansi(oem);
  OemToAnsi(s);
  return s;
}

// Every character that Windows-1252 (first) and code page 437 (second) both hold.
const std::pair<int, int> kTwins[] = {
    {0xC7, 0x80}, {0xFC, 0x81}, {0xE9, 0x82}, {0xE2, 0x83}, {0xE4, 0x84}, {0xE0, 0x85},
    {0xE5, 0x86}, {0xE7, 0x87}, {0xEA, 0x88}, {0xEB, 0x89}, {0xE8, 0x8A}, {0xEF, 0x8B},
    {0xEE, 0x8C}, {0xEC, 0x8D}, {0xC4, 0x8E}, {0xC5, 0x8F}, {0xC9, 0x90}, {0xE6, 0x91},
    {0xC6, 0x92}, {0xF4, 0x93}, {0xF6, 0x94}, {0xF2, 0x95}, {0xFB, 0x96}, {0xF9, 0x97},
    {0xFF, 0x98}, {0xD6, 0x99}, {0xDC, 0x9A}, {0xA2, 0x9B}, {0xA3, 0x9C}, {0xA5, 0x9D},
    {0x83, 0x9F}, {0xE1, 0xA0}, {0xED, 0xA1}, {0xF3, 0xA2}, {0xFA, 0xA3}, {0xF1, 0xA4},
    {0xD1, 0xA5}, {0xAA, 0xA6}, {0xBA, 0xA7}, {0xBF, 0xA8}, {0xAC, 0xAA}, {0xBD, 0xAB},
    {0xBC, 0xAC}, {0xA1, 0xAD}, {0xAB, 0xAE}, {0xBB, 0xAF}, {0xDF, 0xE1}, {0xB5, 0xE6},
    {0xB1, 0xF1}, {0xF7, 0xF6}, {0xB0, 0xF8}, {0xB7, 0xFA}, {0xB2, 0xFD}, {0xA0, 0xFF},
};

TEST(CodePageTest, AsciiIsTheSameOnBothPages) {
  for (int b = 0; b < 0x80; ++b) {
    EXPECT_EQ(ToOem(b), Ansi(b)) << b;
    EXPECT_EQ(ToAnsi(b), Ansi(b)) << b;
  }
}

// Both directions are checked for a pair, since one being right does not prove the other: 0xDC
// must become 0x9A and 0x9A must become 0xDC.
TEST(CodePageTest, SharedCharactersMapExactlyBothWays) {
  for (auto [ansi, oem] : kTwins) {
    EXPECT_EQ(ToHex(ToOem(ansi)), ToHex(Ansi(oem))) << "ANSI " << ansi;
    EXPECT_EQ(ToHex(ToAnsi(oem)), ToHex(Ansi(ansi))) << "OEM " << oem;
  }
}

// Checks that kTwins is complete as well as correct. A shared character missing from the table
// would come back unchanged and fail, as would a listed one that does not. 0xC0 turns into a plain
// A, which stays an A on the way back, so it is rightly not listed.
TEST(CodePageTest, OnlySharedCharactersRoundTrip) {
  auto is_twin = [](int b, bool ansi_side) {
    for (auto [ansi, oem] : kTwins)
      if ((ansi_side ? ansi : oem) == b) return true;
    return false;
  };
  for (int b = 0x80; b < 0x100; ++b) {
    // char may be signed, so the cast keeps a byte such as 0x9A at 154 when it is passed on as an
    // int.
    EXPECT_EQ(ToAnsi(static_cast<unsigned char>(ToOem(b)[0])) == Ansi(b), is_twin(b, true))
        << "ANSI " << b;
    EXPECT_EQ(ToOem(static_cast<unsigned char>(ToAnsi(b)[0])) == Ansi(b), is_twin(b, false))
        << "OEM " << b;
  }
}

TEST(CodePageTest, MissingCharactersBecomeTheNearestOne) {
  // Accents are dropped (0xC0 to A), the euro becomes E and curly quotes become straight ones. A
  // character with no likeness, such as the currency sign 0xA4, or an unassigned byte such as 0x81
  // becomes a question mark.
  const struct {
    int ansi;
    char oem;
  } to_oem[] = {{0xC0, 'A'}, {0xC3, 'A'}, {0xE3, 'a'}, {0xD8, 'O'}, {0xDD, 'Y'},
                {0x8A, 'S'}, {0x9E, 'z'}, {0x80, 'E'}, {0x93, '"'}, {0x92, '\''},
                {0x96, '-'}, {0x95, '\xF9'}, {0xA4, '?'}, {0x81, '?'}};
  for (auto c : to_oem) EXPECT_EQ(ToHex(ToOem(c.ansi)), ToHex(std::string(1, c.oem))) << c.ansi;

  // Box-drawing characters fall back to plus, minus, bar and equals signs, so drawn frames keep
  // their shape. The infinity sign 0xEC has no likeness and becomes a question mark.
  const struct {
    int oem;
    char ansi;
  } to_ansi[] = {{0xC9, '+'}, {0xC4, '-'}, {0xB3, '|'},    {0xCD, '='},    {0xDB, '#'},
                 {0xE0, 'a'}, {0x9E, 'P'}, {0xA9, '\xAC'}, {0xF9, '\xB7'}, {0xEC, '?'}};
  for (auto c : to_ansi)
    EXPECT_EQ(ToHex(ToAnsi(c.oem)), ToHex(std::string(1, c.ansi))) << c.oem;
}

TEST(CodePageTest, NoCharacterTurnsIntoAControlByte) {
  // The lower half is left out because its control bytes stay as they are. Index i stands for byte
  // 0x80 + i in both strings.
  std::string oem = AllBytes().substr(0x80);
  std::string ansi = oem;
  AnsiToOem(oem);
  OemToAnsi(ansi);
  for (std::size_t i = 0; i < oem.size(); ++i) {
    EXPECT_GE(static_cast<unsigned char>(oem[i]), 0x20) << "ANSI " << i + 0x80;
    EXPECT_GE(static_cast<unsigned char>(ansi[i]), 0x20) << "OEM " << i + 0x80;
  }
}

TEST(CodePageTest, Cp1252CodePoints) {
  EXPECT_EQ(Cp1252ToUnicode(0x41), U'A');
  EXPECT_EQ(Cp1252ToUnicode(0x80), U'\u20AC');
  EXPECT_EQ(Cp1252ToUnicode(0x8C), U'\u0152');
  EXPECT_EQ(Cp1252ToUnicode(0x9F), U'\u0178');
  // Windows-1252 assigns no character to 0x81, so it maps to the code point of the same number.
  // That lets the loop below bring back all 256 bytes. Code point 0x80 has no such way back,
  // because byte 0x80 is the euro.
  EXPECT_EQ(Cp1252ToUnicode(0x81), char32_t{0x81});
  EXPECT_EQ(Cp1252ToUnicode(0xE9), U'\u00E9');
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(UnicodeToCp1252(Cp1252ToUnicode(static_cast<unsigned char>(b))), b) << b;
  // The C1 controls whose bytes carry other characters, Greek, Cyrillic, beyond Latin-1.
  for (char32_t cp : {char32_t{0x80}, char32_t{0x9F}, char32_t{0x100}, char32_t{0x3A9},
                      char32_t{0x416}, char32_t{0xFFFD}, char32_t{0x1F600}})
    EXPECT_EQ(UnicodeToCp1252(cp), -1) << static_cast<unsigned>(cp);
}

TEST(CodePageTest, AppendUtf8WritesTheShortestForm) {
  // The rows stand on both sides of the points where the form grows by a byte: 0x7F and 0x80,
  // 0x7FF and 0x800, 0xFFFF and 0x10000.
  const struct {
    char32_t cp;
    std::string hex;
  } cases[] = {{0x00, "00"},          {0x41, "41"},          {0x7F, "7F"},
               {0x80, "C2 80"},       {0xE9, "C3 A9"},       {0x7FF, "DF BF"},
               {0x800, "E0 A0 80"},   {0x20AC, "E2 82 AC"},  {0xFFFF, "EF BF BF"},
               {0x10000, "F0 90 80 80"}, {0x10FFFF, "F4 8F BF BF"},
               // No UTF-8 form: the replacement mark.
               {0xD800, "EF BF BD"},  {0x110000, "EF BF BD"}};
  for (const auto& c : cases) {
    // The x already in the string shows that the bytes are added to the end and do not replace
    // what is there.
    std::string out = "x";
    AppendUtf8(out, c.cp);
    EXPECT_EQ(ToHex(out), ToHex("x" + FromHex(c.hex))) << static_cast<unsigned>(c.cp);
  }
}

TEST(CodePageTest, EveryCp1252ByteRoundTripsThroughUtf8) {
  EXPECT_EQ(ToHex(Cp1252ToUtf8("\xE9")), "C3 A9");
  EXPECT_EQ(ToHex(Cp1252ToUtf8("\x80")), "E2 82 AC");
  // Starting from -1 shows that the count is really set, even when it is 0.
  int unmappable = -1;
  EXPECT_EQ(ToHex(Utf8ToCp1252(Cp1252ToUtf8(AllBytes()), &unmappable)), ToHex(AllBytes()));
  EXPECT_EQ(unmappable, 0);
}

TEST(CodePageTest, Utf8ToCp1252MarksEachUnmappableCharacter) {
  // A broken sequence gives one mark as a whole, and reading resumes at the byte that did not fit.
  // In E2 82 62 the lead byte wants two more, 62 is not one of them, so the result is one mark and
  // then the letter b. Bytes that cannot belong to a sequence, as in 80 BF, give one mark each.
  const struct {
    const char* what;
    std::string utf8_hex;
    std::string cp1252_hex;
    int unmappable;
  } cases[] = {
      {"empty", "", "", 0},
      {"e acute", "C3 A9", "E9", 0},
      {"euro", "E2 82 AC", "80", 0},
      {"Greek omega", "CE A9", "3F", 1},
      {"Cyrillic zhe among letters", "41 D0 96 42", "41 3F 42", 1},
      {"outside the BMP", "F0 9F 98 80", "3F", 1},
      {"overlong slash", "C0 AF", "3F", 1},
      {"overlong three bytes", "E0 80 AF", "3F", 1},
      {"overlong euro", "F0 82 82 AC", "3F", 1},
      {"surrogate", "ED A0 80", "3F", 1},
      {"above U+10FFFF", "F4 90 80 80", "3F", 1},
      {"five-byte form", "F8 88 80 80 80", "3F", 1},
      {"truncated at the end", "61 E2 82", "61 3F", 1},
      {"truncated before a letter", "E2 82 62", "3F 62", 1},
      {"lead byte alone at the end", "C3 A9 C3", "E9 3F", 1},
      {"two leads in a row", "C3 C3 A9", "3F E9", 1},
      {"stray continuation bytes", "80 BF", "3F 3F", 2},
      {"bytes that never lead", "FE FF", "3F 3F", 2},
  };
  for (const auto& c : cases) {
    int unmappable = -1;
    EXPECT_EQ(ToHex(Utf8ToCp1252(FromHex(c.utf8_hex), &unmappable)),
              ToHex(FromHex(c.cp1252_hex)))
        << c.what;
    EXPECT_EQ(unmappable, c.unmappable) << c.what;
  }
  EXPECT_EQ(Utf8ToCp1252(FromHex("CE A9")), "?");  // the count is optional
}

}  // namespace
}  // namespace norv
