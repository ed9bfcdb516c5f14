/*
 * Places active children in a grid, computing each place from a running count and the number of
 * cells per row. SetLayout writes anchors, size and position anew on every run, so values set on
 * the children by hand do not last.
 */
#include "engine/canvas/GridLayoutGroup.h"

#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

int GridLayoutGroup::CellsPerRow() const {
  if (constraintCount > 0) return constraintCount;
  const auto* rect = GetGameObject().GetComponent<RectTransform>();
  float width = rect ? rect->rect().width : 0.f;
  float step = cellSize.x + spacing.x;
  // Guards the division below against a zero or negative step.
  if (step <= 0) return 1;
  // The last cell needs no spacing after it, so one spacing is added to the width: 320 wide with
  // cells of 100 and spacing 10 gives 330 / 110 = 3.
  return std::max(1, static_cast<int>(std::floor((width + spacing.x) / step)));
}

void GridLayoutGroup::SetLayout() {
  GameObject& self = GetGameObject();
  if (!self.GetComponent<RectTransform>()) return;
  int perRow = CellsPerRow();
  int placed = 0;
  for (size_t i = 0; i < self.ChildCount(); ++i) {
    GameObject* child = self.GetChild(i);
    // Inactive children are not counted in placed, so they leave no gap.
    if (!child->ActiveSelf()) continue;
    RectTransform* r = RectTransform::Ensure(*child);
    int column = placed % perRow, row = placed / perRow;
    ++placed;
    r->SetAnchorMin({0, 1});
    r->SetAnchorMax({0, 1});
    r->SetSizeDelta(cellSize);
    Vector2 pivot = r->pivot();
    // The position is that of the pivot, measured from the top-left anchor with y up, hence the
    // negative rows. With cells of 100, spacing 10, three per row and a centred pivot, the fifth
    // child is at column 1, row 1 and lands at (160, -160).
    r->SetAnchoredPosition({column * (cellSize.x + spacing.x) + pivot.x * cellSize.x,
                            -row * (cellSize.y + spacing.y) - (1 - pivot.y) * cellSize.y});
  }
}

}  // namespace engine
