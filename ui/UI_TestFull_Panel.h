#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class Text;
}  // namespace engine

// A debugging panel: every frame its description shows the close button's name, world, local and anchored
// positions and the UI camera's orthographic size.
class UI_TestFull_Panel : public engine::Component {
 public:
  const char* TypeName() const override { return "UI_TestFull_Panel"; }

  engine::Ref<engine::Text> Text_Desc;
  engine::Ref<engine::GameObject> Button_Close;
  engine::Ref<engine::Text> Text_Close;
  engine::Ref<engine::Camera> UI_Camera;
  engine::Ref<engine::Text> Text_Change;

 protected:
  void Update() override;
};
