/*
 * Loads overlay panels on behalf of an owner that may vanish meanwhile, and lifts a panel above
 * others through its own canvas. The two functions do not call each other.
 */
#include "ui/OverlayPanel.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "frame/PanelManager.h"

void LoadOverlayPanel(const char* name, engine::Ref<engine::Object> owner,
                      std::function<void(engine::GameObject*)> onPanel) {
  PanelManager::CreatePanel(
      name,
      [owner, onPanel = std::move(onPanel)](engine::GameObject* panel) {
        // Captured as a handle, so this sees whether the owner died before the panel came.
        if (!owner) {
          PanelManager::ClosePanelUI(panel);
          return;
        }
        onPanel(panel);
      },
      false);
}

void RaiseOverPanels(engine::GameObject& panel, int order) {
  auto* canvas = panel.GetComponent<engine::Canvas>();
  if (!canvas) canvas = panel.AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  // Sorting order decides just within a layer, so the layer has to be the last one too.
  canvas->sortingLayerName = engine::SortingLayer::Layers().back();
  canvas->sortingOrder = order;
  if (!panel.GetComponent<engine::GraphicRaycaster>()) panel.AddComponent<engine::GraphicRaycaster>();
}
