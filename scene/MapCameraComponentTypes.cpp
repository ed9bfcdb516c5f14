#include "scene/MapCameraComponentTypes.h"

#include "engine/core/JsonValues.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "scene/BezierCurve.h"
#include "scene/BezierPoint.h"

#include <string>

namespace {

using engine::Component;
using engine::ComponentTypes;
using engine::GameObject;
using nlohmann::json;

// "Connected", "Broken", "None" or 0..2; anything else keeps Connected.
BezierPoint::HandleStyle ReadHandleStyle(const json& p) {
  auto it = p.find("handleStyle");
  if (it == p.end()) return BezierPoint::HandleStyle::Connected;
  if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() <= 2)
    return static_cast<BezierPoint::HandleStyle>(it->get<int>());
  if (it->is_string()) {
    const std::string& name = it->get_ref<const std::string&>();
    if (name == "Connected") return BezierPoint::HandleStyle::Connected;
    if (name == "Broken") return BezierPoint::HandleStyle::Broken;
    if (name == "None") return BezierPoint::HandleStyle::None;
  }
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
    point->handleStyle = ReadHandleStyle(p);
    point->setDirection(engine::json::Vec3(p, "direction", engine::Vector3(0.f)));
    if (GameObject* parent = o.Parent())
      if (auto* curve = parent->GetComponentInParent<BezierCurve>()) point->setCurve(curve);
    return point;
  });
}

}  // namespace

void RegisterMapCameraComponentTypes() { RegisterPaths(); }
