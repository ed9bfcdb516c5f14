#pragma once

#include "engine/core/Component.h"

// Gives every text, image and raw image below its object the overlay material when it starts, so they draw
// over the scene.
class AddGUIOverlayShader : public engine::Component {
 public:
  static constexpr const char* MaterialPath = "Material/MatOverlay";
  const char* TypeName() const override { return "AddGUIOverlayShader"; }

 protected:
  void Start() override;
};
