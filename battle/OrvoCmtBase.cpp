/*
 * Ties a timeline command to its controller and actors for one play, manages its private effect
 * pools, freezes its effects and computes ramp values. Init has to run first, because OwnerObject
 * and TargetObject reach the scene objects through the controller it keeps. Those two read the
 * controller at each call, while the actor controls are looked up once per play.
 */
#include "battle/OrvoCmtBase.h"

#include "battle/OrvoBattleEngine.h"
#include "battle/OrvoCmtTimeLineCtrl.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/world/Renderer.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "frame/ModuleName.h"
#include "frame/PoolModule.h"
#include "scene/OrvoActorCtrl.h"

#include <fmt/format.h>

namespace {

GameBase::PoolModule* Pools() {
  GameManager* gm = Lumbra::LuaHelper::GetGameManager();
  return gm ? gm->FindGameModule<GameBase::PoolModule>(ModuleName::Pool) : nullptr;
}

}  // namespace

void OrvoCmtBase::Init(OrvoCmtTimeLineCtrl& _kCtrl) {
  m_bIsStart = false;
  m_bIsPause = false;
  // Trail times saved in an earlier play must not be put back in this one.
  m_kPauseTrailMap.clear();
  // Kept before the owner checks, so OwnerObject and TargetObject still work when Init returns
  // early.
  m_kTimeLineCtrl = &_kCtrl;
  // Every play resolves its actors afresh, so no command acts on an actor of an earlier play.
  m_kActor = nullptr;
  m_kTarget = nullptr;
  engine::GameObject* owner = _kCtrl.OwnerActor.Get();
  if (!owner) {
    engine::LogError("[OrvoCmtAnimation.Play]no OwnerActor on OrvoCmtTimeLineCtrl");
    return;
  }
  m_kActor = owner->GetComponent<OrvoActorCtrl>();
  if (!m_kActor) {
    engine::LogError("[OrvoCmtAnimation.Play]no OrvoActorCtrl on OwnerActor");
    return;
  }
  // A missing target is no error and logs nothing. The owner checks return before this step, so a
  // play without a usable owner has no target control either.
  if (engine::GameObject* target = _kCtrl.TargetActor.Get()) m_kTarget = target->GetComponent<OrvoActorCtrl>();
}

engine::GameObject* OrvoCmtBase::OwnerObject() const {
  OrvoCmtTimeLineCtrl* ctrl = m_kTimeLineCtrl.Get();
  return ctrl ? ctrl->OwnerActor.Get() : nullptr;
}

engine::GameObject* OrvoCmtBase::TargetObject() const {
  OrvoCmtTimeLineCtrl* ctrl = m_kTimeLineCtrl.Get();
  return ctrl ? ctrl->TargetActor.Get() : nullptr;
}

float OrvoCmtBase::DeltaTime() const { return static_cast<float>(GetEngine().Time().deltaTime); }

std::shared_ptr<GameBase::GameObjectPool> OrvoCmtBase::CreatePoolByPrefab(const std::string& _sName,
                                                                          PoolRootType _eType,
                                                                          engine::GameObjectTemplate* _kPrefab) {
  engine::GameObject* parent =
      _eType == PoolRootType::ACTOR ? OrvoBattleEngine::GetActorRoot() : OrvoBattleEngine::GetSkillRoot();
  GameBase::PoolModule* pools = Pools();
  if (!pools) return nullptr;
  // The instance id in the name separates commands that spawn the same template, so clearing one
  // command's pool leaves the other's alone.
  return pools->CreatePool(_sName + std::to_string(InstanceId()), _kPrefab, 1, false, parent, nullptr);
}

void OrvoCmtBase::ClearPrefabPool(const std::shared_ptr<GameBase::GameObjectPool>& _kPool) {
  if (!_kPool) return;
  if (GameBase::PoolModule* pools = Pools()) pools->Clear(true, _kPool->Name());
}

void OrvoCmtBase::PasuseEffect(engine::GameObject* _kEffect, bool _bIsPause) {
  if (!_kEffect) return;
  // Clips, animators and particle systems resume at speed 1 whatever they ran at before; trail
  // times are the values saved and put back.
  const float speed = _bIsPause ? 0.f : 1.f;
  for (engine::Animation* animation : _kEffect->GetComponentsInChildren<engine::Animation>())
    for (const auto& state : animation->States()) state->speed = speed;
  for (engine::Animator* animator : _kEffect->GetComponentsInChildren<engine::Animator>()) animator->speed = speed;
  for (engine::ParticleSystem* particles : _kEffect->GetComponentsInChildren<engine::ParticleSystem>())
    particles->playbackSpeed = speed;
  for (engine::TrailRenderer* trail : _kEffect->GetComponentsInChildren<engine::TrailRenderer>()) {
    if (_bIsPause) {
      m_kPauseTrailMap[trail->InstanceId()] = trail->time;
      // A trail that does not fade while it is frozen.
      trail->time = 1000000.f;
    } else if (auto it = m_kPauseTrailMap.find(trail->InstanceId()); it != m_kPauseTrailMap.end()) {
      // A trail that was not there at the pause keeps its time.
      trail->time = it->second;
    }
  }
  if (!_bIsPause) m_kPauseTrailMap.clear();
}

namespace cmt {

// With D = 2 and F = T = 0.5, clock 0.25 gives 0.5, clock 1 gives 1 and clock 1.75 gives 0.5. At
// exactly D - T = 1.5 the result is empty. The tests for 0 keep a missing ramp from dividing by
// zero.
std::optional<float> EnvelopeA(float t, float D, float F, float T) {
  if (F != 0 && t <= F) return engine::math::Clamp01(t / F);
  if (F < t && t < D - T) return 1.f;
  if (T != 0 && t > D - T) return 1.f - engine::math::Clamp01((t - (D - T)) / T);
  return std::nullopt;
}

// The ramp out is tested first, so it wins where the ramps overlap: with D = 1, F = 0.8 and T =
// 0.5, clock 0.6 gives 1 - 0.1 / 0.5 = 0.8, where EnvelopeA gives 0.6 / 0.8 = 0.75. With F = 0 a
// clock from 0 up returns before the last division.
float EnvelopeB(float t, float D, float F, float T) {
  if (t >= D - T) return T == 0 ? 0.f : 1.f - engine::math::Clamp01((t - (D - T)) / T);
  if (t >= F) return 1.f;
  return engine::math::Clamp01(t / F);
}

std::optional<float> EnvelopeC(float t, float D, float F, float T) {
  // Both bounds are strict, which also keeps the divisor above zero. With D = 2 and F = T = 0.5,
  // clock 1 gives 0.5 / 1 = 0.5, while clocks 0.5 and 1.5 give nothing.
  if (F < t && t < D - T) return engine::math::Clamp01((t - F) / (D - T - F));
  return std::nullopt;
}

}  // namespace cmt
