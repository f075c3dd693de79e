#pragma once
// A small family with every kind of field, for the tests of the blocks and reports:
//   1 Dr John SMITH (M), every event, LDS data, religion, occupation, REFN, notes with a
//     private line, a two-line address; child of 2 Adam SMITH and 3 Eve JONES (rel 1);
//   married (rel 2, divorced "Y", with a date, a sealing and notes) to 4 Mary BROWN, with
//   one child, 5 Tom SMITH;
//   6 Ann GREY (F): no birth or death date, but christened and buried.
#include <string_view>

#include "core/records.h"
#include "reports/context.h"
#include "storage/session.h"
#include "support/records_fixture.h"

namespace norv::test {

inline void PutReportFamily(RecordStore& s) {
  PersonBuffer b;
  ClearPerson(b);
  b.SetField(pfSex, "M");
  b.SetField(pfTitle, "Dr");
  b.SetField(pfLastName, "Smith");
  b.SetField(pfFirstName, "John");
  b.SetField(pfDateOfBirth, "1900 312");
  b.SetField(pfPlaceOfBirth, "Leeds");
  b.SetField(pfDateOfDeath, "19701114");
  b.SetField(pfPlaceOfDeath, "York");
  b.SetField(pfCauseOfDeath, "Flu");
  b.SetField(pfDateOfChristening, "1900 415");
  b.SetField(pfPlaceOfChristening, "Leeds Chapel");
  b.SetField(pfDateOfBurial, "19701120");
  b.SetField(pfPlaceOfBurial, "York Yard");
  b.SetField(pfAFN, "AF1");
  b.SetField(pfDateOfLdsBaptism, "1950 110");
  b.SetField(pfPlaceOfLdsBaptism, "Temple A");
  b.SetField(pfDateOfEndowment, "1951 111");
  b.SetField(pfPlaceOfEndowment, "Temple B");
  b.SetField(pfDateSealToParents, "1952 112");
  b.SetField(pfPlaceSealToParents, "Temple C");
  b.SetField(pfReligion, "Methodist");
  b.SetField(pfOccupation, "Baker");
  b.SetField(pfREFN, "R7");
  b.SetField(pfPlaceOfAddress, "1 High St\r\nLeeds");
  b.SetNotes("Line one\r\n#secret\r\nLine two");
  ++s.PersonCount;
  StorePerson(s, b, 1);
  PutPerson(s, 2, "M", "Smith", "Adam");
  PutPerson(s, 3, "F", "Jones", "Eve");
  PutPerson(s, 4, "F", "Brown", "Mary");
  PutPerson(s, 5, "M", "Smith", "Tom", "1926 319");
  PutFamily(s, 1, 2, 3, {1});
  PutFamily(s, 2, 1, 4, {5});
  RelationshipBuffer r;
  LoadRelationship(s, r, 2);
  r.SetField(rfMarried, "Y");
  r.SetField(rfDateOfRel, "1925 616");
  r.SetField(rfPlaceOfRel, "Leeds");
  r.SetField(rfDivorced, "Y");
  r.SetField(rfDateOfDivorce, "1930 117");
  r.SetField(rfPlaceOfDivorce, "Court");
  r.SetField(rfDateSealToSpouse, "1926 118");
  r.SetField(rfPlaceSealToSpouse, "Temple D");
  r.SetNotes("Rel note");
  StoreRelationship(s, r, 2);

  ClearPerson(b);
  b.SetField(pfSex, "F");
  b.SetField(pfLastName, "Grey");
  b.SetField(pfFirstName, "Ann");
  b.SetField(pfDateOfChristening, "1900 415");
  b.SetField(pfPlaceOfChristening, "Chapel");
  b.SetField(pfDateOfBurial, "19701120");
  b.SetField(pfPlaceOfBurial, "Yard");
  ++s.PersonCount;
  StorePerson(s, b, 6);
}

// A selection report's find that takes the whole family above, as the find dialog would
// list everyone for a person selection.
struct FindReportFamily : reports::ReportHost {
  void FindSelection(Session& s, std::string_view kinds) override {
    s.FindEntries.Clear(false);
    s.ReloadRequested = false;
    if (kinds != "1   ") return;
    for (PersonNo p = 1; p <= 6; ++p)
      if (s.store.PersonAt(p)) s.FindEntries.Add(p, ecPerson, "", "", "");
    s.FindKind = 1;
    s.ReloadRequested = true;
  }
};

}  // namespace norv::test
