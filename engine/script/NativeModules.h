#pragma once

#include "engine/script/Lua.h"

namespace engine {

// Opens the native script modules, in this order: "pb", "sproto.core", "protobuf.c", "lpeg", "bit",
// "socket.core" (registered for require), then "cjson" and "cjson.safe" (opened and stored in
// package.loaded). lpeg, socket.core and cjson are Debian's Lua 5.1 modules, bit is LuaJIT's own; the
// protobuf and sproto codecs are ours (see modules/); libprotobuf's own log lines go to ours, at most ten
// per ten seconds. Leaves the stack as it found it.
void OpenNativeModules(lua_State* L);

}  // namespace engine
