/*
 * Lays entries out on a circle and keeps rows only for those near the current turn. A drag sets
 * the target turn, LateUpdate moves the current turn towards it, and UpdateItemPostion derives the
 * first index in view, refreshes the window of rows and rotates the content. Each entry has a
 * record in m_kItemList, while liveBegin_ and liveEnd_ bound the records that may own a row.
 * InitItem, AddItem and DelItem recompute the arcs first and the window after.
 */
#include "ui/UIRingWrapContent.h"

#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Smoothing.h"

#include <algorithm>
#include <cmath>

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kRadToDeg = 57.29578f;

// The unsigned angle between v and (0, 1), in radians; false for the zero vector, whose angle is undefined.
bool AngleFromUp(const Vector2& v, float& angle) {
  float length = glm::length(v);
  if (length == 0) return false;
  // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp. For v = (1,
  // 0) the angle is π/2.
  angle = std::acos(std::clamp(v.y / length, -1.f, 1.f));
  return true;
}

// The difference b − a wrapped into (−180, 180].
float DeltaAngle(float a, float b) {
  // fmod keeps the sign of b − a, so d lies in (−360, 360) and one correction is enough. From 350
  // to 10, d is −340 and becomes 20.
  float d = std::fmod(b - a, 360.f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

}  // namespace

// The direction only flips the sign of the distance from the start. With start 90, start offset 10
// and a step of 25, entry 2 sits at 90 + 60 = 150 for Direction::clockwise and at 30 otherwise.
float UIRingWrapContent::EntryAngle(int i) const {
  float s = m_Direction == Direction::clockwise ? 1.f : -1.f;
  return m_StartAngle + s * (m_StartOffsetAngle + static_cast<float>(i) * Step());
}

void UIRingWrapContent::ComputeArcs() {
  if (m_ViewItemNum <= 0) return;
  float v = static_cast<float>(m_ViewItemNum), n = static_cast<float>(m_iDataCount);
  // V entries have V − 1 gaps between them: 4 entries of 20 degrees with gaps of 5 take 80 + 15 =
  // 95 degrees, 10 of them take 245.
  m_ViewBound.SetMinMax(m_StartAngle, m_StartAngle + v * m_OneItemAngle + (v - 1) * m_ItemOffsetAngle);
  m_ContentBound.SetMinMax(m_StartAngle, m_StartAngle + n * m_OneItemAngle + (n - 1) * m_ItemOffsetAngle);
}

int UIRingWrapContent::CurrentIndex() const {
  float step = Step();
  // The sign of the turn is dropped, so a turn either way counts forward from entry 0: at a step
  // of 25, −60 gives floor(2.4) = 2. A zero step would divide by zero.
  return step == 0 ? 0 : static_cast<int>(std::floor(std::fabs(m_fCurContentAngle) / step));
}

void UIRingWrapContent::InitItem(int n) {
  m_iDataCount = std::max(0, n);
  ReCreateAll();
}

void UIRingWrapContent::ReCreateAll() {
  m_fCurContentAngle = m_fTarContentAngle = 0;
  ComputeArcs();
  DestroyRows();
  m_kItemList.clear();
  for (int i = 0; i < m_iDataCount; ++i) m_kItemList.push_back({i, {}, true});
  ApplyWindow(0);
}

void UIRingWrapContent::ApplyWindow(int c) {
  int count = static_cast<int>(m_kItemList.size());
  if (m_ViewItemNum <= 0) return;
  // One row before the first entry in view and the V entries from it on.
  int begin = std::clamp(c - 1, 0, count), end = std::clamp(c + m_ViewItemNum, 0, count);
  // Rows that leave the window go before the live range is overwritten. With c = 2, 4 entries in
  // view and 10 records the window is [1, 6), so an old range [0, 5) loses only row 0. The bound
  // by count matters after a removal, when liveEnd_ can lie past the list.
  for (int i = std::max(0, liveBegin_); i < std::min(liveEnd_, count); ++i)
    if (i < begin || i >= end) Recycle(m_kItemList[static_cast<size_t>(i)]);
  liveBegin_ = begin;
  liveEnd_ = end;
  for (int i = begin; i < end; ++i) Show(m_kItemList[static_cast<size_t>(i)]);
}

void UIRingWrapContent::Show(ItemData& r) {
  engine::RectTransform* content = m_Content.Get();
  if (!content) return;
  float theta = EntryAngle(r.Index) * glm::pi<float>() / 180.f;
  Vector3 place(m_Radius * std::cos(theta), m_Radius * std::sin(theta), 0);
  engine::GameObject* row = r.ItemObj.Get();
  if (!row) {
    const engine::GameObjectTemplate* prefab = m_ItemPrefab.Get();
    if (!prefab) return;
    row = prefab->Instantiate(GetEngine(), &content->GetGameObject());
    if (!row) return;
    row->SetName(prefab->Name() + std::to_string(r.Index));
    row->SetActive(true);
    row->GetTransform().SetLocalScale(Vector3(1.f));
    row->GetTransform().SetLocalPosition(place);
    row->GetTransform().SetRotation(engine::math::Identity());
    r.ItemObj = row;
    r.DirtyFlag = false;
    CallRow(row, r.Index);
    return;
  }
  if (r.DirtyFlag) {
    r.DirtyFlag = false;
    CallRow(row, r.Index);
    // The callback may have destroyed the row, so the reference is checked again before the row is
    // used.
    if (!r.ItemObj) return;
  }
  row->SetActive(true);
  row->GetTransform().SetLocalPosition(place);
  row->GetTransform().SetRotation(engine::math::Identity());
}

void UIRingWrapContent::Recycle(ItemData& r) {
  if (engine::GameObject* row = r.ItemObj.Get()) GetEngine().Destroy(row);
  r.ItemObj.Reset();
}

void UIRingWrapContent::CallRow(engine::GameObject* row, int index) {
  if (onInitializeItem) onInitializeItem(row, index);
  onInitializeItemLua.Call(onInitializeItemLuaSelf, row, index);
}

void UIRingWrapContent::DestroyRows() {
  for (ItemData& r : m_kItemList) Recycle(r);
  liveBegin_ = liveEnd_ = 0;
}

void UIRingWrapContent::AddItem() {
  m_kItemList.push_back({m_iDataCount, {}, true});
  ++m_iDataCount;
  ComputeArcs();
  ApplyWindow(CurrentIndex());
}

void UIRingWrapContent::RemoveItem(int i) {
  if (i < 0 || static_cast<size_t>(i) >= m_kItemList.size()) return;
  Recycle(m_kItemList[static_cast<size_t>(i)]);
  m_kItemList.erase(m_kItemList.begin() + i);
  m_iDataCount = static_cast<int>(m_kItemList.size());
  liveBegin_ = std::max(0, liveBegin_ - 1);  // the rows after i moved down by one
  for (size_t k = 0; k < m_kItemList.size(); ++k) {
    m_kItemList[k].Index = static_cast<int>(k);
    // Entries from i on have a new index, so their existing rows must be filled again at the next
    // show.
    if (static_cast<int>(k) >= i) m_kItemList[k].DirtyFlag = true;
  }
}

void UIRingWrapContent::DelItem(int i) {
  if (i < 0 || i >= m_iDataCount) return;
  RemoveItem(i);
  ComputeArcs();
  ApplyWindow(CurrentIndex());
}

void UIRingWrapContent::ClearItems() {
  DestroyRows();
  m_kItemList.clear();
  m_iDataCount = 0;
}

void UIRingWrapContent::UpdateItemData(int i, const engine::LuaFunction& f) {
  if (i < 1 || i > m_iDataCount) return;
  engine::GameObject* row = m_kItemList[static_cast<size_t>(i - 1)].ItemObj.Get();
  if (!row) return;
  if (f) f.Call(onInitializeItemLuaSelf, row, i - 1);
  else onInitializeItemLua.Call(onInitializeItemLuaSelf, row, i - 1);
}

void UIRingWrapContent::UpdateItemPostion() {
  // ReCreateAll resets the current turn but not this remembered one, so the next call still sees
  // the difference and rotates the content back.
  if (m_fCurContentAngle == m_fPrevCurContentAngle) return;
  m_fPrevCurContentAngle = m_fCurContentAngle;
  ApplyWindow(CurrentIndex());
  if (engine::RectTransform* content = m_Content.Get())
    content->GetTransform().SetRotation(engine::math::Euler({0, 0, m_fCurContentAngle}));
}

void UIRingWrapContent::SetViewport(engine::RectTransform* viewport) {
  m_Viewport = viewport;
  ComputeArcs();
  ApplyWindow(CurrentIndex());
}

bool UIRingWrapContent::Measure(const engine::PointerEventData& eventData, Vector2& local) {
  if (!m_ViewRect) m_ViewRect = m_Viewport ? m_Viewport.Get() : GetGameObject().GetComponent<engine::RectTransform>();
  engine::RectTransform* rect = m_ViewRect.Get();
  return rect && engine::RectTransform::ScreenPointToLocalPointInRectangle(*rect, eventData.position,
                                                                           eventData.pressEventCamera, local);
}

void UIRingWrapContent::OnBeginDrag(engine::PointerEventData& eventData) {
  if (eventData.button != engine::PointerEventData::InputButton::Left || !m_Content) return;
  Measure(eventData, m_PointerStartLocalCursor);
  m_Dragging = true;
  m_BeginAngle = m_fCurContentAngle;
}

void UIRingWrapContent::OnDrag(engine::PointerEventData& eventData) {
  if (eventData.button != engine::PointerEventData::InputButton::Left || !m_Content) return;
  Vector2 p;
  if (!Measure(eventData, p)) return;
  // A point at the rectangle's pivot has no angle: such an event leaves the turn alone.
  float now, start, before;
  if (!AngleFromUp(p, now) || !AngleFromUp(m_PointerStartLocalCursor, start) ||
      !AngleFromUp(p - eventData.delta, before))
    return;
  // Measured from the start of the drag, not from the last event, so errors do not add up: begun
  // at −10, with the pointer going from 30 to 50 degrees, the target is 10. The current turn is
  // left to LateUpdate.
  m_fTarContentAngle = m_BeginAngle + (now - start) * kRadToDeg;
  m_fVelocity = (before - now) * kRadToDeg;
  UpdateItemPostion();
}

void UIRingWrapContent::OnEndDrag(engine::PointerEventData& eventData) {
  if (eventData.button == engine::PointerEventData::InputButton::Left) m_Dragging = false;
}

void UIRingWrapContent::LateUpdate() {
  if (!m_Content) return;
  float dt = static_cast<float>(GetEngine().Time().unscaledDeltaTime);
  if (std::fabs(m_ContentBound.min() - (m_fCurContentAngle + m_StartAngle)) > 0.01f)
    m_ContentBound.SetMin(m_fCurContentAngle + m_StartAngle);
  if (m_ShowType == ShowType::Normal && m_Direction == Direction::clockwise && !m_Dragging) {
    // The first branch brings the first entry back to the start of the view arc. The second does
    // the same for the end: with a view arc from 0 to 95, a content arc of 245 and no end offset,
    // the target is 95 − 245 = −150, where the content spans −150 to 95.
    if (m_ContentBound.min() > m_ViewBound.min()) m_fTarContentAngle = m_ViewBound.min() - m_StartAngle;
    else if (m_ContentBound.max() < m_ViewBound.max() - m_EndOffsetAngle)
      m_fTarContentAngle = m_ViewBound.max() - m_ContentBound.size() - m_StartAngle - m_EndOffsetAngle;
  }
  if (std::fabs(m_fVelocity) > 0.1f || std::fabs(m_fTarContentAngle - m_fCurContentAngle) > 0.1f) {
    // Aims along the shorter way: from 170 towards −170 the target becomes 190, a turn of 20
    // instead of −340.
    float target = m_fCurContentAngle + DeltaAngle(m_fCurContentAngle, m_fTarContentAngle);
    m_fCurContentAngle = engine::math::SmoothDamp(m_fCurContentAngle, target, m_fVelocity, m_Elasticity, dt);
  } else {
    m_fCurContentAngle = m_fTarContentAngle;
  }
  UpdateItemPostion();
}

void UIRingWrapContent::OnDestroy() {
  DestroyRows();
  m_kItemList.clear();
  onInitializeItemLua.Release();
}
