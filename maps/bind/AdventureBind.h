#pragma once

struct lua_State;

// The adventure stage (AdventureLevelCtrl).
void BindAdventureStage(lua_State* L);
