#pragma once

struct lua_State;

// The story classes for scripts: the dialogue player with its actions and step infos, the typewriter text.
void BindStory(lua_State* L);
