/*
 * Saves the ambient light on enable, before Update overwrites it each frame, so that disabling can
 * restore it.
 */
#include "scene/EnvLightingUpdater.h"

#include "engine/world/SceneLighting.h"

void EnvLightingUpdater::OnEnable() { previous_ = engine::SceneLighting::AmbientLight(); }

void EnvLightingUpdater::OnDisable() {
  if (ResetWhenDisable) engine::SceneLighting::SetAmbientLight(previous_);
}

void EnvLightingUpdater::Update() { engine::SceneLighting::SetAmbientLight(AmbientColor); }
