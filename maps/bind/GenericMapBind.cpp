/*
 * Registers the generic map scene's control with Lua: the tap and pan callbacks, the camera
 * control and the model root.
 */
#include "maps/bind/GenericMapBind.h"

#include "engine/core/GameObject.h"
#include "engine/script/Bind.h"
#include "maps/GenericMapSceneCtrl.h"

#include <functional>
#include <memory>

using engine::GameObject;
using engine::script::Class;

void BindGenericMap(lua_State* L) {
  using C = GenericMapSceneCtrl;
  Class<C, engine::Component>(L, "GenericMapSceneCtrl")
      .Method(
          "SetRayActions", +[](C& c, std::function<void(GameObject*)> tap,
                               std::function<void(float, float)> pan) { c.SetRayActions(tap, pan); })
      .Property(
          "CameraCtrl", +[](C& c) { return c.CameraCtrl; },
          +[](C& c, std::shared_ptr<MapCameraCtrl> ctrl) { c.CameraCtrl = std::move(ctrl); })
      .Property(
          "ModelRoot", +[](C& c) { return c.ModelRoot.Get(); }, +[](C& c, GameObject* o) { c.ModelRoot = o; });
}
