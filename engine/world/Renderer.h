#pragma once

#include "engine/core/Component.h"
#include "engine/world/Material.h"

#include <string>

namespace engine {

// Something drawn in the world, sorted by sorting layer and order. Headless it only carries the values.
class Renderer : public Component {
 public:
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  MaterialPtr material;
};

// The renderer of a particle system (on the same object).
class ParticleSystemRenderer : public Renderer {};

// A particle emitter as data; its renderer is the ParticleSystemRenderer on its object, added with it.
class ParticleSystem : public Component {
 public:
  ParticleSystemRenderer* renderer() const;

 protected:
  void Awake() override;
};

// A trail behind a moving object.
class TrailRenderer : public Renderer {};

}  // namespace engine
