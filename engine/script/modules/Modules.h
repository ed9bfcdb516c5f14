#pragma once

#include "engine/script/Lua.h"
#include "engine/script/StackCheck.h"
#include "engine/script/detail/Guarded.h"

namespace engine::script::modules {

int OpenPb(lua_State* L);
int OpenProtobufC(lua_State* L);
int OpenSprotoCore(lua_State* L);
// Sends libprotobuf's own log lines to ours, rate-limited (process-wide, once).
void RouteProtobufLog();

using detail::Guarded;
using script::Checked;

}  // namespace engine::script::modules
