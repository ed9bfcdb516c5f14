#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
}

// Keeps a UI label over a 3D object: after every frame's updates it sits where the main camera shows the
// target, taken into the world through the UI camera, plus `offset`.
class UI_WorldText_Update : public engine::Component {
 public:
  const char* TypeName() const override { return "UI_WorldText_Update"; }

  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::Camera> UICamera;
  engine::Vector3 offset{0.f};

 protected:
  void Start() override;
  void LateUpdate() override;
};
