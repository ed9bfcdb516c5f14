#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

constexpr int kElements = 2000;

// A canvas with 2,000 images in rows of 20 panels, each panel stretched over its row.
struct Scene {
  ManualClock clock;
  ManualWallClock wall;
  Engine engine{clock, wall};
  Canvas* canvas;
  EventSystem* es;

  Scene() {
    Logger::SetConsole(false);
    engine.App().screenWidth = 1334;
    engine.App().screenHeight = 750;
    auto* root = engine.CreateObject("UICanvas");
    canvas = root->AddComponent<Canvas>();
    root->AddComponent<GraphicRaycaster>();
    es = engine.CreateObject("EventSystem")->AddComponent<EventSystem>();
    for (int row = 0; row < kElements / 20; ++row) {
      auto* panel = engine.CreateObject("row", root);
      auto* prt = panel->AddComponent<RectTransform>();
      prt->SetAnchorMin({0, row / 100.f});
      prt->SetAnchorMax({1, (row + 1) / 100.f});
      prt->SetSizeDelta({0, 0});
      for (int i = 0; i < 20; ++i) {
        auto* img = engine.CreateObject("cell", panel)->AddComponent<Image>();
        img->rectTransform().SetAnchorMin({i / 20.f, 0});
        img->rectTransform().SetAnchorMax({(i + 1) / 20.f, 1});
        img->rectTransform().SetSizeDelta({-2, -2});
      }
    }
  }
};

// A screen resize re-lays out every element.
void BM_LayoutPerElement(benchmark::State& state) {
  Scene s;
  int w = 1334;
  for (auto _ : state) {
    s.engine.App().screenWidth = (w = w == 1334 ? 2400 : 1334);
    s.canvas->UpdateRootLayout();
    benchmark::DoNotOptimize(s.canvas->Rect().rect());
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_LayoutPerElement);

// One pointer raycast over every element.
void BM_RaycastPerElement(benchmark::State& state) {
  Scene s;
  s.canvas->UpdateRootLayout();
  PointerEventData data;
  data.position = {667, 375};
  std::vector<RaycastResult> hits;
  for (auto _ : state) {
    s.es->RaycastAll(data, hits);
    benchmark::DoNotOptimize(hits.data());
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_RaycastPerElement);

}  // namespace
