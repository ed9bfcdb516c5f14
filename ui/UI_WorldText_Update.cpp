/*
 * Looks up the camera on the object named "UICamera" once in Start(); LateUpdate() then projects
 * the target to a screen point and back through that camera. With the target or a camera missing,
 * the label keeps its place.
 */
#include "ui/UI_WorldText_Update.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/world/Camera.h"

void UI_WorldText_Update::Start() {
  engine::GameObject* holder = GetEngine().Find("UICamera");
  UICamera = holder ? holder->GetComponent<engine::Camera>() : nullptr;
}

void UI_WorldText_Update::LateUpdate() {
  engine::GameObject* followed = target.Get();
  engine::Camera* ui = UICamera.Get();
  engine::Camera* main = engine::Camera::main();
  if (!followed || !ui || !main) return;
  engine::Vector3 screen = main->WorldToScreenPoint(followed->GetTransform().Position());
  GetTransform().SetPosition(ui->ScreenToWorldPoint(screen) + offset);
}
