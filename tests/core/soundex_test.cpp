#include "core/soundex.h"

#include <gtest/gtest.h>

#include <string>

namespace norv {
namespace {

TEST(SoundexTest, CodesOfKnownNames) {
  const struct {
    std::string name;
    std::string codes;
  } cases[] = {
      // Merging the letters and merging the digits differ: both codes are given.
      {"Jackson", "J222 or J250"},
      // The last letter is never dropped, even a vowel or a repeat.
      {"Lee", "L000"},
      {"Bob", "B100"},
      {"X", "X000"},
      {"smith", "S530"},
      {"SMITH", "S530"},
      {"Robert", "R163"},
      {"Tymczak", "T522 or T520"},
      {"Pfister", "P123"},
      // Not a letter: stays first, or codes as "0" later.
      {"1ab", "1100 or 1000"},
      {"O'Hara", "O060"},
      {"a", "A000"},
  };
  for (const auto& c : cases) EXPECT_EQ(SoundexCodes(c.name), c.codes) << c.name;
}

TEST(SoundexTest, EmptyNameGivesEmptyText) { EXPECT_EQ(SoundexCodes(""), ""); }

TEST(SoundexTest, BytesAbove127AreNotLetters) {
  // The first byte stays as it is; later ones code as "0".
  EXPECT_EQ(SoundexCodes("\xC9tienne"), "\xC9" "350");
  EXPECT_EQ(SoundexCodes("M\xFCller"), "M046");
  EXPECT_EQ(SoundexCodes("\xFF\xFF\xFF"), "\xFF" "000");
}

TEST(SoundexTest, OnlyTheFirstFiftyCharactersCount) {
  std::string tail(200, 'b');
  EXPECT_EQ(SoundexCodes("T" + std::string(49, 'a') + "dlm"), "T000");
  EXPECT_EQ(SoundexCodes("R" + tail), "R110 or R100");
  EXPECT_EQ(SoundexCodes(std::string(60, 'q')), "Q200");
}

}  // namespace
}  // namespace norv
