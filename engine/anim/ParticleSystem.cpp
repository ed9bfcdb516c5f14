/*
 * Keeps a playing and an emitting flag that Play and Stop set together, on this system alone or
 * across its tree, and gives its object a renderer if needed.
 */
#include "engine/anim/ParticleSystem.h"

#include "engine/core/GameObject.h"

namespace engine {

// A renderer already on the object is kept, so adding the system does not make a second one.
void ParticleSystem::Awake() {
  if (!GetGameObject().GetComponent<ParticleSystemRenderer>()) GetGameObject().AddComponent<ParticleSystemRenderer>();
}

ParticleSystemRenderer* ParticleSystem::renderer() const {
  return GetGameObject().GetComponent<ParticleSystemRenderer>();
}

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& apply) {
  if (!withChildren) {
    apply(*this);
    return;
  }
  for (ParticleSystem* p : GetGameObject().GetComponentsInChildren<ParticleSystem>(true)) apply(*p);
}

void ParticleSystem::Play(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) { p.playing_ = p.emitting_ = true; });
}

void ParticleSystem::Stop(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) { p.playing_ = p.emitting_ = false; });
}

}  // namespace engine
