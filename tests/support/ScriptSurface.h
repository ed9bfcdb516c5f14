#pragma once

// Checks names a script reaches on bound classes without calling them. Each probe is "Path kind Name...":
// `m` an instance method, `r` a readable instance property or field, `w` a readable and writable one,
// `s` a static function or static property, `sw` a writable static property, `e` an enumeration value;
// Path may name a namespace ("Lumbra.LuaHelper"); one probe lists any number of names of one kind.

#include "engine/script/Lua.h"

#include <initializer_list>
#include <string>

namespace testing_support {

// The missing names as "Path kind Name", joined by "; " (empty when all are there).
inline std::string MissingScriptNames(lua_State* L, std::initializer_list<const char*> probes) {
  static const char* const kCheck = R"(
    local probes = ...
    local registry = debug.getregistry()
    local missing = {}
    local function has(t, slot, name)
      local names = t and rawget(t, slot)
      return names ~= nil and rawget(names, name) ~= nil
    end
    for _, probe in ipairs(probes) do
      local path, kind, names = probe:match("^([%w_.]+) (%a+) (.+)$")
      local cls = _G
      for part in (path or ""):gmatch("[^.]+") do cls = type(cls) == "table" and rawget(cls, part) or nil end
      local meta = type(cls) == "table" and getmetatable(cls) or nil
      local info = meta and rawget(meta, ".info")
      local instance = info and registry[info]
      for name in (names or probe):gmatch("[%w_]+") do
        local ok = false
        if type(cls) == "table" then
          if kind == "e" then ok = type(rawget(cls, name)) == "number"
          elseif kind == "m" then ok = has(instance, ".methods", name)
          elseif kind == "r" then ok = has(instance, ".get", name)
          elseif kind == "w" then ok = has(instance, ".get", name) and has(instance, ".set", name)
          elseif kind == "s" then ok = rawget(cls, name) ~= nil or has(meta, ".get", name)
          elseif kind == "sw" then ok = has(meta, ".get", name) and has(meta, ".set", name)
          end
        end
        if not ok then missing[#missing + 1] = (path or "?") .. " " .. (kind or "?") .. " " .. name end
      end
    end
    return table.concat(missing, "; ")
  )";
  if (luaL_loadstring(L, kCheck) != 0) {
    std::string error = lua_tostring(L, -1);
    lua_pop(L, 1);
    return "probe chunk: " + error;
  }
  lua_createtable(L, static_cast<int>(probes.size()), 0);
  int i = 0;
  for (const char* probe : probes) {
    lua_pushstring(L, probe);
    lua_rawseti(L, -2, ++i);
  }
  if (lua_pcall(L, 1, 1, 0) != 0) {
    std::string error = lua_tostring(L, -1);
    lua_pop(L, 1);
    return "probe run: " + error;
  }
  std::string missing = lua_tostring(L, -1);
  lua_pop(L, 1);
  return missing;
}

}  // namespace testing_support
