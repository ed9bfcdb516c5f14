/*
 * Registers the makers that build the map scenes' camera, path, range and look components from
 * scene JSON. A maker adds its component, then overwrites fields with the keys it finds, in most
 * cases with the current value as fallback. ReadHandleStyle, ReadConfig and Strings do the parsing
 * that needs more than one lookup. The order inside a maker matters where a later call uses
 * earlier fields: a holder's setting is read before its path is built, and a point's handles are
 * set before its style.
 */
#include "scene/MapCameraComponentTypes.h"

#include "engine/core/JsonValues.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "scene/AdjustSplitCamera.h"
#include "scene/BezierCurve.h"
#include "scene/BgTrigger.h"
#include "scene/DisableGo.h"
#include "scene/EnvLightingUpdater.h"
#include "scene/FogControl.h"
#include "scene/BezierPoint.h"
#include "scene/HeadLookCamera.h"
#include "scene/HeadLookCameraConfigObj.h"
#include "scene/LerpMoveCamera.h"
#include "scene/NodeRange.h"
#include "scene/Rotate.h"
#include "scene/SerializedLightmapSetting.h"
#include "scene/UnderWaterFog.h"

#include <string>
#include <vector>

namespace {

using engine::Component;
using engine::ComponentTypes;
using engine::GameObject;
using nlohmann::json;

// "Connected", "Broken", "None" or 0..2; anything else keeps Connected.
BezierPoint::HandleStyle ReadHandleStyle(const json& p) {
  auto it = p.find("handleStyle");
  // A missing style is normal and gives no warning; only a value that is present but unknown is
  // reported below.
  if (it == p.end()) return BezierPoint::HandleStyle::Connected;
  if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() <= 2)
    return static_cast<BezierPoint::HandleStyle>(it->get<int>());
  if (it->is_string()) {
    const std::string& name = it->get_ref<const std::string&>();
    if (name == "Connected") return BezierPoint::HandleStyle::Connected;
    if (name == "Broken") return BezierPoint::HandleStyle::Broken;
    if (name == "None") return BezierPoint::HandleStyle::None;
  }
  // Reached by 3, by "broken" in lower case, and by 1.0, which the JSON library holds as a float
  // and not as an integer.
  engine::LogWarning("[BezierPoint] unknown handle style {}, Connected used", it->dump());
  return BezierPoint::HandleStyle::Connected;
}

void RegisterPaths() {
  ComponentTypes::Register("BezierCurve", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<BezierCurve>();
    c->resolution = p.value("resolution", c->resolution);
    c->setClose(p.value("close", false));
    c->drawColor = engine::json::Colour(p, "drawColor", c->drawColor);
    return c;
  });
  // A point joins the curve of its nearest ancestor, in the order the points are described.
  ComponentTypes::Register("BezierPoint", [](GameObject& o, const json& p) -> Component* {
    auto* point = o.AddComponent<BezierPoint>();
    point->handleStyle = BezierPoint::HandleStyle::Broken;  // the saved handles are set as they are
    point->setHandle1(engine::json::Vec3(p, "handle1", engine::Vector3(0.f)));
    point->setHandle2(engine::json::Vec3(p, "handle2", engine::Vector3(0.f)));
    // Replaces the temporary Broken. Placed above the two handle calls, it would make them run
    // under the saved style.
    point->handleStyle = ReadHandleStyle(p);
    point->setDirection(engine::json::Vec3(p, "direction", engine::Vector3(0.f)));
    // The search starts at the parent, so a curve on the point's own node is not taken. The curve
    // component must already exist when this runs; with none found, the point is still returned,
    // without a curve.
    if (GameObject* parent = o.Parent())
      if (auto* curve = parent->GetComponentInParent<BezierCurve>()) point->setCurve(curve);
    return point;
  });
}

// {"type": 0..3 or "Player"..., "level", "fov", "distance", "yaw", "pitch", "cameraSpeed", "changeSpeed",
//  "distancePectMin", "lookOffset", "actionTimeDelay", "audioId", "maxDis", "distancePect", "hasCurve",
//  "curvePoints": [[x, y, z], ...]}
void ReadConfig(const json& p, HeadLookCameraConfig& c) {
  // The "config" key may hold any JSON value; for null, a number or text the setting keeps all its
  // defaults.
  if (!p.is_object()) return;
  if (auto it = p.find("type"); it != p.end()) {
    static const char* const kNames[] = {"None", "Player", "Point", "Area"};
    // The index is both the number in the file and the enum value, so kNames must stay in enum
    // order: 2 and "Point" both give Point. An unknown type matches nothing and leaves the field
    // as it was.
    for (int i = 0; i < 4; ++i)
      if ((it->is_number_integer() && it->get<int>() == i) ||
          (it->is_string() && it->get_ref<const std::string&>() == kNames[i]))
        c.m_HeadLookCameraType = static_cast<HeadLookCameraType>(i);
  }
  c.m_Level = p.value("level", c.m_Level);
  c.m_CameraFOV = p.value("fov", c.m_CameraFOV);
  c.m_Distance = p.value("distance", c.m_Distance);
  c.m_YawAngle = p.value("yaw", c.m_YawAngle);
  c.m_PitchAngle = p.value("pitch", c.m_PitchAngle);
  c.m_CameraSpeed = p.value("cameraSpeed", c.m_CameraSpeed);
  c.m_ChangeSpeed = p.value("changeSpeed", c.m_ChangeSpeed);
  c.m_DistancePectMin = p.value("distancePectMin", c.m_DistancePectMin);
  c.m_CameraLookOffset = engine::json::Vec3(p, "lookOffset", c.m_CameraLookOffset);
  c.m_ActionTimeDelay = p.value("actionTimeDelay", c.m_ActionTimeDelay);
  c.m_AudioID = p.value("audioId", c.m_AudioID);
  c.m_MaxDis = p.value("maxDis", c.m_MaxDis);
  c.m_DistancePect = p.value("distancePect", c.m_DistancePect);
  c.m_HasCurve = p.value("hasCurve", c.m_HasCurve);
  // A value that is not an array is ignored, and CurvePoints stays unchanged.
  if (auto it = p.find("curvePoints"); it != p.end() && it->is_array()) {
    // One bad entry would shift every pair after it: the whole list is refused.
    std::vector<engine::Vector3> points;
    for (const auto& v : *it) {
      // Whole numbers and fractions both count, but the entry must have exactly three of them: [0,
      // 3] or [0, 3, "4"] refuses the list.
      bool ok = v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number();
      if (!ok) {
        engine::LogWarning("[HeadLookCameraConfig] \"{}\": malformed curve point {}, no path points", c.m_Name,
                           v.dump());
        // The points are read last, so every other field is already set here. A key read below
        // this block would be skipped after a bad entry.
        return;
      }
      points.emplace_back(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    }
    // The list is swapped in only when complete. An odd count is accepted here; CheckPoints is
    // what tests for whole pairs when a list is applied to a path.
    c.CurvePoints = std::move(points);
  }
}

void RegisterFollowCameras() {
  // {"isSetConfigToTarget", "config": {...}}; a setting with a path builds it.
  ComponentTypes::Register("HeadLookCameraConfigObj", [](GameObject& o, const json& p) -> Component* {
    auto* holder = o.AddComponent<HeadLookCameraConfigObj>();
    holder->m_IsSetConfigToTarget = p.value("isSetConfigToTarget", holder->m_IsSetConfigToTarget);
    // Must come before ResetCurve, which takes the path flag, pitch and yaw from the setting. The
    // curve points only go into the setting: ResetCurve does not read them and gives an empty path
    // its three default points.
    ReadConfig(p.value("config", json::object()), *holder->m_Config);
    if (holder->HasCurve()) holder->ResetCurve();
    return holder;
  });
  // {"configPlayer": path of the player holder's node, "useCameraBlock", "zoomScale", "distancePectInit"}
  ComponentTypes::Register("HeadLookCamera", [](GameObject& o, const json& p) -> Component* {
    auto* camera = o.AddComponent<HeadLookCamera>();
    // Only the text is stored and nothing is looked up, as the holder's node may not have been
    // made yet.
    camera->configPlayerPath = p.value("configPlayer", std::string());
    camera->IsUseCameraBlock = p.value("useCameraBlock", camera->IsUseCameraBlock);
    camera->m_ZoomScale = p.value("zoomScale", camera->m_ZoomScale);
    camera->m_DistancePect_Init = p.value("distancePectInit", camera->m_DistancePect_Init);
    return camera;
  });
  ComponentTypes::Register("LerpMoveCamera", [](GameObject& o, const json& p) -> Component* {
    auto* lerp = o.AddComponent<LerpMoveCamera>();
    lerp->m_fSpeed = p.value("speed", lerp->m_fSpeed);
    lerp->m_fFinishEpsilon = p.value("finishEpsilon", lerp->m_fFinishEpsilon);
    // Matters only when larger than finishEpsilon, because LateUpdate tests the finish first: with
    // the defaults the glide speeds up while the largest axis gap is between 0.1 and 0.005.
    lerp->m_fSpeedUpEpsilon = p.value("speedUpEpsilon", lerp->m_fSpeedUpEpsilon);
    return lerp;
  });
}

// Collects the text entries in order and drops the others, so later ones move up: ["a", 5, "b"]
// gives "b" at index 1. A missing key or a value that is no array gives an empty list, not the
// component's default.
std::vector<std::string> Strings(const json& p, const char* key) {
  std::vector<std::string> out;
  if (auto it = p.find(key); it != p.end() && it->is_array())
    for (const auto& v : *it)
      if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

void RegisterUtilities() {
  ComponentTypes::Register("AdjustSplitCamera", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<AdjustSplitCamera>();
    c->DefaultWidth = p.value("DefaultWidth", c->DefaultWidth);
    c->DefaultHeight = p.value("DefaultHeight", c->DefaultHeight);
    return c;
  });
  // The volume is built as described: {"rangeType": 0 or 1, "rangeLength", "rangeLengthY", "rangeLengthZ"}.
  ComponentTypes::Register("NodeRange", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<NodeRange>();
    int type = p.value("rangeType", 0);
    // Only 1 means a box; a missing type, 0 and any other number give a circle.
    c->m_RangeType = type == 1 ? eNodeRangeType::Box : eNodeRangeType::Circle;
    c->m_fForwardAngle = p.value("forwardAngle", c->m_fForwardAngle);
    // Called after type and angle are stored, so the described shape is already in place when the
    // lengths arrive. Each missing length passes the component's current one.
    c->SetRangeLength(p.value("rangeLength", c->m_RangeLength), p.value("rangeLengthY", c->m_RangeLengthY),
                      p.value("rangeLengthZ", c->m_RangeLengthZ));
    return c;
  });
  ComponentTypes::Register("BgTrigger",
                           [](GameObject& o, const json&) -> Component* { return o.AddComponent<BgTrigger>(); });
  // {"objects": [scene paths]}
  ComponentTypes::Register("DisableGo", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<DisableGo>();
    // Paths are kept as text; no object is searched for while the component is being made.
    c->objectPaths = Strings(p, "objects");
    return c;
  });
}

void RegisterLooks() {
  ComponentTypes::Register("UnderWaterFog", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<UnderWaterFog>();
    c->fogColor = engine::json::Colour(p, "fogColor", c->fogColor);
    c->height = p.value("height", c->height);
    c->heightDensity = p.value("heightDensity", c->heightDensity);
    c->startDistance = p.value("startDistance", c->startDistance);
    return c;
  });
  ComponentTypes::Register("FogControl", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<FogControl>();
    c->FadeSpeed = p.value("FadeSpeed", c->FadeSpeed);
    c->Rate = p.value("Rate", c->Rate);
    return c;
  });
  // {"lightmapFar": [texture names], "lightmapNear": [...], "mode": 0 or 1}
  ComponentTypes::Register("SerializedLightmapSetting", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<SerializedLightmapSetting>();
    c->lightmapFar = Strings(p, "lightmapFar");
    c->lightmapNear = Strings(p, "lightmapNear");
    // Only 1 selects the combined mode. A missing key counts as 0, so this always overwrites the
    // component's own default.
    c->mode =
        p.value("mode", 0) == 1 ? engine::LightmapsMode::CombinedDirectional : engine::LightmapsMode::NonDirectional;
    return c;
  });
  ComponentTypes::Register("EnvLightingUpdater", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<EnvLightingUpdater>();
    c->AmbientColor = engine::json::Colour(p, "AmbientColor", c->AmbientColor);
    c->ResetWhenDisable = p.value("ResetWhenDisable", c->ResetWhenDisable);
    return c;
  });
  // The JSON argument is unnamed and unused, so keys written for this component have no effect.
  ComponentTypes::Register("Rotate", [](GameObject& o, const json&) -> Component* { return o.AddComponent<Rotate>(); });
}

}  // namespace

// The groups register different names and share no state, so their order is free. A new component
// type belongs in one of them, under a name not yet used.
void RegisterMapCameraComponentTypes() {
  RegisterPaths();
  RegisterFollowCameras();
  RegisterUtilities();
  RegisterLooks();
}
