/*
 * Moves the camera module after a target each frame, easing a private working config towards the
 * one SetTarget chose. A player or area config places the camera on a curve at the shared distance
 * percentage, while a point config places it straight behind the target. The wanted position then
 * passes the optional wall check, a minimum height and the hand-back offset left by a camera
 * animation before it is written to the module.
 */
#include "scene/HeadLookCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"
#include "engine/math/Slerp.h"
#include "engine/world/Physics.h"
#include "scene/BezierCurve.h"
#include "scene/CameraModule.h"
#include "scene/HeadLookCameraConfigObj.h"

#include <algorithm>

namespace {

using engine::Vector3;
namespace math = engine::math;

// Shared by all cameras of this type, so the zoom outlives any one of them. Awake reads 0 as not
// yet set.
float g_distancePect = 0;
const bool kReset = engine::ProcessState::OnReset([] { g_distancePect = 0; });

}  // namespace

float HeadLookCamera::Patch_DistancePect() { return g_distancePect; }
void HeadLookCamera::SetPatch_DistancePect(float value) { g_distancePect = value; }

void HeadLookCamera::Awake() {
  if (g_distancePect == 0) g_distancePect = m_DistancePect_Init;
}

void HeadLookCamera::Start() { PlayerHolder(); }

void HeadLookCamera::Update() { FollowTarget(static_cast<float>(GetEngine().Time().deltaTime), false); }

// The result is cached, so the path search and the fallback to this node run only until a holder
// is found. Null when neither has one.
HeadLookCameraConfigObj* HeadLookCamera::PlayerHolder() {
  if (HeadLookCameraConfigObj* holder = m_ConfigPlayerObj.Get()) return holder;
  if (!configPlayerPath.empty())
    if (engine::GameObject* node = GetEngine().Find(configPlayerPath, true))
      m_ConfigPlayerObj = node->GetComponent<HeadLookCameraConfigObj>();
  if (!m_ConfigPlayerObj) {
    // The scene set no holder: the one on this node, with the default path.
    if (auto* own = GetGameObject().GetComponent<HeadLookCameraConfigObj>()) {
      m_ConfigPlayerObj = own;
      own->SetHasCurve(true);
    }
  }
  return m_ConfigPlayerObj.Get();
}

// Looks the module up again once the held one has expired; the result is null when none is found
// or it is of another type.
CameraModule* HeadLookCamera::Module() {
  if (m_kCameraModule.expired()) m_kCameraModule = ICameraModule::Find();
  return dynamic_cast<CameraModule*>(m_kCameraModule.lock().get());
}

void HeadLookCamera::SetTarget(engine::GameObject* trans, std::shared_ptr<HeadLookCameraConfig> _kConfig,
                               bool _bInArea) {
  m_Target = trans;
  if (_kConfig && !_bInArea) {
    m_NowTargetConfig = std::move(_kConfig);
    m_isPlayerConfig = false;
    m_change_offset = Vector3(0.f);
    m_LastConfigType = HeadLookCameraType::Point;
  } else {
    // Coming back from a point view, the next follow step copies the new values at once instead of
    // blending from the point's.
    if (m_LastConfigType == HeadLookCameraType::Point) m_tryPlayerChangePFConfig = true;
    if (_kConfig) {
      m_NowTargetConfig = std::move(_kConfig);
      m_LastConfigType = HeadLookCameraType::Area;
    } else {
      HeadLookCameraConfigObj* holder = PlayerHolder();
      m_NowTargetConfig = holder ? holder->m_Config : nullptr;
      m_LastConfigType = HeadLookCameraType::Player;
    }
    m_isPlayerConfig = true;
  }
  // The working config is a copy because FollowTarget writes blended values into it each frame,
  // which would otherwise alter the target config itself.
  if (!m_NowConfig && m_NowTargetConfig) m_NowConfig = std::make_shared<HeadLookCameraConfig>(*m_NowTargetConfig);
}

// Switching the animation on disables the module, which stops the normal follow. Switching it off
// again either runs one follow step at once or takes over the camera's present pose as the start
// of the hand-back.
void HeadLookCamera::CameraAniState(bool _bIsOn, bool isForce) {
  CameraModule* module = Module();
  if (!module) return;
  if (!_bIsOn && !module->Enable) {
    if (engine::Camera* camera = module->GetCamera()) {
      m_trySetStartAniOffset = true;
      if (isForce) {
        // The module is still disabled here, so only the force flag lets this step through.
        FollowTarget(static_cast<float>(GetEngine().Time().deltaTime), true);
      } else {
        engine::Transform& pose = camera->GetTransform();
        m_startAni_StartPos = pose.Position();
        module->SetPos(pose.Position());
        module->SetRot(pose.Rotation());
      }
    }
  }
  module->Enable = !_bIsOn;
}

void HeadLookCamera::ChangeCameraDistanceByOffset(float _fOffset) {
  // The percentage stays between the target config's minimum and 100: at 95, a scale of 2 and an
  // offset of 4 give 103, cut to 100. Without a config there is no lower limit.
  g_distancePect += m_ZoomScale * _fOffset;
  if (g_distancePect > 100) g_distancePect = 100;
  else if (m_NowTargetConfig && g_distancePect < m_NowTargetConfig->m_DistancePectMin)
    g_distancePect = m_NowTargetConfig->m_DistancePectMin;
}

void HeadLookCamera::FollowTarget(float deltaTime, bool force) {
  engine::GameObject* target = m_Target.Get();
  CameraModule* module = Module();
  // Written as a negated comparison so that a NaN frame time is refused along with 0 and negative
  // ones.
  if (!(deltaTime > 0) || !target || !module || !(force || module->Enable) || !m_NowTargetConfig || !m_NowConfig)
    return;
  HeadLookCameraConfig& to = *m_NowTargetConfig;
  HeadLookCameraConfig& now = *m_NowConfig;
  Vector3 targetPos = target->GetTransform().Position();

  if (m_tryPlayerChangePFConfig || m_ChangeCameraImmediately) {
    m_tryPlayerChangePFConfig = false;
    now.m_CameraSpeed = to.m_CameraSpeed;
    now.m_ChangeSpeed = to.m_ChangeSpeed;
    now.m_CameraFOV = to.m_CameraFOV;
    now.m_Distance = to.m_Distance;
    now.m_YawAngle = to.m_YawAngle;
    now.m_PitchAngle = to.m_PitchAngle;
    now.m_DistancePect = to.m_DistancePect;
    now.m_CameraLookOffset = to.m_CameraLookOffset;
    now.m_DistancePectMin = to.m_DistancePectMin;
  }
  m_speedOffset = to.m_ChangeSpeed;
  // The share of the remaining gap closed this frame: a change speed of 5 at 0.02 seconds gives
  // 0.1, so a field of view going from 60 to 50 becomes 59.
  float k = m_speedOffset * deltaTime;
  now.m_CameraSpeed = math::Lerp(now.m_CameraSpeed, to.m_CameraSpeed, k);
  now.m_CameraFOV = math::Lerp(now.m_CameraFOV, to.m_CameraFOV, k);
  now.m_Distance = math::Lerp(now.m_Distance, to.m_Distance, k);
  now.m_YawAngle = math::Lerp(now.m_YawAngle, to.m_YawAngle, k);
  now.m_PitchAngle = math::Lerp(now.m_PitchAngle, to.m_PitchAngle, k);
  now.m_DistancePect = math::Lerp(now.m_DistancePect, to.m_DistancePect, k);
  now.m_CameraLookOffset = math::Lerp(now.m_CameraLookOffset, to.m_CameraLookOffset, k);

  m_cameraDesPos = Vector3(0.f);
  m_node0 = targetPos + now.m_CameraLookOffset;
  Vector3 destination;
  if (m_isPlayerConfig) {
    HeadLookCameraConfigObj* holder = PlayerHolder();
    if (holder) {
      engine::Transform& root = holder->EnsureCurveRoot()->GetTransform();
      root.SetPosition(m_node0);
      root.SetRotation(math::Euler({now.m_PitchAngle, now.m_YawAngle, 0.f}));
      holder->LerpToNewCurve(to.CurvePoints, k);
    }
    // A zoom below the new minimum is eased up rather than jumped: from 20 towards 40 with k at
    // 0.1 it becomes 22.
    if (to.m_DistancePectMin > g_distancePect) g_distancePect = math::Lerp(g_distancePect, to.m_DistancePectMin, k);
    m_NowDistancePect = g_distancePect;
    now.m_DistancePect = g_distancePect;
    m_now_cameraDesPos = Vector3(0.f);
    m_now_cameraDesDir = Vector3(0.f);
    if (BezierCurve* path = holder ? holder->Curve() : nullptr)
      m_now_cameraDesPos = path->GetPointAt(g_distancePect / 100.f, m_now_cameraDesDir);
    // The camera is never placed lower than the point it looks at.
    if (m_now_cameraDesPos.y < m_node0.y) m_now_cameraDesPos.y = m_node0.y;
    if (m_ChangeCameraImmediately) {
      module->SetPos(m_now_cameraDesPos);
      module->SetRot(math::LookRotation(m_node0 - m_now_cameraDesPos));
      m_change_offset = Vector3(0.f);
      m_ChangeCameraImmediately = false;
      m_startAni_StartPos = m_now_cameraDesPos;
      return;
    }
    // Fades out the offset recorded during a point view, so the camera glides back to the curve.
    m_change_offset = math::Lerp(m_change_offset, Vector3(0.f), k);
    destination = m_now_cameraDesPos + m_change_offset;
  } else {
    // Uses the target config's own angles and distance, not the blended ones: distance 10 at 50
    // percent puts the camera 5 units behind the target.
    Vector3 back = math::Euler({to.m_PitchAngle, to.m_YawAngle, 0.f}) * Vector3(0, 0, -1);
    m_now_cameraDesPos = targetPos + back * to.m_Distance * to.m_DistancePect / 100.f;
    // Zero means not recorded yet, as SetTarget clears it for each point view. With the last
    // position at 0 and the point view at 6, it keeps 6 for the return to the curve.
    if (m_change_offset == Vector3(0.f)) m_change_offset = m_now_cameraDesPos - m_last_CameraDesPos;
    destination = math::Lerp(m_last_CameraDesPos, m_now_cameraDesPos, k);
  }
  // Remembered before the wall and height corrections, so the next point-view blend does not start
  // from a corrected position.
  m_cameraDesPos = m_last_CameraDesPos = destination;
  m_cameraLookPos = m_node0 - destination;

  if (IsUseCameraBlock) WallBlock(*module, destination, deltaTime);
  if (destination.y < targetPos.y) destination.y = targetPos.y;

  if (m_trySetStartAniOffset) {
    // Added to the destination, this offset leads back to where the hand-back began. From 10 to a
    // destination of 4 it is 6; after one fade with k at 0.1, the camera aims at 9.4.
    m_startAni_PosOffset = m_startAni_StartPos - destination;
    m_trySetStartAniOffset = false;
    m_tempCameraChangeSpeed = 1;
    m_isLeaveHomeCameraAni = true;
    // A new hand-back replaces a running one, so one tween writes the speed.
    if (engine::FloatTween* running = m_handBackTween.Get()) running->Kill();
    m_handBackTween = engine::FloatTween::To(
        GetGameObject(), [this] { return m_tempCameraChangeSpeed; },
        [this](const float& v) { m_tempCameraChangeSpeed = v; }, 10.f, 1.f, [this] { m_isLeaveHomeCameraAni = false; });
  }
  // During a hand-back the tween owns this speed, so the config must not overwrite it.
  if (!m_isLeaveHomeCameraAni) m_tempCameraChangeSpeed = now.m_CameraSpeed;

  m_startAni_PosOffset = math::Lerp(m_startAni_PosOffset, Vector3(0.f), k);
  float approach = m_tempCameraChangeSpeed * deltaTime;
  module->SetPos(math::Lerp(module->GetPos(), destination + m_startAni_PosOffset, approach));
  module->Fov = now.m_CameraFOV;
  // While a wall blocks the view the rotation is left as it was and only the position moves.
  if (!m_isBlock) module->SetRot(math::Slerp(module->GetRot(), math::LookRotation(m_cameraLookPos), approach));
}

// Casts from the target, along the line from look point to camera, no farther than the wanted
// position. Destination and look direction are changed in place for the caller.
void HeadLookCamera::WallBlock(CameraModule& module, Vector3& destination, float deltaTime) {
  Vector3 targetPos = m_Target->GetTransform().Position();
  Vector3 along = -m_cameraLookPos;
  float reach = glm::distance(targetPos, destination);
  m_isBlock = false;
  m_blockPos = destination;
  // Normalising a near-zero direction would give an unusable ray, so that case counts as
  // unblocked.
  if (glm::length(along) > 1e-6f) {
    m_Ray = engine::Ray{targetPos, glm::normalize(along)};
    std::vector<engine::RaycastHit> hits = engine::Physics::RaycastAll(m_Ray, reach);
    // Nearest first, so the loop can stop at the first collider with the blocking tag and skip the
    // others.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    for (const engine::RaycastHit& hit : hits) {
      if (!hit.collider->GetGameObject().CompareTag(kBlockTag)) continue;
      m_blockPos = hit.point;
      m_isBlock = true;
      break;
    }
  }
  LastCameraNoBlockPos = module.GetPos();
  if (m_isBlock) {
    if (!m_IsBlockCamera) {
      m_IsBlockCamera = true;
      LastCameraNoBlockPos = m_blockPos;
    }
    destination = m_blockPos;
    m_cameraLookPos = m_node0 - m_blockPos;
  } else {
    // An unblocked destination is already eased from the module's position here, and FollowTarget
    // eases towards the result once more.
    destination = math::Lerp(module.GetPos(), destination, m_NowConfig->m_CameraSpeed * deltaTime);
    m_IsBlockCamera = false;
  }
}
