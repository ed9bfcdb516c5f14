#pragma once

#include "engine/world/Renderer.h"
#include "engine/world/Texture.h"

namespace engine {

// Draws a sprite as a flat picture in the world: `sprite`'s rectangle over its pixels per unit, about its
// pivot, in the object's x-y plane, tinted by `color`. Headless it only carries the values.
class SpriteRenderer : public Renderer {
 public:
  SpritePtr sprite;
  Color color = Color::White();
};

}  // namespace engine
