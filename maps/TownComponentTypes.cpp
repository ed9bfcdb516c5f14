/*
 * Teaches the scene loader to build the town components from JSON. A maker adds its component,
 * copies plain values at once with the current field value as fallback, and leaves object and
 * animator references to callbacks that SceneFile::Refer runs later. Those callbacks write
 * straight into fields of the component or of a config it is given, so the fields must keep their
 * address until the references are resolved.
 */
#include "maps/TownComponentTypes.h"

#include "engine/anim/Animator.h"
#include "engine/core/JsonValues.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/world/WorldComponentTypes.h"
#include "maps/AreaEffectConfig.h"
#include "maps/GameTownSceneControl.h"
#include "maps/GameTownShaderControl.h"

using engine::Component;
using engine::GameObject;
using nlohmann::json;

namespace {

// Sets `slot` to the object a {"ref": path} names, when the property is there.
void ReferObject(const json& p, const char* key, engine::Ref<GameObject>& slot) {
  // The slot is captured by reference and not copied: the callback writes to the caller's own
  // field, which has to outlive it.
  if (auto it = p.find(key); it != p.end()) engine::SceneFile::Refer(*it, [&slot](GameObject* o) { slot = o; });
}

// Sets `slot` to the animator on the object a {"ref": path} names (logged when it has none).
void ReferAnimator(const json& p, const char* key, engine::Ref<engine::Animator>& slot) {
  // An absent key leaves the slot alone and logs nothing.
  auto it = p.find(key);
  if (it == p.end()) return;
  // Only the pointer `key` is captured, so it must outlive the callback; the callers here pass
  // string literals, which do.
  engine::SceneFile::Refer(*it, [&slot, key](GameObject* o) {
    slot = o ? o->GetComponent<engine::Animator>() : nullptr;
    // The warning is for an object that was found but lacks an Animator. A null object just clears
    // the slot.
    if (o && !slot) engine::LogWarning("[Town] {}: {} has no Animator", key, o->Name());
  });
}

// Fills a town control that already exists. References are queued for later and the rest is read
// immediately, so the order of these reads does not matter.
void ReadTownControl(const json& p, GameTownSceneControl& t) {
  ReferObject(p, "m_OwnHeroRoot", t.m_OwnHeroRoot);
  ReferObject(p, "m_OtherHeroRoot", t.m_OtherHeroRoot);
  ReferObject(p, "m_SceneObjsRoot", t.m_SceneObjsRoot);
  if (auto it = p.find("m_CabHideSceneRoot"); it != p.end() && it->is_array()) {
    // The list gets its full size before any callback is queued, since each one writes to its own
    // index. A reference that yields null leaves a null entry and the others keep their positions.
    t.m_CabHideSceneRoot.resize(it->size());
    for (size_t i = 0; i < it->size(); ++i)
      engine::SceneFile::Refer((*it)[i], [&t, i](GameObject* o) { t.m_CabHideSceneRoot[i] = o; });
  }
  t.PlayerMoveSpeed = p.value("PlayerMoveSpeed", t.PlayerMoveSpeed);
  t.MoveIsUseTimeDelta = p.value("MoveIsUseTimeDelta", t.MoveIsUseTimeDelta);
  t.MoveDisPerFrame = p.value("MoveDisPerFrame", t.MoveDisPerFrame);
  t.PlayerMoveAcceleration = p.value("PlayerMoveAcceleration", t.PlayerMoveAcceleration);
  t.PlayerMoveAniSpeed = p.value("PlayerMoveAniSpeed", t.PlayerMoveAniSpeed);
  t.OffsetOfDesAndMaster = p.value("OffsetOfDesAndMaster", t.OffsetOfDesAndMaster);
  t.OffsetOfPetAndMaster = p.value("OffsetOfPetAndMaster", t.OffsetOfPetAndMaster);
  t.m_fSyncPosTime = p.value("m_fSyncPosTime", t.m_fSyncPosTime);
  t.IsCanJoyStickUntilAutoGoto = p.value("IsCanJoyStickUntilAutoGoto", t.IsCanJoyStickUntilAutoGoto);
  t.CheckCameraCanViewLength = p.value("CheckCameraCanViewLength", t.CheckCameraCanViewLength);
  t.CheckCameraCanViewBound = p.value("CheckCameraCanViewBound", t.CheckCameraCanViewBound);
  t.TapMaxDuration = p.value("TapMaxDuration", t.TapMaxDuration);
  t.TapMaxDeltaMovement = p.value("TapMaxDeltaMovement", t.TapMaxDeltaMovement);
  t.m_fPanCheckMoveValue = p.value("m_fPanCheckMoveValue", t.m_fPanCheckMoveValue);
  t.m_fUIPenetrate_x = p.value("m_fUIPenetrate_x", t.m_fUIPenetrate_x);
  t.m_fUIPenetrate_y = p.value("m_fUIPenetrate_y", t.m_fUIPenetrate_y);
  // Materials and animator controllers are built from their descriptions here and now; without the
  // key the field is not touched.
  if (auto it = p.find("hologramMat"); it != p.end()) t.hologramMat = engine::MaterialFromDescription(*it);
  ReferAnimator(p, "m_CameraMoveAnimator", t.m_CameraMoveAnimator);
  ReferAnimator(p, "m_HomeDoorAnimator", t.m_HomeDoorAnimator);
  if (auto it = p.find("m_RuntimeAnimatorController"); it != p.end())
    t.m_RuntimeAnimatorController = engine::AnimatorController::FromDescription(*it);
  t.OwnPlayerLeaveHomeDoorOpenTime = p.value("OwnPlayerLeaveHomeDoorOpenTime", t.OwnPlayerLeaveHomeDoorOpenTime);
  t.OwnPlayerLeaveHomeAniTime = p.value("OwnPlayerLeaveHomeAniTime", t.OwnPlayerLeaveHomeAniTime);
}

// One area effect; null for an entry that is no object (the holder keeps the gap).
std::shared_ptr<AreaEffectConfig> ReadAreaEffect(const json& c) {
  // Null stands for a gap and is passed on as it is, so code that goes through the configs has to
  // expect null entries.
  if (!c.is_object()) return nullptr;
  auto config = std::make_shared<AreaEffectConfig>();
  config->m_StartDelayTime = c.value("m_StartDelayTime", config->m_StartDelayTime);
  config->m_StartParam = c.value("m_StartParam", config->m_StartParam);
  config->m_StopDelayTime = c.value("m_StopDelayTime", config->m_StopDelayTime);
  config->m_StopParam = c.value("m_StopParam", config->m_StopParam);
  // The callback keeps a reference into the heap-allocated config. Moving the shared_ptr around,
  // or growing the vector that holds it, does not move that field.
  ReferAnimator(c, "m_EffectAnimator", config->m_EffectAnimator);
  return config;
}

}  // namespace

void RegisterTownComponentTypes() {
  // The town with the fields the scene sets, under their own names; objects as {"ref": path}.
  engine::ComponentTypes::Register("GameTownSceneControl", [](GameObject& o, const json& p) -> Component* {
    auto* t = o.AddComponent<GameTownSceneControl>();
    ReadTownControl(p, *t);
    return t;
  });
  // {"hologramMat": material}
  engine::ComponentTypes::Register("GameTownShaderControl", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<GameTownShaderControl>();
    if (auto it = p.find("hologramMat"); it != p.end()) c->hologramMat = engine::MaterialFromDescription(*it);
    return c;
  });
  // {"m_Configs": [{"m_EffectAnimator": ref, "m_StartDelayTime", "m_StartParam", "m_StopDelayTime",
  //  "m_StopParam"} or null]}
  engine::ComponentTypes::Register("AreaEffectConfigObj", [](GameObject& o, const json& p) -> Component* {
    auto* holder = o.AddComponent<AreaEffectConfigObj>();
    std::vector<std::shared_ptr<AreaEffectConfig>> configs;
    // Every array element adds one entry, so indexes match the scene file: [a, null, b] gives
    // three entries with b at index 2.
    if (auto it = p.find("m_Configs"); it != p.end() && it->is_array())
      for (const auto& c : *it) configs.push_back(ReadAreaEffect(c));
    // This is called even when m_Configs is absent or is no array; the holder then gets an empty
    // list.
    holder->SetConfigs(std::move(configs));
    return holder;
  });
  // {"highlight_obj": ref}
  engine::ComponentTypes::Register("HighLightHelper", [](GameObject& o, const json& p) -> Component* {
    auto* h = o.AddComponent<HighLightHelper>();
    // `h` belongs to the object, so the field is still at the same address when the reference is
    // resolved after this maker returns.
    ReferObject(p, "highlight_obj", h->highlight_obj);
    return h;
  });
}
