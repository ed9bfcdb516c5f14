#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "engine/script/LuaFunction.h"
#include "ui/ReScrollRect.h"

#include <vector>

// One child panel of the UI carousel.
struct ScrollItem {
  int id = 0;
  int targetSibling = 0;
  int viewIndex = -1;  // -1: a hidden spare
  engine::Ref<engine::GameObject> mine, leftNeighbor, rightNeighbor;
};

// The geometry of one visible slot.
struct ScrollItemParams {
  engine::Vector2 anchorPos{0.f};
  engine::Vector2 size{0.f};
};

// A carousel of child panels in slots: a step moves every child one slot along (taking its neighbour's
// anchored position and scale), the spare that enters is filled with the next entry of a ring of
// max(dataCount, viewCount) data indices, and scripts hear which entry leaves and which arrives in the
// selected slot. Steps come from buttons, item clicks (several steps, each faster) and swipes on the
// ReScrollRect given at creation.
class EnhancedScrollView2D : public engine::Component {
 public:
  enum class ViewMoveType { Positive = 1, Negative = 2 };
  enum class ScrollDirType { Horizontal = 1, Vertical = 2 };

  int selectIndex = 0;
  std::vector<ScrollItem> items;
  std::vector<ScrollItem*> viewItems;  // slot 0 first; point into `items`
  std::vector<ScrollItemParams> viewParams;
  ScrollItem* topItem = nullptr;
  engine::Vector2 topAnchorPos{0.f};
  ScrollItem* bottomItem = nullptr;
  engine::Vector2 bottomAnchorPos{0.f};
  bool isMove = false;
  float moveTime = 0;
  ViewMoveType moveType = ViewMoveType::Positive;
  int dataCount = 8;
  int viewCount = 5;
  engine::LuaFunction onInitializeItemLua;
  engine::LuaFunction onItemSelectedLua;
  engine::Ref<ReScrollRect> scrollRect;
  engine::Vector2 dragBeginPos{0.f}, dragEndPos{0.f};
  float mDuration = 0.3f;
  int mInterval = 1;
  int mCounter = 0;
  float mRate = 2;
  engine::LuaRef mSelf;
  bool shouldFilter = false;
  ScrollDirType m_dirType = ScrollDirType::Vertical;

  void SetSelf(engine::LuaRef self) { mSelf = std::move(self); }
  // Builds the carousel from the current children with `mCount` data entries.
  void InitItems(int mCount);
  void OnButtonClicked(ViewMoveType type) { StartScroll(type); }
  // Moves the visible child named `itemName` into the selected slot; ignored while a step runs.
  void OnItemClicked(const std::string& itemName);
  bool GetMoveFlag() const { return isMove; }
  // Hooks the swipe on `scrollRect` (the creation does it for the one its template names).
  void ListenToScrollRect();

 protected:
  void Awake() override { ListenToScrollRect(); }
  void OnEnable() override { isMove = false; }
  void OnDisable() override { isMove = false; }
  void Update() override;

 private:
  // Refused for a filtered Negative step and while a step runs.
  void StartScroll(ViewMoveType type);
  void EndStep();
  int NextIndex(ViewMoveType type) const;
  float StepDuration() const { return mInterval >= 2 ? mDuration / mRate : mDuration; }
  void Selected(bool isSelect);
  void OnDragBegin();
  void OnDragEnd();
  engine::Routine NextStepAtEndOfFrame();
};
