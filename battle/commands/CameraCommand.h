#pragma once

#include "battle/OrvoCmtBase.h"

class BattleCamera;
class CameraModule;

// What the camera commands that hold the camera (focus, dolly, rotation) share: the follow camera switched off while
// they run and handed the camera during a battle pause.
class CameraCommand : public OrvoCmtBase {
 public:
  float m_fCurTime = 0;

  void Init(OrvoCmtTimeLineCtrl& _kCtrl) override;
  // The follow camera runs while the battle is paused.
  void OnPause(bool _bIsPause) override;

 protected:
  // Started; an error line when the main camera has no rig; the follow camera off.
  void TakeCamera();
  // Not started; the follow camera on.
  void GiveCameraBack();
  // The game manager's camera module, looked up at each use (it lives as long as the game manager).
  static CameraModule* Module();
};

// The follow camera on the module's main camera; null without one.
BattleCamera* FollowCamera(CameraModule* module);
