#pragma once

// A variable-size list's entry crosses the binding as a table {index, itemSize = {x, y}, ItemPoolCtrl}
// (the live row's handle, or nil); missing fields read 0 / nil.

#include "engine/script/Stack.h"
#include "engine/script/VectorValues.h"
#include "frame/PoolCtrl.h"
#include "ui/UIDiffSizeWarpContent.h"

namespace engine::script {

template <>
struct Stack<ListItemData> {
  static int Push(lua_State* L, const ListItemData& e) {
    lua_createtable(L, 0, 3);
    lua_pushnumber(L, e.index);
    lua_setfield(L, -2, "index");
    Stack<engine::Vector2>::Push(L, e.itemSize);
    lua_setfield(L, -2, "itemSize");
    Stack<GameBase::PoolCtrl*>::Push(L, e.ItemPoolCtrl.Get());
    lua_setfield(L, -2, "ItemPoolCtrl");
    return 1;
  }
  static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
  static ListItemData Get(lua_State* L, int i) {
    if (!lua_istable(L, i)) ThrowTypeError(L, i, "table {index, itemSize, ItemPoolCtrl}");
    if (i < 0) i = lua_gettop(L) + i + 1;
    ListItemData e;
    lua_getfield(L, i, "index");
    e.index = lua_isnumber(L, -1) ? static_cast<int>(lua_tonumber(L, -1)) : 0;
    lua_getfield(L, i, "itemSize");
    if (lua_istable(L, -1)) e.itemSize = Stack<engine::Vector2>::Get(L, -1);
    lua_getfield(L, i, "ItemPoolCtrl");
    e.ItemPoolCtrl = Stack<GameBase::PoolCtrl*>::Get(L, -1);
    lua_pop(L, 3);
    return e;
  }
};

}  // namespace engine::script
