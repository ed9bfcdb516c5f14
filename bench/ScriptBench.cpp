// Script-call overheads: the frame's named call (Util.CallMethod) against a raw lua_pcall of the same
// function, and a bound method called from Lua against a hand-written lua_CFunction doing the same work.
// Goals: named call <= 1.10x raw, bound method <= 1.15x hand-written.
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

#include <filesystem>

namespace {

const char* const kWork = R"(
Bench = {}
function Bench.Work(a, b)
  local s = 0
  for i = 1, 8 do s = s + a * i + b end
  return s
end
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

// One call each, out of line, so an instruction profiler can compare the two per call.
[[gnu::noinline]] double RawCallOnce(lua_State* L) {
  lua_getglobal(L, "Bench");
  lua_getfield(L, -1, "Work");
  lua_remove(L, -2);
  lua_pushnumber(L, 3);
  lua_pushnumber(L, 4);
  if (lua_pcall(L, 2, 1, 0) != 0) return -1;
  double v = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return v;
}

[[gnu::noinline]] double UtilCallOnce() {
  auto results = Lumbra::Util::CallMethod("Bench", "Work", 3.0, 4.0);
  return std::get<double>(results->front());
}

void BM_RawPcall(benchmark::State& state) {
  ScriptedFrame frame;
  lua_State* L = frame.lua->lua->L();
  double sum = 0;
  for (auto _ : state) sum += RawCallOnce(L);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RawPcall);

void BM_UtilCallMethod(benchmark::State& state) {
  ScriptedFrame frame;
  double sum = 0;
  for (auto _ : state) sum += UtilCallOnce();
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_UtilCallMethod);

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
