// 200 skill timelines of 22 commands each (moves, turns, clips, a material ramp, a sound, effects on sockets
// and formation points, flights and a screen effect) looping over their whole length on 200 pairs of
// actors, stepped together by the timeline module from the game manager's fixed steps: time and heap
// allocations per timeline step (two 1/60 s frames) in the steady state. The baseline does the same work on
// plain records: the same frame windows and the same moves, turns and ramps, without scene objects.
#include "battle/BattleComponentTypes.h"
#include "battle/OrvoBattleEngine.h"
#include "battle/OrvoCmtTimeLineCtrl.h"
#include "battle/TimelineModule.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/SideBySide.h"
#include "engine/anim/AnimComponentTypes.h"
#include "engine/anim/Animation.h"
#include "engine/assets/Asset.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Rotations.h"
#include "engine/world/WorldComponentTypes.h"
#include "frame/AppFacade.h"
#include "frame/BundleLoader.h"
#include "frame/GameManager.h"
#include "frame/ManagerName.h"
#include "frame/ModuleName.h"
#include "frame/PoolModule.h"
#include "scene/OrvoActorCtrl.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sets the number of pool instances, actor pairs and plain records alike, so both sides of the
// comparison carry the same load.
constexpr int kTimelines = 200;
constexpr double kDt = 1.0 / 60;

// The effect template the effect commands spawn, served as a loaded bundle would.
class EffectBundle : public BundleLoader {
 public:
  // The template is parsed once here, so later loads only hand out a pointer.
  EffectBundle()
      : spark_("FX_Bench", nlohmann::json::parse(R"({"name": "FX_Bench", "components": [
          {"type": "ParticleSystem"}, {"type": "TrailRenderer", "time": 0.3}, {"type": "MeshRenderer"}]})")) {}
  // The returned pointer refers to the bundle's own member, so it is valid only while the bundle
  // lives; any name but FX_Bench gives null.
  engine::GameObjectTemplate* LoadPrefabSync(const std::string& name, const std::string&) override {
    return name == spark_.Name() ? &spark_ : nullptr;
  }

 private:
  engine::GameObjectTemplate spark_;
};

// Two seconds: 22 commands over staggered windows, the whole length looping.
const char* kTimeline = R"({"name": "Skill_Bench", "components": [
  {"type": "OrvoCmtTimeLineCtrl", "Length": 60, "IsLoop": true, "LoopStart": 0, "LoopEnd": 59},
  {"type": "OrvoCmtAnimation", "Start": 0, "End": 1.5, "m_Anim": 8},
  {"type": "OrvoCmtAnimation", "Start": 0.6, "End": 0.9, "m_Anim": 19, "PlayForTarget": true},
  {"type": "OrvoCmtPauseAnimation", "Start": 1.6, "End": 1.8},
  {"type": "OrvoCmtTurnTo", "Start": 0, "End": 1.9, "FirstTime": 0.2, "ThirdTime": 0.2},
  {"type": "OrvoCmtMove", "Start": 0.1, "End": 0.5, "PosType": 1, "OffsetPos": [0, 0, 1.5], "Acceleration": 2},
  {"type": "OrvoCmtReturn", "Start": 1.2, "End": 1.6},
  {"type": "OrvoCmtRotate", "Start": 0.5, "End": 0.9},
  {"type": "OrvoCmtEvolutionMaterial", "Start": 0, "End": 1.9, "ShaderProperty": "_Glow", "EndValue": 1,
   "FirstTime": 0.3, "ThirdTime": 0.3},
  {"type": "OrvoCmtAudio", "Start": 0.4, "End": 0.6},
  {"type": "OrvoCmtTrack", "Start": 0.3, "End": 0.6, "Prefab": "FX_Bench", "SelfNode": 1, "TargetNode": 1},
  {"type": "OrvoCmtTrack", "Start": 0.7, "End": 1.0, "Mode": 3, "Prefab": "FX_Bench", "SelfNode": 1},
  {"type": "OrvoCmtEffectOnNode", "Start": 0.6, "End": 0.9, "Prefab": "FX_Bench", "EffectTarget": 1,
   "EffectNode": 1, "DelayReleaseTime": 0.2},
  {"type": "OrvoCmtEffectOnNode", "Start": 0.2, "End": 1.4, "Prefab": "FX_Bench", "EffectNode": 1,
   "IsFollow": true},
  {"type": "OrvoCmtEffectOnPos", "Start": 0.6, "End": 1.0, "Prefab": "FX_Bench", "DelayReleaseTime": 0.2},
  {"type": "OrvoCmtEffectOnPos", "Start": 1.0, "End": 1.3, "Prefab": "FX_Bench", "PosType": 2},
  {"type": "OrvoCmtUIEffect", "Start": 0.8, "End": 1.1, "Prefab": "FX_Bench"},
  {"type": "OrvoCmtAnimation", "Start": 1.5, "End": 1.9, "m_Anim": 0},
  {"type": "OrvoCmtTurnTo", "Start": 1.0, "End": 1.4, "FirstTime": 0.1},
  {"type": "OrvoCmtMove", "Start": 0.9, "End": 1.2, "PosType": 0, "OffsetPos": [0, 0, -0.5]},
  {"type": "OrvoCmtRotate", "Start": 1.3, "End": 1.5, "Acceleration": 0},
  {"type": "OrvoCmtEvolutionMaterial", "Start": 1.0, "End": 1.5, "ShaderProperty": "_Fade", "EndValue": 1,
   "FirstTime": 0.1, "ThirdTime": 0.1},
  {"type": "OrvoCmtAudio", "Start": 1.1, "End": 1.3}
]})";

// One command of the baseline: its window in frames and the continuous work of its kind on plain data.
struct PlainCommand {
  // Seconds from the start of the timeline, not frame numbers: Frame() converts them at each
  // comparison, so 1.9 becomes frame 57.
  float start, end;
  int kind;  // 0 move, 1 turn, 2 ramp, 3 nothing per frame
  bool playing = false;
  // Seconds since the command last started: StepPlain zeroes it and FramePlain advances it.
  float clock = 0;
};

// All commands of a timeline write to the same position, rotation and value, so when two of one
// kind overlap the later one in the vector wins. The end points from and to stay fixed over every
// loop.
struct PlainTimeline {
  std::vector<PlainCommand> commands;
  int frame = 0;
  engine::Vector3 position{0.f}, from{0.f}, to{0.f, 0.f, 8.f};
  engine::Quaternion rotation = engine::math::Identity(), goal = engine::math::AngleAxis(90, {0, 1, 0});
  float value = 0;
};

// Timeline frames run at 30 per second. Rounding rather than truncating keeps a product that lands
// just under a whole number, as float seconds can, from falling one frame early.
int Frame(float seconds) { return engine::math::RoundToInt(seconds * 30.f); }

// Advances one timeline frame, which spans two calls of FramePlain. A window covers its start
// frame but not its end frame: 0.6 to 0.9 plays on frames 18 to 26 and stops at 27.
void StepPlain(PlainTimeline& t) {
  // The end is matched by equality, which works because the frame counter rises by one and visits
  // each number. An end must therefore round to 59 or less; frame 60 is never reached, and such a
  // command would keep playing across the loop.
  for (PlainCommand& c : t.commands)
    if (Frame(c.end) == t.frame) c.playing = false;
  // The start is tested as a range, so the playing flag is what stops the clock from being reset
  // on every step inside the window.
  for (PlainCommand& c : t.commands)
    if (Frame(c.start) <= t.frame && Frame(c.end) > t.frame && !c.playing) {
      c.playing = true;
      c.clock = 0;
    }
  // Frames 0 to 59 make 60 steps, the two seconds of the timeline's Length.
  t.frame = t.frame >= 59 ? 0 : t.frame + 1;
}

// Does the per-frame work of the playing commands. The clock advances after its use, so a
// command's first frame is evaluated at time 0.
void FramePlain(PlainTimeline& t, float dt) {
  for (PlainCommand& c : t.commands) {
    if (!c.playing) continue;
    float d = c.end - c.start;
    switch (c.kind) {
      case 0:
        // Quadratic ease-in, held at the end point once the window's length is used up. For the
        // window 0.1 to 0.5, a clock of 0.2 gives (0.2 / 0.4) squared = 0.25, which is z = 2 on
        // the way to 8.
        t.position = engine::math::Lerp(t.from, t.to, c.clock >= d ? 1.f : std::pow(c.clock / d, 2.f));
        break;
      case 1:
        // Blends from the current rotation, not from a saved start, so each frame closes a share
        // of the angle still left: half of it at clock 0.1.
        t.rotation = engine::math::NormalizedLerp(t.rotation, t.goal, c.clock / 0.2f);
        break;
      case 2:
        t.value = engine::math::Lerp(0.f, 1.f, (c.clock - 0.3f) / (d - 0.6f));
        break;
      default:
        break;
    }
    c.clock += dt;
  }
}

// The name becomes part of the clip names, so "Caster" gets Ani_Caster_Idle_01, Ani_Caster_Hurt_01
// and Ani_Caster_Skill_01. Clips, body and position are in place before Initialize runs.
OrvoActorCtrl* MakeActor(engine::Engine& engine, const char* name, engine::Vector3 at, int force) {
  engine::GameObject* model = engine.CreateObject(name);
  auto* animation = model->AddComponent<engine::Animation>();
  for (const char* suffix : {"_Idle_01", "_Hurt_01", "_Skill_01"})
    animation->AddClip(std::make_shared<engine::AnimationClip>(std::string("Ani_") + name + suffix, 1.f));
  engine.CreateObject("Body", model);
  model->GetTransform().SetPosition(at);
  auto* actor = model->AddComponent<OrvoActorCtrl>();
  // Reports success without touching the object, so this callback destroys or pools nothing.
  actor->SetReleaseFunc([](engine::GameObject*) { return true; });
  actor->Initialize(1, force);
  return actor;
}

void BM_TimelinesStepTogether(benchmark::State& state) {
  engine::Logger::SetConsole(false);
  BundleLoader::Install(std::make_unique<EffectBundle>());
  // The templates name their components by string, so the types are registered before anything is
  // instantiated from them.
  engine::RegisterWorldComponentTypes();
  engine::RegisterAnimComponentTypes();
  RegisterBattleComponentTypes();
  engine::ManualClock clock;
  engine::ManualWallClock wall;
  engine::Engine engine(clock, wall);
  engine.CreateObject(ManagerName::Game);
  engine.CreateObject(ManagerName::Game);
  auto* gm = AppFacade::Instance().AddManager<GameManager>(ManagerName::Game);
  gm->RegisterGameModule(ModuleName::Timeline, std::make_shared<TimelineModule>());
  // Each new object is parented to the previous one, giving the chain UICanvas, GUIRoot,
  // UI_Battle_Effects_Panel, Node_EffectsParent.
  engine::GameObject* node = engine.CreateObject("UICanvas");
  for (const char* name : {"GUIRoot", "UI_Battle_Effects_Panel", "Node_EffectsParent"})
    node = engine.CreateObject(name, node);
  // The pool receives the address of this local, so it has to stay alive for as long as the pool
  // spawns from it.
  engine::GameObjectTemplate timeline("Skill_Bench", nlohmann::json::parse(kTimeline));
  auto* pools = gm->FindGameModule<GameBase::PoolModule>(ModuleName::Pool);
  pools->CreatePool("Skill_Bench", &timeline, kTimelines, false, OrvoBattleEngine::GetSkillRoot(),
                    [](engine::GameObject* o) { o->GetComponent<OrvoCmtTimeLineCtrl>()->PreloadSync(); });
  std::vector<OrvoCmtTimeLineCtrl*> playing;
  for (int i = 0; i < kTimelines; ++i) {
    // Pairs stand 3 units apart along x, and each target is 8 units down z from its caster, the
    // same distance as in PlainTimeline.
    float x = static_cast<float>(i) * 3.f;
    OrvoActorCtrl* owner = MakeActor(engine, "Caster", {x, 0, 0}, 1);
    OrvoActorCtrl* target = MakeActor(engine, "Target", {x, 0, 8}, 2);
    playing.push_back(OrvoBattleEngine::PlayTimeLine("Skill_Bench", &owner->GetGameObject(), &target->GetGameObject(),
                                                     PlayTimeLineMode::DEFAULT_MODE));
  }
  std::vector<PlainTimeline> plain(kTimelines);
  // Start, end and kind of each command in kTimeline, row for row in the same order; a change to
  // one list needs the same change in the other. The return and the first track count as moves and
  // the rotations as turns, while clips, sounds and attached effects are kind 3.
  const std::vector<std::tuple<float, float, int>> windows = {
      {0, 1.5f, 3},    {0.6f, 0.9f, 3}, {1.6f, 1.8f, 3}, {0, 1.9f, 1},    {0.1f, 0.5f, 0}, {1.2f, 1.6f, 0},
      {0.5f, 0.9f, 1}, {0, 1.9f, 2},    {0.4f, 0.6f, 3}, {0.3f, 0.6f, 0}, {0.7f, 1.f, 3},  {0.6f, 0.9f, 3},
      {0.2f, 1.4f, 3}, {0.6f, 1.f, 3},  {1.f, 1.3f, 3},  {0.8f, 1.1f, 3}, {1.5f, 1.9f, 3}, {1.f, 1.4f, 1},
      {0.9f, 1.2f, 0}, {1.3f, 1.5f, 1}, {1.f, 1.5f, 2},  {1.1f, 1.3f, 3}};
  for (PlainTimeline& t : plain)
    for (auto [start, end, kind] : windows) t.commands.push_back({start, end, kind});

  // One timeline step: the clock moves before the engine does, twice by 1/60 s, which equals one
  // frame at 30 per second.
  auto ours = [&] {
    for (int frame = 0; frame < 2; ++frame) {
      clock.Advance(kDt);
      engine.Step(kDt);
    }
  };
  // Matches the same span of time: one window update, then two frames of continuous work.
  auto baseline = [&] {
    for (PlainTimeline& t : plain) StepPlain(t);
    for (int frame = 0; frame < 2; ++frame)
      for (PlainTimeline& t : plain) FramePlain(t, static_cast<float>(kDt));
  };
  for (int warm = 0; warm < 240; ++warm) ours();  // four loops: every pool and list has grown
  state.counters["allocs_per_step"] = RunSideBySide(state, ours, baseline);
  // A count below 200 means some timelines stopped early and the measured time covers less work
  // than intended.
  int stillPlaying = 0;
  for (OrvoCmtTimeLineCtrl* ctrl : playing) stillPlaying += ctrl->IsPlaying() ? 1 : 0;
  state.counters["timelines"] = stillPlaying;
  // Makes the plain records observable, so the optimizer cannot drop the baseline's work as
  // unused.
  benchmark::DoNotOptimize(plain.data());
  BundleLoader::Install(nullptr);
}
BENCHMARK(BM_TimelinesStepTogether)->Unit(benchmark::kMicrosecond);

}  // namespace
