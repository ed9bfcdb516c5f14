#pragma once

#include "engine/core/Log.h"
#include "engine/script/LuaState.h"
#include "engine/script/ScriptLooper.h"
#include "frame/Base.h"
#include "frame/LuaLoader.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The script host's manager: the one Lua state with the native modules and bound classes, the entry
// scripts, and the frame's calls into scripts. Script errors of files, chunks and the start sequence are
// raised to the caller as engine::ScriptError; named calls log them and return nothing.
class LuaManager : public Manager {
 public:
  std::unique_ptr<engine::LuaState> lua;  // empty before InitStart and after Close
  std::shared_ptr<LuaLoader> loader;
  engine::Ref<engine::ScriptLooper> loop;
  engine::LuaRef profiler;  // the profiler module while attached

  // Creates and starts the state: reader, native modules, bindings, constants chunk, "Main.lua" and its
  // global Main, then the looper. Raises the first script error (the state stays open for a retry's Close).
  void InitStart();
  // Runs the script file; a load or run error is raised. Nothing without a state.
  void DoFile(const std::string& filename);
  // require(filename); errors are raised. Nothing without a state.
  void Require(const std::string& filename);
  // Calls a global function by dotted name: nothing without a state, for a missing function (not logged)
  // and on an error (logged once with its traceback); otherwise its results.
  template <class... A>
  std::optional<engine::LuaValues> CallFunction(const engine::ScriptName& funcName, const A&... args) {
    return Guarded<std::optional<engine::LuaValues>>(
        [&](engine::LuaState& state) { return state.Call(funcName, args...); });
  }
  // The same for a caller that takes one value: the first result (nil when there is none), read in place.
  template <class... A>
  std::optional<engine::LuaValue> CallFunctionFirst(const engine::ScriptName& funcName, const A&... args) {
    return Guarded<std::optional<engine::LuaValue>>(
        [&](engine::LuaState& state) { return state.CallFirst(funcName, args...); });
  }
  // The same for a caller that ignores the results (none are read): false when nothing was called or the
  // function raised an error (logged).
  template <class... A>
  bool CallFunctionNoResults(const engine::ScriptName& funcName, const A&... args) {
    return Guarded<bool>([&](engine::LuaState& state) { return state.CallNoResults(funcName, args...); });
  }
  // Runs `cmd` as a chunk named "LuaState" when a state exists; errors are raised.
  void DoString(const std::string& cmd);
  void LuaGC();
  // Destroys the looper, disposes the state, forgets the loader. Idempotent.
  void Close();
  // Requires the profiler module "ScriptProfiler" and calls its "start" with itself, once until detached.
  void AttachProfiler();
  // Calls "stop" the same way and releases the module.
  void DetachProfiler();

  // The client-constants chunk: eight lines with both optional switches off, each ended by "\n".
  static std::string ClientConstants(bool gmView, bool internalPay, bool giftCenter);

 protected:
  void OnDestroy() override { Close(); }

 private:
  // What `call` gives on the state; R() without a state and on an error (logged with its traceback).
  template <class R, class F>
  R Guarded(F&& call) {
    if (!lua) return R();
    try {
      return call(*lua);
    } catch (const std::exception& e) {
      engine::LogError(std::string_view(e.what()));
      return R();
    }
  }
  void CallProfiler(const char* function);
};
