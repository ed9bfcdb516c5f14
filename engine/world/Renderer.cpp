#include "engine/world/Renderer.h"

#include "engine/core/GameObject.h"

namespace engine {

void ParticleSystem::Awake() {
  if (!GetGameObject().GetComponent<ParticleSystemRenderer>()) GetGameObject().AddComponent<ParticleSystemRenderer>();
}

ParticleSystemRenderer* ParticleSystem::renderer() const {
  return GetGameObject().GetComponent<ParticleSystemRenderer>();
}

}  // namespace engine
