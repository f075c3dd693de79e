// The selection lists: each prints what its find put into the find entry list, people as
// blocks, marriages as one line, places and sources as a summary or as events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records.h"
#include "reports/engine.h"
#include "reports/run.h"
#include "search/find.h"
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

// Stands for the find dialog: runs the criteria given (or is cancelled) and remembers
// which kinds it was asked to offer.
struct ScriptedFind : reports::ReportHost {
  std::optional<FindCriteria> criteria;  // none: the user cancels
  std::vector<std::string> offered;
  void FindSelection(Session& s, std::string_view enabledKinds) override {
    offered.emplace_back(enabledKinds);
    s.ReloadRequested = criteria && RunFind(s, *criteria) > 0;
  }
};

class SelectionListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ReadLanguageFile(ShareDir() / "ENGLISH.LNG", s.language, s.dates, s.options));
    s.options.First = true;
    // Two couples; events at three places.
    PutPerson(s.store, 1, "M", "ROSS", "Adam", "1850");
    PutPerson(s.store, 2, "F", "KEY", "Eve", "1852");
    PutPerson(s.store, 3, "M", "ROSS", "Cain", "1875");
    PutPerson(s.store, 4, "F", "LEE", "Ada", "1877");
    PutFamily(s.store, 1, 1, 2, {3});
    PutFamily(s.store, 2, 3, 4);
    SetRel(1, rfDateOfRel, "1874 6 1");
    Place(1, pfPlaceOfBirth, "York");
    Place(2, pfPlaceOfBirth, "York");
    Place(3, pfPlaceOfBirth, "Leeds");
    Place(1, pfPlaceOfDeath, "Hull");
    Place(4, pfPlaceOfBirth, "Hull");
    ctx.session = &s;
    ctx.device = &device;
    ctx.host = &find;
  }
  void Place(PersonNo n, int field, std::string_view place) {
    LoadPerson(s.store, s.extras, s.person, n);
    s.person.SetField(field, place);
    if (field == pfPlaceOfDeath) s.person.SetField(pfDateOfDeath, "1920");
    StorePerson(s.store, s.extras, s.person, n);
  }
  void SetRel(RelNo r, int field, std::string_view value) {
    LoadRelationship(s.store, s.extras, s.rel, r);
    s.rel.SetField(field, value);
    StoreRelationship(s.store, s.extras, s.rel, r);
  }

  std::vector<std::string> Run(ReportKind kind, int level) {
    ctx.Kind = kind;
    ctx.Target = OutputTarget::File;
    ctx.LevelOfDetail = level;
    reports::PrepareRun(ctx, reports::PaperA4);
    return Again();
  }
  // A repaint: the same list, no second find.
  std::vector<std::string> Again(int level = 0) {
    if (level) ctx.LevelOfDetail = level;
    MemorySink sink;
    ctx.fileSink = &sink;
    EXPECT_TRUE(reports::Output_Report(ctx)) << ctx.FailureMessage;
    return sink.lines;
  }
  FindCriteria Criteria(FindKind kind, const std::string& sort = {}) {
    FindCriteria k = DefaultCriteria(s, kind);
    if (!sort.empty()) {
      const auto captions = SortCaptions(kind);
      for (std::size_t i = 0; i < captions.size(); ++i)
        if (captions[i] == sort) k.Sort = static_cast<int>(i);
    }
    return k;
  }

  Session s;
  FixedDevice device;
  ScriptedFind find;
  reports::ReportContext ctx;
};

TEST_F(SelectionListsTest, SelectedPeopleBriefIsOneLineEachWithoutRules) {
  find.criteria = Criteria(FindKind::Person);
  const auto lines = Run(ReportKind::SelectedPeople, 1);
  EXPECT_EQ(find.offered, std::vector<std::string>{"1   "});
  ASSERT_EQ(lines.size(), 4u);
  for (const auto& l : lines) EXPECT_EQ(l.find("____"), std::string::npos) << l;
  // A repaint prints the same without asking again.
  EXPECT_EQ(Again(), lines);
  EXPECT_EQ(find.offered.size(), 1u);
}

TEST_F(SelectionListsTest, SelectedMarriagesOneLineEach) {
  find.criteria = Criteria(FindKind::Marriage);
  const auto lines = Run(ReportKind::SelectedMarriages, 1);
  EXPECT_EQ(find.offered, std::vector<std::string>{" 1  "});
  ASSERT_EQ(lines.size(), 4u);  // each relationship under its husband and its wife
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Adam ROSS  (1 Jun 1874)  Eve KEY"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Eve KEY  (1 Jun 1874)  Adam ROSS"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Ada LEE  ()  Cain ROSS"), lines.end());
}

TEST_F(SelectionListsTest, PlaceSummaryAndEvents) {
  find.criteria = Criteria(FindKind::Place);
  // The marriage is dated but has no place.
  EXPECT_EQ(Run(ReportKind::SelectedPlaces, 1),
            (std::vector<std::string>{"unknown", "Hull", "Leeds", "York"}));
  EXPECT_TRUE(ctx.EventsToggle);
  EXPECT_TRUE(ctx.EventsButtonEnabled);
  // Events: one line per event, as the find list shows them.
  EXPECT_EQ(Again(2).size(), 6u);
}

TEST_F(SelectionListsTest, PlaceSummaryAfterFamilyNameSortListsPlaces) {
  find.criteria = Criteria(FindKind::Place, "Family Name (then place)");
  const auto lines = Run(ReportKind::SelectedPlaces, 1);
  // Sorted by family name, a place may come twice; but every line is a place.
  ASSERT_FALSE(lines.empty());
  for (const auto& l : lines)
    EXPECT_TRUE(l == "Hull" || l == "Leeds" || l == "York" || l == "unknown") << l;
}

TEST_F(SelectionListsTest, CancelledFindPrintsNothingAndClosesThePreview) {
  find.criteria.reset();
  EXPECT_TRUE(Run(ReportKind::SelectedSources, 1).empty());
  EXPECT_EQ(find.offered, std::vector<std::string>{"   1"});
  EXPECT_TRUE(ctx.ClosePreview);
}

TEST_F(SelectionListsTest, LdsListStartsEveryBlockFlushLeft) {
  find.criteria = Criteria(FindKind::Person);
  const auto lines = Run(ReportKind::LdsOrdinances, 1);
  EXPECT_EQ(ctx.LevelOfDetail, 6);
  // Name lines and relationship lines start at the left; only partners are indented.
  int names = 0;
  for (const auto& l : lines)
    if (l.find("(M) (") != std::string::npos && l.find("ROSS") != std::string::npos) {
      ++names;
      EXPECT_FALSE(l.starts_with(' ')) << l;
    }
  EXPECT_EQ(names, 2);
}

}  // namespace
}  // namespace norv::test
