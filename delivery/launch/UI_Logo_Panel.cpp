/*
 * Registers the logo screen as the current instance, hides its children on Start and has
 * PanelManager close it.
 */
#include "delivery/launch/UI_Logo_Panel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "frame/PanelManager.h"

engine::Ref<UI_Logo_Panel> UI_Logo_Panel::m_Instance;

UI_Logo_Panel* UI_Logo_Panel::GetInst() { return m_Instance.Get(); }

void UI_Logo_Panel::Start() {
  m_Instance = this;
  engine::Log("[UI_Logo_Panel] the logo screen is up");
  for (engine::GameObject* child : GetGameObject().Children()) child->SetActive(false);
}

void UI_Logo_Panel::OnDestroy() {
  // A newer logo screen may have registered since; its entry must stay.
  if (m_Instance.Get() == this) m_Instance.Reset();
}

void UI_Logo_Panel::CloseUI() { PanelManager::ClosePanelUI(&GetGameObject(), true); }
