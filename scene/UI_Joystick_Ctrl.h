#pragma once

#include "engine/canvas/Image.h"
#include "engine/core/Component.h"
#include "engine/gestures/QXPanRecognizer.h"
#include "engine/world/Camera.h"
#include "engine/world/Physics.h"

#include <cstdint>
#include <functional>
#include <memory>

// Where the joystick's background stands: fixed, jumping to the finger, or also following a finger that
// drags beyond the radius.
enum class JoystickModeEnum : int32_t { JME_Fix = 0, JME_Free = 1, JME_Follow = 2 };

// A joystick over the gesture library's pan: the knob follows the finger within `m_Radium` of the
// background's centre and reports a direction in the ground plane (x, 0, z) and a power of 0 to 100.
class UI_Joystick_Ctrl : public engine::Component {
 public:
  const char* TypeName() const override { return "UI_Joystick_Ctrl"; }
  ~UI_Joystick_Ctrl() override;

  std::function<void(engine::Vector3 direction, float power)> OnJoystickMoveFunc;
  JoystickModeEnum m_eMode = JoystickModeEnum::JME_Follow;
  float m_HideTime = 0.5f;  // fade seconds
  engine::Ref<engine::Camera> Camera_UI;
  engine::Ref<engine::Image> Image_Bg;
  engine::Ref<engine::Image> Image_Fg;
  engine::Ref<engine::Image> Image_Point;
  float m_Radium = 80;

  engine::Vector3 Direction() const { return m_vDirection; }
  float Power() const { return m_fPower; }
  bool Dragging() const { return m_bInTouArea; }
  // Replaces the three images (null keeps one) and takes their transforms again.
  void SetImage(engine::Image* bg, engine::Image* fg, engine::Image* point);
  // Whether the world point lies within the collider's bounds in x and y.
  bool CheckValid(engine::Vector3 point) const;
  QXPanRecognizer* Pan() const { return m_PanRecognizer.get(); }

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Cache();
  void FadeTo(engine::Image* image, float to);
  void Fade(engine::Image* image, float from, float to);
  void ShowPoint(bool show);
  // The screen point in the background's local space (its plane).
  engine::Vector3 InBackground(engine::Vector2 screen) const;
  void MoveBackground(engine::Vector3 by);
  void OnPan(QXPanRecognizer& pan);
  void OnPanComplete();
  void OnDragBg(engine::Vector2 screen);
  void OnMove(engine::Vector3 offset, float length);
  void Unregister();

  engine::Transform* m_Trans_Bg = nullptr;
  engine::Transform* m_Trans_Fg = nullptr;
  engine::RectTransform* m_RcTrans_Point = nullptr;
  engine::Ref<engine::BoxCollider> m_Collider;
  bool m_bInTouArea = false;
  engine::Vector3 m_vDirection{0.f};
  float m_fPower = 0;
  std::unique_ptr<QXPanRecognizer> m_PanRecognizer;
};
