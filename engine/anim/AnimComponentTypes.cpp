/*
 * Turns JSON descriptions into animation components and clips. RegisterAnimComponentTypes gives
 * ComponentTypes one factory per component name; each adds its component to the object it is
 * handed, applies the fields the description holds and returns it. Animation clips pass through
 * ClipFromDescription, which settles length and wrap mode and builds the node curves. A malformed
 * key or a nameless clip is dropped while the rest still loads.
 */
#include "engine/anim/AnimComponentTypes.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"

#include <memory>
#include <string>

namespace engine {

namespace {

// A missing mode becomes Default silently, an unknown one with a warning.
WrapMode ParseWrapMode(const nlohmann::json& clip) {
  std::string mode = clip.value("wrapMode", std::string("Default"));
  if (mode == "Once") return WrapMode::Once;
  if (mode == "Loop") return WrapMode::Loop;
  if (mode == "ClampForever") return WrapMode::ClampForever;
  if (mode != "Default") LogWarning("[Animation] unknown wrap mode \"{}\", Default used", mode);
  return WrapMode::Default;
}

// Keys [[t, x, y, z], ...] into three curves joined by straight lines; malformed keys are skipped.
void ReadCurves(const nlohmann::json& keys, AnimationCurve (&out)[3]) {
  if (!keys.is_array()) return;
  std::vector<Keyframe> axis[3];
  for (const auto& key : keys) {
    // A bad key is dropped for all three axes together, so the curves keep the same key times.
    if (!key.is_array() || key.size() != 4) continue;
    bool numbers = true;
    for (const auto& v : key) numbers = numbers && v.is_number();
    if (!numbers) continue;
    for (int i = 0; i < 3; ++i) axis[i].push_back({key[0].get<float>(), key[i + 1].get<float>(), 0, 0});
  }
  for (int i = 0; i < 3; ++i) {
    std::vector<Keyframe>& k = axis[i];
    for (size_t j = 0; j + 1 < k.size(); ++j) {
      // Both ends of a segment take its slope, which makes it straight: value 0 at time 0 and 4 at
      // time 2 give 4 / 2 = 2. Keys sharing a time get 0, which avoids dividing by zero.
      float span = k[j + 1].time - k[j].time;
      float slope = span > 0 ? (k[j + 1].value - k[j].value) / span : 0.f;
      k[j].outTangent = slope;
      k[j + 1].inTangent = slope;
    }
    out[i] = AnimationCurve(std::move(k));
  }
}

}  // namespace

std::shared_ptr<AnimationClip> ClipFromDescription(const nlohmann::json& c) {
  if (!c.is_object() || !c.contains("name") || !c["name"].is_string()) return nullptr;
  float length = c.value("length", 0.f);
  // The negated test also catches NaN, which fails every comparison.
  if (!(length >= 0.f)) length = 0.f;
  auto clip = std::make_shared<AnimationClip>(c["name"].get<std::string>(), length, ParseWrapMode(c));
  if (auto it = c.find("curves"); it != c.end() && it->is_array()) {
    for (const auto& n : *it) {
      if (!n.is_object()) continue;
      NodeCurves node;
      node.path = n.value("path", std::string());
      if (auto p = n.find("position"); p != n.end()) ReadCurves(*p, node.position);
      if (auto e = n.find("euler"); e != n.end()) ReadCurves(*e, node.euler);
      clip->curves.push_back(std::move(node));
    }
  }
  return clip;
}

void RegisterAnimComponentTypes() {
  ComponentTypes::Register("Animation", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* a = o.AddComponent<Animation>();
    if (auto it = p.find("clips"); it != p.end() && it->is_array()) {
      for (const auto& c : *it) {
        // AddClip replaces a state of the same name, so the later of two duplicates stays.
        if (auto clip = ClipFromDescription(c)) a->AddClip(std::move(clip));
        else LogWarning("[Animation] a clip without a name on {} is skipped", o.Name());
      }
    }
    return a;
  });
  ComponentTypes::Register("Animator", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* a = o.AddComponent<Animator>();
    // The component's current value is the fallback, so a missing field leaves its default alone.
    a->speed = p.value("speed", a->speed);
    if (auto c = p.find("controller"); c != p.end())
      a->SetRuntimeAnimatorController(AnimatorController::FromDescription(*c));
    if (auto e = p.find("enabled"); e != p.end() && e->is_boolean()) a->SetEnabled(e->get<bool>());
    return a;
  });
  ComponentTypes::Register("ParticleSystem", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* s = o.AddComponent<ParticleSystem>();
    s->playbackSpeed = p.value("playbackSpeed", s->playbackSpeed);
    return s;
  });
}

}  // namespace engine
