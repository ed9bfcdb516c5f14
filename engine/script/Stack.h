#pragma once

// How C++ values cross the Lua stack. `Stack<T>` has Push(L, value) (returns the number of values
// pushed), Get(L, index) (throws script::ArgError on a wrong type) and Is(L, index) (the strict type test
// overloads are chosen by). Bound classes (engine::Object types) travel as handles.

#include "engine/core/Object.h"
#include "engine/script/LuaRef.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

// Byte buffers pass unchanged, as Lua strings (zero bytes included).
using Bytes = std::vector<uint8_t>;

namespace script {

// A bad argument of a bound call; the call wrapper reports it as "bad argument #n to 'Name' (...)".
class ArgError : public std::runtime_error {
 public:
  ArgError(int index, const std::string& message) : std::runtime_error(message), index_(index) {}
  int Index() const { return index_; }

 private:
  int index_;
};

// "number expected, got string".
[[noreturn]] void ThrowTypeError(lua_State* L, int index, const char* expected);

// A bound class, process-wide; its script-side metatable is kept per state, keyed by this record.
struct ClassInfo {
  std::string name;  // as scripts see it, e.g. "Lumbra.Util"
  const ClassInfo* base = nullptr;
  // For component classes: adds one to an object (scripts pass the class table as a type).
  Object* (*addTo)(Object& gameObject) = nullptr;
  bool IsA(const ClassInfo* other) const {
    for (const ClassInfo* c = this; c; c = c->base)
      if (c == other) return true;
    return false;
  }
};
// One record per class; a variable, so its address is a constant in the generated stack code.
template <class T>
inline ClassInfo kClassInfo{};
template <class T>
constexpr ClassInfo& ClassOf() {
  return kClassInfo<T>;
}

namespace detail {
// Records the class of a dynamic type, so an object is pushed as its most derived bound class.
void RegisterDynamicType(const std::type_info& type, const ClassInfo* cls);
// Pushes a handle to `object` (nil for null); `cls` is the static type's class.
void PushObject(lua_State* L, Object* object, const ClassInfo* cls);
// The object at `index` as `cls`: null for nil and for a destroyed object when `allowNil`; throws
// ArgError for other values, and an error for a destroyed object when not `allowNil`.
Object* CheckObject(lua_State* L, int index, const ClassInfo* cls, bool allowNil);
// True when the value at `index` is nil or a handle of `cls` (destroyed or not).
bool IsObject(lua_State* L, int index, const ClassInfo* cls);
// Makes the handle on top of the stack share the ownership of `owner`: the script's share ends when the
// handle is collected.
void ShareWithHandle(lua_State* L, std::shared_ptr<const void> owner);
}  // namespace detail

// The bound class of an object's dynamic type, or of its nearest bound base class; null when none is bound.
const ClassInfo* ClassOfObject(const Object& object);

template <class T, class Enable = void>
struct Stack;

// The string (or number, as text) at `i` and its length; throws ArgError for anything else.
inline const char* CheckString(lua_State* L, int i, size_t& n) {
  const char* s = lua_tolstring(L, i, &n);
  if (!s) ThrowTypeError(L, i, "string");
  return s;
}

template <class T>
struct Stack<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static int Push(lua_State* L, T v) {
    lua_pushnumber(L, static_cast<lua_Number>(v));
    return 1;
  }
  static bool Is(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TNUMBER) return false;
    if constexpr (std::is_integral_v<T>) {
      lua_Number n = lua_tonumber(L, i);
      return std::floor(n) == n;
    }
    return true;
  }
  static T Get(lua_State* L, int i) {
    lua_Number n = lua_tonumber(L, i);
    if (n == 0 && !lua_isnumber(L, i)) ThrowTypeError(L, i, "number");
    if constexpr (std::is_integral_v<T>) {
      // Numbers beyond the signed range only reach unsigned 64-bit counters.
      if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8)
        if (n >= 9223372036854775808.0) return static_cast<T>(n);
      return static_cast<T>(static_cast<int64_t>(n));
    }
    return static_cast<T>(n);
  }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
  static int Push(lua_State* L, T v) {
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<int64_t>(v)));
    return 1;
  }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
  static T Get(lua_State* L, int i) {
    if (!lua_isnumber(L, i)) ThrowTypeError(L, i, "number");
    return static_cast<T>(static_cast<int64_t>(lua_tonumber(L, i)));
  }
};

// A bound class passed by a script as a type: its class table (GameBase.PoolCtrl).
struct TypeArg {
  const ClassInfo* info = nullptr;
};
template <>
struct Stack<TypeArg> {
  static bool Is(lua_State* L, int i);
  static TypeArg Get(lua_State* L, int i);
};

template <>
struct Stack<bool> {
  static int Push(lua_State* L, bool v) {
    lua_pushboolean(L, v);
    return 1;
  }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
  static bool Get(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
};

template <>
struct Stack<std::string> {
  static int Push(lua_State* L, const std::string& v) {
    lua_pushlstring(L, v.data(), v.size());
    return 1;
  }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
  static std::string Get(lua_State* L, int i) {
    size_t n = 0;
    const char* s = CheckString(L, i, n);
    return std::string(s, n);
  }
};

// Valid while the value stays on the stack, i.e. for the bound call.
template <>
struct Stack<std::string_view> {
  static int Push(lua_State* L, std::string_view v) {
    lua_pushlstring(L, v.data(), v.size());
    return 1;
  }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
  static std::string_view Get(lua_State* L, int i) {
    size_t n = 0;
    const char* s = CheckString(L, i, n);
    return std::string_view(s, n);
  }
};

template <>
struct Stack<const char*> {
  static int Push(lua_State* L, const char* v) {
    if (v) lua_pushstring(L, v);
    else lua_pushnil(L);
    return 1;
  }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
  static const char* Get(lua_State* L, int i) {
    const char* s = lua_tostring(L, i);
    if (!s) ThrowTypeError(L, i, "string");
    return s;
  }
};

template <>
struct Stack<Bytes> {
  static int Push(lua_State* L, const Bytes& v) {
    lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    return 1;
  }
  static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
  static Bytes Get(lua_State* L, int i) {
    size_t n = 0;
    const char* s = CheckString(L, i, n);
    return Bytes(reinterpret_cast<const uint8_t*>(s), reinterpret_cast<const uint8_t*>(s) + n);
  }
};

template <class T>
inline constexpr bool IsBound = std::is_base_of_v<Object, std::remove_cv_t<T>>;

// Bound objects: pointers (nil and destroyed objects are null), references (both refused) and Ref handles.
template <class T>
struct Stack<T*, std::enable_if_t<IsBound<T>>> {
  using U = std::remove_cv_t<T>;
  static int Push(lua_State* L, T* v) {
    detail::PushObject(L, const_cast<U*>(v), &ClassOf<U>());
    return 1;
  }
  static bool Is(lua_State* L, int i) { return detail::IsObject(L, i, &ClassOf<U>()); }
  static T* Get(lua_State* L, int i) { return static_cast<U*>(detail::CheckObject(L, i, &ClassOf<U>(), true)); }
};

template <class T>
struct Stack<T&, std::enable_if_t<IsBound<T>>> {
  using U = std::remove_cv_t<T>;
  static int Push(lua_State* L, T& v) { return Stack<T*>::Push(L, &v); }
  static bool Is(lua_State* L, int i) { return !lua_isnil(L, i) && detail::IsObject(L, i, &ClassOf<U>()); }
  static T& Get(lua_State* L, int i) { return *static_cast<U*>(detail::CheckObject(L, i, &ClassOf<U>(), false)); }
};

// Shared bound objects (plain records scripts may make): pushing one lets the handle share its ownership,
// so an object a script made lives while the script or a C++ holder keeps it. Getting one needs a type
// that derives from std::enable_shared_from_this; an object not owned by a shared pointer is refused.
template <class T>
struct Stack<std::shared_ptr<T>, std::enable_if_t<IsBound<T>>> {
  static int Push(lua_State* L, const std::shared_ptr<T>& v) {
    Stack<T*>::Push(L, v.get());
    if (v) detail::ShareWithHandle(L, v);
    return 1;
  }
  static bool Is(lua_State* L, int i) { return Stack<T*>::Is(L, i); }
  static std::shared_ptr<T> Get(lua_State* L, int i) {
    T* raw = Stack<T*>::Get(L, i);
    if (!raw) return nullptr;
    std::shared_ptr<T> shared = raw->weak_from_this().lock();
    if (!shared) throw ArgError(i, "object is not shared");
    return shared;
  }
};

template <class T>
struct Stack<Ref<T>> {
  static int Push(lua_State* L, const Ref<T>& v) { return Stack<T*>::Push(L, v.Get()); }
  static bool Is(lua_State* L, int i) { return Stack<T*>::Is(L, i); }
  static Ref<T> Get(lua_State* L, int i) { return Ref<T>(Stack<T*>::Get(L, i)); }
};

template <>
struct Stack<LuaRef> {
  static int Push(lua_State* L, const LuaRef& v) {
    v.Push(L);
    return 1;
  }
  static bool Is(lua_State*, int) { return true; }
  static LuaRef Get(lua_State* L, int i) { return LuaRef(L, i); }
};

template <>
struct Stack<LuaValue> {
  static int Push(lua_State* L, const LuaValue& v);
  static bool Is(lua_State*, int) { return true; }
  static LuaValue Get(lua_State* L, int i) {
    LuaValue v;
    Read(L, i, v);
    return v;
  }
  // Stores the value at `i` in `into`.
  static void Read(lua_State* L, int i, LuaValue& into);
};

// The values of one call, each pushed (arguments handed on).
template <>
struct Stack<LuaValues> {
  static int Push(lua_State* L, const LuaValues& v) {
    if (!lua_checkstack(L, static_cast<int>(v.size()) + 1))
      throw std::runtime_error("too many values for the Lua stack");
    for (const LuaValue& e : v) Stack<LuaValue>::Push(L, e);
    return static_cast<int>(v.size());
  }
};

template <class T>
struct Stack<std::optional<T>> {
  static int Push(lua_State* L, const std::optional<T>& v) {
    if (!v) {
      lua_pushnil(L);
      return 1;
    }
    return Stack<T>::Push(L, *v);
  }
  static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || Stack<T>::Is(L, i); }
  static std::optional<T> Get(lua_State* L, int i) {
    if (lua_isnoneornil(L, i)) return std::nullopt;
    return Stack<T>::Get(L, i);
  }
};

// Arrays travel as sequence tables (1-based). Byte buffers are not arrays: see Bytes.
template <class T>
struct Stack<std::vector<T>, std::enable_if_t<!std::is_same_v<T, uint8_t>>> {
  static int Push(lua_State* L, const std::vector<T>& v) {
    lua_createtable(L, static_cast<int>(v.size()), 0);
    for (size_t k = 0; k < v.size(); ++k) {
      Stack<T>::Push(L, v[k]);
      lua_rawseti(L, -2, static_cast<int>(k + 1));
    }
    return 1;
  }
  static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
  static std::vector<T> Get(lua_State* L, int i) {
    if (!lua_istable(L, i)) ThrowTypeError(L, i, "table");
    std::vector<T> out;
    int n = static_cast<int>(lua_objlen(L, i));
    out.reserve(n);
    for (int k = 1; k <= n; ++k) {
      lua_rawgeti(L, i, k);
      out.push_back(Stack<T>::Get(L, lua_gettop(L)));
      lua_pop(L, 1);
    }
    return out;
  }
};

// Several results: a tuple pushes each element.
template <class... T>
struct Stack<std::tuple<T...>> {
  static int Push(lua_State* L, const std::tuple<T...>& v) {
    return std::apply([L](const T&... e) { return (0 + ... + Stack<T>::Push(L, e)); }, v);
  }
};

// The type a parameter is read as: references to bound classes stay references, everything else decays.
template <class A>
using ArgType =
    std::conditional_t<std::is_lvalue_reference_v<A> && IsBound<std::remove_reference_t<A>>, A, std::remove_cvref_t<A>>;

template <class T>
int Push(lua_State* L, const T& v) {
  using U = std::remove_cvref_t<T>;
  if constexpr (IsBound<U>) return Stack<U*>::Push(L, const_cast<U*>(&v));
  else return Stack<U>::Push(L, v);
}
template <class T>
int Push(lua_State* L, T* v) {
  return Stack<T*>::Push(L, v);
}
inline int Push(lua_State* L, const char* v) { return Stack<const char*>::Push(L, v); }

}  // namespace script
}  // namespace engine
