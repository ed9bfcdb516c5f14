#include "engine/device/DesktopChannelSdk.h"
#include "engine/device/DeviceMessages.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

struct Recorder : engine::Component, engine::DeviceMessageReceiver {
  std::vector<std::string> got;
  void OnDeviceMessage(const std::string& method, const std::string& text) override {
    got.push_back(method + " " + text);
  }
};

class DeviceMessagesTest : public testing_support::EngineFixture {
 protected:
  DeviceMessagesTest() : messages_(E()) { receiver_ = E().CreateObject("sdk_receiver")->AddComponent<Recorder>(); }
  engine::DeviceMessages messages_;
  Recorder* receiver_ = nullptr;
};

// Messages arrive at a frame start once their delay has passed, in the order they were posted; one for a
// missing object is logged and dropped.
TEST_F(DeviceMessagesTest, DelaysOrderAndMissingObjects) {
  messages_.Post("sdk_receiver", "B", "2", 0.5);
  messages_.Post("sdk_receiver", "A", "1");
  messages_.Post("nobody", "C", "3");
  Step(0.1);
  EXPECT_EQ(receiver_->got, std::vector<std::string>{"A 1"});
  EXPECT_TRUE(log_.Contains("no object nobody"));
  Step(0.3);
  EXPECT_EQ(receiver_->got.size(), 1u);
  Step(0.2);
  EXPECT_EQ(receiver_->got, (std::vector<std::string>{"A 1", "B 2"}));
  EXPECT_EQ(messages_.Pending(), 0u);
}

// The desktop channel answers each request with the SDK's message; scripted answers go out in order,
// the last one repeating, delayed or withheld as the script says.
TEST_F(DeviceMessagesTest, DesktopChannelScript) {
  engine::DesktopChannelSdk sdk(messages_, nlohmann::json::parse(R"({
      "login": [{"result_code": "202"}, {"result_code": "100", "user_id": "u", "delay": 1}],
      "pay": [{"silent": true}], "channel": "c9"})"));
  engine::JavaObject* activity = sdk.GetStaticObject(engine::kJavaPlayerClass, "currentActivity");
  ASSERT_EQ(activity, &sdk);
  EXPECT_EQ(sdk.GetStaticObject("other", "currentActivity"), nullptr);
  activity->Call("Login", {});
  activity->Call("Login", {});
  activity->Call("Login", {});
  activity->Call("PayItem", {std::string("{}")});
  activity->Call("Logout", {});
  EXPECT_EQ(activity->Call("GetChannel", {}), "c9");
  Step(0.1);
  EXPECT_EQ(receiver_->got, (std::vector<std::string>{R"(NotifyLogin {"result_code":"202"})",
                                                      R"(NotifyLogout {"result_code":"100"})"}));
  Step(1);
  EXPECT_EQ(receiver_->got.size(), 4u);
  EXPECT_EQ(receiver_->got[2], R"(NotifyLogin {"result_code":"100","user_id":"u"})");
  EXPECT_EQ(sdk.CallsOf("Login").size(), 3u);
  EXPECT_EQ(sdk.Calls().size(), 6u);
}

}  // namespace
