#pragma once

#include "engine/script/Stack.h"
#include "engine/script/StackCheck.h"
#include "engine/script/detail/Guarded.h"

#include <functional>
#include <new>
#include <utility>

namespace engine {

namespace script::detail {
// Calls the function below `nargs` arguments on top of the stack under the traceback handler. On success
// the results replace function and arguments; on an error the stack is restored and a ScriptError with the
// script's message and traceback is thrown.
// `traceback`: the state's handler reference when the caller has it at hand.
void ProtectedCall(lua_State* L, int nargs, int nresults, int traceback = LUA_NOREF);
}  // namespace script::detail

// A script function held by the frame, optionally with a table that it receives as its first argument
// (`f(self, a, b)` instead of `f(a, b)`). An empty one, or one whose state has closed, does nothing when
// called. A script error inside is thrown as ScriptError. The holder releases it with Release() (or by
// dropping it); the reference is reclaimed at the state's next collection.
class LuaFunction {
 public:
  LuaFunction() = default;
  explicit LuaFunction(LuaRef function, LuaRef self = {}) : fn_(std::move(function)), self_(std::move(self)) {}

  bool Valid() const { return fn_.Valid(); }
  explicit operator bool() const { return Valid(); }
  const LuaRef& Function() const { return fn_; }
  const LuaRef& Self() const { return self_; }
  void Release() {
    fn_.Reset();
    self_.Reset();
  }

  // Calls it with `self` as its table when `self` is valid, else as it is (its own table or none): one
  // function set by scripts serves components whose owner table may or may not have been given.
  template <class R = void, class... A>
  R CallWithSelf(const LuaRef& self, const A&... args) const {
    if (self.Valid()) return LuaFunction(fn_, self).Call<R>(args...);
    return Call<R>(args...);
  }

  // Calls it and converts the first result to R (R{} when there is none or the function is empty).
  template <class R = void, class... A>
  R Call(const A&... args) const {
    lua_State* L = fn_.State();
    if (!L) {
      if constexpr (!std::is_void_v<R>) return R{};
      else return;
    }
    int top = lua_gettop(L);
    fn_.Push(L);
    int n = 0;
    if (self_.Valid()) {
      self_.Push(L);
      n = 1;
    }
    n += (0 + ... + script::Push(L, args));
    script::detail::ProtectedCall(L, n, std::is_void_v<R> ? 0 : 1);
    if constexpr (!std::is_void_v<R>) {
      struct Pop {
        lua_State* L;
        int top;
        ~Pop() { lua_settop(L, top); }
      } pop{L, top};
      if (lua_isnil(L, -1)) return R{};
      return script::Stack<script::ArgType<R>>::Get(L, -1);
    }
  }

 private:
  LuaRef fn_;
  LuaRef self_;
};

namespace script {

// Values made by the script function Delegate(fn, self): a function together with its table.
bool IsDelegate(lua_State* L, int index);

// A callback argument: a function, a Delegate(fn, self), or nil (no callback: an empty LuaFunction).
template <>
struct Stack<LuaFunction> {
  static int Push(lua_State* L, const LuaFunction& v) {
    v.Function().Push(L);
    return 1;
  }
  static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || lua_isfunction(L, i) || IsDelegate(L, i); }
  static LuaFunction Get(lua_State* L, int i);
};

// Frame delegate types: the script function becomes a std::function that calls it; nil stays no callback
// (an empty std::function), so native code that tests for a given callback sees none, and tests before calling.
template <class R, class... A>
struct Stack<std::function<R(A...)>> {
  using F = std::function<R(A...)>;
  // A frame delegate read back by a script: a callable that runs it (nil when empty).
  static int Push(lua_State* L, const F& f) {
    if (!f) {
      lua_pushnil(L);
      return 1;
    }
    new (lua_newuserdata(L, sizeof(F))) F(f);
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, [](lua_State* S) {
      static_cast<F*>(lua_touserdata(S, 1))->~F();
      return 0;
    });
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, &CallHeld, 1);
    return 1;
  }
  static bool Is(lua_State* L, int i) { return Stack<LuaFunction>::Is(L, i); }
  static std::function<R(A...)> Get(lua_State* L, int i) { return From(Stack<LuaFunction>::Get(L, i)); }
  static std::function<R(A...)> From(LuaFunction f) {
    if (!f.Valid()) return {};
    return [f = std::move(f)](A... args) -> R { return f.Call<R>(args...); };
  }

 private:
  template <size_t... I>
  static int Invoke(lua_State* L, const F& f, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      f(Stack<ArgType<A>>::Get(L, 1 + static_cast<int>(I))...);
      return 0;
    } else {
      return script::Push(L, f(Stack<ArgType<A>>::Get(L, 1 + static_cast<int>(I))...));
    }
  }
  static int CallHeldUnchecked(lua_State* L) {
    return detail::Guarded(L, [L] {
      return Invoke(L, *static_cast<F*>(lua_touserdata(L, lua_upvalueindex(1))), std::index_sequence_for<A...>{});
    });
  }
  static int CallHeld(lua_State* L) { return Checked<&CallHeldUnchecked>(L); }
};

// A delegate type's constructor for scripts (bind with StaticRaw): `Type(fn)` or `Type(fn, self)`, the
// frame's call then being fn(self, ...).
template <class D>
int MakeDelegate(lua_State* L) {
  LuaFunction f = Stack<LuaFunction>::Get(L, 1);
  if (f.Valid() && lua_istable(L, 2) && !IsDelegate(L, 1)) f = LuaFunction(f.Function(), LuaRef(L, 2));
  return Push(L, Stack<D>::From(std::move(f)));
}

}  // namespace script
}  // namespace engine
