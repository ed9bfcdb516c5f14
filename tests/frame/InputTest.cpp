/*
 * Drives clicks, touches and delayed callbacks through simulated engine frames and checks which
 * callbacks run. The debounce tests invoke DelayLuaFun holders directly, while the tap tests feed
 * touches to engine::Input and step the engine until a gesture reaches GestraForLua or an
 * InputManager receiver. The debounce clock, the recognisers and the UI hit test are reached
 * through static calls, so the fixtures reset such state in a constructor or destructor. Game time
 * moves only when a test steps it, which lets intervals be counted in frames of 1/60 s.
 */
#include "engine/gestures/Gestra.h"
#include "engine/input/Input.h"
#include "engine/world/Camera.h"
#include "engine/world/Physics.h"
#include "frame/DelayLuaFun.h"
#include "frame/DelayTimeRemove.h"
#include "frame/GestraForLua.h"
#include "frame/InputManager.h"
#include "tests/support/FrameFixture.h"

namespace {

// The click clock outlives a single holder, so it is cleared before each test; otherwise a click
// from an earlier test could swallow the first one here.
class DebounceTest : public testing_support::EngineFixture {
 protected:
  DebounceTest() {
    DelayLuaFun::ClearTime();
    Step(1);  // past the first interval of game time
  }
};

struct ClickCase {
  const char* what;
  std::vector<double> gaps;  // seconds before each click
  std::vector<bool> runs;
};

// One debounce clock for every debounced control: a click within 0.2 s of the last one is dropped.
TEST_F(DebounceTest, ClicksWithinTheIntervalAreDropped) {
  const ClickCase cases[] = {
      {"0.1 s apart", {0, 0.1}, {true, false}},
      {"0.25 s apart", {0, 0.25, 0.25}, {true, true, true}},
      {"exactly 0.2 s", {0, 0.2}, {true, true}},
      {"dropped clicks do not restart the clock", {0, 0.15, 0.1}, {true, false, true}},
  };
  for (const ClickCase& c : cases) {
    // Without this, the last click of one case would debounce the first click of the next, whose
    // gap is 0.
    DelayLuaFun::ClearTime();
    auto a = DelayLuaFun::Get(), b = DelayLuaFun::Get();
    std::vector<bool> ran;
    for (size_t i = 0; i < c.gaps.size(); ++i) {
      // Rounds to whole frames: 0.1 s gives 6, 0.15 s gives 9, 0.2 s gives 12. In the last case
      // the third click comes 15 frames after the first and runs; had the dropped one restarted
      // the clock, only 6 would count.
      if (c.gaps[i] > 0) Steps(static_cast<int>(c.gaps[i] * 60 + 0.5));
      bool did = false;
      DelayLuaFun& holder = i % 2 ? *b : *a;  // alternate between two controls
      // The function refers to a local of this pass, so it must be invoked before the pass ends;
      // the next click on the same holder sets a new one first.
      holder.Func = [&did] { did = true; };
      holder.Invoke();
      ran.push_back(did);
    }
    EXPECT_EQ(ran, c.runs) << c.what;
    DelayLuaFun::Release(std::move(a));
    DelayLuaFun::Release(std::move(b));
  }
}

TEST_F(DebounceTest, StoppedTimeHoldsTheClock) {
  auto holder = DelayLuaFun::Get();
  int runs = 0;
  holder->Func = [&runs] { ++runs; };
  holder->Invoke();
  E().SetTimeScale(0);
  // At time scale 0 these 120 frames add no game time, so the next click is still dropped. Only
  // ClearTime lets the third one run, with time still stopped.
  Steps(120);
  holder->Invoke();
  EXPECT_EQ(runs, 1);
  DelayLuaFun::ClearTime();
  holder->Invoke();
  EXPECT_EQ(runs, 2);
}

// A toggle runs at most once per 0.2 s on its own clock, whatever other controls do.
TEST_F(DebounceTest, TogglesUseTheirOwnClock) {
  auto toggle = DelayLuaFun::Get(), button = DelayLuaFun::Get();
  EXPECT_TRUE(toggle->InvokeToggle());
  button->Invoke();
  Steps(6);
  EXPECT_FALSE(toggle->InvokeToggle());
  Steps(6);  // exactly 0.2 s: not more than the interval
  EXPECT_FALSE(toggle->InvokeToggle());
  // The thirteenth frame takes the gap past 0.2 s. Toggles need more than the interval, whereas
  // Invoke already runs at exactly 0.2 s.
  Step();
  EXPECT_TRUE(toggle->InvokeToggle());
  // A released holder comes back cleared.
  toggle->EnableDelay = false;
  toggle->Func = [] {};
  DelayLuaFun::Release(std::move(toggle));
  auto again = DelayLuaFun::Get();
  EXPECT_TRUE(again->EnableDelay);
  EXPECT_FALSE(again->Func);
}

class WorldTapTest : public testing_support::EngineFixture {
 protected:
  WorldTapTest() {
    E().App().screenWidth = 800;
    E().App().screenHeight = 600;
    engine::GameObject* cam = E().CreateObject("Main Camera");
    cam->AddComponent<engine::Camera>();
    GestraForLua::SetMainCamera(cam);
    target_ = E().CreateObject("Npc");
    target_->GetTransform().SetLocalPosition({0, 0, 10});
    target_->AddComponent<engine::BoxCollider>();
  }
  // The UI hit test may point to a local object of the test body, which is gone by now, so null
  // must be put back before another test taps.
  ~WorldTapTest() override {
    GestraForLua::Clear();
    Gestra::SetUIHitTest(nullptr);
  }
  // The step between down and up gives the press a frame of its own, and the tap must have been
  // delivered by the end of the two frames after release.
  void TapAt(engine::Vector2 p) {
    input_.TouchDown(0, p);
    Step();
    input_.TouchUp(0);
    Steps(2);
  }
  engine::Input input_{E()};
  engine::GameObject* target_;
};

TEST_F(WorldTapTest, TapCallsTheFunctionWithTheHitObject) {
  std::vector<engine::GameObject*> hits;
  GestraForLua::AddClick("npc", [&](engine::GameObject* o) { hits.push_back(o); });
  // A refused registration must leave the earlier one under the same id working, as the next tap
  // shows.
  EXPECT_THROW(GestraForLua::AddClick("npc", nullptr), std::invalid_argument);
  TapAt({400, 300});  // screen centre: straight at the box
  TapAt({10, 10});    // misses
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], target_);
  GestraForLua::RemoveClick("npc");
  TapAt({400, 300});
  EXPECT_EQ(hits.size(), 1u);
  GestraForLua::RemoveClick("npc");  // unregistered: the gesture manager logs and goes on
  // A count of one also shows that the first RemoveClick, which found its registration, logged no
  // such error.
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "Trying to remove gesture recognizer"), 1);
}

// Reports UI under every point but offers no hit or selected object, so a blocked tap can only be
// due to IsPointerOverUI.
struct AllUI : UIHitTest {
  bool IsPointerOverUI(engine::Vector2) const override { return true; }
  engine::GameObject* Selected() const override { return nullptr; }
  std::vector<Hit> RaycastAll(engine::Vector2) const override { return {}; }
};

TEST_F(WorldTapTest, TapOverTheUINeverReachesTheWorld) {
  AllUI ui;
  Gestra::SetUIHitTest(&ui);
  int hits = 0;
  GestraForLua::AddClick("npc", [&](engine::GameObject*) { ++hits; });
  // The same point hits the box in the test above, so zero hits here come from the UI and not from
  // a miss.
  TapAt({400, 300});
  EXPECT_EQ(hits, 0);
}

class InputManagerTest : public testing_support::FrameFixture {};

struct Receiver : InputManager::IInputReceiver {
  int taps = 0, pans = 0, completes = 0;
  void OnGestureTap(QXTapRecognizer&) override { ++taps; }
  void OnGesturePan(QXPanRecognizer&) override { ++pans; }
  void OnGesturePanComplete(QXPanRecognizer&) override { ++completes; }
};

TEST_F(InputManagerTest, ReceiversGetTheGlobalGestures) {
  engine::Input input(E());
  StartFrame();
  auto* manager = AppFacade::Instance().GetManager<InputManager>(ManagerName::UserInput);
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->EnableTap());
  EXPECT_EQ(Gestra::instance()->Recognizers().size(), 2u);
  Receiver r;
  manager->AddReceiver(&r);
  // Adding a receiver twice must not deliver twice: the tap below counts once, and a single
  // RemoveReceiver later ends delivery.
  manager->AddReceiver(&r);
  input.TouchDown(0, {100, 100});
  Step();
  input.TouchUp(0);
  Steps(2);
  EXPECT_EQ(r.taps, 1);
  manager->SetEnableTap(false);
  EXPECT_EQ(Gestra::instance()->Recognizers().size(), 1u);
  // A reset builds new recognisers and keeps the receivers.
  manager->SetEnableTap(true);
  manager->ResetInputManager();
  EXPECT_EQ(Gestra::instance()->Recognizers().size(), 2u);
  input.TouchDown(0, {100, 100});
  Step();
  input.TouchUp(0);
  Steps(2);
  EXPECT_EQ(r.taps, 2);
  manager->RemoveReceiver(&r);
  input.TouchDown(0, {100, 100});
  Step();
  input.TouchUp(0);
  Steps(2);
  EXPECT_EQ(r.taps, 2);
}

}  // namespace

namespace {

class DelayTimeRemoveTest : public testing_support::EngineFixture {};

// A keyed request replaces the earlier one of its id; unkeyed ones all fire.
TEST_F(DelayTimeRemoveTest, KeyedRequestsReplaceEachOther) {
  auto* delay = E().CreateObject("delay")->AddComponent<DelayTimeRemove>();
  std::vector<std::string> fired;
  delay->SetDelayCallBackById(
      0.5f, [&] { fired.push_back("first"); }, 7);
  Steps(10);
  // Replacing restarts the delay. Counted from the start, "plain" is due at frame 10 + 12 = 22 and
  // "second" at 10 + 30 = 40; a surviving "first" would fire between them at frame 30.
  delay->SetDelayCallBackById(
      0.5f, [&] { fired.push_back("second"); }, 7);
  delay->SetDelayCallBack(0.2f, [&] { fired.push_back("plain"); });
  Steps(60);
  EXPECT_EQ(fired, (std::vector<std::string>{"plain", "second"}));
}

}  // namespace

namespace {

// A world tap whose function fails is reported and keeps working; a function may remove its own click.
TEST_F(WorldTapTest, FailingAndSelfRemovingTapFunctions) {
  int calls = 0;
  GestraForLua::AddClick("npc", [&](engine::GameObject*) {
    // Only the first call throws, so a count of two proves that the registration survived the
    // failure.
    if (++calls == 1) throw std::runtime_error("tap function failed");
  });
  TapAt({400, 300});
  TapAt({400, 300});
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "tap function failed"), 1);
  GestraForLua::RemoveClick("npc");

  int once = 0;
  GestraForLua::AddClick("door", [&](engine::GameObject*) {
    ++once;
    // Removes the registration while its own function is running. The counter is raised first,
    // because the captures may not outlive the removal.
    GestraForLua::RemoveClick("door");
  });
  TapAt({400, 300});
  TapAt({400, 300});
  EXPECT_EQ(once, 1);
}

}  // namespace
