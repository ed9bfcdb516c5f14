#pragma once

#include "engine/core/Component.h"

#include <string>

namespace Orrivane {

// The guest panel: fetches a generated account, signs it up, and signs in with it on "continue".
class GuestControl : public engine::Component {
 public:
  std::string ExitBtn = "ExitBtn", BackBtn = "BackBtn", GuestContinueBtn = "GuestContinueBtn",
              BackToLogin = "BackToLogin";
  std::string UserInput = "UserInput", PasswordInput = "PasswordInput", Worning = "Worning";

  std::string url;
  std::string Id, Token;
  std::string content;
  int IsGuestSignUpOver = 0;
  std::string _user, _passWord;

  void NormalSignUpAsync(const std::string& account, const std::string& password);
  void SignInAsync(const std::string& account, const std::string& password);
  void SignOutAsync();
  void GuestContinue();
  void ExitUI();
  void BackSignIn();

 protected:
  void Start() override;

 private:
  void OnAccount(const std::string& body);
  void OnReply(const std::string& body);
  void Send();
  void ClearAccount();
};

}  // namespace Orrivane
