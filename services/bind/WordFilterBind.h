#pragma once

#include "engine/script/Lua.h"

// Adds the word-filter members of Lumbra.LuaHelper (the frame's script facade, which cannot reach this
// folder): HasFilterWord, FilterWord and IsValidName. Script texts are UTF-8; the filter counts UTF-16 units.
void BindWordFilter(lua_State* L);
