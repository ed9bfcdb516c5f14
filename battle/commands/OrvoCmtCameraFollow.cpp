/*
 * Steers the follow camera through the battle engine instead of switching it off, so it builds on
 * OrvoCmtBase and not on CameraCommand.
 */
#include "battle/commands/OrvoCmtCameraFollow.h"

#include "battle/OrvoBattleEngine.h"
#include "scene/OrvoActorCtrl.h"

void OrvoCmtCameraFollow::Play() {
  OrvoCmtBase::Play();
  OrvoBattleEngine::CameraLookAtActor(m_kActor.Get(), false);
}

void OrvoCmtCameraFollow::Stop(bool force) {
  OrvoCmtBase::Stop(force);
  OrvoBattleEngine::CameraLookAtPos(3, false);
}

void OrvoCmtCameraFollow::OnPause(bool _bIsPause) {
  if (_bIsPause == m_bIsPause) return;
  m_bIsPause = _bIsPause;
  // A pause leaves the view alone; the resume aims it again in case it was moved meanwhile.
  if (!_bIsPause) OrvoBattleEngine::CameraLookAtActor(m_kActor.Get(), false);
}
