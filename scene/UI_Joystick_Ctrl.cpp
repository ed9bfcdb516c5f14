/*
 * Turns a pan gesture into a knob position, a ground direction and a power. OnEnable registers the
 * recognizer, whose events drive OnPan and OnPanComplete. The first pan event of a drag places the
 * background and fades the images in; each pan event then goes through OnDragBg, which limits the
 * knob, to OnMove, which tells the listener. The drag maths is done in the background's local
 * space, using transforms that Cache takes from the images, so Cache has to run again whenever an
 * image is replaced.
 */
#include "scene/UI_Joystick_Ctrl.h"

#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/gestures/Gestra.h"
#include "engine/math/Math.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kDimAlpha = 0.15f;
}

// The gesture library holds the recognizer by raw pointer, so it has to leave that list before the
// unique_ptr frees it.
UI_Joystick_Ctrl::~UI_Joystick_Ctrl() { Unregister(); }

void UI_Joystick_Ctrl::Cache() {
  m_Trans_Bg = Image_Bg ? &Image_Bg->GetTransform() : nullptr;
  m_Trans_Fg = Image_Fg ? &Image_Fg->GetTransform() : nullptr;
  m_RcTrans_Point = Image_Point ? &Image_Point->rectTransform() : nullptr;
  m_Collider = GetGameObject().GetComponent<engine::BoxCollider>();
  if (!m_Collider) m_Collider = GetGameObject().AddComponent<engine::BoxCollider>();
  // The background's parent is the touch area: its rect gives the collider's width and height,
  // while the collider keeps its own depth. Without a RectTransform there, the size stays as it
  // was.
  engine::GameObject* area = Image_Bg ? Image_Bg->GetGameObject().Parent() : nullptr;
  if (auto* rect = area ? area->GetComponent<engine::RectTransform>() : nullptr)
    m_Collider->size = {rect->rect().width, rect->rect().height, m_Collider->size.z};
}

void UI_Joystick_Ctrl::Start() {
  Cache();
  FadeTo(Image_Bg.Get(), 0.f);
  FadeTo(Image_Fg.Get(), 0.f);
  ShowPoint(false);
  UIManager* ui = UIManager::GetInst();
  // A camera assigned beforehand is kept; the UI manager's is the fallback.
  if (!Camera_UI && ui) Camera_UI = ui->UICamera();
}

void UI_Joystick_Ctrl::SetImage(engine::Image* bg, engine::Image* fg, engine::Image* point) {
  if (bg) Image_Bg = bg;
  if (fg) Image_Fg = fg;
  if (point) Image_Point = point;
  Cache();
}

void UI_Joystick_Ctrl::OnEnable() {
  // Keeps an existing recognizer, so a repeated enable does not register a second one.
  if (m_PanRecognizer) return;
  m_PanRecognizer = std::make_unique<QXPanRecognizer>(0.1f);
  m_PanRecognizer->MoveIsCheckStationary = true;
  m_PanRecognizer->gestureRecognizedEvent.Add([this](QXPanRecognizer& pan) { OnPan(pan); });
  m_PanRecognizer->gestureCompleteEvent.Add([this](QXPanRecognizer&) { OnPanComplete(); });
  Gestra::addGestureRecognizer(m_PanRecognizer.get());
}

void UI_Joystick_Ctrl::OnDisable() {
  Unregister();
  m_PanRecognizer.reset();
}

// Does nothing without a recognizer, without a gesture manager or when the pointer is not on its
// list. The destructor can therefore follow OnDisable, which leaves the recognizer null.
void UI_Joystick_Ctrl::Unregister() {
  if (!m_PanRecognizer || !Gestra::existing()) return;
  const auto& list = Gestra::existing()->Recognizers();
  if (std::find(list.begin(), list.end(), m_PanRecognizer.get()) != list.end())
    Gestra::removeGestureRecognizer(m_PanRecognizer.get());
}

void UI_Joystick_Ctrl::FadeTo(engine::Image* image, float to) {
  // A fade of no time still takes a moment, as the tween library's do.
  if (image) image->CrossFadeAlpha(to, m_HideTime > 0 ? m_HideTime : 0.001f, false);
}

void UI_Joystick_Ctrl::Fade(engine::Image* image, float from, float to) {
  if (!image) return;
  // A fade of zero length puts the alpha at the starting value before the timed fade begins.
  image->CrossFadeAlpha(from, 0.f, false);
  FadeTo(image, to);
}

void UI_Joystick_Ctrl::ShowPoint(bool show) {
  if (Image_Point) Image_Point->GetGameObject().SetActive(show);
}

engine::Vector3 UI_Joystick_Ctrl::InBackground(engine::Vector2 screen) const {
  if (!m_Trans_Bg) return engine::Vector3(0.f);
  // Without a UI camera the screen point is taken as a world point unchanged. Dropping z below
  // keeps the later length a distance in the background's plane.
  engine::Vector3 world = Camera_UI ? Camera_UI->ScreenToWorldPoint({screen, 0}) : engine::Vector3(screen, 0);
  engine::Vector3 local = m_Trans_Bg->InverseTransformPoint(world);
  return {local.x, local.y, 0};
}

void UI_Joystick_Ctrl::MoveBackground(engine::Vector3 by) {
  if (m_Trans_Bg) m_Trans_Bg->SetLocalPosition(m_Trans_Bg->LocalPosition() + by);
  // The collider's centre takes the same step, so CheckValid tests an area that has moved along
  // with the background.
  if (m_Collider) m_Collider->center += by;
}

void UI_Joystick_Ctrl::OnPan(QXPanRecognizer& pan) {
  // True for the first event of a drag only, as the flag then stays set until OnPanComplete. In
  // the free and follow modes the background jumps by the finger's offset from it, so with no
  // scale or rotation OnDragBg then measures about zero and the knob starts centred.
  if (!m_bInTouArea) {
    if (m_eMode == JoystickModeEnum::JME_Free || m_eMode == JoystickModeEnum::JME_Follow)
      MoveBackground(InBackground(pan.touchLocation()));
    Fade(Image_Bg.Get(), kDimAlpha, 1.f);
    Fade(Image_Fg.Get(), kDimAlpha, 1.f);
    Fade(Image_Point.Get(), kDimAlpha, 1.f);
    m_bInTouArea = true;
  }
  OnDragBg(pan.touchLocation());
}

void UI_Joystick_Ctrl::OnDragBg(engine::Vector2 screen) {
  engine::Vector3 o = InBackground(screen);
  float length = glm::length(o);
  // With a radius of 80 and an offset of (120, 160) the length is 200. Follow mode moves the
  // background by the excess of 120 along the drag, which is (72, 96), and the knob is held at
  // (48, 64).
  if (length > m_Radium) {
    if (m_eMode == JoystickModeEnum::JME_Follow) MoveBackground(o / length * (length - m_Radium));
    o = o / length * m_Radium;
  }
  if (m_Trans_Fg) m_Trans_Fg->SetLocalPosition(o);
  float knob = m_Trans_Fg ? glm::length(m_Trans_Fg->LocalPosition()) : glm::length(o);
  if (o.x == 0 || o.y == 0) {
    ShowPoint(false);
  } else if (m_RcTrans_Point) {
    // The pointer is stretched to the knob's distance and turned to its angle less a half turn: a
    // knob at (48, 64) gives a width of 80 and about 53.1 - 180 = -126.9 degrees.
    m_RcTrans_Point->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, knob);
    m_RcTrans_Point->GetTransform().SetLocalRotation(
        engine::math::Euler({0, 0, std::atan2(o.y, o.x) * engine::kRad2Deg - 180.f}));
    ShowPoint(true);
  }
  OnMove(o, knob);
}

void UI_Joystick_Ctrl::OnMove(engine::Vector3 offset, float length) {
  // The stick's vertical axis becomes z on the ground, so an offset of (48, 64) gives (0.6, 0,
  // 0.8). The power is a percentage of the radius: a length of 40 out of 80 gives 50.
  m_vDirection = engine::math::Normalize(engine::Vector3(offset.x, 0, offset.y));
  m_fPower = length * 100.f / m_Radium;
  if (OnJoystickMoveFunc) OnJoystickMoveFunc(m_vDirection, m_fPower);
}

void UI_Joystick_Ctrl::OnPanComplete() {
  if (!m_bInTouArea) return;
  // Lets the next pan event count as the start of a new drag.
  m_bInTouArea = false;
  if (m_Trans_Fg) m_Trans_Fg->SetLocalPosition(engine::Vector3(0.f));
  m_vDirection = engine::Vector3(0.f);
  Fade(Image_Bg.Get(), kDimAlpha, 0.f);
  Fade(Image_Fg.Get(), kDimAlpha, 0.f);
  ShowPoint(false);
}

bool UI_Joystick_Ctrl::CheckValid(engine::Vector3 point) const {
  if (!m_Collider) return false;
  const engine::Transform& t = m_Collider->GetTransform();
  engine::Vector3 a = t.TransformPoint(m_Collider->center - m_Collider->size * 0.5f);
  engine::Vector3 b = t.TransformPoint(m_Collider->center + m_Collider->size * 0.5f);
  // Rotation or a negative scale can swap the transformed corners, so they are sorted per
  // component before the comparison.
  engine::Vector3 lo = glm::min(a, b), hi = glm::max(a, b);
  return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y;
}
