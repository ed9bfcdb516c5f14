#pragma once

#include "engine/script/Lua.h"

// Binds the game manager (Lumbra.GameManager), the frame's pools, resource layer, panels and input helpers for scripts:
// GameBase.PoolCtrl (with the delegate type PoolCtrl.ReleaseFunc), GameBase.GameObjectPool, GameObjectTemplate,
// PoolRootType, ResourceManager, PanelManager, DelayLuaFun, GestraForLua and DelayTimeRemove.
void BindFrameServices(lua_State* L);
