#include "core/soundex.h"

#include "core/unicode.h"
#include "support/script_names.h"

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

TEST(SoundexTest, LettersOfEveryScriptCodeAsTheirLatinBaseLetter) {
  // A name codes as its stand-in in Latin letters: "Wałęsa" as "Walesa".
  for (const ScriptName& n : ScriptNames())
    EXPECT_EQ(SoundexCodes(n.family), SoundexCodes(LatinAscii(n.family))) << n.script;
  EXPECT_EQ(SoundexCodes("Wałęsa"), "W420");
  EXPECT_EQ(SoundexCodes("Пушкин"), "P225 or P250");
  EXPECT_EQ(SoundexCodes("Étienne"), "E350");
  EXPECT_EQ(SoundexCodes("Müller"), "M460");
  // A character without a Latin form is no letter.
  EXPECT_EQ(SoundexCodes("🌳"), "?000");
}

TEST(SoundexTest, OnlyTheFirstFiftyCharactersCount) {
  std::string tail(200, 'b');
  EXPECT_EQ(SoundexCodes("T" + std::string(49, 'a') + "dlm"), "T000");
  EXPECT_EQ(SoundexCodes("R" + tail), "R110 or R100");
  EXPECT_EQ(SoundexCodes(std::string(60, 'q')), "Q200");
}

}  // namespace
}  // namespace norv
