// The family group, the family summary and the two stories, run to a text file so that
// every line is exact.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "core/records.h"
#include "platform/scripted_prompts.h"
#include "reports/engine.h"
#include "reports/family_reports.h"
#include "reports/run.h"
#include "storage/language.h"
#include "storage/session.h"
#include "support/fixed_canvas.h"
#include "support/report_fixture.h"
#include "support/records_fixture.h"
#include "support/test_support.h"

namespace norv::test {
namespace {

using reports::OutputTarget;
using reports::ReportKind;

class FamilyReportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ReadLanguageFile(ShareDir() / "ENGLISH.LNG", s.language, s.dates, s.options));
    s.options.First = true;  // "Adam ROSS"
    ctx.session = &s;
    ctx.device = &device;
    ctx.prompts = &prompts;
  }

  void Set(PersonNo n, int field, std::string_view value) {
    LoadPerson(s.store, s.extras, s.person, n);
    s.person.SetField(field, value);
    StorePerson(s.store, s.extras, s.person, n);
  }
  void SetRel(RelNo r, int field, std::string_view value) {
    LoadRelationship(s.store, s.extras, s.rel, r);
    s.rel.SetField(field, value);
    StoreRelationship(s.store, s.extras, s.rel, r);
  }

  // Starts a report as the dialog's OK does; Again() repaints it as the preview does.
  std::vector<std::string> Run(ReportKind kind, int level = 1, int levels = 99) {
    ctx.Kind = kind;
    ctx.Target = OutputTarget::File;
    ctx.LevelOfDetail = level;
    ctx.NrOfLevels = levels;
    reports::PrepareRun(ctx, reports::PaperA4);
    return Again();
  }
  std::vector<std::string> Again() {
    MemorySink sink;
    ctx.fileSink = &sink;
    EXPECT_TRUE(reports::Output_Report(ctx)) << ctx.FailureMessage;
    return sink.lines;
  }

  // The lines put back together: the blank that starts each wrapped line is taken off
  // and the lines are joined with one blank, as the words were before the wrap.
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) {
      if (!all.empty()) all += ' ';
      all += l.starts_with(' ') ? l.substr(1) : l;
    }
    return all;
  }

  Session s;
  FixedDevice device;
  platform::ScriptedPrompts prompts;
  reports::ReportContext ctx;
};

TEST_F(FamilyReportsTest, FamilySummaryCountsByFamilyName) {
  PutPerson(s.store, 1, "M", "Smith", "A");
  PutPerson(s.store, 2, "F", "Smith", "B");
  PutPerson(s.store, 3, "M", "Smith", "C");
  PutPerson(s.store, 4, "F", "", "D");
  PutPerson(s.store, 5, "F", "smith", "E");  // another name: the case counts
  ctx.Options.ShowCountMaleFemale = true;
  const std::vector<std::string> expected = {
      "unknown     1     0     1",
      "Smith     3     2     1",
      "smith     1     0     1",
      "Total People     5",
      "Males     2",
      "Females     3",
      "Family Names     2",
  };
  EXPECT_EQ(Run(ReportKind::FamilySummary), expected);
  // The list is made once; a repaint prints the same.
  EXPECT_EQ(Again(), expected);
  // The find list holds real people afterwards, sorted by family name.
  ASSERT_EQ(s.FindEntries.Count(), 5u);
  EXPECT_EQ(s.FindEntries.At(1).Number, 4);
}

TEST_F(FamilyReportsTest, FamilySummaryCountsOnlyKnownSexesAndNamesAndIgnoresBlanksAroundNames) {
  PutPerson(s.store, 1, "M", "Amr", "A");
  PutPerson(s.store, 2, "F", " Amr", "B");   // a leading blank: the same name
  PutPerson(s.store, 3, " ", "Amr ", "C");   // unknown sex: neither male nor female
  PutPerson(s.store, 4, "?", "", "D");
  PutPerson(s.store, 5, "F", "Bell", "E");
  ctx.Options.ShowCountMaleFemale = true;
  EXPECT_EQ(Run(ReportKind::FamilySummary), (std::vector<std::string>{
                                                "unknown     1     0     0",
                                                "Amr     3     1     1",
                                                "Bell     1     0     1",
                                                "Total People     5",
                                                "Males     1",
                                                "Females     2",
                                                "Family Names     2",
                                            }));
}

TEST_F(FamilyReportsTest, FamilySummaryWithoutCountsAndWithSelectionCancelled) {
  PutPerson(s.store, 1, "M", "Brown", "A");
  EXPECT_EQ(Run(ReportKind::FamilySummary),
            (std::vector<std::string>{"Brown     1", "Total People     1", "Family Names     1"}));
  // "Select People" without anybody to choose: the report ends without output.
  ctx.Options.SelectPeople = true;
  EXPECT_TRUE(Run(ReportKind::FamilySummary).empty());
  EXPECT_TRUE(ctx.Cancelled);
}

// Grandparents 1 + 2 with child 3, who married 4 (relationship 2) and has child 5.
class FamilyTreeTest : public FamilyReportsTest {
 protected:
  void SetUp() override {
    FamilyReportsTest::SetUp();
    PutPerson(s.store, 1, "M", "ROSS", "Adam", "1850");
    PutPerson(s.store, 2, "F", "KEY", "Eve", "1852");
    PutPerson(s.store, 3, "M", "ROSS", "Cain", "1875");
    PutPerson(s.store, 4, "F", "LEE", "Ada", "1877");
    PutPerson(s.store, 5, "F", "ROSS", "Mia", "1900");
    PutFamily(s.store, 1, 1, 2, {3});
    PutFamily(s.store, 2, 3, 4, {5});
    s.CurrentPerson = 1;
  }
};

TEST_F(FamilyTreeTest, FamilyGroupGoesDownAsFarAsTheLevelsAllow) {
  const auto all = Run(ReportKind::FamilyGroup, 1, 99);
  const auto two = Run(ReportKind::FamilyGroup, 1, 2);
  const auto one = Run(ReportKind::FamilyGroup, 1, 1);
  // Level 1: a line per person and per relationship, no rules.
  for (const auto& l : all) EXPECT_EQ(l.find("____"), std::string::npos) << l;
  EXPECT_LT(one.size(), two.size());
  EXPECT_LT(two.size(), all.size());
  EXPECT_NE(Joined(all).find("Mia"), std::string::npos);
  EXPECT_EQ(Joined(two).find("Mia"), std::string::npos);
  EXPECT_EQ(Joined(one).find("Cain"), std::string::npos);
}

TEST_F(FamilyTreeTest, FamilyGroupNamesThePersonAgainBeforeALaterRelationship) {
  // Cain's relationship with Ada comes after the group of Ben, his son by Lot; it must
  // follow Cain's name, not Ben's block. When Ben's group is not printed (levels 2),
  // nothing comes between and Cain is not named again.
  PutPerson(s.store, 6, "F", "DALE", "Lot", "1876");
  PutPerson(s.store, 7, "M", "ROSS", "Ben", "1897");
  PutFamily(s.store, 3, 3, 6, {7});
  SetRel(3, rfDateOfRel, "1896");
  SetRel(2, rfDateOfRel, "1899");
  ASSERT_EQ(RelationshipsOf(s.store, 3), (std::vector<RelNo>{3, 2}));
  struct Case { int levels; std::size_t cainLines; };
  for (Case c : {Case{99, 2}, Case{2, 1}}) {
    const auto lines = Run(ReportKind::FamilyGroup, 2, c.levels);
    const auto isCain = [](const std::string& l) { return l.rfind("Cain ROSS", 0) == 0; };
    EXPECT_EQ(static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), isCain)),
              c.cainLines)
        << Joined(lines);
    const auto later = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("Married 1899") != std::string::npos;
    });
    ASSERT_NE(later, lines.end()) << Joined(lines);
    // The nearest person line above it is Cain's.
    auto above = std::make_reverse_iterator(later);
    while (above != lines.rend() && (above->empty() || (*above)[0] == ' ' || (*above)[0] == '_'))
      ++above;
    ASSERT_NE(above, lines.rend());
    EXPECT_TRUE(isCain(*above)) << *above << " / levels " << c.levels;
  }
}

TEST_F(FamilyTreeTest, FamilyGroupPrintsARelationshipMetTwiceButItsChildrenOnce) {
  // Both partners of relationship 2 are descendants (Ada is made a child of 1 and 2 as
  // well): the relationship is printed under each of them, its children only once.
  LinkChild(s.store, 4, 1);
  SortChildren(s.store, 1);
  const auto text = Joined(Run(ReportKind::FamilyGroup, 1, 99));
  std::size_t count = 0;
  for (std::size_t at = text.find("Mia"); at != std::string::npos; at = text.find("Mia", at + 1)) ++count;
  EXPECT_EQ(count, 1u) << text;
}

TEST_F(FamilyTreeTest, DescendantStoryTellsEachGenerationWithNumbers) {
  Set(1, pfPlaceOfBirth, "York");
  Set(1, pfOccupation, "Farmer");
  SetRel(1, rfDateOfRel, "1874 6 1");
  Set(1, pfDateOfDeath, "1920");
  const auto lines = Run(ReportKind::DescendantStory);
  const std::string text = Joined(lines);
  // Generation heads, the numbered paragraphs and the child lines with "+ number".
  EXPECT_NE(text.find("Generation 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Generation 2"), std::string::npos) << text;
  // Mia has nothing more to tell: no paragraph, so no third generation.
  EXPECT_EQ(text.find("Generation 3"), std::string::npos) << text;
  EXPECT_NE(text.find("1. Adam ROSS, was born 1850 in York, died 1920, (aged 70y). Occupation: Farmer."),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("He married (aged 24y) Eve KEY (aged 22y), 1 Jun 1874 was born 1852."),
            std::string::npos)
      << text;
  // In a text file the child lines stay on the line that introduces them, their parts
  // kept apart by a blank.
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Children with Eve KEY: + 2 i Cain ROSS       was born 1875"),
            lines.end())
      << text;
  // Cain's paragraph names his parents with the parent's number.
  EXPECT_NE(text.find("2. Cain ROSS, (son of Adam ROSS and Eve KEY - 1)"), std::string::npos) << text;
}

TEST_F(FamilyTreeTest, StoryTellsARelationshipWithoutAPartnerAsASentence) {
  // Adam's second relationship (3) has no partner, only a child with a story of its own.
  PutPerson(s.store, 6, "M", "ROSS", "Abel", "1880");
  Set(6, pfPlaceOfBirth, "York");
  PutFamily(s.store, 3, 1, 0, {6});
  SetRel(1, rfDateOfRel, "1874 6 1");
  struct Case {
    const char* what;
    bool unmarried, showAge, showParents;
    const char* date;
    const char* place;
    bool divorced;
    const char* sentence;
  };
  const Case cases[] = {
      {"date and place", false, false, false, "187911 5", "York", false, "He married 5 Nov 1879 in York."},
      {"with ages", false, true, false, "187911 5", "", false, "He married (aged 29y) 5 Nov 1879."},
      {"no date", false, true, true, "", "", false, "He married."},
      {"place only", false, false, false, "", "Leeds", false, "He married in Leeds."},
      {"divorced", false, false, false, "1879", "", true, "He married 1879. They divorced."},
      {"unmarried", true, false, false, "", "", false, "He had a relationship."},
      {"unmarried, dated", true, true, false, "1879", "", false, "He had a relationship (aged 29y) 1879."},
  };
  for (const Case& c : cases) {
    SetRel(3, rfMarried, c.unmarried ? "N" : "Y");
    SetRel(3, rfDateOfRel, c.date);
    SetRel(3, rfPlaceOfRel, c.place);
    SetRel(3, rfDivorced, c.divorced ? "Y" : "N");
    ctx.Options.ShowAge = c.showAge;
    ctx.Options.ShowParentsOfPerson = c.showParents;
    const auto lines = Run(ReportKind::DescendantStory);
    const std::string text = Joined(lines);
    EXPECT_NE(text.find(c.sentence), std::string::npos) << c.what << ": " << text;
    for (const char* stray : {" ,", ",,", ", .", "with :", "with:"})
      EXPECT_EQ(text.find(stray), std::string::npos) << c.what << ": '" << stray << "' in " << text;
    // The children of the relationship are introduced without a partner's name.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.starts_with("Children: + 2 i Abel ROSS"); }),
              lines.end())
        << c.what << ": " << text;
    // The relationship with a partner reads as before.
    EXPECT_NE(text.find(c.showAge ? "He married (aged 24y) Eve KEY (aged 22y), 1 Jun 1874 was born 1852."
                                  : "He married Eve KEY, 1 Jun 1874 was born 1852."),
              std::string::npos)
        << c.what << ": " << text;
  }
}

TEST_F(FamilyTreeTest, ChildWithNothingMoreToTellGetsNoParagraph) {
  // Mia has only her name and birth: listed under her parents, no "+", no paragraph.
  const auto lines = Run(ReportKind::DescendantStory);
  const std::string text = Joined(lines);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Children with Ada LEE: i Mia ROSS       was born 1900"),
            lines.end())
      << text;
  EXPECT_EQ(text.find("+ 3"), std::string::npos) << text;
  EXPECT_EQ(text.find("3. Mia"), std::string::npos) << text;
}

TEST_F(FamilyTreeTest, AChristeningStandingInForABirthIsToldAsAChristening) {
  Set(5, pfDateOfBirth, "");
  Set(5, pfDateOfChristening, "1880 5 4");
  const auto lines = Run(ReportKind::DescendantStory);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Children with Ada LEE: + 3 i Mia ROSS       was christened 4 May 1880"),
            lines.end())
      << Joined(lines);
}

TEST_F(FamilyTreeTest, AncestorStoryLeavesOutAMotherToldWithHerHusband) {
  s.CurrentPerson = 5;
  const std::string text = Joined(Run(ReportKind::AncestorStory));
  EXPECT_NE(text.find("1. Mia ROSS"), std::string::npos) << text;
  EXPECT_NE(text.find("2. Cain ROSS"), std::string::npos) << text;
  // Ada's only relationship is with Cain: no paragraph of her own.
  EXPECT_EQ(text.find(". Ada LEE,"), std::string::npos) << text;
  EXPECT_NE(text.find(". Adam ROSS"), std::string::npos) << text;
}

TEST_F(FamilyTreeTest, AncestorStoryGivesASingleMotherHerParagraph) {
  // Relationship 2 loses its husband: Ada is a single mother.
  UnlinkSpouse(s.store, 2, 'M');
  s.CurrentPerson = 5;
  const std::string text = Joined(Run(ReportKind::AncestorStory));
  EXPECT_NE(text.find("2. Ada LEE"), std::string::npos) << text;
  // Mia's parents phrase names only her mother, without a dangling "and".
  EXPECT_NE(text.find("(daughter of Ada LEE)"), std::string::npos) << text;
}

TEST_F(FamilyTreeTest, StoryAgesOnlyWhereBothYearsAreKnown) {
  Set(1, pfDateOfDeath, "1920");
  ctx.Options.ShowAge = false;
  EXPECT_EQ(Joined(Run(ReportKind::DescendantStory)).find("aged"), std::string::npos);
  ctx.Options.ShowAge = true;
  Set(1, pfDateOfDeath, "     312");  // no year
  EXPECT_EQ(Joined(Run(ReportKind::DescendantStory)).find("aged"), std::string::npos);
}

TEST_F(FamilyTreeTest, StoryListIsBuiltOnceAndTooManyPeopleIsSaidOnce) {
  // A family of 5001 descendants: a founder with one wife and 5000 children who each
  // have a birth place (so each gets a paragraph).
  ResetStore(s);
  PutPerson(s.store, 1, "M", "BIG", "Founder");
  PutPerson(s.store, 2, "F", "BIG", "Wife");
  PutFamily(s.store, 1, 1, 2);
  for (PersonNo c = 3; c <= 5002; ++c) {
    PutPerson(s.store, c, "M", "BIG", "Child");
    Set(c, pfPlaceOfBirth, "Here");
    LinkChild(s.store, c, 1);
  }
  s.CurrentPerson = 1;
  Run(ReportKind::DescendantStory);
  EXPECT_EQ(ctx.StoryList.size(), reports::StoryListCapacity);
  EXPECT_EQ(prompts.messages.size(), 1u);
  Again();
  Again();
  EXPECT_EQ(prompts.messages.size(), 1u);
}

}  // namespace
}  // namespace norv::test
