#pragma once

#include "frame/Provided.h"

#include <functional>

namespace engine {
class GameObject;
}
namespace GameBase {
class PoolCtrl;
}

// What the frame's pools ask of the battle stage: the roots pooled actors and skills live under, the
// timeline preload and battle actor of a pooled instance, the pause. delivery/'s pooled preload uses the
// same roots.
class BattleStage : public Provided<BattleStage> {
 public:
  virtual ~BattleStage() = default;

  // The battle stage's "ActorRoot" and "SkillRoot" (OrvoBattleEngine.GetActorRoot / GetSkillRoot); null without one.
  virtual engine::GameObject* GetActorRoot() { return nullptr; }
  virtual engine::GameObject* GetSkillRoot() { return nullptr; }
  // AssetBundleModule.InitializeTimeLineSync: preloads the timeline commands of a new pooled instance.
  virtual void InitializeTimeLineSync(engine::GameObject* /*instance*/) {}
  // The battle actor of a pooled instance (its OrvoActorCtrl, added when missing), given back through
  // `release` and initialised with the formation and force ids; null when there are no actors here.
  virtual GameBase::PoolCtrl* AttachActor(engine::GameObject* /*instance*/, int /*formationId*/, int /*forceId*/,
                                          std::function<bool(engine::GameObject*)> /*release*/) {
    return nullptr;
  }
  // OrvoBattleEngine.IsPause: the battle stage is paused (pooled objects may freeze their timed release).
  virtual bool IsBattlePaused() { return false; }
};
