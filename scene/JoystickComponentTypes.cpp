/*
 * Registers makers that turn a stick's JSON description into a component. Each maker adds the
 * component first and then uses its current field values as fallbacks, so a missing key keeps the
 * component's own default. The three stick types share RegisterStick and ReadStick, while the pan
 * joystick has its own maker. Image links are handed to SceneFile::ReferTo with a callback that
 * fills in the field.
 */
#include "scene/JoystickComponentTypes.h"

#include "engine/core/JsonValues.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "scene/SimpleJoystick.h"
#include "scene/UI_Joystick_Ctrl.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::SceneFile;
using nlohmann::json;
using namespace Joyra;

// A positive number, else the fallback (a value that is no positive number is logged).
float Positive(const json& p, const char* key, float fallback, const GameObject& o) {
  // A missing key yields the fallback, which then passes the same test. For 0 or -5 the error is
  // logged and the fallback is returned. Text in place of a number makes value() throw.
  float v = p.value(key, fallback);
  if (v > 0) return v;
  engine::LogError("object \"{}\": {} {} is not positive", o.Name(), key, v);
  return fallback;
}

// {"MovementRange", "HorizontalAxisName", "VerticalAxisName", "HideOnRelease", "MoveBase", "SnapsToFinger",
//  "JoystickMoveAxis" (1 horizontal, 2 vertical, 3 both), "JoystickBase": ref, "Stick": ref, "IsPanCheckMode",
//  "CanUIPenetrate", "BaseImageOffset": [x, y]}
void ReadStick(SimpleJoystick& s, GameObject& o, const json& p) {
  s.MovementRange = Positive(p, "MovementRange", s.MovementRange, o);
  s.HorizontalAxisName = p.value("HorizontalAxisName", s.HorizontalAxisName);
  s.VerticalAxisName = p.value("VerticalAxisName", s.VerticalAxisName);
  s.HideOnRelease = p.value("HideOnRelease", s.HideOnRelease);
  s.MoveBase = p.value("MoveBase", s.MoveBase);
  s.SnapsToFinger = p.value("SnapsToFinger", s.SnapsToFinger);
  // Read as an int so that the range is checked before the cast: 0 or 4 is logged and the current
  // axis setting stays, and no value outside 1 to 3 reaches the enum.
  int axes = p.value("JoystickMoveAxis", static_cast<int>(s.JoystickMoveAxis));
  if (axes >= 1 && axes <= 3) s.JoystickMoveAxis = static_cast<ControlMovementDirection>(axes);
  else engine::LogError("object \"{}\": JoystickMoveAxis {} is out of range", o.Name(), axes);
  s.IsPanCheckMode = p.value("IsPanCheckMode", s.IsPanCheckMode);
  s.CanUIPenetrate = p.value("CanUIPenetrate", s.CanUIPenetrate);
  s.BaseImageOffset = engine::json::Vec2(p, "BaseImageOffset", s.BaseImageOffset);
  // The callbacks capture this Ref by value, not the reference s, and test it before writing,
  // because they can outlive this call.
  engine::Ref<SimpleJoystick> stick(&s);
  SceneFile::ReferTo<engine::Image>(p, "JoystickBase", [stick](engine::Image* i) {
    if (stick) stick->JoystickBase = i;
  });
  SceneFile::ReferTo<engine::Image>(p, "Stick", [stick](engine::Image* i) {
    if (stick) stick->Stick = i;
  });
}

// One maker body for all the stick types. The constexpr branches are compiled just for the named
// type, so the other types need no such fields. The type match is exact: a class derived from
// CustomJoystick would not read ignorePower and the rest unless the test names it too.
template <class T>
void RegisterStick(const char* name) {
  engine::ComponentTypes::Register(name, [](GameObject& o, const json& p) -> Component* {
    auto* s = o.AddComponent<T>();
    ReadStick(*s, o, p);
    if constexpr (std::is_same_v<T, CustomJoystick>) {
      s->ignorePower = p.value("ignorePower", s->ignorePower);
      s->partNum = p.value("partNum", s->partNum);
      s->useAngleOffset = p.value("useAngleOffset", s->useAngleOffset);
      s->AngleOffset = p.value("AngleOffset", s->AngleOffset);
    }
    if constexpr (std::is_same_v<T, SensitiveJoystick>) s->isSensitivity = p.value("isSensitivity", s->isSensitivity);
    return s;
  });
}

}  // namespace

void RegisterJoystickComponentTypes() {
  RegisterStick<SimpleJoystick>("SimpleJoystick");
  RegisterStick<CustomJoystick>("CustomJoystick");
  RegisterStick<SensitiveJoystick>("SensitiveJoystick");
  // {"m_eMode" (0 fixed, 1 free, 2 follow), "m_HideTime", "m_Radium", "Image_Bg", "Image_Fg", "Image_Point": refs}
  engine::ComponentTypes::Register("UI_Joystick_Ctrl", [](GameObject& o, const json& p) -> Component* {
    auto* c = o.AddComponent<UI_Joystick_Ctrl>();
    int mode = p.value("m_eMode", static_cast<int>(c->m_eMode));
    if (mode >= 0 && mode <= 2) c->m_eMode = static_cast<JoystickModeEnum>(mode);
    else engine::LogError("object \"{}\": m_eMode {} is out of range", o.Name(), mode);
    // A negative time is raised to 0 without a message, so -1 becomes 0; a radius that is not
    // positive is logged and replaced by the default instead.
    c->m_HideTime = std::max(0.f, p.value("m_HideTime", c->m_HideTime));
    c->m_Radium = Positive(p, "m_Radium", c->m_Radium, o);
    engine::Ref<UI_Joystick_Ctrl> ctrl(c);
    SceneFile::ReferTo<engine::Image>(p, "Image_Bg", [ctrl](engine::Image* i) {
      if (ctrl) ctrl->Image_Bg = i;
    });
    SceneFile::ReferTo<engine::Image>(p, "Image_Fg", [ctrl](engine::Image* i) {
      if (ctrl) ctrl->Image_Fg = i;
    });
    SceneFile::ReferTo<engine::Image>(p, "Image_Point", [ctrl](engine::Image* i) {
      if (ctrl) ctrl->Image_Point = i;
    });
    return c;
  });
}
