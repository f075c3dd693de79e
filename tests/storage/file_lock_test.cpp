/*
 * Exercises GenFileLock on real lock files in a scratch folder. Take creates a lock file beside
 * the data file, HeldBy reads back who holds it, and Release or taking another file gives it up.
 * The tests cover two locks in one process, a holder killed before it could clean up, moving a
 * lock, and a folder that does not exist.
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
  // Initialised from dir, so it has to be declared after it. The tests never create this file: a
  // lock can be taken on a name alone.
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
  EXPECT_NE(DescribeHolder(*holder).find("process " + std::to_string(::getpid()) + " of "),
            std::string::npos);

  // A second window.
  GenFileLock second;
  LockHolder told;
  // Conflicts are per lock object, not per process: the holder reported here is this very process.
  EXPECT_EQ(second.Take(gen, &told), GenFileLock::Result::HeldElsewhere);
  EXPECT_EQ(told.Pid, ::getpid());
  EXPECT_FALSE(second.Holds());

  lock.Release();
  EXPECT_FALSE(fs::exists(LockFilePath(gen)));
  EXPECT_FALSE(HeldBy(gen));
  EXPECT_EQ(second.Take(gen), GenFileLock::Result::Taken);
}

TEST_F(FileLockTest, LockOfAKilledProgramIsStaleAndTakenOver) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must not return into the test runner, so both paths end it here. Exit code 1 makes
  // WIFSIGNALED false and stops the parent's test.
  if (child == 0) {
    GenFileLock lock;
    if (lock.Take(gen) != GenFileLock::Result::Taken) ::_exit(1);
    ::raise(SIGKILL);  // no chance to remove the lock file
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_TRUE(fs::exists(LockFilePath(gen)));  // left behind
  // The file's presence alone does not count as held.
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
  EXPECT_EQ(GenFileLock().Take(dir / "missing" / "X.GEN"), GenFileLock::Result::NotPossible);
}

}  // namespace
}  // namespace norv
