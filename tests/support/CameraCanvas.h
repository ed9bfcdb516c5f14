#pragma once

#include "engine/canvas/Canvas.h"
#include "engine/core/Engine.h"
#include "engine/world/Camera.h"

namespace testing_support {

// A canvas drawn through an orthographic camera of its own, as the UI root builds it: the camera a child
// of the canvas object, 3.75 world units of half-height (750 canvas units at 0.01 per unit), the canvas
// 10 units in front of it.
struct CameraCanvas {
  engine::GameObject* object = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::Camera* camera = nullptr;

  CameraCanvas(engine::Engine& e, const char* name) {
    object = e.CreateObject(name);
    canvas = object->AddComponent<engine::Canvas>();
    engine::GameObject* camObj = e.CreateObject("UICamera", object);
    camObj->GetTransform().SetLocalPosition({0, 0, -1000});
    camera = camObj->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 3.75f;
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->planeDistance = 10;
    canvas->SetWorldCamera(camera);
  }
};

}  // namespace testing_support
