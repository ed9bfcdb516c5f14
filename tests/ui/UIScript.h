/*
 * Lets a test publish engine objects as Lua globals, run chunks against them and read results back
 * from globals, which persist between runs while a chunk's locals do not.
 */
#pragma once

#include "engine/script/Bind.h"
#include "engine/script/EngineBindings.h"
#include "engine/script/LuaState.h"
#include "ui/bind/UIBind.h"

#include <string>

// A started script state with the engine's and the UI toolkit's bindings.
struct UIScript {
  engine::LuaState lua;
  UIScript() {
    lua.Start();
    engine::script::BindEngineClasses(lua.L());
    BindUI(lua.L());
  }
  template <class T>
  void SetGlobal(const char* name, T* object) {
    engine::script::Push(lua.L(), object);
    lua_setglobal(lua.L(), name);
  }
  void Run(const std::string& chunk) { lua.DoString(chunk, "test"); }
  // The global function `global` (empty when it is none).
  engine::LuaFunction Function(const char* global) {
    lua_getglobal(lua.L(), global);
    engine::LuaFunction f(engine::LuaRef(lua.L(), -1));
    lua_pop(lua.L(), 1);
    return f;
  }
  // An unset or non-numeric global reads as 0, the same as a real 0.
  double Number(const char* global) {
    lua_getglobal(lua.L(), global);
    double v = lua_tonumber(lua.L(), -1);
    lua_pop(lua.L(), 1);
    return v;
  }
  std::string String(const char* global) {
    lua_getglobal(lua.L(), global);
    const char* s = lua_tostring(lua.L(), -1);
    // Copied before the pop, as Lua guarantees the characters only while the value is on the
    // stack; nil and booleans give an empty string.
    std::string out = s ? s : "";
    lua_pop(lua.L(), 1);
    return out;
  }
};
