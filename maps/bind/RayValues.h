#pragma once

// Rays and ray hits cross the binding as tables: a ray {origin = {x, y, z}, direction = {x, y, z}}, a hit
// {collider = <Collider>, point = {x, y, z}, distance = n}. A hit without a live collider is refused (the
// call fails with a bad-argument error), so a click step never reads one. Include before any binding that
// uses them.

#include "engine/script/VectorValues.h"
#include "engine/world/Physics.h"

namespace engine::script {

template <>
struct Stack<engine::Ray> {
  static int Push(lua_State* L, const engine::Ray& ray) {
    lua_createtable(L, 0, 2);
    Stack<engine::Vector3>::Push(L, ray.origin);
    lua_setfield(L, -2, "origin");
    Stack<engine::Vector3>::Push(L, ray.direction);
    lua_setfield(L, -2, "direction");
    return 1;
  }
  static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
  static engine::Ray Get(lua_State* L, int i) {
    if (!lua_istable(L, i)) ThrowTypeError(L, i, "table {origin, direction}");
    engine::Ray ray;
    lua_getfield(L, i, "origin");
    if (!lua_isnil(L, -1)) ray.origin = Stack<engine::Vector3>::Get(L, lua_gettop(L));
    lua_pop(L, 1);
    lua_getfield(L, i, "direction");
    if (!lua_isnil(L, -1)) ray.direction = Stack<engine::Vector3>::Get(L, lua_gettop(L));
    lua_pop(L, 1);
    if (glm::dot(ray.direction, ray.direction) < 1e-12f) throw ArgError(i, "ray without a direction");
    ray.direction = glm::normalize(ray.direction);
    return ray;
  }
};

template <>
struct Stack<engine::RaycastHit> {
  static int Push(lua_State* L, const engine::RaycastHit& hit) {
    lua_createtable(L, 0, 3);
    Stack<engine::Collider*>::Push(L, hit.collider);
    lua_setfield(L, -2, "collider");
    Stack<engine::Vector3>::Push(L, hit.point);
    lua_setfield(L, -2, "point");
    lua_pushnumber(L, static_cast<lua_Number>(hit.distance));
    lua_setfield(L, -2, "distance");
    return 1;
  }
  static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
  static engine::RaycastHit Get(lua_State* L, int i) {
    if (!lua_istable(L, i)) ThrowTypeError(L, i, "table {collider, point, distance}");
    engine::RaycastHit hit;
    lua_getfield(L, i, "collider");
    hit.collider = Stack<engine::Collider*>::Get(L, lua_gettop(L));
    lua_pop(L, 1);
    if (!hit.collider) throw ArgError(i, "ray hit without a collider");
    lua_getfield(L, i, "point");
    if (!lua_isnil(L, -1)) hit.point = Stack<engine::Vector3>::Get(L, lua_gettop(L));
    lua_pop(L, 1);
    lua_getfield(L, i, "distance");
    hit.distance = lua_isnumber(L, -1) ? static_cast<float>(lua_tonumber(L, -1)) : 0.f;
    lua_pop(L, 1);
    return hit;
  }
};

}  // namespace engine::script
