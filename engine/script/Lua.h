#pragma once

// LuaJIT 2.1's C API (Lua 5.1), with C++ linkage guards.
#include <lua.hpp>
