#pragma once

#include "engine/canvas/EventHandlers.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <vector>

namespace engine {
class Selectable;
}

// One tab: selected, its image takes `SelectedColor` and its page shows; deselected, `NormalColor` and the
// page hides. The event system's selection of its object selects it through the navigator.
class TabItem : public engine::Component, public engine::SelectHandler {
 public:
  engine::Color NormalColor = engine::Color::White();
  engine::Color SelectedColor = engine::Color::White();
  int index = 0;
  engine::Ref<engine::GameObject> TabPage;

  void OnSelect(engine::PointerEventData& eventData) override;
  void BeSelect();
  void DeSelect();

 protected:
  void Start() override;
};

// A row of tabs. The current tab is held once for the whole client (`lastSelect`), so selecting a tab in
// one navigator deselects the one selected last anywhere; it is a handle, so a tab destroyed with its panel
// reads as none and is not deselected.
class TabNavigator : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Selectable>> _Selectable;
  engine::Ref<engine::GameObject> FirstSelect;

  // Deselects the last tab and selects the tab of `go`; nothing when `go` is the current one.
  static void SetSelect(engine::GameObject* go);
  static void DeSelectObject(engine::GameObject* obj);
  static engine::GameObject* lastSelect() { return lastSelect_.Get(); }
  // The index of the current tab; -1 when there is none.
  int getSelectedIndex() const;

 protected:
  void Start() override;

 private:
  static engine::Ref<engine::GameObject> lastSelect_;
};
