/*
 * Runs GenFileLock through taking, refusing, sharing, moving and releasing a hold on a file, and
 * checks how holders are put into words. Several lock objects in one process play the part of
 * separate windows, while two tests fork a child and kill it to get a holder that never released.
 * The lock file on disk and the answers of HeldBy and HoldersOf are checked separately, because a
 * lock file left by a dead process still exists but no longer counts as held. Share comes after a
 * refused Take and adds a further holder beside the first.
 */
#include "storage/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_support.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

class FileLockTest : public ::testing::Test {
 protected:
  test::ScratchDir dir;
  // The tests never write this file themselves; they work on its path and on the lock file beside
  // it.
  fs::path gen = dir / "FAMILY.GEN";
};

TEST_F(FileLockTest, HolderIsNamedUntilItGivesTheFileUp) {
  EXPECT_EQ(LockFilePath(gen), dir / ".FAMILY.GEN.lock");
  EXPECT_FALSE(HeldBy(gen));
  GenFileLock lock;
  ASSERT_EQ(lock.Take(gen), GenFileLock::Result::Taken);
  EXPECT_TRUE(fs::exists(LockFilePath(gen)));
  EXPECT_EQ(lock.Take(gen), GenFileLock::Result::Taken);  // taking it again is no conflict
  const auto holder = HeldBy(gen);
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->Pid, ::getpid());
  EXPECT_FALSE(holder->User.empty());
  // Stops at "of " because the user name that follows depends on who runs the test.
  EXPECT_NE(DescribeHolder(*holder).find("process " + std::to_string(::getpid()) + " of "),
            std::string::npos);

  // A second window.
  GenFileLock second;
  std::vector<LockHolder> told;
  // The refusal goes by lock object, not by process: the holder reported here is this very
  // process.
  EXPECT_EQ(second.Take(gen, &told), GenFileLock::Result::HeldElsewhere);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].Pid, ::getpid());
  EXPECT_EQ(told[0].Kind, HolderKind::Window);
  EXPECT_FALSE(second.Holds());

  lock.Release();
  EXPECT_FALSE(fs::exists(LockFilePath(gen)));
  EXPECT_FALSE(HeldBy(gen));
  EXPECT_EQ(second.Take(gen), GenFileLock::Result::Taken);
}

TEST_F(FileLockTest, LockOfAKilledProgramIsStaleAndTakenOver) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    GenFileLock lock;
    // Exiting normally makes WIFSIGNALED false in the parent, so a failed Take in the child fails
    // the test. _exit also skips the destructors, which would otherwise remove the parent's
    // scratch folder.
    if (lock.Take(gen) != GenFileLock::Result::Taken) ::_exit(1);
    ::raise(SIGKILL);  // no chance to remove the lock file
  }
  int status = 0;
  // Waiting makes sure the child is dead and reaped before the lock is judged stale.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_TRUE(fs::exists(LockFilePath(gen)));  // left behind
  EXPECT_FALSE(HeldBy(gen));
  GenFileLock lock;
  ASSERT_EQ(lock.Take(gen), GenFileLock::Result::Taken);
  EXPECT_EQ(HeldBy(gen)->Pid, ::getpid());
}

TEST_F(FileLockTest, MovedLockKeepsHoldingAndAFolderWithoutRoomIsNoLock) {
  GenFileLock first;
  ASSERT_EQ(first.Take(gen), GenFileLock::Result::Taken);
  GenFileLock moved = std::move(first);
  EXPECT_FALSE(first.Holds());
  EXPECT_TRUE(moved.Holds());
  EXPECT_EQ(moved.File(), gen);
  EXPECT_TRUE(HeldBy(gen));
  // Taking another file gives the first one up.
  ASSERT_EQ(moved.Take(dir / "OTHER.GEN"), GenFileLock::Result::Taken);
  EXPECT_FALSE(HeldBy(gen));
  // The folder "missing" is never created, so no lock file can be placed there; the result differs
  // from a file held by someone else.
  EXPECT_EQ(GenFileLock().Take(dir / "missing" / "X.GEN"), GenFileLock::Result::NotPossible);
}

// A window that opened a held file anyway holds it too: when the first holder goes, the
// file is still held, and a third window is told who has it instead of taking it over.
TEST_F(FileLockTest, EveryWindowThatHasTheFileOpenHoldsIt) {
  GenFileLock a, b, c;
  ASSERT_EQ(a.Take(gen), GenFileLock::Result::Taken);
  ASSERT_EQ(b.Take(gen), GenFileLock::Result::HeldElsewhere);
  ASSERT_EQ(b.Share(gen), GenFileLock::Result::Taken);
  EXPECT_TRUE(b.Holds());
  std::vector<LockHolder> told;
  EXPECT_EQ(c.Take(gen, &told), GenFileLock::Result::HeldElsewhere);
  EXPECT_EQ(told.size(), 2u);
  EXPECT_EQ(HoldersOf(gen).size(), 2u);

  a.Release();
  EXPECT_TRUE(fs::exists(LockFilePath(gen)));
  // told still has two entries from the call before, so a size of 1 shows that Take replaces the
  // list instead of adding to it.
  EXPECT_EQ(c.Take(gen, &told), GenFileLock::Result::HeldElsewhere);
  EXPECT_EQ(told.size(), 1u);
  b.Release();
  EXPECT_FALSE(fs::exists(LockFilePath(gen)));
  EXPECT_EQ(c.Take(gen), GenFileLock::Result::Taken);
}

TEST_F(FileLockTest, AWindowThatOpenedAHeldFileHoldsItWhenTheFirstHolderIsKilled) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    GenFileLock lock;
    const char ok = lock.Take(gen) == GenFileLock::Result::Taken ? 'y' : 'n';
    // The byte tells the parent that the attempt to lock is over; the parent's read blocks until
    // then. Afterwards the child pauses with its lock in scope, holding it until killed.
    if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  // Gone however the test ends.
  struct Killed {
    pid_t pid;
    // A failed ASSERT returns from the test early, and without this the paused child would live
    // on. The check for pid > 0 matters because kill with 0 signals the whole process group.
    ~Killed() {
      if (pid > 0 && ::kill(pid, SIGKILL) == 0) ::waitpid(pid, nullptr, 0);
    }
  } killed{first};
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  GenFileLock anyway;
  ASSERT_EQ(anyway.Take(gen), GenFileLock::Result::HeldElsewhere);
  ASSERT_EQ(anyway.Share(gen), GenFileLock::Result::Taken);
  ASSERT_EQ(HoldersOf(gen).size(), 2u);

  ASSERT_EQ(::kill(first, SIGKILL), 0);
  ASSERT_EQ(::waitpid(first, nullptr, 0), first);
  // The child is already reaped, so its number may be reused; 0 keeps the destructor from
  // signalling it.
  killed.pid = 0;
  ::close(ready[0]);
  ::close(ready[1]);
  const auto holders = HoldersOf(gen);
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(holders[0].Pid, ::getpid());
  std::vector<LockHolder> told;
  GenFileLock third;
  EXPECT_EQ(third.Take(gen, &told), GenFileLock::Result::HeldElsewhere);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].Pid, ::getpid());
}

TEST_F(FileLockTest, HoldersAreDescribedByWhatTheyAre) {
  LockHolder window{12, "ann", "pc", "2026-01-02 10:00", HolderKind::Window};
  // With an empty start time the description ends after the machine, without a "since" part.
  LockHolder other{13, "bob", "pc", "", HolderKind::Window};
  LockHolder command{14, "ann", "pc", "2026-01-02 10:01", HolderKind::Command};
  // Holders are grouped by kind with windows first: the last case passes the command before the
  // window, yet the text names the window first.
  struct Case {
    std::vector<LockHolder> holders;
    std::string text;
  } cases[] = {
      {{window}, "a Norv window (process 12 of ann on pc, since 2026-01-02 10:00)"},
      {{window, other}, "2 Norv windows (process 12 of ann on pc, since 2026-01-02 10:00; process 13 of bob on pc)"},
      {{command}, "norv-cli (process 14 of ann on pc, since 2026-01-02 10:01)"},
      {{command, window},
       "a Norv window (process 12 of ann on pc, since 2026-01-02 10:00) and norv-cli (process 14 of ann "
       "on pc, since 2026-01-02 10:01)"},
  };
  for (const auto& c : cases) EXPECT_EQ(DescribeHolders(c.holders), c.text);

  GenFileLock cli(HolderKind::Command);
  ASSERT_EQ(cli.Take(gen), GenFileLock::Result::Taken);
  ASSERT_TRUE(HeldBy(gen));
  EXPECT_EQ(HeldBy(gen)->Kind, HolderKind::Command);
}

// The link and the file's own name are one file, held by one lock beside the file.
TEST_F(FileLockTest, ALinkIsHeldAsTheFileItPointsTo) {
  fs::create_directories(dir / "links");
  fs::create_symlink("../FAMILY.GEN", dir / "links" / "link.GEN");
  fs::create_symlink(dir / "links" / "link.GEN", dir / "second.GEN");  // a link to the link
  // The relative target is joined to the folder of the link holding it, and the ".." stays, since
  // path comparison does not normalise.
  EXPECT_EQ(FollowLinks(dir / "second.GEN"), dir / "links" / ".." / "FAMILY.GEN");
  EXPECT_EQ(FollowLinks(gen), gen);
  GenFileLock window;
  ASSERT_EQ(window.Take(dir / "second.GEN"), GenFileLock::Result::Taken);
  EXPECT_TRUE(fs::exists(dir / ".FAMILY.GEN.lock"));
  EXPECT_TRUE(HeldBy(gen));
  EXPECT_EQ(GenFileLock().Take(gen), GenFileLock::Result::HeldElsewhere);
  window.Release();
  EXPECT_FALSE(fs::exists(dir / ".FAMILY.GEN.lock"));
  EXPECT_TRUE(fs::is_symlink(dir / "second.GEN"));
}

}  // namespace
}  // namespace norv
