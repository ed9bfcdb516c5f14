#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Selectable.h"
#include "engine/input/Input.h"
#include "engine/script/Bind.h"
#include "engine/world/Camera.h"
#include "frame/LongPressEventTrigger.h"
#include "frame/LuaBehaviour.h"
#include "frame/LuaManager.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/CameraCanvas.h"

namespace {

using engine::GameObject;

// A panel "UI_Test_Panel" whose module records its calls, with two buttons, a toggle and a slider on a
// camera canvas that real taps reach.
class LuaBehaviourTest : public testing_support::FrameFixture {
 protected:
  void SetUp() override {
    E().App().screenWidth = 1334;
    E().App().screenHeight = 750;
    StartFrame();
    lua_ = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    lua_->InitStart();
    Run(R"(
      calls = {}
      function record(...) local t = {} for i = 1, select('#', ...) do t[#t + 1] = tostring((select(i, ...))) end
        calls[#calls + 1] = table.concat(t, ",") end
      UI_Test_Panel = {
        Awake = function(go) record("Awake", go.name) end,
        Start = function() record("Start") end,
        OnClick = function(go) if go == nil then error("no control") end record("OnClick", go.name) end,
        OnDestroy = function(...) record("OnDestroy", select('#', ...)) end,
      }
    )");
    GameObject* canvasObj = testing_support::CameraCanvas(E(), "UICanvas").object;
    canvasObj->AddComponent<engine::GraphicRaycaster>();
    E().CreateObject("EventSystem")
        ->AddComponent<engine::EventSystem>()
        ->GetGameObject()
        .AddComponent<engine::PointerInputModule>();
    panel_ = E().CreateObject("UI_Test_Panel", canvasObj);
    panel_->AddComponent<engine::RectTransform>();
    behaviour_ = panel_->AddComponent<LuaBehaviour>();
    a_ = Control("A", {-300, 0});
    a_->AddComponent<engine::Button>();
    b_ = Control("B", {300, 0});
    b_->AddComponent<engine::Button>();
    toggle_ = Control("T", {0, 200});
    toggle_->AddComponent<engine::Toggle>();
    slider_ = Control("S", {0, -200});
    slider_->AddComponent<engine::Slider>();
    engine::script::Push(lua_->lua->L(), behaviour_);
    lua_setglobal(lua_->lua->L(), "behaviour");
    for (GameObject* o : {a_, b_, toggle_, slider_}) {
      engine::script::Push(lua_->lua->L(), o);
      lua_setglobal(lua_->lua->L(), o->Name().c_str());
    }
    Step(1);  // past the first debounce interval of game time
  }
  GameObject* Control(const char* name, engine::Vector2 at) {
    GameObject* o = E().CreateObject(name, panel_);
    o->AddComponent<engine::Image>();
    auto* rt = o->GetComponent<engine::RectTransform>();
    rt->SetSizeDelta({100, 100});
    rt->SetAnchoredPosition(at);
    return o;
  }
  void Run(const std::string& chunk) { lua_->DoString(chunk); }
  std::string Calls() {
    lua_->DoString("__out = table.concat(calls, ' | '); calls = {}");
    lua_getglobal(lua_->lua->L(), "__out");
    std::string s = lua_tostring(lua_->lua->L(), -1);
    lua_pop(lua_->lua->L(), 1);
    return s;
  }
  // A real tap at a canvas point, through the input and the event system.
  void Tap(engine::Vector2 canvasPoint) {
    input_.TouchDown(0, canvasPoint + engine::Vector2(667, 375));
    Step(0.05);
    input_.TouchUp(0);
    Step(0.05);
  }

  engine::Input input_{E()};
  LuaManager* lua_ = nullptr;
  GameObject* panel_ = nullptr;
  LuaBehaviour* behaviour_ = nullptr;
  GameObject *a_, *b_, *toggle_, *slider_;
};

TEST_F(LuaBehaviourTest, ModuleLifecycleAndOnClick) {
  EXPECT_EQ(Calls(), "Awake,UI_Test_Panel | Start");
  behaviour_->OnClickEvent(a_);
  EXPECT_EQ(Calls(), "OnClick,A");
  // A script error in "OnClick" is logged with its traceback and the next click works.
  behaviour_->OnClick();
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "no control"), 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "stack traceback"), 1);
  behaviour_->OnClickEvent(b_);
  EXPECT_EQ(Calls(), "OnClick,B");
  Run("behaviour:AddClick(A, function(go) record('a') end)");
  EXPECT_GT(behaviour_->Registrations(), 0u);
  E().DestroyImmediate(panel_);
  EXPECT_EQ(Calls(), "OnDestroy,0");
}

// A tap reaches the registered function with the clicked control; the global debounce drops a second
// tap within 0.2 s, not one after it.
TEST_F(LuaBehaviourTest, TapsAndTheClickDebounce) {
  Calls();
  Run(R"(
    behaviour:AddClick(A, function(go) record("a", go.name) end)
    behaviour:AddClick(B, function(go) record("b", go.name) end)
  )");
  Tap({-300, 0});
  Tap({300, 0});  // 0.1 s later
  EXPECT_EQ(Calls(), "a,A");
  Steps(3, 0.1);
  Tap({300, 0});
  EXPECT_EQ(Calls(), "b,B");
  // Without debounce it runs on every tap, and still blocks the debounced ones.
  Run("behaviour:AddClick(A, function(go) record('free') end, false)");
  Steps(3, 0.1);
  Tap({-300, 0});
  Tap({-300, 0});
  Tap({300, 0});
  EXPECT_EQ(Calls(), "free | free");
}

TEST_F(LuaBehaviourTest, SelfAndDataForButtonsAndToggles) {
  Calls();
  Run(R"(
    owner = {name = "owner"}
    behaviour:AddClick(A, function(self, go, data) record(self.name, go.name, data.n) end, owner, {n = 5})
    behaviour:AddClick(T, function(self, go, data, isOn) record(self.name, go.name, data.n, isOn) end, owner, {n = 6})
  )");
  a_->GetComponent<engine::Button>()->onClick.Invoke();
  Steps(3, 0.1);
  toggle_->GetComponent<engine::Toggle>()->SetIsOn(true);
  toggle_->GetComponent<engine::Toggle>()->SetIsOn(false);  // within 0.2 s of its own last change
  EXPECT_EQ(Calls(), "owner,A,5 | owner,T,6,true");
}

TEST_F(LuaBehaviourTest, RegistrationReplacesTemplateListeners) {
  int templateClicks = 0;
  a_->GetComponent<engine::Button>()->onClick.AddListener([&] { ++templateClicks; });
  Calls();
  Run("behaviour:AddClick(A, function(go) record('script') end)");
  a_->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(templateClicks, 0);
  EXPECT_EQ(Calls(), "script");
  // A registration cleared calls nothing, though its listener stays on the button.
  behaviour_->ClearClick();
  Steps(3, 0.1);
  a_->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(Calls(), "");
}

TEST_F(LuaBehaviourTest, LongPresses) {
  Calls();
  Run(R"(
    behaviour:AddLongClick(A, 0.5, function(go) record("long") end, function(go) record("short") end,
                           function(go) record("down") end, function(go) record("up") end, true)
  )");
  auto* trigger = a_->GetComponent<LongPressEventTrigger>();
  ASSERT_NE(trigger, nullptr);
  engine::PointerEventData data;
  trigger->OnPointerDown(data);
  Steps(10, 0.1);
  trigger->OnPointerUp(data);
  EXPECT_EQ(Calls(), "down | long | up");
  Steps(3, 0.1);
  trigger->OnPointerDown(data);
  Step(0.1);
  trigger->OnPointerUp(data);
  EXPECT_EQ(Calls(), "down | short | up");
}

TEST_F(LuaBehaviourTest, ValueChanges) {
  Calls();
  Run(R"(
    behaviour:AddValueChange(S, function(go, v) record("f", v) end)
    behaviour:RemoveValueChange(S)
    behaviour:AddValueChange(S, function(go, v) record("g", go.name, v) end)
  )");
  slider_->GetComponent<engine::Slider>()->SetValue(0.5f);
  EXPECT_EQ(Calls(), "g,S,0.5");
}

// An error inside a registered function is reported; the next click works.
TEST_F(LuaBehaviourTest, ErrorsInRegisteredFunctions) {
  Calls();
  Run("n = 0; behaviour:AddClick(A, function(go) n = n + 1; if n == 1 then error('first click fails') end "
      "record('ok') end, false)");
  a_->GetComponent<engine::Button>()->onClick.Invoke();
  a_->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "first click fails"), 1);
  EXPECT_EQ(Calls(), "ok");
}

// AfterTrigger follows handled events only, and nil clears it; a long press whose registration was
// cleared calls nothing; a long-press form with one of its functions nil registers nothing.
TEST_F(LuaBehaviourTest, AfterTriggerAndClearedLongPresses) {
  Calls();
  Run(R"(
    behaviour.AfterTrigger = function(go) record("after", go.name) end
    behaviour:AddLongClick(A, 0.5, function(go) record("long") end)
  )");
  auto* trigger = a_->GetComponent<LongPressEventTrigger>();
  engine::PointerEventData data;
  trigger->OnPointerDown(data);
  Steps(10, 0.1);
  trigger->OnPointerUp(data);
  EXPECT_EQ(Calls(), "long | after,A");
  behaviour_->ClearClick();
  trigger->OnPointerDown(data);
  Steps(10, 0.1);
  trigger->OnPointerUp(data);
  EXPECT_EQ(Calls(), "");
  Run("behaviour.AfterTrigger = nil; cleared = behaviour.AfterTrigger == nil");
  EXPECT_FALSE(behaviour_->AfterTrigger);
  Run(R"(behaviour:AddLongClick(B, 0.5, function(go) end, nil, function(go) end, {}))");
  EXPECT_EQ(behaviour_->Registrations(), 0u);
}

// A click plays the button sound (the scripts' Audio.PressButtonSound without a SoundID), then runs the
// function, then AfterTrigger; long presses play no sound.
TEST_F(LuaBehaviourTest, ButtonSoundAndOrder) {
  Calls();
  Run(R"(
    Audio = {PressButtonSound = function() record("sound") end}
    behaviour.AfterTrigger = function(go) record("after") end
    behaviour:AddClick(A, function(go) record("click") end)
    behaviour:AddLongClick(B, 0.5, function(go) record("long") end)
  )");
  a_->GetComponent<engine::Button>()->onClick.Invoke();
  auto* trigger = b_->GetComponent<LongPressEventTrigger>();
  engine::PointerEventData data;
  trigger->OnPointerDown(data);
  Steps(10, 0.1);
  trigger->OnPointerUp(data);
  EXPECT_EQ(Calls(), "sound | click | after | long | after");
}

// A repeating long press calls its long function at the delay and after each further interval while held;
// its short function never runs.
TEST_F(LuaBehaviourTest, RepeatingLongPress) {
  Calls();
  Run(R"(
    behaviour:AddLongClick(A, 0.5, 0.15, function(go, d) record("long", d.n) end,
                           function(go, d) record("short") end, function(go, d) record("up", d.n) end, {n = 1})
  )");
  auto* trigger = a_->GetComponent<LongPressEventTrigger>();
  ASSERT_TRUE(trigger->IsRepeat);
  engine::PointerEventData data;
  trigger->OnPointerDown(data);
  Steps(10, 0.1);
  trigger->OnPointerUp(data);
  EXPECT_EQ(Calls(), "long,1 | long,1 | long,1 | up,1");
  Steps(3, 0.1);
  trigger->OnPointerDown(data);
  Step(0.1);
  trigger->OnPointerUp(data);
  EXPECT_EQ(Calls(), "up,1");
}

}  // namespace
