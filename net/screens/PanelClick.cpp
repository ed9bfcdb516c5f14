/*
 * Routes a button's click to an action through a LuaBehaviour: the panel's if it has one, else the
 * button's own, else one added to the button.
 */
#include "net/screens/PanelClick.h"

#include "frame/LuaBehaviour.h"

void BindPanelClick(engine::GameObject& panel, engine::GameObject* button,
                    std::function<void(engine::GameObject*)> action) {
  if (!button) return;
  LuaBehaviour* behaviour = panel.GetComponent<LuaBehaviour>();
  if (!behaviour) behaviour = button->GetComponent<LuaBehaviour>();
  if (!behaviour) behaviour = button->AddComponent<LuaBehaviour>();
  behaviour->AddClick(button, std::move(action));
}
