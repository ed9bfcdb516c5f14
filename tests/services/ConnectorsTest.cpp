#include "services/AnalyticsMgr.h"
#include "services/SDKPushXG.h"

#include "engine/storage/Files.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

#include <stdexcept>

namespace {

// Guards the custom events: the fixed ids become their typed reports with numbers that fall back to 1, other
// ids pass the whole object, data that is no JSON object reports nothing.
TEST(AnalyticsTest, CustomEvents) {
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  const std::pair<const char*, const char*> reports[][2] = {
      {{"10001", R"({"item_name": "apple", "item_number": 3})"}, {"[Analytics] use apple 3", nullptr}},
      {{"10001", R"({"item_name": "apple", "item_number": "x"})"}, {"[Analytics] use apple 1", "获取物品使用数量失败"}},
      {{"10002", R"({"item_name": "pear", "item_number": "2", "price": "y"})"},
       {"[Analytics] purchase pear 2 1", "获取购买物品价格失败"}},
      {{"10003", R"({"diamond_number": 12.5, "source": "quest"})"}, {"[Analytics] reward 12.5 quest", nullptr}},
      {{"10004", R"({"game_order_id": "o-1"})"}, {"[Analytics] charge success o-1", nullptr}},
      {{"10005", R"({"k": 1})"}, {"[Analytics] event 10005 {\"k\":1}", nullptr}},
  };
  for (const auto& [event, expected] : reports) {
    AnalyticsMgr::SetEvent(event.first, event.second);
    EXPECT_GE(log.Find(expected.first), 0) << event.first << " " << event.second;
    if (expected.second) {
      EXPECT_EQ(log.Count(engine::LogLevel::Error, expected.second), 1) << event.second;
    }
  }
  AnalyticsMgr::SetEvent("10001", "not json");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "自定义打点事件10001数据源异常"), 1);
  EXPECT_ANY_THROW(AnalyticsMgr::SetEvent("10004", "{}"));
  AnalyticsMgr::SetMission("m", 3, "");
  AnalyticsMgr::SetLevel(5);  // no account yet
  EXPECT_EQ(log.Find("[Analytics] mission"), -1);
  EXPECT_EQ(log.Find("[Analytics] level"), -1);
  AnalyticsMgr::RequestCharge("o-2", "gem_pack", 6.0, "CNY", 60.0, "store");
  EXPECT_GE(log.Find("[Analytics] charge request o-2 gem_pack 6 CNY 60 store"), 0);
}

class PushTest : public testing_support::EngineFixture {
 protected:
  PushTest() { E().App().persistentDataPath = data_.Path(); }
  testing_support::TempDir data_;
};

// Guards the push log: a scheduled notification is one line in the fixed form, a cancel another; with
// logging disabled the bridge is still tried and nothing is written; a new start empties the log.
TEST_F(PushTest, ScheduledNotificationsGoToThePushLog) {
  auto* push = E().CreateObject("Push")->AddComponent<SDKPushXG>();
  push->ShowNotifyDelay(7, 3600, 8, 22, "Hi", "Come back");
  push->DisableDebug(true);
  push->CancelNotify(7);
  const std::string text = engine::Files::ReadText(SDKPushXG::LogPath()).value_or("");
  EXPECT_NE(text.find(" : ,++Add one:uid:7,second:3600,accept_from:8, accept_to22, title:Hi, content:Come back\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Remove"), std::string::npos);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "xg push not register,no ajo"), 2);
  E().CreateObject("Push2")->AddComponent<SDKPushXG>();
  Step();
  EXPECT_FALSE(engine::Files::Exists(SDKPushXG::LogPath()));
}

}  // namespace
