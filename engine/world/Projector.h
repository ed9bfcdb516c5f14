#pragma once

#include "engine/core/Component.h"
#include "engine/world/Material.h"

namespace engine {

// Throws its material along its forward axis onto the objects of the layers it does not ignore. Nothing is
// drawn headless: it holds its frustum and material.
class Projector : public Component {
 public:
  float nearClipPlane = 0.1f;
  float farClipPlane = 100.f;
  float fieldOfView = 60.f;
  float aspectRatio = 1.f;
  bool orthographic = false;
  float orthographicSize = 10.f;
  int ignoreLayers = 0;  // layer bits it does not land on
  MaterialPtr material;
};

}  // namespace engine
