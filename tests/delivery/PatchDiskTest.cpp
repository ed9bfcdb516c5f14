#include "engine/storage/DiskSync.h"
#include "tests/delivery/PatchFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using delivery_test::PatchFixture;
using engine::Files;

class PatchDiskTest : public PatchFixture {
 protected:
  // From now on the disk's syncs wait until `release_` (a minute at most, which the test then reports) and
  // then answer `refuse_`.
  void HoldTheDisk() {
    storage_.Sync().Wait(storage_.Sync().LastTicket());  // no sync runs while the call changes
    diskSync_ = [this](int fd) {
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
      while (!release_ && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (!release_) heldTooLong_ = true;
      return !refuse_ && ::fsync(fd) == 0;
    };
  }
  // Whether files_verify.txt holds a line for `name`.
  bool Vouches(const std::string& name) {
    const std::string list = Files::ReadText(Cache("files_verify.txt")).value_or("");
    return list.starts_with(name + "|") || list.find("\n" + name + "|") != std::string::npos;
  }
  std::atomic<bool> release_{false}, refuse_{false}, heldTooLong_{false};
};

// Guards the frames of a patch's end against waiting for the disk (the commit synced the whole file system
// inside a frame: seconds without one): with the disk held, the patch downloads and then waits frame after
// frame, with no commit mark written, since the mark may not come before the files it covers are on disk.
// Once the disk lets the syncs through the patch commits; when it refuses them there is no commit, and the
// next start runs the old version whole. Nor does the verify list vouch for a downloaded file before its
// bytes are on disk (a power loss would leave a line for bytes that never got there), nor ever for one the
// disk refused.
TEST_F(PatchDiskTest, ThePatchWaitsForTheDiskWhileFramesGoOn) {
  struct Case {
    const char* name;
    bool refuse;
  };
  for (const Case& c : {Case{"the disk syncs", false}, Case{"the disk refuses", true}}) {
    SCOPED_TRACE(c.name);
    Files::DeleteRecursive(dir_.File("data"));
    Restart();
    release_ = false;
    refuse_ = c.refuse;
    ready_ = false;
    HoldTheDisk();
    update_ = E().CreateObject("ResourceUpdateModule")->AddComponent<delivery_test::UpdateModuleAtRest>();
    update_->ReadLocalVersinFile();
    update_->CheckIsSPathAB();
    update_->SetUrl(PatchUrl());
    update_->TryDownloadClientVersionFile();
    for (int i = 0; i < 2000 && !update_->isClientFileDown(); ++i) Frame();
    ASSERT_TRUE(update_->isClientFileDown());
    BundleLoadManager::GetInst()->ABLoadMgrInit([this] { ready_ = true; });
    for (int i = 0; i < 2000 && !Files::Exists(Cache("fresh")); ++i) Frame();
    ASSERT_TRUE(Files::Exists(Cache("fresh"))) << "the patch downloads while the disk is held";
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_FALSE(BundleLoadManager::IsBundleInitOk());
    EXPECT_FALSE(ready_);
    EXPECT_FALSE(Files::Exists(Cache("CommitMark")));
    EXPECT_TRUE(Files::Exists(Cache("AndroidNew")));
    EXPECT_FALSE(heldTooLong_) << "a frame waited for the held disk";
    for (const char* name : {"fresh", "leaf"}) EXPECT_FALSE(Vouches(name)) << name << " while the disk is held";

    release_ = true;
    ASSERT_TRUE(PumpUntil([] { return BundleLoadManager::IsBundleInitOk(); }));
    EXPECT_TRUE(ready_);
    EXPECT_FALSE(Files::Exists(Cache("CommitMark")));
    EXPECT_EQ(Files::Exists(Cache("AndroidNew")), c.refuse) << "committed only on a disk that synced";
    EXPECT_EQ(Client::Version(), c.refuse ? kV1 : kV2);
    storage_.Sync().Wait(storage_.Sync().LastTicket());
    for (const char* name : {"fresh", "leaf"}) EXPECT_EQ(Vouches(name), !c.refuse) << name;

    refuse_ = false;
    server_.Stop();
    Restart();
    ASSERT_TRUE(Start(false));
    EXPECT_EQ(Client::Version(), c.refuse ? kV1 : kV2);
    EXPECT_EQ(Script(), c.refuse ? "Game = {}" : "Game = {v = 2}");
    EXPECT_EQ(BundleText("leaf", "leaf.txt"), c.refuse ? "leaf" : "leaf v2");
    ASSERT_TRUE(server_.Start());
  }
}

}  // namespace
