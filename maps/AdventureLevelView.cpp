// The adventure stage's camera, touch input and transition cameras.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/gestures/Gestra.h"
#include "engine/world/Camera.h"
#include "frame/DelayLuaFun.h"
#include "maps/AdventureLevelCtrl.h"
#include "maps/RayHitComparer.h"
#include "scene/CameraModule.h"
#include "scene/SubCamera.h"
#include "ui/UIManager.h"
#include "ui/UI_SwitchScreen_Update.h"

#include <algorithm>
#include <cmath>

namespace {

using engine::Vector3;

constexpr float kTapRayLength = 1000.f;
constexpr float kPanMinDistanceCm = 0.5f;

// Both vectors must have unit length, as the dot product is taken directly as the cosine. Rounding
// can push it slightly past 1, where acos gives NaN, hence the clamp. The result is in radians,
// from 0 to pi, and has no sign.
float AngleBetween(const Vector3& a, const Vector3& b) { return std::acos(std::clamp(glm::dot(a, b), -1.f, 1.f)); }

bool IsZero(const Vector3& v) { return v == Vector3(0.f); }

}  // namespace

// Gives null when the module is gone or is of another type. The pointer does not keep the module
// alive, so callers fetch it again for each use instead of storing it.
CameraModule* AdventureLevelCtrl::Module() const { return dynamic_cast<CameraModule*>(m_kCameraModule.lock().get()); }

// --- camera set-up

void AdventureLevelCtrl::InitLevel() {
  // The camera comes first, because CreateSwitchScreen hands the cameras found here to the switch
  // screen.
  CreatePlayerCamera();
  CreateSwitchScreen();
}

void AdventureLevelCtrl::SetUseSubCamera(bool use) {
  m_bUseSubCamera = use;
  CreatePlayerCamera();
}

// A name already in the list is dropped. CreatePlayerCamera reads the list when it runs, so layers
// have to be added before that call to count in it.
void AdventureLevelCtrl::AddCameraLayerNames(const std::string& layer) {
  if (std::find(m_CameraLayerNames.begin(), m_CameraLayerNames.end(), layer) == m_CameraLayerNames.end())
    m_CameraLayerNames.push_back(layer);
}

void AdventureLevelCtrl::CreatePlayerCamera() {
  if (m_bUseSubCamera) {
    // The overlay is built once and takes its layer names at that moment; later calls only show it
    // again. The main camera's position is recorded in the same step, before this class moves that
    // camera through the overlay.
    if (!m_kPlayerCamera) {
      m_kPlayerCamera = SubCamera::CreateSubCamera("PlayerCamera", m_CameraLayerNames);
      if (SubCamera* overlay = m_kPlayerCamera.Get()) {
        overlay->SetSubCameraClearFlags(engine::CameraClearFlags::Depth);
        if (engine::Camera* main = overlay->LastMainCamera()) m_MainCameraOrginPos = main->GetTransform().Position();
      }
    }
    if (SubCamera* overlay = m_kPlayerCamera.Get()) overlay->ShowSubCamera(true);
    return;
  }
  // Searches again only if the stored module has expired or is not a CameraModule.
  if (!Module()) m_kCameraModule = ICameraModule::Find();
  CameraModule* module = Module();
  engine::Camera* camera = module ? module->GetCamera() : nullptr;
  // The layers are OR-ed in, so those the camera already draws stay visible: mask 0001 with layer
  // bit 0100 becomes 0101. Repeating the call changes nothing.
  if (camera) camera->cullingMask |= engine::Layers::GetMask(m_CameraLayerNames);
}

void AdventureLevelCtrl::CreateSwitchScreen() {
  UI_SwitchScreen_Update* cut = UI_SwitchScreen_Update::Instance();
  if (!cut) return;
  // Emptying the list first keeps a repeated call from adding the same cameras twice.
  cut->ClearCamera();
  if (engine::Camera* ui = GetUICamera()) cut->AddCamera(ui);
  SubCamera* overlay = m_kPlayerCamera.Get();
  if (m_bUseSubCamera && overlay) {
    cut->AddCamera(overlay->Sub_Camera());
    cut->AddCamera(overlay->LastMainCamera());
  } else if (CameraModule* module = Module()) {
    cut->AddCamera(module->GetCamera());
  }
}

// Without an overlay in use this answers the module's camera, so the result is not necessarily a
// sub camera, and it can be null.
engine::Camera* AdventureLevelCtrl::GetSubCamera() {
  SubCamera* overlay = m_kPlayerCamera.Get();
  if (m_bUseSubCamera && overlay) return overlay->Sub_Camera();
  CameraModule* module = Module();
  return module ? module->GetCamera() : nullptr;
}

engine::Camera* AdventureLevelCtrl::GetUICamera() const {
  UIManager* ui = UIManager::GetInst();
  return ui ? ui->UICamera() : nullptr;
}

// --- camera writes

void AdventureLevelCtrl::SetCameraPos(const Vector3& pos) {
  SubCamera* overlay = m_kPlayerCamera.Get();
  if (m_bUseSubCamera && overlay) {
    overlay->SetMainCameraPos(pos);
  } else if (CameraModule* module = Module()) {
    // The position goes to two places: the module, which GetCameraPos reads back, and the camera's
    // transform, so that both agree as soon as this returns.
    module->SetPos(pos);
    if (engine::Camera* camera = module->GetCamera()) camera->GetTransform().SetPosition(pos);
  }
}

void AdventureLevelCtrl::SetCameraRot(const Vector3& euler) {
  SubCamera* overlay = m_kPlayerCamera.Get();
  if (m_bUseSubCamera && overlay) {
    overlay->SetMainCameraRot(euler);
  } else if (CameraModule* module = Module()) {
    module->SetRot(engine::math::Euler(euler));
    // The transform takes the rotation read back from the module, not the Euler angles, so the two
    // hold the same quaternion.
    if (engine::Camera* camera = module->GetCamera()) camera->GetTransform().SetRotation(module->GetRot());
  }
}

// Reads from the place SetCameraPos writes to in the current mode. Zero also stands for "no
// camera", so a caller cannot tell that from a camera at the origin.
Vector3 AdventureLevelCtrl::GetCameraPos() {
  SubCamera* overlay = m_kPlayerCamera.Get();
  if (m_bUseSubCamera && overlay) {
    engine::Camera* main = overlay->LastMainCamera();
    return main ? main->GetTransform().Position() : Vector3(0.f);
  }
  CameraModule* module = Module();
  return module ? module->GetPos() : Vector3(0.f);
}

void AdventureLevelCtrl::ResetCameraPos(const Vector3& pos) {
  m_CameraOriginPos = pos - m_CameraPosOffset;
  SetCameraPos(m_CameraOriginPos);
  SetCameraRot(m_CameraRot);
  // Measured after the move, from where the camera really is, since FollowCamera subtracts this
  // offset. With pos (10,0,0) and m_CameraPosOffset (0,-2,8) the camera goes to (10,2,-8) and the
  // offset is (0,-2,8); a player at (15,0,0) then wants the camera at (15,2,-8).
  m_CameraAndPlayerOffset = pos - GetCameraPos();
}

// The limit points are kept for the scripts; the follow uses the limit nodes.
void AdventureLevelCtrl::SetCameraPosLimit(const Vector3& left, const Vector3& right) {
  m_vCameraLeftLimit = left;
  m_vCameraRightLimit = right;
}

// Zero marks "no position held"; CameraEdgeHold tests for it before it stores one.
void AdventureLevelCtrl::ResetLastOkCameraPos() {
  m_LastOkCameraPos_Left = Vector3(0.f);
  m_LastOkCameraPos_Right = Vector3(0.f);
}

// --- follow and edge hold

void AdventureLevelCtrl::FollowCamera() {
  PlayerMoveController* own = m_OwnPlayerMoveCtrl.Get();
  if (!m_CanUpdateCameraPos || !own) return;
  Vector3 wanted = own->GetGameObject().GetTransform().Position() - m_CameraAndPlayerOffset;
  // Depth stays at the value set by ResetCameraPos, so the player's moves in z do not move the
  // camera.
  wanted.z = m_CameraOriginPos.z;
  SetCameraPos(CameraEdgeHold(wanted));
}

bool AdventureLevelCtrl::LimitInView(const Vector3& limit, const Vector3& wanted, const engine::Ray& centre,
                                     const engine::Ray& edge, const engine::Plane& view) {
  // The limit is raised or lowered to the wanted height and its direction flattened into the view
  // plane, so only the sideways angle counts. With a half angle of 30 degrees, a limit 20 degrees
  // off the centre is in view and one at 40 is not.
  Vector3 flat = view.ProjectVector(Vector3(limit.x, wanted.y, limit.z) - wanted);
  // A limit practically at the wanted position has no direction, and normalizing it would divide
  // by about zero.
  if (glm::length(flat) < 1e-6f) return false;
  float half = AngleBetween(edge.direction, centre.direction);
  return half > AngleBetween(glm::normalize(flat), centre.direction);
}

// Answers the wanted position, or a held one while a limit node is in view from there. The left
// limit is tested first and wins if both are in view. A missing limit node sets no bound on its
// side.
Vector3 AdventureLevelCtrl::CameraEdgeHold(const Vector3& wanted) {
  engine::Camera* main = engine::Camera::main();
  if (!main) return wanted;
  const engine::Application& app = GetEngine().App();
  float w = static_cast<float>(app.screenWidth), h2 = static_cast<float>(app.screenHeight / 2);
  // The three rays run through the middle row of the screen: its centre, left end and right end.
  // They come from the camera as it stands now, and LimitInView uses only their directions, which
  // suit the wanted position as long as the rotation stays the same.
  engine::Ray centre = main->ScreenPointToRay(Vector3(static_cast<float>(app.screenWidth / 2), h2, 0));
  engine::Ray left = main->ScreenPointToRay(Vector3(0, h2, 0));
  engine::Ray right = main->ScreenPointToRay(Vector3(w, h2, 0));
  engine::Plane view =
      engine::Plane::From3Points(left.origin, centre.origin + main->GetTransform().Forward(), right.origin);
  if (engine::GameObject* limit = m_vCameraLeftLimitObj.Get()) {
    if (LimitInView(limit->GetTransform().Position(), wanted, centre, left, view)) {
      // The first wanted position that brings the limit into view is stored and answered until the
      // limit is out of view again. If x = 4 is stored, wanted values of 3.5 and 3 still give 4,
      // so the camera stands still.
      if (IsZero(m_LastOkCameraPos_Left)) m_LastOkCameraPos_Left = wanted;
      return m_LastOkCameraPos_Left;
    }
  }
  if (engine::GameObject* limit = m_vCameraRightLimitObj.Get()) {
    if (LimitInView(limit->GetTransform().Position(), wanted, centre, right, view)) {
      if (IsZero(m_LastOkCameraPos_Right)) m_LastOkCameraPos_Right = wanted;
      return m_LastOkCameraPos_Right;
    }
  }
  // With no limit in view both held positions are forgotten; otherwise the next approach would
  // jump back to an old one.
  ResetLastOkCameraPos();
  return wanted;
}

engine::Camera* AdventureLevelCtrl::CurCamera() {
  if (engine::Camera* cached = m_currentCam.Get()) return cached;
  auto* module = dynamic_cast<CameraModule*>(ICameraModule::Find().lock().get());
  engine::Camera* camera = module ? module->GetCamera() : nullptr;
  // The module's camera is preferred and the engine's main camera is the fallback. The choice is
  // kept until the reference no longer yields a camera.
  m_currentCam = camera ? camera : engine::Camera::main();
  return m_currentCam.Get();
}

// --- input

void AdventureLevelCtrl::SetPanCheckMoveValue(float moveValue, float panDistanceCm) {
  // The first value is the drag length that OnTouchPadUpdate compares with touch locations; the
  // second goes to the pan recognizer in centimetres. That one needs SetUpInput to have run, as a
  // new recognizer starts with kPanMinDistanceCm.
  m_fPanCheckMoveValue = moveValue;
  if (m_PanRecognizer) m_PanRecognizer->setMinDistanceToPanCm(panDistanceCm);
}

void AdventureLevelCtrl::AddExcludeOnOGUIModuleList(const std::string& module) {
  if (m_TapRecognizer) QXAbstractGestureRecognizer::AddExcludeUIModuleList(module);
}

// Each recognizer is created and registered only if it is absent, so repeated calls do not
// register it twice. The gesture manager gets raw pointers while ownership stays here, which is
// why RemoveInput must unregister them.
void AdventureLevelCtrl::SetUpInput() {
  if (!Gestra::instance()) return;
  if (!m_TapRecognizer) {
    m_TapRecognizer = std::make_unique<QXTapRecognizer>(TapMaxDuration, TapMaxDeltaMovement);
    m_TapRecognizer->gestureRecognizedEvent.Add([this](QXTapRecognizer& tap) { OnTap(tap); });
    Gestra::addGestureRecognizer(m_TapRecognizer.get());
  }
  if (!m_PanRecognizer) {
    m_PanRecognizer = std::make_unique<QXPanRecognizer>(kPanMinDistanceCm);
    Gestra::addGestureRecognizer(m_PanRecognizer.get());
  }
  if (!m_TouchPadRecognizer) {
    const engine::Application& app = GetEngine().App();
    m_TouchPadRecognizer = std::make_unique<QXTouchPadRecognizer>(
        QXRect(0, 0, static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)));
    m_TouchPadRecognizer->gestureRecognizedEvent.Add([this](QXTouchPadRecognizer& pad) { OnTouchPadUpdate(pad); });
    m_TouchPadRecognizer->gestureCompleteEvent.Add([this](QXTouchPadRecognizer&) { OnTouchPadEnd(); });
    Gestra::addGestureRecognizer(m_TouchPadRecognizer.get());
  }
}

void AdventureLevelCtrl::RemoveInput() {
  if (Gestra::existing()) {
    for (QXAbstractGestureRecognizer* r : std::initializer_list<QXAbstractGestureRecognizer*>{
             m_TapRecognizer.get(), m_PanRecognizer.get(), m_TouchPadRecognizer.get()})
      if (r) Gestra::removeGestureRecognizer(r);
  }
  // The recognizers are moved aside, not destroyed, because a script callback run from OnTap may
  // call this while that recognizer's event is still on the stack. The moves leave null pointers,
  // so SetUpInput can build new ones.
  if (m_TapRecognizer) m_RetiredRecognizers.push_back(std::move(m_TapRecognizer));
  if (m_PanRecognizer) m_RetiredRecognizers.push_back(std::move(m_PanRecognizer));
  if (m_TouchPadRecognizer) m_RetiredRecognizers.push_back(std::move(m_TouchPadRecognizer));
}

void AdventureLevelCtrl::OnTap(QXTapRecognizer& tap) {
  if (DelayLuaFun::IsInCountDown()) return;
  // Comes before the next test, so a tap dropped there still counts for the countdown.
  DelayLuaFun::SetNow();
  if (!CanClick || m_IsPan) return;
  engine::Camera* camera = CurCamera();
  if (!camera) return;
  m_Ray = camera->ScreenPointToRay(Vector3(tap.touchLocation(), 0.f));
  m_Hits = engine::Physics::RaycastAll(m_Ray, kTapRayLength, engine::Physics::kAllLayers);
  if (m_Hits.empty()) return;
  RayHitComparer::Sort(m_Hits);
  // A callback may destroy what was hit: the nodes are held by reference first.
  std::vector<engine::Ref<engine::GameObject>> nodes;
  // One entry is made per hit, in sorted order, so an object hit on two colliders is reported
  // twice.
  for (const engine::RaycastHit& hit : m_Hits) nodes.emplace_back(&hit.collider->GetGameObject());
  for (const auto& node : nodes)
    if (m_TapCallback && node) m_TapCallback(node.Get());
}

void AdventureLevelCtrl::OnTouchPadUpdate(QXTouchPadRecognizer& pad) {
  if (DelayLuaFun::IsInCountDown() || !CanClick) return;
  // The first update let through fixes the start point, and later ones measure from it. With a
  // threshold of 20 and a start at (100,200), a finger at (115,200) is no pan, while (125,200) is.
  // From then on each update past the threshold calls back with the start point, not the current
  // one.
  if (!m_BeginTouch) {
    m_BeginTouch = true;
    m_TouchPan_StartPos = pad.touchLocation();
  }
  if (glm::distance(m_TouchPan_StartPos, pad.touchLocation()) > m_fPanCheckMoveValue) {
    m_IsPan = true;
    if (m_PanLeftCallback) m_PanLeftCallback(m_TouchPan_StartPos);
  }
}

// Runs without the CanClick and countdown tests: if clicks are switched off during a drag, m_IsPan
// must still be cleared, or OnTap would go on refusing taps.
void AdventureLevelCtrl::OnTouchPadEnd() {
  m_BeginTouch = false;
  m_IsPan = false;
  m_TouchPan_StartPos = engine::Vector2(0.f);
}
