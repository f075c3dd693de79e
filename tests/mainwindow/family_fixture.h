#pragma once
// A small family built through the core's own operations, for the main window tests.
#include <initializer_list>
#include <string>
#include <vector>

#include "core/records.h"
#include "storage/session.h"

namespace norv::test {

class FamilyBuilder {
 public:
  explicit FamilyBuilder(Session& s) : s_(s) {}

  PersonNo Person(char sex, const std::string& last, const std::string& first,
                  const std::string& birth = "", const std::string& death = "") {
    ClearPerson(s_.person);
    s_.person.SetField(pfSex, std::string(1, sex));
    s_.person.SetField(pfLastName, last);
    s_.person.SetField(pfFirstName, first);
    s_.person.SetField(pfDateOfBirth, birth);
    s_.person.SetField(pfDateOfDeath, death);
    s_.store.NewPersonNo();
    PersonNo n = s_.store.LastPersonNo;
    StorePerson(s_.store, s_.extras, s_.person, n);
    return n;
  }

  // A relationship of husband and wife (either may be 0) with the children in the order
  // given; married "N" when unmarried.
  RelNo Couple(PersonNo husband, PersonNo wife, std::vector<PersonNo> children = {},
               const std::string& date = "", bool married = true) {
    ClearRelationship(s_.rel);
    s_.rel.SetField(rfDateOfRel, date);
    if (!married) s_.rel.SetField(rfMarried, "N");
    s_.store.NewRelNo();
    RelNo r = s_.store.LastRelNo;
    StoreRelationship(s_.store, s_.extras, s_.rel, r);
    if (husband) LinkSpouse(s_.store, husband, r);
    if (wife) LinkSpouse(s_.store, wife, r);
    for (auto it = children.rbegin(); it != children.rend(); ++it) LinkChild(s_.store, *it, r);
    return r;
  }

 private:
  Session& s_;
};

}  // namespace norv::test
