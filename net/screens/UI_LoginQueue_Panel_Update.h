#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <functional>
#include <string>

// The queue panel "UI_LoginQueue_Panel": the player's place in the entry queue and one cancel button.
class UI_LoginQueue_Panel_Update : public engine::Component {
 public:
  using ButtonAction = std::function<void(engine::GameObject*)>;

  // The text, and the button bound to `_kFunc` (null: the panel's own close); every earlier binding goes.
  void ShowContent(const std::string& _sContent, ButtonAction _kFunc);
  void UpdateContent(const std::string& _sContent);
  // Closes the panel as a local panel (no bundle is given back).
  void CloseUI();
  void ButtonFunc(engine::GameObject* go);
  const char* TypeName() const override { return "UI_LoginQueue_Panel_Update"; }

  // Layout references, found by name below the panel when first needed (a template's children are made
  // after its components): "TextContent", "TextBtn", "Btn".
  engine::Ref<engine::GameObject> m_TextContent;
  engine::Ref<engine::GameObject> m_TextBtn;
  engine::Ref<engine::GameObject> m_Btn;

 private:
  void FindParts();
};
