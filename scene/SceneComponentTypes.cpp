#include "scene/SceneComponentTypes.h"

#include "engine/core/SceneFile.h"
#include "scene/AdjustCameraFovCtrl.h"
#include "scene/GravityCameraCtrl.h"
#include "scene/MapCameraComponentTypes.h"
#include "scene/ResetCameraTransform.h"
#include "scene/RoleExpressionCtrl.h"

#include <string>

void RegisterSceneComponentTypes() {
  RegisterMapCameraComponentTypes();
  engine::ComponentTypes::Register("GravityCameraCfg",
                                   [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
                                     auto* c = o.AddComponent<GravityCameraCfg>();
                                     c->XSpeed = p.value("XSpeed", c->XSpeed);
                                     c->YSpeed = p.value("YSpeed", c->YSpeed);
                                     c->SmoothRotateSpeed = p.value("SmoothRotateSpeed", c->SmoothRotateSpeed);
                                     return c;
                                   });
  engine::ComponentTypes::Register("AdjustCamFovCfg",
                                   [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
                                     auto* c = o.AddComponent<AdjustCamFovCfg>();
                                     c->DefaultWidth = p.value("DefaultWidth", c->DefaultWidth);
                                     c->DefaultHeight = p.value("DefaultHeight", c->DefaultHeight);
                                     return c;
                                   });
  engine::ComponentTypes::Register("ResetCameraTransform",
                                   [](engine::GameObject& o, const nlohmann::json&) -> engine::Component* {
                                     return o.AddComponent<ResetCameraTransform>();
                                   });
  engine::ComponentTypes::Register(
      "RoleExpressionCtrl", [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
        auto* c = o.AddComponent<RoleExpressionCtrl>();
        if (auto face = p.find("faceRoot"); face != p.end() && face->is_string())
          c->faceRootPath = face->get<std::string>();
        if (auto list = p.find("expressions"); list != p.end() && list->is_array()) {
          for (const auto& e : *list) {
            if (!e.is_object()) continue;
            int type = e.value("expType", 0);
            if (type < 0 || type >= static_cast<int>(RoleExpressionType::Num)) continue;
            c->expressions.push_back({static_cast<RoleExpressionType>(type), e.value("mainTex", std::string()),
                                      e.value("normalTex", std::string())});
          }
        }
        return c;
      });
}
