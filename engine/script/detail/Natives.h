#pragma once

#include "engine/script/Lua.h"

#include <string>

namespace engine::script::detail {

// The binding runtime's registry entries and globals (IsNull, Delegate, the handle cache).
void InstallBindingRuntime(lua_State* L);
// The binding layer's script library; its chunk takes the routine natives table as its argument.
const std::string& LibrarySource();
void PushRoutineNatives(lua_State* L);
// Pushes a new table with weak keys ("k") or values ("v").
void NewWeakTable(lua_State* L, const char* mode);

}  // namespace engine::script::detail
