#include "engine/script/Lua.h"
#include "engine/script/Stack.h"

#include <new>

namespace engine::script::detail {

namespace {

char kSharedKey;
char kOwnerMetaKey;

struct Owner {
  std::shared_ptr<const void> object;
};

int OwnerGc(lua_State* L) {
  auto* owner = static_cast<Owner*>(lua_touserdata(L, 1));
  if (owner) owner->~Owner();
  return 0;
}

// Pushes the registry table `key`, made on first use (weak keys when `weakKeys`).
void PushTable(lua_State* L, char* key, bool weakKeys) {
  lua_pushlightuserdata(L, key);
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_isnil(L, -1)) return;
  lua_pop(L, 1);
  lua_newtable(L);
  if (weakKeys) {
    lua_createtable(L, 0, 1);
    lua_pushstring(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
  } else {
    lua_pushcfunction(L, &OwnerGc);
    lua_setfield(L, -2, "__gc");
  }
  lua_pushlightuserdata(L, key);
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

}  // namespace

// The handle keys a weak table whose value holds the shared pointer, so the share goes with the handle.
void ShareWithHandle(lua_State* L, std::shared_ptr<const void> object) {
  int handle = lua_gettop(L);
  if (!lua_isuserdata(L, handle)) return;
  PushTable(L, &kSharedKey, true);
  lua_pushvalue(L, handle);
  new (lua_newuserdata(L, sizeof(Owner))) Owner{std::move(object)};
  PushTable(L, &kOwnerMetaKey, false);
  lua_setmetatable(L, -2);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

}  // namespace engine::script::detail
