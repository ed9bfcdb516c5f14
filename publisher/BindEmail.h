#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace Orrivane {

// The e-mail binding panel: asks for a code, then binds the address with it and enters the game.
class BindEmail : public engine::Component {
 public:
  std::string UserEmail = "UserEmail", CodeInput = "CodeInput";
  std::string GetCodeBtn = "GetCodeBtn", BindEmailBtn = "BindEmailBtn", BackBtn = "BackBtn", ExitBtn = "ExitBtn",
              UserAgreementBtn = "UserAgreementBtn", TextError = "TextError";

  static engine::Ref<BindEmail> _Instance;
  // The body of the last reply.
  std::string enter;

  void GetColde();
  void BindAndSignIn();
  void UserAgreementWeb();
  void BackUI();

 protected:
  void Start() override;
  void Update() override;

 private:
  void Send(const std::string& address, bool binding);

  // The last reply answered the binding, not the code request: only a bound address enters the game.
  bool enterFromBinding_ = false;
};

}  // namespace Orrivane
