#pragma once

#include "engine/script/Bind.h"
#include "engine/script/LuaState.h"
#include "tests/support/EngineFixture.h"

#include <string>

namespace testing_support {

// An engine on a manual clock with one Lua state (library started); Run() executes a chunk and fails the
// test with the script's message when it raises.
class ScriptFixture : public EngineFixture {
 protected:
  ScriptFixture() { lua_.Start(); }

  lua_State* L() { return lua_.L(); }
  void Run(const std::string& chunk) {
    try {
      lua_.DoString(chunk, "test");
    } catch (const engine::ScriptError& e) {
      ADD_FAILURE() << e.what();
    }
  }
  // The error text of a chunk that must fail ("" when it did not).
  std::string RunError(const std::string& chunk) {
    try {
      lua_.DoString(chunk, "test");
    } catch (const engine::ScriptError& e) {
      return e.what();
    }
    return "";
  }
  double Number(const char* global) {
    lua_getglobal(L(), global);
    double v = lua_tonumber(L(), -1);
    lua_pop(L(), 1);
    return v;
  }
  std::string String(const char* global) {
    lua_getglobal(L(), global);
    size_t n = 0;
    const char* s = lua_tolstring(L(), -1, &n);
    std::string v = s ? std::string(s, n) : "<nil>";
    lua_pop(L(), 1);
    return v;
  }

  engine::LuaState lua_;
};

}  // namespace testing_support
