#pragma once

#include "engine/core/Component.h"
#include "engine/world/Material.h"
#include "engine/world/MaterialPropertyBlock.h"

#include <string>
#include <vector>

namespace engine {

// Something drawn in the world, sorted by sorting layer and order. Headless it only carries the values.
class Renderer : public Component {
 public:
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  // The materials, one per slot. A slot may hold a material shared with other renderers.
  std::vector<MaterialPtr> materials;
  // The drawn geometry's box in the object's local space.
  Bounds localBounds;

  // The world-space box around `localBounds` as its object places it.
  Bounds bounds() const;

  // The renderer's property block, copied out and in.
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = propertyBlock_; }
  void SetPropertyBlock(const MaterialPropertyBlock& block) { propertyBlock_ = block; }

  // The material of the first slot; null when there is none.
  Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
  // Puts `m` in the first slot.
  void SetMaterial(MaterialPtr m);
  // The first slot's material as it is held, shared or not (changes reach every holder); null when none.
  Material* sharedMaterial() const { return material(); }
  // The first slot's material as this renderer's own instance: a shared one is copied into the slot first,
  // so changes reach this renderer alone. Null when there is none.
  Material* OwnMaterial();

 private:
  MaterialPropertyBlock propertyBlock_;
};

// A static mesh's renderer.
class MeshRenderer : public Renderer {};

// A skinned model's renderer (no skinning here: only its materials and sorting).
class SkinnedMeshRenderer : public Renderer {};

// The renderer of a particle system (on the same object).
class ParticleSystemRenderer : public Renderer {};

// A trail behind a moving object: `time` is how long a point of the trail lasts, in seconds.
class TrailRenderer : public Renderer {
 public:
  float time = 5.f;
  // Drops the points laid so far (counted for the code and tests that read it back).
  void Clear() { ++clears_; }
  int ClearCount() const { return clears_; }

 private:
  int clears_ = 0;
};

}  // namespace engine
