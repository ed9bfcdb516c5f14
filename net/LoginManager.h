#pragma once

#include "frame/Base.h"

// The login lifecycle: login, logout, re-login and the return to the launcher.
class LoginManager : public Manager {
 public:
  // The instance, set when the component is created; null before.
  static LoginManager* Instance();

  // False until the login flow has initialised.
  bool IsInGame() const { return m_bInitialized && !LoginSceneLoaded(); }
  void Logout();
  void JumpToCheckUpdate();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bool LoginSceneLoaded() const;
  bool m_bInitialized = false;
};
