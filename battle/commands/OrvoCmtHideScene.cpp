/*
 * Darkens the view with a black plane and then switches off the scene behind it. Play and a resume
 * go through HideOn, which prepares the plane and clears m_bIsHidden; Update then fades and calls
 * SwitchSceneOff once. The roots switched off are remembered in _sceneGos, and HideOff, run by
 * Stop and by a pause, turns exactly those on again.
 */
#include "battle/commands/OrvoCmtHideScene.h"

#include "battle/BattleCamera.h"
#include "battle/OrvoCmtTimeLineCtrl.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/world/Camera.h"
#include "engine/world/Renderer.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "frame/ModuleName.h"
#include "scene/CameraModule.h"

// Scratch list shared by all instances, filled and emptied within one SwitchSceneOff call.
std::vector<engine::GameObject*> OrvoCmtHideScene::_TmpGoList;

namespace {

engine::GameObject* MainCameraObject() {
  CameraModule* module = GameCameraModule();
  engine::Camera* camera = module ? module->GetCamera() : nullptr;
  return camera ? &camera->GetGameObject() : nullptr;
}

// A null object is held by no root, so a missing camera or timeline spares nothing from being
// switched off.
bool Holds(engine::GameObject& root, engine::GameObject* object) {
  return object && (object == &root || object->IsChildOf(root));
}

}  // namespace

void OrvoCmtHideScene::Init(OrvoCmtTimeLineCtrl& _kCtrl) {
  OrvoCmtBase::Init(_kCtrl);
  m_fCurTime = 0;
  m_kRenderer = nullptr;
  engine::GameObject* camera = MainCameraObject();
  engine::GameObject* plane = camera ? camera->FindChild("BlackCamera/Screen_Black/Plane001") : nullptr;
  if (!plane) {
    engine::LogError("OrvoCmtHideScene can't find Plane001.");
    return;
  }
  m_kRenderer = plane->GetComponent<engine::MeshRenderer>();
  // Starts from the renderer's own block, so that SetAlpha changes only the alpha of the tint and
  // writes the other values back as they were.
  if (engine::MeshRenderer* renderer = m_kRenderer.Get()) renderer->GetPropertyBlock(m_kMatPropBlock);
}

void OrvoCmtHideScene::SetAlpha(float alpha) {
  engine::MeshRenderer* renderer = m_kRenderer.Get();
  if (!renderer) return;
  engine::Color tint = m_kMatPropBlock.GetColor("_TintColor");
  tint.a = alpha;
  m_kMatPropBlock.SetColor("_TintColor", tint);
  renderer->SetPropertyBlock(m_kMatPropBlock);
}

void OrvoCmtHideScene::HideOn() {
  // This makes Update switch the roots off again. The fade clock is reset only in Init, so after a
  // resume past FadeTime the switch comes without a fade.
  m_bIsHidden = false;
  _sceneGos.clear();
  if (CameraModule* module = GameCameraModule()) module->ShowBlackCamera(true);
  SetAlpha(0);
}

void OrvoCmtHideScene::HideOff() {
  if (CameraModule* module = GameCameraModule()) module->ShowBlackCamera(false);
  // Goes backwards through the list, undoing the switching in reverse order. Roots that were
  // already inactive were not recorded and stay off; objects destroyed meanwhile give null and are
  // skipped.
  for (auto it = _sceneGos.rbegin(); it != _sceneGos.rend(); ++it)
    if (engine::GameObject* object = it->Get()) object->SetActive(true);
  _sceneGos.clear();
  SetAlpha(0);
}

void OrvoCmtHideScene::SwitchSceneOff() {
  engine::Scene* scene = GetEngine().ActiveScene();
  if (!scene) return;
  // Loops over a copy, so a change to the scene's root list during SetActive can't invalidate the
  // iterators.
  _TmpGoList.assign(scene->RootObjects().begin(), scene->RootObjects().end());
  engine::GameObject* camera = MainCameraObject();
  engine::GameObject* timeline = m_kTimeLineCtrl ? &m_kTimeLineCtrl->GetGameObject() : nullptr;
  for (auto it = _TmpGoList.rbegin(); it != _TmpGoList.rend(); ++it) {
    engine::GameObject* root = *it;
    if (!root->ActiveSelf() || root->HideFlags() == kHideAndDontSave) continue;
    // Switching these off would end the camera or this timeline before its stop, leaving the scene dark.
    if (Holds(*root, camera) || Holds(*root, timeline)) continue;
    root->SetActive(false);
    _sceneGos.emplace_back(root);
  }
  _TmpGoList.clear();
}

void OrvoCmtHideScene::Play() {
  OrvoCmtBase::Play();
  HideOn();
}

void OrvoCmtHideScene::Update() {
  if (!m_bIsStart || m_bIsPause) return;
  // With FadeTime 0.5 and the clock at 0.2, alpha is 0.4. A FadeTime of 0 skips the division and
  // goes straight to the switch.
  if (FadeTime > 0 && m_fCurTime < FadeTime) {
    SetAlpha(m_fCurTime / FadeTime);
  } else if (!m_bIsHidden) {
    m_bIsHidden = true;
    SwitchSceneOff();
  }
  m_fCurTime += DeltaTime();
}

void OrvoCmtHideScene::Stop(bool force) {
  OrvoCmtBase::Stop(force);
  HideOff();
}

void OrvoCmtHideScene::OnPause(bool _bIsPause) {
  // A repeated call must be dropped: a second resume would clear _sceneGos while the roots are
  // still off, and nothing would turn them on again.
  if (_bIsPause == m_bIsPause) return;
  m_bIsPause = _bIsPause;
  if (_bIsPause) HideOff();
  else HideOn();
}
