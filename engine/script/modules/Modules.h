#pragma once

#include "engine/script/Lua.h"

#include <exception>

namespace engine::script::modules {

int OpenPb(lua_State* L);
int OpenProtobufC(lua_State* L);
int OpenSprotoCore(lua_State* L);

// Runs `body`; a C++ exception it throws becomes a Lua error raised after the handler has finished.
template <class F>
int Guarded(lua_State* L, F&& body) {
  bool failed = false;
  int results = 0;
  try {
    results = body();
  } catch (const std::exception& e) {
    lua_pushstring(L, e.what());
    failed = true;
  }
  if (failed) return lua_error(L);
  return results;
}

}  // namespace engine::script::modules
