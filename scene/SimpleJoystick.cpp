/*
 * Turns pointer events on a UI stick into two virtual axis values. A press or drag places the knob
 * under the finger, limits its distance from the travel centre `_intermediateStickPosition`, and
 * writes the offset divided by the range to the axes; a release puts everything back to rest. The
 * derived sticks let the base class do this first, then read the axes back and overwrite them with
 * a reshaped value. Awake() must run before any input, since it caches the transforms and the rest
 * positions that the other methods use.
 */
#include "scene/SimpleJoystick.h"

#include "engine/canvas/EventSystem.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace Joyra {

namespace {
bool Has(ControlMovementDirection set, ControlMovementDirection axis) {
  return (static_cast<int32_t>(set) & static_cast<int32_t>(axis)) != 0;
}

using Kind = engine::ExecuteEvents::Kind;

// Hands `kinds` to the UI beneath the stick: the first object under the pointer, after the pointer's current
// hit, whose name differs from that hit's.
void PassBelow(engine::PointerEventData& data, std::initializer_list<Kind> kinds) {
  engine::EventSystem* events = engine::EventSystem::current();
  engine::GameObject* current = data.pointerCurrentRaycast.gameObject.Get();
  if (!events || !current) return;
  std::vector<engine::RaycastResult> hits;
  events->RaycastAll(data, hits);
  // Stays false until the current hit is reached, so objects above it are passed over. Later hits
  // with the same name are skipped too, and just one object receives the events. Nothing is sent
  // if the current hit is not in the list.
  bool after = false;
  for (const engine::RaycastResult& hit : hits) {
    engine::GameObject* o = hit.gameObject.Get();
    if (!o) continue;
    if (!after) {
      after = o == current;
    } else if (o->Name() != current->Name()) {
      for (Kind kind : kinds) engine::ExecuteEvents::Send(o, data, kind);
      return;
    }
  }
}
}  // namespace

void SimpleJoystick::Awake() {
  // The transforms come first because SetBaseImageOffset() skips those that are null, and it is
  // what records the rest positions.
  _baseTransform = JoystickBase ? &JoystickBase->rectTransform() : nullptr;
  _stickTransform = Stick ? &Stick->rectTransform() : nullptr;
  SetBaseImageOffset(BaseImageOffset);
  // Worked out once, so `MovementRange` has to be set before this point. A range of 50 gives 0.02.
  _oneOverMovementRange = 1.f / MovementRange;
  if (HideOnRelease) Hide(true);
}

// The axes are created on the first enable and kept afterwards. The manager is given raw pointers,
// which OnDisable() takes back.
void SimpleJoystick::OnEnable() {
  if (!HorizintalAxis) HorizintalAxis = std::make_unique<VirtualAxis>(HorizontalAxisName);
  if (!VerticalAxis) VerticalAxis = std::make_unique<VirtualAxis>(VerticalAxisName);
  VzInputManager::RegisterVirtualAxis(HorizintalAxis.get());
  VzInputManager::RegisterVirtualAxis(VerticalAxis.get());
}

void SimpleJoystick::OnDisable() {
  VzInputManager::UnregisterVirtualAxis(HorizintalAxis.get());
  VzInputManager::UnregisterVirtualAxis(VerticalAxis.get());
  // Disabling in mid-drag must not leave the stick deflected. The null argument means there is no
  // event to pass to the UI beneath.
  Release(nullptr);
}

void SimpleJoystick::SetBaseImageOffset(engine::Vector2 offset) {
  BaseImageOffset = offset;
  if (_stickTransform) {
    // The offset is added to the present position, so calls add up: (10, 0) given twice moves the
    // stick by 20.
    _initialStickPosition = _stickTransform->anchoredPosition() + offset;
    _intermediateStickPosition = _initialStickPosition;
    _stickTransform->SetAnchoredPosition(_initialStickPosition);
  }
  if (_baseTransform) {
    _initialBasePosition = _baseTransform->anchoredPosition() + offset;
    _baseTransform->SetAnchoredPosition(_initialBasePosition);
  }
}

void SimpleJoystick::SetCanClick(bool canClick) {
  if (IsPanCheckMode) m_CanClick = canClick;
}

void SimpleJoystick::Hide(bool hide) {
  if (JoystickBase) JoystickBase->GetGameObject().SetActive(!hide);
  if (Stick) Stick->GetGameObject().SetActive(!hide);
  // Hiding withdraws the permission in pan-check mode, so SetCanClick(true) is needed again before
  // the next input.
  if (hide && IsPanCheckMode) m_CanClick = false;
}

void SimpleJoystick::SetAxes(engine::Vector2 value) {
  if (HorizintalAxis) HorizintalAxis->Update(value.x);
  if (VerticalAxis) VerticalAxis->Update(value.y);
}

bool SimpleJoystick::PlaceAt(engine::RectTransform* rect, engine::Vector2 screen) const {
  engine::Vector3 world{0.f};
  if (!rect ||
      !engine::RectTransform::ScreenPointToWorldPointInRectangle(*rect, screen, CurrentEventCamera.Get(), world))
    return false;
  rect->GetTransform().SetPosition(world);
  return true;
}

void SimpleJoystick::Snap(engine::PointerEventData& data) {
  m_isOnPointerDown_SnapsToFinger = true;
  // The camera is stored before PlaceAt(), which projects the screen point through it. An event
  // without a camera keeps the previous one.
  if (data.pressEventCamera) CurrentEventCamera = data.pressEventCamera;
  PlaceAt(_baseTransform, data.position);
  PlaceAt(_stickTransform, data.position);
  // The centre is read back after the move, so the stick starts with no deflection wherever the
  // finger lands.
  if (_stickTransform) _intermediateStickPosition = _stickTransform->anchoredPosition();
}

void SimpleJoystick::OnPointerDown(engine::PointerEventData& data) {
  // Comes before the block test, so a blocked stick still lets presses through.
  if (CanUIPenetrate) PassBelow(data, {Kind::Down, Kind::Click});
  if (Blocked()) return;
  if (SnapsToFinger) {
    Snap(data);
  } else {
    // The call is virtual, so a derived stick also applies its own shaping to the press.
    OnDrag(data);
  }
  if (HideOnRelease) Hide(false);
}

void SimpleJoystick::OnDrag(engine::PointerEventData& data) {
  if (Blocked()) return;
  if (HideOnRelease) Hide(false);
  // Covers a drag whose press did not snap, for example one that was blocked when the finger went
  // down and allowed afterwards.
  if (SnapsToFinger && !m_isOnPointerDown_SnapsToFinger) Snap(data);
  if (data.pressEventCamera) CurrentEventCamera = data.pressEventCamera;
  if (!_stickTransform) return;
  PlaceAt(_stickTransform, data.position);
  engine::Vector2 knob = _stickTransform->anchoredPosition();
  engine::Vector2& centre = _intermediateStickPosition;
  // An axis that is not allowed is pinned to the centre before the length is measured, so movement
  // along it doesn't use up the range.
  if (!Has(JoystickMoveAxis, ControlMovementDirection::Horizontal)) knob.x = centre.x;
  if (!Has(JoystickMoveAxis, ControlMovementDirection::Vertical)) knob.y = centre.y;
  engine::Vector2 d = knob - centre;
  float length = glm::length(d);
  // With range 50, centre (0, 0) and the finger at (80, 0), the excess is 30. A following base
  // moves by (30, 0) together with the centre, and the knob stays at 80; otherwise the knob is
  // pulled back to (50, 0). Both ways the axis value is 50 * 0.02 = 1. `centre` is a reference, so
  // the shift lasts into the next drag event.
  if (length > MovementRange) {
    if (MoveBase && SnapsToFinger) {
      engine::Vector2 shift = d / length * (length - MovementRange);
      if (_baseTransform) _baseTransform->SetAnchoredPosition(_baseTransform->anchoredPosition() + shift);
      centre += shift;
    } else {
      knob = centre + d / length * MovementRange;
    }
  }
  _stickTransform->SetAnchoredPosition(knob);
  engine::Vector2 value = (knob - centre) * _oneOverMovementRange;
  SetAxes({std::clamp(value.x, -1.f, 1.f), std::clamp(value.y, -1.f, 1.f)});
}

void SimpleJoystick::OnPointerUp(engine::PointerEventData& data) { Release(&data); }

// Undoes whatever a drag moved: base, knob and travel centre return to rest and both axes go to 0.
// Clearing the snap flag makes the next drag snap afresh.
void SimpleJoystick::Release(engine::PointerEventData* data) {
  if (CanUIPenetrate && data) PassBelow(*data, {Kind::Up});
  if (_baseTransform) _baseTransform->SetAnchoredPosition(_initialBasePosition);
  if (_stickTransform) _stickTransform->SetAnchoredPosition(_initialStickPosition);
  _intermediateStickPosition = _initialStickPosition;
  SetAxes(engine::Vector2(0.f));
  if (HideOnRelease) Hide(true);
  m_isOnPointerDown_SnapsToFinger = false;
}

// Only forwards the event. The stick is not released, so a finger may leave it and keep steering.
void SimpleJoystick::OnPointerExit(engine::PointerEventData& data) {
  if (CanUIPenetrate) PassBelow(data, {Kind::Exit});
}

// True for 4 or 8, false for 0, 6 or -4.
void CustomJoystick::Start() { usePartMode = partNum >= 1 && partNum % 4 == 0; }

void CustomJoystick::OnDrag(engine::PointerEventData& data) {
  if (!GetGameObject().ActiveInHierarchy()) return;
  SimpleJoystick::OnDrag(data);
  // Without `ignorePower` the base class's proportional values stand, and the angle offset is not
  // applied either.
  if (!ignorePower) return;
  engine::Vector2 v{HorizontalValue(), VerticalValue()};
  if (useAngleOffset && AngleOffset != 0) {
    float a = AngleOffset * engine::kDeg2Rad;
    // A counterclockwise turn: with an offset of 90 degrees, (1, 0) becomes (0, 1).
    v = {v.x * std::cos(a) - v.y * std::sin(a), v.y * std::cos(a) + v.x * std::sin(a)};
  }
  // Drops the strength and keeps the direction: (0.3, 0.4) becomes (0.6, 0.8).
  SetAxes(engine::math::Normalize(v));
}

void SensitiveJoystick::OnDrag(engine::PointerEventData& data) {
  SimpleJoystick::OnDrag(data);
  if (!isSensitivity) return;
  // The curve sees only the magnitude and the sign is put back afterwards, so it needs to cover
  // just 0 to 1 and both directions respond alike. If it gives 0.25 at 0.5, an axis at -0.5
  // becomes -0.25.
  auto shape = [this](float v) { return (v < 0 ? -1.f : 1.f) * SensitivityCurve.Evaluate(std::fabs(v)); };
  SetAxes({shape(HorizontalValue()), shape(VerticalValue())});
}

}  // namespace Joyra
