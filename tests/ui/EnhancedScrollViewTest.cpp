#include "ui/EnhancedScrollView.h"

#include "engine/gestures/Gestra.h"
#include "engine/input/Input.h"
#include "engine/world/Camera.h"
#include "engine/world/Physics.h"
#include "engine/world/Renderer.h"
#include "tests/support/EngineFixture.h"
#include "tests/ui/UIScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Five boxes on a ring of radius 3 around (0, 0, 10), item 0 nearest the main camera at the origin, each
// with its own emission colour; scripts record the centre and click reports.
class EnhancedScrollViewTest : public testing_support::EngineFixture {
 protected:
  EnhancedScrollViewTest() {
    E().App().screenWidth = 800;
    E().App().screenHeight = 600;
    GameObject* cam = E().CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    GameObject* ring = E().CreateObject("Ring");
    for (int i = 0; i < 5; ++i) {
      GameObject* item = E().CreateObject("I" + std::to_string(i), ring);
      const float a = 72.f * static_cast<float>(i) * kDeg2Rad;
      item->GetTransform().SetPosition({3 * std::sin(a), 0, 10 - 3 * std::cos(a)});
      item->GetTransform().SetEulerAngles({0, 72.f * static_cast<float>(i), 0});
      item->AddComponent<BoxCollider>();
      auto* renderer = item->AddComponent<MeshRenderer>();
      renderer->SetMaterial(std::make_shared<Material>("Card"));
      renderer->material()->SetColor("_EmissionColor", Color{0.1f * static_cast<float>(i), 0, 0, 1});
      names_.push_back(item->Name());
      items_.push_back(item);
    }
    view_ = ring->AddComponent<ScrollViewOwner>();
    script_.Run(
        "log = ''\n"
        "function centre(o, arrived, i) log = log .. (arrived and '+' or '-') .. o.name .. '@' .. i .. ' ' end\n"
        "function click(o) log = log .. 'click ' .. o.name .. ' ' end");
    view_->CenterFunc = script_.Function("centre");
    view_->ClickFunc = script_.Function("click");
    Step(1);  // past the first click interval
  }
  ~EnhancedScrollViewTest() override { Gestra::SetUIHitTest(nullptr); }
  std::string TakeLog() {
    std::string s = script_.String("log");
    script_.Run("log = ''");
    return s;
  }
  struct Pose {
    Vector3 p;
    float red;
  };
  Pose PoseOf(int i) {
    return {items_[static_cast<size_t>(i)]->GetTransform().Position(),
            items_[static_cast<size_t>(i)]->GetComponent<Renderer>()->material()->GetColor("_EmissionColor").r};
  }
  void ExpectPose(int i, const Pose& want) {
    Pose got = PoseOf(i);
    EXPECT_NEAR(glm::distance(got.p, want.p), 0, 1e-4) << "item " << i;
    EXPECT_NEAR(got.red, want.red, 1e-4) << "item " << i;
  }
  using ScrollViewOwner = EnhancedScrollView;

  std::vector<std::string> names_;
  std::vector<GameObject*> items_;
  EnhancedScrollView* view_;
  UIScript script_;
};

// The same names in the same order keep the ring; another order rebuilds it and links the neighbours
// anew; a missing name stops the build with sliding refused.
TEST_F(EnhancedScrollViewTest, InitKeepsOrRebuildsTheRing) {
  view_->InitScroll(names_, 0);
  ScrollViewItem* first = view_->scrollViewItems[0].Get();
  EXPECT_EQ(first->neighbor.left.Get(), items_[4]);
  view_->InitScroll(names_, 0);
  EXPECT_EQ(view_->scrollViewItems[0].Get(), first);
  std::vector<std::string> reversed(names_.rbegin(), names_.rend());
  view_->InitScroll(reversed, 4);
  EXPECT_EQ(view_->scrollViewItems[0]->GetGameObject().Name(), "I4");
  EXPECT_EQ(first->neighbor.left.Get(), items_[1]);
  view_->InitScroll({"I0", "Nope"}, 0);
  EXPECT_FALSE(view_->canSlide);
  view_->StartSliding(SlideType::Right);
  EXPECT_FALSE(view_->startSlide);
  EXPECT_EQ(TakeLog(), "");
}

// A start on item 2 turns the ring at once by the centre's offset: item 2 takes the centre pose, every item
// i that of item i - 2; no callback.
TEST_F(EnhancedScrollViewTest, DefaultIndexTurnsTheRingAtOnce) {
  std::vector<Pose> before;
  for (int i = 0; i < 5; ++i) before.push_back(PoseOf(i));
  view_->InitScroll(names_, 2);
  for (int i = 0; i < 5; ++i) ExpectPose(i, before[static_cast<size_t>((i + 3) % 5)]);
  EXPECT_EQ(view_->GetCenterObj(), items_[2]);
  EXPECT_EQ(TakeLog(), "");
}

// A right swipe moves every item to its right neighbour's former pose; the centre's departure is reported
// at once and its arrival after more than 0.3 s; a second slide meanwhile is ignored.
TEST_F(EnhancedScrollViewTest, SlideTurnsByOnePlace) {
  view_->InitScroll(names_, 0);
  std::vector<Pose> before;
  for (int i = 0; i < 5; ++i) before.push_back(PoseOf(i));
  view_->StartSliding(SlideType::Right);
  view_->StartSliding(SlideType::Left);
  EXPECT_EQ(TakeLog(), "-I0@0 ");
  Steps(6, 0.05);  // 0.3 s: not more than the play time
  EXPECT_EQ(TakeLog(), "");
  Steps(2, 0.05);
  for (int i = 0; i < 5; ++i) ExpectPose(i, before[static_cast<size_t>((i + 1) % 5)]);
  EXPECT_EQ(TakeLog(), "+I4@4 ");
}

// A tap on the centre item reports it; one within the click interval, or on another item, does nothing
// (and still restarts the interval).
TEST_F(EnhancedScrollViewTest, TapOnTheCentre) {
  Input input(E());
  view_->InitScroll(names_, 0);
  auto tap = [&](Vector2 at) {
    input.TouchDown(0, at);
    Step();
    input.TouchUp(0);
    Steps(2);
  };
  tap({400, 300});
  tap({400, 300});
  EXPECT_EQ(TakeLog(), "click I0 ");
  Steps(30);
  Vector3 side = Camera::main()->WorldToScreenPoint(items_[1]->GetTransform().Position());
  tap({side.x, side.y});
  EXPECT_EQ(TakeLog(), "");
  Steps(30);  // the miss restarted the click interval
  tap({400, 300});
  EXPECT_EQ(TakeLog(), "click I0 ");
}

struct UIEverywhere : UIHitTest {
  explicit UIEverywhere(bool over) : over(over) {}
  bool over;
  bool IsPointerOverUI(Vector2) const override { return over; }
  GameObject* Selected() const override { return nullptr; }
  std::vector<Hit> RaycastAll(Vector2) const override { return {}; }
};

// A swipe to the right slides the ring right; one that began over the UI slides nothing.
TEST_F(EnhancedScrollViewTest, SwipesSlideUnlessOverTheUI) {
  Input input(E());
  input.SetTouchSupported(true);
  view_->InitScroll(names_, 0);
  auto swipe = [&] {
    input.TouchDown(0, {200, 300});
    Step();
    for (int x = 250; x <= 600; x += 50) {
      input.TouchMove(0, {static_cast<float>(x), 300});
      Step();
    }
    input.TouchUp(0);
    Steps(2);
  };
  UIEverywhere ui(true), none(false);
  Gestra::SetUIHitTest(&ui);
  swipe();
  EXPECT_FALSE(view_->startSlide);
  EXPECT_EQ(TakeLog(), "");
  Gestra::SetUIHitTest(&none);
  swipe();
  EXPECT_TRUE(view_->startSlide);
  EXPECT_EQ(TakeLog(), "-I0@0 ");
}

// Scripts build the ring and slide it through the binding; the grey state goes to the page's shared material.
TEST_F(EnhancedScrollViewTest, ScriptsDriveTheRing) {
  script_.SetGlobal("ring", view_);
  script_.Run(
      "ring:InitScroll({'I0', 'I1', 'I2', 'I3', 'I4'}, 0)\n"
      "ring:StartSliding(SlideType.Left)\n"
      "ring:SetPageGrayState('I3', true)\n"
      "centre = ring:GetCenterObj().name");
  EXPECT_TRUE(view_->startSlide);
  EXPECT_EQ(script_.String("centre"), "I0");
  EXPECT_EQ(items_[3]->GetComponent<Renderer>()->sharedMaterial()->GetFloat("_Gray"), 1.f);
}

}  // namespace
