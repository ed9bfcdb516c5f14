#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/canvas/EventHandlers.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Component.h"
#include "engine/world/Camera.h"
#include "scene/VzInputManager.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Joyra {

// The axes a stick may move along (bit flags).
enum class ControlMovementDirection : int32_t { Horizontal = 1, Vertical = 2, Both = 3 };

// An on-screen stick on a UI object: the knob follows the finger within `MovementRange` of its travel centre
// and writes the two named virtual axes in [-1, 1]. With `SnapsToFinger` base and knob jump to the finger on
// press, and with `MoveBase` the base follows a finger that drags beyond the range.
class SimpleJoystick : public engine::Component,
                       public engine::PointerDownHandler,
                       public engine::PointerUpHandler,
                       public engine::PointerExitHandler,
                       public engine::DragHandler {
 public:
  const char* TypeName() const override { return "SimpleJoystick"; }

  float MovementRange = 50;
  std::string HorizontalAxisName = "Horizontal";
  std::string VerticalAxisName = "Vertical";
  bool HideOnRelease = false;
  bool MoveBase = true;
  bool SnapsToFinger = true;
  ControlMovementDirection JoystickMoveAxis = ControlMovementDirection::Both;
  engine::Ref<engine::Image> JoystickBase;
  engine::Ref<engine::Image> Stick;
  // Kept for the scripts; the stick itself never reads them.
  engine::Ref<engine::Graphic> ClickBG;
  engine::Ref<engine::RectTransform> TouchZone;
  // Input only while SetCanClick(true) allows it.
  bool IsPanCheckMode = false;
  // Presses also reach the UI beneath the stick.
  bool CanUIPenetrate = false;
  engine::Vector2 BaseImageOffset{0.f};
  engine::Ref<engine::Camera> CurrentEventCamera;

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnPointerExit(engine::PointerEventData& data) override;
  // Moves the rest positions (and base and knob) by `offset` from where they stand now.
  void SetBaseImageOffset(engine::Vector2 offset);
  void SetHideOnReleaseState(bool hide) { HideOnRelease = hide; }
  // Only in pan-check mode.
  void SetCanClick(bool canClick);
  void Hide(bool hide);

  float HorizontalValue() const { return HorizintalAxis ? HorizintalAxis->GetValue() : 0.f; }
  float VerticalValue() const { return VerticalAxis ? VerticalAxis->GetValue() : 0.f; }
  bool CanClick() const { return m_CanClick; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void SetAxes(engine::Vector2 value);

 private:
  // Base and knob to the pointer, the knob's place becoming the travel centre.
  void Snap(engine::PointerEventData& data);
  void Release(engine::PointerEventData* data);
  // Moves a rectangle's object to the screen point on its plane; false when the ray misses it.
  bool PlaceAt(engine::RectTransform* rect, engine::Vector2 screen) const;
  bool Blocked() const { return IsPanCheckMode && !m_CanClick; }

  engine::Vector2 _initialStickPosition{0.f};
  engine::Vector2 _intermediateStickPosition{0.f};
  engine::Vector2 _initialBasePosition{0.f};
  engine::RectTransform* _baseTransform = nullptr;
  engine::RectTransform* _stickTransform = nullptr;
  float _oneOverMovementRange = 0;
  std::unique_ptr<VirtualAxis> HorizintalAxis;
  std::unique_ptr<VirtualAxis> VerticalAxis;
  bool m_isOnPointerDown_SnapsToFinger = false;
  bool m_CanClick = false;
};

// A stick that reports only a direction (unit axes), optionally turned by `AngleOffset` degrees.
class CustomJoystick : public SimpleJoystick {
 public:
  const char* TypeName() const override { return "CustomJoystick"; }

  bool ignorePower = true;
  int partNum = 0;
  bool usePartMode = false;
  bool useAngleOffset = false;
  float AngleOffset = 0;

  void OnDrag(engine::PointerEventData& data) override;

 protected:
  void Start() override;
};

// A stick whose axis values pass through `SensitivityCurve`.
class SensitiveJoystick : public SimpleJoystick {
 public:
  const char* TypeName() const override { return "SensitiveJoystick"; }

  bool isSensitivity = true;
  engine::AnimationCurve SensitivityCurve{{{0, 0, 1, 1}, {1, 1, 1, 1}}};

  void OnDrag(engine::PointerEventData& data) override;
};

}  // namespace Joyra
