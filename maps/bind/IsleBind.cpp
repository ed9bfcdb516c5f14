/*
 * Registers the isle scene's control and the screen component that lends its arrows. Scene-wide
 * functions, such as the gesture handlers, are bound as statics, while players and animations are
 * handled through the instance. Scripts borrow an arrow with GetPointer and hand it back with
 * ReleasePointer.
 */
#include "maps/bind/IsleBind.h"

#include "engine/core/GameObject.h"
#include "engine/script/Bind.h"
#include "engine/script/VectorValues.h"
#include "engine/world/Camera.h"
#include "maps/IsleOfConquestSceneControl.h"
#include "maps/UIIsleCtrl.h"

#include <functional>
#include <string>
#include <vector>

using engine::GameObject;
using engine::script::Class;
using engine::script::Overload;
using Isle = IsleOfConquestSceneControl;

void BindIsle(lua_State* L) {
  // Instance has a setter as well, so scripts can replace it, whereas the two time constants have
  // a getter alone and stay read-only. MovePlayer takes the player's id as a string, but
  // PlayPlayerAnime takes it as an integer.
  Class<Isle, SceneCharCtrl>(L, "IsleOfConquestSceneControl")
      .StaticProperty("Instance", &Isle::Instance, &Isle::SetInstance)
      .StaticProperty(
          "ANIM_FADETIME", +[] { return Isle::ANIM_FADETIME; })
      .StaticProperty(
          "MIN_TURNAROUND_TIME", +[] { return Isle::MIN_TURNAROUND_TIME; })
      .Static("Lua_InitSceneBound", &Isle::Lua_InitSceneBound)
      .Static("Lua_GetRandomHeight", &Isle::Lua_GetRandomHeight)
      .Static("Lua_CameraFollowTarget", &Isle::Lua_CameraFollowTarget)
      .Static(
          "Lua_RegisterGestureEventHandlers",
          +[](std::function<void(GameObject*)> tap, std::function<void(float, float)> pan,
              std::function<void(float, float)> panComplete) {
            // The three callbacks arrive by value, so they are moved on and not copied again.
            Isle::Lua_RegisterGestureEventHandlers(std::move(tap), std::move(pan), std::move(panComplete));
          })
      .Static("Lua_ClearGestureEventHandlers", &Isle::Lua_ClearGestureEventHandlers)
      .Method("CreatePlayer", &Isle::CreatePlayer)
      .Method(
          "MovePlayer", +[](Isle& isle, std::string id, std::vector<float> path,
                            std::function<void()> onFinish) { isle.MovePlayer(id, path, std::move(onFinish)); })
      .Method("PlayPlayerAnime",
              Overload(
                  +[](Isle& isle, int id, AnimType anim) { isle.PlayPlayerAnime(id, anim); },
                  +[](Isle& isle, int id, AnimType anim, bool stopDie) { isle.PlayPlayerAnime(id, anim, stopDie); }))
      .Method("IsInFrustum", &Isle::IsInFrustum)
      .Method("SetPointerRot", &Isle::SetPointerRot)
      .Method(
          "Clear", +[](Isle& isle) { isle.Clear(); })
      .Property("UiCamera", &Isle::UiCamera)
      .Field("UpdateFun", &Isle::UpdateFun)
      .Field("WalkSpeed", &Isle::WalkSpeed)
      .Field("DragSpeed", &Isle::DragSpeed);
  // The component's parent, prefab and scroll references are not registered, so these entries give
  // scripts no way to set them.
  Class<UIIsleCtrl>(L, "UIIsleCtrl")
      .Method("GetPointer", &UIIsleCtrl::GetPointer)
      .Method("ReleasePointer", &UIIsleCtrl::ReleasePointer)
      .Field("CellScrolledAction", &UIIsleCtrl::CellScrolledAction);
}
