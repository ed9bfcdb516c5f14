#include "scene/SceneComponentTypes.h"

#include "engine/core/SceneFile.h"
#include "scene/AdjustCameraFovCtrl.h"
#include "scene/GravityCameraCtrl.h"
#include "scene/ResetCameraTransform.h"

void RegisterSceneComponentTypes() {
  engine::ComponentTypes::Register("GravityCameraCfg", [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
    auto* c = o.AddComponent<GravityCameraCfg>();
    c->XSpeed = p.value("XSpeed", c->XSpeed);
    c->YSpeed = p.value("YSpeed", c->YSpeed);
    c->SmoothRotateSpeed = p.value("SmoothRotateSpeed", c->SmoothRotateSpeed);
    return c;
  });
  engine::ComponentTypes::Register("AdjustCamFovCfg", [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
    auto* c = o.AddComponent<AdjustCamFovCfg>();
    c->DefaultWidth = p.value("DefaultWidth", c->DefaultWidth);
    c->DefaultHeight = p.value("DefaultHeight", c->DefaultHeight);
    return c;
  });
  engine::ComponentTypes::Register("ResetCameraTransform", [](engine::GameObject& o, const nlohmann::json&) -> engine::Component* {
    return o.AddComponent<ResetCameraTransform>();
  });
}
