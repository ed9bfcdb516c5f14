#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/EventHandlers.h"
#include "engine/core/Component.h"
#include "engine/script/LuaFunction.h"
#include "ui/AngleBounds.h"

#include <functional>
#include <vector>

namespace engine {
class RectTransform;
}

// A list laid out on a circle that the user turns by dragging. The content rotates; each entry's row sits
// at a fixed angle on it and stays upright. Only the rows around the current turn exist: they are made from
// the template when they enter and destroyed when they leave (no pool). The turn follows the drag with a
// damped catch-up and, bounded, springs back so that the entries stay on the arc that shows them.
class UIRingWrapContent : public engine::Component,
                          public engine::BeginDragHandler,
                          public engine::DragHandler,
                          public engine::EndDragHandler {
 public:
  enum class Direction { clockwise = 0, contraclockwise = 1 };
  enum class ShowType { Normal = 0, Loop = 1 };
  struct ItemData {
    int Index = 0;
    engine::Ref<engine::GameObject> ItemObj;
    bool DirtyFlag = true;  // the next show calls the row callback even when the row exists
  };

  std::function<void(engine::GameObject*, int)> onInitializeItem;
  engine::LuaFunction onInitializeItemLua;
  engine::LuaRef onInitializeItemLuaSelf;
  engine::Ref<engine::RectTransform> m_Content;
  engine::Ref<engine::GameObjectTemplate> m_ItemPrefab;
  float m_Radius = 10;
  float m_ItemRadius = 10;
  float m_StartAngle = 0;
  float m_StartOffsetAngle = 0;
  float m_EndOffsetAngle = 0;
  float m_OneItemAngle = 0;
  float m_ItemOffsetAngle = 0;
  int m_ViewItemNum = 4;
  float m_Elasticity = 0.1f;

  void InitItem(int n);
  // Resets the turn and rebuilds every record and row.
  void ReCreateAll();
  void AddItem();
  // Out-of-range indices do nothing.
  void DelItem(int i);
  // Removes without recomputing the arcs or the window; an index past the records does nothing.
  void RemoveItem(int i);
  void ClearItems();
  // Redraws entry i − 1 (i is 1-based) if it has a row, through f when given; nothing out of range.
  void UpdateItemData(int i, const engine::LuaFunction& f);
  void UpdateItemPostion();
  void SetDirection(int d) { m_Direction = static_cast<Direction>(d == 1 ? 1 : 0); }
  void SetShowType(int t) { m_ShowType = static_cast<ShowType>(t == 1 ? 1 : 0); }
  // Recomputes the arcs and updates the rows.
  void SetViewport(engine::RectTransform* viewport);

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  int Count() const { return m_iDataCount; }
  const std::vector<ItemData>& Records() const { return m_kItemList; }
  float CurrentAngle() const { return m_fCurContentAngle; }
  float TargetAngle() const { return m_fTarContentAngle; }
  // Sets the turn the content is at and heading for, as a drag would leave it.
  void SetTurn(float angle) { m_fCurContentAngle = m_fTarContentAngle = angle; }
  const AngleBounds& ViewBound() const { return m_ViewBound; }
  const AngleBounds& ContentBound() const { return m_ContentBound; }

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  float Step() const { return m_OneItemAngle + m_ItemOffsetAngle; }
  float EntryAngle(int i) const;
  void ComputeArcs();
  int CurrentIndex() const;
  void ApplyWindow(int c);
  void Show(ItemData& r);
  void Recycle(ItemData& r);
  void CallRow(engine::GameObject* row, int index);
  // The pointer in the measuring rectangle's local space; false when it cannot be measured.
  bool Measure(const engine::PointerEventData& eventData, engine::Vector2& local);
  void DestroyRows();

  engine::Ref<engine::RectTransform> m_Viewport;
  engine::Ref<engine::RectTransform> m_ViewRect;
  Direction m_Direction = Direction::clockwise;
  ShowType m_ShowType = ShowType::Normal;
  int m_iDataCount = 0;
  std::vector<ItemData> m_kItemList;
  engine::Vector2 m_PointerStartLocalCursor{0.f};
  bool m_Dragging = false;
  float m_fCurContentAngle = 0;
  float m_fPrevCurContentAngle = 0;
  float m_fTarContentAngle = 0;
  float m_fVelocity = 0;
  AngleBounds m_ViewBound;
  AngleBounds m_ContentBound;
  float m_BeginAngle = 0;
  engine::Vector2 m_baseV{0.f, 1.f};
  int liveBegin_ = 0, liveEnd_ = 0;  // the records that may have rows
};
