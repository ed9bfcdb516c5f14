/*
 * Adds up the heights of the listed parts, the grid's rows and the bottom margin, and enlarges the
 * panel when the sum exceeds the height measured at start.
 */
#include "publisher/PayPanelLayout.h"

#include "engine/canvas/GridLayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "publisher/PanelParts.h"

namespace Orrivane {

void PayPanelLayout::Start() {
  // Must be measured before the first layout, because later calls compare with this size and
  // growth therefore does not add up.
  if (auto* rect = GetGameObject().GetComponent<engine::RectTransform>()) m_originalSize = rect->sizeDelta();
  ResetLayout();
}

void PayPanelLayout::ResetLayout() {
  auto* rect = GetGameObject().GetComponent<engine::RectTransform>();
  if (!rect) return;
  float h = 0;
  for (const std::string& path : m_itemRectTran)
    if (auto* item = PanelParts::Get<engine::RectTransform>(*this, path)) h += item->sizeDelta().y;
  engine::GameObject* gridObject = PanelParts::Object(*this, m_gridLayoutGroup);
  if (auto* grid = gridObject ? gridObject->GetComponent<engine::GridLayoutGroup>() : nullptr) {
    // A grid without a fixed count has as many cells a row as fit; dividing by its 0 would fail.
    int perRow = grid->constraintCount > 0 ? grid->constraintCount : grid->CellsPerRow();
    int rows = static_cast<int>(gridObject->ChildCount()) / std::max(perRow, 1);
    h += (grid->cellSize.y + grid->spacing.y) * static_cast<float>(rows);
  }
  // For example, parts of 60 and 40, two grid rows of 50 + 10 and a bottom margin of 20 give 240:
  // a panel of 200 grows to 240, one of 300 is left alone.
  h += m_rectOffset.bottom;
  if (h > m_originalSize.y) rect->SetSizeDelta({m_originalSize.x, h});
}

}  // namespace Orrivane
