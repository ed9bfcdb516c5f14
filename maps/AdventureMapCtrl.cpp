/*
 * Eases a camera along a Bezier path and reports the name of a tapped object to a script callback.
 * A drag changes only the wanted fraction m_CurvePect; Update moves m_CurvePectTemp towards it,
 * samples the curve there and writes the pose to the camera module, or to the main camera if Awake
 * found no game manager. Awake connects the handlers once, while enabling and disabling the
 * component adds and removes the recognizers at the gesture manager. One flag per recognizer keeps
 * those registrations from doubling.
 */
#include "maps/AdventureMapCtrl.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gestures/Gestra.h"
#include "engine/math/Slerp.h"
#include "engine/world/Camera.h"
#include "engine/world/Physics.h"
#include "frame/DelayLuaFun.h"
#include "frame/LuaHelper.h"
#include "scene/BezierCurve.h"
#include "scene/BubbleInfo.h"
#include "scene/CameraModule.h"

#include <limits>

namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr float kPanMinDistanceCm = 0.5f;

// The game engine's loose equality of positions and rotations.
bool Near(const Vector3& a, const Vector3& b) {
  Vector3 d = a - b;
  // The squared length is compared, so the bound means a distance of 0.00001 units.
  return glm::dot(d, d) < 1e-10f;
}
bool Near(const Quaternion& a, const Quaternion& b) { return glm::dot(a, b) > 1.f - 1e-6f; }

}  // namespace

// Both recognizers exist from construction on, so the accessors that return references to them
// work even before Awake.
AdventureMapCtrl::AdventureMapCtrl()
    : m_PanRecognizer(std::make_unique<QXPanRecognizer>(kPanMinDistanceCm)),
      m_TapRecognizer(std::make_unique<QXTapRecognizer>()) {}

// The gesture manager holds raw pointers to recognizers that die with this object, so they are
// unregistered here too. After OnDisable the flags make this a no-op.
AdventureMapCtrl::~AdventureMapCtrl() {
  EnableTap(false);
  RemovePan();
}

CameraModule* AdventureMapCtrl::Module() const { return dynamic_cast<CameraModule*>(m_CamModule.lock().get()); }

BezierCurve* AdventureMapCtrl::Curve() const { return m_Curve.Get(); }

void AdventureMapCtrl::SetCurve(BezierCurve* curve) { m_Curve = curve; }

void AdventureMapCtrl::Awake() {
  BubbleInfo::SetUICanvas3DObjShow(true);
  if (Lumbra::LuaHelper::GetGameManager()) m_CamModule = ICameraModule::Find();
  else m_MainCam = engine::Camera::main();
  // One finger is enough on every platform (the recogniser's default).
  m_PanRecognizer->minimumNumberOfTouches = 1;
  m_PanRecognizer->gestureRecognizedEvent.Add([this](QXPanRecognizer& pan) { OnDrag(pan); });
  const engine::Application& app = GetEngine().App();
  m_TapRecognizer->boundaryFrame =
      QXRect(0, 0, static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight));
  m_TapRecognizer->gestureRecognizedEvent.Add([this](QXTapRecognizer& tap) { OnTap(tap); });
  // Replaces a curve set earlier through SetCurve, so scripts that choose their own must do so
  // after Awake.
  m_Curve = GetEngine().FindObjectOfType<BezierCurve>();
}

void AdventureMapCtrl::InitCallback(ClickFunc f, engine::LuaRef self) {
  m_kEventClickMapFunc = std::move(f);
  m_LuaScripSelf = std::move(self);
}

std::pair<Vector3, Vector3> AdventureMapCtrl::GetCurrentCamPosAndEuler() {
  // A frame of 0.02 s at speed 5 gives a step of 0.1: towards a target of 1 the fraction goes 0,
  // 0.1, 0.19. Each call advances it, so a second call in the same frame speeds up the ride.
  float step = static_cast<float>(GetEngine().Time().deltaTime) * m_CameraLerpSpeed;
  m_CurvePectTemp = engine::math::Lerp(m_CurvePectTemp, m_CurvePect, step);
  BezierCurve* curve = m_Curve.Get();
  if (!curve) return {Vector3(0.f), Vector3(0.f)};
  Vector3 euler(0.f);
  Vector3 pos = curve->GetPointAt(m_CurvePectTemp, euler);
  return {pos, euler};
}

std::pair<Vector3, Quaternion> AdventureMapCtrl::GetCurrentCamPosAndRot() {
  auto [pos, euler] = GetCurrentCamPosAndEuler();
  return {pos, engine::math::Euler(euler)};
}

void AdventureMapCtrl::EnableTap(bool on) {
  if (on) {
    // A refused request is not remembered; OnEnable asks again when the component is next enabled.
    if (m_bIsTapSetuped || !Enabled() || !GetGameObject().ActiveInHierarchy() || !Gestra::instance()) return;
    Gestra::addGestureRecognizer(m_TapRecognizer.get());
    m_bIsTapSetuped = true;
  } else if (m_bIsTapSetuped) {
    if (Gestra::existing()) Gestra::removeGestureRecognizer(m_TapRecognizer.get());
    m_bIsTapSetuped = false;
  }
}

void AdventureMapCtrl::RemovePan() {
  if (!m_panRegistered) return;
  if (Gestra::existing()) Gestra::removeGestureRecognizer(m_PanRecognizer.get());
  m_panRegistered = false;
}

void AdventureMapCtrl::OnEnable() {
  EnableTap(true);
  if (!m_panRegistered && Gestra::instance()) {
    Gestra::addGestureRecognizer(m_PanRecognizer.get());
    m_panRegistered = true;
  }
}

void AdventureMapCtrl::OnDisable() {
  EnableTap(false);
  RemovePan();
}

void AdventureMapCtrl::OnDestroy() { EnableTap(false); }

void AdventureMapCtrl::Update() {
  // The smoothing runs inside the pose query below, so it pauses as well while the camera may not
  // move.
  if (!IsCanMoveCamera) return;
  auto [pos, rot] = GetCurrentCamPosAndRot();
  if (CameraModule* module = Module()) {
    // Once the camera has arrived, the module is left alone.
    if (Near(module->GetPos(), pos) && Near(module->GetRot(), rot)) return;
    module->SetPos(pos);
    module->SetRot(rot);
    module->OnLateUpdate();
  } else if (engine::Camera* camera = m_MainCam.Get()) {
    // The pose is already smoothed, and here the camera is eased towards it a second time, so it
    // trails further behind than the module's camera would.
    float t = static_cast<float>(GetEngine().Time().deltaTime) * m_CameraLerpSpeed;
    engine::Transform& eye = camera->GetTransform();
    eye.SetPosition(engine::math::Lerp(eye.Position(), pos, t));
    eye.SetRotation(engine::math::Slerp(eye.Rotation(), rot, engine::math::Clamp01(t)));
  }
}

void AdventureMapCtrl::OnDrag(QXPanRecognizer& pan) {
  if (DelayLuaFun::IsInCountDown() || pan.isOnOGUI) return;
  // m_CurvePectSpeed is a divisor: a larger value makes the drag slower, and it must not be zero.
  // At 1000, dragging 200 to the right takes 0.5 to 0.3. The clamp also brings a value set by
  // scripts back into 0 to 1.
  m_CurvePect = engine::math::Clamp01(m_CurvePect - pan.deltaTranslation.x / m_CurvePectSpeed);
}

void AdventureMapCtrl::OnTap(QXTapRecognizer& tap) {
  if (DelayLuaFun::IsInCountDown()) return;
  // Called before the UI test, so a tap on the UI counts for the countdown too.
  DelayLuaFun::SetNow();
  if (tap.isOnOGUI) return;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  engine::RaycastHit hit;
  engine::Ray ray = camera->ScreenPointToRay(Vector3(tap.touchLocation(), 0.f));
  if (!engine::Physics::Raycast(ray, hit, std::numeric_limits<float>::infinity(),
                                engine::Physics::kDefaultRaycastLayers))
    return;
  if (m_kEventClickMapFunc) m_kEventClickMapFunc(m_LuaScripSelf, hit.collider->GetGameObject().Name());
}
