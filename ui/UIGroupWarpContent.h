#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/ScrollRect.h"
#include "engine/core/Component.h"
#include "engine/script/LuaFunction.h"
#include "frame/GameObjectPool.h"
#include "frame/PoolCtrl.h"
#include "ui/ListMotion.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class RectTransform;
}

// A record of a header (Index = group number) or an item (Index = global item index).
struct GroupWarpItemData {
  int Index = 0;
  engine::Ref<GameBase::PoolCtrl> ItemPoolCtrl;
  bool HasItemList = false;  // headers get one at their first layout
  std::vector<GroupWarpItemData> ChildItemList;
  bool IsOpen = false;
  std::string Name;  // the row template's name: selects the pool, tells header from item
  float Height = 0;
  float BoundY = 0;  // the extent the record covers; a header's grows with its items when toggled open
};

// A vertical recycling list of groups: a header row then, while the group is open, its item rows. Only rows
// overlapping the band of `viewPixel` below the top edge are live; the header of the group under the top
// edge stays pinned there, pushed up by the end of its group. Each list has its own two pools (template
// name + instance id), so destroying one list never discards another's rows.
class UIGroupWarpContent : public engine::Component {
 public:
  using LerpType = ListMotion::LerpType;
  using OnInitializeItem = std::function<void(engine::GameObject*, const std::string&, int, bool)>;

  OnInitializeItem onInitializeItem;
  engine::LuaFunction onInitializeItemLua;
  engine::LuaFunction onBeginDragLua;
  engine::LuaFunction onStopLua;
  ListMotion motion;
  bool CanLerp = false;
  bool topHover = true;
  LerpType lerpType = LerpType::Grid;
  float cellHeight = 0;
  float headerHeight = 0;
  float heightSpace = 0;
  float viewPixel = 200;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::RectTransform> content;
  engine::Ref<engine::GameObjectTemplate> goItemPrefab;
  engine::Ref<engine::GameObjectTemplate> goHeaderPrefab;
  std::function<void()> onStop;
  std::function<void()> onBeginDrag;

  // One group per element with that many items, all closed; (re)initialises once the component exists.
  void Init(std::vector<int> counts);
  void AddInitFunction(engine::LuaRef table) { mSelf = std::move(table); }
  // −1 for an index past the last group.
  int GetItemIndexInGroup(int index) const;
  int GetItemGroupId(int index) const;
  // The flags only; out-of-range groups do nothing.
  void SetGroupOpen(int g, bool open);
  // −1 for an unknown group.
  int GetGroupCount(int g) const;
  void AddHeader(int n);
  void AddItem(int g, int n);
  void DelItem(int g, int n);
  void ResetPos();
  void ClickHeader(int g);
  void RefreshHeader(int g);
  void RefreshGroup(int g);
  void RefreshAll();
  int GetCurrentLerpIndex() const { return motion.currentLerpIndex; }

  const std::vector<GroupWarpItemData>& Groups() const { return groupList; }
  const std::map<std::string, std::string>& PoolNames() const { return poolNames_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Initialize();
  std::vector<int> CurrentCounts() const;
  void LayoutGroups(const std::vector<int>& counts);
  void ResizeContent();
  void Place();
  // Shows or recycles one record of group g at the running offset t and moves t past it.
  void Visit(GroupWarpItemData& r, int g, float& t, float y);
  void Show(GroupWarpItemData& r, int g, float offset);
  void Recycle(GroupWarpItemData& r, int g);
  void CallRow(GroupWarpItemData& r);
  float GroupExtent(const GroupWarpItemData& header) const;

  engine::LuaRef mSelf;
  std::map<std::string, std::shared_ptr<GameBase::GameObjectPool>> ItemPool;
  std::map<std::string, std::string> poolNames_;  // template name → pool name
  std::vector<int> GroupDataCounts;
  bool laidOut_ = false;
  std::vector<GroupWarpItemData> groupList;
  std::vector<int> liveInGroup_;  // live rows per group, so groups away from the band are skipped
  bool isAwake = false, isInit = false;
  std::vector<int> m_iDataCounts;
  int scrollListener_ = 0;
};
