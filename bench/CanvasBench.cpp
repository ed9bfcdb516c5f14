// A canvas of 2,000 elements of which 100 show, against a canvas of only those 100 (the same work a player
// sees): a frame, a ray cast on a visible cell and a screen resize, each side by side with its ratio. The
// other 1,900 are in ten closed (inactive) tabs and in a scrolled list whose content lies below the screen;
// the second resize has that content stretch across the screen's width, so its cells depend on the screen
// size (their layout is put off until something reads them).
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include "bench/support/AllocationCounter.h"
#include "bench/support/SideBySide.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

constexpr int kRows = 5;
constexpr int kColumns = 20;
constexpr int kTabs = 10;
constexpr int kTabCells = 95;
constexpr int kListCells = 950;
constexpr int kListColumns = 19;
constexpr float kListCell = 60.f;

// `count` cells in rows of `columns`, each stretched over its share of `parent`, one pixel apart.
void Grid(Engine& engine, GameObject* parent, int count, int columns) {
  int rows = (count + columns - 1) / columns;
  for (int i = 0; i < count; ++i) {
    int row = i / columns, column = i % columns;
    auto* img = engine.CreateObject("cell", parent)->AddComponent<Image>();
    img->rectTransform().SetAnchorMin({static_cast<float>(column) / columns, static_cast<float>(row) / rows});
    img->rectTransform().SetAnchorMax({static_cast<float>(column + 1) / columns, static_cast<float>(row + 1) / rows});
    img->rectTransform().SetSizeDelta({-2, -2});
    img->rectTransform().SetAnchoredPosition({0, 0});
  }
}

RectTransform* Stretched(Engine& engine, GameObject* parent, const char* name) {
  auto* rt = RectTransform::Ensure(*engine.CreateObject(name, parent));
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetSizeDelta({0, 0});
  return rt;
}

// An overlay canvas on a 1334 × 750 screen with 100 visible cells, and with `hidden` the other 1,900; with
// `wideList` the list's content is as wide as the screen.
struct CanvasScene {
  ManualClock clock;
  ManualWallClock wall;
  Engine engine{clock, wall};
  Canvas* canvas;
  EventSystem* es;

  explicit CanvasScene(bool hidden, bool wideList = false) {
    Logger::SetConsole(false);
    engine.App().screenWidth = 1334;
    engine.App().screenHeight = 750;
    auto* root = engine.CreateObject("UICanvas");
    canvas = root->AddComponent<Canvas>();
    root->AddComponent<GraphicRaycaster>();
    auto* esObject = engine.CreateObject("EventSystem");
    es = esObject->AddComponent<EventSystem>();
    esObject->AddComponent<PointerInputModule>();
    canvas->UpdateRootLayout();
    Grid(engine, &Stretched(engine, root, "visible")->GetGameObject(), kRows * kColumns, kColumns);
    if (hidden) {
      for (int t = 0; t < kTabs; ++t) {
        RectTransform* tab = Stretched(engine, root, "tab");
        Grid(engine, &tab->GetGameObject(), kTabCells, kColumns - 1);
        tab->GetGameObject().SetActive(false);
      }
      // The list's content is anchored to the top, scrolled up past the screen's bottom; it keeps its own
      // width, or (`wideList`) stretches across the screen's.
      auto* content = RectTransform::Ensure(*engine.CreateObject("content", root));
      content->SetAnchorMin({wideList ? 0.f : 0.5f, 1});
      content->SetAnchorMax({wideList ? 1.f : 0.5f, 1});
      content->SetPivot({0.5f, 1});
      content->SetSizeDelta({wideList ? 0.f : kListColumns * kListCell, kListCells / kListColumns * kListCell});
      content->SetAnchoredPosition({0, -800});
      Grid(engine, &content->GetGameObject(), kListCells, kListColumns);
    }
    engine.Step(1.0 / 60);
  }
};

// The centre of the visible cell in row 2, column 10.
const Vector2 kCellCentre{(10 + 0.5f) / kColumns * 1334, (2 + 0.5f) / kRows * 750};

// Each side's event system is made the current one (the most recently enabled) before its frame.
void BM_CanvasFrame(benchmark::State& state) {
  CanvasScene all(true), visible(false);
  auto enter = [](CanvasScene& s) {
    s.es->SetEnabled(false);
    s.es->SetEnabled(true);
  };
  RunSideBySide(
      state, [&] { all.engine.Step(1.0 / 60); }, [&] { visible.engine.Step(1.0 / 60); }, [&] { enter(all); },
      [&] { enter(visible); });
}
BENCHMARK(BM_CanvasFrame);

// A ray cast that hits a cell; allocations are counted over both sides.
void BM_CanvasRaycast(benchmark::State& state) {
  CanvasScene all(true), visible(false);
  PointerEventData data;
  data.position = kCellCentre;
  std::vector<RaycastResult> hitsAll, hitsVisible;
  all.es->RaycastAll(data, hitsAll);
  visible.es->RaycastAll(data, hitsVisible);
  if (hitsAll.size() != 1 || hitsVisible.size() != 1) {
    state.SkipWithError("the ray cast point hits no single cell");
    return;
  }
  state.counters["allocs/cast"] = RunSideBySide(
      state,
      [&] {
        all.es->RaycastAll(data, hitsAll);
        benchmark::DoNotOptimize(hitsAll.data());
      },
      [&] {
        visible.es->RaycastAll(data, hitsVisible);
        benchmark::DoNotOptimize(hitsVisible.data());
      });
}
BENCHMARK(BM_CanvasRaycast);

// The screen switches between two widths and the canvas lays itself out again.
void Resize(CanvasScene& s) {
  Application& app = s.engine.App();
  app.screenWidth = app.screenWidth == 1334 ? 2400 : 1334;
  s.canvas->UpdateRootLayout();
  benchmark::DoNotOptimize(s.canvas->Rect().rect());
}

void BM_CanvasResize(benchmark::State& state) {
  CanvasScene all(true), visible(false);
  RunSideBySide(
      state, [&] { Resize(all); }, [&] { Resize(visible); });
}
BENCHMARK(BM_CanvasResize);

// The same with the list's 950 cells below the screen following the screen's width.
void BM_CanvasResizeWideList(benchmark::State& state) {
  CanvasScene all(true, true), visible(false);
  RunSideBySide(
      state, [&] { Resize(all); }, [&] { Resize(visible); });
}
BENCHMARK(BM_CanvasResizeWideList);

}  // namespace
