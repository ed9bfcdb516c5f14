#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "engine/script/LuaFunction.h"
#include "ui/ReScrollRect.h"

#include <utility>
#include <vector>

// The scrollbar range that selects a page: min < value <= max.
struct ActiveValue {
  float minValue = 0, maxValue = 0;
};

// A pager over the scroll view on its object: pages are evenly spaced scrollbar values 0..1; on release the
// bar glides to the page its value selects. A row of indicators (one per page, from a template) shows the
// current page through script callbacks; arrows and indicator taps move to a page. A single page has the
// value 0 and the range (0, 1].
class PageScrollTool : public engine::Component {
 public:
  static constexpr float SMOOTH_TIME = 0.1f;

  engine::Ref<ReScrollRect> rect;
  engine::Ref<engine::GameObject> bottomParent;
  engine::Ref<engine::GameObjectTemplate> bottomPrefab;
  engine::LuaRef mSelf;
  engine::LuaFunction onInitBottomItemLua;
  engine::LuaFunction OnShowBottomItemLua;
  float mTargetValue = 0;
  bool mNeedMove = false;
  float mMoveSpeed = 0;
  engine::Ref<engine::Scrollbar> m_Scrollbar;
  int curPageNum = 0;
  int pageNum = 0;
  std::vector<std::pair<float, ActiveValue>> m_ScrollArray;  // page value → range, in page order
  std::vector<std::pair<int, engine::Ref<engine::GameObject>>> m_BtnArray;
  std::vector<float> targetValues;

  void SetSelf(engine::LuaRef self) { mSelf = std::move(self); }
  void InitPages(int pageCount);
  void OnLeftClick();
  void OnRightClick();
  // Nothing for a value outside the pages.
  void OnBottomClick(int value);
  void SetSelectPage(int pageIndex) { curPageNum = pageIndex; }

 protected:
  void Update() override;

 private:
  void Highlight(int page);
  void GlideTo(int page);
  void OnDragBegin();
  void OnDragEnd();
};
