#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/ScrollRect.h"
#include "engine/core/Component.h"
#include "engine/script/LuaFunction.h"
#include "frame/GameObjectPool.h"
#include "frame/PoolCtrl.h"
#include "ui/ListMotion.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GridLayoutGroup;
class Image;
class RectTransform;
}  // namespace engine

// One record per data index; holds the live row's pool handle, or none.
struct WarpItemData {
  int Index = 0;
  engine::Ref<GameBase::PoolCtrl> ItemPoolCtrl;
};

// A script-driven list of any length with cells of one size. Only the rows of `viewCount` lines from the
// first visible line exist, taken from the list's own pool; every other index is a bare record. A window
// change touches only the rows that enter or leave it, so a frame costs O(visible rows).
class UIWarpContent : public engine::Component {
 public:
  enum class Arrangement { Horizontal = 0, Vertical = 1, Ignore = 2 };
  using LerpType = ListMotion::LerpType;
  using OnInitializeItem = std::function<void(engine::GameObject*, int)>;
  using OnStopFun = std::function<void()>;
  using OnStartDragFun = std::function<void()>;

  OnInitializeItem onInitializeItem;
  engine::LuaFunction onBeginDragLua;
  engine::LuaFunction onStopLua;
  bool isDirty = true;
  // Press, snap and stop state: isDragging, isLerping, the positions, the anchor, isMoving.
  ListMotion motion;
  bool CanLerp = false;
  Arrangement arrangement = Arrangement::Horizontal;
  LerpType lerpType = LerpType::Grid;
  int maxPerLine = 1;
  float cellWidth = 200, cellHeight = 200;
  float cellWidthSpace = 0, cellHeightSpace = 0;
  int viewCount = 5;
  int FixMaxCount = 5;
  int visibleCount = 1;
  float offsetForVisible = 0;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::RectTransform> content;
  engine::Ref<engine::GameObjectTemplate> goItemPrefab;
  bool notIndexingAuto = false;
  // The content's grid layout, looked up at the first initialisation that finds one.
  engine::Ref<engine::GridLayoutGroup> gridLayoutGroup;
  OnStopFun onStop;
  OnStartDragFun onBeginDrag;
  bool ChangeItemSize = false;

  // The script row callback: f(self, row, dataIndex) with a self table, else f(row, dataIndex).
  const engine::LuaFunction& onInitializeItemLua() const { return rowLua_; }
  void SetOnInitializeItemLua(engine::LuaFunction f);
  // The self table of the row callback.
  void AddInitFunction(engine::LuaRef table);

  // Sets the data count and (re)initialises the list once the component exists.
  void Init(int count);
  void UpdateItem(int index);
  // Makes lines `line` … `line + viewCount - 1` live; a negative line does nothing.
  void setUpdateRectItem(int line);
  // Out-of-range indices do nothing.
  void AddItem(int dataIndex);
  void DelItem(int dataIndex);
  void ClearItems();
  void Refresh();
  engine::Vector3 getLocalPositionByIndex(int index) const;
  void ResetPos();
  void AimAtFirstPos(int n);
  void AimAtEndPos(int n);
  void AimAtLastPos(int oldCount, int newCount, const engine::Vector3& position);
  void AimAtCenterPos(int n);
  void SetItemInView(int index);

  int GetCurrentScrollPerLineIndex() const { return curScrollPerLineIndex; }
  int GetCurrentLerpIndex() const { return motion.currentLerpIndex; }
  int DataCount() const { return dataCount; }
  const std::vector<WarpItemData>& Records() const { return m_kItemList; }
  const std::string& PoolName() const { return m_sPoolName; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Initialize();
  // Decides once, at the first initialisation with a grid layout, whether the list is laid out fixed.
  void ChooseFixedOrScrolling(engine::RectTransform& rect, engine::ScrollRect& scroll);
  int LineOfPosition() const;
  void ResizeContent();
  void ApplyWindow(int line);
  void Show(WarpItemData& record);
  void Recycle(WarpItemData& record);
  void CallRow(engine::GameObject* row, int index);
  void RedrawLive();
  bool AnyLiveFrom(int dataIndex) const;
  // Rows per line and the strides, at least 1 and never 0: a script or file giving 0 must not divide by it.
  int PerLine() const { return maxPerLine < 1 ? 1 : maxPerLine; }
  float ScrollbarValue() const;
  // Checks the jump's entry number; true when the jump goes on.
  bool JumpAllowed(int n);
  void ApplyJump(float p);

  engine::LuaFunction rowLua_;
  engine::LuaFunction rowCall_;  // rowLua_ with the self table
  engine::LuaRef mSelf;
  int dataCount = 0;
  int curScrollPerLineIndex = -1;
  std::vector<WarpItemData> m_kItemList;
  std::shared_ptr<GameBase::GameObjectPool> m_kItemPool;
  bool isAwake = false, isInit = false;
  int m_iDataCount = 0;
  std::string m_sPoolName;
  int liveBegin_ = 0, liveEnd_ = 0;  // indices the current window covers
  int scrollListener_ = 0;
  bool started_ = false;
  std::string rowName_;
};
