/*
 * Takes an effect from this command's pool at Play, poses it at a socket of the chosen actor and
 * returns it at Stop. PreloadSync must have made the pool before Play. The effect handle marks the
 * time in which Show and OnPause may touch the effect: Init and Stop clear it.
 */
#include "battle/commands/OrvoCmtEffectOnNode.h"

#include "battle/OrvoBattleEngine.h"
#include "battle/OrvoCmtTimeLineCtrl.h"
#include "engine/core/Transform.h"
#include "scene/OrvoActorCtrl.h"

void OrvoCmtEffectOnNode::Init(OrvoCmtTimeLineCtrl& _kCtrl) {
  OrvoCmtBase::Init(_kCtrl);
  m_kEffectPoolCtrl = nullptr;
}

engine::GameObject* OrvoCmtEffectOnNode::EffectObject() const {
  GameBase::PoolCtrl* effect = m_kEffectPoolCtrl.Get();
  return effect ? &effect->GetGameObject() : nullptr;
}

void OrvoCmtEffectOnNode::Play() {
  OrvoCmtBase::Play();
  OrvoActorCtrl* actor = EffectTarget == eEffectTarget::TARGET ? m_kTarget.Get() : m_kActor.Get();
  OrvoActorCtrl* owner = m_kActor.Get();
  // The owner is needed even for an effect on the target, because the effect takes its scale.
  if (!actor || !owner) return;
  engine::GameObject* socket = actor->GetRoot(EffectNode);
  const bool shown = actor->IsShow();
  OrvoCmtTimeLineCtrl* ctrl = m_kTimeLineCtrl.Get();
  GameBase::PoolCtrl* effect =
      OrvoBattleEngine::CreateEffect(PoolName(), nullptr, false, 0.f, ctrl && ctrl->IsCanPause, nullptr);
  m_kEffectPoolCtrl = effect;
  if (!effect) return;
  engine::Transform& pose = effect->GetTransform();
  // A missing socket (logged by the actor) puts the effect on the actor itself.
  engine::Transform& at = socket ? socket->GetTransform() : actor->GetTransform();
  pose.SetPosition(at.Position());
  // The effect faces the way the actor does, not the way the socket is turned.
  pose.SetRotation(engine::math::LookRotation(actor->GetTransform().Forward()));
  pose.SetLocalScale(owner->GetTransform().LocalScale());
  if (IsFollow) {
    // The world pose is kept while parenting; IsResetRot then swaps the actor's facing for the
    // socket's own rotation.
    effect->GetGameObject().SetParent(&at.Owner(), true);
    if (IsResetRot) pose.SetLocalRotation(engine::math::Identity());
  } else if (!shown) {
    // An effect that is not attached to its hidden actor is moved out of sight: y = 2 becomes
    // 1002.
    pose.SetPosition(pose.Position() + engine::Vector3(0, 1000, 0));
  }
}

void OrvoCmtEffectOnNode::Stop(bool force) {
  OrvoCmtBase::Stop(force);
  GameBase::PoolCtrl* effect = m_kEffectPoolCtrl.Get();
  if (!effect) return;
  StopEmitting(effect->GetGameObject());
  // An effect hidden by Show is switched on again, so it does not go back to the pool inactive.
  if (!effect->GetGameObject().ActiveSelf()) effect->GetGameObject().SetActive(true);
  // The effect is the pool's again: this command no longer touches it.
  m_kEffectPoolCtrl = nullptr;
  // Without force the effect stays for DelayReleaseTime seconds, which gives particles already out
  // time to fade.
  ReleaseEffect(*effect, force, DelayReleaseTime);
}

void OrvoCmtEffectOnNode::Show(bool show) {
  if (engine::GameObject* effect = EffectObject()) effect->SetActive(show);
}
