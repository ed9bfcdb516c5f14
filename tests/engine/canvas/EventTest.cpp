#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UICopy.h"
#include "engine/input/Input.h"
#include "engine/world/Camera.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/CameraCanvas.h"

#include <string>
#include <vector>

namespace {

using namespace engine;

std::vector<std::string> g_events;

// Records the pointer events it gets as "name:Event".
class Probe : public Component,
              public PointerEnterHandler,
              public PointerExitHandler,
              public PointerDownHandler,
              public PointerUpHandler,
              public PointerClickHandler,
              public BeginDragHandler,
              public DragHandler,
              public EndDragHandler {
 public:
  void OnPointerEnter(PointerEventData&) override { Add("Enter"); }
  void OnPointerExit(PointerEventData&) override { Add("Exit"); }
  void OnPointerDown(PointerEventData&) override { Add("Down"); }
  void OnPointerUp(PointerEventData&) override { Add("Up"); }
  void OnPointerClick(PointerEventData&) override { Add("Click"); }
  void OnBeginDrag(PointerEventData&) override { Add("BeginDrag"); }
  void OnDrag(PointerEventData&) override { Add("Drag"); }
  void OnEndDrag(PointerEventData&) override { Add("EndDrag"); }

 private:
  void Add(const char* e) { g_events.push_back(Name() + ":" + e); }
};

// Refuses hits on the left half of its rectangle.
class RightHalfOnly : public Component, public RaycastFilter {
 public:
  bool IsRaycastLocationValid(const Vector2& screen, const Camera* cam) override {
    Vector2 local;
    auto* rt = GetGameObject().GetComponent<RectTransform>();
    return RectTransform::ScreenPointToLocalPointInRectangle(*rt, screen, cam, local) && local.x >= 0;
  }
};

// A 1334 × 750 camera canvas like the UI root's (canvas units are screen pixels here), with an event system.
class EventTest : public testing_support::EngineFixture {
 protected:
  EventTest() {
    g_events.clear();
    E().App().screenWidth = 1334;
    E().App().screenHeight = 750;
    testing_support::CameraCanvas ui(E(), "UICanvas");
    canvasObj_ = ui.object;
    canvas_ = ui.canvas;
    cam_ = ui.camera;
    canvasObj_->AddComponent<GraphicRaycaster>();
    auto* esObj = E().CreateObject("EventSystem");
    es_ = esObj->AddComponent<EventSystem>();
    input_ = esObj->AddComponent<PointerInputModule>();
    Step();
  }
  template <class T = Image>
  T* Box(const char* name, GameObject* parent, Vector2 pos, Vector2 size = {100, 100}) {
    auto* obj = E().CreateObject(name, parent ? parent : canvasObj_);
    obj->AddComponent<Image>();
    auto* rt = obj->GetComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    if constexpr (std::is_same_v<T, Image>) return obj->GetComponent<Image>();
    else return obj->AddComponent<T>();
  }
  // Screen pixel of a canvas point (the canvas centre is the screen centre).
  static Vector2 Screen(Vector2 canvasPoint) { return canvasPoint + Vector2(667, 375); }
  void Tap(Vector2 canvasPoint) {
    input_->PointerDown(0, Screen(canvasPoint));
    input_->PointerUp(0, Screen(canvasPoint));
    Step();
  }

  GameObject* canvasObj_;
  Canvas* canvas_;
  Camera* cam_;
  EventSystem* es_;
  PointerInputModule* input_;
};

// Guards raycast order: later siblings are in front, raycast targets and filters are honoured.
TEST_F(EventTest, RaycastOrderAndFilters) {
  Box("back", nullptr, {0, 0});
  Image* front = Box("front", nullptr, {20, 0});
  Image* ghost = Box("ghost", nullptr, {20, 0});
  ghost->raycastTarget = false;
  PointerEventData data;
  data.position = Screen({30, 0});
  std::vector<RaycastResult> hits;
  es_->RaycastAll(data, hits);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject.Get(), &front->GetGameObject());
  EXPECT_NEAR(hits[0].distance, 10.f, 1e-3f);
  EXPECT_NEAR(hits[0].worldPosition.x, 0.3f, 1e-4f);
  front->GetGameObject().AddComponent<RightHalfOnly>();
  data.position = Screen({-10, 0});  // left half of front
  es_->RaycastAll(data, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject->Name(), "back");
  front->GetGameObject().SetActive(false);
  data.position = Screen({40, 0});
  es_->RaycastAll(data, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject->Name(), "back");
}

// Guards sorting across canvases: a nested canvas with override sorting and a higher order wins even when it
// comes first in the hierarchy; without its own raycaster it receives nothing.
TEST_F(EventTest, NestedCanvasSorting) {
  auto* panel = E().CreateObject("panel", canvasObj_);
  RectTransform::Ensure(*panel)->SetSizeDelta({400, 400});
  auto* panelCanvas = panel->AddComponent<Canvas>();
  panelCanvas->overrideSorting = true;
  panelCanvas->sortingOrder = 5;
  Box("inPanel", panel, {0, 0});
  Box("later", nullptr, {0, 0});
  PointerEventData data;
  data.position = Screen({0, 0});
  std::vector<RaycastResult> hits;
  es_->RaycastAll(data, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject->Name(), "later");
  panel->AddComponent<GraphicRaycaster>();
  es_->RaycastAll(data, hits);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject->Name(), "inPanel");
}

// Guards click delivery: a click on overlapping buttons reaches only the front one, once.
TEST_F(EventTest, ClickReachesFrontButton) {
  int backClicks = 0, frontClicks = 0;
  Box<Button>("back", nullptr, {0, 0})->onClick.AddListener([&] { ++backClicks; });
  Box<Button>("front", nullptr, {30, 0})->onClick.AddListener([&] { ++frontClicks; });
  Tap({40, 0});
  EXPECT_EQ(frontClicks, 1);
  EXPECT_EQ(backClicks, 0);
  Tap({-40, 0});
  EXPECT_EQ(backClicks, 1);
  // Pressing on one and releasing on another clicks neither.
  input_->PointerDown(0, Screen({-40, 0}));
  input_->PointerUp(0, Screen({70, 0}));
  Step();
  EXPECT_EQ(backClicks + frontClicks, 2);
}

// Guards the events and their order for a press, a small move, and a drag past the threshold.
TEST_F(EventTest, DragStartsOnlyPastThreshold) {
  es_->pixelDragThreshold = 10;
  Box<Probe>("p", nullptr, {0, 0}, {400, 400});
  input_->PointerDown(0, Screen({0, 0}));
  input_->PointerMove(0, Screen({6, 6}));  // 8.5 px: below the threshold
  Step();
  EXPECT_EQ(g_events, (std::vector<std::string>{"p:Enter", "p:Down"}));
  input_->PointerMove(0, Screen({8, 8}));  // 11.3 px
  input_->PointerMove(0, Screen({20, 8}));
  input_->PointerUp(0, Screen({20, 8}));
  Step();
  // Released over the object that was pressed and dragged, so it is still a click.
  EXPECT_EQ(g_events, (std::vector<std::string>{"p:Enter", "p:Down", "p:BeginDrag", "p:Drag", "p:Drag", "p:Up",
                                                "p:Click", "p:EndDrag", "p:Exit"}));
  g_events.clear();
  Tap({0, 0});
  EXPECT_EQ(g_events, (std::vector<std::string>{"p:Enter", "p:Down", "p:Up", "p:Click", "p:Exit"}));
}

// Guards hover: the mouse enters and leaves nested elements through their common parent only.
TEST_F(EventTest, EnterExitAlongHierarchy) {
  auto* outer = Box<Probe>("outer", nullptr, {0, 0}, {400, 400});
  Box<Probe>("a", &outer->GetGameObject(), {-100, 0});
  Box<Probe>("b", &outer->GetGameObject(), {100, 0});
  input_->PointerMove(-1, Screen({-100, 0}));
  input_->PointerMove(-1, Screen({100, 0}));
  input_->PointerMove(-1, Screen({500, 0}));
  Step();
  EXPECT_EQ(g_events,
            (std::vector<std::string>{"a:Enter", "outer:Enter", "a:Exit", "b:Enter", "b:Exit", "outer:Exit"}));
  input_->PointerMove(-1, Screen({100, 0}));
  Step();
  EXPECT_TRUE(es_->IsPointerOverGameObject(-1));
}

// Guards execute-on-one-object against execute-on-nearest-handler.
TEST_F(EventTest, ExecuteOneAndHierarchy) {
  auto* parent = Box<Probe>("parent", nullptr, {0, 0});
  Image* child = Box("child", &parent->GetGameObject(), {0, 0});
  PointerEventData data;
  EXPECT_FALSE(
      ExecuteEvents::Execute<PointerClickHandler>(&child->GetGameObject(), data, &PointerClickHandler::OnPointerClick));
  GameObject* handled = ExecuteEvents::ExecuteHierarchy<PointerClickHandler>(&child->GetGameObject(), data,
                                                                             &PointerClickHandler::OnPointerClick);
  EXPECT_EQ(handled, &parent->GetGameObject());
  EXPECT_EQ(g_events, (std::vector<std::string>{"parent:Click"}));
  parent->SetEnabled(false);
  EXPECT_EQ(ExecuteEvents::GetEventHandler<PointerClickHandler>(&child->GetGameObject()), nullptr);
}

// Guards selectable states with colour tint and sprite swap, and selection moving on press.
TEST_F(EventTest, SelectableTransitions) {
  auto* a = Box<Button>("a", nullptr, {-100, 0});
  auto* b = Box<Button>("b", nullptr, {100, 0});
  b->transition = Selectable::Transition::SpriteSwap;
  auto pressed = Sprite::Create(std::make_shared<Texture>(Texture{"t", 4, 4}));
  b->spriteState.pressedSprite = pressed;
  input_->PointerDown(-1, Screen({-100, 0}));
  Step();
  EXPECT_EQ(a->currentSelectionState(), Selectable::SelectionState::Pressed);
  EXPECT_EQ(a->targetGraphic()->crossFadeColor(), a->colors.pressedColor);
  input_->PointerUp(-1, Screen({-100, 0}));
  Step();
  EXPECT_EQ(a->currentSelectionState(), Selectable::SelectionState::Selected);
  EXPECT_EQ(es_->currentSelectedGameObject(), &a->GetGameObject());
  input_->PointerDown(-1, Screen({100, 0}));
  Step();
  EXPECT_EQ(a->currentSelectionState(), Selectable::SelectionState::Normal);
  EXPECT_EQ(b->image()->overrideSprite(), pressed);
  b->SetInteractable(false);
  EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Disabled);
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  input_->PointerUp(-1, Screen({100, 0}));
  Step();
  EXPECT_EQ(clicks, 0);
}

// Guards toggles in a group (one stays on) and a slider following a drag.
TEST_F(EventTest, ToggleGroupAndSlider) {
  auto* group = canvasObj_->AddComponent<ToggleGroup>();
  auto* t1 = Box<Toggle>("t1", nullptr, {-200, 0});
  auto* t2 = Box<Toggle>("t2", nullptr, {-50, 0});
  t1->SetGroup(group);
  t2->SetGroup(group);
  std::vector<bool> changes;
  t1->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  Tap({-200, 0});
  Tap({-50, 0});
  EXPECT_FALSE(t1->isOn());
  EXPECT_TRUE(t2->isOn());
  Tap({-50, 0});  // the last one on stays on
  EXPECT_TRUE(t2->isOn());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));

  Image* area = Box("area", nullptr, {200, 0}, {200, 20});
  auto* slider = area->GetGameObject().AddComponent<Slider>();
  auto* handle = E().CreateObject("handle", &area->GetGameObject())->AddComponent<RectTransform>();
  slider->SetHandleRect(handle);
  slider->SetMaxValue(10);
  float last = -1;
  slider->onValueChanged.AddListener([&](float v) { last = v; });
  input_->PointerDown(0, Screen({150, 0}));  // a quarter of the way
  Step();
  EXPECT_NEAR(slider->value(), 2.5f, 1e-4f);
  input_->PointerMove(0, Screen({290, 0}));
  input_->PointerUp(0, Screen({290, 0}));
  Step();
  EXPECT_NEAR(last, 9.5f, 1e-4f);
  EXPECT_NEAR(handle->anchorMin().x, 0.95f, 1e-5f);
}

// Guards the device path: touches and mouse buttons of engine::Input reach UI handlers.
TEST_F(EventTest, DeviceInputReachesButtons) {
  Input input(E());
  int clicks = 0;
  Box<Button>("b", nullptr, {0, 0})->onClick.AddListener([&] { ++clicks; });
  input.TouchDown(3, Screen({10, 10}));
  Step();
  EXPECT_TRUE(es_->IsPointerOverGameObject(3));
  input.TouchUp(3);
  Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(es_->IsPointerOverGameObject(3));
  input.MouseMove(Screen({-10, 0}));
  input.MouseButton(0, true);
  Step();
  input.MouseButton(0, false);
  Step();
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(es_->IsPointerOverGameObject(-1));
}

}  // namespace

namespace {

// A panel as the panel manager opens it: an override canvas at layer "Default", order 0, with its raycaster.
GameObject* OverridePanel(engine::Engine& e, GameObject* parent, const char* name) {
  auto* panel = e.CreateObject(name, parent);
  RectTransform::Ensure(*panel)->SetSizeDelta({300, 300});
  panel->AddComponent<Canvas>()->overrideSorting = true;
  panel->AddComponent<GraphicRaycaster>();
  panel->AddComponent<Image>();
  return panel;
}

}  // namespace

// Guards the tie between overlapping panels of equal sorting: the one later in the hierarchy (opened later,
// its parent's last child) is drawn in front and must take the tap, whatever order they were made in.
TEST_F(EventTest, LaterPanelOfEqualSortingIsInFront) {
  GameObject* first = OverridePanel(E(), canvasObj_, "first");
  GameObject* second = OverridePanel(E(), canvasObj_, "second");
  PointerEventData data;
  data.position = Screen({0, 0});
  std::vector<RaycastResult> hits;
  es_->RaycastAll(data, hits);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject.Get(), second);
  first->SetAsLastSibling();
  es_->RaycastAll(data, hits);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject.Get(), first);
}

// Guards the ray cast's kept list of on-screen graphics: every change since the last cast must be seen, and a
// graphic partly off the screen is still hit where it shows.
TEST_F(EventTest, RaycastSeesChangesSinceTheLastCast) {
  Image* mover = Box("mover", nullptr, {2000, 0});  // off the screen
  Image* hidden = Box("hidden", nullptr, {0, 200});
  hidden->GetGameObject().SetActive(false);
  Image* ghost = Box("ghost", nullptr, {-200, 0});
  ghost->raycastTarget = false;
  Box("edge", nullptr, {667, -100});  // half beyond the right edge
  auto hitAt = [&](Vector2 canvasPoint) -> std::string {
    PointerEventData data;
    data.position = Screen(canvasPoint);
    std::vector<RaycastResult> hits;
    es_->RaycastAll(data, hits);
    return hits.empty() ? "" : hits[0].gameObject->Name();
  };
  EXPECT_EQ(hitAt({0, 0}), "");
  mover->rectTransform().SetAnchoredPosition({0, 0});
  EXPECT_EQ(hitAt({0, 0}), "mover");
  EXPECT_EQ(hitAt({0, 200}), "");
  hidden->GetGameObject().SetActive(true);
  EXPECT_EQ(hitAt({0, 200}), "hidden");
  EXPECT_EQ(hitAt({-200, 0}), "");
  ghost->raycastTarget = true;
  EXPECT_EQ(hitAt({-200, 0}), "ghost");
  Box("added", nullptr, {200, 200});
  EXPECT_EQ(hitAt({200, 200}), "added");
  EXPECT_EQ(hitAt({640, -100}), "edge");
  mover->SetEnabled(false);
  EXPECT_EQ(hitAt({0, 0}), "");
}

namespace {

// Records drops and ends of drags, to check their order.
class DropProbe : public Component,
                  public DropHandler,
                  public EndDragHandler,
                  public BeginDragHandler,
                  public DragHandler {
 public:
  void OnDrop(PointerEventData&) override { g_events.push_back(Name() + ":Drop"); }
  void OnBeginDrag(PointerEventData&) override {}
  void OnDrag(PointerEventData&) override {}
  void OnEndDrag(PointerEventData&) override { g_events.push_back(Name() + ":EndDrag"); }
};

// A drop reaches the target under the pointer before the dragged object's end of drag; a canvas group that
// passes raycasts lets the pointer see the target beneath the dragged object.
TEST_F(EventTest, DropBeforeEndDragThroughAPassingGroup) {
  Box<DropProbe>("target", nullptr, {200, 0});
  auto* card = Box<DropProbe>("card", nullptr, {0, 0});
  es_->pixelDragThreshold = 0;
  input_->PointerDown(0, Screen({0, 0}));
  Step();
  input_->PointerMove(0, Screen({100, 0}));
  Step();
  // The card now follows the pointer: without the group it would hide the target under it.
  card->GetGameObject().GetComponent<RectTransform>()->SetAnchoredPosition({200, 0});
  card->GetGameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
  input_->PointerMove(0, Screen({200, 0}));
  input_->PointerUp(0, Screen({200, 0}));
  Step();
  EXPECT_EQ(g_events, (std::vector<std::string>{"target:Drop", "card:EndDrag"}));
}

// Events sent to a chosen object reach its own handlers only; a button takes a submit as a click.
TEST_F(EventTest, SendToAChosenObject) {
  auto* probe = Box<Probe>("probe", nullptr, {0, 0});
  Box<Probe>("child", &probe->GetGameObject(), {0, 0});
  PointerEventData data;
  using ExecuteEvents::Kind;
  for (Kind kind : {Kind::Enter, Kind::Exit, Kind::Down, Kind::Up, Kind::Click})
    EXPECT_TRUE(ExecuteEvents::Send(&probe->GetGameObject(), data, kind));
  EXPECT_EQ(g_events, (std::vector<std::string>{"probe:Enter", "probe:Exit", "probe:Down", "probe:Up", "probe:Click"}));
  EXPECT_FALSE(ExecuteEvents::Send(&probe->GetGameObject(), data, Kind::Submit));  // a probe takes no submit
  auto* button = Box<Button>("button", nullptr, {0, 0});
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  EXPECT_TRUE(ExecuteEvents::Send(&button->GetGameObject(), data, Kind::Submit));
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(false);
  ExecuteEvents::Send(&button->GetGameObject(), data, Kind::Submit);
  EXPECT_EQ(clicks, 1);
}

// An alpha fade runs over its time and multiplies the drawn colour; a new fade replaces a running one.
TEST_F(EventTest, AlphaFades) {
  Image* image = Box("faded", nullptr, {0, 0});
  image->CrossFadeAlpha(0.f, 1.f, false);
  Steps(30);
  EXPECT_NEAR(image->GetAlpha(), 0.5f, 1e-3f);
  EXPECT_NEAR(image->GetMesh().vertices.front().color.a, 0.5f, 1e-2f);
  image->CrossFadeAlpha(1.f, 0.5f, true);
  Steps(15);
  EXPECT_NEAR(image->GetAlpha(), 0.75f, 1e-3f);
  Steps(30);
  EXPECT_EQ(image->GetAlpha(), 1.f);
  image->CrossFadeAlpha(0.25f, 0.f, false);
  EXPECT_EQ(image->GetAlpha(), 0.25f);
}

// A fade ends in the frame that completes its time: at 50 frames a second a 0.1 s fade reaches its alpha in
// the fifth frame (a float sum of the frame times stayed below 0.1 and ran it one frame long).
TEST_F(EventTest, AlphaFadeEndsInTheFrameThatCompletesIt) {
  Image* image = Box("faded", nullptr, {0, 0});
  image->CrossFadeAlpha(0.f, 0.1f, false);
  Steps(4, 0.02);
  EXPECT_GT(image->GetAlpha(), 0.f);
  Step(0.02);
  EXPECT_EQ(image->GetAlpha(), 0.f);
}

// A copy of a UI tree draws the same: rectangles, images and texts, inactive children kept inactive.
TEST_F(EventTest, CopiesOfUIObjects) {
  Image* card = Box("card", nullptr, {50, 20}, {80, 120});
  card->SetColor({1, 0, 0, 1});
  GameObject* label = E().CreateObject("label", &card->GetGameObject());
  label->AddComponent<Text>()->SetText("7");
  GameObject* hidden = E().CreateObject("hidden", &card->GetGameObject());
  hidden->SetActive(false);
  GameObject* copy = CopyUIObject(card->GetGameObject(), canvasObj_);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "card");
  EXPECT_EQ(copy->GetComponent<RectTransform>()->sizeDelta(), Vector2(80, 120));
  EXPECT_LT(glm::length(copy->GetTransform().Position() - card->GetTransform().Position()), 1e-5f);
  EXPECT_EQ(copy->GetComponent<Image>()->color().r, 1.f);
  ASSERT_EQ(copy->Children().size(), 2u);
  EXPECT_EQ(copy->Children()[0]->GetComponent<Text>()->text(), "7");
  EXPECT_FALSE(copy->Children()[1]->ActiveSelf());
}

}  // namespace
