/*
 * Lends arrows from a pool to the isle screen and passes the cell list's scroll on to a callback.
 * Start and GetPointer both go through Init, so an arrow can be asked for before Start has run.
 * OnDestroy takes the scroll listener off again.
 */
#include "maps/UIIsleCtrl.h"

#include "engine/canvas/ScrollRect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "frame/GameObjectPool.h"

namespace {

void UnitScale(engine::GameObject* arrow) {
  if (arrow) arrow->GetTransform().SetLocalScale(engine::Vector3(1.f));
}

}  // namespace

UIIsleCtrl::UIIsleCtrl() = default;
UIIsleCtrl::~UIIsleCtrl() = default;

void UIIsleCtrl::Start() { Init(); }

void UIIsleCtrl::Init() {
  if (m_inited) return;
  // Set before the work, so Init never runs twice: a prefab or scroll assigned after the first
  // call is not picked up.
  m_inited = true;
  if (engine::GameObjectTemplate* prefab = _pointerPrefab.Get())
    m_pool = std::make_shared<GameBase::GameObjectPool>("_", prefab, kPrepared, &UnitScale, false, _pointerParent.Get(),
                                                        false);
  if (engine::ScrollRect* scroll = _cellScroll.Get()) {
    // The listener checks this reference on each scroll instead of holding `this`, and reads
    // CellScrolledAction then, so the callback may be set or replaced later.
    engine::Ref<UIIsleCtrl> self = this;
    m_scrollListener = scroll->onValueChanged.AddListener([self](engine::Vector2) {
      if (UIIsleCtrl* ctrl = self.Get(); ctrl && ctrl->CellScrolledAction) ctrl->CellScrolledAction();
    });
  }
}

void UIIsleCtrl::OnDestroy() {
  if (engine::ScrollRect* scroll = _cellScroll.Get(); scroll && m_scrollListener)
    scroll->onValueChanged.RemoveListener(m_scrollListener);
  m_scrollListener = 0;
}

engine::GameObject* UIIsleCtrl::GetPointer() {
  Init();
  if (!m_pool) return nullptr;
  engine::GameObject* arrow = m_pool->Spawn(engine::Vector3(0.f), engine::math::Identity());
  // Scaled again on each handout, so a size the last borrower left does not carry over.
  UnitScale(arrow);
  return arrow;
}

void UIIsleCtrl::ReleasePointer(engine::GameObject* arrow) {
  if (m_pool && arrow) m_pool->UnSpawn(arrow);
}
