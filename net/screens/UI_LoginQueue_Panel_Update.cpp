/*
 * Shows a text and one button in the queue panel; UpdateContent changes the text alone and leaves
 * the button's binding as it is.
 */
#include "net/screens/UI_LoginQueue_Panel_Update.h"

#include "engine/canvas/Text.h"
#include "frame/PanelManager.h"
#include "frame/Util.h"
#include "net/screens/PanelClick.h"

void UI_LoginQueue_Panel_Update::FindParts() {
  engine::GameObject* panel = &GetGameObject();
  // A part is looked up only while its Ref is empty, so one that was missing earlier can still be
  // found later.
  if (!m_TextContent) m_TextContent = Lumbra::Util::FindInChildren(panel, "TextContent");
  if (!m_TextBtn) m_TextBtn = Lumbra::Util::FindInChildren(panel, "TextBtn");
  if (!m_Btn) m_Btn = Lumbra::Util::FindInChildren(panel, "Btn");
}

void UI_LoginQueue_Panel_Update::ShowContent(const std::string& _sContent, ButtonAction _kFunc) {
  // This call also finds the parts, so it must come before m_Btn is used below.
  UpdateContent(_sContent);
  if (!_kFunc) _kFunc = [this](engine::GameObject* go) { ButtonFunc(go); };
  BindPanelClick(GetGameObject(), m_Btn.Get(), std::move(_kFunc));
}

void UI_LoginQueue_Panel_Update::UpdateContent(const std::string& _sContent) {
  FindParts();
  if (engine::GameObject* text = m_TextContent.Get())
    if (auto* label = text->GetComponent<engine::Text>()) label->SetText(_sContent);
}

void UI_LoginQueue_Panel_Update::CloseUI() { PanelManager::ClosePanelUI(&GetGameObject(), true); }

void UI_LoginQueue_Panel_Update::ButtonFunc(engine::GameObject* /*go*/) { CloseUI(); }
