#include "net/screens/UI_LoginQueue_Panel_Update.h"

#include "engine/canvas/Text.h"
#include "frame/LuaBehaviour.h"
#include "frame/PanelManager.h"
#include "services/UtilityHelp.h"

void UI_LoginQueue_Panel_Update::Awake() {
  engine::GameObject& panel = GetGameObject();
  if (!m_TextContent) m_TextContent = UtilityHelp::FindObjectInChildren(&panel, "TextContent");
  if (!m_TextBtn) m_TextBtn = UtilityHelp::FindObjectInChildren(&panel, "TextBtn");
  if (!m_Btn) m_Btn = UtilityHelp::FindObjectInChildren(&panel, "Btn");
}

void UI_LoginQueue_Panel_Update::ShowContent(const std::string& _sContent, ButtonAction _kFunc) {
  UpdateContent(_sContent);
  engine::GameObject* button = m_Btn.Get();
  if (!button) return;
  LuaBehaviour* behaviour = GetGameObject().GetComponent<LuaBehaviour>();
  if (!behaviour) behaviour = button->GetComponent<LuaBehaviour>();
  if (!behaviour) behaviour = button->AddComponent<LuaBehaviour>();
  behaviour->RemoveClick(button);
  if (_kFunc) behaviour->AddClick(button, std::move(_kFunc));
  else behaviour->AddClick(button, [this](engine::GameObject* go) { ButtonFunc(go); });
}

void UI_LoginQueue_Panel_Update::UpdateContent(const std::string& _sContent) {
  if (engine::GameObject* text = m_TextContent.Get())
    if (auto* label = text->GetComponent<engine::Text>()) label->SetText(_sContent);
}

void UI_LoginQueue_Panel_Update::CloseUI() { PanelManager::ClosePanelUI(&GetGameObject(), true); }

void UI_LoginQueue_Panel_Update::ButtonFunc(engine::GameObject* /*go*/) { CloseUI(); }
