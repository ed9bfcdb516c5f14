#pragma once

#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollRect.h"
#include "engine/core/Engine.h"
#include "tests/support/CameraCanvas.h"

namespace testing_support {

// A 1334 × 750 camera canvas (canvas units are screen pixels) with an event system and a scroll view of
// `view` size at the centre, its scroll rect an S. Its content is anchored and pivoted at the view's top-left corner,
// so scrolling down raises the content's anchored y and scrolling right lowers its x. Header-only, needs engine_canvas.
template <class S>
struct BasicScrollView {
  engine::GameObject* canvasObject = nullptr;
  engine::PointerInputModule* input = nullptr;
  engine::GameObject* viewObject = nullptr;
  S* scroll = nullptr;
  engine::RectTransform* content = nullptr;

  BasicScrollView(engine::Engine& e, engine::Vector2 view, engine::Vector2 contentSize) {
    e.App().screenWidth = 1334;
    e.App().screenHeight = 750;
    CameraCanvas ui(e, "UICanvas");
    canvasObject = ui.object;
    canvasObject->AddComponent<engine::GraphicRaycaster>();
    auto* es = e.CreateObject("EventSystem");
    es->AddComponent<engine::EventSystem>();
    input = es->AddComponent<engine::PointerInputModule>();
    viewObject = e.CreateObject("Scroll View", canvasObject);
    viewObject->AddComponent<engine::Image>();  // takes the pointer
    viewObject->GetComponent<engine::RectTransform>()->SetSizeDelta(view);
    scroll = viewObject->AddComponent<S>();
    content = engine::RectTransform::Ensure(*e.CreateObject("Content", viewObject));
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({0, 1});
    content->SetPivot({0, 1});
    content->SetSizeDelta(contentSize);
    content->SetAnchoredPosition({0, 0});
    scroll->SetContent(content);
  }
  // Screen pixel of a canvas point (the canvas centre is the screen centre).
  static engine::Vector2 Screen(engine::Vector2 canvasPoint) { return canvasPoint + engine::Vector2(667, 375); }
};

using ScrollView = BasicScrollView<engine::ScrollRect>;

}  // namespace testing_support
