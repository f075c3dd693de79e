#pragma once
// One small family for the tests of the find engine and the find list.
//
//   1 M SMITH JOHN   b 1900 3 Boston, buried 1 JAN 1970 Boston, notes end in "Blacksmith"
//   2 F JONES MARY   b 19001231 Salem, died 1980 Boston          rel 1: 1 x 2, 1 JUN 1920 Boston
//   3 M SMITH PETER  b 1900 (a year alone)                        children of rel 1: 3, 4, 5
//   4 F Smith JOAN   b 5 MAY 1930
//   5 M SMITHSON Ajo b 5 MAY 1931
//   6 F BROWN José   christened 1 JAN 1905 (no birth date), LDS baptism, no relationship
//   7 M GREEN TOM    rel 2 without a wife, divorced ("Y") and nothing else
//   8 M WHITE SAM    LDS baptism                                  rel 3: 8 x 9, 1950 Salem
//   9 F Jones ANN
//  10 M BLACK ED     11 F GREY EVE                                rel 4: 10 x 11, sealed 1950
//  12 (no sex, no name)
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/records.h"
#include "search/find.h"
#include "storage/language.h"
#include "storage/session.h"
#include "support/records_fixture.h"
#include "support/test_support.h"

namespace norv::test {

using Fields = std::initializer_list<std::pair<int, std::string>>;

inline void PutPersonFields(Session& s, PersonNo n, Fields fields, std::string notes = {}) {
  RecordStore& st = s.store;
  PersonBuffer b;
  ClearPerson(b);
  if (st.PersonAt(n)) LoadPerson(st, s.extras, b, n);
  for (const auto& [field, text] : fields) b.SetField(field, text);
  if (!notes.empty()) b.SetNotes(notes);
  if (!st.PersonAt(n)) ++st.PersonCount;
  StorePerson(st, s.extras, b, n);
}

inline void PutRelationshipFields(Session& s, RelNo r, Fields fields) {
  RelationshipBuffer b;
  LoadRelationship(s.store, s.extras, b, r);
  for (const auto& [field, text] : fields) b.SetField(field, text);
  StoreRelationship(s.store, s.extras, b, r);
}

class FindFamily : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ReadLanguageFile(ShareDir() / "ENGLISH.LNG", s.language, s.dates, s.options));
    s.dates.DateSeparator = '/';
    s.dates.DateOrder = '1';
    RecordStore& st = s.store;
    PutPersonFields(s, 1, {{pfSex, "M"}, {pfLastName, "SMITH"}, {pfFirstName, "JOHN"},
                            {pfDateOfBirth, "1900 3"}, {pfPlaceOfBirth, "Boston"},
                            {pfDateOfBurial, "1970 1 1"}, {pfPlaceOfBurial, "Boston"},
                            {pfPlaceOfAddress, "12 High Street"}, {pfREFN, "R1"},
                            {pfSourceOfBirth, "Parish register"}},
                    std::string(29990, 'x') + "Blacksmith");
    PutPersonFields(s, 2, {{pfSex, "F"}, {pfLastName, "JONES"}, {pfFirstName, "MARY"},
                            {pfDateOfBirth, "19001231"}, {pfPlaceOfBirth, "Salem"},
                            {pfDateOfDeath, "1980"}, {pfPlaceOfDeath, "Boston"}});
    PutPersonFields(s, 3, {{pfSex, "M"}, {pfLastName, "SMITH"}, {pfFirstName, "PETER"},
                            {pfDateOfBirth, "1900"}});
    PutPersonFields(s, 4, {{pfSex, "F"}, {pfLastName, "Smith"}, {pfFirstName, "JOAN"},
                            {pfDateOfBirth, "1930 5 5"}});
    PutPersonFields(s, 5, {{pfSex, "M"}, {pfLastName, "SMITHSON"}, {pfFirstName, "Ajo"},
                            {pfDateOfBirth, "1931 5 5"}});
    PutPersonFields(s, 6, {{pfSex, "F"}, {pfLastName, "BROWN"}, {pfFirstName, "José"},
                            {pfDateOfChristening, "1905 1 1"}, {pfDateOfLdsBaptism, "1920"}});
    PutPersonFields(s, 7, {{pfSex, "M"}, {pfLastName, "GREEN"}, {pfFirstName, "TOM"}});
    PutPersonFields(s, 8, {{pfSex, "M"}, {pfLastName, "WHITE"}, {pfFirstName, "SAM"},
                            {pfDateOfLdsBaptism, "1930"}});
    PutPersonFields(s, 9, {{pfSex, "F"}, {pfLastName, "Jones"}, {pfFirstName, "ANN"}});
    PutPersonFields(s, 10, {{pfSex, "M"}, {pfLastName, "BLACK"}, {pfFirstName, "ED"}});
    PutPersonFields(s, 11, {{pfSex, "F"}, {pfLastName, "GREY"}, {pfFirstName, "EVE"}});
    PutPersonFields(s, 12, {{pfSex, " "}});
    PutFamily(st, 1, 1, 2, {3, 4, 5});
    PutRelationshipFields(s, 1, {{rfDateOfRel, "1920 6 1"}, {rfPlaceOfRel, "Boston"}});
    PutFamily(st, 2, 7, 0);
    PutRelationshipFields(s, 2, {{rfDivorced, "Y"}});
    PutFamily(st, 3, 8, 9);
    PutRelationshipFields(s, 3, {{rfDateOfRel, "1950"}, {rfPlaceOfRel, "Salem"}});
    PutFamily(st, 4, 10, 11);
    PutRelationshipFields(s, 4, {{rfDateSealToSpouse, "1950"}});
    st.UpdateScanLimits();
  }

  // The position of a caption in the kind's field list.
  int Item(const std::string& caption, FindKind kind = FindKind::Person) {
    const auto items = FindFieldItems(s, kind);
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].Caption == caption) return static_cast<int>(i);
    ADD_FAILURE() << "no field " << caption;
    return -1;
  }

  // A Person or Marriage find with one row (the others blank).
  FindCriteria One(FindKind kind, const std::string& field, int condition, std::string value = {},
                   std::string to = {}) {
    FindCriteria k = DefaultCriteria(s, kind);
    const int blank = static_cast<int>(FindFieldItems(s, kind).size()) - 1;
    k.Rows[0] = {Item(field, kind), condition, std::move(value), std::move(to)};
    k.Rows[1] = {blank, ccStartsWith, {}, {}};
    k.Rows[2] = {blank, ccStartsWith, {}, {}};
    return k;
  }

  // The entries of the list as (number, type).
  std::vector<std::pair<int, int>> Entries() {
    std::vector<std::pair<int, int>> out;
    for (std::uint32_t n = 1; n <= s.FindEntries.Count(); ++n)
      out.emplace_back(s.FindEntries.At(n).Number, s.FindEntries.At(n).Type);
    return out;
  }
  std::vector<int> Numbers() {
    std::vector<int> out;
    for (std::uint32_t n = 1; n <= s.FindEntries.Count(); ++n) out.push_back(s.FindEntries.At(n).Number);
    return out;
  }

  Session s;
};

}  // namespace norv::test
