/*
 * Converts pointer events between C++ and Lua by copying them field by field, so a later change to
 * one side's copy does not reach the other. Push builds a fresh table through SetNumber and
 * SetPoint, and Get rebuilds the struct through Number and Point. These helpers pop whatever they
 * push, so the fields can be handled one after another without tracking the stack.
 */
#pragma once

// A pointer event crosses the binding as a table: {pointerId, button, clickCount, dragging,
// position = {x, y}, delta = {x, y}, pressPosition = {x, y}}; missing fields read 0 / false.

#include "engine/canvas/EventHandlers.h"
#include "engine/script/Stack.h"

namespace engine::script {

template <>
struct Stack<engine::PointerEventData> {
  static int Push(lua_State* L, const engine::PointerEventData& d) {
    lua_createtable(L, 0, 7);
    SetNumber(L, "pointerId", d.pointerId);
    SetNumber(L, "button", static_cast<int>(d.button));
    SetNumber(L, "clickCount", d.clickCount);
    lua_pushboolean(L, d.dragging);
    lua_setfield(L, -2, "dragging");
    SetPoint(L, "position", d.position);
    SetPoint(L, "delta", d.delta);
    SetPoint(L, "pressPosition", d.pressPosition);
    return 1;
  }
  static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
  static engine::PointerEventData Get(lua_State* L, int i) {
    if (!lua_istable(L, i)) ThrowTypeError(L, i, "pointer event table");
    // Makes a relative index absolute, because the pushes below would shift it: with five values
    // on the stack, -1 becomes 5.
    if (i < 0) i = lua_gettop(L) + i + 1;
    engine::PointerEventData d;
    d.pointerId = static_cast<int>(Number(L, i, "pointerId"));
    d.button = static_cast<engine::PointerEventData::InputButton>(static_cast<int>(Number(L, i, "button")));
    d.clickCount = static_cast<int>(Number(L, i, "clickCount"));
    lua_getfield(L, i, "dragging");
    d.dragging = lua_toboolean(L, -1);
    lua_pop(L, 1);
    d.position = Point(L, i, "position");
    d.delta = Point(L, i, "delta");
    d.pressPosition = Point(L, i, "pressPosition");
    return d;
  }

 private:
  // Expects the target table on top of the stack. Pushing the value moves the table to -2, and
  // lua_setfield pops the value, so the table is on top again for the next field.
  static void SetNumber(lua_State* L, const char* key, double v) {
    lua_pushnumber(L, v);
    lua_setfield(L, -2, key);
  }
  static void SetPoint(lua_State* L, const char* key, const engine::Vector2& p) {
    lua_createtable(L, 0, 2);
    SetNumber(L, "x", p.x);
    SetNumber(L, "y", p.y);
    lua_setfield(L, -2, key);
  }
  static double Number(lua_State* L, int table, const char* key) {
    lua_getfield(L, table, key);
    // lua_isnumber also accepts numeric strings, so "2" reads as 2.
    double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0;
    lua_pop(L, 1);
    return v;
  }
  static engine::Vector2 Point(lua_State* L, int table, const char* key) {
    lua_getfield(L, table, key);
    engine::Vector2 p(0.f);
    if (lua_istable(L, -1)) {
      int t = lua_gettop(L);
      p = {static_cast<float>(Number(L, t, "x")), static_cast<float>(Number(L, t, "y"))};
    }
    lua_pop(L, 1);
    return p;
  }
};

}  // namespace engine::script
