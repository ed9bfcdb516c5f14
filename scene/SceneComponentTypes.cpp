/*
 * Fills a table that maps type names in scene data to factories. Each factory adds its component
 * to the given object, copies the JSON settings into it and returns it. The joystick and map
 * camera types come from their own registration functions, called in between. Settings are mostly
 * optional: the fallback is the value the new component already holds, so its class stays the one
 * place for defaults.
 */
#include "scene/SceneComponentTypes.h"

#include "engine/core/JsonValues.h"
#include "engine/core/SceneFile.h"
#include "scene/BubbleInfo.h"
#include "scene/ShadowProjector.h"
#include "scene/ShowCharacterModel.h"
#include "scene/AdjustCameraFovCtrl.h"
#include "scene/GravityCameraCtrl.h"
#include "scene/JoystickComponentTypes.h"
#include "scene/MapCameraComponentTypes.h"
#include "scene/ResetCameraTransform.h"
#include "scene/RoleExpressionCtrl.h"

#include <string>

// The names are the keys that scene data uses, so renaming one here breaks the data that mentions
// it. A key that is present with an incompatible JSON type is not covered by the fallback: value()
// then throws instead of using the default.
void RegisterSceneComponentTypes() {
  // A scene's projected shadow: {"textureWidth", "textureHeight", "shadowFactor", "bulerWidth", "boundsOffset"}.
  engine::ComponentTypes::Register("ShadowProjector",
                                   [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
                                     auto* c = o.AddComponent<ShadowProjector>();
                                     // Goes through the setter, which marks the shadow texture for
                                     // rebuilding only when the value really differs from the
                                     // default.
                                     c->SetShadowFactor(p.value("shadowFactor", c->ShadowFactor()));
                                     c->SetBulerWidth(p.value("bulerWidth", c->BulerWidth()));
                                     c->boundsOffset = p.value("boundsOffset", c->boundsOffset);
                                     return c;
                                   });
  // A bubble a scene places on one of its points: its kind, offsets, texts and text ids.
  engine::ComponentTypes::Register(
      "BubbleInfo", [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
        auto* b = o.AddComponent<BubbleInfo>();
        // Read as a plain number and range-checked before the cast, so a negative kind such as -1
        // becomes 0 and never reaches the enum.
        int kind = p.value("EBubbleType", 0);
        if (kind < 0 || kind > static_cast<int>(BubbleInfo::BubbbleTypeEnum::Num)) kind = 0;
        b->EBubbleType = static_cast<BubbleInfo::BubbbleTypeEnum>(kind);
        b->RotateSameCamera = p.value("RotateSameCamera", b->RotateSameCamera);
        b->IsAutoSize = p.value("IsAutoSize", b->IsAutoSize);
        // Vectors go through the engine's JSON helper, again with the current value as the
        // fallback.
        b->UIOffset = engine::json::Vec3(p, "UIOffset", b->UIOffset);
        b->UIRotation = engine::json::Vec3(p, "UIRotation", b->UIRotation);
        b->UIScale = engine::json::Vec3(p, "UIScale", b->UIScale);
        b->m_TitleID = p.value("TitleID", b->m_TitleID);
        b->m_Title = p.value("Title", b->m_Title);
        b->m_MessageID = p.value("MessageID", b->m_MessageID);
        b->m_Message = p.value("Message", b->m_Message);
        b->CheckCameraCanViewLength = p.value("CheckCameraCanViewLength", b->CheckCameraCanViewLength);
        return b;
      });
  RegisterMapCameraComponentTypes();
  RegisterJoystickComponentTypes();
  engine::ComponentTypes::Register("GravityCameraCfg",
                                   [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
                                     auto* c = o.AddComponent<GravityCameraCfg>();
                                     // A scene may give just one of the three speeds; the others
                                     // keep what the component was constructed with.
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
  // A model viewer's drag: {"rotateGameObject": ref, "RTTextureObj": ref, "CanUICamera"}.
  engine::ComponentTypes::Register(
      "TrivvetRotateController", [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
        auto* c = o.AddComponent<TrivvetRotateController>();
        // Object references are handed to ReferTo with the member to fill, while the plain flag
        // below is read from the JSON at once.
        engine::SceneFile::ReferTo(p, "rotateGameObject", c, &TrivvetRotateController::rotateGameObject);
        engine::SceneFile::ReferTo(p, "RTTextureObj", c, &TrivvetRotateController::RTTextureObj);
        c->CanUICamera = p.value("CanUICamera", c->CanUICamera);
        return c;
      });
  engine::ComponentTypes::Register("ResetCameraTransform",
                                   [](engine::GameObject& o, const nlohmann::json&) -> engine::Component* {
                                     // Takes no settings, so the JSON argument is left unnamed.
                                     return o.AddComponent<ResetCameraTransform>();
                                   });
  engine::ComponentTypes::Register(
      "RoleExpressionCtrl", [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
        auto* c = o.AddComponent<RoleExpressionCtrl>();
        // The type is tested first, so a faceRoot that is not a string leaves the path as it was,
        // where value() would throw.
        if (auto face = p.find("faceRoot"); face != p.end() && face->is_string())
          c->faceRootPath = face->get<std::string>();
        if (auto list = p.find("expressions"); list != p.end() && list->is_array()) {
          for (const auto& e : *list) {
            // Calling value() on an entry that is not an object would throw, so such entries are
            // passed over.
            if (!e.is_object()) continue;
            int type = e.value("expType", 0);
            // An entry with an unknown type is dropped whole. Positions in expressions can
            // therefore differ from those in the file: with a bad second entry of three, the third
            // lands at index 1.
            if (type < 0 || type >= static_cast<int>(RoleExpressionType::Num)) continue;
            // A missing texture name is stored as an empty string, and the entry still counts.
            c->expressions.push_back({static_cast<RoleExpressionType>(type), e.value("mainTex", std::string()),
                                      e.value("normalTex", std::string())});
          }
        }
        return c;
      });
}
