#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/EventHandlers.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/script/LuaFunction.h"
#include "frame/GameObjectPool.h"
#include "frame/PoolCtrl.h"
#include "ui/ReScrollRect.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class RectTransform;
class Scrollbar;
}  // namespace engine

enum class Layout { Vertical = 0, Horizontal = 1 };
enum class Alignment { Left = 0, Mid = 1, Right = 2, Top = 3, Bottom = 4 };

// One entry of the variable-size list.
struct ListItemData {
  int index = 0;
  engine::Vector2 itemSize{0.f};
  engine::Ref<GameBase::PoolCtrl> ItemPoolCtrl;
};

// A recycling list whose rows each have their own size, one after another on one axis. Only the rows from
// the first visible entry to one past the end of the view are live. Running sums of the sizes make the
// first visible entry a binary search. Pulling past the top asks the script for older entries, which are
// inserted above 0.2 s later with the view shifted to keep its rows in place; past the bottom the same for
// newer entries. Each kind of load cools down for 1 s.
class UIDiffSizeWarpContent : public engine::Component, public engine::PointerClickHandler {
 public:
  using OnInitializeItem = std::function<void(engine::GameObject*, int)>;

  Layout layout = Layout::Vertical;
  engine::Vector2 spacing{0.f};
  bool needMoveTop = true;
  engine::Ref<ReScrollRect> scrollRect;
  engine::Ref<engine::GameObjectTemplate> itemPrefab;
  Alignment alignment = Alignment::Left;
  OnInitializeItem onInitializeItem;
  engine::LuaFunction onInitializeItemLua;
  engine::LuaFunction onLoadHistoryItemLua;
  engine::LuaFunction onHistoryAddLua;
  engine::LuaFunction onLoadNewItemLua;
  engine::LuaFunction onNewItemAddLua;
  std::vector<ListItemData> lstTopData;
  std::vector<ListItemData> lstBottomData;

  void SetSelf(engine::LuaRef table) { mSelf = std::move(table); }
  // type 0 queues above (history), 1 appends now, 2 queues below; any other type only initialises.
  void AddItem(int index, const engine::Vector2& size, int type = 1);
  void Refresh() { UpdateWindow(); }
  void ClearItems();
  // Passes the first shown entry under the click to OnClick; nothing before the first AddItem.
  void OnPointerClick(engine::PointerEventData& eventData) override;
  virtual void OnClick(int /*index*/) {}
  virtual void OnProgress(float /*progress*/) {}

  const std::vector<ListItemData>& Entries() const { return lstData; }
  // Replaces the entries (`lstData` as scripts write it): the old entries' rows go back to the pool, the new
  // entries start without rows (rows belong to the list), and an initialised list is laid out again.
  void SetEntries(std::vector<ListItemData> entries);
  engine::RectTransform* Content() const;
  // The first visible entry at the content's current position.
  int FirstVisible() const;
  // The live rows counted from the first visible entry.
  int RowsToShow(int first) const;
  bool Initialized() const { return initialized; }

 protected:
  void OnDestroy() override;

 private:
  void Initialize();
  ReScrollRect* Scroll();
  float AxisSize(const ListItemData& e) const;
  float ViewLength() const;
  int MaxRowsInView(int first) const;
  // Gives every entry's row back to the pool.
  void ReleaseRows();
  void Rebuild();
  void ResizeContent();
  void UpdateWindow();
  void Show(ListItemData& entry, int position);
  void PullCheck();
  engine::Routine Load(bool history);
  engine::Routine Insert(std::vector<ListItemData> batch, bool top);

  bool initialized = false;
  engine::Ref<engine::RectTransform> content;
  engine::Vector2 scrollRectSize{0.f};
  int lastStartInex = 0;
  std::vector<ListItemData> lstData;
  std::shared_ptr<GameBase::GameObjectPool> m_kItemPool;
  std::string m_sPoolName;
  engine::LuaRef mSelf;
  engine::Ref<engine::Scrollbar> scrollbar;
  bool isLoadHistory = true, isLoadNew = true;
  engine::Vector2 dragBeginPos{0.f}, dragEndPos{0.f};
  engine::Vector2 leftTopCorner{0.f};
  std::vector<float> offsets_;  // offsets_[i]: Σ of (size + spacing) of the entries before i
  int liveBegin_ = 0, liveEnd_ = 0;
  std::string rowName_;
};
