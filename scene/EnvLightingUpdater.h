#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

// Holds the scene's ambient light at its colour while enabled; puts the previous colour back when disabled
// if asked to.
class EnvLightingUpdater : public engine::Component {
 public:
  engine::Color AmbientColor = engine::Color::White();
  bool ResetWhenDisable = false;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::Color previous_;
};
