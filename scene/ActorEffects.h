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

// What the actors ask of the battle stage (battle/ is above scene/): its pooled particle effects. app/
// installs the one over OrvoBattleEngine; tests install a fake.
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
};
