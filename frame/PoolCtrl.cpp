/*
 * Returns a pooled instance to its pool at once or when a countdown ends. Initialize opens a use
 * and Release closes it, so each use needs its own Initialize. Update feeds the frame time to the
 * countdown.
 */
#include "frame/PoolCtrl.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "frame/BattleStage.h"

namespace GameBase {

void PoolCtrl::Initialize(bool _bAllowPause) {
  m_bInitialized = true;
  m_fReleaseTime = 0;
  AllowPause = _bAllowPause;
}

void PoolCtrl::Release() {
  if (m_bInitialized) {
    if (m_kReleaseFunc) m_kReleaseFunc(&GetGameObject());
    else engine::LogError("m_kReleaseFunc == null");
  } else {
    engine::LogError("Release error!{}", Name());
  }
  m_bInitialized = false;
  m_fReleaseTime = 0;
}

void PoolCtrl::Release(float _fReleaseTime) {
  m_fReleaseTime = _fReleaseTime;
  if (_fReleaseTime == 0) Release();
}

bool PoolCtrl::OnUpdate(float _fDeltaTime) {
  // A frozen step leaves the remaining time as it is, so the countdown resumes where it stopped.
  if (AllowPause && BattleStage::Get().IsBattlePaused()) return false;
  if (m_fReleaseTime <= 0) return true;
  // With 0.5 seconds left and steps of 0.2, the third step reaches -0.1 and releases.
  m_fReleaseTime -= _fDeltaTime;
  if (m_fReleaseTime > 0) return true;
  m_fReleaseTime = 0;
  engine::Transform& t = GetTransform();
  t.SetPosition(engine::Vector3(0.f));
  t.SetLocalPosition(engine::Vector3(0.f));
  t.SetLocalScale(engine::Vector3(1.f));
  Release();
  return true;
}

void PoolCtrl::Update() { OnUpdate(static_cast<float>(GetEngine().Time().deltaTime)); }

}  // namespace GameBase
