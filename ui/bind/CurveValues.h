/*
 * Copies curves by value between C++ and Lua: Push() builds a fresh table of tables and Get() a
 * fresh curve, so a later change on one side does not reach the other.
 */
#pragma once

// A curve crosses the binding as an array of key tables {time, value, inTangent, outTangent}; missing
// fields read 0.

#include "engine/anim/AnimationCurve.h"
#include "engine/script/Stack.h"
#include "engine/script/VectorValues.h"

#include <vector>

namespace engine::script {

template <>
struct Stack<engine::AnimationCurve> {
  static int Push(lua_State* L, const engine::AnimationCurve& c) {
    const std::vector<engine::Keyframe>& keys = c.Keys();
    lua_createtable(L, static_cast<int>(keys.size()), 0);
    for (size_t k = 0; k < keys.size(); ++k) {
      lua_createtable(L, 0, 4);
      detail::SetField(L, "time", keys[k].time);
      detail::SetField(L, "value", keys[k].value);
      detail::SetField(L, "inTangent", keys[k].inTangent);
      detail::SetField(L, "outTangent", keys[k].outTangent);
      lua_rawseti(L, -2, static_cast<int>(k + 1));
    }
    return 1;
  }
  // Accepts any table; the keys themselves are looked at only in Get().
  static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
  static engine::AnimationCurve Get(lua_State* L, int i) {
    if (!lua_istable(L, i)) ThrowTypeError(L, i, "array of keys {time, value, inTangent, outTangent}");
    // Made absolute because the pushes below shift negative indices: with five values on the
    // stack, -1 becomes 5.
    if (i < 0) i = lua_gettop(L) + i + 1;
    std::vector<engine::Keyframe> keys;
    for (int k = 1;; ++k) {
      lua_rawgeti(L, i, k);
      // The first entry that is not a table ends the list, so {k1, k2, nil, k4} gives two keys and
      // an empty table a curve without keys.
      if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        break;
      }
      const int t = lua_gettop(L);
      keys.push_back({detail::FieldOr(L, t, "time", 0), detail::FieldOr(L, t, "value", 0),
                      detail::FieldOr(L, t, "inTangent", 0), detail::FieldOr(L, t, "outTangent", 0)});
      lua_pop(L, 1);
    }
    return engine::AnimationCurve(std::move(keys));
  }
};

}  // namespace engine::script
