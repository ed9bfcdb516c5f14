#include "engine/storage/DiskSync.h"
#include "engine/storage/Files.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

using engine::DiskSync;
using engine::Files;

// Guards the tickets: work is done in order, a name that is gone counts as synced, and a sync the system
// refuses is reported for its own ticket only.
TEST(DiskSyncTest, TicketsTellWhatIsOnDiskAndWhatFailed) {
  testing_support::TempDir dir;
  ASSERT_TRUE(Files::WriteText(dir.File("a.txt"), "a"));
  ASSERT_TRUE(Files::WriteText(dir.File("sub/b.txt"), "b"));
  ASSERT_TRUE(Files::WriteText(dir.File("plain"), "a file, not a folder"));
  DiskSync sync;
  EXPECT_EQ(sync.LastTicket(), 0u);
  EXPECT_TRUE(sync.IsDone(0));
  struct Case {
    std::string path;
    bool fails;
  };
  const Case cases[] = {
      {dir.File("a.txt"), false},      {dir.File("sub/b.txt"), false},
      {dir.File("gone.txt"), false},    // removed before its sync: nothing left to keep
      {dir.File("plain/x.txt"), true},  // its folder is a file
      {dir.File("a.txt"), false},
  };
  uint64_t before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    uint64_t ticket = sync.Queue(c.path);
    EXPECT_EQ(ticket, before + 1);
    EXPECT_EQ(sync.LastTicket(), ticket);
    sync.Wait(ticket);
    EXPECT_TRUE(sync.IsDone(ticket));
    EXPECT_TRUE(sync.IsDone(before)) << "the work before it is done too";
    EXPECT_EQ(sync.Failed(before, ticket), c.fails);
    before = ticket;
  }
  EXPECT_TRUE(sync.Failed(0, before)) << "a failure stays known for its range";
  EXPECT_FALSE(sync.Failed(4, before));
  EXPECT_FALSE(sync.Failed(0, 3));
}

// Guards a forked process (the kill tests run the client in one) against waiting for ever on work that
// the parent's thread was doing: the child, which starts no thread, does it in its own calls, and what it
// queues later too.
TEST(DiskSyncTest, AForkedChildFinishesTheWorkQueuedBeforeTheFork) {
  testing_support::TempDir dir;
  DiskSync sync;
  uint64_t last = 0;
  for (int i = 0; i < 50; ++i) {
    std::string path = dir.File("f" + std::to_string(i));
    ASSERT_TRUE(Files::WriteBytes(path, "x", 1, engine::FileSync::Deferred));
    last = sync.Queue(path);
  }
  pid_t child = ::fork();
  if (child == 0) {
    ::alarm(60);  // a hang ends the child, and the test fails
    sync.Wait(last);
    uint64_t more = sync.Queue(dir.File("f0"));
    sync.Wait(more);
    ::_exit(sync.IsDone(more) && !sync.Failed(0, more) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  sync.Wait(last);
  EXPECT_FALSE(sync.Failed(0, last));
}

}  // namespace
