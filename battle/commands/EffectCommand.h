#pragma once

#include "battle/ActiveTree.h"
#include "battle/OrvoCmtBase.h"
#include "engine/assets/Asset.h"
#include "frame/PoolCtrl.h"

#include <memory>
#include <string>

// What the four effect commands share: the effect template, its pool of this command (made by PreloadSync
// under "SkillRoot", cleared when the command goes), and the freezing of the spawned effect while paused.
class EffectCommand : public OrvoCmtBase {
 public:
  engine::Ref<engine::GameObjectTemplate> Prefab;
  std::shared_ptr<GameBase::GameObjectPool> m_kPrefabPool;

  void PreloadSync() override;
  // The template's name; empty without one.
  std::string GetPrefabName() const override;
  void OnPause(bool _bIsPause) override;

 protected:
  // The template's name followed by this command's instance id: the pool of this command.
  const std::string& PoolName();
  // The effect of this play; null when there is none.
  virtual engine::GameObject* EffectObject() const = 0;
  void OnDestroy() override;

 private:
  std::string poolName_;
};

// Every particle system of the effect stops emitting.
void StopEmitting(engine::GameObject& effect);
// Gives the effect back now (force) or after `delay` seconds.
void ReleaseEffect(GameBase::PoolCtrl& effect, bool force, float delay);
