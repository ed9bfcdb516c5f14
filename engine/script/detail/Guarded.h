#pragma once

#include "engine/script/Lua.h"

#include <exception>

namespace engine::script::detail {

// Runs `body` (returning its result count) for a lua_CFunction; a C++ exception it throws becomes a Lua
// error raised after the handler has finished, so no exception is in flight while Lua unwinds.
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

}  // namespace engine::script::detail
