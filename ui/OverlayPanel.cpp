#include "ui/OverlayPanel.h"

#include "frame/PanelManager.h"

void LoadOverlayPanel(const char* name, engine::Ref<engine::Object> owner,
                      std::function<void(engine::GameObject*)> onPanel) {
  PanelManager::CreatePanel(
      name,
      [owner, onPanel = std::move(onPanel)](engine::GameObject* panel) {
        if (!owner) {
          PanelManager::ClosePanelUI(panel);
          return;
        }
        onPanel(panel);
      },
      false);
}
