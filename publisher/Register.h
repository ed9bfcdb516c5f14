#pragma once

#include "engine/core/Component.h"

#include <string>

namespace Orrivane {

// The sign-up panel: signs a typed account up, then signs in with it through the sign-in panel.
class Register : public engine::Component {
 public:
  std::string UserInput = "UserInput", PasswordInput = "PasswordInput";
  std::string BtnClause = "BtnClause", BtnBack = "BtnBack", SignUpBtn = "SignUpBtn", Worning = "Worning";

  std::string url;
  std::string User, Password;
  std::string sign;

  void SignUp();
  void NormalSignUpAsync(const std::string& account, const std::string& password);
  void Clause();
  void Back();

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  void XmlParse(const std::string& body);
  void ShowWarning(const std::string& text);
};

}  // namespace Orrivane
