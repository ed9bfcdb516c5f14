#pragma once

#include "frame/AccountSignals.h"
#include "frame/BaseLoad.h"
#include "frame/BattleStage.h"
#include "frame/ControlSounds.h"
#include "frame/DownloadServices.h"
#include "frame/GameLifecycle.h"
#include "frame/ScriptExtensions.h"
#include "frame/SubsystemMakers.h"
#include "frame/UIRootAccess.h"

// One provider for each interface the frame asks of the folders above it, installed together. A null
// member puts that interface's do-nothing one back, so FrameNeighbours{}.Install() removes them all.
struct FrameNeighbours {
  SubsystemMakers* makers = nullptr;
  ScriptExtensions* scripts = nullptr;
  GameLifecycle* lifecycle = nullptr;
  AccountSignals* account = nullptr;
  BaseLoad* baseLoad = nullptr;
  BattleStage* battle = nullptr;
  ControlSounds* sounds = nullptr;
  UIRootAccess* uiRoot = nullptr;
  DownloadServices* downloads = nullptr;

  void Install() const {
    SubsystemMakers::Install(makers);
    ScriptExtensions::Install(scripts);
    GameLifecycle::Install(lifecycle);
    AccountSignals::Install(account);
    BaseLoad::Install(baseLoad);
    BattleStage::Install(battle);
    ControlSounds::Install(sounds);
    UIRootAccess::Install(uiRoot);
    DownloadServices::Install(downloads);
  }
};
