/*
 * Registers factories that build the adventure map components from a scene file's JSON properties.
 * Each factory adds its component to the given object, then overwrites plain fields, using the
 * field's current value as the fallback, so an absent key keeps the component's own default.
 * References to other objects go through SceneFile::ReferTo with a setter that first checks that
 * its target still exists. A new property therefore needs a line in the factory and, if it is a
 * reference, such a guarded setter.
 */
#include "maps/AdventureComponentTypes.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonValues.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "maps/AdvChallengeCtrl.h"
#include "maps/AdventureLevelCtrl.h"
#include "maps/AdventureMapCtrl.h"
#include "maps/AdventureSceneTest.h"
#include "maps/DungeonMapPect.h"
#include "maps/GenericMapSceneCtrl.h"
#include "scene/LerpMoveCamera.h"
#include "scene/HeadLookCamera.h"
#include "scene/HeadLookCameraConfigObj.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Component;
using engine::ComponentTypes;
using engine::GameObject;
using engine::SceneFile;
using nlohmann::json;

// A layer mask given as a number or as a list of layer names; unknown names are logged and add nothing.
int ReadMask(const json& p, const char* key, int fallback) {
  // An absent key gives the fallback, but a present key of another kind, such as a single string
  // or a fraction, leaves the name list empty and does not fall back. An empty list behaves the
  // same way, so it can be used to replace a default mask with one built from no names.
  auto it = p.find(key);
  if (it == p.end()) return fallback;
  if (it->is_number_integer()) return it->get<int>();
  std::vector<std::string> names;
  if (it->is_array())
    for (const auto& n : *it)
      if (n.is_string()) names.push_back(n.get<std::string>());
  // This pass only reports; the full list, unknown names included, goes to GetMask below.
  for (const std::string& n : names)
    if (engine::Layers::NameToLayer(n) < 0) engine::LogWarning("layer mask \"{}\": unknown layer \"{}\"", key, n);
  return engine::Layers::GetMask(names);
}

// {"cameraCtrl": {"eventLayer": mask or [layer names], "dragSpeed", "playerLookPoint", "boundsOffset",
//  "headLookObj": ref, "camFollow": ref}, "modelRoot": ref, "pointLB": ref, "pointRT": ref}
void RegisterGenericMap() {
  ComponentTypes::Register("GenericMapSceneCtrl", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<GenericMapSceneCtrl>();
    // Without a "cameraCtrl" object no controller is created here and the component's CameraCtrl
    // is left untouched.
    if (auto it = p.find("cameraCtrl"); it != p.end() && it->is_object()) {
      const json& d = *it;
      auto ctrl = std::make_shared<MapCameraCtrl>();
      ctrl->EventLayer = ReadMask(d, "eventLayer", ctrl->EventLayer);
      // value() falls back only when the key is absent; a present value of an unconvertible type,
      // null included, throws a JSON type error out of the factory. The same holds for the other
      // value() calls in these factories.
      ctrl->DragSpeed = d.value("dragSpeed", ctrl->DragSpeed);
      ctrl->_playerLookPoint = engine::json::Vec3(d, "playerLookPoint", ctrl->_playerLookPoint);
      ctrl->BoundsOffset = engine::json::Vec3(d, "boundsOffset", ctrl->BoundsOffset);
      // The controller is a shared object, not a component, so its setters hold a weak pointer:
      // they do not prolong its life and do nothing once it is gone.
      std::weak_ptr<MapCameraCtrl> weak = ctrl;
      SceneFile::ReferTo<HeadLookCameraConfigObj>(d, "headLookObj", [weak](HeadLookCameraConfigObj* h) {
        if (auto s = weak.lock()) s->_headLookObj = h;
      });
      SceneFile::ReferTo<HeadLookCamera>(d, "camFollow", [weak](HeadLookCamera* f) {
        if (auto s = weak.lock()) s->_camFollow = f;
      });
      // The component takes over the shared ownership here, which is what keeps the weak pointers
      // above usable after the factory returns. The local pointer is empty from this line on.
      c->CameraCtrl = std::move(ctrl);
    }
    // The setters capture this handle instead of the raw pointer c, so a setter that runs after
    // the component is destroyed finds null and skips the assignment.
    engine::Ref<GenericMapSceneCtrl> handle(c);
    SceneFile::ReferTo<GameObject>(p, "modelRoot", [handle](GameObject* g) {
      if (auto* s = handle.Get()) s->ModelRoot = g;
    });
    SceneFile::ReferTo<GameObject>(p, "pointLB", [handle](GameObject* g) {
      if (auto* s = handle.Get()) s->_PointLB = g;
    });
    SceneFile::ReferTo<GameObject>(p, "pointRT", [handle](GameObject* g) {
      if (auto* s = handle.Get()) s->_PointRT = g;
    });
    return c;
  });
}

// {"isCanMoveCamera", "curvePect", "curvePectSpeed", "cameraLerpSpeed"} ; "DungeonMapPect" {"areaPect"};
// "AdvChallengeCtrl" {"mapCtrl", "mapFuncEnter", "bossAnchors", "camLerp": refs}
void RegisterWorldMap() {
  ComponentTypes::Register("AdventureMapCtrl", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<AdventureMapCtrl>();
    // The four settings are independent of each other and are stored as given, with no range check
    // here.
    c->IsCanMoveCamera = p.value("isCanMoveCamera", c->IsCanMoveCamera);
    c->m_CurvePect = p.value("curvePect", c->m_CurvePect);
    c->m_CurvePectSpeed = p.value("curvePectSpeed", c->m_CurvePectSpeed);
    c->m_CameraLerpSpeed = p.value("cameraLerpSpeed", c->m_CameraLerpSpeed);
    return c;
  });
  ComponentTypes::Register("DungeonMapPect", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<DungeonMapPect>();
    c->m_AreaPect = p.value("areaPect", c->m_AreaPect);
    return c;
  });
  ComponentTypes::Register("AdvChallengeCtrl", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<AdvChallengeCtrl>();
    engine::Ref<AdvChallengeCtrl> handle(c);
    // This fills the public m_kMapCtrl, the map that gets paused and resumed. It is separate from
    // the private m_MapCtrl, which the component looks up itself in OnEnable and uses for the
    // return pose.
    SceneFile::ReferTo<AdventureMapCtrl>(p, "mapCtrl", [handle](AdventureMapCtrl* m) {
      if (auto* s = handle.Get()) s->m_kMapCtrl = m;
    });
    SceneFile::ReferTo<GameObject>(p, "mapFuncEnter", [handle](GameObject* g) {
      if (auto* s = handle.Get()) s->m_kMapFuncEnter = g;
    });
    SceneFile::ReferTo<GameObject>(p, "bossAnchors", [handle](GameObject* g) {
      if (auto* s = handle.Get()) s->m_kBossAnchors = g;
    });
    SceneFile::ReferTo<LerpMoveCamera>(p, "camLerp", [handle](LerpMoveCamera* l) {
      // Goes through the setter rather than a field because SetCamLerp also hooks the mover's
      // OnMoveFinished; without that hook the map would not be resumed after a flight back.
      if (auto* s = handle.Get()) s->SetCamLerp(l);
    });
    return c;
  });
}

// {"playerRoot", "eventRoot", "sceneObj", "leftLimit", "rightLimit": refs, "useSubCamera",
//  "cameraLayers": [layer names], "cameraPosOffset", "cameraRot", "tapMaxDuration", "tapMaxDeltaMovement",
//  "panCheckMoveValue", "playerMoveSpeed", "moveDisPerFrame", "petMoveSpeed", "nodeMoveSpeed"}
void RegisterStage() {
  ComponentTypes::Register("AdventureLevelCtrl", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<AdventureLevelCtrl>();
    c->m_bUseSubCamera = p.value("useSubCamera", c->m_bUseSubCamera);
    // Names are added one by one to whatever the component already holds; entries that are not
    // strings are skipped without a log line.
    if (auto it = p.find("cameraLayers"); it != p.end() && it->is_array())
      for (const auto& n : *it)
        if (n.is_string()) c->AddCameraLayerNames(n.get<std::string>());
    c->m_CameraPosOffset = engine::json::Vec3(p, "cameraPosOffset", c->m_CameraPosOffset);
    c->m_CameraRot = engine::json::Vec3(p, "cameraRot", c->m_CameraRot);
    c->TapMaxDuration = p.value("tapMaxDuration", c->TapMaxDuration);
    c->TapMaxDeltaMovement = p.value("tapMaxDeltaMovement", c->TapMaxDeltaMovement);
    c->m_fPanCheckMoveValue = p.value("panCheckMoveValue", c->m_fPanCheckMoveValue);
    c->PlayerMoveSpeed = p.value("playerMoveSpeed", c->PlayerMoveSpeed);
    c->MoveDisPerFrame = p.value("moveDisPerFrame", c->MoveDisPerFrame);
    c->PetMoveSpeed = p.value("petMoveSpeed", c->PetMoveSpeed);
    c->NodeMoveSpeed = p.value("nodeMoveSpeed", c->NodeMoveSpeed);
    engine::Ref<AdventureLevelCtrl> handle(c);
    // Shares one setter for the node references by taking a pointer to the member to fill. The
    // outer lambda may hold p by reference because it is only called inside this factory; the
    // inner one, handed to ReferTo, copies the handle and the member pointer and so depends on no
    // local. For example, node("leftLimit", ...) ends in s->m_vCameraLeftLimitObj = g.
    auto node = [&p, handle](const char* key, engine::Ref<GameObject> AdventureLevelCtrl::*field) {
      SceneFile::ReferTo<GameObject>(p, key, [handle, field](GameObject* g) {
        if (auto* s = handle.Get()) s->*field = g;
      });
    };
    node("playerRoot", &AdventureLevelCtrl::PlayerRoot);
    node("eventRoot", &AdventureLevelCtrl::EventRoot);
    node("sceneObj", &AdventureLevelCtrl::SceneObj);
    node("leftLimit", &AdventureLevelCtrl::m_vCameraLeftLimitObj);
    node("rightLimit", &AdventureLevelCtrl::m_vCameraRightLimitObj);
    return c;
  });
  // The developer scene: {"areaId", "cloneId", "actorIdMin", "actorIdMax", "actorIndex", "yOffset", "needMask",
  // "bossShow", "modelMove"}.
  ComponentTypes::Register("AdventureSceneTest", [](GameObject& o, const json& p) -> Component* {
    // This type has plain values only, so it needs no handle or ReferTo setter.
    auto* c = o.AddComponent<AdventureSceneTest>();
    c->AreaID = p.value("areaId", c->AreaID);
    c->CloneID = p.value("cloneId", c->CloneID);
    c->ActorIDMin = p.value("actorIdMin", c->ActorIDMin);
    c->ActorIDMax = p.value("actorIdMax", c->ActorIDMax);
    c->ActorIndex = p.value("actorIndex", c->ActorIndex);
    c->YOffset = p.value("yOffset", c->YOffset);
    c->NeedMask = p.value("needMask", c->NeedMask);
    c->BossShow = p.value("bossShow", c->BossShow);
    c->ModelMove = p.value("modelMove", c->ModelMove);
    return c;
  });
}

}  // namespace

// The three calls register six different type names between them, so none replaces another's
// factory and their order does not matter.
void RegisterAdventureComponentTypes() {
  RegisterGenericMap();
  RegisterStage();
  RegisterWorldMap();
}
