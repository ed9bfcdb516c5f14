/*
 * Feeds small JSON texts through a file into the DebugConfig that Instance() returns, then checks
 * the getters, the hooks called during the load and the inputs that are refused. The tests work on
 * that shared object, so what it holds outlives a single load or test body. A load replaces the
 * values read before, while a pay callback URL once found stays. Hooks must be set before the load
 * or getter that uses them.
 */
#include "services/DebugConfig.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "services/ConfigRow.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>
#include <vector>

namespace {

class DebugConfigTest : public ::testing::Test {
 protected:
  DebugConfigTest() { engine::Logger::SetConsole(false); }
  // Hooks in the tests capture local variables by reference, which are gone once the test body
  // ends. Setting empty hooks here drops them, also after a failed ASSERT has left the body early.
  ~DebugConfigTest() override { DebugConfig::SetHooks({}); }

  // Each call overwrites the same file and passes on the result of Load, so a test can expect a
  // refusal as well as a success.
  bool LoadText(const std::string& text) {
    engine::Files::WriteText(dir_.File("debug.json"), text);
    return DebugConfig::Instance().Load(dir_.File("debug.json"));
  }

  testing_support::TempDir dir_;
  engine::LogCapture log_;
};

// A group without the file runs on the defaults.
TEST_F(DebugConfigTest, MissingFileGivesEveryDefault) {
  DebugConfig& d = DebugConfig::Instance();
  // A missing file is logged as a parse error, yet the load still counts as successful.
  EXPECT_TRUE(d.Load(dir_.File("none.json")));
  EXPECT_TRUE(log_.Contains("Debug Parse Error:base node is not dictionary"));
  EXPECT_EQ(d.LoginSceneType(), 1);
  EXPECT_FALSE(d.IsResLoadingShow());
  EXPECT_EQ(d.GetResLoadingShowNextImgTime(), 4);
  EXPECT_EQ(d.LogViewFlag(), 0);
  EXPECT_EQ(d.GMViewFlag(), 0);
  EXPECT_FALSE(d.PayDebugFlag());
  EXPECT_EQ(d.GetPayDebugValue(), "1");
  EXPECT_EQ(d.BattleErrorUploadIP(), DebugConfig::Settings().battleErrorUploadIP);
  EXPECT_EQ(d.BattleReplayIP(), DebugConfig::Settings().battleReplayIP);
  EXPECT_EQ(d.GetConfigType(), "");
  EXPECT_EQ(d.GetDefaultUIConfigType(), "");
  EXPECT_TRUE(d.HasLanguageType());
  EXPECT_EQ(d.GetCWRequestUrl(), "");
  EXPECT_FALSE(d.IsThirdPayOpen());
  EXPECT_FALSE(d.IsWebActivityOpen());
  EXPECT_FALSE(d.IsOpenInternalPay());
  EXPECT_FALSE(d.IsGiftCenterActivityOpen());
  // An absent level gives INT_MAX, while a level that is present but not a number gives 0, as the
  // next test shows.
  EXPECT_EQ(d.GetOVPayOpenLevel(), INT_MAX);
  EXPECT_EQ(d.GetPayCallbackUrl(), "");
  // A top level that is not an object is handled the same way.
  EXPECT_TRUE(LoadText("[1,2]"));
  EXPECT_EQ(d.LoginSceneType(), 1);
}

// Each way of reading a value: integer conversion, flag by conversion, flag by text, text, text only.
TEST_F(DebugConfigTest, ConvertsEachKindOfValue) {
  using Flag = bool (DebugConfig::*)() const;
  struct FlagCase {
    const char* json;
    Flag getter;
    bool expected;
  };
  // The first seven rows are set only by a value that converts to 1: " 1 " and 1.0 pass, 2 and
  // JSON true do not. The other two keys also accept true, 0.6 and 5.
  const FlagCase flags[] = {
      {R"({"internalpay":"1"})", &DebugConfig::IsOpenInternalPay, true},
      {R"({"internalpay":1})", &DebugConfig::IsOpenInternalPay, true},
      {R"({"internalpay":true})", &DebugConfig::IsOpenInternalPay, false},
      {R"({"internalpay":" 1 "})", &DebugConfig::IsOpenInternalPay, true},
      {R"({"breltechpay":1.0})", &DebugConfig::IsThirdPayOpen, true},
      {R"({"brel_web_activity":2})", &DebugConfig::IsWebActivityOpen, false},
      {R"({"brel_giftcenter_activity":"1"})", &DebugConfig::IsGiftCenterActivityOpen, true},
      {R"({"pay_debug_flag":true})", &DebugConfig::PayDebugFlag, true},
      {R"({"pay_debug_flag":"1"})", &DebugConfig::PayDebugFlag, true},
      {R"({"pay_debug_flag":0.6})", &DebugConfig::PayDebugFlag, true},
      {R"({"has_language_type":0})", &DebugConfig::HasLanguageType, false},
      {R"({"has_language_type":5})", &DebugConfig::HasLanguageType, true},
  };
  DebugConfig& d = DebugConfig::Instance();
  for (const FlagCase& c : flags) {
    ASSERT_TRUE(LoadText(c.json)) << c.json;
    EXPECT_EQ((d.*c.getter)(), c.expected) << c.json;
  }
  // None of these values can fail the load, not even "abc" for the level; conversion happens when
  // a getter asks.
  ASSERT_TRUE(LoadText(R"({"ov_pay_open_level":"abc","gm_view_flag":"1","log_view_flag":2.5,
      "pay_debug_flag_value":0.5,"cw_requesturl":12,"config_type":"ios_sp_a","default_ui_config_type":null,
      "battle_replay_ip":"http://r"})"));
  EXPECT_EQ(d.GetOVPayOpenLevel(), 0);
  EXPECT_EQ(d.GMViewFlag(), 1);
  EXPECT_EQ(d.LogViewFlag(), 2);
  // Numbers become text here, but config_type accepts no number: the 5 loaded below makes its
  // getter throw.
  EXPECT_EQ(d.GetPayDebugValue(), "0.5");
  EXPECT_EQ(d.GetCWRequestUrl(), "12");
  EXPECT_EQ(d.GetConfigType(), "ios_sp_a");
  EXPECT_EQ(d.GetDefaultUIConfigType(), "");
  EXPECT_EQ(d.BattleReplayIP(), "http://r");
  ASSERT_TRUE(LoadText(R"({"ov_pay_open_level":30,"config_type":5,"log_view_flag":"x"})"));
  EXPECT_EQ(d.GetOVPayOpenLevel(), 30);
  // Read later by a getter, a value that does not convert is an error to the getter's caller.
  EXPECT_THROW(d.GetConfigType(), ConfigError);
  EXPECT_THROW(d.LogViewFlag(), ConfigError);
  d.Clear();
  EXPECT_EQ(d.GetOVPayOpenLevel(), INT_MAX);
}

// Loading applies the login scene type and starts the slideshow; a bad value among those fails the load.
TEST_F(DebugConfigTest, LoadAppliesItsValuesThroughTheHooks) {
  std::vector<int> sceneTypes;
  std::vector<std::tuple<int, std::string, std::string, int>> shows;
  DebugConfig::Hooks hooks;
  hooks.showLoginSceneGroup = [&](int type) { sceneTypes.push_back(type); };
  hooks.startLoadingSlideshow = [&](int type, const std::string& a, const std::string& b, int interval) {
    shows.emplace_back(type, a, b, interval);
  };
  DebugConfig::SetHooks(hooks);
  // Without a scene type the hook still gets the default 1, and without a button type the
  // slideshow starts with type 0, empty URLs and interval 4.
  EXPECT_TRUE(LoadText(R"({"Res_loading_show_img_type":1})"));
  EXPECT_TRUE(LoadText(R"({"login_scene_type":2,"Res_loading_show_img_type":1,"Res_loading_show_button_type":3,
      "Res_loading_show_button_url_1":"a","Res_loading_show_next_img_time":6})"));
  // Image type 0 starts no slideshow, so three loads give three scene types but two shows. The
  // scene type returns to 1 because the 2 of the previous load is not kept.
  EXPECT_TRUE(LoadText(R"({"Res_loading_show_img_type":0})"));
  EXPECT_EQ(sceneTypes, (std::vector<int>{1, 2, 1}));
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_EQ(shows[0], std::make_tuple(0, std::string(), std::string(), 4));
  EXPECT_EQ(shows[1], std::make_tuple(3, std::string("a"), std::string(), 6));

  // Drops the lines of the earlier loads, so the count below covers the failed load alone.
  log_.Clear();
  EXPECT_FALSE(LoadText(R"({"login_scene_type":"abc"})"));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 1);
  // The button URL must be text: 7 fails the load instead of becoming "7".
  EXPECT_FALSE(LoadText(R"({"Res_loading_show_img_type":1,"Res_loading_show_button_type":1,
      "Res_loading_show_button_url_2":7})"));
}

TEST_F(DebugConfigTest, ButtonStateNeedsTheButtonType) {
  DebugConfig& d = DebugConfig::Instance();
  ASSERT_TRUE(LoadText(R"({"Res_loading_show_button_url_1":"a"})"));
  // Starting values other than the defaults prove that the getter resets all three outputs even
  // when it returns false, and that the URL "a" in the file is not handed out.
  int type = 9;
  std::string a = "x", b = "y";
  EXPECT_FALSE(d.GetResLoadingShowBtnState(type, a, b));
  EXPECT_EQ(std::tie(type, a, b), std::make_tuple(0, std::string(), std::string()));
}

// The last matching channel wins and stays cached across loads, also when it has no URL.
TEST_F(DebugConfigTest, PayCallbackUrlIsTheLastMatchAndStaysCached) {
  DebugConfig::Hooks hooks;
  hooks.clientIds = [] { return std::pair<int, int>{5, 100}; };
  DebugConfig::SetHooks(hooks);
  DebugConfig& d = DebugConfig::Instance();
  // The client is the pair 5, 100. The first entry matches with "A", the next three fail on
  // another channel, a null sdk_id and an absent one, and the last matches after conversion of "5"
  // and 100.0, so "B" replaces "A".
  ASSERT_TRUE(LoadText(R"({"channels":[
      {"sdk_id":5,"channel_id":100,"pay_callback_url":"A"},
      {"sdk_id":5,"channel_id":101,"pay_callback_url":"X"},
      {"sdk_id":null,"channel_id":100,"pay_callback_url":"Y"},
      {"channel_id":100,"pay_callback_url":"Z"},
      {"sdk_id":"5","channel_id":100.0,"pay_callback_url":"B"}]})"));
  EXPECT_EQ(d.GetPayCallbackUrl(), "B");
  ASSERT_TRUE(LoadText(R"({"channels":[{"sdk_id":5,"channel_id":100,"pay_callback_url":"C"}]})"));
  EXPECT_EQ(d.GetPayCallbackUrl(), "B");
}

TEST_F(DebugConfigTest, PayCallbackUrlWithoutMatchIsNotCached) {
  DebugConfig::Hooks hooks;
  hooks.clientIds = [] { return std::pair<int, int>{5, 100}; };
  DebugConfig::SetHooks(hooks);
  DebugConfig& d = DebugConfig::Instance();
  // An object in place of the array counts as no match, not as an error. The first expectation
  // also needs a start with no URL cached.
  ASSERT_TRUE(LoadText(R"({"channels":{"sdk_id":5}})"));
  EXPECT_EQ(d.GetPayCallbackUrl(), "");
  ASSERT_TRUE(LoadText(R"({"channels":[1]})"));
  // The throw shows that the empty result above was not cached, since a cached URL is returned
  // whatever the channels hold. It leaves nothing cached either, so the next load is searched
  // afresh.
  EXPECT_THROW(d.GetPayCallbackUrl(), ConfigError);
  ASSERT_TRUE(LoadText(R"({"channels":[{"sdk_id":5,"channel_id":100}]})"));
  EXPECT_EQ(d.GetPayCallbackUrl(), "");
  ASSERT_TRUE(LoadText(R"({"channels":[{"sdk_id":5,"channel_id":100,"pay_callback_url":"C"}]})"));
  EXPECT_EQ(d.GetPayCallbackUrl(), "");  // the empty URL of the entry without one is cached
}

}  // namespace
