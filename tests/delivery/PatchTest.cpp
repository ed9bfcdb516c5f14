#include "tests/delivery/PatchFixture.h"

#include <gtest/gtest.h>

namespace {

using delivery_test::PatchFixture;
using engine::Files;

// Guards the whole patch: version 2 arrives from the server with only its changed bundles, is committed,
// and a later start without any server runs version 2 from the cache.
TEST_F(PatchFixture, PatchesToVersionTwoThenRunsItOffline) {
  ASSERT_TRUE(Start(true));
  EXPECT_TRUE(ready_);
  EXPECT_EQ(Requests("lua_base"), 1);
  EXPECT_EQ(Requests("leaf"), 1);
  EXPECT_EQ(Requests("fresh"), 1);
  EXPECT_EQ(Requests("ui_a"), 0) << "unchanged bundles stay in the package";
  EXPECT_EQ(Requests("Android"), 1);
  EXPECT_EQ(Script(), "Game = {v = 2}");
  EXPECT_EQ(BundleText("leaf", "leaf.txt"), "leaf v2");
  EXPECT_EQ(Client::Version(), kV2);
  EXPECT_FALSE(Files::Exists(Cache("AndroidNew")));
  EXPECT_FALSE(Files::Exists(Cache("AndroidBack")));
  EXPECT_FALSE(Files::Exists(Cache("client.jsonNew")));
  EXPECT_FALSE(Files::Exists(Cache("CommitMark")));

  server_.Stop();
  Restart();
  ASSERT_TRUE(Start(false));
  EXPECT_EQ(update_->ClientVersionType(), ResourceUpdateModule::ClientVersionNewType::DPathNew);
  EXPECT_EQ(Client::Version(), kV2);
  EXPECT_EQ(Script(), "Game = {v = 2}");
  EXPECT_EQ(BundleText("leaf", "leaf.txt"), "leaf v2");
  EXPECT_EQ(BundleText("fresh", "fresh.txt"), "fresh");
  EXPECT_EQ(BundleText("common", "common.txt"), "common") << "the package still serves what did not change";
}

}  // namespace
