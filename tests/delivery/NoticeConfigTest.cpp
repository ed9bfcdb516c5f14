#include "delivery/config/NoticeConfig.h"

#include "delivery/update/ResourceUpdateModule.h"
#include "engine/storage/Preferences.h"
#include "frame/PanelManager.h"
#include "services/PlayerPrefsX.h"
#include "tests/delivery/DeliveryFixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using delivery_test::DeliveryFixture;
using engine::Files;
using T = NoticeInfoType;
using V = NoticeInfoValueEnum;
using namespace std::chrono;

// Records what the notice panel is asked to show.
class RecordingPanelView : public NoticePanelView {
 public:
  void ShowByNoticeInfo(engine::GameObject* panel, const NoticeInfo& notice, NoticeAction action,
                        const std::string& btnStr, const std::string& btnUrl) override {
    shown.push_back(panel->Name() + ":" + notice.GetString(V::title) + ":" + btnStr + ":" + btnUrl);
    last = std::move(action);
  }
  void CloseUI(engine::GameObject* panel) override {
    shown.push_back("close " + panel->Name());
    PanelManager::ClosePanelUI(panel, true);
  }
  std::vector<std::string> shown;
  NoticeAction last;
};

class NoticeConfigTest : public DeliveryFixture {
 protected:
  void SetUp() override {
    InstallMessageBox();
    // 09:00 local time on 10 May 2026.
    wall_.Set(sys_days{2026y / May / 10} + 9h);
    NoticeConfig::Instance().Load("/nonexistent");
    NoticeConfig::SetPanelView(view_);
  }
  void TearDown() override {
    DeliveryFixture::TearDown();
    NoticeConfig::Instance().CloseNoticeUI();
    NoticeConfig::Instance().Clear();
    NoticeConfig::SetPanelView(nullptr);
    PanelManager::Clear();
  }
  bool Load(const std::string& json) {
    Files::WriteText(dir_.File("notice.json"), json);
    return NoticeConfig::Instance().Load(dir_.File("notice.json"));
  }
  // Shows the notice of the kind; true when a box came up (it is then pressed). Counts action calls.
  bool Shown(T type, bool manual = false) {
    NoticeConfig::Instance().ShowNoticeUI(
        type, [this](engine::GameObject*) { ++actions_; }, "", "", manual);
    if (BoxText().empty()) return false;
    PressOk();
    return true;
  }
  static bool Exists(T type) { return NoticeConfig::Instance().CheckNoticeExist(type); }

  std::shared_ptr<RecordingPanelView> view_ = std::make_shared<RecordingPanelView>();
  int actions_ = 0;
};

// Guards the load rules: the first notice of a kind wins while a repeated one still marks the kind; kinds
// outside 1 to 4 never exist; a failed element keeps what came before; an emptied table leaves no kind.
TEST_F(NoticeConfigTest, LoadAndExistFlags) {
  NoticeConfig& notices = NoticeConfig::Instance();
  EXPECT_FALSE(Exists(T::CloseServerNotice)) << "nothing exists before the first parse";
  ASSERT_TRUE(Load(R"([
    {"type": 1, "show": 0, "title": "first"}, {"type": 1, "show": 1, "title": "second"}, null,
    {"type": "3", "show": true}, {"type": 2, "show": 2}, {"type": 5, "show": 1}, {"type": 0, "show": 1}])"));
  EXPECT_TRUE(log_.Contains("ShowNoticeUI Error: Notice Type [1] is exist!"));
  EXPECT_EQ(notices.Find(T::CloseServerNotice)->GetString(V::title), "first");
  EXPECT_TRUE(Exists(T::CloseServerNotice));
  EXPECT_TRUE(Exists(T::LoginNotice)) << "a numeric text and a boolean convert";
  EXPECT_FALSE(Exists(T::UpdateNotice)) << "loaded but shown only for 1";
  EXPECT_NE(notices.Find(T::UpdateNotice), nullptr);
  EXPECT_FALSE(Exists(T::Num));
  EXPECT_FALSE(Exists(T::None));

  EXPECT_FALSE(Load(R"([{"type": 4, "show": 1}, {"type": 2, "show": "often"}, {"type": 3, "show": 1}])"));
  EXPECT_TRUE(Exists(T::ForceUpdateNotice)) << "notices before the failure stay";
  EXPECT_EQ(notices.Find(T::LoginNotice), nullptr);
  EXPECT_FALSE(Load(R"([{"type": 4, "show": 1}, [1, 2]])"));
  EXPECT_FALSE(Load(R"([{"type": 4, "show": 1, "onceoneday": {"a": 1}}])")) << "every integer member is checked";

  ASSERT_TRUE(Load(R"({"type": 1, "show": 1})"));
  EXPECT_TRUE(log_.Contains("Notice Parse Error:base node is not list"));
  EXPECT_FALSE(Exists(T::ForceUpdateNotice)) << "a file with no list leaves no notice behind";
  ASSERT_TRUE(Load(R"([{"type": 1, "show": 1}])"));
  EXPECT_TRUE(NoticeConfig::Instance().Load(dir_.File("missing.json")));
  EXPECT_FALSE(Exists(T::CloseServerNotice)) << "a later missing notice.json has no close-server notice";
}

// Guards the member conversions and the language choice of the texts.
TEST_F(NoticeConfigTest, MemberReads) {
  struct Case {
    const char* value;
    std::optional<int32_t> expected;  // nullopt: throws
  };
  const Case cases[] = {{"1", 1},
                        {"\"12\"", 12},
                        {"\" 7 \"", 7},
                        {"true", 1},
                        {"false", 0},
                        {"1.5", 2},
                        {"2.5", 2},
                        {"null", 0},
                        {"\"x\"", std::nullopt},
                        {"[1]", std::nullopt},
                        {"4294967296", std::nullopt}};
  for (const Case& c : cases) {
    NoticeInfo notice(nlohmann::json::parse(std::string(R"({"skip": )") + c.value + "}"));
    if (c.expected) EXPECT_EQ(notice.GetInt(V::skip), *c.expected) << c.value;
    else EXPECT_THROW(notice.GetInt(V::skip), std::runtime_error) << c.value;
  }
  EXPECT_EQ(NoticeInfo(nlohmann::json::object()).GetInt(V::skip), 0);

  NoticeInfo both(nlohmann::json::parse(R"({"title": "plain", "content": "body", "url": 5,
    "multilingual": {"English": {"title": "english"}, "Korean": {"content": "korean"}}})"));
  EXPECT_EQ(both.GetString(V::title), "english");
  EXPECT_EQ(both.GetString(V::content), "body") << "the language lacks the key";
  EXPECT_EQ(both.GetString(V::url), "5");
  EXPECT_EQ(both.GetString(V::btntext), "");
  NoticeInfo other(nlohmann::json::parse(R"({"title": "plain", "multilingual": {"Korean": {"title": "k"}}})"));
  EXPECT_EQ(other.GetString(V::title), "plain") << "multilingual without the current language";
}

// Guards the show rules across days and versions under the manual clock: a new version at once, a seen or
// unversioned notice once per calendar day, a manual opening always and without storing the moment, and a
// notice held back still calls its action.
TEST_F(NoticeConfigTest, ShowRulesAcrossDaysAndVersions) {
  struct Step {
    const char* what;
    std::string version;  // "-" = no "noticeversion"
    hours later;          // moved on before the step
    bool manual;
    bool shown;
  };
  const Step steps[] = {
      {"seen 1.0.0 before, 1.0.1 is new", "1.0.1", 0h, false, true},
      {"again the same day", "1.0.1", 1h, false, false},
      {"by hand the same day", "1.0.1", 1h, true, true},
      {"still held back: the manual show stored no moment", "1.0.1", 1h, false, false},
      {"after midnight", "1.0.1", 13h, false, true},
      {"a newer version the same day", "1.1.0", 1h, false, true},
      {"an older version counts as seen", "1.0.9", 1h, false, false},
      {"0.0.0 is always new", "0.0.0", 0h, false, true},
      {"0.0.0 again", "0.0.0", 0h, false, true},
      {"no version: the day's show was taken", "-", 0h, false, false},
      {"no version, next day", "-", 24h, false, true},
      {"no version, same day", "-", 1h, false, false},
  };
  NoticeConfig::SaveNoticeVersion(T::LoginNotice, "1.0.0");
  int held = 0;
  for (const Step& s : steps) {
    wall_.Advance(s.later);
    std::string version = s.version == "-" ? "" : R"(, "noticeversion": ")" + s.version + "\"";
    ASSERT_TRUE(Load(R"([{"type": 3, "show": 1, "onceoneday": 1, "messagebox": 1, "stringconst": 1,
                          "content": "news")" +
                     version + "}]"));
    int before = actions_;
    EXPECT_EQ(Shown(T::LoginNotice, s.manual), s.shown) << s.what;
    EXPECT_EQ(actions_, before + 1) << s.what << ": the action runs either way";
    held += !s.shown;
  }
  EXPECT_EQ(held, 5);
  EXPECT_EQ(PlayerPrefsX::Get("NoticePrefsKey"), nlohmann::json::parse(R"([{"type":3,"version":"0.0.0"}])"));

  // Without "onceoneday" the notice shows on every call.
  ASSERT_TRUE(Load(R"([{"type": 2, "show": 1, "messagebox": 1, "stringconst": 1, "content": "x"}])"));
  EXPECT_TRUE(Shown(T::UpdateNotice));
  EXPECT_TRUE(Shown(T::UpdateNotice));
  EXPECT_FALSE(Shown(T::LoginNotice)) << "no such notice loaded";
  EXPECT_TRUE(log_.Contains("ShowNoticeUI Error: can't find _eNoticeType[3]"));
}

// Guards the seen versions' lifetime: the wipe deletes the stored ones, those in memory count until the next
// load; an unreadable preference counts as empty.
TEST_F(NoticeConfigTest, SeenVersionsAfterWipe) {
  const std::string notice = R"([{"type": 3, "show": 1, "onceoneday": 1, "messagebox": 1, "stringconst": 1,
                                  "content": "news", "noticeversion": "2.0.0"}])";
  ASSERT_TRUE(Load(notice));
  EXPECT_TRUE(Shown(T::LoginNotice));
  NoticeConfig::ClearNoticeVersion();
  EXPECT_FALSE(PlayerPrefsX::HasKey("NoticePrefsKey"));
  wall_.Advance(1h);
  EXPECT_FALSE(Shown(T::LoginNotice)) << "the version in memory still counts";
  ASSERT_TRUE(Load(notice));
  EXPECT_TRUE(Shown(T::LoginNotice)) << "the next load starts empty";

  storage_.Prefs().SetString("NoticePrefsKey", R"([{"type": 3}])");
  wall_.Advance(1h);
  ASSERT_TRUE(Load(notice));
  EXPECT_TRUE(Shown(T::LoginNotice));
  EXPECT_TRUE(log_.Contains("is no list of seen versions"));
}

// Guards the message-box form: the size text is a number for the built-in patch warning, and the notice's own
// content is the format with "stringconst".
TEST_F(NoticeConfigTest, MessageBoxText) {
  struct Case {
    int stringconst;
    std::string content, url, text;
  };
  const Case cases[] = {
      {0, "ignored", "3.5", "3.50MB file need to be updated\nplease make sure to have WIFI"},
      {1, "Patch of {0:0.0} MB", "3.5", "Patch of 3.5 MB"},
      {1, "Store: {0}", "https://store/x", "Store: https://store/x"},
      {1, "broken {", "1", "broken {"},
  };
  for (const Case& c : cases) {
    nlohmann::json notice = {
        {"type", 2}, {"show", 1}, {"messagebox", 1}, {"stringconst", c.stringconst}, {"content", c.content}};
    ASSERT_TRUE(Load(nlohmann::json::array({notice}).dump()));
    NoticeConfig::Instance().ShowNoticeUI(T::UpdateNotice, nullptr, "", c.url, false);
    EXPECT_EQ(BoxText(), c.text) << c.content;
    PressOk();
  }
}

// Guards the panel form: the close-server notice opens the package's panel, a second show fills the open one,
// and the close forgets it so the next show makes a new one.
TEST_F(NoticeConfigTest, PanelForm) {
  Files::WriteText(dir_.File("res/UIPrefab/UI_ServerNotice_Panel.prefab"), R"({"name": "UI_ServerNotice_Panel"})");
  ASSERT_TRUE(Load(R"([{"type": 1, "show": 1, "title": "closed"}])"));
  NoticeConfig& notices = NoticeConfig::Instance();
  notices.ShowNoticeUI(
      T::CloseServerNotice, [this](engine::GameObject*) { ++actions_; }, "OK", "", false);
  ASSERT_NE(notices.OpenPanel(), nullptr);
  engine::GameObject* panel = notices.OpenPanel();
  notices.ShowNoticeUI(T::CloseServerNotice, nullptr, "", "http://x", false);
  EXPECT_EQ(notices.OpenPanel(), panel);
  EXPECT_EQ(view_->shown,
            (std::vector<std::string>{"UI_ServerNotice_Panel:closed:OK:", "UI_ServerNotice_Panel:closed::http://x"}));
  notices.CloseNoticeUI();
  EXPECT_EQ(notices.OpenPanel(), nullptr);
  EXPECT_EQ(view_->shown.back(), "close UI_ServerNotice_Panel");
  Step();
  notices.ShowNoticeUI(T::CloseServerNotice, nullptr, "", "", false);
  EXPECT_NE(notices.OpenPanel(), nullptr);
}

// Guards the sample group's notice.json served by the loopback file server: it loads, the close-server notice
// is switched off (the sample launch is not stopped), the others exist.
TEST_F(NoticeConfigTest, SampleGroupNotices) {
  ASSERT_TRUE(NoticeConfig::Instance().Load("content/operator/sample/notice.json"));
  EXPECT_FALSE(Exists(T::CloseServerNotice));
  EXPECT_TRUE(Exists(T::UpdateNotice));
  EXPECT_TRUE(Exists(T::LoginNotice));
  EXPECT_TRUE(Exists(T::ForceUpdateNotice));
  EXPECT_EQ(NoticeConfig::Instance().Find(T::LoginNotice)->GetString(V::btntext), "Got it");
}

}  // namespace
