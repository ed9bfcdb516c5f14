/*
 * Bends the engine's time scale around the game's own, which is read afresh each frame and stands
 * at 1 without a game manager.
 */
#include "battle/commands/OrvoCmtTimeScale.h"

#include "engine/core/Engine.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"

namespace {

float GameTimeScale() {
  GameManager* gm = Lumbra::LuaHelper::GetGameManager();
  return gm ? gm->GetTimeScale() : 1.f;
}

}  // namespace

void OrvoCmtTimeScale::Play() {
  OrvoCmtBase::Play();
  m_fCurTime = 0;
}

void OrvoCmtTimeScale::Update() {
  if (!m_bIsStart || m_bIsPause) return;
  const float g = GameTimeScale();
  // With a game scale of 2 and a rate of 0.5, a share of 0.5 sets 1.5 and a full share 1.
  if (std::optional<float> share = cmt::EnvelopeA(m_fCurTime, Duration(), FirstTime, ThirdTime))
    GetEngine().SetTimeScale(engine::math::Lerp(g, g * TimeScaleRate, *share));
  m_fCurTime += DeltaTime();
}

void OrvoCmtTimeScale::Stop(bool force) {
  OrvoCmtBase::Stop(force);
  GetEngine().SetTimeScale(GameTimeScale());
}

void OrvoCmtTimeScale::OnPause(bool _bIsPause) {
  // A second pause would overwrite PauseTimeScale with the 1 set below.
  if (_bIsPause == m_bIsPause) return;
  m_bIsPause = _bIsPause;
  if (_bIsPause) {
    PauseTimeScale = static_cast<float>(GetEngine().Time().timeScale);
    GetEngine().SetTimeScale(1);
  } else {
    GetEngine().SetTimeScale(PauseTimeScale);
  }
}
