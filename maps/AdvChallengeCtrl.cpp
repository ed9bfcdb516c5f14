/*
 * Flies the camera to a boss's anchor and back while the world map is paused, and passes taps on
 * bosses to a script callback. Focus disables the map and saves the camera pose, Back starts the
 * return, and the mover's finish report re-enables the map only when m_isBack is set. Enabling and
 * disabling the component adds and removes its tap recognizer.
 */
#include "maps/AdvChallengeCtrl.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gestures/Gestra.h"
#include "engine/world/Camera.h"
#include "engine/world/Physics.h"
#include "maps/AdventureMapCtrl.h"
#include "scene/CameraModule.h"
#include "scene/LerpMoveCamera.h"

#include <limits>

namespace {

constexpr const char* kMapRootName = "Quarnbrook";

}  // namespace

AdvChallengeCtrl::AdvChallengeCtrl() {
  m_TapRecognizer.gestureRecognizedEvent.Add([this](QXTapRecognizer& tap) { OnTap(tap); });
}

AdvChallengeCtrl::~AdvChallengeCtrl() {
  // Gestra was handed the address of a member, so the registration has to end before the member
  // dies.
  if (m_tapRegistered && Gestra::existing()) Gestra::removeGestureRecognizer(&m_TapRecognizer);
}

// The lock lasts only for this expression, so callers get a plain pointer that does not keep the
// module alive; null when it has expired or has another type.
CameraModule* AdvChallengeCtrl::Module() const { return dynamic_cast<CameraModule*>(m_CamModule.lock().get()); }

void AdvChallengeCtrl::Awake() { m_CamModule = ICameraModule::Find(); }

void AdvChallengeCtrl::SetCamLerp(LerpMoveCamera* lerp) {
  m_kCamLerp = lerp;
  if (!lerp) return;
  engine::Ref<AdvChallengeCtrl> self(this);
  lerp->OnMoveFinished = [self] {
    if (AdvChallengeCtrl* s = self.Get()) s->OnMoveFinished();
  };
}

LerpMoveCamera* AdvChallengeCtrl::CamLerp() const { return m_kCamLerp.Get(); }

void AdvChallengeCtrl::OnEnable() {
  if (!m_tapRegistered && Gestra::instance()) {
    Gestra::addGestureRecognizer(&m_TapRecognizer);
    m_tapRegistered = true;
  }
  engine::GameObject* root = GetEngine().Find(kMapRootName);
  m_MapCtrl = root ? root->GetComponent<AdventureMapCtrl>() : nullptr;
}

void AdvChallengeCtrl::OnDisable() {
  if (m_tapRegistered && Gestra::existing()) Gestra::removeGestureRecognizer(&m_TapRecognizer);
  m_tapRegistered = false;
  if (LerpMoveCamera* lerp = m_kCamLerp.Get()) lerp->StopMove();
}

engine::GameObject* AdvChallengeCtrl::GetBossAnchor(int bossId) const {
  engine::GameObject* anchors = m_kBossAnchors.Get();
  return anchors ? anchors->FindChild("boss_" + std::to_string(bossId)) : nullptr;
}

void AdvChallengeCtrl::Focus(int bossId, bool immediate) {
  m_kCameraAnchor = GetGameObject().FindChild("CameraAnchors/boss_" + std::to_string(bossId));
  engine::GameObject* anchor = m_kCameraAnchor.Get();
  if (!anchor) return;
  if (AdventureMapCtrl* map = m_kMapCtrl.Get()) map->SetEnabled(false);
  m_isBack = false;
  // The pose must be read before the mover starts; Back returns to it when no map was found under
  // the root.
  if (CameraModule* module = Module()) {
    m_kRawPos = module->GetPos();
    m_kRawRot = module->GetRot();
  }
  m_isMoved = true;
  LerpMoveCamera* lerp = m_kCamLerp.Get();
  if (!immediate) {
    if (lerp) lerp->MoveTo(anchor);
    return;
  }
  if (lerp) lerp->SetTarget(anchor);
  // No flight means no finish report, so it is made here; with m_isBack false it leaves the map
  // paused.
  OnMoveFinished();
}

void AdvChallengeCtrl::Back() {
  m_isBack = true;
  // Without an earlier Focus there is no flight to wait for, so the map is re-enabled at once.
  if (!m_isMoved) {
    OnMoveFinished();
  } else if (LerpMoveCamera* lerp = m_kCamLerp.Get()) {
    if (AdventureMapCtrl* map = m_MapCtrl.Get()) {
      auto [pos, rot] = map->GetCurrentCamPosAndRot();
      lerp->MoveTo(pos, rot);
    } else {
      lerp->MoveTo(m_kRawPos, m_kRawRot);
    }
  }
  if (AdventureMapCtrl* map = m_kMapCtrl.Get()) map->EnableTap(false);
}

void AdvChallengeCtrl::OnMoveFinished() {
  if (!m_isBack) return;
  if (AdventureMapCtrl* map = m_kMapCtrl.Get()) map->SetEnabled(true);
}

void AdvChallengeCtrl::EnableCtrl(bool on) {
  m_ctrlEnabled = on;
  engine::GameObject* entry = m_kMapFuncEnter.Get();
  // Without the entry node only the flag changes; anchors and map stay as they are.
  if (!entry) return;
  entry->SetActive(!on);
  AdventureMapCtrl* map = m_kMapCtrl.Get();
  if (map) map->EnableTap(!on);
  if (engine::GameObject* anchors = m_kBossAnchors.Get()) anchors->SetActive(on);
  if (!on && map) map->SetEnabled(true);
}

void AdvChallengeCtrl::Reset() {
  LuaSelf = engine::LuaRef();
  TapAction = nullptr;
  // Back reads m_isMoved and turns map taps off, so the flag is cleared and EnableCtrl(false)
  // turns taps on again only after it.
  Back();
  EnableCtrl(false);
  m_isMoved = false;
}

void AdvChallengeCtrl::OnTap(QXTapRecognizer& tap) {
  if (tap.isOnOGUI || !TapAction) return;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  engine::RaycastHit hit;
  engine::Ray ray = camera->ScreenPointToRay(engine::Vector3(tap.touchLocation(), 0.f));
  // The mask is 1 << 17 = 131072, so colliders on other layers neither count as hits nor block the
  // ray.
  if (!engine::Physics::Raycast(ray, hit, std::numeric_limits<float>::infinity(), 1 << kBossLayer)) return;
  TapAction(LuaSelf, hit.collider->GetGameObject().Name());
}
