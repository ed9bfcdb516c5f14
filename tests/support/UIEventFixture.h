#pragma once

#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "tests/support/CameraCanvas.h"
#include "tests/support/EngineFixture.h"

namespace testing_support {

// A 1334 x 750 camera canvas like the UI root's (canvas units are screen pixels, the canvas centre the
// screen centre) with its raycaster, and an event system with a pointer input module.
class UIEventFixture : public EngineFixture {
 protected:
  UIEventFixture() {
    E().App().screenWidth = 1334;
    E().App().screenHeight = 750;
    E().App().dpi = 160;
    CameraCanvas ui(E(), "UICanvas");
    canvas_ = ui.object;
    camera_ = ui.camera;
    canvas_->AddComponent<engine::GraphicRaycaster>();
    engine::GameObject* es = E().CreateObject("EventSystem");
    events_ = es->AddComponent<engine::EventSystem>();
    input_ = es->AddComponent<engine::PointerInputModule>();
  }

  // An image of `size` at `pos` under `parent` (the canvas when null).
  engine::Image* Box(const char* name, engine::GameObject* parent, engine::Vector2 pos, engine::Vector2 size) {
    engine::GameObject* o = E().CreateObject(name, parent ? parent : canvas_);
    auto* image = o->AddComponent<engine::Image>();
    auto* rect = o->GetComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(pos);
    return image;
  }
  static engine::Vector2 Screen(engine::Vector2 canvasPoint) { return canvasPoint + engine::Vector2(667, 375); }
  // A pointer event at a canvas point, pressed through the canvas's camera.
  engine::PointerEventData At(engine::Vector2 canvasPoint) {
    engine::PointerEventData data;
    data.position = Screen(canvasPoint);
    data.pressEventCamera = camera_;
    return data;
  }

  engine::GameObject* canvas_ = nullptr;
  engine::Camera* camera_ = nullptr;
  engine::EventSystem* events_ = nullptr;
  engine::PointerInputModule* input_ = nullptr;
};

}  // namespace testing_support
