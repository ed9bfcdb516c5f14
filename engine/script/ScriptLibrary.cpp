/*
 * Supplies the Lua source of the beats, routine waits and profiler, and the native functions the
 * waits stand on. A wait in Lua hands its running coroutine to schedule and then yields; a C++
 * routine on the state's host component sits out the wait and resumes the coroutine, which may
 * schedule the next one. A registry table maps each waiting coroutine to its routine id, so that a
 * stop can find it. PushRoutineNatives has to run before any native is called, because it creates
 * that table.
 */
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/script/LuaState.h"
#include "engine/script/StackCheck.h"
#include "engine/script/detail/Guarded.h"
#include "engine/script/detail/Natives.h"

#include <string>

namespace engine::script::detail {
namespace {

// The script side of the beat events, the routine functions and the profiler module.
const char* const kLibrary = R"LUA(
local natives = ...

local Event = {}
Event.__index = Event

local function NewEvent(name)
  return setmetatable({ name = name, list = {}, firing = 0 }, Event)
end

-- Handlers added while the event fires run from the next fire on; removed ones stop at once.
function Event:Add(fn, obj)
  assert(type(fn) == "function", "Event:Add expects a function")
  self.list[#self.list + 1] = { fn, obj }
end

function Event:Remove(fn, obj)
  local list = self.list
  for i = 1, #list do
    local e = list[i]
    if e[1] == fn and e[2] == obj and not e.dead then
      e.dead = true
      if self.firing == 0 then table.remove(list, i) end
      return
    end
  end
end

function Event:Count()
  local n = 0
  for _, e in ipairs(self.list) do if not e.dead then n = n + 1 end end
  return n
end

function Event:Fire(...)
  local list = self.list
  local n = #list
  self.firing = self.firing + 1
  for i = 1, n do
    local e = list[i]
    if not e.dead then
      if e[2] ~= nil then e[1](e[2], ...) else e[1](...) end
    end
  end
  self.firing = self.firing - 1
  if self.firing == 0 then
    for i = #list, 1, -1 do
      if list[i].dead then table.remove(list, i) end
    end
  end
end

FrameBeat = NewEvent("FrameBeat")
LateBeat = NewEvent("LateBeat")
FixedBeat = NewEvent("FixedBeat")

local schedule, resume, stop = natives.schedule, natives.resume, natives.stop

Routine = {}

function Routine.Start(fn, ...)
  local co = coroutine.create(fn)
  resume(co, ...)
  return co
end

local function wait(kind, seconds)
  local co = coroutine.running()
  if not co then error("Routine waits run only inside Routine.Start", 3) end
  schedule(co, kind, seconds or 0)
  return coroutine.yield()
end

function Routine.Yield() return wait(0) end
function Routine.WaitSeconds(seconds) return wait(1, seconds) end
function Routine.WaitFixedStep() return wait(2) end
function Routine.WaitEndOfFrame() return wait(3) end
function Routine.Stop(co) if co then stop(co) end end

-- Counts calls per function while started; report() lists the busiest.
package.preload["ScriptProfiler"] = function()
  local M = { counts = {}, running = false }
  function M.start(self)
    self.counts = {}
    self.running = true
    local counts = self.counts
    debug.sethook(function()
      local info = debug.getinfo(2, "nS")
      if info then
        local key = (info.name or "?") .. " " .. info.short_src .. ":" .. (info.linedefined or 0)
        counts[key] = (counts[key] or 0) + 1
      end
    end, "c")
  end
  function M.stop(self)
    debug.sethook()
    self.running = false
  end
  function M.report(self, top)
    local rows = {}
    for k, v in pairs(self.counts) do rows[#rows + 1] = { k, v } end
    table.sort(rows, function(a, b) return a[2] > b[2] end)
    local out = {}
    for i = 1, math.min(top or 20, #rows) do out[#out + 1] = rows[i][2] .. "\t" .. rows[i][1] end
    return table.concat(out, "\n")
  end
  return M
end
)LUA";

// Only the address counts: as light userdata it is the registry key of the coroutine-to-id table.
char kRoutineIdsKey;

// Resumes `co` with the `nargs` values on top of L; a script error comes out as ScriptError with the
// coroutine's traceback.
void ResumeThread(lua_State* L, lua_State* co, int nargs) {
  // Moving takes the arguments off L, so L is back at its height from before they were pushed.
  if (nargs > 0) lua_xmove(L, co, nargs);
  int rc = lua_resume(co, nargs);
  if (rc == 0 || rc == LUA_YIELD) {
    // Yielded or returned values are dropped, so nothing piles up on the coroutine's stack from
    // one wait to the next.
    lua_settop(co, 0);
    return;
  }
  // A failed lua_resume leaves the coroutine's stack unwound, so the traceback can still read its
  // frames. The message also lives there, which is why the stack is cleared only after the text
  // has been copied.
  const char* msg = lua_tostring(co, -1);
  luaL_traceback(L, co, msg ? msg : "(error object is not a string)", 0);
  std::string text = lua_tostring(L, -1);
  lua_pop(L, 1);
  lua_settop(co, 0);
  throw ScriptError(text);
}

// Takes the link and the coroutine reference by value, so both live in the routine's frame for the
// whole wait. The kinds match the numbers passed by wait() in the Lua source; 0 takes the default
// branch.
Routine WaitAndResume(std::shared_ptr<StateLink> link, LuaRef co, int kind, double seconds) {
  switch (kind) {
    case 1:
      co_await WaitSeconds(seconds);
      break;
    case 2: {
      // A named awaiter: GCC 12 destroys captures of temporaries inside a co_await expression twice.
      StateLink* raw = link.get();
      // Compares against the count at the start of the wait: with 7 seen, it ends at 8 or, if
      // several steps ran in between, at 9 or more. A null L ends it too, so the wait cannot
      // outlast the state.
      uint64_t seen = raw->fixedSteps;
      auto next = WaitUntil([raw, seen] { return !raw->L || raw->fixedSteps > seen; });
      co_await next;
      break;
    }
    case 3:
      co_await EndOfFrame();
      break;
    default:
      co_await NextFrame();
  }
  // Read again after the wait, since the state may have gone meanwhile; the null test comes first
  // so that the reference is not used without a state.
  lua_State* L = link->L;
  if (!L || co.Type() != LUA_TTHREAD) co_return;
  co.Push(L);
  lua_State* thread = lua_tothread(L, -1);
  // The pointer stays valid after the pop because `co` still references the thread.
  lua_pop(L, 1);
  ResumeThread(L, thread, 0);
}

int Resume(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTHREAD);
  lua_State* co = lua_tothread(L, 1);
  return Guarded(L, [&] {
    // Copies go to the routine, so the caller's arguments stay where they were.
    int n = lua_gettop(L) - 1;
    for (int i = 2; i <= n + 1; ++i) lua_pushvalue(L, i);
    // With two arguments, indices 2 and 3 were copied and ResumeThread moves both copies away,
    // leaving the height that Checked expects for 0 results.
    ResumeThread(L, co, n);
    return 0;
  });
}

// Called from the coroutine that is about to wait, before it yields; the resume must come after
// that yield, as a running coroutine cannot be resumed.
int Schedule(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTHREAD);
  int kind = static_cast<int>(luaL_checknumber(L, 2));
  double seconds = luaL_optnumber(L, 3, 0);
  LuaState* state = LuaState::From(L);
  Component* host = state ? state->RoutineHost() : nullptr;
  if (!host) return luaL_error(L, "script routines have no host component");
  RoutineId id = 0;
  Guarded(L, [&] {
    id = host->StartRoutine(WaitAndResume(state->Link(), LuaRef(L, 1), kind, seconds));
    return 0;
  });
  // The id is still 0 when no routine was started, so nothing gets tracked or recorded.
  if (id == 0) return luaL_error(L, "script routine not started: its host is inactive");
  state->TrackRoutine(id);
  lua_pushlightuserdata(L, &kRoutineIdsKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  // Each new wait overwrites the coroutine's entry: after waits with ids 5 and 6, a stop reaches
  // 6.
  lua_pushvalue(L, 1);
  lua_pushnumber(L, static_cast<lua_Number>(id));
  lua_rawset(L, -3);
  lua_pop(L, 1);
  return 0;
}

// Cancels the pending wait, not the coroutine itself, which simply stays suspended with nothing
// left to resume it. Without an entry the lookup gives nil, which reads as id 0 and skips the
// cancel.
int Stop(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTHREAD);
  lua_pushlightuserdata(L, &kRoutineIdsKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  lua_pushvalue(L, 1);
  lua_rawget(L, -2);
  auto id = static_cast<RoutineId>(lua_tonumber(L, -1));
  LuaState* state = LuaState::From(L);
  if (id != 0 && state)
    if (Component* host = state->RoutineHost()) host->StopRoutine(id);
  lua_pushvalue(L, 1);
  lua_pushnil(L);
  // The stack holds table, id, coroutine, nil, so the table is at -4.
  lua_rawset(L, -4);
  lua_pop(L, 2);
  return 0;
}

}  // namespace

const std::string& LibrarySource() {
  static const std::string source = kLibrary;
  return source;
}

// Leaves the table of natives on top of the stack, for the library chunk to receive as its `...`.
// Weak keys let a finished coroutine be collected together with its id entry.
void PushRoutineNatives(lua_State* L) {
  lua_pushlightuserdata(L, &kRoutineIdsKey);
  NewWeakTable(L, "k");
  lua_rawset(L, LUA_REGISTRYINDEX);

  lua_createtable(L, 0, 3);
  lua_pushcfunction(L, &Checked<&Schedule>);
  lua_setfield(L, -2, "schedule");
  lua_pushcfunction(L, &Checked<&Resume>);
  lua_setfield(L, -2, "resume");
  lua_pushcfunction(L, &Checked<&Stop>);
  lua_setfield(L, -2, "stop");
}

}  // namespace engine::script::detail
