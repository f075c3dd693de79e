/*
 * Checks how persons are added, connected, disconnected and deleted, by building small families
 * straight in the store and reading the links back. The tests share one Session: Show places the
 * current person and relationship, the call under test works from ViewPerson, EditAction and the
 * last number used, and the view v is expected to follow. The starting family is relationship 1
 * with husband 1, wife 2 and children 3, 4 and 5, while person 6 stands alone. Order matters:
 * BeginConnect clears ViewPerson, so the choice is set after it, and scripted answers are queued
 * before DisconnectOrDelete asks.
 */
#include "mainwindow/editing.h"

#include <gtest/gtest.h>

#include "core/display.h"
#include "mainwindow/bookmarks.h"
#include "support/editing_fixture.h"
#include "support/extras_fixture.h"

namespace norv {
namespace {

using platform::Answer;
using test::PutFamily;
using test::PutPerson;

class Editing : public test::FamilyFixture {
 protected:
  // A new person as the editor would have stored it, then linked to `to` as `code`.
  PersonNo AddLinked(int code, PersonNo to, const char* sex, const char* birth = "",
                     RelNo rel = 0) {
    // LinkPerson is not told the new person's number, so the session must already hold everything:
    // the record under LastPersonNo, the action code and the person to link to.
    s.store.NewPersonNo();
    const PersonNo n = s.store.LastPersonNo;
    PutPerson(s.store, n, sex, "NEW", "ONE", birth);
    --s.store.PersonCount;  // NewPersonNo counted it already
    s.EditAction = code;
    s.ViewPerson = to;
    // Both numbers are passed as variables that LinkPerson may change: when it has to make a
    // parents' relationship, the new number comes back in parents. They are kept for the tests to
    // compare.
    RelNo parents = ParentsRelOf(s.store, to);
    LinkPerson(s, parents, rel);
    lastParents = parents;
    lastRel = rel;
    return n;
  }
  RelNo lastParents = 0, lastRel = 0;
};

TEST_F(Editing, AddFatherThenMotherShareOneNewParentsRelationship) {
  // Person 6 has no parents, so the father brings a new relationship and RelCount goes from 1 to
  // 2. The mother then takes the empty side of that one, and the count stays at 2.
  const PersonNo father = AddLinked(eaAddFather, 6, "M");
  const RelNo r = ParentsRelOf(s.store, 6);
  ASSERT_NE(r, 0);
  EXPECT_EQ(lastParents, r);
  EXPECT_EQ(HusbandOf(s.store, r), father);
  EXPECT_EQ(ChildrenOf(s.store, r), std::vector<PersonNo>{6});
  const PersonNo mother = AddLinked(eaAddMother, 6, "F");
  EXPECT_EQ(ParentsRelOf(s.store, 6), r);
  EXPECT_EQ(WifeOf(s.store, r), mother);
  EXPECT_EQ(s.store.RelCount, 2);
}

TEST_F(Editing, AddSiblingWithoutParentsCreatesTheirRelationshipInBirthOrder) {
  const PersonNo older = AddLinked(eaAddSibling, 6, "F", "1905 1 1");
  const RelNo r = ParentsRelOf(s.store, 6);
  ASSERT_NE(r, 0);
  EXPECT_EQ(HusbandOf(s.store, r), 0);
  EXPECT_EQ(ChildrenOf(s.store, r), (std::vector<PersonNo>{older, 6}));
  // Person 3 has parents, so the new sibling joins relationship 1; born in June 1927, he is placed
  // between 3 and 4.
  const PersonNo middle = AddLinked(eaAddSibling, 3, "M", "1927 6 1");
  EXPECT_EQ(ChildrenOf(s.store, 1), (std::vector<PersonNo>{3, middle, 4, 5}));
}

TEST_F(Editing, AddChildWithoutRelationshipMakesOneAtTheHeadOfTheList) {
  PutFamily(s.store, 2, 0, 6);  // Ellen already has a relationship without children
  const PersonNo child = AddLinked(eaAddChild, 6, "M", "1940", 0);
  ASSERT_NE(lastRel, 0);
  // Relationship 2 already has Ellen and no children, yet with 0 passed the child does not fall
  // into it. The new one goes in front of 2 in her list, and she takes the wife's side.
  EXPECT_NE(lastRel, 2);
  EXPECT_EQ(FirstSpouseRelOf(s.store, 6), lastRel);
  EXPECT_EQ(RelationshipsOf(s.store, 6), (std::vector<RelNo>{lastRel, 2}));
  EXPECT_EQ(WifeOf(s.store, lastRel), 6);
  EXPECT_EQ(ChildrenOf(s.store, lastRel), std::vector<PersonNo>{child});
  // With a relationship the child joins it, sorted.
  const PersonNo late = AddLinked(eaAddChild, 1, "F", "1950", 1);
  // The later birth is added first, so the final order, 1920 in front and 1950 at the end, can
  // only come from sorting.
  const PersonNo early = AddLinked(eaAddChild, 1, "F", "1920", 1);
  EXPECT_EQ(ChildrenOf(s.store, 1), (std::vector<PersonNo>{early, 3, 4, 5, late}));
}

TEST_F(Editing, AddSpouseNewKeepsTheTypedRelationshipAndTheViewRelationship) {
  // s.rel stands for what was typed about the marriage in the editor; LinkPerson is expected to
  // store it with the new relationship.
  ClearRelationship(s.rel);
  s.rel.SetField(rfDateOfRel, "1930");
  const PersonNo wife = AddLinked(eaAddSpouseNew, 1, "F", "", 1);
  // The number passed in is not replaced by the new one, unlike when a child is added without a
  // relationship, so the caller's relationship stays 1. The new one is first in the list and takes
  // none of the children of 1.
  EXPECT_EQ(lastRel, 1);
  const RelNo r = FirstSpouseRelOf(s.store, 1);
  EXPECT_NE(r, 1);
  EXPECT_EQ(RelationshipsOf(s.store, 1), (std::vector<RelNo>{r, 1}));
  EXPECT_EQ(WifeOf(s.store, r), wife);
  EXPECT_EQ(HusbandOf(s.store, r), 1);
  LoadRelationship(s.store, s.extras, s.rel, r);
  EXPECT_EQ(s.rel.Field(rfDateOfRel), "1930");
  EXPECT_EQ(FirstChildOf(s.store, r), 0);
}

TEST_F(Editing, AddSpouseExistingJoinsTheRelationship) {
  PutFamily(s.store, 2, 0, 6);
  // The buffer is loaded from relationship 2 before the place is changed, because linking to an
  // existing relationship writes the buffer back: it must hold that record's present contents
  // first.
  LoadRelationship(s.store, s.extras, s.rel, 2);
  s.rel.SetField(rfPlaceOfRel, "YORK");
  const PersonNo husband = AddLinked(eaAddSpouseExisting, 6, "M", "", 2);
  EXPECT_EQ(HusbandOf(s.store, 2), husband);
  EXPECT_EQ(FirstSpouseRelOf(s.store, husband), 2);
  LoadRelationship(s.store, s.extras, s.rel, 2);
  EXPECT_EQ(s.rel.Field(rfPlaceOfRel), "YORK");
  EXPECT_EQ(s.store.RelCount, 2);
}

TEST_F(Editing, AddUnrelatedLinksNothing) {
  const PersonNo n = AddLinked(eaAddUnrelated, 0, "F");
  EXPECT_EQ(ParentsRelOf(s.store, n), 0);
  EXPECT_EQ(FirstSpouseRelOf(s.store, n), 0);
  EXPECT_EQ(s.store.RelCount, 1);
}

TEST_F(Editing, AddSpouseChoiceAsksOnlyWhenThePartnerIsMissing) {
  PutFamily(s.store, 2, 0, 6);
  // Ellen is the wife in relationship 2 and its husband's side is empty, so there is a real choice
  // between filling it and starting another. A complete couple, or a person with no relationship,
  // leaves nothing to ask.
  Show(6, 2);
  SpouseChoice c = AddSpouseChoice(s);
  EXPECT_TRUE(c.Ask);
  EXPECT_EQ(c.Text,
            "The current relationship does not have a husband.\r\n\r\nDo you wish to Add a "
            "husband to the\r\nExisting relationship or,\r\nto create a New relationship?");
  Show(1, 1);
  EXPECT_FALSE(AddSpouseChoice(s).Ask);
  PutPerson(s.store, 7, "M", "GREY", "TOM");
  Show(7);
  EXPECT_FALSE(AddSpouseChoice(s).Ask);
}

TEST_F(Editing, PrepareEditorTakesTheSelectedRelationshipLine) {
  PutPerson(s.store, 7, "F", "GREEN", "JILL");
  PutFamily(s.store, 2, 1, 7);  // John's second relationship, now his first
  Show(1, 1);
  // The selected line decides: relationship 2 is now first in John's list, but with relationship 1
  // selected the editor gets 1. With none selected it falls back to the head of the list, which is
  // 2.
  ASSERT_TRUE(PrepareEditor(s, v, eaAddChild));
  EXPECT_TRUE(s.ReloadRequested);
  EXPECT_EQ(s.ViewPerson, 1);
  EXPECT_EQ(s.ViewRelationship, 1);
  // On the person line the person's first relationship.
  Show(1, 0);
  ASSERT_TRUE(PrepareEditor(s, v, eaEditPerson));
  EXPECT_EQ(s.ViewRelationship, 2);
  ASSERT_TRUE(PrepareEditor(s, v, eaAddUnrelated));
  EXPECT_EQ(s.ViewPerson, 0);
  EXPECT_EQ(s.ViewRelationship, 0);
}

TEST_F(Editing, PrepareEditorWithAForeignRelationshipUsesThePersonsOwn) {
  // The view shows Ellen with John's relationship, which is none of hers.
  s.CurrentPerson = 6;
  s.CurrentRelationship = 1;
  ComputeFamily(s, v);
  ASSERT_EQ(v.CurrentRelationshipLine, 0);
  ASSERT_TRUE(PrepareEditor(s, v, eaAddChild));
  EXPECT_EQ(s.ViewPerson, 6);
  EXPECT_EQ(s.ViewRelationship, 0);
  // The view is not computed again after this, so the 2 expected below must be looked up in the
  // store.
  PutFamily(s.store, 2, 0, 6);
  ASSERT_TRUE(PrepareEditor(s, v, eaEditPerson));
  EXPECT_EQ(s.ViewRelationship, 2);
}

TEST_F(Editing, PrepareEditorInAnEmptyFileOffersOnlyAddUnrelated) {
  ResetStore(s);
  v = FamilyView{};
  EXPECT_FALSE(PrepareEditor(s, v, eaEditPerson));
  EXPECT_FALSE(PrepareEditor(s, v, eaAddChild));
  EXPECT_FALSE(s.ReloadRequested);
  EXPECT_TRUE(PrepareEditor(s, v, eaAddUnrelated));
}

TEST_F(Editing, FinishEditorRedrawsOnlyAfterASave) {
  Show(1, 1);
  // ReloadRequested is how the editor reports a save. Without it ViewPerson is ignored and person
  // 1 stays; with it the view moves to person 4 and the flag is cleared, so that the same save is
  // not taken twice.
  s.ViewPerson = 4;
  s.ViewRelationship = 0;
  s.ReloadRequested = false;
  EXPECT_FALSE(FinishEditor(s, v));
  EXPECT_EQ(s.CurrentPerson, 1);
  s.ReloadRequested = true;
  EXPECT_TRUE(FinishEditor(s, v));
  EXPECT_FALSE(s.ReloadRequested);
  EXPECT_EQ(s.CurrentPerson, 4);
}

// --- connect ---

struct ConnectCase {
  // Becomes the last part of the test's name, so it has to be unique within the suite and made of
  // letters, digits or underscores.
  const char* what;
  int code;
  PersonNo current;  // with its first relationship
  PersonNo chosen;
  // An empty text means that the connection must succeed.
  const char* message;
};

class ConnectChecks : public Editing, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(ConnectChecks, FirstFailingCheckIsReportedAndNothingChanges) {
  const ConnectCase& c = GetParam();
  PutPerson(s.store, 7, "M", "GREY", "TOM");       // single man, no parents
  PutPerson(s.store, 8, "F", "WHITE", "SUE");      // single woman
  PutPerson(s.store, 9, "M", "BLACK", "JACK");     // a married man
  PutFamily(s.store, 2, 9, 0);
  Show(c.current);
  // The first word of a person record gives its length, so the dump covers the whole record. The
  // record is looked up again for the second dump rather than keeping a pointer across
  // ConnectPerson.
  const std::string before = test::ToHex(std::string(
      reinterpret_cast<const char*>(s.store.PersonAt(c.current)), GetWord(s.store.PersonAt(c.current), 0)));
  ConnectOrigin origin = BeginConnect(s);
  // BeginConnect saves where the user was in origin and empties ViewPerson for the find; setting
  // it next plays the part of the user's choice.
  EXPECT_EQ(s.EditAction, eaFindEdit);
  EXPECT_EQ(s.ViewPerson, 0);
  s.ViewPerson = c.chosen;
  const bool linked = ConnectPerson(s, v, prompts, origin, c.code);
  if (*c.message == '\0') {
    EXPECT_TRUE(linked);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(s.DataChanged);
    return;
  }
  EXPECT_FALSE(linked);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Text, c.message);
  EXPECT_EQ(prompts.messages[0].Caption, "Error");
  EXPECT_EQ(prompts.messages[0].ButtonSet, platform::Buttons::Ok);
  EXPECT_FALSE(s.DataChanged);
  EXPECT_EQ(test::ToHex(std::string(reinterpret_cast<const char*>(s.store.PersonAt(c.current)),
                                    GetWord(s.store.PersonAt(c.current), 0))),
            before);
}

// Person 9 is refused as a father, because a parent who already has a relationship is to be
// connected from the other side, but accepted as a new spouse, where an earlier relationship is no
// hindrance.
INSTANTIATE_TEST_SUITE_P(
    All, ConnectChecks,
    ::testing::Values(
        ConnectCase{"ChildIsCurrent", eaConnectChild, 1, 1, "Selected person must not be current person"},
        ConnectCase{"FatherWoman", eaConnectFather, 6, 8, "Sex of selected person must be Male"},
        ConnectCase{"MotherMan", eaConnectMother, 6, 7, "Sex of selected person must be Female"},
        ConnectCase{"FatherMarried", eaConnectFather, 6, 9,
                    "Position at Parent and use Connect Child to connect person to existing relationship"},
        ConnectCase{"Mother", eaConnectMother, 7, 6, ""},
        ConnectCase{"SiblingWithParents", eaConnectSibling, 6, 3, "Selected person already has parents"},
        ConnectCase{"ChildWithParents", eaConnectChild, 1, 4, "Selected person already has parents"},
        ConnectCase{"SpouseSameSex", eaConnectSpouseNew, 6, 8,
                    "Sex of selected person must be opposite to current person"},
        ConnectCase{"SpouseExistingSameSex", eaConnectSpouseExisting, 1, 7,
                    "Sex of selected person must be opposite to current person"},
        ConnectCase{"Sibling", eaConnectSibling, 6, 7, ""},
        ConnectCase{"Spouse", eaConnectSpouseNew, 6, 9, ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Editing, ConnectSpouseOfUnknownSexIsRefused) {
  // A blank sex is neither M nor F, so it cannot be the opposite of Ellen's.
  PutPerson(s.store, 7, " ", "GREY", "PAT");
  Show(6);
  ConnectOrigin origin = BeginConnect(s);
  s.ViewPerson = 7;
  EXPECT_FALSE(ConnectPerson(s, v, prompts, origin, eaConnectSpouseNew));
  EXPECT_EQ(prompts.LastText(), "Sex of selected person must be opposite to current person");
}

TEST_F(Editing, ConnectFatherAndChildLinkTheChosenPerson) {
  PutPerson(s.store, 7, "M", "BROWN", "TOM", "1880");
  Show(6);
  ConnectOrigin origin = BeginConnect(s);
  s.ViewPerson = 7;
  ASSERT_TRUE(ConnectPerson(s, v, prompts, origin, eaConnectFather));
  EXPECT_EQ(GetParents(s.store, 6).Father, 7);
  EXPECT_EQ(s.CurrentPerson, 6);
  EXPECT_EQ(v.Context.Father, 7);
  // The allocation cursor continues from the chosen person.
  EXPECT_EQ(s.store.LastPersonNo, 7);

  // Connect Ellen as the child of John and Mary: she joins in birth order.
  Show(1, 1);
  origin = BeginConnect(s);
  // This person is stored after BeginConnect and gets in by ViewPerson alone. Her birth in 1928
  // puts her between 3 and 4.
  PutPerson(s.store, 8, "F", "LONE", "AMY", "1928");
  s.ViewPerson = 8;
  ASSERT_TRUE(ConnectPerson(s, v, prompts, origin, eaConnectChild));
  EXPECT_EQ(ChildrenOf(s.store, 1), (std::vector<PersonNo>{3, 8, 4, 5}));
  EXPECT_EQ(s.CurrentRelationship, 1);
}

TEST_F(Editing, ConnectSpouseExistingFillsTheEmptySide) {
  PutFamily(s.store, 2, 0, 6);
  PutPerson(s.store, 7, "M", "GREY", "TOM");
  Show(6, 2);
  ConnectOrigin origin = BeginConnect(s);
  s.ViewPerson = 7;
  ASSERT_TRUE(ConnectPerson(s, v, prompts, origin, eaConnectSpouseExisting));
  EXPECT_EQ(HusbandOf(s.store, 2), 7);
  EXPECT_EQ(s.store.RelCount, 2);
  // With no relationship to join, a new one is made instead of linking into nothing.
  PutPerson(s.store, 8, "F", "WHITE", "SUE");
  Show(3);
  origin = BeginConnect(s);
  ASSERT_EQ(origin.Rel, 0);
  s.ViewPerson = 8;
  ASSERT_TRUE(ConnectPerson(s, v, prompts, origin, eaConnectSpouseExisting));
  const RelNo r = FirstSpouseRelOf(s.store, 3);
  ASSERT_NE(r, 0);
  EXPECT_EQ(WifeOf(s.store, r), 8);
  EXPECT_EQ(s.CurrentRelationship, r);
}

TEST_F(Editing, ConnectWithNothingChosenDoesNothing) {
  Show(6);
  ConnectOrigin origin = BeginConnect(s);
  // ViewPerson is still 0 from BeginConnect, which means that nothing was chosen. The action code
  // is set all the same, but no message appears.
  EXPECT_FALSE(ConnectPerson(s, v, prompts, origin, eaConnectFather));
  EXPECT_EQ(s.EditAction, eaConnectFather);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(Editing, NoRelationshipNumberLeftStopsAConnectThatNeedsOne) {
  PutPerson(s.store, 7, "M", "GREY", "TOM");
  // 65535 is the largest 16-bit number, so no further relationship can be numbered. Ellen has no
  // parents and a father would need a new one; the attempt ends with a message and no link.
  s.store.LastRelNo = 65535;
  Show(6);
  ConnectOrigin origin = BeginConnect(s);
  s.ViewPerson = 7;
  EXPECT_FALSE(ConnectPerson(s, v, prompts, origin, eaConnectFather));
  EXPECT_EQ(prompts.messages.at(0).Caption, "Error");
  EXPECT_EQ(ParentsRelOf(s.store, 6), 0);
  // Joining an existing relationship needs no number.
  Show(1, 1);
  origin = BeginConnect(s);
  s.ViewPerson = 6;
  EXPECT_TRUE(ConnectPerson(s, v, prompts, origin, eaConnectChild));
}

TEST_F(Editing, NumbersLeftLooksPastTheCursorForAFreeSlot) {
  EXPECT_TRUE(PersonNumberLeft(s.store));
  // With the cursor at 65534 no person number is left, so 65534 is the last one usable. The last
  // argument says whether the action needs a new person: with false the same full store gives no
  // message.
  s.store.LastPersonNo = 65534;
  EXPECT_FALSE(PersonNumberLeft(s.store));
  EXPECT_FALSE(NumberExhaustedMessage(s.store, eaAddUnrelated, 0, 0, true).empty());
  EXPECT_TRUE(NumberExhaustedMessage(s.store, eaAddUnrelated, 0, 0, false).empty());
  s.store.LastRelNo = 65533;
  EXPECT_TRUE(RelNumberLeft(s.store));
  // One step past the cursor at 65533 is 65534, the last slot; once that is taken nothing is free.
  // A child with relationship 0 needs a new one and is stopped, while a child joining relationship
  // 1 is not.
  test::PutRelationship(s.store, 65534);
  EXPECT_FALSE(RelNumberLeft(s.store));
  EXPECT_FALSE(NumberExhaustedMessage(s.store, eaAddChild, 0, 0, false).empty());
  EXPECT_TRUE(NumberExhaustedMessage(s.store, eaAddChild, 0, 1, false).empty());
}

// --- disconnect and delete ---

TEST_F(Editing, AnswerNoChangesNothing) {
  // The loop relies on the action codes being consecutive. Person 5 has parents, a wife and no
  // children, so each of the actions can be asked about.
  for (int code = eaDisconnectFromParents; code <= eaDeletePersonAndRelationships; ++code) {
    PutPerson(s.store, 7, "F", "GREY", "EVE");
    PutFamily(s.store, 2, 5, 7);
    Show(5, 2);
    const unsigned persons = s.store.PersonCount, rels = s.store.RelCount;
    prompts.answers.push_back(Answer::No);
    EXPECT_FALSE(DisconnectOrDelete(s, v, prompts, code)) << code;
    EXPECT_EQ(s.store.PersonCount, persons);
    EXPECT_EQ(s.store.RelCount, rels);
    EXPECT_EQ(ParentsRelOf(s.store, 5), 1);
    EXPECT_EQ(HusbandOf(s.store, 2), 5);
    EXPECT_FALSE(s.DataChanged);
    // Nothing has changed after a No, so asking for the question again must give the very text
    // that was shown.
    EXPECT_EQ(prompts.messages.back().Text, DeleteQuestion(s, code));
    EXPECT_EQ(prompts.messages.back().Caption, ActionCaption(code));
    // Enter must not delete.
    EXPECT_EQ(prompts.messages.back().ButtonSet, platform::Buttons::YesNoDefaultNo);
    EXPECT_EQ(prompts.messages.back().IconKind, platform::Icon::Question);
  }
}

// The question names the person, the partner and what goes.
TEST_F(Editing, TheQuestionSaysWhoAndWhatIsLost) {
  PutPerson(s.store, 7, "F", "GREY", "EVE");
  PutFamily(s.store, 2, 5, 7, {6});
  struct Case {
    int code;
    PersonNo person;
    RelNo rel;
    std::string text;
  };
  const std::string john = "SMITH JOHN (born 1 Jan 1900)", mary = "JONES MARY (born 1 Jan 1902)",
                    paul = "SMITH PAUL (born 1 Jan 1935)";
  const Case cases[] = {
      {eaDisconnectFromParents, 5, 2,
       "Disconnect " + paul + " from the parents?\r\n\r\nThis loses:\r\n- the link to the parents " +
           john + " and " + mary + "\r\n\r\nThe person and the parents stay in the file."},
      {eaDisconnectFromRelationship, 5, 2,
       "Disconnect " + paul + " from the relationship with GREY EVE?\r\n\r\nThis loses:\r\n"
       "- the place in the relationship with GREY EVE\r\n- the link as parent of 1 child\r\n\r\n"
       "The relationship stays with GREY EVE and the children."},
      {eaDeletePerson, 1, 1,
       "Delete " + john + "?\r\n\r\nThis loses:\r\n- the person with every date, place and note\r\n"
       "- the place in 1 relationship (with " + mary + ")\r\n- the link as parent of 3 children\r\n\r\n"
       "Partners, parents and children stay in the file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Show(c.person, c.rel);
    EXPECT_EQ(DeleteQuestion(s, c.code), c.text);
  }
  // For Paul the losses on both sides are listed together: his link to the parents and his place
  // beside Eve.
  Show(5, 2);
  const std::string both = DeleteQuestion(s, eaDeletePerson);
  EXPECT_NE(both.find("the link to the parents " + john + " and " + mary), std::string::npos);
  EXPECT_NE(both.find("(with GREY EVE)"), std::string::npos);
}

TEST_F(Editing, DisconnectFromParentsStaysOnThePerson) {
  Show(3);
  prompts.answers.push_back(Answer::Yes);
  ASSERT_TRUE(DisconnectOrDelete(s, v, prompts, eaDisconnectFromParents));
  EXPECT_EQ(ParentsRelOf(s.store, 3), 0);
  EXPECT_EQ(ChildrenOf(s.store, 1), (std::vector<PersonNo>{4, 5}));
  EXPECT_EQ(s.CurrentPerson, 3);
  EXPECT_TRUE(s.DataChanged);
}

TEST_F(Editing, DisconnectFromRelationshipKeepsTheOtherPartnerAndTheChildren) {
  Show(2, 1);
  prompts.answers.push_back(Answer::Yes);
  ASSERT_TRUE(DisconnectOrDelete(s, v, prompts, eaDisconnectFromRelationship));
  EXPECT_EQ(WifeOf(s.store, 1), 0);
  EXPECT_EQ(HusbandOf(s.store, 1), 1);
  EXPECT_EQ(FirstSpouseRelOf(s.store, 2), 0);
  EXPECT_EQ(ChildrenOf(s.store, 1).size(), 3u);
  // The family stays in view: John with the relationship and its children.
  EXPECT_EQ(s.CurrentPerson, 1);
  EXPECT_EQ(s.CurrentRelationship, 1);
  EXPECT_EQ(v.ChildrenList, (std::vector<PersonNo>{3, 4, 5}));
}

TEST_F(Editing, DeletePersonOfAMarriedParentLeavesSpouseAndChildren) {
  PutPerson(s.store, 7, "F", "GREEN", "JILL");
  PutFamily(s.store, 2, 1, 7);
  // John is shown with relationship 1, though 2 is first in his list. The view therefore goes on
  // to Mary, the partner in the shown relationship, and not to Jill.
  Show(1, 1);
  prompts.answers.push_back(Answer::Yes);
  ASSERT_TRUE(DisconnectOrDelete(s, v, prompts, eaDeletePerson));
  EXPECT_EQ(s.store.PersonAt(1), nullptr);
  EXPECT_EQ(s.store.PersonCount, 6);
  EXPECT_EQ(HusbandOf(s.store, 1), 0);
  EXPECT_EQ(HusbandOf(s.store, 2), 0);
  EXPECT_EQ(FirstSpouseRelOf(s.store, 2), 1);
  EXPECT_EQ(FirstSpouseRelOf(s.store, 7), 2);
  EXPECT_EQ(ParentsRelOf(s.store, 4), 1);
  EXPECT_EQ(s.store.RelCount, 2);
  // The partner, with the relationship and its children.
  EXPECT_EQ(s.CurrentPerson, 2);
  EXPECT_EQ(s.CurrentRelationship, 1);
}

TEST_F(Editing, DeletingAChildWithoutPartnerMovesToASibling) {
  Show(4);
  prompts.answers.push_back(Answer::Yes);
  ASSERT_TRUE(DisconnectOrDelete(s, v, prompts, eaDeletePerson));
  // Person 4 has no partner to move on to, so the view goes to 3, the first of the remaining
  // children.
  EXPECT_EQ(s.CurrentPerson, 3);
}

TEST_F(Editing, DeleteRelationshipOnlyWithoutChildren) {
  PutFamily(s.store, 2, 5, 6);
  Show(5, 2);
  prompts.answers.push_back(Answer::Yes);
  ASSERT_TRUE(DisconnectOrDelete(s, v, prompts, eaDeleteRelationship));
  EXPECT_EQ(s.store.RelationshipAt(2), nullptr);
  EXPECT_EQ(FirstSpouseRelOf(s.store, 5), 0);
  EXPECT_EQ(FirstSpouseRelOf(s.store, 6), 0);
  EXPECT_EQ(s.CurrentPerson, 5);  // Paul stays in view
  // A relationship with children is never deleted: its children would point at nothing.
  Show(1, 1);
  // Both refusals come before any question: the one message counted below is from the first
  // deletion, and no answer is queued for these.
  EXPECT_FALSE(DisconnectOrDelete(s, v, prompts, eaDeleteRelationship));
  EXPECT_FALSE(DisconnectOrDelete(s, v, prompts, eaDeletePersonAndRelationships));
  EXPECT_NE(s.store.RelationshipAt(1), nullptr);
  EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(Editing, DeletePersonAndRelationships) {
  PutFamily(s.store, 2, 5, 6);
  Show(5, 2);
  prompts.answers.push_back(Answer::Yes);
  // Paul's relationship has no children, which is what lets it go with him. He is also taken out
  // of his parents' list of children, and Ellen is left without a relationship.
  ASSERT_TRUE(DisconnectOrDelete(s, v, prompts, eaDeletePersonAndRelationships));
  EXPECT_EQ(s.store.PersonAt(5), nullptr);
  EXPECT_EQ(s.store.RelationshipAt(2), nullptr);
  EXPECT_EQ(FirstSpouseRelOf(s.store, 6), 0);
  EXPECT_EQ(ChildrenOf(s.store, 1), (std::vector<PersonNo>{3, 4}));
}

TEST_F(Editing, DeletingTheLastPersonLeavesNoCurrentPerson) {
  ResetStore(s);
  PutPerson(s.store, 1, "M", "ONLY", "ONE");
  Show(1);
  prompts.answers.push_back(Answer::Yes);
  ASSERT_TRUE(DisconnectOrDelete(s, v, prompts, eaDeletePerson));
  EXPECT_EQ(s.store.PersonCount, 0);
  // Nobody is left to move to, so 0 stands for no current person and the view has no entries.
  EXPECT_EQ(s.CurrentPerson, 0);
  EXPECT_TRUE(v.IndividualEntries.empty());
}

// --- the other facts (extras) of the records ---

// Paul (5) and Ellen (6) in relationship 2; other facts that point across the family.
class EditingExtras : public Editing {
 protected:
  void SetUp() override {
    Editing::SetUp();
    PutFamily(s.store, 2, 5, 6);
    using test::Line;
    using test::PointerTo;
    // Paul's own fact points to John, while John and his marriage point to Paul, so removing Paul
    // must clear lines in records other than his.
    x().EditPerson(5).Facts.push_back(Line("EVEN", "", {PointerTo("ASSO", ExtraPointer::Person, 1)}));
    x().EditPerson(6).Facts.push_back(Line("_X", "Ellen's"));
    x().EditPerson(1).Facts.push_back(PointerTo("ASSO", ExtraPointer::Person, 5));
    x().EditRelationship(1).Facts.push_back(PointerTo("_WITN", ExtraPointer::Person, 5));
    x().EditRelationship(2).Facts.push_back(Line("NOTE", "A couple"));
    x().EditFileRecords().push_back(test::FileRecord("N1", "NOTE", "", {PointerTo("_FAM", ExtraPointer::Relationship, 2)}));
  }
  ExtrasStore& x() { return s.extras; }
  std::size_t Facts(PersonNo p) { return x().Person(p) ? x().Person(p)->Facts.size() : 0; }
  std::size_t RelFacts(RelNo r) { return x().Relationship(r) ? x().Relationship(r)->Facts.size() : 0; }
};

TEST_F(EditingExtras, DeletingTakesTheRecordsFactsAndTheLinesPointingToIt) {
  struct Case {
    int code;
    PersonNo person;
    RelNo rel;
    // Counts after the action, each 1 at the start, so a 0 marks a fact that must go. Ellen's fact
    // points to nobody and stays in all five cases.
    std::size_t paul, paulsPartner, john, johnsMarriage, couple, fileNote;
  } cases[] = {
      // Paul goes: his facts, John's association with him, the witness line; the couple
      // stays a relationship (Ellen's) with its facts.
      {eaDeletePerson, 5, 2, 0, 1, 0, 0, 1, 1},
      // Paul and the couple go, and the file note's line about the couple.
      {eaDeletePersonAndRelationships, 5, 2, 0, 1, 0, 0, 0, 0},
      {eaDeleteRelationship, 5, 2, 1, 1, 1, 1, 0, 0},
      // Disconnecting deletes nothing: every fact stays.
      {eaDisconnectFromRelationship, 5, 2, 1, 1, 1, 1, 1, 1},
      {eaDisconnectFromParents, 5, 0, 1, 1, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ActionCaption(c.code));
    // SetUp appends the facts, so the store and its extras are emptied first; otherwise the second
    // round would find them twice.
    ResetStore(s);
    SetUp();
    Show(c.person, c.rel);
    prompts.answers.push_back(Answer::Yes);
    ASSERT_TRUE(DisconnectOrDelete(s, v, prompts, c.code));
    EXPECT_EQ(Facts(5), c.paul);
    EXPECT_EQ(Facts(6), c.paulsPartner);
    EXPECT_EQ(Facts(1), c.john);
    EXPECT_EQ(RelFacts(1), c.johnsMarriage);
    EXPECT_EQ(RelFacts(2), c.couple);
    // Counts the lines under the note. The note itself has to stay even when its line about the
    // couple goes.
    EXPECT_EQ(x().FileRecord("N1")->Sub.size(), c.fileNote);
  }
}

TEST_F(EditingExtras, ARelationshipWithNoMembersKeepsItsFacts) {
  Show(5, 2);
  prompts.answers.push_back(Answer::Yes);
  ASSERT_TRUE(DisconnectOrDelete(s, v, prompts, eaDisconnectFromRelationship));
  Show(6, 2);
  prompts.answers.push_back(Answer::Yes);
  // Ellen goes second, when she is the last member. Relationship 2 is then left without partners
  // or children, yet it stays, and so does the note's line that points to it.
  ASSERT_TRUE(DisconnectOrDelete(s, v, prompts, eaDeletePerson));
  ASSERT_NE(s.store.RelationshipAt(2), nullptr);
  EXPECT_EQ(HusbandOf(s.store, 2), 0);
  EXPECT_EQ(WifeOf(s.store, 2), 0);
  EXPECT_EQ(RelFacts(2), 1u);
  EXPECT_EQ(x().FileRecord("N1")->Sub.size(), 1u);
}

// --- bookmarks ---

TEST(Bookmarks, AddKeepsTheNewestTwentyOnceEach) {
  GenHeader h;
  // Person 1 is the oldest of 21 and drops out, which leaves 2 in front and 21 at the end.
  for (PersonNo p = 1; p <= 21; ++p) AddBookmark(h, p);
  EXPECT_EQ(h.BookmarkCount, 20);
  EXPECT_EQ(h.Bookmarks[0], 2);
  EXPECT_EQ(h.Bookmarks[19], 21);
  GenHeader g;
  // Adding 1 again moves it from the front to the end instead of storing it twice, and 0 is no
  // person and is ignored.
  for (PersonNo p : {1, 2, 3, 1}) AddBookmark(g, p);
  AddBookmark(g, 0);
  EXPECT_EQ(g.BookmarkCount, 3);
  EXPECT_EQ((std::vector<PersonNo>(g.Bookmarks.begin(), g.Bookmarks.begin() + 3)),
            (std::vector<PersonNo>{2, 3, 1}));
}

}  // namespace
}  // namespace norv
