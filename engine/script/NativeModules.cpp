/*
 * Offers native modules to scripts by two routes. Preload only registers an opener, which runs at
 * the first require of that name; OpenLoaded runs it at once and stores the result where require
 * looks first.
 */
#include "engine/script/NativeModules.h"

#include "engine/script/StackCheck.h"
#include "engine/script/modules/Modules.h"

extern "C" {
int luaopen_lpeg(lua_State* L);
int luaopen_bit(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
}

namespace engine {
namespace {

void Preload(lua_State* L, const char* name, lua_CFunction open) {
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "preload");
  lua_pushcfunction(L, open);
  // Pops the function, leaving `package` and `preload` for the final pop.
  lua_setfield(L, -2, name);
  lua_pop(L, 2);
}

void OpenLoaded(lua_State* L, const char* name, lua_CFunction open) {
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "loaded");
  lua_pushcfunction(L, open);
  lua_pushstring(L, name);
  // The opener gets the module name as its argument, as under require, and exactly one result is
  // kept for `loaded`.
  lua_call(L, 1, 1);
  lua_setfield(L, -2, name);
  lua_pop(L, 2);
}

}  // namespace

void OpenNativeModules(lua_State* L) {
  script::modules::RouteProtobufLog();
  Preload(L, "pb", &script::Checked<&script::modules::OpenPb>);
  Preload(L, "sproto.core", &script::Checked<&script::modules::OpenSprotoCore>);
  Preload(L, "protobuf.c", &script::Checked<&script::modules::OpenProtobufC>);
  Preload(L, "lpeg", &luaopen_lpeg);
  Preload(L, "bit", &luaopen_bit);
  Preload(L, "socket.core", &luaopen_socket_core);
  OpenLoaded(L, "cjson", &luaopen_cjson);
  OpenLoaded(L, "cjson.safe", &luaopen_cjson_safe);
}

}  // namespace engine
