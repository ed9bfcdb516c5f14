/*
 * Adds yaw to a stored angle, never reading it back: a 0.02 s frame turns 2 degrees.
 */
#include "scene/Rotate.h"

#include "engine/core/Engine.h"

void Rotate::Start() { angle = GetTransform().EulerAngles(); }

void Rotate::Update() {
  angle.y += static_cast<float>(GetEngine().Time().deltaTime) * kDegreesPerSecond;
  GetTransform().SetEulerAngles(angle);
}
