/*
 * Lends the main camera to a command and returns it by switching the BattleCamera component on
 * that camera's object. TakeCamera and GiveCameraBack wrap the base Play and Stop, so derived
 * commands call them in place of the base methods. Without a module, camera or component the
 * switching is simply left out.
 */
#include "battle/commands/CameraCommand.h"

#include "battle/BattleCamera.h"
#include "engine/core/Log.h"
#include "engine/world/Camera.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "frame/ModuleName.h"
#include "scene/CameraModule.h"

CameraModule* CameraCommand::Module() { return GameCameraModule(); }

BattleCamera* FollowCamera(CameraModule* module) {
  engine::Camera* camera = module ? module->GetCamera() : nullptr;
  return camera ? camera->GetGameObject().GetComponent<BattleCamera>() : nullptr;
}

void CameraCommand::Init(OrvoCmtTimeLineCtrl& _kCtrl) {
  OrvoCmtBase::Init(_kCtrl);
  // Play does not rewind this clock, so Init has to come before each run.
  m_fCurTime = 0;
}

void CameraCommand::TakeCamera() {
  OrvoCmtBase::Play();
  CameraModule* module = Module();
  engine::Camera* camera = module ? module->GetCamera() : nullptr;
  if (!camera || !camera->GetGameObject().Parent()) engine::LogError("[OrvoCmtCameraAnim]no camera parent node");
  if (BattleCamera* follow = FollowCamera(module)) follow->SetEnabled(false);
}

void CameraCommand::GiveCameraBack() {
  OrvoCmtBase::Stop(false);
  if (BattleCamera* follow = FollowCamera(Module())) follow->SetEnabled(true);
}

void CameraCommand::OnPause(bool _bIsPause) {
  // Repeated calls with the same state are ignored, so the follow camera is switched once per
  // change.
  if (_bIsPause == m_bIsPause) return;
  m_bIsPause = _bIsPause;
  if (BattleCamera* follow = FollowCamera(Module())) follow->SetEnabled(_bIsPause);
}
