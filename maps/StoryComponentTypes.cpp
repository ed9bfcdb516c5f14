/*
 * Teaches the scene loader to build the story components from JSON. Each maker adds its component
 * to the given object, overwrites the fields whose keys are present and returns the component.
 * Plain values are read at once, with the field's current value as the fallback, so an absent key
 * keeps the component's own default. References to other objects cannot be set while the tree is
 * still being built, so they go to SceneFile::Refer with a callback that fills the field later.
 */
#include "maps/StoryComponentTypes.h"

#include "engine/core/JsonValues.h"
#include "engine/core/SceneFile.h"
#include "maps/DialogueSceneTest.h"
#include "maps/DramaWordPlay.h"
#include "maps/TutorialHelper.h"
#include "maps/TutorialNav.h"
#include "engine/canvas/RectTransform.h"
#include "ui/EventRelays.h"
#include "ui/HollowOutMask.h"

using engine::Component;
using engine::GameObject;
using nlohmann::json;

namespace {

// The object (or its component T) that p[key] names, set on the helper once the tree stands.
template <class T>
void Part(const json& p, const char* key, TutorialHelper* c, engine::Ref<T> TutorialHelper::*field) {
  // An absent key registers no callback, so the field keeps what it had.
  if (!p.contains(key)) return;
  engine::Ref<TutorialHelper> handle(c);
  // The callback runs after this function has returned, so it holds a Ref and tests it instead of
  // keeping the raw pointer: the component may be gone by then.
  engine::SceneFile::Refer(p[key], [handle, field](GameObject* g) {
    TutorialHelper* helper = handle.Get();
    if (!helper) return;
    // The branch is picked at compile time, because GetComponent makes no sense for GameObject
    // itself. When the object has no T, or g is null, the field ends up null without a message.
    if constexpr (std::is_same_v<T, GameObject>) (helper->*field) = g;
    else (helper->*field) = g ? g->GetComponent<T>() : nullptr;
  });
}

}  // namespace

void RegisterStoryComponentTypes() {
  // A typed line: {"speed", "CallFinishedTime"}; it writes the TextPic of its object.
  engine::ComponentTypes::Register("DramaWordPlay", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<DramaWordPlay>();
    // With nlohmann::json, value() falls back only when the key is absent; a key that holds an
    // inconvertible type throws.
    c->speed = p.value("speed", c->speed);
    c->CallFinishedTime = p.value("CallFinishedTime", c->CallFinishedTime);
    return c;
  });
  // The tutorial overlay: its parts by path ({"ref": ...}) and the arrow's offset from the hole.
  engine::ComponentTypes::Register("TutorialHelper", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<TutorialHelper>();
    Part(p, "transProxy", c, &TutorialHelper::m_transProxy);
    Part(p, "transBlock", c, &TutorialHelper::m_transBlock);
    Part(p, "hollowMask", c, &TutorialHelper::m_hollowMask);
    Part(p, "forward", c, &TutorialHelper::m_forward);
    Part(p, "arrowParent", c, &TutorialHelper::m_arrowParent);
    // The offset is plain data, so it is read now rather than through Refer.
    c->m_arrowOffset = engine::json::Vec2(p, "arrowOffset", c->m_arrowOffset);
    return c;
  });
  // The path arrows: {"Distance", "ArrowHeight"}; the look-at has no settings.
  engine::ComponentTypes::Register("TutorialNav", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<TutorialNav>();
    c->Distance = p.value("Distance", c->Distance);
    c->ArrowHeight = p.value("ArrowHeight", c->ArrowHeight);
    return c;
  });
  engine::ComponentTypes::Register(
      "TutorialLookAt", [](GameObject& o, const json&) -> Component* { return o.AddComponent<TutorialLookAt>(); });
  // The developer dialogue scene with its editor fields.
  engine::ComponentTypes::Register("DialogueSceneTest", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<DialogueSceneTest>();
    c->DialogueID = p.value("DialogueID", c->DialogueID);
    c->PeltoMode = p.value("PeltoMode", c->PeltoMode);
    c->ActorIndex = p.value("ActorIndex", c->ActorIndex);
    c->PeltoIndex = p.value("PeltoIndex", c->PeltoIndex);
    c->ActorIDMin = p.value("ActorIDMin", c->ActorIDMin);
    c->ActorIDMax = p.value("ActorIDMax", c->ActorIDMax);
    c->ActorScale = p.value("ActorScale", c->ActorScale);
    // Vectors go through the engine's JSON helper, with the same fallback to the current value as
    // the scalar fields around them.
    c->ActorPos = engine::json::Vec3(p, "ActorPos", c->ActorPos);
    c->ModelPosToCamera = engine::json::Vec3(p, "ModelPosToCamera", c->ModelPosToCamera);
    c->ModelRotate = p.value("ModelRotate", c->ModelRotate);
    c->RenderTextureSizeRatio = p.value("RenderTextureSizeRatio", c->RenderTextureSizeRatio);
    c->antiAliasing = p.value("antiAliasing", c->antiAliasing);
    return c;
  });
}
