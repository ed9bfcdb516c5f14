#include "delivery/config/NoticeConfig.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "frame/Util.h"
#include "net/screens/UI_LoginNotice_Panel_Update.h"
#include "net/login/LoginRecord.h"
#include "tests/net/LoginScreenFixture.h"
#include "ui/BlurShotManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace {

using testing_support::LoginScreenFixture;
using Panel = UI_Login_Panel_Update;
constexpr int NEW = 1, HOT = 3, MAINTAIN = 4, HIDE = 5;

class LoginScreenTest : public LoginScreenFixture {
 protected:
  std::vector<std::string> ToggleNames() const {
    std::vector<std::string> names;
    for (const auto& t : panel_->OptionToggles()) names.push_back(t ? t->Name() : "(gone)");
    return names;
  }
  engine::GameObject* Toggle(const char* page) const {
    return Lumbra::Util::FindInChildren(Part("ToggleGroup_ServerOptionParent"), page);
  }
  std::vector<std::string> ShownEntries() const {
    std::vector<std::string> shown;
    for (const auto& e : panel_->ServerEntries())
      if (e && e->ActiveSelf()) shown.push_back(e->Name() + "=" + TextOf(e->FindChild("Text_ServerItemName")));
    return shown;
  }
  bool LoginStarted() const { return log_.Contains("登录开始"); }
};

// Server pages: the page of an id and the ids its label names (the top page's last one beyond 32 bits, where the
// label overflowed), the state sprites (none for a state whose digits do not read back as a 32-bit integer, which
// threw), the scroll size of the page toggles.
TEST_F(LoginScreenTest, PageNumbersSpritesAndScrollSize) {
  for (auto [id, page] :
       std::vector<std::pair<int32_t, int>>{{1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}, {2147483647, 268435456}})
    EXPECT_EQ(Panel::PageOf(id), page) << id;
  for (auto [page, first, last] : std::vector<std::tuple<int, int64_t, int64_t>>{
           {1, 1, 8}, {2, 9, 16}, {268435455, 2147483633, 2147483640}, {268435456, 2147483641, 2147483648}})
    EXPECT_EQ(Panel::PageRange(page), std::make_pair(first, last)) << page;
  for (auto [state, sprite] : std::vector<std::pair<int32_t, std::optional<int>>>{{1, 2021},
                                                                                  {2, 2022},
                                                                                  {3, 2023},
                                                                                  {4, 2024},
                                                                                  {0, 2020},
                                                                                  {9999999, 2029999999},
                                                                                  {10000000, std::nullopt},
                                                                                  {2147483647, std::nullopt},
                                                                                  {-1, std::nullopt}})
    EXPECT_EQ(Panel::StateSpriteId(state), sprite) << state;
  // Six toggles: 435 is below the threshold; seven: 510 scrolls.
  EXPECT_EQ(Panel::OptionScrollSize(6).height, 480.f);
  EXPECT_FALSE(Panel::OptionScrollSize(6).scrolling);
  EXPECT_EQ(Panel::OptionScrollSize(7).height, 510.f);
  EXPECT_TRUE(Panel::OptionScrollSize(7).scrolling);
}

// Visible ids 1, 2, 9 (and a hidden 3): page 1 holds two entries, page 2 one, page 2's toggle stands above
// page 1's; with no last server the recommended server's page is shown and the own-servers toggle is hidden.
TEST_F(LoginScreenTest, PagesOfEightWithTheLaterPagesAbove) {
  Servers({{1, HOT}, {2, NEW}, {3, HIDE}, {9, MAINTAIN}});
  Open();
  EXPECT_EQ(panel_->VisibleServers().size(), 3u);
  ASSERT_EQ(panel_->Pages().size(), 2u);
  EXPECT_EQ(panel_->Pages().at(1).size(), 2u);
  EXPECT_EQ(panel_->Pages().at(2).size(), 1u);
  EXPECT_EQ(ToggleNames(), (std::vector<std::string>{"0", "2", "1"}));
  EXPECT_LT(Toggle("2")->SiblingIndex(), Toggle("1")->SiblingIndex());
  EXPECT_EQ(TextOf(Toggle("1")->FindChild("Text_ServerOptionName")), "t1008:1|8");
  EXPECT_EQ(TextOf(Toggle("2")->FindChild("Text_ServerOptionName")), "t1008:9|16");
  EXPECT_EQ(panel_->RecommendServerId(), 2);  // the one NEW server
  EXPECT_FALSE(Toggle("0")->ActiveSelf());
  EXPECT_TRUE(Toggle("1")->GetComponent<engine::Toggle>()->isOn());
  EXPECT_EQ(UILoginServerOption::serverOptionId, 1);
  EXPECT_EQ(ShownEntries(), (std::vector<std::string>{"1=t1003:1|s1", "2=t1003:2|s2"}));
  // Three toggles: 210 units, so the list keeps 480 and does not scroll.
  EXPECT_EQ(Part("Content_OptionScrollView")->GetComponent<engine::RectTransform>()->sizeDelta().y, 480.f);
  EXPECT_FALSE(Part("ScrollView_Option")->GetComponent<engine::ScrollRect>()->vertical);
  // Page 2: the server in maintenance is listed with sprite 2024; the fixed item is the recommended one.
  panel_->OnSwitchServerButtonClick();
  Toggle("2")->GetComponent<engine::Toggle>()->SetIsOn(true);
  EXPECT_EQ(UILoginServerOption::serverOptionId, 2);
  EXPECT_EQ(ShownEntries(), (std::vector<std::string>{"9=t1003:9|s9"}));
  EXPECT_EQ(SpriteOf(panel_->ServerEntries()[0]->FindChild("Image_ServerItemState")), "3:2024");
  EXPECT_EQ(TextOf("Text_FixServerItemName"), "t1003:2|s2");
  EXPECT_TRUE(Shown("Image_ServerItemHighlight"));
  EXPECT_EQ(TextOf("Text_TitleRecommedServerName"), "t1013");
  EXPECT_TRUE(Shown("Node_SelectServer"));
  EXPECT_FALSE(Shown("Node_SwitchServer"));
  // An entry's click picks its server for the login button.
  Click(panel_->ServerEntries()[0].Get());
  EXPECT_EQ(panel_->InitServerId(), 9);
  EXPECT_EQ(TextOf(Part("Button_SelectServer")->FindChild("9")), "t1003:9|s9");
  panel_->OnBackButtonClick();
  EXPECT_EQ(panel_->State(), Panel::LoginState::SERVER_LOGIN);
  EXPECT_TRUE(Shown("Node_SwitchServer"));
  EXPECT_FALSE(Shown("Node_SelectServer"));
}

// Guards the window against the server list's extreme numbers: the top page of ids is labelled with its ids
// (it read "2147483641|-2147483648"), and a state whose sprite id does not fit is refused with a log line while
// the entry is still listed (the sprite's look-up threw and left the window half made).
TEST_F(LoginScreenTest, TheTopPageOfIdsAndAnOddStateStandInTheWindow) {
  Servers({{2147483647, NEW}, {2147483646, 2147483647}});
  Open();
  ASSERT_NE(Toggle("268435456"), nullptr);
  EXPECT_EQ(TextOf(Toggle("268435456")->FindChild("Text_ServerOptionName")), "t1008:2147483641|2147483648");
  EXPECT_EQ(UILoginServerOption::serverOptionId, 268435456);
  EXPECT_EQ(ShownEntries(), (std::vector<std::string>{"2147483647=t1003:2147483647|s2147483647",
                                                      "2147483646=t1003:2147483646|s2147483646"}));
  EXPECT_EQ(SpriteOf(panel_->ServerEntries()[0]->FindChild("Image_ServerItemState")), "3:2021");
  EXPECT_GE(log_.Count(engine::LogLevel::Error, "server state 2147483647 names no sprite"), 1);
  EXPECT_TRUE(Shown("Node_SwitchServer"));
}

// The server list lies over a blurred picture of the screen, taken as the list opens; going back to the server
// login removes it with its texture.
TEST_F(LoginScreenTest, ServerListOverABlurredSnapshot) {
  engine::Files::WriteText(
      package_.File(std::string(BlurShotManager::TemplatePath) + ".prefab"),
      engine::Files::ReadText("content/package/UIPrefab/UI_BlurBackgroundShot.prefab").value_or(""));
  Servers({{1, HOT}, {2, NEW}});
  Open();
  EXPECT_EQ(BlurShotManager::Instance().curBlurObj(), nullptr);
  panel_->OnSwitchServerButtonClick();
  engine::GameObject* shot = BlurShotManager::Instance().curBlurObj();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->Parent(), Part("Node_SelectServer"));
  EXPECT_EQ(shot->SiblingIndex(), 0);
  EXPECT_NE(BlurShotManager::Instance().curTexture(), nullptr);
  panel_->OnBackButtonClick();
  Step();
  EXPECT_EQ(BlurShotManager::Instance().curBlurObj(), nullptr);
  EXPECT_EQ(BlurShotManager::Instance().curTexture(), nullptr);
}

// The own-servers page: one entry per login record of a visible server, none for a zone that is not listed;
// showing it makes the last server the fixed item.
TEST_F(LoginScreenTest, OwnServersFromTheLoginRecords) {
  Prefs().SetString("LoginRecord",
                    R"([{"zone":2,"level":3},{"zone":99,"level":1},{"zone":2,"level":5},{"zone":1,"level":1}])");
  Prefs().SetInt("LastServer", 1);
  Servers({{1, NEW}, {2, HOT}});
  Open();
  engine::GameObject* grid = Part("Grid_RoleServerContainer");
  std::vector<std::string> own;
  for (engine::GameObject* entry : grid->Children())
    own.push_back(entry->Name() + "=" + SpriteOf(entry->FindChild("Image_ServerItemState")));
  EXPECT_EQ(own, (std::vector<std::string>{"1=3:2021", "2=3:2023", "2=3:2023"}));
  EXPECT_TRUE(Toggle("0")->ActiveSelf());
  EXPECT_EQ(panel_->InitServerId(), 1);
  UILoginServerOption::serverOptionId = 0;
  panel_->OnSwitchServerButtonClick();
  EXPECT_TRUE(ShownEntries().empty());
  EXPECT_TRUE(grid->ActiveInHierarchy());
  EXPECT_EQ(TextOf("Text_TitleRecommedServerName"), "t1011");
  EXPECT_FALSE(Shown("Image_ServerItemHighlight"));
}

// The start view: the recommended server when there is no last server, a hidden last server resets the
// preference; a list whose servers are all hidden acts as an empty one.
TEST_F(LoginScreenTest, LastServerAndEmptyLists) {
  Prefs().SetInt("LastServer", 3);
  Servers({{1, HOT}, {3, HIDE}, {4, NEW}});
  Open();
  EXPECT_EQ(Prefs().GetInt("LastServer", -1), 0);
  EXPECT_EQ(panel_->InitServerId(), 4);
  EXPECT_EQ(TextOf("Text_SelectServerName"), "t1003:4|s4");
  EXPECT_EQ(SpriteOf(Part("Image_SelectServerState")), "3:2021");
  EXPECT_TRUE(log_.Contains("4,4"));
  EXPECT_TRUE(Shown("Node_SwitchServer"));
  EXPECT_TRUE(Shown("Node_OpenNotice"));

  panelObject_->GetEngine().DestroyImmediate(panelObject_);
  Servers({{1, HIDE}, {2, HIDE}});
  Open();
  EXPECT_TRUE(panel_->VisibleServers().empty());
  EXPECT_TRUE(panel_->ServerEntries().empty());
  EXPECT_TRUE(panel_->OptionToggles().empty());
  EXPECT_EQ(panel_->InitServerId(), 0);
  EXPECT_EQ(TextOf("Text_SelectServerName"), "");
  panel_->OnServerLoginButtonClick();
  EXPECT_FALSE(LoginStarted());
}

// With candidates 3, 7 and 9 in state NEW each can be recommended; without a NEW server any visible one can.
TEST_F(LoginScreenTest, RecommendedServerFromTheSeededSource) {
  for (int pick : {0, 1, 2}) {
    Panel::RandomRange = [pick](int low, int high) {
      EXPECT_EQ(low, 0);
      EXPECT_EQ(high, 2);
      return pick;
    };
    Servers({{1, HOT}, {3, NEW}, {5, HIDE}, {7, NEW}, {8, MAINTAIN}, {9, NEW}});
    Open();
    EXPECT_EQ(panel_->RecommendServerId(), (std::vector<int>{3, 7, 9})[pick]);
    panelObject_->GetEngine().DestroyImmediate(panelObject_);
  }
  Panel::RandomRange = [](int, int high) { return high; };
  Servers({{1, HOT}, {2, MAINTAIN}});
  Open();
  EXPECT_EQ(panel_->RecommendServerId(), 2);
}

// The version line and the account form's set-up: the last account, the remembered password, the remember
// toggle on whatever was chosen before.
TEST_F(LoginScreenTest, VersionLineAndAccountFormSetUp) {
  Client::SetVersion("1.2.3");
  Prefs().SetString("Account", "ann");
  Prefs().SetInt("IsRemberPassword", 0);
  ASSERT_TRUE(secrets_.Set(Panel::kPasswordSecret, "s3cret"));
  Servers({{1, NEW}});
  Open();
  EXPECT_EQ(TextOf("Text_VersionNumber"), "v1.2.3 build " + ResourceManager::GetResourceSaveLastVersion() + " hint 41");
  EXPECT_EQ(Part("InputField_Account")->GetComponent<engine::InputField>()->text(), "ann");
  EXPECT_EQ(Part("InputField_Password")->GetComponent<engine::InputField>()->text(), "s3cret");
  EXPECT_TRUE(Part("Toggle_RemPassword")->GetComponent<engine::Toggle>()->isOn());
}

// A password that earlier versions kept in the plain preference "Password" moves into the protected store;
// a login with the remember toggle keeps it there, one without deletes it; it is in no log and no preference.
TEST_F(LoginScreenTest, RememberedPasswordLivesInTheCredentialStore) {
  Prefs().SetString("Password", "legacy-pw");
  Servers({{1, NEW}});
  Open();
  EXPECT_FALSE(Prefs().HasKey("Password"));
  EXPECT_EQ(secrets_.Get(Panel::kPasswordSecret).value_or(""), "legacy-pw");
  EXPECT_EQ(Part("InputField_Password")->GetComponent<engine::InputField>()->text(), "legacy-pw");

  Part("InputField_Account")->GetComponent<engine::InputField>()->SetText("sample");
  Part("InputField_Password")->GetComponent<engine::InputField>()->SetText("sample");
  panel_->OnLoginButtonClick();
  EXPECT_EQ(Prefs().GetString("Account"), "sample");
  EXPECT_EQ(Prefs().GetInt("IsRemberPassword", -1), 1);
  EXPECT_EQ(secrets_.Get(Panel::kPasswordSecret).value_or(""), "sample");
  EXPECT_FALSE(LoginStarted());  // the login waits 0.5 s on the panel's timers
  Steps(40);
  EXPECT_TRUE(LoginStarted());
  ASSERT_TRUE(Pump([&] { return !login_->LoginRunning(); }));
  EXPECT_EQ(login_->Account, "sample");

  Part("Toggle_RemPassword")->GetComponent<engine::Toggle>()->SetIsOn(false);
  panel_->OnLoginButtonClick();
  EXPECT_EQ(Prefs().GetInt("IsRemberPassword", -1), 0);
  EXPECT_FALSE(secrets_.Get(Panel::kPasswordSecret));
  Steps(40);
  Pump([&] { return !login_->LoginRunning(); });
  for (const auto& line : log_.Lines()) {
    EXPECT_EQ(line.text.find("legacy-pw"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("sample\""), std::string::npos) << line.text;
  }
  auto file = engine::Files::ReadText(Prefs().FilePath());
  ASSERT_TRUE(file);
  EXPECT_EQ(file->find("legacy-pw"), std::string::npos);
  EXPECT_EQ(file->find("\"sample\"", file->find("IsRemberPassword")), std::string::npos);
}

// Refusals before any login: an empty account or password shows text 1021, a server in maintenance hint 32.
TEST_F(LoginScreenTest, EmptyCredentialsAndMaintenanceStartNoLogin) {
  Servers({{1, MAINTAIN}});
  Open();
  Part("InputField_Account")->GetComponent<engine::InputField>()->SetText("ann");
  Part("InputField_Password")->GetComponent<engine::InputField>()->SetText("");
  panel_->OnLoginButtonClick();
  EXPECT_EQ(BoxText(), "t1021");
  UI_MessageBox_Manager::GetInst()->ClearAll();
  Part("InputField_Password")->GetComponent<engine::InputField>()->SetText("pw");
  panel_->OnLoginButtonClick();
  EXPECT_EQ(BoxText(), "hint 32");
  UI_MessageBox_Manager::GetInst()->ClearAll();
  // The SDK route checks the same.
  ASSERT_TRUE(SDKManager::loginSDKCBInfo);
  panel_->OnServerLoginButtonClick();
  EXPECT_EQ(BoxText(), "hint 32");
  Steps(40);
  EXPECT_FALSE(LoginStarted());
}

// The opening logs in to the channel SDK; the server login button then hands the server and the SDK blob to
// the login manager. Without any of the three SDK flags the button only stores the server.
TEST_F(LoginScreenTest, ServerLoginButtonUsesTheSdkBlob) {
  Servers({{1, HOT}, {2, NEW}});
  Open();
  EXPECT_TRUE(log_.Contains("SDKLogin----"));
  ASSERT_TRUE(SDKManager::loginSDKCBInfo);
  EXPECT_EQ(panel_->State(), Panel::LoginState::INITIAL);
  EXPECT_EQ(sdk_.CallsOf("Login").size(), 1u);

  SDKManager::hasCallSDKLogin = SDKManager::hasReceiveRelogin = SDKManager::hasCallInitialize = false;
  panel_->OnServerLoginButtonClick();
  EXPECT_EQ(panel_->State(), Panel::LoginState::LOGIN);
  EXPECT_EQ(Client::Zone, 2);
  EXPECT_EQ(Client::ZoneName, "s2");
  ASSERT_TRUE(Client::LoginUrls);
  EXPECT_EQ(*Client::LoginUrls, std::vector<std::string>{server_.Address()});
  EXPECT_EQ(Prefs().GetInt("LastServer"), 2);
  EXPECT_FALSE(log_.Contains("SDK login game start"));
  EXPECT_FALSE(LoginStarted());

  SDKManager::hasCallInitialize = true;
  panel_->OnServerLoginButtonClick();
  EXPECT_FALSE(SDKManager::hasCallInitialize);
  EXPECT_TRUE(LoginStarted());
  EXPECT_EQ(login_->Account, "undefined");
  EXPECT_EQ(login_->Password, *SDKManager::loginSDKCBInfo);
  ASSERT_TRUE(Pump([&] { return !login_->LoginRunning(); }));
  EXPECT_TRUE(log_.Contains("游戏服务器验证成功"));
}

// After a failed game-server step the SDK blob stays, so the button logs in again.
TEST_F(LoginScreenTest, TheButtonLogsInAgainAfterAFailedGameStep) {
  Servers({{1, NEW}});
  Open();
  service_.SetSwitches({.token = 2});
  panel_->OnServerLoginButtonClick();
  ASSERT_TRUE(Pump([&] { return !login_->LoginRunning(); }));
  EXPECT_TRUE(log_.Contains("游戏验证失败"));
  EXPECT_EQ(BoxText(), "hint 9");
  UI_MessageBox_Manager::GetInst()->ClearAll();
  service_.SetSwitches({});
  log_.Clear();
  panel_->OnServerLoginButtonClick();
  EXPECT_TRUE(LoginStarted());
  ASSERT_TRUE(Pump([&] { return !login_->LoginRunning(); }));
  EXPECT_TRUE(log_.Contains("游戏服务器验证成功"));
}

// Without a blob the button runs the SDK login first and then the login; a failed SDK login shows the retry
// button, and a resume 0.5 s later starts nothing, while a resume during an SDK login without a blob does.
TEST_F(LoginScreenTest, SdkLoginFailureRetryAndResume) {
  sdk_.SetScript(nlohmann::json::parse(R"({"login": [{"result_code": "202"}]})"));
  Servers({{1, NEW}});
  Open();
  EXPECT_EQ(panel_->State(), Panel::LoginState::SDKLOGIN);
  EXPECT_TRUE(Panel::forbidAutoSDKLogin);
  EXPECT_TRUE(Shown("Node_Sdk_Login_UI"));
  EXPECT_TRUE(Shown("Button_Sdk_Login"));
  EXPECT_FALSE(Shown("Node_OpenNotice"));
  size_t logins = sdk_.CallsOf("Login").size();
  E().SetPaused(true);
  E().SetPaused(false);
  Steps(40);
  EXPECT_EQ(sdk_.CallsOf("Login").size(), logins);

  // The retry succeeds now; the button's press first logs in to the SDK again when the blob is gone.
  sdk_.SetScript(nlohmann::json::object());
  Click("Button_Sdk_Login");
  Steps(4);
  EXPECT_EQ(panel_->State(), Panel::LoginState::INITIAL);
  EXPECT_FALSE(Panel::forbidAutoSDKLogin);
  SDKManager::loginSDKCBInfo.reset();
  panel_->OnServerLoginButtonClick();
  EXPECT_EQ(panel_->State(), Panel::LoginState::SDKLOGIN);
  EXPECT_EQ(panel_->SdkReloginCount(), 1);
  EXPECT_FALSE(LoginStarted());
  Steps(4);
  EXPECT_TRUE(LoginStarted());
  ASSERT_TRUE(Pump([&] { return !login_->LoginRunning(); }));

  // A resume while an SDK login without a blob runs (an answer that never comes) starts another.
  sdk_.SetScript(nlohmann::json::parse(R"({"login": [{"silent": true}]})"));
  SDKManager::loginSDKCBInfo.reset();
  panel_->OnClickLoginRetry();
  logins = sdk_.CallsOf("Login").size();
  E().SetPaused(false);
  Steps(40);
  EXPECT_EQ(sdk_.CallsOf("Login").size(), logins + 1);
}

}  // namespace

namespace {

// After the SDK login the login notice shows in its panel with text 1024 on the button, and the notice button
// shows it again; without a login notice the button is grey and asks the scripts for their hint.
TEST_F(LoginScreenTest, LoginNoticeAfterTheSdkLogin) {
  auto text = engine::Files::ReadText("content/bundles/ui_servernotice2_panel/UI_ServerNotice2_Panel.prefab");
  ASSERT_TRUE(text);
  screenBundles_->templates["UI_ServerNotice2_Panel"] = Template(text->c_str());
  NoticeConfig::SetPanelView(std::make_shared<LoginNoticePanelView>());
  engine::Files::WriteText(dir_.File("notice.json"),
                           R"([{"type": 3, "show": 1, "skip": 1, "title": "News", "content": "a", "btntext": "Got it",
                                "onceoneday": 0, "messagebox": 0, "stringconst": 0}])");
  NoticeConfig& notices = NoticeConfig::Instance();
  ASSERT_TRUE(notices.Load(dir_.File("notice.json")));
  Servers({{1, NEW}});
  Open();
  screenBundles_->AnswerAll();
  Step();
  ASSERT_NE(notices.OpenPanel(), nullptr);
  EXPECT_EQ(TextOf(Lumbra::Util::FindInChildren(notices.OpenPanel(), "m_TextBtn")), "t1024");
  notices.CloseNoticeUI();
  Step();
  panel_->OnOpenNotice();
  screenBundles_->AnswerAll();
  EXPECT_NE(notices.OpenPanel(), nullptr);
  notices.CloseNoticeUI();

  notices.Clear();
  lua_->DoString("hints = 0; UICtrlManager = {}; function UICtrlManager.ShowNoLoginNoticeHint() hints = hints + 1 end");
  panel_->ResetSDKLoginUI(true);
  EXPECT_EQ(panel_->State(), Panel::LoginState::INITIAL);
  panel_->OnOpenNotice();
  lua_->DoString("assert(hints == 1)");
  EXPECT_FALSE(log_.Contains("assert"));
  NoticeConfig::SetPanelView(nullptr);
}

// The cache reset asks first (text 521): Cancel only closes the box; OK deletes the cache's files and goes
// back to the launcher.
TEST_F(LoginScreenTest, CacheResetAsksFirst) {
  Servers({{1, NEW}});
  Open();
  std::string cached = ResourceUpdateModule::DPath_Url_WithPlatformName() + "/files.txt";
  engine::Files::WriteText(cached, "x");
  Click("Button_ResetCache");
  EXPECT_EQ(BoxText(), "t521");
  UI_MessageBox_Manager::ShownBoxObject()->FindChild("btn_cancel")->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(UI_MessageBox_Manager::ShownBoxObject(), nullptr);
  EXPECT_TRUE(engine::Files::Exists(cached));
  EXPECT_TRUE(sdk_.CallsOf("Logout").empty());
  Click("Button_ResetCache");
  UI_MessageBox_Manager::ShownBoxObject()->FindChild("btn_ok")->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_FALSE(engine::Files::Exists(cached));
  EXPECT_EQ(UI_MessageBox_Manager::ShownBoxObject(), nullptr);
  EXPECT_EQ(sdk_.CallsOf("Logout").size(), 1u);  // the way back to the launcher logs the SDK out
}

}  // namespace

namespace {

// The logo by the client configuration's logo id: -1 hides both logo objects, a positive id shows the image
// with that UI sprite, 0 loads the logo template under its root and gives it back when the panel closes.
TEST_F(LoginScreenTest, LogoByItsId) {
  auto logo = std::make_shared<engine::GameObjectTemplate>(
      Panel::Obj_LogoName,
      nlohmann::json::parse(R"({"name": "UI_P_Logo_01", "components": [{"type": "RectTransform"}]})"));
  screenBundles_->templates[Panel::Obj_LogoName] = logo;
  Servers({{1, NEW}});
  struct Case {
    int id;
    bool image, root;
  } cases[] = {{-1, false, false}, {7, true, false}, {0, false, true}};
  for (const Case& c : cases) {
    Client::m_ClientConfig.LogoID = c.id;
    Open();
    screenBundles_->AnswerAll();
    EXPECT_EQ(Part("Obj_LogoImg")->ActiveSelf(), c.image) << c.id;
    EXPECT_EQ(Part("Obj_LogoRoot")->ActiveSelf(), c.root) << c.id;
    if (c.image) {
      EXPECT_EQ(SpriteOf(Part("Obj_LogoImg")), "3:7");
    }
    EXPECT_EQ(Part("Obj_LogoRoot")->FindChild("Logo") != nullptr, c.root) << c.id;
    screenBundles_->released.clear();
    panel_->CloseUI();
    Step();
    bool released = std::count(screenBundles_->released.begin(), screenBundles_->released.end(),
                               std::string(Panel::Obj_LogoName)) > 0;
    EXPECT_EQ(released, c.root) << c.id;
  }
}

}  // namespace

namespace {

// An account switch in the SDK before the panel opens: the panel starts no SDK login of its own; without a
// blob it waits in the SDK view, with one it shows the start view.
TEST_F(LoginScreenTest, OpeningAfterAnAccountSwitch) {
  Servers({{1, NEW}});
  SDKManager::hasReceiveRelogin = true;
  Open();
  EXPECT_EQ(panel_->State(), Panel::LoginState::SDKLOGIN);
  EXPECT_TRUE(Shown("Node_Sdk_Login_UI"));
  EXPECT_TRUE(sdk_.CallsOf("Login").empty());
  EXPECT_FALSE(log_.Contains("SDKLogin----"));
  panelObject_->GetEngine().DestroyImmediate(panelObject_);

  SDKManager::loginSDKCBInfo = "blob";
  Open();
  EXPECT_EQ(panel_->State(), Panel::LoginState::INITIAL);
  EXPECT_TRUE(Shown("Node_SwitchServer"));
  EXPECT_TRUE(sdk_.CallsOf("Login").empty());
  // The switch lets the button through with the blob it brought.
  panel_->OnServerLoginButtonClick();
  EXPECT_EQ(login_->Password, "blob");
  ASSERT_TRUE(Pump([&] { return !login_->LoginRunning(); }));
}

}  // namespace
