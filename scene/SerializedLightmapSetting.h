#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/world/SceneLighting.h"

#include <string>
#include <vector>

// A scene's baked lightmaps (texture asset names), installed on demand.
class SerializedLightmapSetting : public engine::Component {
 public:
  std::vector<std::string> lightmapFar;
  std::vector<std::string> lightmapNear;
  engine::LightmapsMode mode = engine::LightmapsMode::NonDirectional;
  std::vector<engine::Ref<engine::GameObject>> m_ModifyObjs;  // kept with the setting, unused while running

  // Sets the mode, installs one entry per index of the longer list (none when both are empty) and updates
  // the global illumination environment.
  void LoadLightmaps();
};
