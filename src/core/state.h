#pragma once
// The program-wide data of the core in one object: the store, the two working copies,
// the display texts and the option and language values they are computed with.
#include "core/dates.h"
#include "core/extras.h"
#include "core/options.h"
#include "core/records.h"
#include "core/store.h"

namespace norv {

// Texts of the person and relationship most recently loaded by the display operations.
struct DisplayTexts {
  std::string FamilyNameText;   // 50
  std::string BirthText;        // 30
  std::string DeathText;        // 30
  std::string ChristeningText;  // 30
  std::string BurialText;       // 30
  std::string LdsBaptismText;   // 30
  std::string EndowmentText;    // 30
  std::string SealParentsText;  // 30
  std::string DisplayName;      // 200
  std::string DisplayLine;      // 200
  std::string RelDateText;      // 30
  std::string DivorceDateText;  // 30
  std::string SealSpouseText;   // 30
  std::string RelationshipLine; // 40
};

struct CoreState {
  RecordStore store;
  // What the records have no field for; kept in step with the store by every edit.
  ExtrasStore extras;
  PersonBuffer person;
  RelationshipBuffer rel;
  DisplayTexts texts;
  Options options;
  LanguageTables language;
  DateContext dates;
  // Who displays: 1 the family view; a report's level of detail while it runs.
  int DisplayContext = 1;

  CoreState() {
    ClearPerson(person);
    ClearRelationship(rel);
  }
  CoreState(const CoreState&) = delete;
  CoreState& operator=(const CoreState&) = delete;
};

}  // namespace norv
