#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/script/LuaFunction.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The dotted global name of a script function: whole ("Game.OnInitOK") or as a module and a function in
// it ("A.B" and "f" name "A.B.f"). Views only: the caller keeps the characters alive for the call.
struct ScriptName {
  std::string_view module;  // read only when `inModule`
  std::string_view func;    // the whole name when not `inModule`
  bool inModule = false;

  ScriptName(std::string_view dotted) : func(dotted) {}
  ScriptName(const char* dotted) : func(dotted) {}
  ScriptName(const std::string& dotted) : func(dotted) {}
  ScriptName(std::string_view moduleName, std::string_view funcName)
      : module(moduleName), func(funcName), inModule(true) {}
};

// One Lua state with the standard libraries, the binding layer's globals and our file searcher:
//   print(...), Debug.Log/LogWarning/LogError(...)  write to the frame's log (print at log level)
//   IsNull(v)                                        true for nil and for handles of destroyed objects
//   Delegate(fn, self)                               a callback argument that calls fn(self, ...)
//   require / DoFile                                 read through ScriptFileReader::Current()
// After Start(), also the binding layer's script library: the beat events FrameBeat, LateBeat and
// FixedBeat (event:Add(fn, self), event:Remove(fn, self)), the routine functions Routine.Start(fn, ...),
// Routine.WaitSeconds(s), Routine.WaitFixedStep(), Routine.WaitEndOfFrame(), Routine.Yield() (one frame),
// Routine.Stop(co), run on the routine host component, and the profiler module "ScriptProfiler".
// Every run of script code is a protected call with a traceback; errors come out as ScriptError.
class LuaState {
 public:
  LuaState();
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  // The state; null after Close.
  lua_State* L() const { return L_; }
  // The LuaState that `L` (or one of its threads) belongs to; null for a state we did not make.
  static LuaState* From(lua_State* L);
  // Shared with the references into this state.
  const std::shared_ptr<script::detail::StateLink>& Link() const { return link_; }

  // Runs the binding layer's script library (above). Throws ScriptError.
  void Start();
  // Runs `chunk` named `chunkName`. Throws ScriptError on a load or run error; nothing after Close.
  void DoString(std::string_view chunk, const std::string& chunkName = "LuaState");
  // Loads and runs the script `name` through the current file reader. Throws ScriptError (a missing file
  // gives "cannot open <name>").
  void DoFile(const std::string& name);
  // require(name): the module's value (empty for nil, and after Close). Throws ScriptError.
  LuaRef Require(const std::string& name);

  // Calls a function by name under the traceback handler: nothing when any part of the name is missing
  // or the value is not a function (the lookups are raw, so a miss runs no script code) or the state is
  // closed; else its results. Throws ScriptError when it raises an error. The name is parsed once and
  // its parts kept as interned strings; the function itself is looked up on every call, so a script
  // that assigns a new one is heard at once. LuaValues arguments pass each of their values.
  template <class... A>
  std::optional<LuaValues> Call(const ScriptName& name, const A&... args) {
    // One return object, so the results are built in the caller's place and never moved; engaged from
    // the start, since the compiler zero-fills an empty optional whole.
    std::optional<LuaValues> results(std::in_place);
    int top = 0;
    if (int function = BeginCall(name, top)) {
      int n = PushArgs(top, args...);
      FinishCall(top, function, n, &*results);
    } else {
      results.reset();
    }
    return results;
  }
  // The same for a caller that takes one value: the first result alone, read in place with no container
  // (nil when the function returns none); nothing when the function is missing or the state is closed.
  // Throws ScriptError when it raises an error.
  template <class... A>
  std::optional<LuaValue> CallFirst(const ScriptName& name, const A&... args) {
    std::optional<LuaValue> result(std::in_place);
    int top = 0;
    if (BeginCall(name, top)) {
      int n = PushArgs(top, args...);
      FinishCallFirst(top, n, *result);
    } else {
      result.reset();
    }
    return result;
  }
  // The same for a caller that needs no results: false when the function is missing (or the state is
  // closed). Throws ScriptError when it raises an error.
  template <class... A>
  bool CallNoResults(const ScriptName& name, const A&... args) {
    int top = 0;
    int function = BeginCall(name, top);
    if (!function) return false;
    int n = PushArgs(top, args...);
    FinishCall(top, function, n, nullptr);
    return true;
  }

  // Full collection (released references first).
  void CollectGarbage();
  // The bytes the script heap holds now; 0 after Close.
  size_t HeapBytes() const;
  // Reclaims the references whose holders have dropped them.
  void CollectReleased();

  // The component the script routines run on; routines end when it is destroyed or the state closes.
  void SetRoutineHost(Component* host);
  Component* RoutineHost() const { return routineHost_.Get(); }
  // Called by the looper once per fixed-step beat; Routine.WaitFixedStep resumes on the next one.
  void CountFixedStep();
  // Remembers a running script routine so that Close stops it.
  void TrackRoutine(RoutineId id);

  // Stops the script routines, closes the state and turns every reference into it empty. Idempotent.
  void Close();

 private:
  class NameCache;

  void InstallGlobals();
  // A named call in two halves around the arguments. The first pushes the traceback handler (first, so
  // nothing is moved) and the function with the tables on its way, and gives the function's index; 0,
  // with the stack back at `top`, when it is missing.
  int BeginCall(const ScriptName& name, int& top);
  // Runs the call; its results go to `results` (none are kept when it is null). Leaves the stack at `top`.
  void FinishCall(int top, int function, int nargs, LuaValues* results);
  // The same keeping the first result alone, in `first`.
  void FinishCallFirst(int top, int nargs, LuaValue& first);
  // The protected call itself, `nresults` of its results left on the stack; an error is raised with the stack
  // back at `top`.
  void RunCall(int top, int nargs, int nresults);
  template <class... A>
  int PushArgs(int top, const A&... args) {
    try {
      return (0 + ... + script::Push(L_, args));
    } catch (...) {
      lua_settop(L_, top);
      throw;
    }
  }

  lua_State* L_ = nullptr;
  std::shared_ptr<script::detail::StateLink> link_;
  std::unique_ptr<NameCache> names_;
  Ref<Component> routineHost_;
  std::vector<RoutineId> routines_;
};

}  // namespace engine
