/*
 * Gives an effect command its own pool and passes pause changes to its live effect. PreloadSync
 * has to run before a play draws from the pool, and OnDestroy clears it. The free functions serve
 * the end of an effect: emission stops, then the object is released.
 */
#include "battle/commands/EffectCommand.h"

#include "engine/anim/ParticleSystem.h"

void EffectCommand::PreloadSync() {
  engine::GameObjectTemplate* prefab = Prefab.Get();
  m_kPrefabPool = CreatePoolByPrefab(prefab ? prefab->Name() : std::string(), PoolRootType::SKILL, prefab);
}

std::string EffectCommand::GetPrefabName() const {
  engine::GameObjectTemplate* prefab = Prefab.Get();
  return prefab ? prefab->Name() : std::string();
}

const std::string& EffectCommand::PoolName() {
  // Built once and kept, so Prefab must be set before the first call. A template named "Fire" and
  // id 42 give "Fire42", which keeps commands with the same template apart.
  if (poolName_.empty()) poolName_ = GetPrefabName() + std::to_string(InstanceId());
  return poolName_;
}

void EffectCommand::OnPause(bool _bIsPause) {
  if (_bIsPause == m_bIsPause) return;
  m_bIsPause = _bIsPause;
  PasuseEffect(EffectObject(), _bIsPause);
}

void EffectCommand::OnDestroy() {
  ClearPrefabPool(m_kPrefabPool);
  m_kPrefabPool.reset();
}

void StopEmitting(engine::GameObject& effect) {
  ForEachActiveInTree<engine::ParticleSystem>(effect, [](engine::ParticleSystem& particles) { particles.Stop(false); });
}

void ReleaseEffect(GameBase::PoolCtrl& effect, bool force, float delay) {
  if (force) effect.Release();
  else effect.Release(delay);
}
