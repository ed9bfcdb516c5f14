/*
 * Keeps one current tab and recolours tabs and toggles pages as it changes. A selection event on a
 * tab goes to SetSelect, which calls back into the old tab and then the new one; both end in
 * Paint.
 */
#include "ui/TabNavigator.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/Selectable.h"
#include "engine/core/GameObject.h"

engine::Ref<engine::GameObject> TabNavigator::lastSelect_;

namespace {

TabItem* TabOf(engine::GameObject* go) { return go ? go->GetComponent<TabItem>() : nullptr; }

// Image and page are each optional.
void Paint(TabItem& tab, const engine::Color& color, bool showPage) {
  if (auto* image = tab.GetGameObject().GetComponent<engine::Image>()) image->SetColor(color);
  if (engine::GameObject* page = tab.TabPage.Get()) page->SetActive(showPage);
}

}  // namespace

// The navigator may have selected this tab before its first frame; it keeps the selected colour then.
void TabItem::Start() {
  if (TabNavigator::lastSelect() != &GetGameObject())
    if (auto* image = GetGameObject().GetComponent<engine::Image>()) image->SetColor(NormalColor);
}

void TabItem::OnSelect(engine::PointerEventData&) { TabNavigator::SetSelect(&GetGameObject()); }

void TabItem::BeSelect() { Paint(*this, SelectedColor, true); }

void TabItem::DeSelect() { Paint(*this, NormalColor, false); }

void TabNavigator::Start() {
  // Set directly, not through SetSelect, so no earlier tab is deselected here.
  lastSelect_ = FirstSelect.Get();
  if (TabItem* first = TabOf(FirstSelect.Get())) first->BeSelect();
  int i = 0;
  for (const auto& selectable : _Selectable) {
    if (engine::Selectable* s = selectable.Get())
      if (TabItem* tab = s->GetGameObject().GetComponent<TabItem>()) tab->index = i;
    // Empty entries count too: in a row of tab, empty, tab, the last gets index 2.
    ++i;
  }
}

void TabNavigator::SetSelect(engine::GameObject* go) {
  if (go == lastSelect_.Get()) return;
  // The old tab goes first, so a page shared by both tabs ends up shown.
  DeSelectObject(lastSelect_.Get());
  // An object without a TabItem also becomes current; getSelectedIndex then gives -1.
  lastSelect_ = go;
  if (TabItem* tab = TabOf(go)) tab->BeSelect();
}

void TabNavigator::DeSelectObject(engine::GameObject* obj) {
  if (TabItem* tab = TabOf(obj)) tab->DeSelect();
}

// The index is the tab's own, so a current tab from another navigator gives its place in that row.
int TabNavigator::getSelectedIndex() const {
  TabItem* tab = TabOf(lastSelect_.Get());
  return tab ? tab->index : -1;
}
