#pragma once

#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace engine {

// How baked lightmaps are read.
enum class LightmapsMode { NonDirectional = 0, CombinedDirectional = 1 };

// One baked lightmap entry by its textures' asset names; an empty name is a missing texture.
struct LightmapData {
  std::string lightmapColor;  // the far lightmap
  std::string lightmapDir;    // the near lightmap
  bool operator==(const LightmapData&) const = default;
};

// The running scene's lighting as data: lightmaps, their mode, the ambient colour and how often the
// dynamic global illumination environment was asked to update. Nothing is lit; the values are what scene
// components installed. Process-wide, like the scene's render settings it stands for.
class SceneLighting {
 public:
  static const std::vector<LightmapData>& Lightmaps();
  static void SetLightmaps(std::vector<LightmapData> lightmaps);
  static LightmapsMode Mode();
  static void SetMode(LightmapsMode mode);
  // Starts at (0.2, 0.2, 0.2, 1).
  static Color AmbientLight();
  static void SetAmbientLight(const Color& colour);
  // The global illumination hook: records one update of the environment.
  static void UpdateEnvironment();
  static int EnvironmentUpdates();
};

}  // namespace engine
