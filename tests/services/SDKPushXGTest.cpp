#include "services/SDKPushXG.h"

#include "engine/device/DesktopChannelSdk.h"
#include "engine/device/DesktopPushSdk.h"
#include "engine/device/DeviceMessages.h"
#include "engine/storage/Files.h"
#include "frame/AppFacade.h"
#include "frame/LuaManager.h"
#include "frame/ManagerName.h"
#include "services/ConfigSource.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using engine::Files;
using engine::JavaArg;

// Two rows for the client's package (the first must win, its id written as 12.9) and one for another.
constexpr const char* kPushTable = R"({"id": [1, 2, 3],
  "package_name": ["other.app", "com.trivvets.client", "com.trivvets.client"],
  "xg_app_id": ["1", "12.9", "99"], "xg_app_key": ["k0", "key1", "key2"],
  "xg_channel_id": ["c0", "ch1", "ch2"], "xg_channel_key": ["x0", "ck1", "ck2"]})";

class SDKPushXGTest : public testing_support::FrameFixture {
 protected:
  // The frame with its scripts running and the push manager added as the start-up command adds it, started.
  void StartPush() {
    StartFrame();
    AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua)->InitStart();
    AppFacade::Instance().AddManager<SDKPushXG>(ManagerName::PushMgr);
    Step(0);
  }
  SDKPushXGTest() : messages_(E()), device_(messages_), push_(messages_, ManagerName::Game) {
    E().App().persistentDataPath = dir_.Path();
    device_.AddStaticObject(engine::DesktopPushSdk::kClass, engine::DesktopPushSdk::kField, &push_);
    engine::JavaBridge::Install(&device_);
    SDKPushXG::SetBridgeClass(engine::DesktopPushSdk::kClass);
    UseTable(kPushTable);
  }
  ~SDKPushXGTest() override {
    SDKPushXG::SetBridgeClass("");
    engine::JavaBridge::Install(nullptr);
    ConfigSource::SetLoaders(nullptr, nullptr);
  }
  void UseTable(const std::string& table) {
    ConfigSource::SetLoaders(ConfigSource::FromMemory({{SDKPushXG::kConfigName, table}}), nullptr);
  }
  SDKPushXG* Push() { return AppFacade::Instance().GetManager<SDKPushXG>(ManagerName::PushMgr); }
  std::string PushLog() { return Files::ReadText(SDKPushXG::LogPath()).value_or("<none>"); }
  std::vector<std::string> Methods() {
    std::vector<std::string> out;
    for (const auto& c : push_.Calls()) out.push_back(c.method);
    return out;
  }

  testing_support::TempDir dir_;
  engine::DeviceMessages messages_;
  engine::DesktopChannelSdk device_;
  engine::DesktopPushSdk push_;
};

// The start registers with the first matching row (the id truncated), deletes the old push log, and the
// token the device reports reaches the script unchanged as a value, and stays out of the log.
TEST_F(SDKPushXGTest, RegistersAndHandsTheTokenToScripts) {
  Files::WriteText(SDKPushXG::LogPath(), "last run\n");
  push_.SetToken("tok\"en')..");
  StartPush();
  ASSERT_EQ(Methods(), std::vector<std::string>{"VoskPushSetup"});
  EXPECT_EQ(push_.Calls()[0].args,
            (std::vector<JavaArg>{int64_t{12}, std::string("key1"), std::string("ch1"), std::string("ck1")}));
  EXPECT_FALSE(Files::Exists(SDKPushXG::LogPath()));
  LuaManager* lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
  lua->DoString(
      "MessagePush = {}\n"
      "function MessagePush:RequestSubmitTokenAndPhone(token, kind) got_self = self == MessagePush;"
      " got_token = token; got_kind = kind end");
  Step();
  lua_State* L = lua->lua->L();
  lua_getglobal(L, "got_token");
  EXPECT_STREQ(lua_tostring(L, -1), "tok\"en')..");
  lua_getglobal(L, "got_kind");
  EXPECT_EQ(lua_tonumber(L, -1), 1);
  lua_getglobal(L, "got_self");
  EXPECT_TRUE(lua_toboolean(L, -1));
  lua_pop(L, 3);
  for (const auto& line : log_.Lines()) EXPECT_EQ(line.text.find("tok\"en"), std::string::npos) << line.text;
}

// Scheduling calls pass their typed arguments and write the push log's lines, until logging is switched off.
TEST_F(SDKPushXGTest, SchedulingCallsAndThePushLog) {
  StartPush();
  SDKPushXG* push = Push();
  ASSERT_NE(push, nullptr);
  push->ShowNotifyDelay(7, 3600, 8, 22, "Eggs", "are ready");
  push->ShowNotifyWhenRepeat(9, "daily", 100, 86400);
  push->TogglePushSets(2, true);
  push->ToggleOnBootUpAuto();
  EXPECT_EQ(Methods(), (std::vector<std::string>{"VoskPushSetup", "ShowNotifyDelay", "ShowNotifyWhenRepeat",
                                                 "TogglePushSets", "ToggleOnBootUpAuto"}));
  EXPECT_EQ(push_.Calls()[1].args,
            (std::vector<JavaArg>{7, int64_t{3600}, 8, 22, std::string("Eggs"), std::string("are ready")}));
  EXPECT_EQ(push_.Calls()[2].args, (std::vector<JavaArg>{std::string("daily"), int64_t{100}, int64_t{86400}}));
  EXPECT_EQ(push_.Calls()[3].args, (std::vector<JavaArg>{2, true}));
  const std::string line = PushLog();
  const std::string entry =
      " : ,++Add one:uid:7,second:3600,accept_from:8, accept_to22, title:Eggs, content:are ready\n";
  ASSERT_EQ(line.size(), 19 + entry.size());  // the time as yyyy-MM-dd HH:mm:ss, then the entry
  EXPECT_EQ(line.substr(19), entry);
  push->DisableDebug(true);
  push->CancelNotify(7);
  EXPECT_EQ(Methods().back(), "CancelNotify");
  EXPECT_EQ(PushLog(), line);
  push->DisableDebug(false);
  push->CancelNotify(8);
  EXPECT_EQ(PushLog().substr(line.size() + 19), " : ,--Remove one:uid:8\n");
}

// Without a bridge class nothing reaches the device, each call logs the two lines, the push log still fills;
// a package without a row registers nothing.
TEST_F(SDKPushXGTest, NoBridgeClassOrNoRow) {
  SDKPushXG::SetBridgeClass("");
  UseTable(R"({"id": [1], "package_name": ["other.app"], "xg_app_id": ["1"], "xg_app_key": ["k"],
               "xg_channel_id": ["c"], "xg_channel_key": ["x"]})");
  StartPush();
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "xg push not register,no config"), 1);
  Push()->CancelNotify(3);
  EXPECT_TRUE(push_.Calls().empty());
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "xg push not register,no activity"), 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "xg push not register,no ajo"), 1);
  EXPECT_NE(PushLog().find("--Remove one:uid:3"), std::string::npos);
}

// An unreadable table ends the start with an error: no registration, and the old push log stays.
TEST_F(SDKPushXGTest, UnreadableTableKeepsTheOldLog) {
  Files::WriteText(SDKPushXG::LogPath(), "last run\n");
  UseTable("{not json");
  StartPush();
  EXPECT_TRUE(push_.Calls().empty());
  EXPECT_EQ(PushLog(), "last run\n");
  EXPECT_GE(log_.Count(engine::LogLevel::Error, "[SDKPushXG]"), 1);
}

}  // namespace
