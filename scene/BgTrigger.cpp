/*
 * Answers a collider tagged Player by moving the background plane with the other tag one step
 * beyond this trigger's parent plane.
 */
#include "scene/BgTrigger.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/world/Physics.h"

void BgTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.GetGameObject().CompareTag("Player")) return;
  engine::GameObject* plane = GetGameObject().Parent();
  if (!plane) {
    engine::LogWarning("[BgTrigger] {} has no background plane above it", Name());
    return;
  }
  // A parent without the tag Plane_2 looks for Plane_2, whatever its own tag.
  engine::GameObject* next = GetEngine().FindWithTag(plane->CompareTag("Plane_2") ? "Plane_1" : "Plane_2");
  if (!next) {
    engine::LogWarning("[BgTrigger] {}: no other background plane", Name());
    return;
  }
  m_bg = next;
  next->GetTransform().SetLocalPosition(plane->GetTransform().LocalPosition() + engine::Vector3(0, 0, kStep));
}
