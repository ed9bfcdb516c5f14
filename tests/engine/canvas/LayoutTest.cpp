#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/GridLayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/SceneFile.h"
#include "engine/world/Camera.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/CameraCanvas.h"

#include <nlohmann/json.hpp>

namespace {

using engine::Canvas;
using engine::CanvasScaler;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

void ExpectNear(const Vector2& a, const Vector2& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class LayoutTest : public testing_support::EngineFixture {
 protected:
  RectTransform* Box(const char* name, GameObject* parent, Vector2 size = {100, 100}) {
    auto* rt = E().CreateObject(name, parent)->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    return rt;
  }
  GameObject* Obj(RectTransform* rt) { return &rt->GetGameObject(); }
};

// Guards anchored position, pivot and the resolved rect of a point-anchored child.
TEST_F(LayoutTest, PointAnchorsAndPivot) {
  RectTransform* root = Box("root", nullptr, {400, 200});
  RectTransform* child = Box("child", Obj(root), {50, 20});
  child->SetAnchorMin({1, 1});
  child->SetAnchorMax({1, 1});
  child->SetPivot({1, 1});
  child->SetAnchoredPosition({-10, -5});
  ExpectNear(Vector2(child->GetTransform().LocalPosition()), {200 - 10, 100 - 5});
  engine::Rect r = child->rect();
  EXPECT_FLOAT_EQ(r.x, -50);
  EXPECT_FLOAT_EQ(r.y, -20);
  EXPECT_FLOAT_EQ(r.width, 50);
  ExpectNear(child->offsetMin(), {-60, -25});
  ExpectNear(child->offsetMax(), {-10, -5});
  // Moving the Transform moves the anchored position too.
  child->GetTransform().SetLocalPosition({0, 0, 0});
  ExpectNear(child->anchoredPosition(), {-200, -100});
}

// Guards stretched anchors: size follows the parent, offsets stay, and grandchildren follow in turn.
TEST_F(LayoutTest, StretchFollowsParentResize) {
  RectTransform* root = Box("root", nullptr, {400, 200});
  RectTransform* panel = Box("panel", Obj(root));
  panel->SetAnchorMin({0, 0});
  panel->SetAnchorMax({1, 1});
  panel->SetOffsetMin({10, 20});
  panel->SetOffsetMax({-30, -40});
  EXPECT_FLOAT_EQ(panel->rect().width, 360);
  EXPECT_FLOAT_EQ(panel->rect().height, 140);
  RectTransform* corner = Box("corner", Obj(panel), {10, 10});
  corner->SetAnchorMin({0, 1});
  corner->SetAnchorMax({0, 1});
  corner->SetAnchoredPosition({5, -5});
  Vector3 before = corner->GetTransform().Position();

  root->SetSizeDelta({800, 400});
  EXPECT_FLOAT_EQ(panel->rect().width, 760);
  EXPECT_FLOAT_EQ(panel->rect().height, 340);
  ExpectNear(panel->offsetMin(), {10, 20});
  ExpectNear(panel->offsetMax(), {-30, -40});
  ExpectNear(corner->anchoredPosition(), {5, -5});
  // The top-left corner of the panel moved by (-200 + 0, +100 - 0): left edge -400+10, top 200-40.
  ExpectNear(corner->GetTransform().Position(), {-400 + 10 + 5, 200 - 40 - 5, 0});
  EXPECT_NE(before.x, corner->GetTransform().Position().x);
}

// Guards SetSizeWithCurrentAnchors on a stretched axis and world corners under nested scaling.
TEST_F(LayoutTest, SizeWithAnchorsAndNestedScale) {
  RectTransform* root = Box("root", nullptr, {400, 200});
  root->GetTransform().SetLocalScale(Vector3(0.5f));
  RectTransform* bar = Box("bar", Obj(root));
  bar->SetAnchorMin({0, 0.5f});
  bar->SetAnchorMax({1, 0.5f});
  bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
  bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 30);
  ExpectNear(bar->sizeDelta(), {-300, 30});
  EXPECT_FLOAT_EQ(bar->rect().width, 100);
  bar->GetTransform().SetLocalScale(Vector3(2.f));
  auto c = bar->GetWorldCorners();
  ExpectNear(c[0], {-50, -15, 0});
  ExpectNear(c[2], {50, 15, 0});
  engine::Bounds b = RectTransform::CalculateRelativeRectTransformBounds(root->GetTransform(), bar->GetTransform());
  ExpectNear(b.extents, {100, 30, 0});
}

// Guards that re-parenting without keeping the world pose keeps the local pose (anchored position recomputed).
TEST_F(LayoutTest, ReparentKeepsLocalPose) {
  RectTransform* a = Box("a", nullptr, {400, 200});
  RectTransform* b = Box("b", nullptr, {100, 100});
  RectTransform* c = Box("c", Obj(a));
  c->SetAnchorMin({0, 0});
  c->SetAnchorMax({0, 0});
  c->SetAnchoredPosition({20, 20});
  Obj(c)->SetParent(Obj(b), false);
  ExpectNear(c->anchoredPosition(), {20 - 200 + 50, 20 - 100 + 50});
}

struct ScalerCase {
  int width, height;
  float match;
  float factor;
};

// Guards the scale-with-screen-size formula on the shapes the UI root meets.
TEST_F(LayoutTest, ScalerFactors) {
  const ScalerCase cases[] = {
      {1334, 750, 1, 1.f},
      {2668, 1500, 1, 2.f},
      {2400, 1080, 1, 1080.f / 750},
      {1536, 2048, 0, 1536.f / 1334},
      {1024, 768, 0.5f, std::sqrt((1024.f / 1334) * (768.f / 750))},
  };
  auto* obj = E().CreateObject("c");
  auto* canvas = obj->AddComponent<Canvas>();
  auto* scaler = obj->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1334, 750};
  for (const auto& c : cases) {
    E().App().screenWidth = c.width;
    E().App().screenHeight = c.height;
    scaler->matchWidthOrHeight = c.match;
    canvas->UpdateRootLayout();
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-4f) << c.width << "x" << c.height;
    EXPECT_NEAR(canvas->Rect().rect().height, c.height / c.factor, 1e-2f);
  }
}

// Guards the camera canvas: one UI unit is 0.01 world units on a height-matched 750 canvas, the canvas sits at
// the plane distance, and screen points map to canvas points through the camera.
TEST_F(LayoutTest, CameraCanvasWorldScale) {
  E().App().screenWidth = 2400;
  E().App().screenHeight = 1080;
  testing_support::CameraCanvas ui(E(), "UICanvas");
  auto* canvasObj = ui.object;
  auto* canvas = ui.canvas;
  auto* cam = ui.camera;
  auto* scaler = canvasObj->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1334, 750};
  scaler->matchWidthOrHeight = 1;
  canvas->UpdateRootLayout();

  EXPECT_NEAR(canvasObj->GetTransform().LossyScale().x, 0.01f, 1e-6f);
  ExpectNear(cam->GetTransform().Position(), {0, 0, -10});
  RectTransform* item = Box("item", canvasObj, {100, 100});
  item->SetAnchoredPosition({100, 0});
  ExpectNear(item->GetTransform().Position(), {1, 0, 0});
  // The item's centre shows at the screen centre plus 100 canvas units × 1.44 pixels.
  Vector2 screen = RectTransform::WorldToScreenPoint(cam, item->GetTransform().Position());
  ExpectNear(screen, {1200 + 144, 540}, 1e-2f);
  Vector2 local;
  ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(*item, {1200 + 144 + 72, 540}, cam, local));
  ExpectNear(local, {50, 0}, 1e-2f);
  EXPECT_TRUE(RectTransform::RectangleContainsScreenPoint(*item, {1200 + 144 + 71, 540 + 71}, cam));
  EXPECT_FALSE(RectTransform::RectangleContainsScreenPoint(*item, {1200 + 144 + 73, 540}, cam));
}

// Guards a canvas whose camera is elsewhere: it faces the camera at the plane distance.
TEST_F(LayoutTest, CanvasFollowsSeparateCamera) {
  E().App().screenWidth = 1334;
  E().App().screenHeight = 750;
  auto* cam = E().CreateObject("cam")->AddComponent<engine::Camera>();
  cam->GetTransform().SetPosition({5, 0, 0});
  cam->fieldOfView = 60;
  auto* canvas = E().CreateObject("c")->AddComponent<Canvas>();
  canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
  canvas->planeDistance = 10;
  canvas->SetWorldCamera(cam);
  canvas->UpdateRootLayout();
  ExpectNear(canvas->GetTransform().Position(), {5, 0, 10});
  auto corners = canvas->Rect().GetWorldCorners();
  ExpectNear(cam->WorldToScreenPoint(corners[2]), {1334, 750, 10}, 1e-2f);
}

}  // namespace

namespace {

struct EdgeCase {
  const char* name;
  Vector2 anchor;  // anchor and pivot
  Vector2 place;   // expected local position in a 400 × 200 parent centred on its pivot
};

const EdgeCase kEdges[] = {
    {"bottomLeft", {0, 0}, {-200, -100}}, {"bottom", {0.5f, 0}, {0, -100}}, {"right", {1, 0.5f}, {200, 0}},
    {"topRight", {1, 1}, {200, 100}},     {"left", {0, 0.5f}, {-200, 0}},
};

// A panel stretched over its parent, built without a parent, with a part anchored to each edge.
std::vector<RectTransform*> EdgeParts(RectTransform* panel, engine::Engine& engine) {
  std::vector<RectTransform*> parts;
  for (const EdgeCase& e : kEdges) {
    auto* part = engine.CreateObject(e.name, &panel->GetGameObject())->AddComponent<RectTransform>();
    part->SetAnchorMin(e.anchor);
    part->SetAnchorMax(e.anchor);
    part->SetPivot(e.anchor);
    part->SetSizeDelta({10, 10});
    part->SetAnchoredPosition({0, 0});
    parts.push_back(part);
  }
  return parts;
}

}  // namespace

// Guards anchored parts of a panel built unparented and then put under a sized parent: they must land on the
// parent's edges, not where the parentless (zero-size) panel put them.
TEST_F(LayoutTest, PartsFollowTheirPanelIntoANewParent) {
  RectTransform* root = Box("root", nullptr, {400, 200});
  RectTransform* panel = Box("panel", nullptr, {0, 0});
  panel->SetAnchorMin({0, 0});
  panel->SetAnchorMax({1, 1});
  std::vector<RectTransform*> parts = EdgeParts(panel, E());
  Obj(panel)->SetParent(Obj(root), false);
  panel->GetTransform().SetLocalPosition(Vector3(0.f));
  for (size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(kEdges[i].name);
    ExpectNear(Vector2(parts[i]->GetTransform().LocalPosition()), kEdges[i].place);
    ExpectNear(parts[i]->anchoredPosition(), {0, 0});
  }
}

// Guards the skipping of inactive subtrees on a resize: they must catch up when they are activated.
TEST_F(LayoutTest, InactivePartsCatchUpWhenActivated) {
  RectTransform* root = Box("root", nullptr, {100, 50});
  RectTransform* panel = Box("panel", Obj(root), {0, 0});
  panel->SetAnchorMin({0, 0});
  panel->SetAnchorMax({1, 1});
  std::vector<RectTransform*> parts = EdgeParts(panel, E());
  Obj(panel)->SetActive(false);
  root->SetSizeDelta({400, 200});
  ExpectNear(parts[3]->anchoredPosition(), {0, 0});
  Obj(panel)->SetActive(true);
  for (size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(kEdges[i].name);
    ExpectNear(Vector2(parts[i]->GetTransform().LocalPosition()), kEdges[i].place);
  }
}

// Guards the grid layout: active children fill the rows from the top-left corner, inactive ones are skipped,
// and a width that fits two cells wraps the third.
TEST_F(LayoutTest, GridPlacesActiveChildrenRowByRow) {
  RectTransform* root = Box("grid", nullptr, {250, 400});
  root->SetPivot({0, 1});
  RectTransform* kids[4];
  for (auto*& kid : kids) kid = Box("cell", Obj(root), {10, 10});
  Obj(kids[1])->SetActive(false);
  auto* grid = Obj(root)->AddComponent<engine::GridLayoutGroup>();
  grid->cellSize = {100, 50};
  grid->spacing = {20, 5};
  grid->SetLayout();
  EXPECT_EQ(grid->CellsPerRow(), 2);
  ExpectNear(kids[0]->sizeDelta(), {100, 50});
  ExpectNear(kids[0]->anchoredPosition(), {50, -25});
  ExpectNear(kids[2]->anchoredPosition(), {170, -25});
  ExpectNear(kids[3]->anchoredPosition(), {50, -80});
  ExpectNear(kids[1]->sizeDelta(), {10, 10});
}

namespace {

// Guards the description form: a child described without an anchored position sits on its anchors (anchored
// 0) also under a parent whose pivot is not its centre, instead of where its object was made (the parent's
// pivot), which put a list's content half a view left of its view.
TEST_F(LayoutTest, DescribedChildStartsOnItsAnchorsUnderAnyPivot) {
  engine::RegisterCanvasComponentTypes();
  GameObject* view = engine::SceneFile::BuildObject(E(), nlohmann::json::parse(R"({
    "name": "View", "components": [{"type": "RectTransform", "pivot": [0, 0.5], "sizeDelta": [240, 400]}],
    "children": [
      {"name": "Content", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [240, 0]}]},
      {"name": "Moved", "components": [{"type": "RectTransform", "anchoredPosition": [5, -7]}]}]})"),
                                                    nullptr);
  ASSERT_TRUE(view);
  auto* content = view->FindChild("Content")->GetComponent<RectTransform>();
  ExpectNear(content->anchoredPosition(), {0, 0});
  ExpectNear(content->GetTransform().LocalPosition(), {0, 200, 0});
  auto* moved = view->FindChild("Moved")->GetComponent<RectTransform>();
  ExpectNear(moved->GetTransform().LocalPosition(), {120 + 5, -7, 0});
}

}  // namespace
