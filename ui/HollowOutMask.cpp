/*
 * Draws a rectangle with a hole around a target and can open that hole to clicks. Target changes
 * and movement lead to RefreshView, which stores the hole's two corners and marks the graphic
 * dirty; the mesh is later built from those corners alone, and both at zero stand for no hole. The
 * raycast test reads the live target instead of the stored corners.
 */
#include "ui/HollowOutMask.h"

#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"

void HollowOutMask::SetTarget(engine::RectTransform* target) {
  m_bAutoRefresh = target != nullptr;
  m_Target = target;
  RefreshView();
}

void HollowOutMask::RefreshView() {
  engine::RectTransform* target = m_Target.Get();
  // A target scaled to zero counts as none, which closes the hole.
  if (!target || target->GetTransform().LocalScale() == engine::Vector3(0.f)) {
    m_targetMin = m_targetMax = engine::Vector2(0.f);
    SetAllDirty();
    return;
  }
  engine::Vector3 p = target->GetTransform().LocalPosition();
  engine::Rect r = target->rect();
  // A target at (100, 50) whose rect starts at (-20, -10) and measures 40 by 20 gives (80, 40) to
  // (120, 60).
  engine::Vector2 min{p.x + r.x, p.y + r.y};
  engine::Vector2 max{p.x + r.x + r.width, p.y + r.y + r.height};
  // Equal corners need no new mesh.
  if (min == m_targetMin && max == m_targetMax) return;
  m_targetMin = min;
  m_targetMax = max;
  SetAllDirty();
}

void HollowOutMask::Update() {
  engine::RectTransform* target = m_Target.Get();
  if (!m_bAutoRefresh || !target || !target->GetTransform().hasChanged) return;
  // Lowered here, or every later frame would refresh again.
  target->GetTransform().hasChanged = false;
  RefreshView();
}

void HollowOutMask::OnPopulateMesh(engine::VertexHelper& vh) {
  if (m_targetMin == engine::Vector2(0.f) && m_targetMax == engine::Vector2(0.f)) {
    MaskableGraphic::OnPopulateMesh(vh);
    return;
  }
  vh.Clear();
  engine::Rect r = rectTransform().rect();
  engine::Vector2 pivot = rectTransform().pivot();
  float w = r.width, h = r.height;
  engine::Color c = VertexColor();
  // Vertices 0 to 3 run clockwise round the outer rectangle from its top left, 4 to 7 round the
  // hole in the same order; the triangle table depends on this.
  const engine::Vector2 corners[8] = {
      {-pivot.x * w, (1 - pivot.y) * h}, {(1 - pivot.x) * w, (1 - pivot.y) * h}, {(1 - pivot.x) * w, -pivot.y * h},
      {-pivot.x * w, -pivot.y * h},      {m_targetMin.x, m_targetMax.y},         {m_targetMax.x, m_targetMax.y},
      {m_targetMax.x, m_targetMin.y},    {m_targetMin.x, m_targetMin.y},
  };
  for (const engine::Vector2& v : corners) vh.AddVert({v.x, v.y, 0.f}, c, engine::Vector2(0.f));
  // A frame of eight triangles around the hole.
  const int triangles[8][3] = {{4, 0, 1}, {4, 1, 5}, {5, 1, 2}, {5, 2, 6}, {6, 2, 3}, {6, 3, 7}, {7, 3, 0}, {7, 0, 4}};
  for (const auto& t : triangles) vh.AddTriangle(t[0], t[1], t[2]);
}

bool HollowOutMask::IsRaycastLocationValid(const engine::Vector2& screenPoint, const engine::Camera* eventCamera) {
  engine::RectTransform* target = m_Target.Get();
  // True keeps the click on the mask.
  if (!IsHollowEvent || !target) return true;
  return !engine::RectTransform::RectangleContainsScreenPoint(*target, screenPoint, eventCamera);
}
