// Script-call overheads: the frame's named call (Util.CallMethod in its one-value and no-result forms) against
// a plain hand-written call doing the same work (each part of the name looked up, a traceback handler, the one
// number read off the stack), printed side by side with their ratio; and a bound method called from Lua against a
// hand-written lua_CFunction. Goals: named call <= 1.10x the hand-written one, bound method <= 1.15x hand-written.
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/script/Bind.h"
#include "engine/script/LuaState.h"
#include "engine/storage/Files.h"
#include "frame/AppFacade.h"
#include "frame/LuaManager.h"
#include "frame/Main.h"
#include "frame/BundleLoader.h"
#include "frame/StartUpCommand.h"
#include "frame/Util.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>

namespace {

const char* const kWork = R"(
Bench = { Inner = {} }
function Bench.Work(a, b)
  local s = 0
  for i = 1, 8 do s = s + a * i + b end
  return s
end
Bench.Inner.Work = Bench.Work
)";

// Serves Main.lua from a folder, as the bundle loader would.
class Scripts : public BundleLoader {
 public:
  explicit Scripts(std::string folder) : folder_(std::move(folder)) {}
  std::optional<std::vector<uint8_t>> LoadLua(const std::string& name) override {
    return engine::Files::ReadBytes(folder_ + "/" + name);
  }

 private:
  std::string folder_;
};

// The frame started with a script state holding Bench.Work.
struct ScriptedFrame {
  engine::ManualClock clock;
  engine::ManualWallClock wall;
  std::string folder = (std::filesystem::temp_directory_path() / "trivvets-script-bench").string();
  std::unique_ptr<engine::Engine> engine;
  LuaManager* lua = nullptr;

  ScriptedFrame() {
    engine::Logger::SetConsole(false);
    engine::Files::WriteText(folder + "/Main.lua", std::string(kWork) + "function Main() end");
    BundleLoader::Install(std::make_unique<Scripts>(folder));
    AppFacade::Instance().RegisterCommand("StartUp", CommandTypeOf<StartUpCommand>());
    engine = std::make_unique<engine::Engine>(clock, wall);
    engine->CreateObject(ManagerName::Game)->AddComponent<Main>();
    engine->Step(0);
    lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    lua->InitStart();
  }
  ~ScriptedFrame() {
    engine.reset();
    BundleLoader::Install(nullptr);
    engine::Files::DeleteRecursive(folder);
  }
};

// Times `ours` and `baseline` in alternating batches inside each iteration, so both run on the same
// machine state in one run; reports each per call ("ours_ns", "baseline_ns") and "ratio" = ours / baseline.
template <class Ours, class Baseline>
void SideBySide(benchmark::State& state, Ours ours, Baseline baseline) {
  using Clock = std::chrono::steady_clock;
  constexpr int kBatch = 200;
  Clock::duration oursTime{}, baselineTime{};
  double sum = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) sum += ours();
    auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) sum += baseline();
    auto t2 = Clock::now();
    oursTime += t1 - t0;
    baselineTime += t2 - t1;
  }
  benchmark::DoNotOptimize(sum);
  double calls = static_cast<double>(state.iterations()) * kBatch;
  auto ns = [](Clock::duration d) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
  };
  state.counters["ours_ns"] = ns(oursTime) / calls;
  state.counters["baseline_ns"] = ns(baselineTime) / calls;
  state.counters["ratio"] = ns(oursTime) / ns(baselineTime);
}

// The plain hand-written named call: each part of the name looked up, the call under a traceback handler
// (debug.traceback), and with `result` its one number read off the stack; without, no result kept.
struct HandCall {
  lua_State* L;
  int traceback;
  explicit HandCall(lua_State* state) : L(state) {
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    traceback = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
  }
  [[gnu::noinline]] double Call(std::initializer_list<const char*> path, bool result) const {
    int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, traceback);
    lua_getglobal(L, *path.begin());
    for (auto it = path.begin() + 1; it != path.end(); ++it) {
      lua_getfield(L, -1, *it);
      lua_remove(L, -2);
    }
    lua_pushnumber(L, 3);
    lua_pushnumber(L, 4);
    double v = 1;
    if (lua_pcall(L, 2, result ? 1 : 0, top + 1) != 0) v = -1;
    else if (result) v = lua_tonumber(L, -1);
    lua_settop(L, top);
    return v;
  }
};

// The frame's callers that take one value read it in place.
[[gnu::noinline]] double UtilCallOnce(const char* module) {
  return std::get<double>(*Lumbra::Util::CallMethodFirst(module, "Work", 3.0, 4.0));
}

[[gnu::noinline]] double UtilCallNoResultsOnce() {
  return Lumbra::Util::CallMethodNoResults("Bench", "Work", 3.0, 4.0) ? 1 : 0;
}

// Util.CallMethod("Bench", "Work", 3, 4) taking its one result against the hand-written call.
void BM_UtilCallMethod(benchmark::State& state) {
  ScriptedFrame frame;
  HandCall hand(frame.lua->lua->L());
  SideBySide(
      state, [] { return UtilCallOnce("Bench"); },
      [&] {
        return hand.Call({"Bench", "Work"}, true);
      });
}
BENCHMARK(BM_UtilCallMethod);

// A three-part name, "Bench.Inner" and "Work".
void BM_UtilCallMethodNested(benchmark::State& state) {
  ScriptedFrame frame;
  HandCall hand(frame.lua->lua->L());
  SideBySide(
      state, [] { return UtilCallOnce("Bench.Inner"); },
      [&] {
        return hand.Call({"Bench", "Inner", "Work"}, true);
      });
}
BENCHMARK(BM_UtilCallMethodNested);

// The frame's calls that ignore the result (Game.OnInitOK, behaviour hooks) against a pcall of no results.
void BM_UtilCallMethodNoResults(benchmark::State& state) {
  ScriptedFrame frame;
  HandCall hand(frame.lua->lua->L());
  SideBySide(
      state, [] { return UtilCallNoResultsOnce(); },
      [&] {
        return hand.Call({"Bench", "Work"}, false);
      });
}
BENCHMARK(BM_UtilCallMethodNoResults);

class Counter : public engine::Component {
 public:
  double total = 0;
  double Add(double a, double b) {
    total += a * b;
    return total;
  }
};

// The usual hand-written binding: a userdata holding the pointer, checked by its metatable.
int HandAdd(lua_State* L) {
  auto* self = *static_cast<Counter**>(luaL_checkudata(L, 1, "HandCounter"));
  double a = luaL_checknumber(L, 2);
  double b = luaL_checknumber(L, 3);
  lua_pushnumber(L, self->Add(a, b));
  return 1;
}

const char* const kLoop = "local o = ... for i = 1, 1000 do o:Add(i, 2) end";

void RunLoop(benchmark::State& state, lua_State* L, int loopRef, int objectRef) {
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, loopRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, objectRef);
    if (lua_pcall(L, 1, 0, 0) != 0) state.SkipWithError(lua_tostring(L, -1));
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

struct Counters {
  engine::ManualClock clock;
  engine::ManualWallClock wall;
  engine::Engine engine{clock, wall};
  engine::LuaState lua;
  Counter* counter = engine.CreateObject("counter")->AddComponent<Counter>();
  int loopRef = 0;
  Counters() {
    engine::Logger::SetConsole(false);
    luaL_loadstring(lua.L(), kLoop);
    loopRef = luaL_ref(lua.L(), LUA_REGISTRYINDEX);
  }
};

void BM_BoundMethod(benchmark::State& state) {
  Counters c;
  lua_State* L = c.lua.L();
  engine::script::Class<Counter>(L, "Counter").Method("Add", &Counter::Add);
  engine::script::Push(L, c.counter);
  int objectRef = luaL_ref(L, LUA_REGISTRYINDEX);
  RunLoop(state, L, c.loopRef, objectRef);
}
BENCHMARK(BM_BoundMethod);

void BM_HandWrittenMethod(benchmark::State& state) {
  Counters c;
  lua_State* L = c.lua.L();
  *static_cast<Counter**>(lua_newuserdata(L, sizeof(Counter*))) = c.counter;
  luaL_newmetatable(L, "HandCounter");
  lua_newtable(L);
  lua_pushcfunction(L, &HandAdd);
  lua_setfield(L, -2, "Add");
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  int objectRef = luaL_ref(L, LUA_REGISTRYINDEX);
  RunLoop(state, L, c.loopRef, objectRef);
}
BENCHMARK(BM_HandWrittenMethod);

}  // namespace
