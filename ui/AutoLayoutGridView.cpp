/*
 * Divides the object's rectangle evenly into grid cells, once at the start, so a later resize is
 * not followed.
 */
#include "ui/AutoLayoutGridView.h"

#include "engine/canvas/GridLayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>

void AutoLayoutGridView::Start() {
  auto* grid = GetGameObject().GetComponent<engine::GridLayoutGroup>();
  auto* rect = GetGameObject().GetComponent<engine::RectTransform>();
  if (!grid || !rect) {
    engine::LogError("AutoLayoutGridView on \"{}\": needs a grid layout and a rectangle", GetGameObject().Name());
    return;
  }
  engine::Rect r = rect->rect();
  // A 600 by 300 rectangle with 3 columns and 2 rows gets cells of 200 by 150. The lower bound of
  // 1 prevents a division by zero.
  grid->cellSize = {r.width / static_cast<float>(std::max(1, col)), r.height / static_cast<float>(std::max(1, row))};
  grid->SetLayout();
}
