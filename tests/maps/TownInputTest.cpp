#include "engine/core/Layers.h"
#include "engine/gestures/QXTouch.h"
#include "maps/GameTownSceneControl.h"
#include "scene/HeadLookCamera.h"
#include "tests/maps/TownFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// A UI layer over the left half of the screen; `element` is what lies under it (null: an excluded module).
class HalfScreenUI : public UIHitTest {
 public:
  engine::GameObject* element = nullptr;
  bool IsPointerOverUI(Vector2 p) const override { return p.x < 640; }
  engine::GameObject* Selected() const override { return nullptr; }
  std::vector<Hit> RaycastAll(Vector2 p) const override {
    if (p.x >= 640 || !element) return {};
    return {{element, "Canvas"}};
  }
};

class TownInputTest : public testing_support::TownFixture {
 protected:
  void SetUp() override {
    TownFixture::SetUp();
    BuildTown();
    SetCallbacks();
  }
  void TearDown() override {
    Gestra::SetUIHitTest(nullptr);
    TownFixture::TearDown();
  }
  Vector2 ScreenOf(Vector3 world) {
    Vector3 s = town_->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // A one-finger drag in `steps` moves.
  void Drag(Vector2 from, Vector2 to, int steps = 6) {
    DelayLuaFun::ClearTime();
    input_.TouchDown(0, from);
    Step();
    for (int i = 1; i <= steps; ++i) {
      input_.TouchMove(0, from + (to - from) * (static_cast<float>(i) / steps));
      Step();
    }
  }
};

// Guards the tap's road to the scripts: hits nearest first, each classified, begin per reported hit and
// one end; "block" tags are skipped in any letter case (end still called, the ground effect still deleted);
// a walkable hit on the "Character" layer is skipped; a tap with no hit calls nothing.
TEST_F(TownInputTest, TapsReportTheirHitsNearestFirst) {
  GameObject* arena = Find("SceneObjs/PF_root/PF_Arena");
  GameObject* ground = Find("Ground");
  struct Row {
    const char* what;
    const char* arenaTag;
    const char* groundTag;
    bool groundIsCharacter;
    std::vector<std::string> calls;
  } rows[] = {
      {"point then ground",
       "Untagged",
       "Untagged",
       false,
       {"begin 2 (0.0, 1, 0.0) PF_Arena 4", "begin 1 (0.0, 0, 0.0) Ground -3", "end"}},
      {"blocks in any case", "Block_01", "WallBLOCK", false, {"end"}},
      {"ground on Character", "Block_01", "Untagged", true, {"end"}},
  };
  for (const Row& row : rows) {
    arena->SetTag(row.arenaTag);
    ground->SetTag(row.groundTag);
    ground->SetLayer(row.groundIsCharacter ? engine::Layers::NameToLayer("Character") : 0);
    town_->CreateGroundEffect({1, 0, 1});
    Tap(ScreenOf({0, 0, 0}));
    std::vector<std::string> calls = Calls();
    ASSERT_FALSE(calls.empty()) << row.what;
    // The point's action delay of 0 fires on the next tick; other rows may carry it too.
    std::erase_if(calls, [](const std::string& c) { return c.rfind("delay", 0) == 0; });
    EXPECT_EQ(calls, row.calls) << row.what;
    EXPECT_FALSE(town_->GroundEffect()) << row.what;
  }
  Tap(ScreenOf({30, 0, 30}));  // off the ground: no hit
  EXPECT_TRUE(Calls().empty());
}

// Guards the action delays: 0 fires on the next tick (0.001 s) with the final click type, a point whose
// camera type is Player reports None with its point id, and the default -1 fires nothing.
TEST_F(TownInputTest, ActionDelaysReportTheFinalClickType) {
  Find("Ground")->SetTag("Block_01");
  Tap(ScreenOf({0, 0, 0}));
  Calls();
  Step();
  EXPECT_EQ(Calls(), std::vector<std::string>{"delay 2 PF_Arena 4"});
  Tap(ScreenOf({3, 0.5f, 3}));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"begin 0 (3.0, 1, 3.0) PF_Statue 8", "end"}));
  Steps(24);
  EXPECT_TRUE(Calls().empty());
  Steps(12);  // 0.5 s after the tap
  EXPECT_EQ(Calls(), std::vector<std::string>{"delay 0 PF_Statue 8"});
  Find("Ground")->SetTag("Untagged");
  Tap(ScreenOf({8, 0, 0}));  // the slanted ray meets both areas, then the ground: no delay on them
  Steps(120);
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"begin 3 (6.4, 2, 0.0) AF_Arena 15", "begin 3 (7.0, 1, 0.0) AF_Island 18",
                                      "begin 1 (8.0, 0, 0.0) Ground -3", "end"}));
}

// Guards the debounce: a tap within 0.2 s of the last accepted one does nothing, even when that one was
// then refused because CanClick was false.
TEST_F(TownInputTest, TheDebounceIsStampedEvenWhenClicksAreOff) {
  town_->SetOwnPlayerCanClick(false);
  Tap(ScreenOf({-4, 0, 4}));
  EXPECT_TRUE(Calls().empty());
  town_->SetOwnPlayerCanClick(true);
  input_.TouchDown(0, ScreenOf({-4, 0, 4}));  // no debounce reset: within 0.2 s
  Step();
  input_.TouchUp(0);
  Step();
  EXPECT_TRUE(Calls().empty());
  Steps(15);
  input_.TouchDown(0, ScreenOf({-4, 0, 4}));
  Step();
  input_.TouchUp(0);
  Step();
  EXPECT_EQ(Calls().size(), 2u);
}

// Guards the pass-through below the joystick: a tap over the UI passes only inside the lower-left
// 0.4 x 0.8 of the screen with no UI object under it.
TEST_F(TownInputTest, UiTapsPassOnlyInTheJoystickCorner) {
  HalfScreenUI ui;
  Gestra::SetUIHitTest(&ui);
  struct Row {
    const char* what;
    Vector2 at;
    bool element;
    bool passes;
  } rows[] = {
      {"lower left, no element", {100, 100}, false, true}, {"lower left, an element", {100, 100}, true, false},
      {"left but high", {100, 600}, false, false},         {"past 0.4 of the width", {520, 100}, false, false},
      {"not over the UI", {1000, 100}, false, true},
  };
  for (const Row& row : rows) {
    ui.element = row.element ? Find("Decor") : nullptr;
    Tap(row.at);
    std::vector<std::string> calls = Calls();
    EXPECT_EQ(!calls.empty(), row.passes) << row.what;
  }
}

// Guards the drags: one from the left 40 % sets the pan flag (taps blocked, the pan action called with its
// start) without zooming; one from the right zooms the follow camera (once the own player has found it); the end
// of the drag clears the flag.
TEST_F(TownInputTest, DragsBlockTapsAndZoomOnTheRight) {
  std::vector<Vector2> starts;
  town_->SetPanLeftCallbackFunc([&](Vector2 start) { starts.push_back(start); });
  float zoom = HeadLookCamera::Patch_DistancePect();
  Drag({200, 300}, {200, 500});
  EXPECT_TRUE(town_->IsPan());
  ASSERT_FALSE(starts.empty());
  EXPECT_EQ(starts.front(), Vector2(200, 300));
  EXPECT_FLOAT_EQ(HeadLookCamera::Patch_DistancePect(), zoom);
  input_.TouchDown(1, ScreenOf({-4, 0, 4}));  // a second finger's tap while the drag runs
  Step();
  input_.TouchUp(1);
  Step();
  input_.TouchUp(0);
  Step();
  EXPECT_FALSE(town_->IsPan());
  EXPECT_TRUE(Calls().empty());
  Steps(15);
  CreateOwn();  // the zoom reaches the follow camera the own player found
  Drag({1000, 300}, {1000, 500});
  EXPECT_NE(HeadLookCamera::Patch_DistancePect(), zoom);
  input_.TouchUp(0);
  Step();
}

// Guards the recognisers' life: made while the town is enabled, removed when it is disabled.
TEST_F(TownInputTest, RecognisersLiveWhileEnabled) {
  ASSERT_TRUE(town_->TapRecognizer());
  size_t before = Gestra::instance()->Recognizers().size();
  town_->SetEnabled(false);
  EXPECT_FALSE(town_->TapRecognizer());
  EXPECT_FALSE(town_->TouchPadRecognizer());
  EXPECT_EQ(Gestra::instance()->Recognizers().size(), before - 3);
  town_->SetEnabled(true);
  EXPECT_TRUE(town_->PanRecognizer());
  town_->SetPanCheckMoveValue(20, 1.5f);
  EXPECT_FLOAT_EQ(town_->PanRecognizer()->minDistanceToPanCm(), 1.5f);
}

// Guards the recognisers' lifetime: a callback that disables the town while a recogniser reports keeps
// that recogniser alive until it has finished (freed at the town's next step), and the drag it cut off does
// not block the taps after the next enable.
TEST_F(TownInputTest, DisablingTheTownFromACallbackIsSafe) {
  int pans = 0;
  town_->SetPanLeftCallbackFunc([&](Vector2) {
    ++pans;
    town_->SetEnabled(false);
  });
  Drag({200, 300}, {200, 500});
  EXPECT_EQ(pans, 1);
  EXPECT_FALSE(town_->TouchPadRecognizer());
  input_.TouchUp(0);
  Step();
  town_->SetEnabled(true);
  Step();
  Tap(ScreenOf({-4, 0, 4}));
  EXPECT_EQ(Calls().size(), 2u);
}

}  // namespace
