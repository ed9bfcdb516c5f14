#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "frame/Base.h"
#include "net/login/LoginEvent.h"
#include "net/protocol/Packet.pb.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class ProcessAutoReloginWait;
class ProcessGameEnter;

// The player's login life: the login panel, the login sequence (login-server verify, game-server verify,
// then the enter-game wait), the heartbeat and re-login watcher once verified, the server's logout notice,
// and the teardown back to the launcher. A manager on the frame's root object, reached through Instance.
class LoginManager : public Manager {
 public:
  enum class ErrorCodeConnect { CONNECT_ERROR_NONE = 0, CONNECT_ERROR_UNUSUAL = 1, CONNECT_ERROR_TIMEOUT = 2 };
  enum class ErrorCodeVerify {
    VERIFY_ERROR_NONE = 0,
    VERIFY_ERROR_LOGIN_PARAM = 1,
    VERIFY_ERROR_LOGIN_PASSWORD = 2,
    VERIFY_ERROR_GAME_VERIFY = 5,
    VERIFY_ERROR_GAME_OVERLOAD = 6,
  };

  // The instance, stored when the manager starts; null before.
  static LoginManager* Instance();

  // --- bound for the scripts
  void ShowLoginPanel();
  // Starts the login routine; refused (logged) while one runs.
  void Login();
  void LoginVerifyReq();
  void GameVerifyReq(bool first);
  void Relogin();
  void Logout();
  void UnLogin();
  void JumpToCheckUpdate();
  void CloseLogin();
  void SwitchAccount();
  void ExitGame();
  void ForceLogOut();
  // The login panel exists and the scene "Scenes_Login" is no longer loaded.
  bool IsInGame() const;
  // The external-payment check of a user after the SDK login: sets SDKManager::SupportThirdPay from the
  // answer of the SDK configuration's "extra_params" address. Only an https address is asked; every
  // failure ends in false.
  void CheckIsSupportThirdPay(const std::string& userId);
  // Throws (a script error): the frame's deliberate failure for crash-report tests.
  void TestFrameException();
  // The account id of the stored token; 0 before any login.
  uint64_t Accid() const { return _token ? _token->accid() : 0; }

  LoginEvent<> LoginSuccessHandler;
  LoginEvent<> GameReadyHandler;
  LoginEvent<bool> LoginVerifiedHandler;
  LoginEvent<bool> GameVerifiedHandler;
  bool LoginInited = false;
  std::string Account;
  std::string Password;  // the password or the channel-SDK login blob; memory only, never logged
  ErrorCodeConnect errorcode_connect = ErrorCodeConnect::CONNECT_ERROR_NONE;
  ErrorCodeVerify errorcode_verify = ErrorCodeVerify::VERIFY_ERROR_NONE;

  // --- frame side
  void OnLoginVerifyRep(bool success, std::optional<Packet::Token> token);
  void OnGameVerifyRep(bool success);
  void OnLogout(int reason);
  void WaitToAutoRelogin();
  void WaitToEnterGame();
  void QueueToEnterGame(int leftnum);
  void ReadyToEnterGame();
  void CloseAutoRelogin();
  void CloseEnterGameWait();
  void ShowLoginNetErrorMessageBox();
  void ShowReloginNetErrorMessageBox(ErrorCodeConnect errorcode);
  void ShowVerifyErrorMessageBox(ErrorCodeVerify errorcode);
  void InternalJumpToCheckUpdate();

  bool LoginRunning() const { return loginRunning_; }
  // The login panel's object while it exists.
  engine::GameObject* LoginPanel() const { return m_LoginUI.Get(); }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static engine::Routine ProcessLogin(LoginManager* self);
  static engine::Routine ProcessRelogin(LoginManager* self);
  static engine::Routine Reset2Launcher(LoginManager* self);
  std::shared_ptr<ProcessGameEnter> EnterGameStep();
  void ShowBox(int hint, std::function<void()> ok, std::optional<std::function<void()>> cancel = std::nullopt);
  void ShowText(const std::string& text, std::function<void()> ok, std::optional<std::function<void()>> cancel);

  // A box none of whose buttons only closes it is the player's way on (back to the launcher, another try):
  // it is asked for again every frame until one of its buttons is pressed, so a box that another closed (a
  // scene switch's loading screen) comes back. The message box's uniqueness drops the asks while it is
  // shown or waits under another.
  struct OwedBox {
    std::string text;
    std::function<void()> ok;
    std::optional<std::function<void()>> cancel;
  };
  std::optional<OwedBox> owedBox_;

  std::optional<Packet::Token> _token;
  std::shared_ptr<ProcessAutoReloginWait> _auto_relogin_processor;
  std::shared_ptr<ProcessGameEnter> _entergame_processor;
  engine::Ref<engine::GameObject> m_LoginUI;
  bool _isLogout = false;
  bool loginRunning_ = false;
  // Counts the closings of the watcher: a re-login that sees it change while it runs was called off.
  int reloginCloses_ = 0;
};
