#include "net/ResetNetState.h"

#include "engine/core/ProcessState.h"
#include "net/login/LoginRecord.h"
#include "net/screens/UI_Login_Panel_Update.h"
#include "net/sdk/SDKManager.h"
#include "net/sdk/VoskSDKMgr.h"
#include "net/state/Player.h"
#include "net/state/ServerTime.h"

void ResetNetState() {
  SDKManager::ResetState();
  VoskSDKMgr::Inst().ForgetActivity();
  Player::Destroy();
  ServerTime::Reset();
  LoginRecord::Reset();
  UI_Login_Panel_Update::forbidAutoSDKLogin = false;
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { ResetNetState(); });
}  // namespace
