#pragma once

#include "engine/script/Bind.h"
#include "frame/GameManager.h"
#include "frame/GameModule.h"
#include "frame/LuaHelper.h"

#include <cstdint>
#include <stdexcept>
#include <string>

// The game manager's module registered as `Name`; without a game manager, or with a module of another
// type, it throws.
template <class M, const char* const& Name>
M& RegisteredModule() {
  GameManager* gm = Lumbra::LuaHelper::GetGameManager();
  if (!gm) throw std::logic_error(std::string("no game manager for the module ") + Name);
  return gm->GetGameModule<M>(Name);
}

// Game modules are no bound objects: a module reaches scripts as the class table of its registry name
// (`GameManager:GetGameModule(name)` hands that table out), whose statics run on the module that `Module`
// finds; `Module` throws (a script error) when there is none. A call through the table,
// `gm:GetGameModule("PoolModule"):OnUpdate()`, passes the table first and the binding drops it; any other
// argument count than the operation takes is a script error.
template <class M, M& (*Module)()>
class GameModuleTable {
 public:
  // An operation of the module as a static of its table, callable through the table or as M.Op(…).
  template <auto F>
  static int Call(lua_State* L) {
    return engine::script::detail::WithoutClassTable<M, &engine::script::detail::ExactCount<F>>(L);
  }

  // Adds the module's hooks to its table (declared by the caller as `Class<M>(L, name)`, which adds the
  // module's own members).
  static engine::script::Class<M>& AddHooks(engine::script::Class<M>& table) {
    return table.StaticRaw("OnStart", &Call<&OnStart>)
        .StaticRaw("OnUpdate", &Call<&OnUpdate>)
        .StaticRaw("OnScaledFixedUpdate", &Call<&OnScaledFixedUpdate>)
        .StaticRaw("OnUnscaledFixedUpdate", &Call<&OnUnscaledFixedUpdate>)
        .StaticRaw("OnLateUpdate", &Call<&OnLateUpdate>)
        .StaticRaw("Close", &Call<&Close>);
  }

 private:
  // Through the base, so the module's own overloads (a script timer's OnUpdate(now)) do not hide a hook.
  static GameModule& Hooks() { return Module(); }
  static void OnStart() { Hooks().OnStart(); }
  static void OnUpdate() { Hooks().OnUpdate(); }
  static void OnScaledFixedUpdate(uint64_t frame) { Hooks().OnScaledFixedUpdate(frame); }
  static void OnUnscaledFixedUpdate(uint64_t frame) { Hooks().OnUnscaledFixedUpdate(frame); }
  static void OnLateUpdate() { Hooks().OnLateUpdate(); }
  static void Close() { Hooks().Close(); }
};
