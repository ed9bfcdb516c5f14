#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <optional>
#include <string>

namespace engine {
class GameObjectTemplate;
}

namespace Orrivane {

// The sign-in panel: sign in, switch account, enter the game, forgotten password, terms; opens the sign-up,
// guest and e-mail panels under itself. Its requests run as routines of the panel and die with it.
class SignInControl : public engine::Component {
 public:
  // Parts by their paths below the panel.
  std::string UserInput = "UserInput", PasswordInput = "PasswordInput";
  std::string LoginBtn = "LoginBtn", RegisterBtn = "RegisterBtn", ExitBtn = "ExitBtn", SwitchBtn = "SwitchBtn",
              EnterBtn = "EnterBtn", GuestBtn = "GuestBtn", BindEmailBtn = "BindEmailBtn",
              ForgetPasswordBtn = "ForgetPasswordBtn";
  std::string AlreadyLoggedIn = "AlreadyLoggedIn", Worning = "Worning", BindHint = "BindHint";
  engine::Ref<engine::GameObjectTemplate> Register, Guest, BindEmailObj;

  std::string url;
  std::string content;
  engine::Ref<engine::GameObject> BindEmailG;
  std::string _user, _passWord;

  static engine::Ref<SignInControl> _Instance;
  static bool isEmailBind;

  void Login();
  // Remembers the account and password and sends the sign-in request (not without a key and a token).
  void SignInAsync(const std::string& account, const std::string& password);
  void SignOutAsync();
  void ExitUI();
  void EnterGame();
  void SignUp();
  void GuestSignIn();
  void BindEmail();
  void Clause();
  void ForgetPassword();

  // Reads a sign-in or sign-out reply: "1" signed in, "2" signed out, the error message, or "Error".
  std::string XmlParse(const std::string& body);

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Send();
  void OnReply(bool done, const std::string& error, const std::string& body);
  void EmailBind(const std::string& body);
  void ShowWarning(bool on);

  // The remembered password, read from the credential store once per panel.
  std::optional<std::string> rememberedPassword_;
};

}  // namespace Orrivane
