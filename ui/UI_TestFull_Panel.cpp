/*
 * Rewrites the whole description text on each update, so nothing has to be tracked between frames.
 * Text and button must both exist; a button without a RectTransform shows 0,0 as its anchored
 * position.
 */
#include "ui/UI_TestFull_Panel.h"

#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/world/Camera.h"
#include "frame/PanelManager.h"

#include <fmt/format.h>

void UI_TestFull_Panel::Update() {
  engine::Text* desc = Text_Desc.Get();
  engine::GameObject* button = Button_Close.Get();
  if (!desc || !button) return;
  engine::Vector3 p = button->GetTransform().Position();
  engine::Vector3 lp = button->GetTransform().LocalPosition();
  auto* rect = button->GetComponent<engine::RectTransform>();
  engine::Vector2 ap = rect ? rect->anchoredPosition() : engine::Vector2(0.f);
  // Taken from PanelManager, not from the UI_Camera field; a null camera prints size 0.
  engine::Camera* cam = PanelManager::UICamera();
  desc->SetText(fmt::format("name[{}]\np[{},{},{}]\nlp[{},{},{}]\nap[{},{}]\nsize[{}]", button->Name(), p.x, p.y, p.z,
                            lp.x, lp.y, lp.z, ap.x, ap.y, cam ? cam->orthographicSize : 0.f));
}
