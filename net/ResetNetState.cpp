#include "net/ResetNetState.h"

#include "net/login/LoginRecord.h"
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
}
