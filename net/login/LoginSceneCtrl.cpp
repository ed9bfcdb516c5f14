/*
 * Publishes the scene's controller through one static reference and switches two sets of objects;
 * waking sets the reference and hides both sets, so neither shows until a later call.
 */
#include "net/login/LoginSceneCtrl.h"

#include "engine/core/Log.h"

engine::Ref<LoginSceneCtrl> LoginSceneCtrl::m_Instance;

void LoginSceneCtrl::Awake() {
  m_Instance = this;
  engine::Log("[LoginSceneCtrl] Awake");
  SetSceneObjectShowState(1, false);
  SetSceneObjectShowState(2, false);
}

void LoginSceneCtrl::Start() { engine::Log("[LoginSceneCtrl] Start"); }

void LoginSceneCtrl::SetSceneObjectShowState(int type, bool isShow) {
  for (auto& object : type == 1 ? m_ShowObject : m_ShowObject2)
    if (engine::GameObject* go = object.Get()) go->SetActive(isShow);
}
