#pragma once

#include "frame/Provided.h"

// The channel SDK's log-out and account-switch flags the game manager checks every frame, and the login
// it logs out of.
class AccountSignals : public Provided<AccountSignals> {
 public:
  virtual ~AccountSignals() = default;

  virtual bool IsLogoutSucc() { return false; }  // SDKManager.isLogoutSucc
  virtual bool IsSwitchAcc() { return false; }   // SDKManager.isSwitchAcc
  virtual void ClearSwitchAcc() {}
  virtual void InitializeSDK() {}            // SDKManager.Initialize()
  virtual bool IsInGame() { return false; }  // LoginManager.IsInGame()
  virtual void Logout() {}                   // LoginManager.Logout()
};
