#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class RenderTexture;

// Pixels as data: a name, a size and, when they were decoded or read back, the pixels (RGBA, rows top to
// bottom) that the software renderer samples.
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels = {};

  // A width × height texture of clear pixels.
  static std::shared_ptr<Texture> Create(int width, int height, std::string name = {});
  // Copies `source` (pixels, origin at the bottom left) of the active render target to (destX, destY) here;
  // the parts outside either picture are skipped. False (nothing copied) without an active target or pixels.
  bool ReadPixels(const Rect& source, int destX, int destY);
};
using TexturePtr = std::shared_ptr<Texture>;

// A region of a texture drawn as one picture.
struct Sprite {
  std::string name;
  TexturePtr texture;
  Rect rect;            // in texture pixels
  Vector2 pivot{0.5f};  // normalised in `rect`
  float pixelsPerUnit = 100.f;

  // A sprite over `rect` of `texture` (the whole texture when `rect` is empty).
  static std::shared_ptr<Sprite> Create(TexturePtr texture, Rect rect = {}, Vector2 pivot = Vector2(0.5f),
                                        float pixelsPerUnit = 100.f, std::string name = {});
};
using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
