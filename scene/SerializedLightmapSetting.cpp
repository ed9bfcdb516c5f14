/*
 * Pairs the two texture lists by index and installs them, after the mode and before the
 * environment update.
 */
#include "scene/SerializedLightmapSetting.h"

#include <algorithm>

void SerializedLightmapSetting::LoadLightmaps() {
  engine::SceneLighting::SetMode(mode);
  size_t n = std::max(lightmapFar.size(), lightmapNear.size());
  std::vector<engine::LightmapData> lightmaps(n);
  for (size_t i = 0; i < n; ++i) {
    // With 3 far and 2 near names, the third entry has only its colour map.
    if (i < lightmapFar.size()) lightmaps[i].lightmapColor = lightmapFar[i];
    if (i < lightmapNear.size()) lightmaps[i].lightmapDir = lightmapNear[i];
  }
  engine::SceneLighting::SetLightmaps(std::move(lightmaps));
  engine::SceneLighting::UpdateEnvironment();
}
