/*
 * Keeps script values alive from C++ through registry references and converts stack slots to and
 * from LuaValue. Copies of a LuaRef share one cell, whose destructor queues the reference number
 * for the state to reclaim. Access goes through the shared link, so a closed state reads as empty.
 */
#include "engine/script/LuaRef.h"

#include "engine/script/LuaState.h"

namespace engine {

LuaRef::LuaRef(lua_State* L, int index) {
  if (lua_isnoneornil(L, index)) return;
  const auto& link = script::detail::LinkOf(L);
  if (!link) return;
  lua_pushvalue(L, index);
  // luaL_ref pops the copy pushed above, so the caller's stack keeps its height.
  int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  cell_ = std::make_shared<Cell>();
  cell_->link = link;
  cell_->ref = ref;
}

LuaRef::Cell::~Cell() {
  // Only queues the number, so dropping a last copy makes no Lua call; after a close there is
  // nothing to give back.
  if (link->L) link->released.push_back(ref);
}

void LuaRef::Push(lua_State* L) const {
  if (Valid()) lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->ref);
  else lua_pushnil(L);
}

int LuaRef::Type() const {
  lua_State* L = State();
  if (!L) return LUA_TNIL;
  lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->ref);
  int type = lua_type(L, -1);
  lua_pop(L, 1);
  return type;
}

LuaRef LuaRef::Field(const char* key) const {
  lua_State* L = State();
  if (!L) return {};
  lua_rawgeti(L, LUA_REGISTRYINDEX, cell_->ref);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return {};
  }
  lua_pushstring(L, key);
  lua_rawget(L, -2);
  LuaRef value(L, -1);
  // Drops value and table together; `value` already holds its own registry reference.
  lua_pop(L, 2);
  return value;
}

bool operator==(const LuaRef& a, const LuaRef& b) {
  lua_State* L = a.State();
  if (!L || !b.Valid()) return !a.Valid() && !b.Valid();
  if (a.cell_ == b.cell_) return true;
  // Separate cells can refer to one table, so differing cells don't settle it.
  a.Push(L);
  b.Push(L);
  bool same = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return same;
}

namespace script {

int Stack<LuaValue>::Push(lua_State* L, const LuaValue& v) {
  // Cases are positions in LuaValue's alternative list, so reordering that list means renumbering
  // here.
  switch (v.index()) {
    case 1:
      lua_pushboolean(L, std::get<bool>(v));
      break;
    case 2:
      lua_pushnumber(L, std::get<double>(v));
      break;
    case 3: {
      const std::string& s = std::get<std::string>(v);
      lua_pushlstring(L, s.data(), s.size());
      break;
    }
    case 4:
      std::get<LuaRef>(v).Push(L);
      break;
    default:
      lua_pushnil(L);
  }
  return 1;
}

void Stack<LuaValue>::Read(lua_State* L, int i, LuaValue& into) {
  // Switches on the actual type, so the string "10" stays a string though Lua could convert it.
  switch (lua_type(L, i)) {
    case LUA_TNONE:
    case LUA_TNIL:
      into = std::monostate{};
      break;
    case LUA_TBOOLEAN:
      into = lua_toboolean(L, i) != 0;
      break;
    case LUA_TNUMBER:
      into = static_cast<double>(lua_tonumber(L, i));
      break;
    case LUA_TSTRING: {
      size_t n = 0;
      const char* s = lua_tolstring(L, i, &n);
      into = std::string(s, n);
      break;
    }
    default:
      into = LuaRef(L, i);
  }
}

}  // namespace script
}  // namespace engine
