#include "engine/device/DesktopChannelSdk.h"
#include "engine/device/DeviceMessages.h"
#include "net/ResetNetState.h"
#include "net/login/LoginRecord.h"
#include "net/sdk/SDKManager.h"
#include "net/sdk/VoskSDKMgr.h"
#include "net/state/Player.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/Storage.h"
#include "net/protocol/Packet.pb.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

using Record = VoskSDKMgr::VoskBaseData;
using nlohmann::ordered_json;

// The records keep their members in insertion order, each record numbering itself from one counter.
TEST(VoskBaseDataTest, RecordsAndTheirText) {
  Record::ins_key_count = 0;
  Record first;
  Record second;
  EXPECT_EQ(first.GetData("data_ins_key"), "0");
  EXPECT_EQ(second.GetData("data_ins_key"), "1");
  first.SetData("b", "x");
  first.SetData("a", true);
  first.SetData("c", 12);
  first.SetData("b", "y");
  EXPECT_EQ(first.DataToString(), R"({"data_ins_key":"0","b":"y","a":"1","c":"12"})");
  EXPECT_TRUE(first.GetBool("a"));
  EXPECT_EQ(first.GetInt("c"), 12);
  EXPECT_EQ(first.GetData("missing"), "");

  EXPECT_TRUE(second.StringToData(R"({"result_code":100,"s":"t"})"));
  EXPECT_EQ(second.GetInt("result_code"), 100);
  EXPECT_FALSE(second.StringToData("[1]"));
  EXPECT_EQ(second.GetData("s"), "t");
  EXPECT_TRUE(second.StringToData(""));
  EXPECT_EQ(second.DataToString(), "{}");
}

// The manager over the desktop stand-in: answers arrive as messages to "sdk_receiver" in later frames.
class ChannelSdkTest : public testing_support::EngineFixture {
 protected:
  ChannelSdkTest() : storage_(dir_.Path(), dir_.Path(), dir_.File("device")), messages_(E()), sdk_(messages_) {
    ResetNetState();
    engine::JavaBridge::Install(&sdk_);
    manager_ = SDKManager::Instance();
  }
  ~ChannelSdkTest() override {
    ResetNetState();
    engine::JavaBridge::Install(nullptr);
  }
  void Script(const char* json) { sdk_.SetScript(nlohmann::json::parse(json)); }
  std::vector<ordered_json> Sent(const char* method) {
    std::vector<ordered_json> out;
    for (const auto& call : sdk_.CallsOf(method))
      out.push_back(ordered_json::parse(std::get<std::string>(call.args[0])));
    return out;
  }
  // A role that has entered: what uploads and pay requests need.
  void EnterRole() {
    Player::Self().Id = 77;
    Player::Self().NickName = "Ann";
    manager_->OnSDKLoginGame("u1", "name1", "tok1");
    manager_->OnRoleLogin();
  }

  testing_support::TempDir dir_;
  engine::Storage storage_;
  engine::DeviceMessages messages_;
  engine::DesktopChannelSdk sdk_;
  SDKManager* manager_ = nullptr;
};

TEST_F(ChannelSdkTest, ChannelDefaults) {
  EXPECT_EQ(SDKManager::ChannelId(), 0);
  EXPECT_EQ(SDKManager::GetGroupChannel(), 50000);
  EXPECT_EQ(SDKManager::ChannelName(), "Brel");
  EXPECT_NE(E().Find("sdk_receiver", true), nullptr);
}

// A login before the SDK's init succeeded initialises first; the init answer then logs in, and the blob
// carries the answer's user and token with the stand-in's channel and version.
TEST_F(ChannelSdkTest, LoginWaitsForInit) {
  int logins = 0;
  manager_->Login([&] { ++logins; });
  EXPECT_TRUE(sdk_.CallsOf("Login").empty());
  ASSERT_EQ(sdk_.CallsOf("InitSDK").size(), 1u);
  Steps(2);
  EXPECT_TRUE(SDKManager::isInitSucc);
  EXPECT_EQ(sdk_.CallsOf("Login").size(), 1u);
  Steps(2);
  EXPECT_EQ(logins, 1);
  ASSERT_TRUE(SDKManager::loginSDKCBInfo);
  EXPECT_EQ(*SDKManager::loginSDKCBInfo,
            R"({"id":"desktop_user","token":"desktop_session","data":"desktop","version":"1.0.0"})");
  // A null callback keeps the one set before.
  manager_->Login(nullptr);
  Steps(2);
  EXPECT_EQ(logins, 2);
}

// Failed inits and logins call the failure listener once per listener; a number result code works too.
TEST_F(ChannelSdkTest, FailuresReachTheListenerOnce) {
  Script(R"({"init": [{"result_code": "101"}, {"result_code": 100}],
             "login": [{"result_code": "202"}, {"result_code": 100, "user_id": "u7", "session_id": "t7"}]})");
  int failures = 0;
  manager_->SetLoginFailedListener([&] { ++failures; });
  manager_->Login(nullptr);
  Steps(2);
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(SDKManager::isInitSucc);
  manager_->Login(nullptr);  // init again, then the login fails: no listener left
  Steps(4);
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(SDKManager::loginSDKCBInfo);
  manager_->Login(nullptr);
  Steps(2);
  ASSERT_TRUE(SDKManager::loginSDKCBInfo);
  EXPECT_NE(SDKManager::loginSDKCBInfo->find(R"("id":"u7","token":"t7")"), std::string::npos);
}

// Logout answers: a failure leaves the flag down; after LogoutDoNotNeedRep any answer resets the state.
TEST_F(ChannelSdkTest, LogoutAnswers) {
  Script(R"({"logout": [{"result_code": "-100"}, {"result_code": "100"}, {"result_code": "-100"}]})");
  manager_->Logout();
  Steps(2);
  EXPECT_FALSE(SDKManager::isLogoutSucc);
  manager_->Logout();
  Steps(2);
  EXPECT_TRUE(SDKManager::isLogoutSucc);
  SDKManager::hasCallSDKLogin = true;
  manager_->LogoutDoNotNeedRep();
  Steps(2);
  EXPECT_FALSE(SDKManager::hasCallSDKLogin);
  EXPECT_TRUE(SDKManager::hasCallInitialize);
  EXPECT_FALSE(SDKManager::isLogoutSucc);
}

// Answers that are no JSON object, or have no integer result code, change nothing; the session token
// is never logged, parsed or not.
TEST_F(ChannelSdkTest, BadAnswersAndTheLog) {
  VoskSDKMgr& bridge = VoskSDKMgr::Inst();
  bridge.OnVoskSDKEvent(VoskEventType::Login, "{}");
  bridge.OnVoskSDKEvent(VoskEventType::Login, R"({"result_code":"1x","session_id":"SECRET1"})");
  bridge.OnVoskSDKEvent(VoskEventType::Login, R"({"result_code":"100","session_id":"SECRET2)");
  bridge.OnVoskSDKEvent(VoskEventType::Login, R"({"result_code":"100","user_id":"u","session_id":"SECRET3"})");
  EXPECT_FALSE(log_.Contains("SECRET"));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "result_code"), 3);
  ASSERT_TRUE(SDKManager::loginSDKCBInfo);
  EXPECT_NE(SDKManager::loginSDKCBInfo->find("SECRET3"), std::string::npos);
}

// Pay answers reach the latest callback, which stays set: 0 paid, 2 cancelled (502), 1 any other failure.
TEST_F(ChannelSdkTest, PayResults) {
  Script(R"({"pay": [{"result_code": "100"}, {"result_code": "502"}, {"result_code": "501"}, {"result_code": -100}]})");
  EnterRole();
  std::vector<int> results;
  manager_->PayItem(R"({"pay_type": "3"})", [&](int r) { results.push_back(r); });
  for (int i = 0; i < 3; ++i) sdk_.Call("PayItem", {std::string("{}")});
  Steps(2);
  EXPECT_EQ(results, (std::vector<int>{0, 2, 1, 1}));
}

// Pay requests: type "3" sends the eight base members only; an item of type 1 counts its name.
TEST_F(ChannelSdkTest, PayRequests) {
  EnterRole();
  manager_->PayItem(R"({"pay_type": "3"})", {});
  manager_->PayItem(R"({"pay_type": "1", "id": "i1", "item_local_id": "l1", "amount": "0.99", "desc": "d",
                        "ratio": "10", "type": "1", "count": "60", "name": "Gems", "cp_order": "o1"})",
                    {});
  manager_->PayItem(R"({"pay_type": "1", "id": "i1", "item_local_id": "l1", "amount": 6, "desc": "d",
                        "ratio": "10", "type": "x", "count": "60", "name": "Gems", "cp_order": "o2"})",
                    {});
  auto sent = Sent("PayItem");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].size(), 9u);
  EXPECT_EQ(sent[1]["item_count"], "60");
  EXPECT_EQ(sent[1]["coin_num"], "60");
  EXPECT_EQ(sent[1]["item_name"], "60Gems");
  EXPECT_EQ(sent[1]["real_price"], "0.99");
  EXPECT_EQ(sent[1]["user_id"], "u1");
  EXPECT_EQ(sent[2]["item_count"], "1");
  EXPECT_EQ(sent[2]["item_name"], "Gems");
  EXPECT_EQ(sent[2]["real_price"], "6");

  // Not JSON: nothing; no price: the log line; a missing member: a script error.
  manager_->PayItem("nope", {});
  manager_->PayItem(R"({"pay_type": "1", "id": "i", "item_local_id": "l"})", {});
  EXPECT_TRUE(log_.Contains("商品价格获取失败，无法支付："));
  EXPECT_THROW(manager_->PayItem(R"({"pay_type": "1", "item_local_id": "l", "amount": 1})", {}), std::runtime_error);
  EXPECT_EQ(Sent("PayItem").size(), 3u);
}

// Role events: entry uploads EnterGame; a level from 0 is no level-up, 12 → 13 is; a drop uploads nothing.
TEST_F(ChannelSdkTest, RoleUploads) {
  EnterRole();
  auto& values = Player::Self().GetValues();
  auto level = [&](int64_t v) {
    Packet::PlayerValuesSync sync;
    auto* e = sync.add_values();
    e->set_key(PLAYER_VALUE_LEVEL);
    e->set_value(v);
    values.OnValuesSync(sync);
  };
  level(12);
  level(13);
  level(11);
  auto sent = Sent("SubmitGameData");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["data_type"], "1");
  EXPECT_EQ(sent[0]["session_id"], "tok1");
  EXPECT_EQ(sent[1]["data_type"], "3");
  EXPECT_EQ(sent[1]["role_level"], "13");
  EXPECT_EQ(sent[1]["role_id"], "77");
  EXPECT_FALSE(sent[1]["role_levelup_time"].get<std::string>().empty());
  EXPECT_EQ(sent[1]["party_name"], "");
}

// Recharge events from scripts: only "10004", only with a price; five members without a pay type.
TEST_F(ChannelSdkTest, RechargeEvents) {
  VoskSDKMgr& bridge = VoskSDKMgr::Inst();
  bridge.LogEvents("10003", R"({"price": 1})");
  bridge.LogEvents("10004", R"({"item_name": "x"})");
  bridge.LogEvents("10004", R"({"price": 6, "item_name": "Gems", "game_order_id": "g1"})");
  EXPECT_THROW(bridge.LogEvents("10004", R"({"price": 6})"), std::runtime_error);
  auto sent = Sent("SubmitGameData");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].size(), 5u);
  EXPECT_EQ(sent[0]["data_type"], "5");
  EXPECT_EQ(sent[0]["real_price"], "6");
}

// The login record: one entry per zone in the order of its first login, written as the Part's JSON.
TEST_F(ChannelSdkTest, LoginRecordOrder) {
  for (int zone : {3, 12, 3}) LoginRecord::Add({zone, 1});
  EXPECT_EQ(storage_.Prefs().GetString("LoginRecord"), R"([{"zone":3,"level":1},{"zone":12,"level":1}])");
  LoginRecord::Reset();
  storage_.Prefs().SetString("LoginRecord", R"([{"zone":5,"level":4},{"zone":"x","level":1},{"zone":6,"level":1}])");
  ASSERT_EQ(LoginRecord::GetAll().size(), 1u);
  EXPECT_EQ(LoginRecord::Get(5)->level, 4);
  EXPECT_FALSE(LoginRecord::Get(6));
  EXPECT_TRUE(log_.Contains("[LoginRecord]"));
}

}  // namespace
