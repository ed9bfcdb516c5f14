#include "engine/core/Messages.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Receiver : engine::Component, engine::MessageReceiver {
  std::vector<std::string> got;
  bool OnMessage(std::string_view name, const std::any& argument) override {
    if (name != "Ping") return false;
    got.push_back(std::any_cast<std::string>(argument));
    return true;
  }
};

class MessagesTest : public testing_support::EngineFixture {};

// Guards against a named message reaching the wrong object or going missing without a word.
TEST_F(MessagesTest, ReachesTheHandlersOfItsObjectOnly) {
  engine::GameObject* a = E().CreateObject("A");
  engine::GameObject* b = E().CreateObject("B");
  Receiver* ra = a->AddComponent<Receiver>();
  Receiver* rb = b->AddComponent<Receiver>();
  EXPECT_EQ(engine::SendMessage(*a, "Ping", std::string("x")), 1);
  EXPECT_EQ(ra->got, std::vector<std::string>{"x"});
  EXPECT_TRUE(rb->got.empty());
  EXPECT_EQ(engine::SendMessage(*a, "Pong"), 0);
  EXPECT_TRUE(log_.Contains("SendMessage Pong has no receiver"));
}

// Guards against ticks off by the epoch or by the local zone.
TEST(LocalTicksTest, CountsFromYearOneInLocalTime) {
  engine::ManualWallClock wall;
  wall.Set(std::chrono::system_clock::time_point(std::chrono::seconds(1704067200)));  // 2024-01-01 00:00 UTC
  EXPECT_EQ(engine::LocalTicks(wall), 638396640000000000);
  wall.SetOffset(std::chrono::hours(8));
  EXPECT_EQ(engine::LocalTicks(wall), 638396640000000000 + 8LL * 3600 * 10000000);
}

}  // namespace
