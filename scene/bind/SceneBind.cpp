/*
 * Registers the scene runtime with Lua: enums, the animation controller, the actor, the camera
 * module and the role expressions, plus the map camera, doll and joystick groups bound elsewhere.
 * BindScene is the entry and calls the parts one after another on the same lua_State. Animation
 * controllers stay owned by their actor, and scripts only get pointers to them. The camera module
 * is not an object for scripts but a table of statics, and each access looks the current module up
 * again through Module().
 */
#include "scene/bind/SceneBind.h"

#include "engine/script/VectorValues.h"

#include "scene/bind/DollBind.h"
#include "scene/bind/JoystickBind.h"
#include "scene/bind/MapCameraBind.h"

#include "engine/audio/AudioSource.h"
#include "engine/script/Bind.h"
#include "frame/ModuleName.h"
#include "frame/PoolCtrl.h"
#include "frame/bind/GameModuleBind.h"
#include "scene/AnimationCtrl.h"
#include "scene/CameraModule.h"
#include "scene/OrvoActorCtrl.h"
#include "scene/RoleExpressionCtrl.h"

#include <stdexcept>
#include <utility>
#include <vector>

using engine::WrapMode;
using engine::script::Class;
using engine::script::Enum;
using engine::script::Overload;

namespace {

// Finds the running camera module for one call. The pointer from lock() is a temporary that ends
// with the statement, so the returned reference keeps nothing alive: use it at once and don't
// store it. A dynamic_cast of null gives null, so an absent module and one of another type both
// end in the same exception.
CameraModule& Module() {
  auto* module = dynamic_cast<CameraModule*>(ICameraModule::Find().lock().get());
  if (!module) throw std::runtime_error("no camera module");
  return *module;
}

// Builds the AnimType and RootType tables by index and WrapMode by its constants. The index is the
// value scripts get, so the order of the names has to follow the C++ enums.
void BindEnums(lua_State* L) {
  std::vector<std::pair<const char*, double>> kinds;
  static std::vector<std::string> names;  // the enumerator names outlive the call
  // Without this a second run, for instance for another Lua state, would append its names after
  // those of the first.
  names.clear();
  // The names are complete before the next loop takes pointers to their text. In a single loop,
  // push_back could move the strings to new storage and leave earlier c_str() pointers dangling.
  for (int i = 0; i < kAnimTypeCount; ++i) names.push_back(AnimTypeName(static_cast<AnimType>(i)));
  for (int i = 0; i < kAnimTypeCount; ++i) kinds.emplace_back(names[static_cast<size_t>(i)].c_str(), i);
  engine::script::detail::BindEnum(L, "AnimType", nullptr, kinds);

  std::vector<std::pair<const char*, double>> roots;
  // The position in this list is the value: ROOT is 0, SOCKET_001 is 7, SOCKET_020 is 26 and
  // COLLIDER is 29. The array is sized by kRootTypeCount, so a name too many does not compile, but
  // a name too few leaves a null pointer at the end that the loop below would pass on.
  static const char* const kRootEnum[kRootTypeCount] = {
      "ROOT",       "BODY",       "SHADOW",     "SALARM",     "CHEST",      "CAST",       "HEAD",       "SOCKET_001",
      "SOCKET_002", "SOCKET_003", "SOCKET_004", "SOCKET_005", "SOCKET_006", "SOCKET_007", "SOCKET_008", "SOCKET_009",
      "SOCKET_010", "SOCKET_011", "SOCKET_012", "SOCKET_013", "SOCKET_014", "SOCKET_015", "SOCKET_016", "SOCKET_017",
      "SOCKET_018", "SOCKET_019", "SOCKET_020", "NAME_01",    "ROOT_BUFF",  "COLLIDER"};
  for (int i = 0; i < kRootTypeCount; ++i) roots.emplace_back(kRootEnum[i], i);
  engine::script::detail::BindEnum(L, "RootType", nullptr, roots);

  // Here each name is paired with its C++ constant, so the order of the lines has no effect on the
  // values.
  Enum<WrapMode>(L, "WrapMode",
                 {{"Default", WrapMode::Default},
                  {"Once", WrapMode::Once},
                  {"Loop", WrapMode::Loop},
                  {"ClampForever", WrapMode::ClampForever}});
}

void BindAnimationCtrl(lua_State* L) {
  // The CallAnim forms differ in the number of arguments: kind; kind and se; kind, fade, wrap and
  // se; or those four with speed put in before se. So (k, 0.2, w, true) plays without a given
  // speed and (k, 0.2, w, 1.5, true) passes 1.5 as the speed. There is no form with three
  // arguments.
  Class<AnimationCtrl>(L, "AnimationCtrl")
      // A controller for an actor is the actor's own (made when it has none): scripts hold no native objects.
      .Constructor(+[](OrvoActorCtrl* actor) -> AnimationCtrl* {
        // Has to come before the next line, which dereferences the actor.
        if (!actor) throw std::runtime_error("AnimationCtrl needs an actor");
        // Gives out the address of the actor's controller and no copy. The script does not own it,
        // and it is gone once the actor drops it.
        return &actor->EnsureAnimCtrl();
      })
      .Field("fFadeTime", &AnimationCtrl::fFadeTime)
      .Method("SetAnimNames", &AnimationCtrl::SetAnimNames)
      .Method("SetAnimName", &AnimationCtrl::SetAnimName)
      .Method("CallAnim", Overload(
                              +[](AnimationCtrl& c, AnimType k) { return c.CallAnim(k); },
                              +[](AnimationCtrl& c, AnimType k, bool se) { return c.CallAnim(k, se); },
                              +[](AnimationCtrl& c, AnimType k, float fade, WrapMode w, bool se) {
                                return c.CallAnim(k, fade, w, se);
                              },
                              +[](AnimationCtrl& c, AnimType k, float fade, WrapMode w, float speed, bool se) {
                                return c.CallAnim(k, fade, w, speed, se);
                              }))
      .Method("CallAnimWithTime", &AnimationCtrl::CallAnimWithTime)
      .Method("PlaySpeIdle", &AnimationCtrl::PlaySpeIdle)
      .Method("PlayGetHeroAnim", &AnimationCtrl::PlayGetHeroAnim)
      .Method("Stop", Overload(
                          +[](AnimationCtrl& c) { c.Stop(); }, +[](AnimationCtrl& c, AnimType k) { c.Stop(k); }))
      .Method("GetAnimLength", &AnimationCtrl::GetAnimLength)
      .Method("GetRemainLength", &AnimationCtrl::GetRemainLength)
      .Method("IsPlayingAnim", &AnimationCtrl::IsPlayingAnim)
      .Method("IsPlaying", &AnimationCtrl::IsPlaying)
      .Method("SetAnimSpeed", &AnimationCtrl::SetAnimSpeed)
      .Method("Sample", &AnimationCtrl::Sample)
      .Method("Pause", &AnimationCtrl::Pause);
}

void BindActor(lua_State* L) {
  using GameBase::PoolCtrl;
  // Initialize with two integers sets up the actor, formation first and force second; with one
  // boolean it runs the pool's version. That call is qualified with PoolCtrl, so it goes straight
  // to the base implementation without virtual dispatch.
  Class<OrvoActorCtrl, PoolCtrl>(L, "OrvoActorCtrl")
      // Scripts write back the actor's own controller (nothing changes) or nil (it is dropped); a controller
      // belongs to one actor, so another actor's is refused.
      .Property(
          "m_kAnimCtrl", &OrvoActorCtrl::AnimCtrl,
          +[](OrvoActorCtrl& a, AnimationCtrl* ctrl) {
            // Also covers nil written to an actor that has no controller, since both sides are
            // null then.
            if (ctrl == a.AnimCtrl()) return;
            // The actor's own controller has already returned above, so a non-null pointer here is
            // a different one. Throwing before the drop leaves the actor's controller in place.
            if (ctrl)
              throw std::invalid_argument("OrvoActorCtrl.m_kAnimCtrl: that controller belongs to another actor");
            // Reached only with nil while the actor still has a controller.
            a.DropAnimCtrl();
          })
      .Field("ForceID", &OrvoActorCtrl::ForceID)
      .Field("FormationID", &OrvoActorCtrl::FormationID)
      .Method("Initialize", Overload(
                                +[](OrvoActorCtrl& a, int formation, int force) { a.Initialize(formation, force); },
                                +[](OrvoActorCtrl& a, bool allowPause) { a.PoolCtrl::Initialize(allowPause); }))
      .Method("Release",
              Overload(
                  +[](OrvoActorCtrl& a) { a.Release(); }, +[](OrvoActorCtrl& a, float seconds) { a.Release(seconds); }))
      .Method("GetRoot", &OrvoActorCtrl::GetRoot)
      .Method("PlayAnim", Overload(
                              +[](OrvoActorCtrl& a, AnimType k) { a.PlayAnim(k); },
                              +[](OrvoActorCtrl& a, AnimType k, float fade) { a.PlayAnim(k, fade); }))
      .Method("StopAnim",
              Overload(
                  +[](OrvoActorCtrl& a) { a.StopAnim(); }, +[](OrvoActorCtrl& a, AnimType k) { a.StopAnim(k); }))
      .Method("PauseAnime", &OrvoActorCtrl::PauseAnime)
      .Method("Sample", &OrvoActorCtrl::Sample)
      .Method("IsPlayingAnim", &OrvoActorCtrl::IsPlayingAnim)
      .Method("IsPlayingAnyAnim", &OrvoActorCtrl::IsPlayingAnyAnim)
      .Method("PlaySpeIdle", &OrvoActorCtrl::PlaySpeIdle)
      .Method("Hurt", &OrvoActorCtrl::Hurt)
      .Method("Die", Overload(
                         +[](OrvoActorCtrl& a) { a.Die(); },
                         +[](OrvoActorCtrl& a, const std::string& effect) { a.Die(effect); }))
      .Method("IsDie", &OrvoActorCtrl::IsDie)
      .Method("PlayEffect", Overload(
                                +[](OrvoActorCtrl& a, const std::string& n, RootType r) { return a.PlayEffect(n, r); },
                                +[](OrvoActorCtrl& a, const std::string& n, RootType r, bool follow) {
                                  return a.PlayEffect(n, r, follow);
                                },
                                +[](OrvoActorCtrl& a, const std::string& n, RootType r, bool follow, float seconds) {
                                  return a.PlayEffect(n, r, follow, seconds);
                                }))
      .Method("Show", &OrvoActorCtrl::Show)
      .Method("Pause", &OrvoActorCtrl::Pause)
      .Method("OrthoGraphicMode", &OrvoActorCtrl::OrthoGraphicMode)
      .Method("PerspectiveMode", &OrvoActorCtrl::PerspectiveMode)
      .Method(
          "PlayVoice", +[](OrvoActorCtrl& a, VoiceType v) { return a.PlayVoice(v); })
      .Method(
          "RandomPlayVoice", +[](OrvoActorCtrl& a, VoiceType v1, VoiceType v2) { return a.RandomPlayVoice(v1, v2); });
}

// These free functions give ModuleCall something to take as a template argument. Each one fetches
// the module anew, so a replaced module is picked up on the next call and a missing one throws.
engine::Camera* GetCamera() { return Module().GetCamera(); }
void ActiveCamera(bool active) { Module().ActiveCamera(active); }
engine::Quaternion GetFinalRot() { return Module().GetFinalRot(); }
void SaveFov() { Module().SaveFov(); }
float LoadFov() { return Module().LoadFov(); }
void CreateBlackCamera() { Module().CreateBlackCamera(); }
void ShowBlackCamera(bool show) { Module().ShowBlackCamera(show); }

// GameManager.GetGameModule("CameraModule") hands scripts this class table, so they call cam:ActiveCamera(true)
// as well as CameraModule.ActiveCamera(true).
template <auto F>
int ModuleCall(lua_State* L) {
  // A colon call puts the class table at index 1 and true at index 2, while a dot call has true at
  // index 1. The wrapper takes the table away first, so F reads its arguments from the same places
  // in both cases.
  return engine::script::detail::WithoutClassTable<CameraModule, &engine::script::detail::CallOf<F>>(L);
}

// Functions are bound raw through ModuleCall because they must accept both call styles; properties
// need no such step. ParentPos, ParentRot, ParentScale, Pos and Rot go through the module's
// getters and setters, while Enable, Fov and the offsets read and write its members directly. The
// lambdas call Module() at access time, so binding works before a camera module exists, and using
// a property without one throws.
void BindCameraModule(lua_State* L) {
  Class<CameraModule> camera(L, ModuleName::Camera);
  GameModuleTable<CameraModule, &Module>::AddHooks(camera)
      .StaticRaw("GetCamera", &ModuleCall<&GetCamera>)
      .StaticRaw("ActiveCamera", &ModuleCall<&ActiveCamera>)
      .StaticRaw("GetFinalRot", &ModuleCall<&GetFinalRot>)
      .StaticRaw("SaveFov", &ModuleCall<&SaveFov>)
      .StaticRaw("LoadFov", &ModuleCall<&LoadFov>)
      .StaticRaw("CreateBlackCamera", &ModuleCall<&CreateBlackCamera>)
      .StaticRaw("ShowBlackCamera", &ModuleCall<&ShowBlackCamera>)
      .StaticProperty(
          "Enable", +[] { return Module().Enable; }, +[](bool on) { Module().Enable = on; })
      .StaticProperty(
          "ParentPos", +[] { return Module().GetParentPos(); }, +[](engine::Vector3 v) { Module().SetParentPos(v); })
      .StaticProperty(
          "ParentRot", +[] { return Module().GetParentRot(); }, +[](engine::Quaternion q) { Module().SetParentRot(q); })
      .StaticProperty(
          "ParentScale", +[] { return Module().GetParentScale(); },
          +[](engine::Vector3 v) { Module().SetParentScale(v); })
      .StaticProperty(
          "ParentPosOffset", +[] { return Module().ParentPosOffset; },
          +[](engine::Vector3 v) { Module().ParentPosOffset = v; })
      .StaticProperty(
          "Pos", +[] { return Module().GetPos(); }, +[](engine::Vector3 v) { Module().SetPos(v); })
      .StaticProperty(
          "Rot", +[] { return Module().GetRot(); }, +[](engine::Quaternion q) { Module().SetRot(q); })
      .StaticProperty(
          "RotOffset", +[] { return Module().RotOffset; }, +[](engine::Quaternion q) { Module().RotOffset = q; })
      .StaticProperty(
          "Fov", +[] { return Module().Fov; }, +[](float f) { Module().Fov = f; })
      .StaticProperty(
          "FovOffset", +[] { return Module().FovOffset; }, +[](float f) { Module().FovOffset = f; });
}

}  // namespace

// AnimationCtrl is bound ahead of OrvoActorCtrl, whose m_kAnimCtrl property hands such controllers
// to scripts. The last two registrations are small enough to stand here without a function of
// their own.
void BindScene(lua_State* L) {
  BindEnums(L);
  BindAnimationCtrl(L);
  BindActor(L);
  BindCameraModule(L);
  BindMapCameras(L);
  BindDolls(L);
  BindJoysticks(L);
  Enum<RoleExpressionType>(
      L, "RoleExpressionType",
      {{"Normal", RoleExpressionType::Normal}, {"Smile", RoleExpressionType::Smile}, {"Num", RoleExpressionType::Num}});
  Class<RoleExpressionCtrl, engine::Component>(L, "RoleExpressionCtrl")
      .Method("SetExpression", &RoleExpressionCtrl::SetExpression);
}
