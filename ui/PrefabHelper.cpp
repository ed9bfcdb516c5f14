/*
 * Builds and refreshes a list of script-filled entries under one object, and moves a scroll view's
 * content by arrow buttons. An entry's index is its child index, so the list needs no table of its
 * own: CheckAndCreateObjs reuses, makes or hides children, and every fill goes through one call
 * that passes the last type given. The scroller wires its listeners once in Start; after that
 * clicks drive a tween on the content, while changes of the scrollbar values switch the arrows on
 * and off.
 */
#include "ui/PrefabHelper.h"

#include "engine/anim/ValueTween.h"
#include "engine/canvas/GridLayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollRect.h"
#include "engine/canvas/Selectable.h"
#include "engine/core/GameObject.h"

using engine::GameObject;
using engine::Vector3;
using Axis = engine::RectTransform::Axis;

// The flag is kept apart from the handle so that a missing grid is remembered too and not searched
// for on each call. A grid added after the first call is therefore not seen.
engine::GridLayoutGroup* PrefabHelper::Grid() {
  if (!gridLooked_) {
    grid = GetGameObject().GetComponent<engine::GridLayoutGroup>();
    gridLooked_ = true;
  }
  return grid.Get();
}

void PrefabHelper::Fill(GameObject* entry, int index) { onInitializeItemLua.CallWithSelf(mSelf, entry, index, mType); }

void PrefabHelper::CheckAndCreateObjs(int count, int type) {
  mType = type;
  engine::GridLayoutGroup* g = hasGrid ? Grid() : nullptr;
  engine::RectTransform* rect = GetGameObject().GetComponent<engine::RectTransform>();
  if (g && rect) {
    const float n = static_cast<float>(count);
    // A run of n cells has n - 1 gaps, hence the one spacing taken off: 3 cells of 100 with
    // spacing 10 give 3 * 110 - 10 = 320. With both spacings zero the height is set; with both
    // non-zero the rectangle keeps its size.
    if (g->spacing.x != 0 && g->spacing.y == 0)
      rect->SetSizeWithCurrentAnchors(Axis::Horizontal, n * (g->cellSize.x + g->spacing.x) - g->spacing.x);
    else if (g->spacing.x == 0)
      rect->SetSizeWithCurrentAnchors(Axis::Vertical, n * (g->cellSize.y + g->spacing.y) - g->spacing.y);
  }
  GameObject& self = GetGameObject();
  // Counted before anything is made, so that indices below it mean the children that were there at
  // the start.
  const int existing = static_cast<int>(self.ChildCount());
  if (existing < count) {
    for (int i = 0; i < count; ++i) {
      GameObject* entry = nullptr;
      if (i < existing) {
        entry = self.GetChild(static_cast<size_t>(i));
        entry->SetActive(true);
      } else {
        engine::GameObjectTemplate* prefab = prefabObj.Get();
        entry = prefab ? prefab->Instantiate(GetEngine(), &self) : nullptr;
        // Without a template or an instance this index gets no entry and no script call.
        if (!entry) continue;
        entry->GetTransform().SetLocalPosition(Vector3(0.f));
        entry->GetTransform().SetLocalScale(Vector3(1.f));
      }
      Fill(entry, i);
    }
    return;
  }
  // Enough children exist: the first `count` are shown, then filled, and the rest hidden. A count
  // of 0 hides them all.
  for (int i = 0; i < existing; ++i) {
    GameObject* entry = self.GetChild(static_cast<size_t>(i));
    entry->SetActive(i < count);
    if (i < count) Fill(entry, i);
  }
}

void PrefabHelper::UpdateItem(int index) {
  if (index < 0 || index >= static_cast<int>(GetGameObject().ChildCount())) return;
  Fill(GetGameObject().GetChild(static_cast<size_t>(index)), index);
}

void PrefabHelper::ResetObjPos(int count) {
  GameObject& self = GetGameObject();
  // A copy of the list, because reparenting may change the child list during the loop. Position
  // and scale are set after the reparenting so that these values are the ones that stay.
  std::vector<GameObject*> entries = self.Children();
  for (size_t i = 0; i < entries.size() && static_cast<int>(i) < count; ++i) {
    entries[i]->SetParent(&self, true);
    entries[i]->GetTransform().SetLocalPosition(Vector3(0.f));
    entries[i]->GetTransform().SetLocalScale(Vector3(1.f));
  }
}

namespace {

void Show(const engine::Ref<engine::Button>& button, bool shown) {
  if (engine::Button* b = button.Get()) b->GetGameObject().SetActive(shown);
}

}  // namespace

void UI_ScrollerCtrl::Start() {
  GameObject* content = obj_Content.Get();
  Rect_Content = content ? content->GetComponent<engine::RectTransform>() : nullptr;
  Rect_ScrollView = GetGameObject().GetComponent<engine::RectTransform>();
  if (auto* scroll = GetGameObject().GetComponent<engine::ScrollRect>()) {
    Scroll_BarH = scroll->horizontalScrollbar();
    Scroll_BarV = scroll->verticalScrollbar();
  }
  // The arrows' callbacks hold a handle: the buttons may outlive this component.
  engine::Ref<UI_ScrollerCtrl> self(this);
  if (engine::Scrollbar* h = Scroll_BarH.Get(); h && h->size() < 0.98f)
    h->onValueChanged.AddListener([self](float v) {
      if (UI_ScrollerCtrl* c = self.Get()) {
        Show(c->button_R, v < 1);
        Show(c->button_L, v > 0);
      }
    });
  if (engine::Scrollbar* v = Scroll_BarV.Get(); v && v->size() < 0.99f)
    v->onValueChanged.AddListener([self](float value) {
      if (UI_ScrollerCtrl* c = self.Get()) {
        Show(c->button_U, value < 1);
        Show(c->button_D, value > 0);
      }
    });
  int option = 1;
  for (engine::Button* button : {button_L.Get(), button_R.Get(), button_U.Get(), button_D.Get()}) {
    if (button)
      button->onClick.AddListener([self, option] {
        if (UI_ScrollerCtrl* c = self.Get()) c->OnBtnClick(option);
      });
    // Counted for an unset button too, so each keeps its number: without a left arrow the right
    // one is still 2.
    ++option;
  }
}

void UI_ScrollerCtrl::OnBtnClick(int option) {
  GameObject* content = obj_Content.Get();
  if (!content || option < 1 || option > 4) return;
  engine::Transform& t = content->GetTransform();
  // The target is relative to the present position, even in the middle of a nudge: at x = 50 with
  // an offset of 200, option 1 aims at 250.
  Vector3 to = t.LocalPosition();
  if (option == 1) to.x += move_offset;
  else if (option == 2) to.x -= move_offset;
  else if (option == 3) to.y -= move_offset;
  else to.y += move_offset;
  // A new nudge starts from wherever the content is; the one still running stops there.
  if (auto* running = static_cast<engine::Vector3Tween*>(nudge_.Get())) running->Kill();
  nudge_ = engine::Vector3Tween::To(
      *content, [&t] { return t.LocalPosition(); }, [&t](const Vector3& p) { t.SetLocalPosition(p); }, to, 0.5f);
}
