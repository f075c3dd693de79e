/*
 * Checks which records the find engine selects and in what order it lists them. A test fills a
 * session with a few people, builds a FindCriteria, passes it to RunFind or FindOk and reads the
 * result back from the session: the entries with their numbers, types and keys, and the position
 * fields the list starts from. Successive finds in one test share that session, so a later find
 * also shows that nothing of the earlier one is left. The last test covers the tables behind the
 * dialog and needs no session.
 */
#include "search/find.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scripted_prompts.h"
#include "core/unicode.h"
#include "search/find_fixture.h"
#include "support/script_names.h"

namespace norv {
namespace {

using test::FindFamily;
using test::PutPersonFields;

// One row of the case table. The criteria are a function of the fixture because a row holds the
// position of a field in the session's list, which has to be looked up by caption.
struct FindCase {
  const char* what;
  std::function<FindCriteria(FindFamily&)> criteria;
  std::vector<int> numbers;  // the entries' numbers in list order
};

class FindTable : public FindFamily {
 public:
  // Public access for the case table.
  using FindFamily::Item;
  using FindFamily::One;
  Session& session() { return s; }
};

// The expected numbers are in list order, not only a set, so a change in the default sort breaks
// these cases as well as a change in a condition.
TEST_F(FindTable, PersonFindsOverTheFamily) {
  auto one = [](const char* field, int cond, std::string v = {}, std::string to = {}) {
    // The cast holds because the loop below passes *this, which is a FindTable. The captures are
    // copies, as the function runs after this call has returned; field is copied as a pointer, so
    // it has to be a literal.
    return [=](FindFamily& f) { return static_cast<FindTable&>(f).One(FindKind::Person, field, cond, v, to); };
  };
  // The collation puts SMITH before Smith and decides that before the first name: JONES MARY (2)
  // comes before Jones ANN (9). So "greater or equal Smith" leaves out 1 and 3. A year alone sorts
  // before its months: person 3 (1900) is below 1 JAN 1900 and misses the between case, but passes
  // "less or equal 1900", where person 1 (March 1900) fails. Person 6 has an LDS baptism but no
  // relationship, so the LDS case lists only 10, 11 and 8.
  const std::vector<FindCase> cases = {
      {"empty rows find everybody, by family name, first name, birth date",
       [](FindFamily& f) { return DefaultCriteria(static_cast<FindTable&>(f).session(), FindKind::Person); },
       {12, 10, 6, 7, 11, 2, 9, 1, 3, 4, 5, 8}},
      {"starts with folds case, not a later match",
       one("First Name", ccStartsWith, "jo"), {6, 1, 4}},
      {"starts with a value longer than the text fails", one("First Name", ccStartsWith, "johnny"), {}},
      {"contains in the last characters of long notes", one("Notes", ccContains, "smith"), {1}},
      {"contains a single letter", one("First Name", ccContains, "y"), {2}},
      {"contains folds accented letters", one("First Name", ccContains, "josé"), {6}},
      {"contains folds accented capitals", one("First Name", ccContains, "JOSÉ"), {6}},
      {"an accent is no other letter", one("First Name", ccContains, "jose"), {}},
      {"greater or equal on a name goes by the collation", one("Family Name", ccGreaterOrEqual, "Smith"),
       {4, 5, 8}},
      {"does not contain", one("Family Name", ccDoesNotContain, "smith"), {12, 10, 6, 7, 11, 2, 9, 8}},
      {"between dates includes the month and the last day, not the year alone",
       one("Date of Birth", ccBetween, "1 JAN 1900", "31 DEC 1900"), {2, 1}},
      {"greater or equal on a date", one("Date of Birth", ccGreaterOrEqual, "1 JAN 1930"), {4, 5}},
      {"less or equal takes the empty dates too", one("Date of Birth", ccLessOrEqual, "1900"),
       {12, 10, 6, 7, 11, 9, 3, 8}},
      {"equal to minds case", one("Family Name", ccEqual, "smith"), {}},
      {"equal to", one("Family Name", ccEqual, "Smith"), {4}},
      {"the Address field searches the address", one("Address", ccContains, "high"), {1}},
      {"is empty on the sex", one("Sex", ccIsEmpty), {12}},
      {"is not empty on the sex", one("Sex", ccIsNotEmpty), {10, 6, 7, 11, 2, 9, 1, 3, 4, 5, 8}},
      {"Divorced is not empty", one("Divorced", ccIsNotEmpty), {7}},
      {"a relationship row", one("Date of Marriage", ccEqual, "1 JUN 1920"), {2, 1}},
      {"place of marriage", one("Place of Marriage", ccStartsWith, "sal"), {9, 8}},
      {"spouse family name", one("Spouse Family Name", ccStartsWith, "Jones"), {1, 8}},
      {"a relationship without a partner fails the spouse test",
       one("Spouse Family Name", ccIsEmpty), {}},
      {"any LDS data: baptism with a relationship, or a sealing",
       one("Any LDS data", ccStartsWith), {10, 11, 8}},
      {"a text condition without a value is left out", one("Family Name", ccContains), {12, 10, 6, 7, 11, 2, 9, 1, 3, 4, 5, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunFind(s, c.criteria(*this));
    EXPECT_EQ(Numbers(), c.numbers);
    // The list window works from this count, so it has to follow each find, also down to 0.
    EXPECT_EQ(s.FindListCount, c.numbers.size());
  }
}

// Names of every script, found by a fragment in any case and sorted by the collation.
class ScriptFind : public ::testing::Test {
 protected:
  // Persons get the numbers 1, 2, 3 and so on in the order of ScriptNames(), which the fragment
  // test relies on. Each has a birth place and no other event, so a place find gives one entry for
  // each person.
  void SetUp() override {
    PersonNo n = 1;
    for (const ScriptName& name : ScriptNames())
      PutPersonFields(s, n++, {{pfSex, "M"}, {pfLastName, name.family}, {pfFirstName, name.given},
                               {pfPlaceOfBirth, name.family + " Town"}});
    s.store.UpdateScanLimits();
  }
  // Builds a find with one active row. The caption has to match a field exactly; with no match,
  // row 0 keeps what DefaultCriteria put there.
  FindCriteria Row(const std::string& field, int condition, const std::string& value) {
    FindCriteria k = DefaultCriteria(s, FindKind::Person);
    const auto items = FindFieldItems(s, FindKind::Person);
    // The last item of the field list is the blank one; a row set to it puts no condition on the
    // find.
    const int blank = static_cast<int>(items.size()) - 1;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].Caption == field) k.Rows[0] = {static_cast<int>(i), condition, value, {}};
    k.Rows[1] = {blank, ccStartsWith, {}, {}};
    k.Rows[2] = {blank, ccStartsWith, {}, {}};
    return k;
  }
  // Copies the keys into strings of their own, so a result can still be compared after another
  // find has refilled the entries. In a person find by name, key 1 is the family name.
  std::vector<std::string> Key1s() {
    std::vector<std::string> out;
    for (std::uint32_t n = 1; n <= s.FindEntries.Count(); ++n) out.emplace_back(s.FindEntries.Key1(n));
    return out;
  }
  Session s;
};

TEST_F(ScriptFind, AFragmentFindsItsNameWhateverTheCase) {
  PersonNo n = 1;
  for (const ScriptName& name : ScriptNames()) {
    SCOPED_TRACE(name.script);
    // The fragment as given, in capitals and folded must give the same single hit, so text and
    // value have to be folded alike.
    for (const std::string& value : {name.fragment, UpperCase(name.fragment), FoldCase(name.fragment)}) {
      RunFind(s, Row("Family Name", ccContains, value));
      // Exactly one name may match, so a fragment added to ScriptNames() must not occur in another
      // family name of the table.
      EXPECT_EQ(Key1s(), std::vector<std::string>{name.family}) << value;
      EXPECT_EQ(s.FindEntries.At(1).Number, n);
    }
    RunFind(s, Row("Family Name", ccStartsWith, UpperCase(name.family)));
    EXPECT_EQ(Key1s(), std::vector<std::string>{name.family});
    // Equal minds case, unlike the two conditions before it, so the name is given here in its own
    // spelling.
    RunFind(s, Row("Family Name", ccEqual, name.family));
    EXPECT_EQ(Key1s(), std::vector<std::string>{name.family});
    ++n;
  }
  // "wał" finds Wałęsa, not a plain l.
  RunFind(s, Row("Family Name", ccContains, "wal"));
  EXPECT_EQ(s.FindEntries.Count(), 0u);
}

TEST_F(ScriptFind, NamesAndPlacesSortByTheCollation) {
  RunFind(s, DefaultCriteria(s, FindKind::Person));
  std::vector<std::string> expected;
  for (const ScriptName& name : ScriptNames()) expected.push_back(name.family);
  // Uses the engine's own collation, so this proves only that the find applies it. The fixed Latin
  // order further down checks the collation itself.
  std::sort(expected.begin(), expected.end(),
            [](const std::string& a, const std::string& b) { return CollateKeyText(a, b) < 0; });
  EXPECT_EQ(Key1s(), expected);
  // The Latin names among them in the order a reader of those languages expects.
  std::vector<std::string> latin;
  // Picks the Latin names out in list order without sorting them again, so the comparison below
  // sees the order the find produced.
  for (const std::string& k : Key1s())
    if (k == "Dvořák" || k == "Erdős" || k == "Işıkoğlu" || k == "Müller" || k == "Nguyễn" ||
        k == "Țiriac" || k == "Wałęsa")
      latin.push_back(k);
  EXPECT_EQ(latin, (std::vector<std::string>{"Dvořák", "Erdős", "Işıkoğlu", "Müller", "Nguyễn",
                                             "Țiriac", "Wałęsa"}));
  // A place find keeps the true texts in its keys.
  FindCriteria places = DefaultCriteria(s, FindKind::Place);
  RunFind(s, places);
  EXPECT_EQ(s.FindEntries.Count(), ScriptNames().size());
  // " Town" is 5 bytes long, so finding it at size minus 5 means that the key ends with it and was
  // not cut or folded.
  EXPECT_EQ(Key1s().front().find(" Town"), Key1s().front().size() - 5);
  // The capitals "ПУШ" must find the mixed-case place, while the key that comes back keeps its own
  // spelling.
  RunFind(s, [&] {
    FindCriteria k = DefaultCriteria(s, FindKind::Place);
    k.Rows[0] = {0, ccContains, "ПУШ", {}};
    return k;
  }());
  EXPECT_EQ(Key1s(), std::vector<std::string>{"Пушкин Town"});
}

// "smith" leaves 1, 3, 4 and 5, since SMITHSON starts with it too; the sex then drops 4, and the
// date drops 5, born in 1931.
TEST_F(FindFamily, ThreeRowsMustAllPass) {
  FindCriteria k = DefaultCriteria(s, FindKind::Person);
  k.Rows[0] = {Item("Family Name"), ccStartsWith, "smith", {}};
  k.Rows[1] = {Item("Sex"), ccEqual, "M", {}};
  k.Rows[2] = {Item("Date of Birth"), ccLessOrEqual, "31 DEC 1900", {}};
  RunFind(s, k);
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 3}));
}

TEST_F(FindFamily, SortOrders) {
  // The sort is the position in the dialog's list for a Person find; 4, the date of death, has its
  // own test below. Equal keys fall back to the family name: in sort 2 the undated 12, 10, 7, 11,
  // 9, 8 run from no name through BLACK, GREEN, GREY and Jones to WHITE.
  struct Case {
    int sort;
    std::vector<int> numbers;
  };
  // Person 6 has no birth date but a christening, which stands in for it.
  const std::vector<Case> cases = {
      {0, {12, 10, 6, 7, 11, 2, 9, 1, 3, 4, 5, 8}},
      {1, {12, 5, 9, 10, 11, 4, 1, 6, 2, 3, 8, 7}},
      {2, {12, 10, 7, 11, 9, 8, 3, 1, 2, 6, 4, 5}},
      // Birthday: no date and a year alone are 0; 5 May of 1930 and 1931 together.
      {3, {12, 10, 7, 11, 9, 3, 8, 6, 1, 4, 5, 2}},
      {5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sort);
    FindCriteria k = DefaultCriteria(s, FindKind::Person);
    k.Sort = c.sort;
    RunFind(s, k);
    EXPECT_EQ(Numbers(), c.numbers);
  }
  s.options.ShowBapforBirth = false;
  FindCriteria k = DefaultCriteria(s, FindKind::Person);
  k.Sort = 2;
  RunFind(s, k);
  EXPECT_EQ(Numbers(), (std::vector<int>{12, 10, 6, 7, 11, 9, 8, 3, 1, 2, 4, 5}));
}

TEST_F(FindFamily, DeathSortUsesTheBurialWhenNoDeath) {
  FindCriteria k = DefaultCriteria(s, FindKind::Person);
  k.Sort = 4;
  RunFind(s, k);
  // Numbers() builds a new vector on each call, so the result is kept: both iterators of the range
  // below must come from the same one.
  const auto n = Numbers();
  // Only persons 1 (buried 1970) and 2 (died 1980) have a date; the rest come first.
  EXPECT_EQ(std::vector<int>(n.end() - 2, n.end()), (std::vector<int>{1, 2}));
}

TEST_F(FindFamily, SpecialSelectionLimitsTheFind) {
  FindCriteria k = DefaultCriteria(s, FindKind::Person);
  // The descendants include the starting person: 1 is listed with the children 3, 4 and 5, but the
  // wife, 2, is not.
  k.Special = 2;  // Descendants
  k.SpecialPerson = 1;
  RunFind(s, k);
  EXPECT_EQ(Numbers(), (std::vector<int>{1, 3, 4, 5}));
  // Afterwards the persons found keep their selection, every other one is blank.
  for (PersonNo p = 1; p <= 12; ++p)
    EXPECT_EQ(PersonMark(s.store, p) != ' ', p == 1 || p == 3 || p == 4 || p == 5) << p;

  FindCriteria m = DefaultCriteria(s, FindKind::Marriage);
  m.Special = 1;  // Current Person: selects no relationship
  m.SpecialPerson = 1;
  EXPECT_EQ(RunFind(s, m), 0u);
}

// An entry is the relationship number with 1 for the husband or 2 for the wife. Four relationships
// give seven entries, not eight, because relationship 2 has no wife.
TEST_F(FindFamily, MarriageFindListsEachPartnerThatPasses) {
  RunFind(s, DefaultCriteria(s, FindKind::Marriage));
  // Keys of the partner: BLACK, GREEN, GREY, JONES, Jones, SMITH, WHITE.
  EXPECT_EQ(Entries(), (std::vector<std::pair<int, int>>{
                           {4, 1}, {2, 1}, {4, 2}, {1, 2}, {3, 2}, {1, 1}, {3, 1}}));
  FindCriteria k = One(FindKind::Marriage, "Family Name", ccStartsWith, "Smith");
  RunFind(s, k);
  EXPECT_EQ(Entries(), (std::vector<std::pair<int, int>>{{1, 1}}));
  k.Sort = 1;  // Date of Marriage
  // An empty value leaves the text condition out, so the seven entries return. Relationships 4 and
  // 2 have no marriage date and come first, ordered by the partners' names: BLACK, GREEN, GREY.
  // Then follow 1 (1920) and 3 (1950), each with both partners.
  k.Rows[0].Value.clear();
  RunFind(s, k);
  EXPECT_EQ(s.FindSortOrder, soDateOfMarriage);
  EXPECT_EQ(Numbers(), (std::vector<int>{4, 2, 4, 1, 1, 3, 3}));
}

// The number of an entry is a person for the types 3 birth, 4 death and 5 burial, but a
// relationship for 7 marriage and 8 divorce. So {1, 3} is person 1 and {1, 7} is relationship 1.
TEST_F(FindFamily, PlaceAndSourceFinds) {
  FindCriteria k = DefaultCriteria(s, FindKind::Place);
  k.Rows[0] = {0, ccContains, "boston", {}};
  RunFind(s, k);
  // All in Boston, then by date: the birth, the marriage, the burial, the death.
  EXPECT_EQ(Entries(), (std::vector<std::pair<int, int>>{{1, 3}, {1, 7}, {1, 5}, {2, 4}}));

  // Row 3, the date of the event, with its own condition and value.
  k.Rows[0] = {0, ccStartsWith, {}, {}};
  // The limit is included: the burial on 1 JAN 1970 itself passes, along with the death in 1980.
  k.Rows[2] = {0, ccGreaterOrEqual, "1 JAN 1970", {}};
  RunFind(s, k);
  EXPECT_EQ(Entries(), (std::vector<std::pair<int, int>>{{1, 5}, {2, 4}}));

  // One event only; a divorce exists by its Divorced mark alone.
  k = DefaultCriteria(s, FindKind::Place);
  // Event counts the choices of the dialog and is not the entry type: choice 6 gives entries of
  // type 8.
  k.Event = 6;
  RunFind(s, k);
  EXPECT_EQ(Entries(), (std::vector<std::pair<int, int>>{{2, 8}}));

  k = DefaultCriteria(s, FindKind::Source);
  // Events without a source would otherwise be candidates too; only the birth of person 1 has one,
  // and its text becomes key 1.
  k.Rows[0] = {0, ccIsNotEmpty, {}, {}};
  RunFind(s, k);
  EXPECT_EQ(Entries(), (std::vector<std::pair<int, int>>{{1, 3}}));
  EXPECT_EQ(s.FindEntries.Key1(1), "Parish register");
}

TEST_F(FindFamily, PlaceSortOrdersAndRelationshipKeys) {
  FindCriteria k = DefaultCriteria(s, FindKind::Place);
  k.Sort = 3;  // Family Name (then place): a marriage takes the husband's name
  RunFind(s, k);
  // Key 1 holds the family name only in this order; by place it would be the place, and the names
  // below would mean nothing.
  ASSERT_EQ(s.FindSortOrder, soFamilyNameThenPlace);
  std::vector<std::string> names;
  for (std::uint32_t n = 1; n <= s.FindEntries.Count(); ++n) names.emplace_back(s.FindEntries.Key1(n));
  // Eleven entries: SMITH four times for the birth and burial of 1, the birth of 3 and marriage 1,
  // GREEN for the divorce and WHITE for marriage 3. LDS baptisms and the sealing add none.
  EXPECT_EQ(names, (std::vector<std::string>{"BROWN", "GREEN", "JONES", "JONES", "SMITH", "SMITH",
                                             "SMITH", "SMITH", "Smith", "SMITHSON", "WHITE"}));
}

TEST_F(FindFamily, NoRecordsSelectedIsAMessageAndKeepsTheDialog) {
  platform::ScriptedPrompts prompts;
  platform::NoHourglass hourglass;
  // An old position, set so that the successful find further down can be seen to put it back to 0.
  s.FindListTop = 5;
  EXPECT_FALSE(FindOk(s, prompts, hourglass, One(FindKind::Person, "Family Name", ccEqual, "NOBODY")));
  // Must stop the test on failure, since messages[0] is read next.
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].Text, "No Records Selected");
  EXPECT_EQ(prompts.messages[0].Caption, "Message");
  EXPECT_FALSE(s.ReloadRequested);
  EXPECT_EQ(s.FindListCount, 0u);

  s.FindScrollPos = 300;
  // Only a find with entries returns true and asks for the reload. It also starts the list afresh:
  // top and current 0 mean that no line is chosen yet, and the scroll bar goes to its lowest
  // position, 1.
  EXPECT_TRUE(FindOk(s, prompts, hourglass, DefaultCriteria(s, FindKind::Person)));
  EXPECT_TRUE(s.ReloadRequested);
  EXPECT_EQ(s.FindListTop, 0u);
  EXPECT_EQ(s.FindListCurrent, 0u);
  EXPECT_EQ(s.FindScrollPos, 1);
  EXPECT_EQ(s.FindKind, 1);
}

TEST_F(FindFamily, LdsPreselectionOnlyForThatPersonFind) {
  const FindCriteria names = DefaultCriteria(s, FindKind::Person);
  // The preselection is an argument of this one call and not part of the criteria, which is why
  // the same names can be used again below.
  RunFind(s, names, {.LdsPreselection = true});
  EXPECT_EQ(Numbers(), (std::vector<int>{10, 11, 8}));
  // The next find, with the same criteria, is not preselected.
  EXPECT_EQ(RunFind(s, names), 12u);
  // A Marriage find is never touched by it.
  EXPECT_EQ(RunFind(s, DefaultCriteria(s, FindKind::Marriage), {.LdsPreselection = true}), 7u);
}

TEST_F(FindFamily, EasyFindValuesAreNotCutAtThirty) {
  const std::string longName(45, 'Q');
  PutPersonFields(s, 13, {{pfSex, "M"}, {pfLastName, longName + "A"}, {pfFirstName, "LONG"}});
  PutPersonFields(s, 14, {{pfSex, "M"}, {pfLastName, longName + "B"}, {pfFirstName, "LONG"}});
  // The two names differ only in their 46th letter, so a value cut at 30 would find both 13 and
  // 14. The small b also shows that case is folded.
  RunFind(s, EasyFindCriteria(s, "", longName + "b", ""));
  EXPECT_EQ(Numbers(), (std::vector<int>{14}));
  // Sorted by first name.
  RunFind(s, EasyFindCriteria(s, "", "smi", ""));
  // By first name: Ajo, JOAN, JOHN, PETER.
  EXPECT_EQ(Numbers(), (std::vector<int>{5, 4, 1, 3}));
  RunFind(s, EasyFindCriteria(s, "", "", "r1"));
  EXPECT_EQ(Numbers(), (std::vector<int>{1}));
}

// Damaged files: a person's relationships linked in a circle, numbers without records.
TEST_F(FindFamily, DamagedLinksEndAndCountAsNobody) {
  SetHusbandNextRel(s.store, 1, 1);   // 1's list: rel 1, rel 1, ...
  SetWife(s.store, 3, 50);            // 8's wife is a number without a record
  // No marriage took place there, so the search cannot stop at a hit and has to follow the whole
  // circle; the test ends only if the engine notices the repetition.
  FindCriteria k = One(FindKind::Person, "Place of Marriage", ccEqual, "Nowhere");
  EXPECT_EQ(RunFind(s, k), 0u);
  // 8's partner is nobody; 9 still has 8.
  k = One(FindKind::Person, "Spouse First Name", ccIsNotEmpty);
  // 8 drops out because number 50 has no record, and 7 never had a wife. Person 9 is still linked
  // to relationship 3, whose husband is 8.
  RunFind(s, k);
  EXPECT_EQ(Numbers(), (std::vector<int>{10, 11, 2, 9, 1}));
  RunFind(s, DefaultCriteria(s, FindKind::Marriage));
  // Six entries instead of seven: the wife's side of relationship 3 is gone, the husband's side
  // {3, 1} stays.
  EXPECT_EQ(Entries(), (std::vector<std::pair<int, int>>{{4, 1}, {2, 1}, {4, 2}, {1, 2}, {1, 1}, {3, 1}}));
}

TEST(FindTables, ConditionsAndValueBoxes) {
  // Notes and LDS data offer a single condition each. With the second argument true the choice is
  // shorter, 6 against 9, and opens with Between.
  EXPECT_EQ(OfferedConditions(fcPersonNotes, false).size(), 1u);
  EXPECT_EQ(OfferedConditions(fcPersonNotes, false)[0].Code, ccContains);
  EXPECT_STREQ(OfferedConditions(fcLdsData, false)[0].Caption, "not empty");
  EXPECT_EQ(OfferedConditions(2, true).front().Code, ccBetween);
  EXPECT_EQ(OfferedConditions(2, true).size(), 6u);
  EXPECT_EQ(OfferedConditions(4, false).size(), 9u);

  // Only Between opens the second box, and "is empty" opens neither. In a Place or Source find the
  // middle row has no box whatever its condition, not even with Between.
  struct Case {
    FindKind kind;
    int row, code;
    bool first, second;
  };
  const Case cases[] = {
      {FindKind::Person, 0, ccBetween, true, true},
      {FindKind::Person, 2, ccIsEmpty, false, false},
      {FindKind::Person, 1, ccContains, true, false},
      {FindKind::Place, 0, ccContains, true, false},
      {FindKind::Place, 1, ccStartsWith, false, false},
      {FindKind::Source, 1, ccBetween, false, false},
      {FindKind::Place, 2, ccBetween, true, true},
      {FindKind::Source, 2, ccEqual, true, false},
  };
  for (const auto& c : cases) {
    const ValueBoxes v = ValueBoxesFor(c.kind, c.row, c.code);
    EXPECT_EQ(v.First, c.first) << c.row << " " << c.code;
    EXPECT_EQ(v.Second, c.second) << c.row << " " << c.code;
  }
  // The same position means different orders by kind: 1 is the date of marriage in a Marriage
  // find, but date then place in a Source find.
  EXPECT_EQ(SortOrderFor(FindKind::Person, 5), soUnsorted);
  EXPECT_EQ(SortOrderFor(FindKind::Marriage, 1), soDateOfMarriage);
  EXPECT_EQ(SortOrderFor(FindKind::Source, 1), soDateThenPlace);
}

}  // namespace
}  // namespace norv
