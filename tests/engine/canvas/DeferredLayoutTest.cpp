#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "tests/support/EngineFixture.h"

#include <functional>

namespace {

using engine::Canvas;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// A UI with a list below the screen whose content stretches across the screen's width: a cell at the
// content's top and an icon at the cell's right end, so both move when the width changes; and a panel on
// the screen.
struct Ui {
  GameObject* root;
  RectTransform* list;
  RectTransform* cell;
  RectTransform* icon;
  RectTransform* panel;
};

class DeferredLayoutTest : public testing_support::EngineFixture {
 protected:
  DeferredLayoutTest() {
    E().App().screenWidth = 1334;
    E().App().screenHeight = 750;
  }
  RectTransform* Rect(const char* name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                      Vector2 size, Vector2 at) {
    auto* rt = E().CreateObject(name, parent)->AddComponent<RectTransform>();
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return rt;
  }
  Ui Build(const char* name) {
    Ui ui;
    ui.root = E().CreateObject(name);
    ui.root->AddComponent<Canvas>()->UpdateRootLayout();
    ui.list = Rect("List", ui.root, {0, 1}, {1, 1}, {0.5f, 1}, {0, 600}, {0, -800});
    ui.cell = Rect("Cell", &ui.list->GetGameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {-20, 100}, {0, -10});
    ui.icon = Rect("Icon", &ui.cell->GetGameObject(), {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {40, 40}, {-30, 0});
    ui.panel = Rect("Panel", ui.root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    return ui;
  }
  void Resize(int width) {
    E().App().screenWidth = width;
    Canvas::ForceUpdateCanvases(E());
  }
};

// Guards layout on read: after a resize the list below the screen is not laid out (its layout is put off),
// yet every read or write of it or of anything below it (positions, matrices, corners, a move, a close, a
// new parent, a resize back) gives what a UI built at the new size gives (a put-off layout that a read does
// not run first would give the old screen's places).
TEST_F(DeferredLayoutTest, ReadsAfterAResizeSeeTheNewLayout) {
  struct Case {
    const char* name;
    std::function<void(Ui&)> change;
    std::function<Vector3(Ui&)> read;
  };
  auto iconAt = [](Ui& ui) { return ui.icon->GetTransform().Position(); };
  const Case cases[] = {
      {"list local position", [](Ui&) {}, [](Ui& ui) { return ui.list->GetTransform().LocalPosition(); }},
      {"icon position", [](Ui&) {}, iconAt},
      {"icon matrix", [](Ui&) {},
       [](Ui& ui) { return Vector3(ui.icon->GetTransform().LocalToWorld() * engine::Vector4(1, 1, 0, 1)); }},
      {"icon point", [](Ui&) {},
       [](Ui& ui) {
         return ui.icon->GetTransform().TransformPoint({2, 3, 0});
       }},
      {"cell anchored position", [](Ui&) {}, [](Ui& ui) { return Vector3(ui.cell->anchoredPosition(), 0.f); }},
      {"cell corner", [](Ui&) {}, [](Ui& ui) { return ui.cell->GetWorldCorners()[2]; }},
      {"icon offsets", [](Ui&) {}, [](Ui& ui) { return Vector3(ui.icon->offsetMin(), 0.f); }},
      {"cell size", [](Ui&) {}, [](Ui& ui) { return Vector3(ui.cell->rect().Size(), 0.f); }},
      {"list moved",
       [](Ui& ui) {
         ui.list->SetAnchoredPosition({0, -700});
       },
       iconAt},
      {"icon placed",
       [](Ui& ui) {
         ui.icon->GetTransform().SetLocalPosition({5, 5, 0});
       },
       iconAt},
      {"list closed", [](Ui& ui) { ui.list->GetGameObject().SetActive(false); }, iconAt},
      {"cell under the panel", [](Ui& ui) { ui.cell->GetGameObject().SetParent(&ui.panel->GetGameObject(), false); },
       iconAt},
      {"resized back", [this](Ui&) { Resize(1334); }, iconAt},
  };
  for (const Case& c : cases) {
    Resize(1334);
    Ui resized = Build("Resized");
    Step();
    Resize(2400);
    EXPECT_TRUE(resized.list->LayoutDeferred()) << c.name;
    EXPECT_FALSE(resized.panel->LayoutDeferred()) << c.name;
    Ui built = Build("Built");
    Step();
    c.change(built);
    if (std::string(c.name) != "resized back") c.change(resized);
    const Vector3 want = c.read(built), got = c.read(resized);
    EXPECT_NEAR(got.x, want.x, 1e-3f) << c.name;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << c.name;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << c.name;
    E().Destroy(resized.root);
    E().Destroy(built.root);
    Step();
  }
}

// Guards the end of a put-off layout that nothing read: destroyed with its object, or seen again after the
// screen grew back, nothing is left behind (a sanitizer build sees no use of the gone rectangle), and a list
// on the screen is laid out at once.
TEST_F(DeferredLayoutTest, PutOffLayoutsEndWithTheirRectangles) {
  Ui ui = Build("Ui");
  Step();
  Resize(2400);
  ASSERT_TRUE(ui.list->LayoutDeferred());
  E().Destroy(&ui.list->GetGameObject());
  Step();
  EXPECT_NEAR(ui.panel->GetTransform().Position().x, 1200, 1e-3f);
  Ui shown = Build("Shown");
  shown.list->SetAnchoredPosition({0, -100});
  Step();
  Resize(1334);
  EXPECT_FALSE(shown.list->LayoutDeferred());
  EXPECT_NEAR(shown.icon->GetTransform().Position().x, 1334 - 10 - 30, 1e-3f);
}

}  // namespace
