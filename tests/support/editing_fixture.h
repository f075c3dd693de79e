#pragma once
// A session with the English language file and a small family, for the tests of the
// editing commands and the person editor.
#include <gtest/gtest.h>

#include "mainwindow/family_view.h"
#include "platform/scripted_prompts.h"
#include "storage/language.h"
#include "storage/session.h"
#include "support/records_fixture.h"
#include "support/test_support.h"

namespace norv::test {

// JOHN SMITH (1, 1900) and MARY JONES (2, 1902) in relationship 1 with the children
// PETER (3, 1925), ANNE (4, 1930) and PAUL (5, 1935); ELLEN BROWN (6), a woman alone.
class FamilyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ReadLanguageFile(ShareDir() / "ENGLISH.LNG", s.language, s.dates, s.options));
    s.dates.DateSeparator = '/';
    s.dates.DateOrder = '1';
    s.dates.TodayOverride = "2000 1 1";
    RecordStore& st = s.store;
    PutPerson(st, 1, "M", "SMITH", "JOHN", "1900 1 1");
    PutPerson(st, 2, "F", "JONES", "MARY", "1902 1 1");
    PutPerson(st, 3, "M", "SMITH", "PETER", "1925 1 1");
    PutPerson(st, 4, "F", "SMITH", "ANNE", "1930 1 1");
    PutPerson(st, 5, "M", "SMITH", "PAUL", "1935 1 1");
    PutPerson(st, 6, "F", "BROWN", "ELLEN", "1910 1 1");
    PutFamily(st, 1, 1, 2, {3, 4, 5});
  }

  // Makes the person current with the relationship, as a click in the family view does.
  void Show(PersonNo p, RelNo r = 0) { ASSERT_TRUE(DisplayFirstPosition(s, v, p, r)); }

  std::string LastName(PersonNo p) {
    LoadPerson(s.store, s.extras, s.person, p);
    return s.person.Field(pfLastName);
  }

  Session s;
  FamilyView v;
  platform::ScriptedPrompts prompts;
};

}  // namespace norv::test
