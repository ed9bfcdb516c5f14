/*
 * Pages a scroll view by gliding its scrollbar between evenly spaced stops. InitPages has to run
 * first: it computes the stops and their catch ranges, hooks the scroll view's pointer callbacks
 * and builds the page indicators. Clicks and drag ends then pick a target value and raise
 * mNeedMove, and Update does the moving and keeps the indicators in step.
 */
#include "ui/PageScrollTool.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Smoothing.h"
#include "services/FriendChatTools.h"

#include <algorithm>
#include <cmath>

namespace {

// Distance in scrollbar value below which a glide jumps to its stop and ends.
constexpr float kArrived = 0.01f;

}  // namespace

void PageScrollTool::InitPages(int pageCount) {
  rect = GetGameObject().GetComponent<ReScrollRect>();
  if (ReScrollRect* r = rect.Get()) {
    // A scrollbar assigned beforehand wins, then the horizontal one, then the vertical.
    if (!m_Scrollbar) m_Scrollbar = r->horizontalScrollbar() ? r->horizontalScrollbar() : r->verticalScrollbar();
    // The scroll view may outlive this component: the callbacks hold a handle, not the pointer.
    engine::Ref<PageScrollTool> self(this);
    r->OnPointerUp = [self] {
      if (PageScrollTool* p = self.Get()) p->OnDragEnd();
    };
    r->OnPointerDown = [self] {
      if (PageScrollTool* p = self.Get()) p->OnDragBegin();
    };
  }
  targetValues.clear();
  m_ScrollArray.clear();
  const int n = std::max(pageCount, 0);
  // The gap between stops: five pages give 0.25, while a single page takes 0 and so avoids
  // dividing by zero.
  const float a = n > 1 ? 1.f / static_cast<float>(n - 1) : 0.f;
  for (int i = 0; i < n; ++i) {
    const float value = a * static_cast<float>(i);
    // Each stop catches half a gap on either side, cut at 0 and 1 for the end pages: with five
    // pages, page 1 covers 0.125 to 0.375.
    ActiveValue range{i == 0 ? 0.f : value - a / 2, i == n - 1 ? 1.f : value + a / 2};
    targetValues.push_back(value);
    m_ScrollArray.emplace_back(value, range);
  }
  pageNum = pageCount;
  if (engine::GameObject* parent = bottomParent.Get()) {
    // Clears the indicators of an earlier call, so calling again does not pile them up.
    FriendChatTools::DeleteAllChilds(parent);
    m_BtnArray.clear();
    if (engine::GameObjectTemplate* prefab = bottomPrefab.Get()) {
      for (int i = 0; i < n; ++i) {
        engine::GameObject* indicator = prefab->Instantiate(GetEngine(), parent);
        if (!indicator) continue;
        indicator->GetTransform().SetLocalPosition(engine::Vector3(0.f));
        indicator->GetTransform().SetLocalScale(engine::Vector3(1.f));
        // The page index is stored with the indicator, so one that failed to instantiate does not
        // shift the others.
        m_BtnArray.emplace_back(i, indicator);
        onInitBottomItemLua.CallWithSelf(mSelf, indicator, i);
      }
    }
  }
  if (pageCount > 0) Highlight(0);
}

void PageScrollTool::Highlight(int page) {
  curPageNum = page;
  // Indicators that are not selected are called too, with false, so the script can reset the one
  // shown before.
  for (const auto& [index, indicator] : m_BtnArray)
    if (engine::GameObject* o = indicator.Get()) OnShowBottomItemLua.CallWithSelf(mSelf, o, index, index == page);
}

void PageScrollTool::GlideTo(int page) {
  mTargetValue = targetValues[static_cast<size_t>(page)];
  mNeedMove = true;
}

void PageScrollTool::OnLeftClick() {
  // Steps to the next page and does nothing on the last; curPageNum is left for Update to change
  // during the glide.
  if (curPageNum < pageNum - 1 && curPageNum + 1 < static_cast<int>(targetValues.size())) GlideTo(curPageNum + 1);
}

void PageScrollTool::OnRightClick() {
  if (curPageNum > 0 && curPageNum - 1 < static_cast<int>(targetValues.size())) GlideTo(curPageNum - 1);
}

void PageScrollTool::OnBottomClick(int value) {
  if (value < 0 || value >= static_cast<int>(targetValues.size())) return;
  // Shown at once, without waiting for the glide.
  Highlight(value);
  GlideTo(value);
}

// Ends a running glide so that it does not pull against the finger.
void PageScrollTool::OnDragBegin() { mNeedMove = false; }

void PageScrollTool::OnDragEnd() {
  if (engine::Scrollbar* bar = m_Scrollbar.Get()) {
    const float v = bar->value();
    for (const auto& [value, range] : m_ScrollArray) {
      // The upper bound belongs to the range, so with five pages a value of exactly 0.125 goes to
      // page 0, not page 1.
      if (range.minValue < v && v <= range.maxValue) {
        mTargetValue = value;
        break;
      }
    }
  }
  mNeedMove = true;
  // Drops speed left from an interrupted glide; the new one starts at rest.
  mMoveSpeed = 0;
}

void PageScrollTool::Update() {
  if (!mNeedMove) return;
  engine::Scrollbar* bar = m_Scrollbar.Get();
  if (!bar) return;
  if (std::fabs(bar->value() - mTargetValue) < kArrived) {
    // Damping merely approaches the stop, so the exact value is written at the end.
    bar->SetValue(mTargetValue);
    mNeedMove = false;
    return;
  }
  const float dt = static_cast<float>(GetEngine().Time().deltaTime);
  // mMoveSpeed carries the speed from one frame to the next.
  bar->SetValue(engine::math::SmoothDamp(bar->value(), mTargetValue, mMoveSpeed, SMOOTH_TIME, dt));
  // A target picked from the list is a plain copy, so an exact float search finds it.
  auto it = std::find(targetValues.begin(), targetValues.end(), mTargetValue);
  if (it != targetValues.end()) Highlight(static_cast<int>(it - targetValues.begin()));
}
