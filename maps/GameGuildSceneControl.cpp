/*
 * Runs the guild hall around two tables keyed by id: the members' walking controllers and the
 * scene points, both held as references that turn null when the object dies. Showing a member
 * builds its doll, puts a controller on the node and files it; a wandering robot also gets a timer
 * that sends it near a random scene point. Enabling the control builds the tap and touch-pad
 * recognizers, whose events end in a click name or a drag callback. Disabling destroys them, and
 * Release removes shadows and members before it calls ReleaseAll.
 */
#include "maps/GameGuildSceneControl.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/gestures/Gestra.h"
#include "engine/world/Camera.h"
#include "engine/world/Navigation.h"
#include "frame/DelayLuaFun.h"
#include "frame/Util.h"
#include "maps/MapTap.h"
#include "scene/BubbleInfo.h"
#include "scene/PlayerMoveController.h"
#include "scene/ShadowProjector.h"

namespace {

using engine::Vector2;
using engine::Vector3;

engine::Ref<GameGuildSceneControl> g_instance;
// Statics outlive a scene, so a process reset puts them back to their starting values. The 3 here
// repeats the initial value of m_range below; the two must change together.
const bool kReset = engine::ProcessState::OnReset([] {
  g_instance.Reset();
  GameGuildSceneControl::m_range = 3.f;
});

// Draws from the cube around the ball and throws away what falls outside, which keeps the points
// evenly spread. (0.5, 0.5, 0.5) has squared length 0.75 and is kept; (0.9, 0.9, 0.9) has 2.43 and
// is drawn again. About half of the draws pass.
Vector3 InsideUnitSphere() {
  for (;;) {
    Vector3 v(Lumbra::Util::Random(-1.f, 1.f), Lumbra::Util::Random(-1.f, 1.f), Lumbra::Util::Random(-1.f, 1.f));
    if (glm::dot(v, v) <= 1.f) return v;
  }
}

}  // namespace

float GameGuildSceneControl::m_range = 3.f;

GameGuildSceneControl* GameGuildSceneControl::GetInst() { return g_instance.Get(); }

void GameGuildSceneControl::Awake() { g_instance = this; }

// Since disabling destroys the recognizers, the next enable builds new ones and picks up changed
// tap limits.
void GameGuildSceneControl::OnEnable() {
  g_instance = this;
  BubbleInfo::SetUICanvas3DObjShow(true);
  if (!m_TapRecognizer) {
    m_TapRecognizer = std::make_unique<QXTapRecognizer>(TapMaxDuration, TapMaxDeltaMovement);
    m_TapRecognizer->gestureRecognizedEvent.Add([this](QXTapRecognizer& tap) { OnTap(tap); });
  }
  if (!m_TouchPadRecognizer) {
    const engine::Application& app = GetEngine().App();
    // The pad covers the screen as measured now; a later change of screen size counts from the
    // next time the recognizer is built.
    m_TouchPadRecognizer = std::make_unique<QXTouchPadRecognizer>(
        QXRect(0, 0, static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)));
    m_TouchPadRecognizer->gestureRecognizedEvent.Add([this](QXTouchPadRecognizer& pad) { OnTouchPad(pad); });
    m_TouchPadRecognizer->gestureCompleteEvent.Add([this](QXTouchPadRecognizer& pad) { OnTouchPadComplete(pad); });
  }
  Gestra::addGestureRecognizer(m_TapRecognizer.get());
  Gestra::addGestureRecognizer(m_TouchPadRecognizer.get());
}

// The manager was handed raw pointers, so both recognizers must leave it before they are
// destroyed. A second call finds null pointers and does nothing, which lets OnDisable and
// OnDestroy both come here.
void GameGuildSceneControl::RemoveRecognizers() {
  if (Gestra::existing()) {
    if (m_TapRecognizer) Gestra::removeGestureRecognizer(m_TapRecognizer.get());
    if (m_TouchPadRecognizer) Gestra::removeGestureRecognizer(m_TouchPadRecognizer.get());
  }
  m_TapRecognizer.reset();
  m_TouchPadRecognizer.reset();
}

void GameGuildSceneControl::OnDisable() { RemoveRecognizers(); }

void GameGuildSceneControl::OnDestroy() {
  // The gesture manager must never call into a dead control.
  RemoveRecognizers();
  // Dolls go first here, so the member loop inside Release can meet controllers that are already
  // null and has to skip them.
  ReleaseAll();
  Release();
}

void GameGuildSceneControl::Release() {
  ShadowProjector::RemoveAllShadowCasterList();
  RemoveAllPlayer();
  BubbleInfo::SetUICanvas3DObjShow(true);
  ReleaseAll();
}

// --- members

PlayerMoveController* GameGuildSceneControl::Member(int userId) const {
  auto it = m_members.find(userId);
  return it == m_members.end() ? nullptr : it->second.Get();
}

void GameGuildSceneControl::CreateOtherPlayer(const std::string& modelName, int modelScale, int userId,
                                              const std::string& name, Vector3 bornPos, bool randomRun, int hpOffset,
                                              bool isMe) {
  // Node names are built from the id, so the old doll must go before a new one takes the same
  // name.
  if (m_members.count(userId)) RemoveOnePlayer(userId);
  std::string nodeName = kMemberPrefix + std::to_string(userId);
  DollControl* doll = AddModelDollAsync(modelName, modelScale, nodeName, m_OtherHeroRoot.Get(), bornPos,
                                        DollTypeEnum::OtherPlayer, true, false, true, [](DollControl*) {});
  if (!doll) return;
  engine::GameObject& node = doll->GetGameObject();
  // The scale arrives in percent: 150 becomes 1.5 on all three axes.
  node.GetTransform().SetLocalScale(Vector3(static_cast<float>(modelScale) / 100.f));
  float yaw = isMe ? 0.f : static_cast<float>(Lumbra::Util::Random(0, 360));
  doll->SetBornPos(bornPos, yaw);
  doll->HPOffsetY = hpOffset;

  auto* ctrl = node.GetComponent<PlayerMoveController>();
  // The node may already carry a controller; only a missing one is added, and Init runs only while
  // it has no doll.
  if (!ctrl) ctrl = node.AddComponent<PlayerMoveController>();
  if (!ctrl->PlayerDoll()) ctrl->Init();
  if (!ctrl->PlayerDoll()) engine::LogError("PlayerDoll[{0}] is null", userId);
  ctrl->PlayerID = userId;
  if (isMe) {
    ctrl->SetIsOwePlayer(true);
    ctrl->IsCanJoyStickUntilAutoGoto = IsCanJoyStickUntilAutoGoto;
    ctrl->IsJoyStickMode = true;
    ctrl->SetPlayerSpeed(PlayerMoveSpeed, PlayerMoveAcceleration);
  } else {
    ctrl->SetPlayerSpeed(PlayerMoveSpeed, PlayerMoveAcceleration);
    if (randomRun) {
      // The timer holds a weak reference and the id, not the controller, so each firing looks the
      // member up afresh and does nothing once the control or the member is gone.
      engine::Ref<GameGuildSceneControl> self = this;
      // Both times are drawn once per robot, so robots shown together do not set off in step. The
      // handle is kept because StopWander needs it to end the timer.
      m_wanderTimers[userId] =
          SetCDTimeCallbackWithDelay(Lumbra::Util::Random(1.f, 10.f), Lumbra::Util::Random(5.f, 10.f), [self, userId] {
            if (GameGuildSceneControl* guild = self.Get()) guild->SendToRandomPoint(userId);
          });
    }
  }
  ctrl->SetPlayerName(name, true, 0.f, 0.1f);
  m_members[userId] = ctrl;
}

void GameGuildSceneControl::SendToRandomPoint(int userId) {
  PlayerMoveController* ctrl = Member(userId);
  if (!ctrl || m_scenePoints.empty()) return;
  auto it = m_scenePoints.begin();
  // Map iterators cannot jump, so the pick is a walk of that many steps from the first point. It
  // relies on the upper bound being left out: with 4 points the steps run from 0 to 3, and 4 would
  // land on end().
  std::advance(it, Lumbra::Util::Random(0, static_cast<int>(m_scenePoints.size())));
  engine::GameObject* point = it->second.Get();
  // When the chosen point's object is gone the robot stays where it is until the next firing.
  if (!point) return;
  Vector3 target;
  // The result needs no check: without a spot on the mesh, the target is the scene point itself.
  RandomPoint(point->GetTransform().Position(), m_range, target);
  bool inStopRange = false;
  ctrl->GotoTarget(target, true, inStopRange);
}

void GameGuildSceneControl::StopWander(int userId) {
  auto it = m_wanderTimers.find(userId);
  if (it == m_wanderTimers.end()) return;
  if (it->second) m_kTimerMgr.Clear(it->second);
  m_wanderTimers.erase(it);
}

void GameGuildSceneControl::RemoveOnePlayer(int userId) {
  auto it = m_members.find(userId);
  if (it == m_members.end()) return;
  StopWander(userId);
  if (PlayerMoveController* ctrl = it->second.Get()) {
    // The name is copied before the controller is released, because the doll is removed by name
    // afterwards.
    std::string nodeName = ctrl->GetGameObject().Name();
    ctrl->Release(true);
    RemoveModelDoll(nodeName, false, true);
  }
  m_members.erase(userId);
}

void GameGuildSceneControl::RemoveAllPlayer() {
  // The loop runs over a copy, so nothing the release calls do to m_members can upset the
  // iteration.
  auto members = m_members;
  for (auto& [id, ref] : members) {
    StopWander(id);
    PlayerMoveController* ctrl = ref.Get();
    if (!ctrl) continue;  // gone with its doll during teardown
    std::string nodeName = ctrl->GetGameObject().Name();
    ctrl->Release(false);
    RemoveModelDoll(nodeName, false, true);
  }
  m_members.clear();
}

bool GameGuildSceneControl::OnePlayerGoto(int userId, Vector3 target) {
  PlayerMoveController* ctrl = Member(userId);
  if (!ctrl) return false;
  // GotoTarget demands this output, but callers here get only its return value.
  bool inStopRange = false;
  return ctrl->GotoTarget(target, true, inStopRange);
}

bool GameGuildSceneControl::OnePlayerGotoObj(int userId, engine::GameObject* target) {
  PlayerMoveController* ctrl = Member(userId);
  if (!ctrl) return false;
  bool inStopRange = false;
  return ctrl->GotoTargetObj(target, true, inStopRange);
}

void GameGuildSceneControl::ModifyPlayerNickName(int userId, const std::string& name) {
  if (PlayerMoveController* ctrl = Member(userId)) ctrl->SetPlayerName(name, true, 0.f, 0.1f);
}

void GameGuildSceneControl::SetOnePlayerHeadWord(int userId, const std::string& word, float hideTime,
                                                 bool rotateSameCamera) {
  if (PlayerMoveController* ctrl = Member(userId))
    ctrl->SetPlayerHeadWord(word, hideTime, rotateSameCamera, false, 0.f, 0.1f);
}

// --- scene points

void GameGuildSceneControl::SetSceneObjPos(int pointId, engine::GameObject* point) {
  if (!point) return;
  // emplace leaves an existing entry alone, so registering an id again does not replace its
  // object.
  m_scenePoints.emplace(pointId, point);
}

bool GameGuildSceneControl::GetSceneObjPos(int pointId, Vector3& position) const {
  position = Vector3(0.f);
  auto it = m_scenePoints.find(pointId);
  engine::GameObject* point = it == m_scenePoints.end() ? nullptr : it->second.Get();
  if (!point) return false;
  position = point->GetTransform().Position();
  return true;
}

bool GameGuildSceneControl::RandomPoint(Vector3 center, float range, Vector3& result) const {
  for (int i = 0; i < kRandomPointTries; ++i) {
    engine::NavMeshHit hit;
    // The sample is taken in a full ball, height included, and then moved to the mesh. With a
    // range of 3 and a sample distance of 1 the result can lie up to 4 units from the center.
    if (engine::NavMesh::SamplePosition(center + InsideUnitSphere() * range, hit, kNavSampleDistance,
                                        engine::NavMesh::AllAreas)) {
      result = hit.position;
      return true;
    }
  }
  result = center;
  return true;
}

// --- input

void GameGuildSceneControl::AddExcludeOnOGUIModuleList(const std::string& moduleName) {
  // The exclusion is set on the recognizer class, not on this recognizer, which serves here only
  // as the sign that the scene is enabled.
  if (m_TapRecognizer) QXAbstractGestureRecognizer::AddExcludeUIModuleList(moduleName);
}

void GameGuildSceneControl::SetJoyStickUIPenetrateArea(float x, float y) {
  m_fUIPenetrate_x = x;
  m_fUIPenetrate_y = y;
}

void GameGuildSceneControl::OnClickObjFunc(const std::vector<engine::RaycastHit>& hits) {
  // Each hit overwrites the one before, so with A nearest, then B, then C, the name reported is C.
  for (const engine::RaycastHit& hit : hits) ClickObjParam = hit.collider->Name();
  if (GetClickObjFun && ClickObjParam) GetClickObjFun(*ClickObjParam);
}

void GameGuildSceneControl::OnTap(QXTapRecognizer& tap) {
  if (!PassClickDebounce()) return;
  Vector2 at = tap.touchLocation();
  if (tap.isOnOGUI) {
    // Only the joystick's corner lets a tap through, and only where no UI
    // object lies under it.
    const engine::Application& app = GetEngine().App();
    // The two limits are fractions of the screen. On a 1000 by 500 screen the defaults 0.4 and 0.8
    // let through taps with x below 400 and y below 400.
    bool inCorner = at.x < static_cast<float>(app.screenWidth) * m_fUIPenetrate_x &&
                    at.y < static_cast<float>(app.screenHeight) * m_fUIPenetrate_y;
    if (!inCorner || tap.isOnOGUI_Obj) return;
  }
  // The camera is kept between taps and looked for again only when the reference is null, as on
  // the first tap or after the camera is destroyed.
  if (!m_currentCam) m_currentCam = FindMapCamera();
  engine::Camera* camera = m_currentCam.Get();
  if (!camera) return;
  std::vector<engine::RaycastHit> hits = TapHitsNearestFirst(*camera, at);
  if (!hits.empty()) OnClickObjFunc(hits);
}

void GameGuildSceneControl::OnPanLeftCallback(Vector2 start) {
  if (m_PanLeftCallback) m_PanLeftCallback(start);
}

void GameGuildSceneControl::OnTouchPad(QXTouchPadRecognizer& pad) {
  if (DelayLuaFun::IsInCountDown()) return;
  Vector2 at = pad.touchLocation();
  // The first event of a touch fixes the start, so its distance is 0 and it reports nothing under
  // the default limit of 1. Later events beyond the limit each call back with that same start, not
  // with the current place.
  if (!m_BeginTouch) {
    m_BeginTouch = true;
    m_TouchPan_StartPos = at;
  }
  if (glm::distance(at, m_TouchPan_StartPos) > m_fPanCheckMoveValue) OnPanLeftCallback(m_TouchPan_StartPos);
}

void GameGuildSceneControl::OnTouchPadComplete(QXTouchPadRecognizer&) {
  // Without this the next touch would be measured from the start of the last one.
  m_BeginTouch = false;
  m_TouchPan_StartPos = Vector2(0.f);
}
