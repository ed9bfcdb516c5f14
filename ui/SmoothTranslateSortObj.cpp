/*
 * Walks the children in sibling order and gives each active one with a rectangle the next free
 * slot, so hidden cards leave no gap.
 */
#include "ui/SmoothTranslateSortObj.h"

#include "engine/anim/TransformTween.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"

void SmoothTranslateSortObj::Start() { m_Rect = GetGameObject().GetComponent<engine::RectTransform>(); }

void SmoothTranslateSortObj::SmoothTranslateSort(bool bIsImmidiateSort) {
  // A sort asked for before the first frame uses the rectangle it would take then.
  if (!m_Rect) m_Rect = GetGameObject().GetComponent<engine::RectTransform>();
  engine::RectTransform* rect = m_Rect.Get();
  if (!rect) return;
  engine::GameObject& holder = rect->GetGameObject();
  int j = 0;
  for (size_t i = 0; i < holder.ChildCount(); ++i) {
    engine::GameObject* card = holder.GetChild(i);
    if (!card->ActiveInHierarchy() || !card->GetComponent<engine::RectTransform>()) continue;
    // `j` advances only for cards that take a slot. With the default values the third such card
    // gets 2 × 148 - 640 = -344.
    engine::Vector3 slot(static_cast<float>(j++) * m_cardWidth + m_cardOffset, 0, 0);
    // A card already in its slot needs no new tween.
    if (card->GetTransform().LocalPosition() == slot) continue;
    if (bIsImmidiateSort) card->GetTransform().SetLocalPosition(slot);
    else engine::TweenLocalPosition(*card, slot, 0.1f);
  }
}
