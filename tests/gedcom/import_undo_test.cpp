// An import into the open family is one undo step: undone, the family's records and its
// other facts, the file's own records among them, are as they were before.
#include <gtest/gtest.h>

#include <sstream>

#include "gedcom/import.h"
#include "storage/undo.h"

namespace norv {
namespace {

constexpr const char* Gedcom =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @S1@ SOUR\n1 TITL Parish book\n1 AUTH Clerk\n1 REPO @R1@\n"
    "0 @R1@ REPO\n1 NAME Archive\n"
    "0 @I1@ INDI\n1 NAME John /Smith/\n1 RESI\n2 PLAC Leeds\n2 SOUR @S1@\n"
    "0 TRLR\n";

TEST(ImportUndo, TakesAwayTheRecordsAndTheFileRecordsItAddedAndRedoBringsThemBack) {
  Session s;
  std::ostringstream log;
  {
    UndoStep step(s, "Import");
    std::istringstream in(Gedcom);
    ReadGedcom(in, s, log);
  }
  ASSERT_EQ(s.store.PersonCount, 1);
  ASSERT_FALSE(s.extras.FileRecords().empty());
  const auto files = s.extras.FileRecords();

  ASSERT_TRUE(UndoLast(s));
  EXPECT_EQ(s.store.PersonCount, 0);
  EXPECT_TRUE(s.extras.Empty());

  ASSERT_TRUE(RedoLast(s));
  EXPECT_EQ(s.store.PersonCount, 1);
  EXPECT_EQ(s.extras.FileRecords(), files);
}

}  // namespace
}  // namespace norv
