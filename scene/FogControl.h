#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
}
class UnderWaterFog;

// Switches the camera's underwater fog on as the camera dips to or below the water line and fades it out
// (and off) above it.
class FogControl : public engine::Component {
 public:
  float FadeSpeed = 10;  // divisor of the rate's growth and its upper limit
  float Rate = 1;        // blend factor of the fog's opacity

 protected:
  void OnEnable() override { SetUp(); }
  void Start() override { SetUp(); }
  void Update() override;

 private:
  // Takes the camera and the fog on this object; a camera above the water line starts with a clear fog.
  void SetUp();

  engine::Ref<UnderWaterFog> fog_;
  engine::Ref<engine::Camera> camera_;
};
