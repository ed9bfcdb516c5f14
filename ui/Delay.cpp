/*
 * Hides the object on an outside activation and brings it back later, telling its own activation
 * apart by m_bIsActiveBySelf.
 */
#include "ui/Delay.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

void Delay::OnEnable() {
  if (!m_bIsActiveBySelf) Restart();
}

void Delay::Restart() {
  engine::RoutineScheduler& routines = GetEngine().Routines();
  routines.Stop(pending_);
  pending_ = routines.Start(&host_, Reappear());
  GetGameObject().SetActive(false);
}

engine::Routine Delay::Reappear() {
  co_await engine::WaitSeconds(delayTime);
  pending_ = 0;
  DelayFunc();
}

void Delay::DelayFunc() {
  // Set around SetActive because OnEnable runs within that call and would otherwise hide the
  // object again.
  m_bIsActiveBySelf = true;
  GetGameObject().SetActive(true);
  m_bIsActiveBySelf = false;
}
