/*
 * Registers the two on-screen stick classes and the merged input class with the Lua state, from
 * member pointers and small lambdas. CustomJoystick names SimpleJoystick as its base, so the base
 * is bound first. The closing block works directly on the Lua stack and needs the Joyra table,
 * which the VzInputManager binding names as its scope, so it has to stay last.
 */
#include "scene/bind/JoystickBind.h"

#include "engine/script/VectorValues.h"

#include "engine/script/Bind.h"
#include "scene/SimpleJoystick.h"
#include "ui/bind/PointerEventValues.h"

#include <string>

using engine::script::Class;
using Joyra::CustomJoystick;
using Joyra::SimpleJoystick;
using Joyra::VzInputManager;

void BindJoysticks(lua_State* L) {
  using S = SimpleJoystick;
  // The pointer lambdas take the event by value, so a handler that assigns to its event changes
  // this local copy alone.
  Class<SimpleJoystick, engine::Component>(L, "SimpleJoystick")
      .Method("SetBaseImageOffset", &S::SetBaseImageOffset)
      .Method("SetHideOnReleaseState", &S::SetHideOnReleaseState)
      .Method("SetCanClick", &S::SetCanClick)
      .Method(
          "OnPointerDown", +[](S& s, engine::PointerEventData e) { s.OnPointerDown(e); })
      .Method(
          "OnDrag", +[](S& s, engine::PointerEventData e) { s.OnDrag(e); })
      .Method(
          "OnPointerUp", +[](S& s, engine::PointerEventData e) { s.OnPointerUp(e); })
      .Method(
          "OnPointerExit", +[](S& s, engine::PointerEventData e) { s.OnPointerExit(e); })
      .Field("MovementRange", &S::MovementRange)
      .Field("HideOnRelease", &S::HideOnRelease)
      .Field("MoveBase", &S::MoveBase)
      .Field("SnapsToFinger", &S::SnapsToFinger)
      .Field("JoystickBase", &S::JoystickBase)
      .Field("Stick", &S::Stick)
      .Field("ClickBG", &S::ClickBG)
      .Field("IsPanCheckMode", &S::IsPanCheckMode)
      .Field("CanUIPenetrate", &S::CanUIPenetrate)
      .Field("TouchZone", &S::TouchZone)
      .Field("CurrentEventCamera", &S::CurrentEventCamera);
  using C = CustomJoystick;
  Class<CustomJoystick, SimpleJoystick>(L, "CustomJoystick")
      .Method(
          "OnDrag", +[](C& c, engine::PointerEventData e) { c.OnDrag(e); })
      .Field("ignorePower", &C::ignorePower)
      .Field("partNum", &C::partNum)
      .Field("useAngleOffset", &C::useAngleOffset)
      .Field("AngleOffset", &C::AngleOffset);
  // GetAxis is overloaded on its arguments: a name alone, or a name and the raw flag.
  Class<VzInputManager>(L, "VzInputManager", "Joyra")
      .Static("GetAxis", engine::script::Overload(
                             +[](const std::string& name) { return VzInputManager::GetAxis(name); },
                             +[](const std::string& name, bool raw) { return VzInputManager::GetAxis(name, raw); }))
      .Static("GetAxisRaw", &VzInputManager::GetAxisRaw)
      .Static("GetButton", &VzInputManager::GetButton)
      .Static("GetButtonDown", &VzInputManager::GetButtonDown)
      .Static("GetButtonUp", &VzInputManager::GetButtonUp)
      .Static("AxisExists", &VzInputManager::AxisExists)
      .Static("ButtonExists", &VzInputManager::ButtonExists);
  // The sticks live in the namespace Joyra too: Joyra.SimpleJoystick is the same class as SimpleJoystick.
  lua_getglobal(L, "Joyra");
  // Each pass pushes one global and lua_setfield pops it again, so Joyra is back on top for the
  // next name.
  for (const char* name : {"SimpleJoystick", "CustomJoystick"}) {
    lua_getglobal(L, name);
    // With the class on top of the stack, Joyra sits at index -2.
    lua_setfield(L, -2, name);
  }
  // Takes Joyra off as well, which leaves the stack as it was before the block.
  lua_pop(L, 1);
}
