#pragma once

#include "engine/world/Material.h"
#include "engine/world/RenderTexture.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

// One draw of a texture into another through a material pass, as recorded.
struct BlitRecord {
  std::string source;  // texture names
  std::string dest;
  std::string shader;                   // empty for a plain copy
  int pass = -1;                        // -1: every pass (or a plain copy)
  std::map<std::string, float> floats;  // the material's float properties at the draw
};

// Drawing textures into textures. Headless: a blit copies the source's pixels into the destination
// (scaled to its size, nearest pixel), not shaded, and records the pass and the properties it drew with.
class Graphics {
 public:
  // Nothing when either texture is missing; the destination is created when it was not.
  static void Blit(const RenderTexturePtr& source, const RenderTexturePtr& dest);
  static void Blit(const RenderTexturePtr& source, const RenderTexturePtr& dest, const Material& material,
                   int pass = -1);
  // Every blit since the last clear, in order.
  static const std::vector<BlitRecord>& BlitLog();
  static void ClearBlitLog();
};

}  // namespace engine
