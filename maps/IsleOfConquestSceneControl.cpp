/*
 * Runs a board scene seen through a follow camera. Scripts create figures, and MovePlayer starts a
 * coroutine for a figure's walk, with m_walks remembering which one is current. Taps and drags
 * come from two recognizers handed to the gesture manager while the component is enabled; a drag
 * is limited to the box InitSceneBound built, then added to the look offset of the follow setting.
 * The Lua_ statics reach the control through g_instance, which Awake sets and OnDestroy clears.
 * Awake also overrides a global camera value that OnDestroy puts back.
 */
#include "maps/IsleOfConquestSceneControl.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/gestures/Gestra.h"
#include "engine/world/Camera.h"
#include "engine/world/Physics.h"
#include "engine/world/Physics2D.h"
#include "frame/Util.h"
#include "maps/DollPathWalk.h"
#include "maps/MapTap.h"
#include "scene/HeadLookCamera.h"
#include "scene/HeadLookCameraConfigObj.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kTapRayLength = 1000.f;
// Masks hold one bit per layer: 1 << 0 gives 1 here, and 1 << 5 gives 32 below.
constexpr int kTapLayerMask = 1;         // layer 0 only
constexpr int kEdgeFrameLayerMask = 32;  // layer 5: the screen's edge frame
constexpr float kStepShare = 0.1f;       // a drag step moves at most this share of the board

engine::Ref<IsleOfConquestSceneControl> g_instance;
// The wrappers the last Lua_RegisterGestureEventHandlers added (0: none).
int g_tapHandler = 0, g_panHandler = 0, g_panCompleteHandler = 0;

// The variable exists for its initializer, which hooks the reset in before any scene runs; without
// it the instance and handler ids would carry over a process-state reset.
const bool kReset = engine::ProcessState::OnReset([] {
  g_instance.Reset();
  g_tapHandler = g_panHandler = g_panCompleteHandler = 0;
});

// Keeps `d` so that `p` + the change stays in [lo, hi]; an empty range (no bound points) lets nothing through.
float KeepInside(float d, float p, float lo, float hi) {
  if (lo > hi) return 0.f;
  // Here `p` already includes `d`, so the overshoot is taken back from the change. With lo -10, hi
  // 10, a start of 9 and d 3, p is 12 and d becomes 1.
  if (p < lo) d += lo - p;
  else if (p > hi) d += hi - p;
  // The cap comes after the correction, so even a start far outside the range returns in steps. A
  // range of 20 allows 2 per call: a d of 5 inside the range becomes 2.
  float limit = (hi - lo) * kStepShare;
  return std::clamp(d, -limit, limit);
}

}  // namespace

IsleOfConquestSceneControl::IsleOfConquestSceneControl()
    : m_tap(std::make_unique<QXTapRecognizer>(0.5f, 1.f)), m_pan(std::make_unique<QXPanRecognizer>(0.5f)) {}

// The gesture manager must never call into a dead control.
IsleOfConquestSceneControl::~IsleOfConquestSceneControl() { RemoveRecognizers(); }

IsleOfConquestSceneControl* IsleOfConquestSceneControl::Instance() { return g_instance.Get(); }

void IsleOfConquestSceneControl::SetInstance(IsleOfConquestSceneControl* control) { g_instance = control; }

void IsleOfConquestSceneControl::Awake() {
  g_instance = this;
  // The old value must be read before the next line overwrites it, since OnDestroy restores it
  // from this field.
  m_savedDistancePect = HeadLookCamera::Patch_DistancePect();
  HeadLookCamera::SetPatch_DistancePect(0);
  // The lambdas hold a bare `this`; that works because the control owns both recognizers, so the
  // listeners go when it does.
  m_tap->gestureRecognizedEvent.Add([this](QXTapRecognizer& tap) { OnTap(tap); });
  m_pan->gestureRecognizedEvent.Add([this](QXPanRecognizer& pan) { OnPan(pan); });
  m_pan->gestureCompleteEvent.Add([this](QXPanRecognizer& pan) { OnPanComplete(pan); });
}

// The scene file sets the follow-camera setting after the control is made, so its look offset is read here.
void IsleOfConquestSceneControl::Start() {
  if (HeadLookCameraConfig* setting = FollowSetting()) PlayerLookPoint = setting->m_CameraLookOffset;
}

void IsleOfConquestSceneControl::OnEnable() { AddRecognizers(); }

void IsleOfConquestSceneControl::OnDisable() { RemoveRecognizers(); }

void IsleOfConquestSceneControl::AddRecognizers() {
  // The flag keeps a repeated enable from adding the recognizers twice. Without a manager it stays
  // false, so the next enable tries again.
  if (m_recognizersAdded || !Gestra::instance()) return;
  Gestra::addGestureRecognizer(m_tap.get());
  Gestra::addGestureRecognizer(m_pan.get());
  m_recognizersAdded = true;
}

void IsleOfConquestSceneControl::RemoveRecognizers() {
  if (m_recognizersAdded && Gestra::existing()) {
    Gestra::removeGestureRecognizer(m_tap.get());
    Gestra::removeGestureRecognizer(m_pan.get());
  }
  // Cleared even when the manager has gone. Disable, destroy and the destructor all come through
  // here, and after the first of them the rest do nothing.
  m_recognizersAdded = false;
}

void IsleOfConquestSceneControl::Update() {
  SceneDollBase::Update();
  if (UpdateFun) UpdateFun();
}

void IsleOfConquestSceneControl::OnDestroy() {
  // Another control may have become the instance through its own Awake or SetInstance; that one
  // must stay registered.
  if (g_instance == this) g_instance.Reset();
  RemoveRecognizers();
  SceneDollBase::OnDestroy();
  HeadLookCamera::SetPatch_DistancePect(m_savedDistancePect);
  allpos.clear();
}

engine::Camera* IsleOfConquestSceneControl::SceneCamera() {
  if (!m_camera) m_camera = FindMapCamera();
  return m_camera.Get();
}

engine::Camera* IsleOfConquestSceneControl::UiCamera() {
  if (!m_uiCamera)
    if (UIManager* ui = UIManager::GetInst()) m_uiCamera = ui->UICamera();
  return m_uiCamera.Get();
}

HeadLookCameraConfig* IsleOfConquestSceneControl::FollowSetting() {
  // The first call decides for good, even when it finds nothing, so it must not come before the
  // setting is in place. The flag rather than the pointer is tested so that a missing holder is
  // not searched for on each drag.
  if (!m_followSettingSought) {
    m_followSettingSought = true;
    if (auto* holder = GetGameObject().GetComponent<HeadLookCameraConfigObj>()) m_followSetting = holder->m_Config;
  }
  return m_followSetting.get();
}

// --- figures

void IsleOfConquestSceneControl::CreatePlayer(const std::string& dollId, const std::string& modelName, float scale,
                                              Done done) {
  // Runs when the load reports back, which may be after CreatePlayer has returned, so it owns
  // `done` and captures no reference to the arguments. `done` gets null for a doll without an
  // actor and is not called when there is no doll.
  auto callback = [scale, done = std::move(done)](DollControl* doll) mutable {
    if (!doll) return;
    doll->GetTransform().SetLocalScale(Vector3(scale));
    OrvoActorCtrl* actor = doll->ActorCtrl();
    if (actor) actor->GetTransform().SetLocalRotation(engine::math::Identity());
    if (done) {
      done(actor ? &actor->GetGameObject() : nullptr);
      done = nullptr;
    }
    doll->SetCustomCtrlModel(false, true);
    doll->IsCustomCtrlModel = true;
  };
  // The loader takes the scale as a whole percentage, cut rather than rounded: 1.25 is passed as
  // 125.
  AddModelDollAsync(modelName, static_cast<int>(scale * 100.f), dollId, m_dollRoot.Get(), Vector3(0.f),
                    DollTypeEnum::Player, false, false, false, std::move(callback));
}

void IsleOfConquestSceneControl::PlayPlayerAnime(int playerId, AnimType anim, bool stopDie) {
  // Figures are keyed by text, so id 7 finds the one created as "7". One that has no actor yet is
  // passed over without a log entry.
  DollControl* doll = _GetDoll(std::to_string(playerId));
  if (!doll) {
    engine::LogWarning("Can't find player Doll for id={}", playerId);
    return;
  }
  OrvoActorCtrl* actor = doll->ActorCtrl();
  if (!actor) return;
  if (stopDie) actor->StopAnim(AnimType::DIE);
  actor->PlayAnim(anim);
}

// --- walks

void IsleOfConquestSceneControl::EndWalk(const std::string& dollId) {
  auto it = m_walks.find(dollId);
  if (it == m_walks.end()) return;
  // The routine is stopped before its entry goes, because the entry holds the only id to stop it
  // by. Its onFinish is dropped with it.
  StopRoutine(it->second.routine);
  m_walks.erase(it);
  DollPathWalk::EndStopped(_GetDoll(dollId));
}

void IsleOfConquestSceneControl::MovePlayer(const std::string& dollId, const std::vector<float>& path,
                                            Finish onFinish) {
  EndWalk(dollId);
  // Each walk gets a new serial, so a finished walk can tell its own entry from that of a later
  // walk for the same figure.
  uint64_t serial = ++m_walkSerial;
  engine::RoutineId routine = StartRoutine(WalkRoutine(dollId, path, std::move(onFinish), serial));
  // Id 0 means there is no routine to stop later, so nothing is recorded and IsWalking stays
  // false.
  if (routine != 0) m_walks[dollId] = Walk{serial, routine};
}

// The id and path are taken by value because the coroutine keeps running after MovePlayer's caller
// may have let go of its arguments.
engine::Routine IsleOfConquestSceneControl::WalkRoutine(std::string dollId, std::vector<float> path, Finish onFinish,
                                                        uint64_t serial) {
  engine::Ref<DollControl> doll = _GetDoll(dollId);
  if (!doll) {
    if (onFinish) onFinish();
    engine::LogError("[IsleOfConquest]找不到PlayerDoll：{}", dollId);
    co_return;
  }
  // Lives in the coroutine frame, so it stays valid while the co_await below is suspended.
  const DollPathWalk walk{ANIM_FADETIME, MIN_TURNAROUND_TIME, WalkSpeed};
  // Named rather than a temporary of the co_await: such temporaries are not safe in coroutines with every
  // compiler.
  std::function<void()> arrived = [this, dollId, serial, onFinish] {
    // The entry is removed before onFinish runs, so that callback sees IsWalking false and may
    // start the next walk itself. If walk 4 was replaced by walk 5, the serials differ and the
    // entry of walk 5 stays.
    if (auto it = m_walks.find(dollId); it != m_walks.end() && it->second.serial == serial) m_walks.erase(it);
    if (onFinish) onFinish();
  };
  co_await walk.Walk(doll, std::move(path), std::move(arrived));
}

void IsleOfConquestSceneControl::Clear() {
  // The walks stop before the base class clears, so none resumes on a figure that has gone.
  // EndStopped is not called here, unlike in EndWalk.
  for (auto& [id, walk] : m_walks) StopRoutine(walk.routine);
  m_walks.clear();
  SceneCharCtrl::Clear();
}

// --- view

bool IsleOfConquestSceneControl::IsInFrustum(engine::GameObject* target) {
  engine::Camera* camera = SceneCamera();
  if (!camera || !target) return false;
  Vector3 v = camera->WorldToViewportPoint(target->GetTransform().Position());
  return v.x >= 0.f && v.x <= 1.f && v.y >= 0.f && v.y <= 1.f;
}

void IsleOfConquestSceneControl::SetPointerRot(engine::GameObject* target, engine::GameObject* pointer) {
  engine::Camera* camera = SceneCamera();
  engine::Camera* ui = UiCamera();
  if (!camera || !ui || !target || !pointer) return;
  Vector3 p = target->GetTransform().Position();
  m_nearPlane.SetCamera(*camera);
  Vector3 ahead = m_nearPlane.Center + m_nearPlane.Forward;
  Vector3 projected;
  // When the target and a point ahead of the near plane lie on different sides of it, the target
  // is behind the view and its viewport position would come out mirrored. Its projection onto the
  // plane is used instead, if there is one.
  if (m_nearPlane.NearPlane.GetSide(p) != m_nearPlane.NearPlane.GetSide(ahead) &&
      m_nearPlane.ProjectPoint(p, projected))
    p = projected;
  Vector3 centre = ui->ViewportToWorldPoint(Vector3(ViewCenter, 0.f));
  Vector3 v = camera->WorldToViewportPoint(p);
  Vector3 t = ui->ViewportToWorldPoint(Vector3(v.x, v.y, 0.f));
  // The line runs from the target inwards, so the hit is where it first meets the edge frame on
  // the target's side. With no hit the pointer goes to the world origin.
  engine::RaycastHit2D hit = engine::Physics2D::Linecast(Vector2(t), Vector2(centre), kEdgeFrameLayerMask);
  pointer->GetTransform().SetPosition(hit ? Vector3(hit.point, 0.f) : Vector3(0.f));
  Vector2 offset = Vector2(v) - ViewCenter;
  // A target straight ahead gives no direction: no turn.
  float angle = 0.f;
  if (glm::length(offset) > 1e-5f) {
    Vector2 dir = glm::normalize(offset);
    // Measured from straight down: a target below the centre gives 0, one to the right 90, one
    // above 180. acos has no sign, so the next line makes the left side negative. The clamp keeps
    // rounding from pushing the dot product past 1, which would give NaN.
    angle = glm::degrees(std::acos(std::clamp(glm::dot(Vector2(0, -1), dir), -1.f, 1.f)));
    if (dir.x < 0) angle = -angle;
  }
  if (engine::GameObject* arrow = pointer->GetChild(0))
    arrow->GetTransform().SetRotation(engine::math::Euler({0, 0, angle}));
}

void IsleOfConquestSceneControl::InitSceneBound(const std::vector<float>& points) {
  allpos = points;
  engine::Camera* camera = SceneCamera();
  if (!camera) {
    engine::LogWarning("IsleOfConquestSceneControl: no camera for the scene bounds");
    return;
  }
  const engine::Transform& eye = camera->GetTransform();
  // Starting from inverted extremes makes the first point set both ends. With no points the range
  // stays inverted, which KeepInside reads as empty, so drags do not move the view.
  float minX = std::numeric_limits<float>::max(), minZ = minX;
  float maxX = -std::numeric_limits<float>::max(), maxZ = maxX;
  // Points are x, z pairs. Writing i + 1 < size skips an odd last value and, for an empty list,
  // avoids the wrap of an unsigned size - 1.
  for (size_t i = 0; i + 1 < points.size(); i += 2) {
    // The box is measured along the camera's axes, not the world's, so it fits only the camera
    // rotation of this moment. OnPan puts its focus through the same conversion, which makes the
    // two comparable.
    Vector3 aligned = eye.InverseTransformVector(Vector3(points[i], 0.f, points[i + 1]));
    minX = std::min(minX, aligned.x);
    maxX = std::max(maxX, aligned.x);
    minZ = std::min(minZ, aligned.z);
    maxZ = std::max(maxZ, aligned.z);
  }
  // The left top holds the smallest x but the largest z, hence the swapped order of the z limits
  // in OnPan.
  leftTop = Vector3(minX, 0.f, maxZ);
  rightBottom = Vector3(maxX, 0.f, minZ);
}

void IsleOfConquestSceneControl::CameraFollowTarget(engine::GameObject* target) {
  if (HeadLookCamera* follow = GetGameObject().GetComponent<HeadLookCamera>()) {
    follow->SetTarget(target, nullptr, false);
    follow->CameraAniState(true, false);
    follow->CameraAniState(false, false);
  }
  // Puts the look offset back to PlayerLookPoint, discarding what drags have added.
  if (HeadLookCameraConfig* setting = FollowSetting()) setting->m_CameraLookOffset = PlayerLookPoint;
}

// --- gestures

void IsleOfConquestSceneControl::OnTap(QXTapRecognizer& tap) {
  if (tap.isOnOGUI) return;
  // Stays null when the ray hits nothing or there is no camera; listeners are still called, so
  // they must accept null.
  engine::GameObject* tapped = nullptr;
  if (engine::Camera* camera = SceneCamera()) {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(camera->ScreenPointToRay(Vector3(tap.touchLocation(), 0.f)), hit, kTapRayLength,
                                 kTapLayerMask))
      tapped = hit.collider->GetGameObject().Parent();
  }
  OnGestureTapCallback.Invoke(tapped);
}

void IsleOfConquestSceneControl::OnPan(QXPanRecognizer& pan) {
  if (pan.isOnOGUI) return;
  engine::Camera* camera = SceneCamera();
  if (!camera) return;
  const engine::Transform& eye = camera->GetTransform();
  // The sign is turned so that the board follows the finger: 100 units to the right at speed 0.008
  // shift the view by -0.8 in x.
  Vector3 d = Vector3(-pan.deltaTranslation.x, 0.f, -pan.deltaTranslation.y) * DragSpeed;
  // The point kFocusDistance ahead of the camera stands for what is being looked at; that point,
  // not the camera, is kept inside the bounds.
  Vector3 f = eye.InverseTransformVector(eye.Position() + eye.Forward() * kFocusDistance);
  Vector3 p = d + f;
  d.x = KeepInside(d.x, p.x, leftTop.x, rightBottom.x);
  d.z = KeepInside(d.z, p.z, rightBottom.z, leftTop.z);
  d = eye.TransformVector(d);
  // Turning back to world axes through a tilted camera brings in some height, which is dropped so
  // that the look point stays level.
  d.y = 0.f;
  if (HeadLookCameraConfig* setting = FollowSetting()) setting->m_CameraLookOffset += d;
  OnGesturePanCallback.Invoke(d.x, d.z);
}

void IsleOfConquestSceneControl::OnPanComplete(QXPanRecognizer& pan) {
  if (pan.isOnOGUI) return;
  OnGesturePanCompleteCallback.Invoke(pan.endPoint().x, pan.endPoint().y);
}

// --- script statics

void IsleOfConquestSceneControl::Lua_InitSceneBound(const std::vector<float>& points) {
  if (IsleOfConquestSceneControl* isle = Instance()) isle->InitSceneBound(points);
}

float IsleOfConquestSceneControl::Lua_GetRandomHeight() {
  IsleOfConquestSceneControl* isle = Instance();
  if (!isle || isle->RandomHeightList.empty()) return 0.f;
  int count = static_cast<int>(isle->RandomHeightList.size());
  // The result is used directly as an index, so this relies on Random leaving out its upper bound:
  // three heights need 0, 1 or 2.
  return isle->RandomHeightList[static_cast<size_t>(Lumbra::Util::Random(0, count))];
}

void IsleOfConquestSceneControl::Lua_CameraFollowTarget(engine::GameObject* target) {
  if (IsleOfConquestSceneControl* isle = Instance()) isle->CameraFollowTarget(target);
}

void IsleOfConquestSceneControl::Lua_RegisterGestureEventHandlers(std::function<void(engine::GameObject*)> tap,
                                                                  std::function<void(float, float)> pan,
                                                                  std::function<void(float, float)> panComplete) {
  IsleOfConquestSceneControl* isle = Instance();
  if (!isle) {
    engine::LogWarning("IsleOfConquestSceneControl: no isle scene for the gesture handlers");
    return;
  }
  // An empty function adds no listener and leaves the remembered id as it was.
  if (tap) g_tapHandler = isle->OnGestureTapCallback.AddListener(std::move(tap));
  if (pan) g_panHandler = isle->OnGesturePanCallback.AddListener(std::move(pan));
  if (panComplete) g_panCompleteHandler = isle->OnGesturePanCompleteCallback.AddListener(std::move(panComplete));
}

void IsleOfConquestSceneControl::Lua_ClearGestureEventHandlers() {
  if (IsleOfConquestSceneControl* isle = Instance()) {
    // Only listeners added through the registration above are removed; those added straight to the
    // events stay.
    if (g_tapHandler) isle->OnGestureTapCallback.RemoveListener(g_tapHandler);
    if (g_panHandler) isle->OnGesturePanCallback.RemoveListener(g_panHandler);
    if (g_panCompleteHandler) isle->OnGesturePanCompleteCallback.RemoveListener(g_panCompleteHandler);
  }
  g_tapHandler = g_panHandler = g_panCompleteHandler = 0;
}
