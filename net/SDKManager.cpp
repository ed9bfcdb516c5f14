/*
 * Defines the shared SDK facade, whose Initialize clears both process-wide flags before marking
 * itself initialised.
 */
#include "net/SDKManager.h"

bool SDKManager::isLogoutSucc = false;
bool SDKManager::isSwitchAcc = false;

SDKManager& SDKManager::Instance() {
  static SDKManager instance;
  return instance;
}

void SDKManager::Initialize() {
  isLogoutSucc = false;
  isSwitchAcc = false;
  m_bInitialized = true;
}
