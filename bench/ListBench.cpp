// A frame of a 10,000-entry recycling list and of a 10,000-entry variable-size list, each scrolled at a
// steady speed against the same list with 100 entries (same rows, same speed, same wrap-around), in one run:
// time per frame of each, their ratio (the goal is at most 1.1), and heap allocations per frame of both
// together (the goal is none).
#include "app/GameWiring.h"
#include "engine/assets/Asset.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollRect.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "frame/AppFacade.h"
#include "frame/GameManager.h"
#include "frame/Main.h"
#include "frame/ManagerName.h"
#include "frame/StartUpCommand.h"
#include "ui/UIDiffSizeWarpContent.h"
#include "ui/UIWarpContent.h"

#include "bench/support/AllocationCounter.h"
#include "bench/support/SideBySide.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

namespace {

// The hooks, callable one list at a time.
struct DrivenScroll : engine::ScrollRect {
  using engine::ScrollRect::LateUpdate;
};
struct DrivenReScroll : ReScrollRect {
  using engine::ScrollRect::LateUpdate;
};
struct DrivenList : UIWarpContent {
  using UIWarpContent::LateUpdate;
  using UIWarpContent::Update;
};

// A 400 × 1000 vertical view with a list of `count` cells of 200 × 200, five lines live.
struct ListView {
  DrivenScroll* scroll = nullptr;
  engine::RectTransform* content = nullptr;
  DrivenList* list = nullptr;
  long long filled = 0;
  float y = 0;

  ListView(engine::Engine& e, engine::GameObject* canvas, engine::GameObjectTemplate& prefab, int count) {
    engine::GameObject* view = e.CreateObject("Scroll View", canvas);
    engine::RectTransform::Ensure(*view)->SetSizeDelta({400, 1000});
    scroll = view->AddComponent<DrivenScroll>();
    scroll->horizontal = false;
    content = engine::RectTransform::Ensure(*e.CreateObject("Content", view));
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({0, 1});
    content->SetPivot({0, 1});
    scroll->SetContent(content);
    list = view->AddComponent<DrivenList>();
    list->arrangement = UIWarpContent::Arrangement::Vertical;
    list->scrollRect = scroll;
    list->content = content;
    list->goItemPrefab = &prefab;
    list->onInitializeItem = [this](engine::GameObject*, int i) { filled += i; };
    list->Init(count);
  }
  // One frame of a steady scroll: 37 units down, back to the top after 15,000 (inside both lists).
  void Frame() {
    y += 37;
    if (y > 15000) y = 0;
    content->SetAnchoredPosition({0, y});
    scroll->LateUpdate();
    list->Update();
    list->LateUpdate();
  }
};

// A 400 × 1000 view on a variable-size list of `count` rows 100, 150 and 200 high, spacing 10.
struct DiffSizeView {
  DrivenReScroll* scroll = nullptr;
  engine::RectTransform* content = nullptr;
  UIDiffSizeWarpContent* list = nullptr;
  long long filled = 0;
  float y = 0;

  DiffSizeView(engine::Engine& e, engine::GameObject* canvas, engine::GameObjectTemplate& prefab, int count) {
    engine::GameObject* view = e.CreateObject("Scroll View", canvas);
    engine::RectTransform::Ensure(*view)->SetSizeDelta({400, 1000});
    scroll = view->AddComponent<DrivenReScroll>();
    content = engine::RectTransform::Ensure(*e.CreateObject("Content", view));
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({0, 1});
    content->SetPivot({0, 1});
    scroll->SetContent(content);
    list = view->AddComponent<UIDiffSizeWarpContent>();
    list->scrollRect = scroll;
    list->itemPrefab = &prefab;
    list->needMoveTop = false;
    list->spacing = {0, 10};
    list->onInitializeItem = [this](engine::GameObject*, int i) { filled += i; };
    for (int i = 0; i < count; ++i) list->AddItem(i, {400, 100.f + 50.f * static_cast<float>(i % 3)});
  }
  // One frame of a steady scroll: 37 units down, back to the top after 14,000 (inside both lists).
  void Frame() {
    y += 37;
    if (y > 14000) y = 0;
    content->SetAnchoredPosition({0, y});
    scroll->LateUpdate();
  }
};

// A started frame with a canvas, two views of View (10,000 and 100 entries) over one row template, warmed
// up for a lap; then their frames side by side, allocations counted inside the frames only (the report
// itself allocates its counters).
template <class View>
void RunSideBySideLists(benchmark::State& state) {
  engine::Logger::SetConsole(false);
  engine::ManualClock clock;
  engine::ManualWallClock wall;
  GameWiring wiring;
  engine::RegisterCanvasComponentTypes();
  AppFacade::Instance().RegisterCommand("StartUp", CommandTypeOf<StartUpCommand>());
  {
    engine::Engine engine(clock, wall);
    engine.CreateObject(ManagerName::Game)->AddComponent<Main>();
    engine.Step(0);
    engine::GameObject* canvas = engine.CreateObject("UICanvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObjectTemplate prefab("Item",
                                      nlohmann::json::parse(R"({"name": "Item", "components": [{"type": "RectTransform",
                                         "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1]}]})"));
    View big(engine, canvas, prefab, 10000);
    View small(engine, canvas, prefab, 100);
    engine.Step(1.0 / 60);
    for (int i = 0; i < 500; ++i) {
      big.Frame();
      small.Frame();
    }
    long long allocations = 0;
    auto counted = [&](View& v) {
      long long before = AllocationCount();
      v.Frame();
      allocations += AllocationCount() - before;
    };
    RunSideBySide(
        state, [&] { counted(big); }, [&] { counted(small); });
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(big.filled + small.filled);
  }
}

void BM_WarpContentFrame10000vs100(benchmark::State& state) { RunSideBySideLists<ListView>(state); }
BENCHMARK(BM_WarpContentFrame10000vs100);

void BM_DiffSizeWarpContentFrame10000vs100(benchmark::State& state) { RunSideBySideLists<DiffSizeView>(state); }
BENCHMARK(BM_DiffSizeWarpContentFrame10000vs100);

}  // namespace
