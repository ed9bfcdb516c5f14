/*
 * Keeps one queue panel: the first text creates it and is shown when the creation calls back, and
 * later texts go straight to the component held in m_UI_Ctrl.
 */
#include "net/login/LoginQueueUI.h"

#include "frame/PanelManager.h"

LoginQueueUI& LoginQueueUI::Instance() {
  static LoginQueueUI instance;
  return instance;
}

void LoginQueueUI::ShowLoginQueueUI(const std::string& sContentStr, UI_LoginQueue_Panel_Update::ButtonAction kFunc) {
  if (UI_LoginQueue_Panel_Update* ctrl = m_UI_Ctrl.Get()) {
    ctrl->ShowContent(sContentStr, std::move(kFunc));
    return;
  }
  PanelManager::CreatePanel(
      PanelPath,
      [this, sContentStr, kFunc = std::move(kFunc)](engine::GameObject* panel) {
        // A failed creation or a missing component leaves the reference empty, so the next
        // ShowLoginQueueUI tries to create the panel again.
        m_UI_Ctrl = panel ? panel->GetComponent<UI_LoginQueue_Panel_Update>() : nullptr;
        if (UI_LoginQueue_Panel_Update* ctrl = m_UI_Ctrl.Get()) ctrl->ShowContent(sContentStr, kFunc);
      },
      false);
}

void LoginQueueUI::UpdateContent(const std::string& sContentStr) {
  if (UI_LoginQueue_Panel_Update* ctrl = m_UI_Ctrl.Get()) ctrl->UpdateContent(sContentStr);
}

void LoginQueueUI::CloseNoticeUI() {
  if (UI_LoginQueue_Panel_Update* ctrl = m_UI_Ctrl.Get()) ctrl->CloseUI();
}
