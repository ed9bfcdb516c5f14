// Actors each advancing three clip states per frame (idle on layer 0, a cross-fading walk or wave pair on
// layer 1, a clamped pose on layer 2), with the actor's own timer step: time per frame, per actor, and
// heap allocations per frame in the steady state (goal 0). The baseline advances the same states as plain
// records in one array. Run with 125 to 1000 actors: the per-actor figure stays flat when the cost is linear.
#include "bench/support/AllocationCounter.h"
#include "bench/support/SideBySide.h"
#include "engine/anim/Animation.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "scene/OrvoActorCtrl.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr float kDt = 1.f / 60;

// One clip state as the baseline keeps it.
struct PlainState {
  float time = 0, speed = 1, weight = 1, target = 1, fadeSpeed = 0, length = 1;
  bool enabled = true, loop = true;
};

void AdvancePlain(std::vector<PlainState>& states, float dt) {
  for (PlainState& s : states) {
    if (!s.enabled) continue;
    s.time += dt * s.speed;
    if (s.fadeSpeed > 0) {
      float step = s.fadeSpeed * dt;
      s.weight = s.weight < s.target ? std::min(s.target, s.weight + step) : std::max(s.target, s.weight - step);
      if (s.weight == s.target) s.fadeSpeed = 0;
    }
    if (!s.loop && s.time >= s.length) s.enabled = false;
  }
}

void BM_ActorsAdvanceThreeClipStates(benchmark::State& state) {
  engine::Logger::SetConsole(false);
  engine::ManualClock clock;
  engine::ManualWallClock wall;
  engine::Engine engine(clock, wall);
  int actors = static_cast<int>(state.range(0));
  std::vector<engine::Animation*> animations;
  std::vector<OrvoActorCtrl*> ctrls;
  const char* clips[] = {"Ani_B_Idle_01", "Ani_B_Run_01", "Ani_B_Wave_01", "Ani_B_Won_01"};
  for (int i = 0; i < actors; ++i) {
    engine::GameObject* model = engine.CreateObject("actor");
    auto* animation = model->AddComponent<engine::Animation>();
    for (const char* name : clips)
      animation->AddClip(std::make_shared<engine::AnimationClip>(name, 2.f, engine::WrapMode::Loop));
    auto* actor = model->AddComponent<OrvoActorCtrl>();
    actor->SetReleaseFunc([](engine::GameObject*) { return true; });
    actor->Initialize(1, 1);
    animation->GetState("Ani_B_Run_01")->layer = 1;
    animation->GetState("Ani_B_Wave_01")->layer = 1;
    animation->GetState("Ani_B_Won_01")->layer = 2;
    animation->GetState("Ani_B_Won_01")->wrapMode = engine::WrapMode::ClampForever;
    animation->CrossFade("Ani_B_Run_01", 0.f);
    animation->CrossFade("Ani_B_Won_01", 0.f);
    animations.push_back(animation);
    ctrls.push_back(actor);
  }
  std::vector<PlainState> plain(static_cast<size_t>(actors) * 3);
  int frame = 0;
  // Each frame one actor in turn swaps its layer-1 clip with a fade, so fades run all the time.
  auto ours = [&] {
    engine::Animation* swapping = animations[static_cast<size_t>(frame % actors)];
    swapping->CrossFade(frame / actors % 2 ? "Ani_B_Run_01" : "Ani_B_Wave_01", 0.2f);
    for (size_t i = 0; i < animations.size(); ++i) {
      animations[i]->Advance(kDt);
      ctrls[i]->OnUpdate(kDt);
    }
    ++frame;
  };
  auto baseline = [&] {
    PlainState& swapping = plain[static_cast<size_t>(frame % actors) * 3 + 1];
    swapping.target = 1 - swapping.target;
    swapping.fadeSpeed = 5;
    AdvancePlain(plain, kDt);
  };
  for (int warm = 0; warm < 2 * actors; ++warm) ours();  // every actor has swapped once
  state.counters["allocs_per_frame"] = RunSideBySide(state, ours, baseline);
  state.counters["per_actor_ns"] = state.counters["ours_ns"].value / actors;
  benchmark::DoNotOptimize(plain.data());
}
BENCHMARK(BM_ActorsAdvanceThreeClipStates)->Arg(125)->Arg(250)->Arg(500)->Arg(1000);

}  // namespace
