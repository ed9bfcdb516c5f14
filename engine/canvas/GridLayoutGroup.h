#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

// Lays the active children of its rectangle out in cells of one size, row by row from the top-left
// corner: each child is anchored top-left and sized to the cell. `constraintCount` fixes the cells per row;
// 0 fits as many as the rectangle's width holds (at least one). The layout runs when enabled and in every
// late step while enabled.
class GridLayoutGroup : public Component {
 public:
  Vector2 cellSize{100.f, 100.f};
  Vector2 spacing{0.f};
  int constraintCount = 0;

  // Places the children now; nothing without a rectangle.
  void SetLayout();
  // Cells per row for the current rectangle.
  int CellsPerRow() const;

 protected:
  void OnEnable() override { SetLayout(); }
  void LateUpdate() override { SetLayout(); }
};

}  // namespace engine
