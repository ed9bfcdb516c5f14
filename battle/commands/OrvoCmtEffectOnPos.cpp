/*
 * Takes a pooled effect, puts it at a formation point and gives it back at the command's end. Play
 * gets the point from Position, turns and scales the effect after the owner and keeps a reference
 * to it. EffectObject and Stop go by that reference, so after a failed spawn they find nothing to
 * act on.
 */
#include "battle/commands/OrvoCmtEffectOnPos.h"

#include "battle/OrvoBattleEngine.h"
#include "battle/OrvoBattleFormation.h"
#include "engine/core/Transform.h"
#include "scene/OrvoActorCtrl.h"

void OrvoCmtEffectOnPos::Init(OrvoCmtTimeLineCtrl& _kCtrl) {
  OrvoCmtBase::Init(_kCtrl);
  m_kEffectPoolCtrl = nullptr;
}

engine::GameObject* OrvoCmtEffectOnPos::EffectObject() const {
  GameBase::PoolCtrl* effect = m_kEffectPoolCtrl.Get();
  return effect ? &effect->GetGameObject() : nullptr;
}

engine::Vector3 OrvoCmtEffectOnPos::Position() const {
  using F = OrvoBattleFormation;
  const int type = static_cast<int>(PosType);
  if (PosType == EffectPosType::SCENE_CENTER) return F::SceneCenter;
  if (type < 0 || type > static_cast<int>(EffectPosType::TARGET_FORMATION_CENTER)) return engine::Vector3(0.f);
  // Values 0 to 2 take the owner and 3 to 5 the target, in the same order of points.
  // TARGET_ROW_CENTER is 4, so the target is used and 4 % 3 = 1 selects its row centre.
  OrvoActorCtrl* actor = type < static_cast<int>(EffectPosType::TARGET_COLUMN) ? m_kActor.Get() : m_kTarget.Get();
  if (!actor) return engine::Vector3(0.f);
  switch (type % 3) {
    case 0:
      return F::GetColumnFrontPos(actor->ForceID, actor->FormationID);
    case 1:
      return F::GetRowCenter(actor->ForceID, actor->FormationID);
    default:
      return F::GetFormationCenterPos(actor->ForceID);
  }
}

void OrvoCmtEffectOnPos::Play() {
  OrvoCmtBase::Play();
  const engine::Vector3 at = Position();
  GameBase::PoolCtrl* effect = OrvoBattleEngine::PlayEffectOnPosition(PoolName(), at.x, at.y, at.z, 0.f);
  m_kEffectPoolCtrl = effect;
  if (!effect) return;
  engine::Transform& pose = effect->GetTransform();
  OrvoActorCtrl* owner = m_kActor.Get();
  if (owner) pose.SetRotation(engine::math::LookRotation(owner->GetTransform().Forward()));
  pose.SetLocalScale(IsScale && owner ? owner->GetTransform().LocalScale() : engine::Vector3(1.f));
}

void OrvoCmtEffectOnPos::Stop(bool force) {
  OrvoCmtBase::Stop(force);
  GameBase::PoolCtrl* effect = m_kEffectPoolCtrl.Get();
  if (!effect) return;
  StopEmitting(effect->GetGameObject());
  // Dropped before the release, so a second Stop returns early and doesn't release the effect
  // again.
  m_kEffectPoolCtrl = nullptr;
  ReleaseEffect(*effect, force, DelayReleaseTime);
}
