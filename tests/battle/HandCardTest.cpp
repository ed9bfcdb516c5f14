#include "battle/HandCard.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Selectable.h"
#include "tests/support/UIEventFixture.h"

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::PointerEventData;
using engine::Vector2;

// Counts what the card hands to its hand's scroll view.
class ScrollSpy : public engine::ScrollRect {
 public:
  int begins = 0, drags = 0, ends = 0;
  void OnBeginDrag(PointerEventData& d) override {
    ++begins;
    ScrollRect::OnBeginDrag(d);
  }
  void OnDrag(PointerEventData& d) override {
    ++drags;
    ScrollRect::OnDrag(d);
  }
  void OnEndDrag(PointerEventData& d) override {
    ++ends;
    ScrollRect::OnEndDrag(d);
  }
};

// A scrolling hand (Hand/Viewport/Content/Card) on the canvas and a drop target to the right.
class HandCardTest : public testing_support::UIEventFixture {
 protected:
  HandCardTest() {
    events_->pixelDragThreshold = 0;
    GameObject* hand = Box("Hand", canvas_, {-300, 0}, {400, 200});
    scroll_ = hand->AddComponent<ScrollSpy>();
    GameObject* viewport = Box("Viewport", hand, {0, 0}, {400, 200});
    GameObject* content = Box("Content", viewport, {0, 0}, {400, 200});
    scroll_->SetContent(content->GetComponent<engine::RectTransform>());
    card_ = Box("Card", content, {0, 0}, {80, 120});
    drag_ = card_->AddComponent<DragHandCard>();
    drag_->hasScroll = true;
    drag_->DragParam = 7;
    drag_->DropParam = 9;
    drag_->DragBeginFun = [this](int a, int b, GameObject* o) { Log("begin", a, b, o); };
    drag_->DragEndFun = [this](int a, int b) { Log("end", a, b); };
    drag_->SetParent(canvas_->GetComponent<engine::RectTransform>());
    GameObject* target = Box("Target", canvas_, {300, 0}, {200, 200});
    highlight_ = E().CreateObject("Highlight", target);
    drop_ = target->AddComponent<DropHandCard>();
    drop_->receivingObject = highlight_;
    drop_->GetDropFun = [this](int a, int b) { Log("drop", a, b); };
    drop_->OnPointerEnterFun = [this](int a, int b) { Log("enter", a, b); };
    Step();
  }

  GameObject* Box(const char* name, GameObject* parent, Vector2 pos, Vector2 size) {
    return &UIEventFixture::Box(name, parent, pos, size)->GetGameObject();
  }
  void Log(const std::string& what, int a, int b, GameObject* o = nullptr) {
    log.push_back(what + " " + std::to_string(a) + " " + std::to_string(b) + (o ? " " + o->Name() : ""));
  }
  // Begins a drag on the card at its centre, then the steps given.
  void DragSteps(std::initializer_list<Vector2> steps) {
    PointerEventData begin = At({-300, 0});
    drag_->OnBeginDrag(begin);
    for (Vector2 p : steps) {
      PointerEventData step = At(p);
      drag_->OnDrag(step);
    }
  }

  ScrollSpy* scroll_;
  GameObject* card_;
  DragHandCard* drag_;
  GameObject* highlight_;
  DropHandCard* drop_;
  std::vector<std::string> log;
};

struct AxisCase {
  const char* what;
  bool x, y;
  std::vector<Vector2> steps;  // pointer moves from the card's centre
  bool taken;
};

// Which drags take a card: a card that may move only sideways in a vertically scrolling hand hands a drag
// that went 5 px up to the scroll view for the whole gesture, and takes one that went 1.5 px sideways.
TEST_F(HandCardTest, AxisTest) {
  const AxisCase cases[] = {
      {"5 px up, then sideways", true, false, {{0, 5}, {30, 5}}, false},
      {"1.5 px sideways, 1 px up", true, false, {{1.5f, 1}}, true},
      {"0.5 px sideways", true, false, {{0.5f, 0}}, false},
      {"both axes: at once", true, true, {{0, 0.1f}}, true},
      {"vertical only, 3 px sideways", false, true, {{3, 10}}, false},
  };
  for (const AxisCase& c : cases) {
    drag_->isDragX = c.x;
    drag_->isDragY = c.y;
    scroll_->begins = scroll_->drags = scroll_->ends = 0;
    log.clear();
    std::vector<Vector2> steps;
    for (Vector2 s : c.steps) steps.push_back(Vector2(-300, 0) + s);
    PointerEventData begin = At({-300, 0});
    drag_->OnBeginDrag(begin);
    for (Vector2 p : steps) {
      PointerEventData step = At(p);
      drag_->OnDrag(step);
    }
    EXPECT_EQ(drag_->isDragItem, c.taken) << c.what;
    EXPECT_EQ(scroll_->begins, 1) << c.what;
    EXPECT_EQ(scroll_->drags, c.taken ? 0 : static_cast<int>(steps.size())) << c.what;
    PointerEventData end = At(steps.back());
    drag_->OnEndDrag(end);
    EXPECT_EQ(scroll_->ends, c.taken ? 0 : 1) << c.what;
    EXPECT_EQ(log.size(), c.taken ? 2u : 0u) << c.what;  // begin and end
    EXPECT_FALSE(drag_->isCanDrag) << c.what;
    Step();  // the copy goes at the end of the frame
  }
}

// A copy follows the pointer on top of the canvas, passing raycasts; it goes when the drag ends.
TEST_F(HandCardTest, CopyFollowsThePointer) {
  DragSteps({{-250, 40}});
  GameObject* icon = drag_->m_DraggingIcon.Get();
  ASSERT_NE(icon, nullptr);
  EXPECT_NE(icon, card_);
  EXPECT_EQ(icon->Parent(), canvas_);
  EXPECT_EQ(canvas_->Children().back(), icon);
  EXPECT_FALSE(icon->GetComponent<engine::CanvasGroup>()->blocksRaycasts);
  engine::Vector3 expected = camera_->ScreenToWorldPoint({Screen({-250, 40}), 0});
  EXPECT_NEAR(icon->GetTransform().Position().x, expected.x, 1e-4f);
  EXPECT_NEAR(icon->GetTransform().Position().y, expected.y, 1e-4f);
  EXPECT_EQ(log, (std::vector<std::string>{"begin 7 9 Card"}));
  engine::Ref<GameObject> held(icon);
  PointerEventData end = At({-250, 40});
  drag_->OnEndDrag(end);
  Step();
  EXPECT_FALSE(held);
  EXPECT_TRUE(card_->ActiveSelf());
}

// A card dragged itself stops its hand scrolling, and is gone after the drag.
TEST_F(HandCardTest, SelfDraggedCard) {
  drag_->isSelf = true;
  engine::Ref<GameObject> card(card_);
  DragSteps({{-280, 0}});
  EXPECT_EQ(drag_->m_DraggingIcon.Get(), card_);
  EXPECT_EQ(card_->Parent(), canvas_);
  EXPECT_FALSE(drag_->hasScroll);
  PointerEventData more = At({-200, 0});
  drag_->OnDrag(more);
  EXPECT_EQ(scroll_->drags, 0);
  PointerEventData end = At({-200, 0});
  drag_->OnEndDrag(end);  // outside a frame the card goes at once
  EXPECT_FALSE(card);
  EXPECT_EQ(log, (std::vector<std::string>{"begin 7 9 Card", "end 7 9"}));
}

// Through the event system: the drop target is told before the card's end, while the copy still exists;
// hovering without a drag shows no highlight, leaving hides it.
TEST_F(HandCardTest, DropThenEnd) {
  input_->PointerMove(-1, Screen({300, 0}));
  Step();
  EXPECT_FALSE(highlight_->ActiveSelf());
  input_->PointerMove(-1, Screen({0, 300}));
  Step();
  log.clear();
  input_->PointerDown(0, Screen({-300, 0}));
  Step();
  input_->PointerMove(0, Screen({-250, 0}));
  Step();
  input_->PointerMove(0, Screen({300, 0}));
  Step();
  EXPECT_TRUE(highlight_->ActiveSelf());
  input_->PointerUp(0, Screen({300, 0}));
  Step();
  EXPECT_FALSE(highlight_->ActiveSelf());
  EXPECT_EQ(log, (std::vector<std::string>{"begin 7 9 Card", "enter 7 9", "drop 7 9", "end 7 9"}));
}

// A click on a card over a button: the button gets a submit and a click, then the card's function runs;
// the highlight shows while the pointer is over the card.
TEST_F(HandCardTest, ClickPassesBelow) {
  GameObject* button = Box("Button", canvas_, {0, -250}, {200, 100});
  GameObject* top = Box("TopCard", canvas_, {0, -250}, {80, 80});
  GameObject* glow = E().CreateObject("Glow", top);
  auto* click = top->AddComponent<ClickHandCard>();
  click->receivingObject = glow;
  click->OnPointerClickParam1 = 3;
  click->OnPointerClickFun = [this](int a, int b) { Log("card", a, b); };
  button->AddComponent<engine::Button>()->onClick.AddListener([this] { log.push_back("button"); });
  Step();
  EXPECT_FALSE(glow->ActiveSelf());
  input_->PointerMove(-1, Screen({0, -250}));
  Step();
  EXPECT_TRUE(glow->ActiveSelf());
  input_->PointerDown(-1, Screen({0, -250}));
  input_->PointerUp(-1, Screen({0, -250}));
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"button", "button", "card 3 0"}));
  input_->PointerMove(-1, Screen({500, 300}));
  Step();
  EXPECT_FALSE(glow->ActiveSelf());
}

}  // namespace
