#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "delivery/config/ServerListConfig.h"
#include "engine/core/Routine.h"
#include "frame/TimerMgr.h"
#include "net/login/LoginRecord.h"
#include "net/screens/ServerItem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Image;
class Text;
}  // namespace engine

// The login panel "ui_login_panel": the channel-SDK login, the chosen server with its login button, the
// server-list window (pages of eight servers and a page of the servers played on), the account form with
// the remembered password, the login notice and the cache reset. Opened by the login manager once the login
// scene has loaded; hands the server and the credentials to LoginManager.Login.
//
// Layout references are the panel's descendants of the same names, found when the panel starts (missing ones
// stay unset); the entry and page-toggle templates are described inline ("Button_ServerItem",
// "Toggle_ServerOption"). The panel binds its buttons itself: "Button_SelectServer", "Button_ServerLogin",
// "Button_Back", "Button_Login", "Button_Sdk_Login", "Button_OpenNotice", "Button_ResetCache".
class UI_Login_Panel_Update : public engine::Component {
 public:
  enum class LoginState { INITIAL = 0, SERVER_LOGIN = 1, SERVER_LIST = 2, LOGIN = 3, SDKLOGIN = 4 };

  static constexpr int TEXT_LAST_LOGIN = 1011;
  static constexpr int TEXT_ALL_ROLE = 1012;
  static constexpr int TEXT_AREA1 = 1003;
  static constexpr int TEXT_AREA2 = 1008;
  static constexpr int TEXT_CONFIRM = 1024;
  static constexpr int TEXT_RECOMMAND_LOGIN = 1013;
  static constexpr int TEXT_SERVER_LIST = 1014;
  static constexpr int TEXT_LOGIN_ERROR = 1021;
  static constexpr int TEXT_LOGIN_MAINTAIN = 32;  // hint
  static constexpr int IMAGE_BASE = 202;
  static constexpr int STRING_VERSIONNUMBER = 41;  // hint
  static constexpr const char* Obj_LogoName = "UI_P_Logo_01";
  static constexpr const char* m_sBgPath = "UIPrefab/Loa_BackPage_01";
  static constexpr int m_ServerOptionMax = 8;
  // The name of the remembered password in the platform's credential store.
  static constexpr const char* kPasswordSecret = "login_password";

  // The recommended server's draw: a uniform integer in [low, high]. Tests seed it.
  static std::function<int(int low, int high)> RandomRange;
  // Automatic SDK login after a resume is off after a failed SDK login; shared by every login panel.
  static bool forbidAutoSDKLogin;

  // --- helpers of the server list
  // The page of a server id: ceil(id / 8).
  static int PageOf(int32_t serverId);
  // The first and last id a page's label names: 8 × (page − 1) + 1 and 8 × page, beyond 32 bits for the top page.
  static std::pair<int64_t, int64_t> PageRange(int page);
  // The sprite id of a server state: the digits of IMAGE_BASE followed by the state's (2021 for NEW); none when
  // those digits do not read back as a 32-bit integer (a negative state, or one too long).
  static std::optional<int> StateSpriteId(int32_t state);
  // The page toggles' content height and whether it scrolls, for n toggles.
  struct OptionScroll {
    float height;
    bool scrolling;
  };
  static OptionScroll OptionScrollSize(size_t toggles);

  // --- bound to the layout's controls
  void OnSwitchServerButtonClick();
  void OnServerItemButtonClick();
  void OnBackButtonClick();
  void OnServerLoginButtonClick();
  void OnLoginButtonClick();
  void OnClickLoginRetry();
  void OnOpenNotice();
  void OnResetCache();
  // Shows the page UILoginServerOption::serverOptionId in the window.
  void DisplayServerList();
  void SetEventDelay();
  void ResetSDKLoginUI(bool isCheckNotice);
  // Called by the login manager when the login ends.
  void CloseUI();

  LoginState State() const { return m_LoginState; }
  int32_t InitServerId() const { return initServerId; }
  int32_t RecommendServerId() const { return m_recommendServerId; }
  const std::vector<ServerListConfig::ServerList::Server>& VisibleServers() const { return m_serverlist; }
  const std::map<int, std::vector<ServerItem>>& Pages() const { return m_optionNumberList; }
  const std::vector<engine::Ref<engine::GameObject>>& OptionToggles() const { return m_serverOptionList; }
  const std::vector<engine::Ref<engine::GameObject>>& ServerEntries() const { return m_serverItemList; }
  int SdkReloginCount() const { return sdkReloginCount; }
  const char* TypeName() const override { return "UI_Login_Panel_Update"; }

  // Inline templates of the window's entries and page toggles.
  engine::Ref<engine::GameObjectTemplate> Button_ServerItem;
  engine::Ref<engine::GameObjectTemplate> Toggle_ServerOption;

 protected:
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  void FindLayout();
  void BindControls();
  static engine::Routine Opening(UI_Login_Panel_Update* self);
  static engine::Routine PauseOrResume(UI_Login_Panel_Update* self, bool paused);
  void Init();
  void InitLogo();
  void ResetUI();
  void DisplayLoginUI();
  void ChooseRecommendServer();
  void InitServerLoginUI();
  void CreateServerItems();
  void CreateServerOptions(bool noLastServer);
  void CreateRoleServerItems();
  engine::GameObject* MakeEntry(engine::GameObject* parent);
  void DisplayServerItemUI(const ServerItem& item, int index);
  void SDKLogin(std::function<void()> extraCb);
  void SDKLoginGame();
  bool CheckServerMaintainState();
  void CheckOpenNotice();
  void ShowLoginNotice(bool manual);
  std::string RememberedPassword();
  const ServerListConfig::ServerList::Server* VisibleServer(int32_t id) const;
  std::string ServerLabel(int32_t id, const std::string& name) const;
  void SetStateSprite(const engine::Ref<engine::GameObject>& image, int32_t state) const;
  void ShowBox(const std::string& text);

  LoginState m_LoginState = LoginState::INITIAL;
  int32_t initServerId = 0;
  int32_t m_recommendServerId = 0;
  std::vector<ServerListConfig::ServerList::Server> m_serverlist;
  std::vector<engine::Ref<engine::GameObject>> m_serverItemList;
  std::vector<engine::Ref<engine::GameObject>> m_serverOptionList;
  std::map<int, std::vector<ServerItem>> m_optionNumberList;
  std::vector<LoginRecord::Data> m_roleList;
  TimerMgr m_kTimeMgr;
  bool showImgLogo = false;
  bool isHideLogo = false;
  bool logoLoaded = false;
  int sdkReloginCount = 0;

  // Layout references.
  engine::Ref<engine::GameObject> Text_VersionNumber, Obj_LogoImg, Obj_LogoRoot;
  engine::Ref<engine::GameObject> Node_SwitchServer, Node_SelectServer, Node_Login, Node_Sdk_Login_UI, Node_OpenNotice,
      Node_ResetCache;
  engine::Ref<engine::GameObject> InputField_Account, InputField_Password, Toggle_RemPassword;
  engine::Ref<engine::GameObject> Button_SelectServer, Text_SelectServerName, Image_SelectServerState;
  engine::Ref<engine::GameObject> ToggleGroup_ServerOptionParent, Content_OptionScrollView, ScrollView_Option,
      Toggle_MyServerOption, Grid_ServerContainer, Grid_RoleServerContainer;
  engine::Ref<engine::GameObject> Button_FixServerItem, Text_FixServerItemName, Image_FixServerItemState,
      Image_ServerItemHighlight, Text_TitleRecommedServerName, Text_TitleRoleServerName;
  engine::Ref<engine::GameObject> Image_LoginBG, Button_OpenNotice, Image_OpenNotice, Button_Sdk_Login;
};
