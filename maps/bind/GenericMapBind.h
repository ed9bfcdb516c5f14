#pragma once

struct lua_State;

// The map scenes without a population: GenericMapSceneCtrl.
void BindGenericMap(lua_State* L);
