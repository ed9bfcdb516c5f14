#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollRect.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScrollView.h"

#include <vector>

namespace {

using namespace engine;
using testing_support::ScrollView;

// A 400 × 400 view over 1400 × 1400 content anchored at the view's top-left corner.
class ScrollRectTest : public testing_support::EngineFixture {
 protected:
  ScrollRectTest() : view_(E(), {400, 400}, {1400, 1400}) {
    scroll_ = view_.scroll;
    content_ = view_.content;
    Step();
  }
  // A drag from the view's centre by `by` canvas units, held; the drag starts once past the threshold.
  void DragBy(Vector2 by, int frames = 1) {
    Vector2 start = ScrollView::Screen({0, 0});
    view_.input->PointerDown(0, start);
    Vector2 dir = glm::normalize(by);
    view_.input->PointerMove(0, start + dir * 20.f);  // past the threshold: the drag begins here
    Step();
    for (int i = 1; i <= frames; ++i) {
      view_.input->PointerMove(0, start + dir * 20.f + by * (float(i) / frames));
      Step();
    }
  }
  void Release() {
    auto* d = view_.input->GetPointerData(0);
    view_.input->PointerUp(0, d ? d->position : Vector2(0.f));
    Step();
  }

  ScrollView view_;
  ScrollRect* scroll_;
  RectTransform* content_;
};

// Guards the normalized-position mapping: vertical 1 is the top, horizontal 0 the left end, both ways.
TEST_F(ScrollRectTest, NormalizedPositionsBothWays) {
  struct Case {
    Vector2 anchored;
    Vector2 normalized;
  } cases[] = {{{0, 0}, {0, 1}}, {{-1000, 1000}, {1, 0}}, {{-500, 250}, {0.5f, 0.75f}}};
  for (const Case& c : cases) {
    content_->SetAnchoredPosition(c.anchored);
    EXPECT_NEAR(scroll_->horizontalNormalizedPosition(), c.normalized.x, 1e-4);
    EXPECT_NEAR(scroll_->verticalNormalizedPosition(), c.normalized.y, 1e-4);
    content_->SetAnchoredPosition({123, -77});
    scroll_->SetNormalizedPosition(c.normalized);
    EXPECT_NEAR(content_->anchoredPosition().x, c.anchored.x, 1e-2);
    EXPECT_NEAR(content_->anchoredPosition().y, c.anchored.y, 1e-2);
  }
}

// Content smaller than the view has nothing to scroll: no division by a zero range.
TEST_F(ScrollRectTest, SmallContentHasNoRange) {
  content_->SetSizeDelta({200, 200});
  EXPECT_EQ(scroll_->horizontalNormalizedPosition(), 0.f);
  EXPECT_EQ(scroll_->verticalNormalizedPosition(), 0.f);
  scroll_->SetNormalizedPosition({0.5f, 0.5f});
  EXPECT_EQ(content_->anchoredPosition(), Vector2(0, 0));
}

// Guards drag following the pointer (screen up moves the content up) and value-changed reports.
TEST_F(ScrollRectTest, DragMovesContentAndReportsValue) {
  std::vector<Vector2> values;
  scroll_->onValueChanged.AddListener([&](Vector2 v) { values.push_back(v); });
  scroll_->horizontal = false;
  DragBy({30, 100});
  EXPECT_TRUE(scroll_->IsDragging());
  EXPECT_NEAR(content_->anchoredPosition().y, 100, 1e-3);
  EXPECT_EQ(content_->anchoredPosition().x, 0);  // the locked axis stays
  ASSERT_FALSE(values.empty());
  EXPECT_NEAR(values.back().y, 0.9f, 1e-4);
  Release();
  EXPECT_FALSE(scroll_->IsDragging());
}

// Guards inertia: released mid-flight the content goes on, slows down and stops; StopMovement ends it at once.
TEST_F(ScrollRectTest, InertiaDecaysAndStopMovement) {
  DragBy({0, 300}, 3);
  Release();
  float released = content_->anchoredPosition().y;
  ASSERT_GT(scroll_->velocity().y, 0);
  Step();
  float next = content_->anchoredPosition().y;
  EXPECT_GT(next, released);
  float v1 = scroll_->velocity().y;
  Step();
  EXPECT_LT(scroll_->velocity().y, v1);
  scroll_->StopMovement();
  EXPECT_EQ(scroll_->velocity(), Vector2(0.f));
  float stopped = content_->anchoredPosition().y;
  Steps(5);
  EXPECT_EQ(content_->anchoredPosition().y, stopped);

  scroll_->inertia = false;
  DragBy({0, 100}, 2);
  Release();
  float at = content_->anchoredPosition().y;
  Steps(3);
  EXPECT_EQ(content_->anchoredPosition().y, at);
}

// Guards the movement types at the top edge: elastic drags rubber-band and spring back, clamped stops.
TEST_F(ScrollRectTest, OverscrollAtTheTop) {
  scroll_->horizontal = false;
  scroll_->inertia = false;
  DragBy({0, -200});
  float y = content_->anchoredPosition().y;
  EXPECT_LT(y, 0);
  EXPECT_GT(y, -200);  // less than the pointer moved
  EXPECT_GT(scroll_->verticalNormalizedPosition(), 1);
  Release();
  Steps(60);
  EXPECT_NEAR(content_->anchoredPosition().y, 0, 0.5f);

  scroll_->movementType = ScrollRect::MovementType::Clamped;
  DragBy({0, -200});
  EXPECT_EQ(content_->anchoredPosition().y, 0);
  Release();
}

// Guards the scrollbars: size is view / content, the value stays in 0..1 in overscroll, and moving a bar
// moves the content.
TEST_F(ScrollRectTest, ScrollbarsFollowAndDrive) {
  auto* vObj = E().CreateObject("VBar", view_.canvasObject);
  auto* vBar = vObj->AddComponent<Scrollbar>();
  vBar->direction = Scrollbar::Direction::BottomToTop;
  scroll_->SetVerticalScrollbar(vBar);
  auto* hBar = E().CreateObject("HBar", view_.canvasObject)->AddComponent<Scrollbar>();
  scroll_->SetHorizontalScrollbar(hBar);
  content_->SetAnchoredPosition({-250, 500});
  Step();
  EXPECT_NEAR(vBar->size(), 400.f / 1400, 1e-4);
  EXPECT_NEAR(vBar->value(), 0.5f, 1e-4);
  EXPECT_NEAR(hBar->value(), 0.25f, 1e-4);

  content_->SetAnchoredPosition({0, -100});
  scroll_->StopMovement();
  scroll_->elasticity = 10;  // stay in overscroll for this frame
  Step();
  EXPECT_EQ(vBar->value(), 1.f);

  vBar->SetValue(0);
  EXPECT_NEAR(content_->anchoredPosition().y, 1000, 1e-2);
  scroll_->SetVerticalScrollbar(nullptr);
  vBar->SetValue(1);
  EXPECT_NEAR(content_->anchoredPosition().y, 1000, 1e-2);  // a detached bar no longer drives
}

}  // namespace
