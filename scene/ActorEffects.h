#pragma once

#include "frame/Provided.h"

#include <string>

namespace engine {
class GameObject;
class GameObjectTemplate;
}  // namespace engine
namespace GameBase {
class PoolCtrl;
}

// What the actors, dolls and walking controllers ask of the battle stage (battle/ is above scene/): its pooled
// particle effects and timelines. app/ installs the one over OrvoBattleEngine; tests install a fake.
class ActorEffects : public Provided<ActorEffects> {
 public:
  virtual ~ActorEffects() = default;

  // OrvoBattleEngine.CreateEffect(name, position node, follow, release time, allow pause, template); null
  // when none was made (the stage has logged why), and always without a stage.
  virtual GameBase::PoolCtrl* CreateEffect(const std::string& /*name*/, engine::GameObject* /*posNode*/,
                                           bool /*follow*/, float /*releaseTime*/, bool /*allowPause*/,
                                           engine::GameObjectTemplate* /*prefab*/) {
    return nullptr;
  }
  // OrvoBattleEngine.PlayEffectOnPosition(name, x, y, z, release time); null when none was made.
  virtual GameBase::PoolCtrl* PlayEffectOnPosition(const std::string& /*name*/, float /*x*/, float /*y*/, float /*z*/,
                                                   float /*releaseTime*/) {
    return nullptr;
  }
  // OrvoBattleEngine.PlayTimeLine(name, caster, target, DUNGEON_MODE, not from the loop start, camera PLAY):
  // the playing timeline, or null when none plays (always null without a timeline stage).
  virtual GameBase::PoolCtrl* PlayDungeonTimeLine(const std::string& /*name*/, engine::GameObject* /*caster*/,
                                                  engine::GameObject* /*target*/) {
    return nullptr;
  }
  // Stops a timeline PlayDungeonTimeLine gave (`force`: at once, back to its pool).
  virtual void StopTimeLine(GameBase::PoolCtrl* /*timeline*/, bool /*force*/) {}
  // Whether a timeline PlayDungeonTimeLine gave still plays for `caster`: false once it has ended (its pooled
  // object then lives on, and may play again for another caster); always false without a timeline stage.
  virtual bool IsTimeLinePlaying(GameBase::PoolCtrl* /*timeline*/, engine::GameObject* /*caster*/) { return false; }
};
