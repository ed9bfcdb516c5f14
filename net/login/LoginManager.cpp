/*
 * Takes the player from the login panel through two verification steps to the enter-game wait, and
 * back to the launcher scene when the session ends. The long sequences are coroutines that await
 * step objects and read their errorcode, while verification results enter through OnLoginVerifyRep
 * and OnGameVerifyRep and go out again as events. Message boxes carry the retries and the ways
 * out. The logout paths close the re-login watcher before they drop the connection, and those that
 * return to the launcher meet in InternalJumpToCheckUpdate.
 */
#include "net/login/LoginManager.h"

#include "delivery/config/NoticeConfig.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/web/WebRequest.h"
#include "frame/AppFacade.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "frame/ManagerName.h"
#include "frame/PanelManager.h"
#include "frame/ResourceManager.h"
#include "net/login/ProcessAutoReloginWait.h"
#include "net/login/ProcessGameEnter.h"
#include "net/login/ProcessGameReverify.h"
#include "net/login/ProcessGameVerify.h"
#include "net/login/ProcessLoginVerify.h"
#include "net/screens/UI_Login_Panel_Update.h"
#include "net/sdk/SDKManager.h"
#include "net/state/Player.h"
#include "net/transport/Net.h"
#include "delivery/config/Client.h"
#include "delivery/config/ServerListConfig.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/Storage.h"
#include "services/LanguageService.h"
#include "services/UtilityHelp.h"
#include "ui/UI_MessageBox_Manager.h"
#include "ui/UI_Waiting_Panel_Manager.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <stdexcept>

namespace {
engine::Ref<LoginManager> g_instance;
constexpr const char* kLoginScene = "Scenes_Login";
constexpr const char* kLauncherScene = "Scenes_Launcher";
constexpr const char* kLoadingScene = "Loading";
constexpr const char* kLoginPanel = "ui_login_panel";
// Both routines show and hide the waiting overlay under this one key, so each ShowUI has its
// matching HideUI.
constexpr int kNetConnecting = static_cast<int>(FloatType::NETCONNECTING);

std::string Hint(int id) { return LanguageService::Instance().GetFromFileWithParam(TextType::HINT, id, {}); }

UI_Waiting_Panel_Manager& Overlay() { return *UI_Waiting_Panel_Manager::GetInstance(); }

void CloseBox() {
  if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->CloseUI();
}

}  // namespace

LoginManager* LoginManager::Instance() { return g_instance.Get(); }

void LoginManager::Awake() {}

void LoginManager::Start() {
  g_instance = this;
  GetEngine().DontDestroyOnLoad(&GetGameObject());
}

// Clears the pointer only while it still names this object, so the end of an older instance leaves
// a newer one reachable.
void LoginManager::OnDestroy() {
  if (g_instance == this) g_instance.Reset();
}

// LoginInited is raised when the panel is created and dropped by the teardown, so this is false on
// the login scene and again once the way back to the launcher has begun.
bool LoginManager::IsInGame() const { return LoginInited && GetEngine().GetSceneByName(kLoginScene) == nullptr; }

// --- the panel and the login routine

void LoginManager::ShowLoginPanel() {
  if (GetEngine().GetSceneByName(kLoginScene)) {
    if (auto* gm = AppFacade::Instance().AddManager<GameManager>(ManagerName::Game)) gm->Init();
    // The panel arrives through a callback, by which time the manager may be gone; the callback
    // therefore holds a Ref and tests it instead of using `this`.
    engine::Ref<LoginManager> self = this;
    PanelManager::CreatePanel(
        kLoginPanel,
        [self](engine::GameObject* panel) {
          LoginManager* login = self.Get();
          if (!login || !panel) return;
          login->m_LoginUI = panel;
          login->LoginInited = true;
        },
        false);
  }
  UI_Waiting_Panel_Manager::GetInstance();
}

void LoginManager::Login() {
  // A second routine would open a second connection over the first.
  if (loginRunning_) {
    engine::LogWarning("[LoginManager] a login is already running");
    return;
  }
  Player::Self().Init();
  // Raised before the routine starts: raised afterwards, it would stay up for good if the routine
  // had already run to its end.
  loginRunning_ = true;
  StartRoutine(ProcessLogin(this));
}

// Runs the login-server step, then the game-server step only if the first ended with ERROR_NONE.
// No path returns early, so the running flag is lowered and the overlay hidden on failure as well.
engine::Routine LoginManager::ProcessLogin(LoginManager* self) {
  bool success = false;
  // The SDK login blob this login sends; the login server's acceptance uses it up.
  std::optional<std::string> sdkBlob = SDKManager::loginSDKCBInfo;
  engine::Log("登录开始");
  Overlay().ShowUI(kNetConnecting);
  // The shared pointer lives in the coroutine's frame across the co_await, so errorcode can still
  // be read after the step has ended.
  auto loginStep = std::make_shared<ProcessLoginVerify>();
  co_await loginStep->Start();
  if (loginStep->errorcode == VerifyStep::ERROR_NONE) {
    // The connection open at this point is closed between the two steps, so the game step doesn't
    // start on top of it.
    if (Net* net = Net::Instance()) net->Close();
    auto gameStep = std::make_shared<ProcessGameVerify>();
    co_await gameStep->Start();
    if (gameStep->errorcode == VerifyStep::ERROR_NONE) {
      success = true;
    } else {
      if (gameStep->errorcode == VerifyStep::ERROR_VERIFY) self->ShowVerifyErrorMessageBox(self->errorcode_verify);
      if (gameStep->errorcode == VerifyStep::ERROR_NETWORK) self->ShowLoginNetErrorMessageBox();
      engine::Log("游戏验证失败");
    }
  } else {
    if (loginStep->errorcode == VerifyStep::ERROR_VERIFY) self->ShowVerifyErrorMessageBox(self->errorcode_verify);
    if (loginStep->errorcode == VerifyStep::ERROR_NETWORK) self->ShowLoginNetErrorMessageBox();
    engine::Log("登录验证失败");
  }
  engine::Log("登录结束");
  // After a failed game step the blob stays usable, so the login button works again without an SDK logout:
  // the button goes on only while the SDK login counts as called.
  if (!success && sdkBlob && !SDKManager::loginSDKCBInfo) {
    SDKManager::loginSDKCBInfo = sdkBlob;
    SDKManager::hasCallSDKLogin = true;
  }
  // No co_await lies between a failure box and this line, so the flag is down before the player
  // can press the box's retry. It also comes before the success event, so a subscriber calling
  // Login isn't refused.
  self->loginRunning_ = false;
  if (success) {
    if (Net* net = Net::Instance()) net->StartHeartBeat();
    if (self->LoginSuccessHandler.HasSubscribers()) self->LoginSuccessHandler.Invoke();
    self->WaitToAutoRelogin();
    self->WaitToEnterGame();
  }
  Overlay().HideUI(kNetConnecting);
}

// Account and Password are read at the moment of sending, so they must be set before this call.
// Without a Net nothing is sent.
void LoginManager::LoginVerifyReq() {
  Packet::LoginReq request;
  request.set_zone(Client::Zone);
  request.set_platform(Client::SDKChannel());
  request.set_account(Account);
  request.set_password(Password);
  request.set_sdk_id(Client::sdkid());
  int lastServer = 0;
  if (engine::Storage* storage = engine::Storage::Current()) lastServer = storage->Prefs().GetInt("LastServer", 0);
  // The mode depends on the last server stored in the preferences, 0 if none: if that is 7 and
  // server 7 is in the BURST state, the request asks for login only, otherwise for login or
  // registration.
  bool burst = ServerListConfig::Instance().GetServerState(lastServer) == ServerListConfig::ServerState::BURST;
  request.set_mode(burst ? Packet::LoginReq::MODE_LOGIN_ONLY : Packet::LoginReq::MODE_LOGIN_REGISTER);
  if (Net* net = Net::Instance()) net->Send(Packet::LOGIN_REQ, request, false);
}

// Sends the token that OnLoginVerifyRep stored, so an accepted login has to come first; with no
// token stored the field is left unset.
void LoginManager::GameVerifyReq(bool first) {
  Packet::TokenLoginReq request;
  if (_token) *request.mutable_token() = *_token;
  request.set_isfirst(first);
  if (Net* net = Net::Instance()) net->Send(Packet::TOKEN_LOGIN_REQ, request, false);
}

// The token is stored before the event fires, so a subscriber can already call GameVerifyReq or
// Accid. A refusal drops the earlier token too, which brings Accid back to 0.
void LoginManager::OnLoginVerifyRep(bool success, std::optional<Packet::Token> token) {
  _token = success ? std::move(token) : std::nullopt;
  if (LoginVerifiedHandler.HasSubscribers()) LoginVerifiedHandler.Invoke(success);
}

void LoginManager::OnGameVerifyRep(bool success) {
  if (GameVerifiedHandler.HasSubscribers()) GameVerifiedHandler.Invoke(success);
}

// --- re-login

void LoginManager::Relogin() { StartRoutine(ProcessRelogin(this)); }

// Re-verifies the session and then has the data retransmitted, under the same overlay as a login.
// The overlay is hidden on every path, including a re-login that was called off.
engine::Routine LoginManager::ProcessRelogin(LoginManager* self) {
  bool success = false;
  // Snapshot of the closing count: if it is 3 here and OnLogout runs during the wait,
  // CloseAutoRelogin makes it 4, and the comparison below skips the rest.
  const int closes = self->reloginCloses_;
  engine::Log("重登开始");
  Overlay().ShowUI(kNetConnecting);
  auto reverify = std::make_shared<ProcessGameReverify>();
  co_await reverify->Start();
  // A logout notice, a logout or the teardown closed the watcher while this ran (a notice may come in the
  // same write as the reply): the re-login is called off, with no box, heartbeat or watcher outliving it.
  if (self->reloginCloses_ == closes) {
    if (reverify->errorcode == VerifyStep::ERROR_NONE) {
      // Re-verification alone isn't enough: the heartbeat and a new watcher start only if the
      // retransmission reports success as well.
      auto retrans = std::make_shared<ProcessDataRetrans>();
      co_await retrans->Start();
      success = retrans->Success;
    } else {
      if (reverify->errorcode == VerifyStep::ERROR_VERIFY) self->ShowVerifyErrorMessageBox(self->errorcode_verify);
      if (reverify->errorcode == VerifyStep::ERROR_NETWORK)
        self->ShowReloginNetErrorMessageBox(ErrorCodeConnect::CONNECT_ERROR_NONE);
      // A refused re-verification leaves no half-open session behind.
      if (reverify->errorcode == VerifyStep::ERROR_VERIFY)
        if (Net* net = Net::Instance()) net->Disconnect();
      engine::Log("游戏重新验证失败");
    }
  }
  Overlay().HideUI(kNetConnecting);
  engine::Log("重登结束");
  if (success) {
    if (Net* net = Net::Instance()) net->StartHeartBeat();
    self->WaitToAutoRelogin();
  }
}

// Each verified session gets a new watcher. The member keeps hold of it so that CloseAutoRelogin
// can reach it while its routine runs.
void LoginManager::WaitToAutoRelogin() {
  _auto_relogin_processor = std::make_shared<ProcessAutoReloginWait>();
  StartRoutine(_auto_relogin_processor->Start());
}

// The watcher is told to close before the pointer is dropped, since its routine may still be
// running. The count rises even when no watcher is held, because a re-login in progress has to
// notice the call; repeated calls do nothing more than that.
void LoginManager::CloseAutoRelogin() {
  if (_auto_relogin_processor) _auto_relogin_processor->Close();
  _auto_relogin_processor.reset();
  ++reloginCloses_;
}

// --- entering the game

std::shared_ptr<ProcessGameEnter> LoginManager::EnterGameStep() {
  // Created on first demand, so a queue position or ready notice that comes before WaitToEnterGame
  // reaches the same object the wait then uses.
  if (!_entergame_processor) _entergame_processor = std::make_shared<ProcessGameEnter>();
  return _entergame_processor;
}

void LoginManager::WaitToEnterGame() {
  // The local pointer keeps the step alive through both calls even if the member is dropped
  // meanwhile.
  auto step = EnterGameStep();
  step->Wait();
  StartRoutine(step->Start());
}

void LoginManager::QueueToEnterGame(int leftnum) { EnterGameStep()->Queue(leftnum); }
void LoginManager::ReadyToEnterGame() { EnterGameStep()->Ready(); }

// Dropping the step makes the next login build a new one, so no queue state is carried over.
void LoginManager::CloseEnterGameWait() {
  if (_entergame_processor) _entergame_processor->Close();
  _entergame_processor.reset();
}

// --- boxes

void LoginManager::ShowBox(int hint, std::function<void()> ok, std::optional<std::function<void()>> cancel) {
  ShowText(Hint(hint), std::move(ok), std::move(cancel));
}

// `cancel` has three states: nullopt gives a box with only an OK button, an empty function a
// cancel button that just closes, and a filled one a cancel button with its own action.
void LoginManager::ShowText(const std::string& text, std::function<void()> ok,
                            std::optional<std::function<void()>> cancel) {
  // True when every button leads somewhere: a kick-out notice (OK with an action, no cancel) is
  // owed, and so is the re-login error with two actions. The login error, whose cancel is empty,
  // is not.
  const bool wayOn = ok && (!cancel || *cancel);
  // Copied rather than moved, because the buttons below still need both functions.
  if (wayOn) owedBox_ = OwedBox{text, ok, cancel};
  engine::Ref<LoginManager> self = this;
  // The order matters: the action may show another box and owe it, so clearing the debt or closing
  // the box afterwards would hit the new one. A box that isn't owed leaves another box's debt
  // alone.
  auto press = [self, wayOn](const std::function<void()>& action) {
    if (self && wayOn) self->owedBox_.reset();
    CloseBox();
    if (action) action();
  };
  UI_MessageBox_Manager* boxes = UI_MessageBox_Manager::GetInst();
  auto okAction = [press, ok = std::move(ok)] { press(ok); };
  if (cancel) {
    auto cancelAction = [press, c = std::move(*cancel)] { press(c); };
    boxes->ShowMessageBox_OKCancel("", text, okAction, cancelAction, nullptr, nullptr, true, "", "", true, true, true);
  } else {
    boxes->ShowMessageBox_OK("", text, okAction, "", "", true, true, true);
  }
}

void LoginManager::ShowLoginNetErrorMessageBox() {
  engine::Ref<LoginManager> self = this;
  ShowBox(
      10,
      [self] {
        if (self) self->Login();
      },
      std::function<void()>());
}

// Shows the same text as the login error, but cancel leads to the launcher instead of just
// closing, so the box is owed until a button is pressed. The error code doesn't affect it.
void LoginManager::ShowReloginNetErrorMessageBox(ErrorCodeConnect /*errorcode*/) {
  engine::Ref<LoginManager> self = this;
  ShowBox(
      10,
      [self] {
        if (self) self->StartRoutine(ProcessRelogin(self.Get()));
      },
      std::function<void()>([self] {
        if (self) self->JumpToCheckUpdate();
      }));
}

// Only a failed game verification leaves for the launcher; the other boxes just close. Codes
// without a case of their own get hint 38.
void LoginManager::ShowVerifyErrorMessageBox(ErrorCodeVerify errorcode) {
  engine::Ref<LoginManager> self = this;
  switch (errorcode) {
    case ErrorCodeVerify::VERIFY_ERROR_LOGIN_PARAM:
    case ErrorCodeVerify::VERIFY_ERROR_LOGIN_PASSWORD:
      ShowBox(1, nullptr);
      break;
    case ErrorCodeVerify::VERIFY_ERROR_GAME_VERIFY:
      ShowBox(9, [self] {
        if (Net* net = Net::Instance()) net->Disconnect();
        if (self) self->JumpToCheckUpdate();
      });
      break;
    case ErrorCodeVerify::VERIFY_ERROR_GAME_OVERLOAD:
      ShowBox(40, nullptr);
      break;
    default:
      ShowBox(38, nullptr);
      break;
  }
}

void LoginManager::SwitchAccount() {
  ShowBox(
      12,
      [] {
        if (SDKManager* sdk = SDKManager::Instance()) sdk->Logout();
      },
      std::function<void()>());
}

void LoginManager::ExitGame() {
  engine::Ref<LoginManager> self = this;
  ShowBox(
      13,
      [self] {
        if (self) self->GetEngine().RequestQuit();
      },
      std::function<void()>());
}

// Unlike SwitchAccount it offers no cancel, so the box keeps coming back until OK is pressed.
void LoginManager::ForceLogOut() {
  ShowBox(45, [] {
    if (SDKManager* sdk = SDKManager::Instance()) sdk->Logout();
  });
}

void LoginManager::TestFrameException() { throw std::runtime_error("TestFrameException: a deliberate frame error"); }

// --- the server's logout notice and the ways out

void LoginManager::OnLogout(int reason) {
  // Comes first so that the watcher is no longer waiting when the connection drops, and so that a
  // re-login under way is called off.
  CloseAutoRelogin();
  if (Net* net = Net::Instance()) net->Disconnect();
  CloseEnterGameWait();
  engine::Ref<LoginManager> self = this;
  auto back = [self] {
    if (self) self->JumpToCheckUpdate();
  };
  // The three known reasons are explained in a box whose OK leads back to the launcher; any other
  // reason goes there at once, without a box.
  switch (reason) {
    case Packet::LogoutNtf::LOGOUT_KICKOUT:
      ShowBox(15, back);
      break;
    case Packet::LogoutNtf::LOGOUT_REPLACE:
      ShowBox(11, back);
      break;
    case Packet::LogoutNtf::LOGOUT_CLOSE:
      ShowBox(32, back);
      break;
    default:
      JumpToCheckUpdate();
      break;
  }
}

// A panel with its own screen component closes itself; otherwise the panel manager closes it. The
// reference is then cleared, so the second call during a Logout finds nothing to do.
void LoginManager::CloseLogin() {
  if (engine::GameObject* panel = m_LoginUI.Get()) {
    if (auto* screen = panel->GetComponent<UI_Login_Panel_Update>()) screen->CloseUI();
    else PanelManager::ClosePanelUI(panel, false);
  }
  m_LoginUI.Reset();
}

// The logout request is sent while the connection is still up, before Disconnect. It goes straight
// to the internal teardown, without the SDK call that JumpToCheckUpdate makes first.
void LoginManager::Logout() {
  CloseLogin();
  NoticeConfig::Instance().CloseNoticeUI();
  if (Net* net = Net::Instance()) net->Send(Packet::LOGOUT_REQ, Packet::LogoutReq(), false);
  CloseAutoRelogin();
  CloseEnterGameWait();
  if (Net* net = Net::Instance()) net->Disconnect();
  InternalJumpToCheckUpdate();
}

// Ends the session on the server and locally but stays where it is: the panel, LoginInited and the
// scene are untouched.
void LoginManager::UnLogin() {
  if (Net* net = Net::Instance()) net->Send(Packet::LOGOUT_REQ, Packet::LogoutReq(), false);
  CloseAutoRelogin();
  CloseEnterGameWait();
  if (Net* net = Net::Instance()) net->Disconnect();
}

void LoginManager::JumpToCheckUpdate() {
  if (SDKManager* sdk = SDKManager::Instance()) sdk->LogoutDoNotNeedRep();
  InternalJumpToCheckUpdate();
}

void LoginManager::InternalJumpToCheckUpdate() {
  // Several paths may arrive here before the launcher loads; the flag lets one through, so the
  // player is released once and one reset routine runs. Reset2Launcher lowers it.
  if (_isLogout) return;
  _isLogout = true;
  LoginInited = false;
  // Without this, Update would ask for the owed box again on the next frame, after ClearAll had
  // removed it.
  owedBox_.reset();
  if (UI_Waiting_Panel_Manager::IsExist()) UI_Waiting_Panel_Manager::GetInstance()->ClosedUI();
  CloseLogin();
  CloseAutoRelogin();
  CloseEnterGameWait();
  if (Net* net = Net::Instance()) net->Close();
  Player::Self().OnLogout();
  Player::Self().Release();
  // The launch's base load asks the singleton; the facade's registered instance carries no flags.
  if (ResourceManager* resources = ResourceManager::GetInst()) {
    resources->SetResourceLoadOk(false);
    resources->SetResourceLoading(false);
  }
  StartRoutine(Reset2Launcher(this));
  if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->ClearAll();
}

// The game manager's reset can take several frames and the manager may be destroyed meanwhile, so
// `self` is touched only after the Ref has been tested.
engine::Routine LoginManager::Reset2Launcher(LoginManager* self) {
  engine::Ref<LoginManager> alive = self;
  if (GameManager* gm = Lumbra::LuaHelper::GetGameManager()) co_await gm->Reset();
  if (!alive) co_return;
  self->GetEngine().LoadScene(kLauncherScene);
  self->_isLogout = false;
}

// --- the back key

void LoginManager::Update() {
  if (owedBox_) {
    // Works on a copy, because ShowText overwrites owedBox_ while it still uses its text argument
    // by reference.
    OwedBox owed = *owedBox_;
    ShowText(owed.text, std::move(owed.ok), std::move(owed.cancel));
  }
  engine::Input* input = engine::Input::Current();
  // The back key is ignored while the loading scene is up and until the login panel has been
  // created.
  if (input && input->GetKeyDown(engine::Key::Escape) && !GetEngine().GetSceneByName(kLoadingScene) && LoginInited)
    if (SDKManager* sdk = SDKManager::Instance()) sdk->ExitGame();
}

void LoginManager::CheckIsSupportThirdPay(const std::string& userId) {
  using Attr = VoskSDKMgr::AttrName;
  VoskSDKMgr::VoskBaseData& config = SDKManager::platformConfig();
  std::string url = config.GetData(Attr::EXTRA_PARAMS);
  // Set before any check, so a refused address or an answer still on its way reads as no support.
  SDKManager::SupportThirdPay = false;
  if (url.find("http") == std::string::npos) return;
  // The answer grants payment outside the channel's store: only a verified TLS peer may say so.
  if (url.rfind("https://", 0) != 0) {
    engine::LogError("get breltech thirdpay exception:the address is not https");
    return;
  }
  std::map<std::string, std::string> form{
      {"userId", userId}, {"appId", config.GetData(Attr::APP_ID)}, {"channelId", config.GetData(Attr::CHANNEL_ID)}};
  StartRoutine(UtilityHelp::PostWWW(url, std::move(form), [](engine::WebRequest& answer) {
    // Parsing with exceptions off turns a malformed body into a discarded value, which fails the
    // is_object test below.
    nlohmann::json json = nlohmann::json::parse(answer.Text(), nullptr, false);
    if (answer.IsNetworkError() || answer.IsHttpError() || !json.is_object() || !json.contains("code")) {
      engine::LogError("get breltech thirdpay exception:{}",
                       !answer.Error().empty() ? answer.Error() : std::string("no JSON object with a code"));
      SDKManager::SupportThirdPay = false;
      return;
    }
    const nlohmann::json& code = json["code"];
    // The code may come as a string or a number: "100000" and 100000 both give the text 100000.
    std::string text = code.is_string() ? code.get<std::string>() : code.dump();
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so the whole text must be consumed:
    // "100000x" or 100000.0 would otherwise count as 100000.
    if (ec != std::errc() || end != text.data() + text.size()) value = 0;
    SDKManager::SupportThirdPay = value == 100000;
  }));
}
