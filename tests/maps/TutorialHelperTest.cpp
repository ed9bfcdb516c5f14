#include "maps/TutorialHelper.h"

#include "delivery/scenes/SceneSchedulerNative.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Shadow.h"
#include "engine/canvas/Text.h"
#include "engine/core/SceneFile.h"
#include "engine/canvas/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/world/Camera.h"
#include "tests/maps/StoryFixture.h"
#include "ui/EventRelays.h"
#include "ui/HollowOutMask.h"
#include "ui/UIManager.h"
#include "ui/UIComponentTypes.h"
#include "maps/MapsComponentTypes.h"
#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/assets/Asset.h"
#include "engine/storage/Files.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector3;

// A press is reported only with its release in a later frame; a release in the press's own frame is not.
TEST(AnyTapDetectorTest, PressThenLaterReleaseReportsOnce) {
  const struct {
    const char* name;
    std::vector<std::pair<bool, bool>> frames;  // pressed, released
    std::vector<bool> reports;
  } cases[] = {
      {"press then release", {{true, false}, {false, false}, {false, true}}, {false, false, true}},
      {"both in one frame", {{true, true}, {false, false}}, {false, false}},
      {"both, then a release", {{true, true}, {false, true}, {false, true}}, {false, true, false}},
      {"release first", {{false, true}, {true, false}, {false, true}}, {false, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AnyTapDetector d;
    std::vector<bool> reports;
    for (auto [pressed, released] : c.frames) reports.push_back(d.Step(pressed, released));
    EXPECT_EQ(reports, c.reports);
  }
}

// Counts the clicks it is sent.
class ClickCounter : public engine::Component, public engine::PointerClickHandler {
 public:
  void OnPointerClick(engine::PointerEventData&) override { ++clicks; }
  int clicks = 0;
};

// An overlay under its own root with the proxy, the block, the arrow's parent, the mask and the forwarder,
// a button under the same root and the script host with the helper as `helper`.
class TutorialHelperTest : public testing_support::StoryFixture {
 protected:
  void SetUp() override {
    StartStory({});
    root_ = E().CreateObject("UIRoot");
    RectTransform::Ensure(*root_)->SetSizeDelta({1280, 720});
    GameObject* overlay = E().CreateObject("Overlay", root_);
    RectTransform::Ensure(*overlay)->SetSizeDelta({1280, 720});
    helper_ = overlay->AddComponent<TutorialHelper>();
    auto part = [&](const char* name) {
      GameObject* o = E().CreateObject(name, overlay);
      RectTransform::Ensure(*o);
      return o;
    };
    helper_->m_transProxy = part("Proxy")->GetComponent<RectTransform>();
    helper_->m_transBlock = part("Block")->GetComponent<RectTransform>();
    helper_->m_arrowParent = part("Arrow");
    mask_ = part("Mask")->AddComponent<HollowOutMask>();
    helper_->m_hollowMask = mask_;
    forward_ = part("Forward")->AddComponent<EventForward>();
    helper_->m_forward = forward_;
    button_ = E().CreateObject("Button", root_);
    auto* r = RectTransform::Ensure(*button_);
    r->SetSizeDelta({100, 40});
    r->SetAnchoredPosition({200, -100});
    engine::script::Push(lua_->lua->L(), helper_);
    lua_setglobal(lua_->lua->L(), "helper");
    engine::script::Push(lua_->lua->L(), button_);
    lua_setglobal(lua_->lua->L(), "Button");
    Run("found = {}; helper.FindAction = function(o) found[#found + 1] = o and o.name or 'nothing' end");
  }
  void TearDown() override { SceneSchedulerNative::ClearScene(); }
  std::string Found() {
    Run("out = table.concat(found, ' ')");
    return Global("out");
  }
  RectTransform* Proxy() { return helper_->m_transProxy.Get(); }
  // Runs CoypBatch over `paths` (a script list) into a new object beside the overlay; that object.
  GameObject* CopyBatch(const char* paths) {
    GameObject* into = E().CreateObject("Copies", helper_->GetGameObject().Parent());
    engine::script::Push(lua_->lua->L(), into);
    lua_setglobal(lua_->lua->L(), "into");
    Run(std::string("helper:CoypBatch(") + paths + ", into)");
    return into;
  }

  GameObject* root_ = nullptr;
  GameObject* button_ = nullptr;
  TutorialHelper* helper_ = nullptr;
  HollowOutMask* mask_ = nullptr;
  EventForward* forward_ = nullptr;
};

// A time-out of 0.06 ends after the third unsuccessful poll with one call without argument; a time-out of 0
// polls until the object shows up, then reports it.
TEST_F(TutorialHelperTest, SearchTimesOutByPolls) {
  Run("helper:FindGameObject('Missing', 0, 0.06, false)");
  Steps(14, 0.005);  // one frame, then two polls of 0.025 s
  EXPECT_EQ(Found(), "");
  Steps(8, 0.005);  // the third poll
  EXPECT_EQ(Found(), "nothing");
  Steps(40, 0.005);
  EXPECT_EQ(Found(), "nothing");

  Run("found = {}; helper:FindGameObject('Late', 0, 0, false)");
  Steps(40, 0.025);
  EXPECT_EQ(Found(), "");
  GameObject* late = E().CreateObject("Late");
  late->SetActive(false);
  Steps(4, 0.025);
  EXPECT_EQ(Found(), "");
  late->SetActive(true);
  Steps(2, 0.025);
  EXPECT_EQ(Found(), "Late");
}

// An object found while a scene group loads is reported only once the load has ended and the wait passed.
TEST_F(TutorialHelperTest, ObjectFoundDuringALoadWaitsForItsEnd) {
  E().CreateObject("Scheduler")->AddComponent<SceneSchedulerNative>();
  E().RegisterScene("Far", [](engine::Engine& e, engine::Scene&) { e.CreateObject("FarRoot"); });
  Run(R"(
    ready = false
    SceneSchedulerNative.SetNeedLoading(false, false)
    SceneSchedulerNative.AddScene(1, "Far")
    SceneSchedulerNative.SetMainScene(1, "Far")
    SceneSchedulerNative.Goto(1, nil, nil, function() return ready end, 0.5)
  )");
  Step(0.025);
  ASSERT_TRUE(SceneSchedulerNative::IsInLoading());
  E().CreateObject("Target");
  Run("helper:FindGameObject('Target', 0.2, 0, false)");
  Steps(20, 0.025);
  EXPECT_EQ(Found(), "");
  Run("ready = true");
  Steps(3, 0.025);
  ASSERT_FALSE(SceneSchedulerNative::IsInLoading());
  Steps(6, 0.025);  // within the wait of 0.2 s
  EXPECT_EQ(Found(), "");
  Steps(4, 0.025);
  EXPECT_EQ(Found(), "Target");
}

// Scripts may name the target by its scene object as well as by its rectangle; nil changes nothing.
TEST_F(TutorialHelperTest, ATargetNamedByItsSceneObject) {
  Run("helper:SetTarget(Button, false)");
  EXPECT_EQ(helper_->FollowTarget(), button_->GetComponent<RectTransform>());
  EXPECT_FALSE(mask_->IsHollowEvent);
  Run("helper:SetTarget(nil, true)");
  EXPECT_EQ(helper_->FollowTarget(), button_->GetComponent<RectTransform>());
}

// A 2D target: proxy and block take its bounds in the overlay, the mask's hole the proxy; the arrow sits on
// the chosen side and follows the moving target each frame until released.
TEST_F(TutorialHelperTest, HoleAndArrowFollowA2DTarget) {
  Run("helper:SetTarget(Button:GetComponent('RectTransform'), true)");
  EXPECT_TRUE(helper_->Is2D());
  EXPECT_TRUE(mask_->IsHollowEvent);
  EXPECT_FLOAT_EQ(Proxy()->rect().width, 100);
  EXPECT_FLOAT_EQ(Proxy()->rect().height, 40);
  EXPECT_FLOAT_EQ(helper_->m_transBlock->rect().width, 100);
  Vector3 at = Proxy()->GetTransform().LocalPosition();
  EXPECT_NEAR(at.x, 200, 1e-3f);
  EXPECT_NEAR(at.y, -100, 1e-3f);

  Proxy()->GetTransform().SetLocalPosition({0, 0, 0});
  EXPECT_EQ(helper_->ArrowPosition(1), Vector3(85, 45, 0));
  EXPECT_EQ(helper_->ArrowPosition(6), Vector3(-85, 0, 0));
  EXPECT_EQ(helper_->ArrowPosition(9), Vector3(0, 0, 0));

  helper_->ArrowFollow(static_cast<int>(ElementSide::Bottom));
  button_->GetComponent<RectTransform>()->SetAnchoredPosition({-300, 50});
  Step();
  EXPECT_NEAR(Proxy()->GetTransform().LocalPosition().x, -300, 1e-3f);
  EXPECT_EQ(helper_->m_arrowParent->GetTransform().LocalPosition(), Vector3(-300, 50 - (20 + 25), 0));
  helper_->ReleaseFollow();
  EXPECT_EQ(helper_->m_arrowParent->GetTransform().LocalPosition(), Vector3(0.f));
  EXPECT_EQ(helper_->FollowTarget(), nullptr);
  button_->GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
  Steps(70);  // the once-a-second fit finds no target
  EXPECT_NEAR(Proxy()->GetTransform().LocalPosition().x, -300, 1e-3f);
}

// Every completed tap reaches AnyClickAction; a forwarded tap reports EventAction once per ForwardEvent.
TEST_F(TutorialHelperTest, TapsAndForwarding) {
  engine::Input input(E());
  Run("taps = 0; helper.AnyClickAction = function() taps = taps + 1 end");
  input.TouchDown(0, {10, 10});
  input.TouchUp(0);
  Steps(3);
  input.MouseButton(0, true);
  Step();
  input.MouseButton(0, false);
  Steps(2);
  EXPECT_EQ(Global("taps"), "2");

  auto* counter = button_->AddComponent<ClickCounter>();
  Run("events = 0; helper.EventAction = function() events = events + 1 end");
  Run("helper:ForwardEvent(Button)");
  Step(0.3);  // past the shared click debounce
  engine::PointerEventData click;
  forward_->OnPointerClick(click);
  forward_->OnPointerClick(click);
  EXPECT_EQ(counter->clicks, 2);
  EXPECT_EQ(Global("events"), "1");
  Run("helper:ForwardEvent(Button)");
  forward_->OnPointerClick(click);
  EXPECT_EQ(Global("events"), "2");
}

// Copies keep their source's world pose and look; the delayed call runs once.
TEST_F(TutorialHelperTest, CopiesAndWaits) {
  GameObject* deco = E().CreateObject("Deco", root_);
  RectTransform::Ensure(*deco)->SetSizeDelta({30, 30});
  deco->GetTransform().SetPosition({12, 34, 0});
  deco->AddComponent<engine::Image>()->SetColor(engine::Color(1, 0, 0, 1));
  GameObject* into = CopyBatch("{'UIRoot/Deco', 'UIRoot/Nothing'}");
  ASSERT_EQ(into->ChildCount(), 1u);
  GameObject* copy = into->GetChild(0);
  EXPECT_EQ(copy->Name(), "Deco");
  EXPECT_EQ(copy->GetTransform().Position(), Vector3(12, 34, 0));
  ASSERT_NE(copy->GetComponent<engine::Image>(), nullptr);
  EXPECT_EQ(copy->GetComponent<engine::Image>()->color(), engine::Color(1, 0, 0, 1));

  Run("waited = 0; helper:Wait(0.3, function() waited = waited + 1 end)");
  Steps(8, 0.025);
  EXPECT_EQ(Global("waited"), "0");
  Steps(8, 0.025);
  EXPECT_EQ(Global("waited"), "1");
}

// A component only scene files make: a number and two references, and whether its references were set
// before it woke (a copy must wake as a built tree does).
class CopyProbe : public engine::Component {
 public:
  int beats = 0;
  engine::Ref<GameObject> glow;
  engine::Ref<GameObject> target;
  bool setBeforeAwake = false;

 protected:
  void Awake() override { setBeforeAwake = glow.Get() && target.Get(); }
};

// Guards the copies being new instances of their sources: a decoration built from a description comes with
// every component it was made with (here one that is neither rectangle, image nor text, and a text effect),
// its reference to a part of itself points at the copy's part while its reference outside points at the
// original's target, and what changed since it was built (a colour, a child added by code with a text)
// is copied as it stands (a copy of only rectangle, image and text loses the rest).
TEST_F(TutorialHelperTest, CopiesAreNewInstancesOfTheirSources) {
  engine::RegisterCanvasComponentTypes();
  engine::ComponentTypes::Register("CopyProbe", [](GameObject& o, const nlohmann::json& p) -> engine::Component* {
    auto* probe = o.AddComponent<CopyProbe>();
    probe->beats = p.value("beats", 0);
    engine::SceneFile::ReferTo(p, "glow", probe, &CopyProbe::glow);
    engine::SceneFile::ReferTo(p, "target", probe, &CopyProbe::target);
    return probe;
  });
  GameObject* panel = engine::SceneFile::BuildObject(E(), nlohmann::json::parse(R"({
    "name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [400, 300]}],
    "children": [
      {"name": "Deco", "components": [
         {"type": "RectTransform", "sizeDelta": [30, 30], "anchoredPosition": [50, 60]},
         {"type": "Image", "color": [0, 1, 0, 1]}, {"type": "Outline"},
         {"type": "CopyProbe", "beats": 3, "glow": {"ref": "Deco/Glow"}, "target": {"ref": "Target"}}],
       "children": [{"name": "Glow", "components": [{"type": "Image"}]}]},
      {"name": "Target", "components": [{"type": "RectTransform"}]}]})"),
                                                     root_);
  ASSERT_TRUE(panel);
  GameObject* deco = panel->FindChild("Deco");
  deco->GetComponent<engine::Image>()->SetColor(engine::Color(1, 0, 0, 1));
  GameObject* badge = E().CreateObject("Badge", deco);
  badge->AddComponent<engine::Text>()->SetText("new");
  GameObject* into = CopyBatch("{'UIRoot/Panel/Deco'}");
  ASSERT_EQ(into->ChildCount(), 1u);
  GameObject* copy = into->GetChild(0);
  EXPECT_NEAR(glm::distance(copy->GetTransform().Position(), deco->GetTransform().Position()), 0.f, 1e-4f);
  EXPECT_EQ(copy->GetComponent<engine::Image>()->color(), engine::Color(1, 0, 0, 1));
  EXPECT_NE(copy->GetComponent<engine::Outline>(), nullptr);
  auto* probe = copy->GetComponent<CopyProbe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->beats, 3);
  EXPECT_EQ(probe->glow.Get(), copy->FindChild("Glow"));
  EXPECT_NE(probe->glow.Get(), deco->FindChild("Glow"));
  EXPECT_EQ(probe->target.Get(), panel->FindChild("Target"));
  EXPECT_TRUE(probe->setBeforeAwake);
  GameObject* badgeCopy = copy->FindChild("Badge");
  ASSERT_NE(badgeCopy, nullptr);
  ASSERT_NE(badgeCopy->GetComponent<engine::Text>(), nullptr);
  EXPECT_EQ(badgeCopy->GetComponent<engine::Text>()->text(), "new");
}

}  // namespace

namespace {

// A target outside the overlay's root is fitted through the main camera: the proxy covers its projected
// corners in the overlay's space; the block stays.
TEST_F(TutorialHelperTest, HoleOverA3DTargetThroughTheMainCamera) {
  GameObject* cam = E().CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<engine::Camera>();
  GameObject* world = E().CreateObject("WorldLabel");
  auto* label = RectTransform::Ensure(*world);
  label->SetSizeDelta({2, 2});
  world->GetTransform().SetPosition({0, 0, 10});
  helper_->GetGameObject().GetTransform().SetPosition({640, 360, 0});
  helper_->SetTarget(label, false);
  EXPECT_FALSE(helper_->Is2D());
  // The label's corners on the screen, then in the overlay's space through the UI camera.
  engine::Camera* main = engine::Camera::main();
  Vector3 a = main->WorldToScreenPoint({1, 1, 10});
  Vector3 b = main->WorldToScreenPoint({-1, -1, 10});
  auto* overlay = helper_->GetGameObject().GetComponent<RectTransform>();
  engine::Vector2 max(0.f), min(0.f);
  RectTransform::ScreenPointToLocalPointInRectangle(*overlay, {a.x, a.y}, UIManager::GetInst()->UICamera(), max);
  RectTransform::ScreenPointToLocalPointInRectangle(*overlay, {b.x, b.y}, UIManager::GetInst()->UICamera(), min);
  ASSERT_GT(max.x - min.x, 0.1f);
  Vector3 at = Proxy()->GetTransform().LocalPosition();
  EXPECT_NEAR(at.x, (max.x + min.x) / 2, 1e-3f);
  EXPECT_NEAR(at.y, (max.y + min.y) / 2, 1e-3f);
  EXPECT_NEAR(Proxy()->rect().width, max.x - min.x, 1e-3f);
  EXPECT_NEAR(Proxy()->rect().height, max.y - min.y, 1e-3f);
  EXPECT_EQ(mask_->Target(), Proxy());
  EXPECT_FLOAT_EQ(helper_->m_transBlock->rect().width, 100);  // the block is left as it was
}

}  // namespace

namespace {

// The content's overlay template wires its parts into the helper: the hole, the forwarder and the arrow.
TEST_F(TutorialHelperTest, OverlayTemplateWiresItsParts) {
  engine::RegisterCanvasComponentTypes();
  RegisterUIComponentTypes();
  RegisterMapsComponentTypes();
  auto text = engine::Files::ReadText("content/bundles/ui_tutorial_overlay/UI_Tutorial_Overlay.prefab");
  ASSERT_TRUE(text);
  engine::GameObjectTemplate overlay("UI_Tutorial_Overlay", nlohmann::json::parse(*text));
  GameObject* made = overlay.Instantiate(E(), root_);
  ASSERT_NE(made, nullptr);
  auto* helper = made->GetComponent<TutorialHelper>();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->m_transProxy->Name(), "Proxy");
  EXPECT_EQ(helper->m_transBlock->Name(), "Block");
  EXPECT_EQ(helper->m_hollowMask->Name(), "Mask");
  EXPECT_EQ(helper->m_forward->Name(), "Mask");
  EXPECT_EQ(helper->m_arrowParent->Name(), "ArrowParent");
  helper->SetTarget(button_->GetComponent<RectTransform>(), true);
  helper->ArrowFollow(static_cast<int>(ElementSide::Top));
  EXPECT_EQ(helper->m_hollowMask->Target(), helper->m_transProxy.Get());
  EXPECT_EQ(helper->m_arrowParent->GetTransform().LocalPosition(), Vector3(200, -100 + 20 + 25, 0));
  for (const std::string& e : log_.Texts(engine::LogLevel::Error)) ADD_FAILURE() << e;
}

}  // namespace
