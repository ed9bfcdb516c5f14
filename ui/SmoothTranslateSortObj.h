#pragma once

#include "engine/core/Component.h"

namespace engine {
class RectTransform;
}

// Lays a row of cards out at fixed spacing: the j-th active card's slot is x = j × `m_cardWidth` +
// `m_cardOffset`, reached at once or with a 0.1 s linear move.
class SmoothTranslateSortObj : public engine::Component {
 public:
  float m_cardOffset = -640;
  float m_cardWidth = 148;

  void SmoothTranslateSort(bool bIsImmidiateSort);

 protected:
  void Start() override;

 private:
  engine::Ref<engine::RectTransform> m_Rect;
};
