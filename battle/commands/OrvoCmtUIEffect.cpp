/*
 * Borrows an effect for the command's window: Play finds the UI node, creates the effect and moves
 * it under that node, and Stop undoes this. The reference m_kEffect ties the two together; while
 * it is empty, Stop does nothing beyond the base class's part.
 */
#include "battle/commands/OrvoCmtUIEffect.h"

#include "battle/OrvoBattleEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

void OrvoCmtUIEffect::Init(OrvoCmtTimeLineCtrl& _kCtrl) {
  OrvoCmtBase::Init(_kCtrl);
  m_kEffect = nullptr;
}

engine::GameObject* OrvoCmtUIEffect::EffectObject() const {
  GameBase::PoolCtrl* effect = m_kEffect.Get();
  return effect ? &effect->GetGameObject() : nullptr;
}

void OrvoCmtUIEffect::Play() {
  OrvoCmtBase::Play();
  if (!node_) node_ = GetEngine().Find(NodePath);
  engine::GameObject* node = node_.Get();
  if (!node) {
    engine::LogError("[OrvoCmtUIEffect]no UI node:UICanvas//GUIRoot//UI_Battle_Effects_Panel//Node_EffectsParent");
    return;
  }
  GameBase::PoolCtrl* effect = OrvoBattleEngine::CreateEffect(PoolName(), node, true, 0.f, false, nullptr);
  m_kEffect = effect;
  if (!effect) return;
  engine::GameObject& object = effect->GetGameObject();
  // Read before SetParent replaces it; Stop needs this parent to put the effect back.
  m_kOrgParent = object.Parent();
  object.SetParent(node, true);
  object.GetTransform().SetLocalPosition(engine::Vector3(0.f));
}

void OrvoCmtUIEffect::Stop(bool force) {
  OrvoCmtBase::Stop(force);
  GameBase::PoolCtrl* effect = m_kEffect.Get();
  if (!effect) return;
  engine::GameObject& object = effect->GetGameObject();
  object.SetParent(m_kOrgParent.Get(), true);
  object.GetTransform().SetLocalPosition(engine::Vector3(0.f));
  // Cleared ahead of Release, so a second Stop returns early instead of releasing the effect
  // twice.
  m_kEffect = nullptr;
  effect->Release();
}
