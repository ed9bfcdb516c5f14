#pragma once

#include "engine/core/Component.h"

// Gives every text, image and raw image below its object (inactive ones too) the overlay material when it
// starts, so they draw over the scene. The material is loaded by the first component made, and tried again
// by the next one while it is missing.
class AddGUIOverlayShader : public engine::Component {
 public:
  static constexpr const char* MaterialPath = "Material/MatOverlay";
  const char* TypeName() const override { return "AddGUIOverlayShader"; }

 protected:
  void Awake() override;
  void Start() override;
};
