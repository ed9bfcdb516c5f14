#include "engine/anim/AnimComponentTypes.h"
#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/GridLayoutGroup.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"
#include "tests/ui/UIScript.h"
#include "ui/AutoLayoutGridView.h"
#include "ui/UIAutoScrollText.h"
#include "ui/UIDisplayOneByOne.h"
#include "ui/UIReplaceDisplayItem.h"
#include "ui/UI_Item_Container.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Displays on 0.125 s frames (exact in binary), with an entry template and a script that counts the callbacks.
// A frame timer fires on the first tick after it is due, so a show due at t comes at t + one frame.
class DisplaysTest : public testing_support::EngineFixture {
 protected:
  DisplaysTest() {
    RegisterCanvasComponentTypes();
    entry_ = std::make_shared<GameObjectTemplate>(
        "Entry", nlohmann::json::parse(R"({"name": "Entry", "components": [{"type": "RectTransform"},
          {"type": "Text"}]})"));
    script_.Run(
        "shown, hidden = 0, 0 function onShow(go) shown = shown + 1 end "
        "function onHide(go) hidden = hidden + 1 end");
    Steps(12, kFrame);  // past any minimum interval since the start
  }
  int Shown() { return static_cast<int>(script_.Number("shown")); }
  static constexpr double kFrame = 0.125;
  // The times (since now) at which the show count rises, over `seconds` of frames.
  std::vector<double> ShowTimes(double seconds) {
    std::vector<double> times;
    int last = Shown();
    double start = E().Time().time;
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) {
      Step(kFrame);
      for (; last < Shown(); ++last) times.push_back(E().Time().time - start);
    }
    return times;
  }

  std::shared_ptr<GameObjectTemplate> entry_;
  UIScript script_;
};

// Guards the spacing of queued shows: three at once show now, 1 s and 2 s later, each replacing the last.
TEST_F(DisplaysTest, ShowsOneByOneAtTheMinimumInterval) {
  auto* d = E().CreateObject("Display")->AddComponent<UIDisplayOneByOne>();
  d->Prefab = entry_.get();
  d->MiniInterval = 1;
  d->OnShowItem = script_.Function("onShow");
  script_.SetGlobal("d", d);
  script_.Run("d:ShowOne() d:ShowOne() d:ShowOne()");
  EXPECT_EQ(Shown(), 1);
  GameObject* first = d->Current();
  ASSERT_TRUE(first);
  EXPECT_EQ(ShowTimes(3), (std::vector<double>{1 + kFrame, 2 + kFrame}));
  EXPECT_EQ(d->GetGameObject().ChildCount(), 2u);  // the pool's two entries, one shown
  EXPECT_TRUE(d->Current()->ActiveSelf());

  // A show 0.375 s after a lone one waits for the rest of the interval.
  d->ShowOne();
  Steps(3, kFrame);
  EXPECT_EQ(Shown(), 4);
  d->ShowOne();
  EXPECT_EQ(ShowTimes(1), (std::vector<double>{0.625 + kFrame}));
}

// Guards the take-back: by the entry's own timer, by Recycle, and Recycle(null).
TEST_F(DisplaysTest, RecyclesEntries) {
  auto* d = E().CreateObject("Display")->AddComponent<UIDisplayOneByOne>();
  d->Prefab = entry_.get();
  d->AutoRecycleTime = 0.5f;
  d->ShowOne();
  GameObject* entry = d->Current();
  ASSERT_TRUE(entry);
  Steps(5, kFrame);
  EXPECT_FALSE(d->Current());
  EXPECT_FALSE(entry->ActiveSelf());
  d->AutoRecycleTime = -1;
  d->ShowOne();
  Steps(8, kFrame);
  ASSERT_TRUE(d->Current());
  d->Recycle(nullptr);
  d->Recycle(d->Current());
  EXPECT_FALSE(d->Current());
}

// Guards the replacing display: two at once, the third replaces the oldest after MinSeconds, each hides
// after RemainSeconds; with a long MinSeconds the waiting one shows as soon as one hides.
TEST_F(DisplaysTest, ReplacesTheOldestEntry) {
  auto* r = E().CreateObject("Replace")->AddComponent<UIReplaceDisplayItem>();
  r->Prefab = entry_.get();
  r->MaxCount = 2;
  r->MinSeconds = 1;
  r->RemainSeconds = 5;
  r->OnShowNext = script_.Function("onShow");
  r->OnHide = script_.Function("onHide");
  script_.SetGlobal("r", r);
  script_.Run("r:AddOne() r:AddOne() r:AddOne()");
  std::vector<GameObject*> two = r->Shown();
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(ShowTimes(1.5), (std::vector<double>{1.0}));  // replaced by the frame check, not a timer
  std::vector<GameObject*> now = r->Shown();
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[0], two[1]);
  EXPECT_EQ(now[1], two[0]);  // the hidden entry came back from the cache
  Steps(30, kFrame);          // 5.25 s after the start: the first two have hidden
  EXPECT_EQ(r->Shown(), (std::vector<GameObject*>{two[0]}));
  EXPECT_EQ(script_.Number("hidden"), 2);
  r->ForceHide(two[1]);  // not shown: nothing
  EXPECT_EQ(script_.Number("hidden"), 2);

  r->MinSeconds = 10;
  Steps(16, kFrame);
  r->AddOne();
  r->AddOne();
  r->AddOne();
  EXPECT_EQ(r->Shown().size(), 2u);
  EXPECT_EQ(ShowTimes(5.5), (std::vector<double>{5 + kFrame}));
  EXPECT_EQ(E().FindObjectsOfType<Text>(true).size(), 2u);  // entries are reused, never destroyed
}

// Guards the ticker: lines 0, 1, 2, 0 every 3 s sliding in, the old line sliding out and destroyed.
TEST_F(DisplaysTest, TickerCyclesItsLines) {
  RegisterAnimComponentTypes();
  GameObject* root = E().CreateObject("Ticker");
  auto* ticker = root->AddComponent<UIAutoScrollText>();
  GameObject* content = E().CreateObject("Content", root);
  GameObject* born = E().CreateObject("Born", root);
  born->GetTransform().SetPosition({0, -100, 0});
  GameObject* gone = E().CreateObject("Gone", root);
  gone->GetTransform().SetPosition({0, 100, 0});
  auto line = std::make_shared<GameObjectTemplate>(
      "Line", nlohmann::json::parse(R"({"name": "Line", "components": [{"type": "Text"}]})"));
  ticker->chatText = line.get();
  ticker->content = content;
  ticker->bornPoint = born;
  ticker->gonePoint = gone;
  ticker->tempText = {"zero", "one", "two"};
  std::vector<std::string> seen;
  for (int i = 0; i < 112; ++i) {
    Step(kFrame);
    if (GameObject* current = ticker->CurrentText()) {
      std::string text = current->GetComponent<Text>()->text();
      if (seen.empty() || seen.back() != text) {
        seen.push_back(text);
        EXPECT_NEAR(E().Time().time, 1.5 + 4.0 + 3.0 * static_cast<double>(seen.size() - 1), 0.3) << text;
        EXPECT_NEAR(current->GetTransform().Position().y, 0.f, 1e-4f);
      }
    }
    EXPECT_LE(content->ChildCount(), 2u);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"zero", "one", "two", "zero"}));
}

// Guards the grid's cells: 4 × 2 cells on 400 × 200.
TEST_F(DisplaysTest, GridCellsFillTheRectangle) {
  GameObject* o = E().CreateObject("Grid");
  RectTransform::Ensure(*o)->SetSizeDelta({400, 200});
  auto* grid = o->AddComponent<GridLayoutGroup>();
  auto* view = o->AddComponent<AutoLayoutGridView>();
  view->col = 4;
  view->row = 2;
  Step();
  EXPECT_EQ(grid->cellSize, Vector2(100, 100));
}

// Guards the slot's order (background, content, mark), the mark's toggling and the content's sprite swap.
TEST_F(DisplaysTest, ItemContainerOrdersItsParts) {
  GameObject* slot = E().CreateObject("Slot");
  auto* c = slot->AddComponent<UI_Item_Container>();
  E().CreateObject("Other", slot);
  GameObject* bg = E().CreateObject("bg");
  GameObject* mark = E().CreateObject("m");
  c->BottomImage = bg;
  c->TopMarkImage = mark;
  Step();
  auto icon = std::make_shared<GameObjectTemplate>(
      "Icon", nlohmann::json::parse(R"({"name": "Icon", "components": [{"type": "Image"}]})"));
  c->setContent(icon.get());
  ASSERT_EQ(slot->ChildCount(), 4u);
  EXPECT_EQ(slot->GetChild(0)->Name(), "Panel");
  EXPECT_EQ(slot->GetChild(1)->Name(), "content");
  EXPECT_EQ(slot->GetChild(3)->Name(), "mark");
  EXPECT_FALSE(mark->ActiveSelf());
  c->onChoosed();
  EXPECT_TRUE(c->isChoosed);
  EXPECT_TRUE(mark->ActiveSelf());
  c->unChoosed();
  EXPECT_FALSE(mark->ActiveSelf());
  GameObject* from = E().CreateObject("From");
  auto sprite = Sprite::Create(std::make_shared<Texture>(Texture{"t", 4, 4}));
  from->AddComponent<Image>()->SetSprite(sprite);
  c->changeContent(from);
  EXPECT_EQ(slot->GetChild(1)->GetComponent<Image>()->sprite(), sprite);
}

}  // namespace
