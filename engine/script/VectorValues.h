/*
 * Converts the engine's vectors, rotations and colours to and from Lua tables through two small
 * field helpers. Push builds a new table and Get copies the numbers out, so a later change on one
 * side does not reach the other. Is accepts any table, so it cannot tell these types apart when
 * overloads are chosen.
 */
#pragma once

// Vectors and rotations cross the binding as tables with number fields {x, y}, {x, y, z} (and w for a
// rotation); a missing field reads 0 (w reads 1). Colours likewise as {r, g, b, a}. Include before any
// binding that uses them.

#include "engine/math/Math.h"
#include "engine/script/Stack.h"

#include <cmath>

namespace engine::script {

namespace detail {

// Goes by lua_isnumber, so the string "2" reads as 2, while true or a missing field gives the
// fallback. The stack height is the same afterwards.
inline float FieldOr(lua_State* L, int table, const char* key, float fallback) {
  lua_getfield(L, table, key);
  float v = lua_isnumber(L, -1) ? static_cast<float>(lua_tonumber(L, -1)) : fallback;
  lua_pop(L, 1);
  return v;
}

// Expects the table on top of the stack; once the number is pushed, the table is at -2.
inline void SetField(lua_State* L, const char* key, float v) {
  lua_pushnumber(L, static_cast<lua_Number>(v));
  lua_setfield(L, -2, key);
}

}  // namespace detail

template <>
struct Stack<engine::Vector2> {
  static int Push(lua_State* L, const engine::Vector2& v) {
    lua_createtable(L, 0, 2);
    detail::SetField(L, "x", v.x);
    detail::SetField(L, "y", v.y);
    return 1;
  }
  static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
  static engine::Vector2 Get(lua_State* L, int i) {
    if (!lua_istable(L, i)) ThrowTypeError(L, i, "table {x, y}");
    // The copy gives the table an absolute index, so `i` may also be relative, such as -1. The
    // type check comes first, so a refusal leaves nothing extra behind.
    lua_pushvalue(L, i);
    int t = lua_gettop(L);
    engine::Vector2 v(detail::FieldOr(L, t, "x", 0), detail::FieldOr(L, t, "y", 0));
    lua_pop(L, 1);
    return v;
  }
};

template <>
struct Stack<engine::Vector3> {
  static int Push(lua_State* L, const engine::Vector3& v) {
    lua_createtable(L, 0, 3);
    detail::SetField(L, "x", v.x);
    detail::SetField(L, "y", v.y);
    detail::SetField(L, "z", v.z);
    return 1;
  }
  static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
  // Fields are read by name only: {x = 3} gives (3, 0, 0), but the positional {1, 2, 3} gives all
  // zeros.
  static engine::Vector3 Get(lua_State* L, int i) {
    if (!lua_istable(L, i)) ThrowTypeError(L, i, "table {x, y, z}");
    lua_pushvalue(L, i);
    int t = lua_gettop(L);
    engine::Vector3 v(detail::FieldOr(L, t, "x", 0), detail::FieldOr(L, t, "y", 0), detail::FieldOr(L, t, "z", 0));
    lua_pop(L, 1);
    return v;
  }
};

template <>
struct Stack<engine::Quaternion> {
  static int Push(lua_State* L, const engine::Quaternion& q) {
    lua_createtable(L, 0, 4);
    detail::SetField(L, "x", q.x);
    detail::SetField(L, "y", q.y);
    detail::SetField(L, "z", q.z);
    detail::SetField(L, "w", q.w);
    return 1;
  }
  static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
  static engine::Quaternion Get(lua_State* L, int i) {
    if (!lua_istable(L, i)) ThrowTypeError(L, i, "table {x, y, z, w}");
    lua_pushvalue(L, i);
    int t = lua_gettop(L);
    // The constructor takes w first. An empty table therefore reads as w 1 and the rest 0, the
    // identity.
    engine::Quaternion q(detail::FieldOr(L, t, "w", 1), detail::FieldOr(L, t, "x", 0), detail::FieldOr(L, t, "y", 0),
                         detail::FieldOr(L, t, "z", 0));
    lua_pop(L, 1);
    float length = glm::length(q);
    // Scripts may pass unnormalised rotations: {w = 2} has length 2 and comes out as w 1. A zero,
    // infinite or NaN length cannot be divided by and gives the identity.
    return length > 0.f && std::isfinite(length) ? q / length : engine::math::Identity();
  }
};

// Colours as tables {r, g, b, a} (a missing channel reads 0, alpha 1).
template <>
struct Stack<engine::Color> {
  static int Push(lua_State* L, const engine::Color& c) {
    lua_createtable(L, 0, 4);
    detail::SetField(L, "r", c.r);
    detail::SetField(L, "g", c.g);
    detail::SetField(L, "b", c.b);
    detail::SetField(L, "a", c.a);
    return 1;
  }
  static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
  static engine::Color Get(lua_State* L, int i) {
    if (!lua_istable(L, i)) ThrowTypeError(L, i, "table {r, g, b, a}");
    lua_pushvalue(L, i);
    int t = lua_gettop(L);
    // {r = 1} reads as opaque red, and channels are not clamped here.
    engine::Color c{detail::FieldOr(L, t, "r", 0), detail::FieldOr(L, t, "g", 0), detail::FieldOr(L, t, "b", 0),
                    detail::FieldOr(L, t, "a", 1)};
    lua_pop(L, 1);
    return c;
  }
};

}  // namespace engine::script
