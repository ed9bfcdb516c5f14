#pragma once

#include "frame/Base.h"

#include <string>

// The login lifecycle: login, logout, re-login and the return to the launcher.
class LoginManager : public Manager {
 public:
  // The instance, set when the component is created; null before.
  static LoginManager* Instance();

  // False until the login flow has initialised.
  bool IsInGame() const { return m_bInitialized && !LoginSceneLoaded(); }
  void Logout();
  void JumpToCheckUpdate();
  // The external-payment check of a user after the SDK login: sets SDKManager::SupportThirdPay from the
  // answer of the SDK configuration's "extra_params" address. Only an https address is asked; every
  // failure ends in false.
  void CheckIsSupportThirdPay(const std::string& userId);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bool LoginSceneLoaded() const;
  bool m_bInitialized = false;
};
