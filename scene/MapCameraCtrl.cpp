/*
 * Runs the map scenes' touch control on two gesture recognisers that it owns and registers with
 * the gesture manager between Begin and End. A tap is turned into a ray through the scene camera
 * and the object hit goes to OnTapAction. A drag is scaled, turned into the camera's yaw frame and
 * added to the look offset in the shared follow-camera setting, which CameraFollowTarget and
 * MoveCameraOffset also write. InitSceneBound supplies the corners that the drag is clamped to.
 */
#include "scene/MapCameraCtrl.h"

#include "engine/anim/ValueTween.h"
#include "engine/core/GameObject.h"
#include "engine/gestures/Gestra.h"
#include "engine/world/Camera.h"
#include "engine/world/Physics.h"
#include "scene/CameraModule.h"
#include "scene/HeadLookCamera.h"
#include "scene/HeadLookCameraConfigObj.h"

#include <algorithm>

namespace {

using engine::Vector3;

constexpr float kTapRayLength = 1000.f;

}  // namespace

MapCameraCtrl::MapCameraCtrl()
    : _tapRecognizer(std::make_unique<QXTapRecognizer>(0.5f, 1.f)),
      _panRecognizer(std::make_unique<QXPanRecognizer>(0.5f)) {
  // The handlers capture `this`, which is sound because the recognisers are owned here and are
  // taken out of the manager before they die.
  _tapRecognizer->gestureRecognizedEvent.Add([this](QXTapRecognizer& tap) { OnTap(tap); });
  _panRecognizer->gestureRecognizedEvent.Add([this](QXPanRecognizer& pan) { OnPan(pan); });
}

// The gesture manager must never call into a dead controller.
MapCameraCtrl::~MapCameraCtrl() {
  if (_begun && Gestra::existing()) {
    Gestra::removeGestureRecognizer(_tapRecognizer.get());
    Gestra::removeGestureRecognizer(_panRecognizer.get());
  }
}

HeadLookCameraConfig* MapCameraCtrl::HeadLook() const {
  HeadLookCameraConfigObj* holder = _headLookObj.Get();
  return holder ? holder->m_Config.get() : nullptr;
}

engine::Camera* MapCameraCtrl::SceneCamera() {
  // The camera is looked up again only when the cached reference has gone null, for instance after
  // a scene change.
  if (engine::Camera* cached = _sceneCam.Get()) return cached;
  auto* module = dynamic_cast<CameraModule*>(ICameraModule::Find().lock().get());
  engine::Camera* camera = module ? module->GetCamera() : nullptr;
  _sceneCam = camera ? camera : engine::Camera::main();
  return _sceneCam.Get();
}

void MapCameraCtrl::Begin() {
  // Read before the next line zeroes it. End writes it back, so each Begin needs its End before
  // the next Begin saves again.
  _pathDistance = HeadLookCamera::Patch_DistancePect();
  HeadLookCamera::SetPatch_DistancePect(0);
  if (!_begun && Gestra::instance()) {
    Gestra::addGestureRecognizer(_tapRecognizer.get());
    Gestra::addGestureRecognizer(_panRecognizer.get());
    _begun = true;
  }
  HeadLookCameraConfig* setting = HeadLook();
  // The yaw is sampled once here: a setting turned later does not turn the drag frame until the
  // next Begin.
  _dragRot = engine::math::AngleAxis(setting ? setting->m_YawAngle : 0.f, Vector3(0, 1, 0));
}

void MapCameraCtrl::End() {
  if (_begun && Gestra::existing()) {
    Gestra::removeGestureRecognizer(_tapRecognizer.get());
    Gestra::removeGestureRecognizer(_panRecognizer.get());
  }
  _begun = false;
  HeadLookCamera::SetPatch_DistancePect(_pathDistance);
}

void MapCameraCtrl::CameraFollowTarget(engine::GameObject* node) {
  Target = node;
  HeadLookCamera* follow = _camFollow.Get();
  if (!follow) return;
  follow->SetTarget(node, nullptr, false);
  follow->CameraAniState(true, false);
  follow->CameraAniState(false, false);
  if (HeadLookCameraConfig* setting = HeadLook()) {
    setting->m_CameraLookOffset = _playerLookPoint;
    follow->SetTempCameraChangeSpeed(setting->m_CameraSpeed);
  }
}

void MapCameraCtrl::MoveCameraOffset(const Vector3& offset, float time, std::function<void()> onFinish) {
  HeadLookCameraConfigObj* holder = _headLookObj.Get();
  if (!holder) return;
  // The tween's callbacks hold the setting by shared pointer, so it stays alive even if its holder
  // drops it midway.
  std::shared_ptr<HeadLookCameraConfig> setting = holder->m_Config;
  engine::Vector3Tween::To(
      holder->GetGameObject(), [setting] { return setting->m_CameraLookOffset; },
      [setting](const Vector3& v) { setting->m_CameraLookOffset = v; }, setting->m_CameraLookOffset + offset, time,
      std::move(onFinish));
}

void MapCameraCtrl::InitSceneBound(const std::vector<float>& allpos) {
  float minX = std::numeric_limits<float>::max(), minZ = minX;
  float maxX = -std::numeric_limits<float>::max(), maxZ = maxX;
  // The pairs (0, 5) and (10, -3) give the corners (0, -3) and (10, 5) before the offset is added.
  for (size_t i = 0; i + 1 < allpos.size(); i += 2) {
    minX = std::min(minX, allpos[i]);
    maxX = std::max(maxX, allpos[i]);
    minZ = std::min(minZ, allpos[i + 1]);
    maxZ = std::max(maxZ, allpos[i + 1]);
  }
  _minCorner = Vector3(minX + BoundsOffset.x, 0.f, minZ + BoundsOffset.z);
  _maxCorner = Vector3(maxX + BoundsOffset.x, 0.f, maxZ + BoundsOffset.z);
}

void MapCameraCtrl::OnTap(QXTapRecognizer& tap) {
  if (tap.isOnOGUI) return;
  engine::GameObject* tapped = nullptr;
  if (engine::Camera* camera = SceneCamera()) {
    engine::Vector2 at = tap.touchLocation();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(camera->ScreenPointToRay(Vector3(at, 0.f)), hit, kTapRayLength, EventLayer))
      tapped = &hit.collider->GetGameObject();
  }
  // Reported with null too, so the listener also learns of a tap that hit nothing.
  if (OnTapAction) OnTapAction(tapped);
}

void MapCameraCtrl::OnPan(QXPanRecognizer& pan) {
  if (pan.isOnOGUI) return;
  // Negated so that the scene follows the finger: at speed 0.008 a drag of 100 to the right moves
  // the look point 0.8 to the left.
  Vector3 d = Vector3(-pan.deltaTranslation.x, 0.f, -pan.deltaTranslation.y) * DragSpeed;
  d.y = 0;
  d = _dragRot * d;
  engine::GameObject* target = Target.Get();
  HeadLookCameraConfig* setting = HeadLook();
  if (target && setting) {
    Vector3 at = target->GetTransform().Position();
    // Clamped as a world position and then turned back into an offset. With the target at x 10,
    // offset 2, a drag of 5 and a maximum of 15, 17 becomes 15 and the stored offset 5.
    Vector3 p = at + setting->m_CameraLookOffset + d;
    p.x = std::min(std::max(p.x, _minCorner.x), _maxCorner.x);
    p.z = std::min(std::max(p.z, _minCorner.z), _maxCorner.z);
    setting->m_CameraLookOffset = p - at;
  }
  // Passes on the turned drag before clamping, and does so without a target or setting as well.
  if (OnPanAction) OnPanAction(d.x, d.z);
}
