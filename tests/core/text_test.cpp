/*
 * Checks the small text helpers for trimming, padding, cutting, upper case and Roman numerals,
 * mostly through tables of input and expected output. Each helper returns a new result for its
 * input and the cases are independent of each other.
 */
#include "core/text.h"

#include <gtest/gtest.h>

#include <string>

namespace norv {
namespace {

struct TextCase {
  std::string in;
  std::string out;
};

TEST(TextTest, TrimRightRemovesOnlyTrailingBlanks) {
  // Only the space counts as a blank here: the tab stays.
  const TextCase cases[] = {
      {"", ""}, {"   ", ""}, {"a", "a"}, {" a b  ", " a b"}, {"a\t", "a\t"}};
  for (const auto& c : cases) EXPECT_EQ(TrimRight(c.in), c.out) << "'" << c.in << "'";
}

TEST(TextTest, TrimBothRemovesBlanksAtBothEnds) {
  const TextCase cases[] = {{"", ""}, {"    ", ""}, {"  12 Mar 1900 ", "12 Mar 1900"}, {"x", "x"}};
  for (const auto& c : cases) EXPECT_EQ(TrimBoth(c.in), c.out) << "'" << c.in << "'";
}

TEST(TextTest, CollapseBlanksLeavesOneBlankOfEveryRun) {
  const TextCase cases[] = {
      {"  A   B ", " A B "}, {"", ""}, {" ", " "}, {"     ", " "}, {"A B", "A B"}, {"AB  ", "AB "}};
  for (const auto& c : cases) EXPECT_EQ(CollapseBlanks(c.in), c.out) << "'" << c.in << "'";
}

TEST(TextTest, PadRightGivesExactlyTheLength) {
  EXPECT_EQ(PadRight("ab", 5), "ab   ");
  EXPECT_EQ(PadRight("abcdef", 3), "abc");
  EXPECT_EQ(PadRight("abc", 3), "abc");
  EXPECT_EQ(PadRight("", 2), "  ");
  EXPECT_EQ(PadRight("abc", 0), "");
}

TEST(TextTest, RomanNumeralWritesTensWithoutSubtraction) {
  // Only the units use subtraction: 49 is four x and ix, 444 is four c, four x and iv. Zero and
  // negative numbers give an empty text.
  const struct {
    int n;
    std::string roman;
  } cases[] = {{0, ""},       {-3, ""},       {1, "i"},     {4, "iv"},     {9, "ix"},
               {14, "xiv"},   {40, "xxxx"},   {49, "xxxxix"}, {50, "l"}, {60, "lx"},
               {90, "lxxxx"}, {99, "lxxxxix"}, {100, "c"},  {150, "cl"}, {444, "ccccxxxxiv"}};
  for (const auto& c : cases) EXPECT_EQ(RomanNumeral(c.n), c.roman) << c.n;
}

TEST(TextTest, UpperAsciiTouchesOnlyAToZ) {
  EXPECT_EQ(UpperAscii("azAZ09 _-"), "AZAZ09 _-");
  // Windows-1252 lower-case letters outside ASCII stay as they are.
  EXPECT_EQ(UpperAscii("m\xFCller \xE9"), "M\xFCLLER \xE9");
}

TEST(TextTest, CutToAndPadRightCountCharacters) {
  EXPECT_EQ(CutTo("abcdef", 3), "abc");
  EXPECT_EQ(CutTo("ab", 3), "ab");
  EXPECT_EQ(CutTo("", 0), "");
  // The letters ł and ę take two bytes each in UTF-8, so these four characters are six bytes.
  // Counting bytes would end the cut after ł.
  EXPECT_EQ(CutTo("Wałęsa", 4), "Wałę");
  EXPECT_EQ(PadRight("Wałęsa", 8), "Wałęsa  ");
  EXPECT_EQ(PadRight("Пушкин", 3), "Пуш");
}

}  // namespace
}  // namespace norv
