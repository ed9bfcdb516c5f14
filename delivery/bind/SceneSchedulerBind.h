#pragma once

struct lua_State;

// The scene scheduler's script-facing operations as SceneSchedulerNative.
void BindSceneScheduler(lua_State* L);
