/*
 * Presents the login manager's native events to Lua as properties with operators. Reading a
 * property pushes a small table holding the manager and an event number; its metatable routes +, -
 * and calls to HandleAdd, HandleSub and HandleCall, which read the pair back through Target.
 * WithEvent turns the number into the typed event. A registry table maps each subscribed function
 * to the id that Add returned, so a later removal can find it. BindLoginEvents has to store the
 * metatable before a handle is pushed, since PushHandle only looks it up.
 */
#include "net/bind/LoginEventsBind.h"

#include "engine/core/Log.h"
#include "engine/script/Bind.h"
#include "net/login/LoginManager.h"

#include <string>
#include <utility>

namespace {

using engine::script::Stack;

// Only the addresses of these two matter: pushed as light userdata, they give registry keys that
// no other object shares.
char kHandleMetaKey;
char kSubscriptionsKey;

// The numbers are stored in handles and in subscription keys. A new event needs its own case in
// WithEvent, where the default sends any other number to GameVerifiedHandler.
enum EventId { kLoginSuccess, kGameReady, kLoginVerified, kGameVerified };

// The events can differ in argument types, so f is a generic callable instantiated once per event.
// All instantiations must return the same type, because decltype(auto) deduces a single one.
template <class F>
decltype(auto) WithEvent(LoginManager& m, int which, F&& f) {
  switch (which) {
    case kLoginSuccess:
      return f(m.LoginSuccessHandler);
    case kGameReady:
      return f(m.GameReadyHandler);
    case kLoginVerified:
      return f(m.LoginVerifiedHandler);
    default:
      return f(m.GameVerifiedHandler);
  }
}

// A script error stays in the script host's log: the event is raised by the login steps' routines.
template <class... A>
int AddScriptSubscriber(LoginEvent<A...>& event, engine::LuaFunction f) {
  // The closure owns the Lua function for as long as the event keeps the subscriber. Only
  // ScriptError is caught; any other exception still reaches whoever raised the event.
  return event.Add([f = std::move(f)](A... args) {
    try {
      f.Call(args...);
    } catch (const engine::ScriptError& e) {
      engine::LogError("[LoginManager] a script subscriber of an event failed: {}", e.what());
    }
  });
}

// The event's arguments follow the handle.
template <class... A, size_t... I>
void RaiseWith([[maybe_unused]] lua_State* L, LoginEvent<A...>& event, std::index_sequence<I...>) {
  // Slot 1 holds the handle, so the first argument is read from slot 2 and the second from slot 3.
  // An event without arguments expands to nothing and leaves L unused.
  event.Invoke(Stack<A>::Get(L, 2 + static_cast<int>(I))...);
}
template <class... A>
void RaiseFromScript(lua_State* L, LoginEvent<A...>& event) {
  RaiseWith(L, event, std::index_sequence_for<A...>{});
}

// Pushes the scripts' subscriptions to one event of one manager (function -> subscription id). They live in
// the state's registry: they end with the state, as the functions they name do.
void PushSubscriptions(lua_State* L, const LoginManager& m, int which) {
  lua_pushlightuserdata(L, &kSubscriptionsKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_istable(L, -1)) {
    // On first use the nil is replaced by a new table. The rawset below consumes the key and the
    // copy, leaving the table itself on top.
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushlightuserdata(L, &kSubscriptionsKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }
  // The key joins instance and event, so for instance 42 and kGameVerified it is "42:3". Another
  // manager therefore never sees these subscriptions.
  std::string key = std::to_string(m.InstanceId()) + ":" + std::to_string(which);
  lua_getfield(L, -1, key.c_str());
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, key.c_str());
  }
  // Removes the outer table from beneath, so the caller finds exactly one new value on the stack.
  lua_remove(L, -2);
}

// `index` is absolute: a function, a Delegate(fn, self) or nil (nothing happens).
void Subscribe(lua_State* L, LoginManager& m, int which, int index) {
  engine::LuaFunction f = Stack<engine::LuaFunction>::Get(L, index);
  if (!f) return;
  PushSubscriptions(L, m, which);
  // The raw lookup compares functions and tables by identity, so two closures of the same source
  // text count as different subscribers.
  lua_pushvalue(L, index);
  lua_rawget(L, -2);
  bool subscribed = !lua_isnil(L, -1);
  lua_pop(L, 1);
  // Adding a function twice would overwrite its first id, and that first subscription could then
  // no longer be removed.
  if (!subscribed) {
    int id = WithEvent(m, which, [&f](auto& event) { return AddScriptSubscriber(event, std::move(f)); });
    lua_pushvalue(L, index);
    lua_pushinteger(L, id);
    lua_rawset(L, -3);
  }
  lua_pop(L, 1);
}

// A function without an entry changes nothing. This touches only ids recorded by Subscribe, which
// keeps native subscribers out of reach.
void Unsubscribe(lua_State* L, LoginManager& m, int which, int index) {
  PushSubscriptions(L, m, which);
  lua_pushvalue(L, index);
  lua_rawget(L, -2);
  if (lua_isnumber(L, -1)) {
    int id = static_cast<int>(lua_tointeger(L, -1));
    WithEvent(m, which, [id](auto& event) { event.Remove(id); });
    lua_pushvalue(L, index);
    lua_pushnil(L);
    // Above the table lie the id, the function and the nil, hence index -4.
    lua_rawset(L, -4);
  }
  lua_pop(L, 2);
}

void UnsubscribeAll(lua_State* L, LoginManager& m, int which) {
  PushSubscriptions(L, m, which);
  int subscriptions = lua_gettop(L);
  lua_pushnil(L);
  while (lua_next(L, subscriptions)) {
    int id = static_cast<int>(lua_tointeger(L, -1));
    WithEvent(m, which, [id](auto& event) { event.Remove(id); });
    lua_pop(L, 1);
    // lua_next needs the current key to continue, so the rawset is given a copy and the original
    // stays on the stack.
    lua_pushvalue(L, -1);
    lua_pushnil(L);
    lua_rawset(L, subscriptions);  // clearing a field while traversing is allowed
  }
  lua_pop(L, 1);
}

// A handle: {manager, event id} with the shared metatable.
void PushHandle(lua_State* L, LoginManager& m, int which) {
  lua_createtable(L, 2, 0);
  Stack<LoginManager*>::Push(L, &m);
  lua_rawseti(L, -2, 1);
  lua_pushinteger(L, which);
  lua_rawseti(L, -2, 2);
  lua_pushlightuserdata(L, &kHandleMetaKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  lua_setmetatable(L, -2);
}

// A handle is recognised by the identity of its metatable, so any other table, including one with
// a different metatable, is refused.
bool IsHandle(lua_State* L, int index) {
  if (!lua_istable(L, index) || !lua_getmetatable(L, index)) return false;
  lua_pushlightuserdata(L, &kHandleMetaKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  bool same = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return same;
}

std::pair<LoginManager*, int> Target(lua_State* L, int handle) {
  lua_rawgeti(L, handle, 1);
  // The value is addressed by its absolute slot. Both pushed values are popped only after they
  // have been read.
  LoginManager& m = Stack<LoginManager&>::Get(L, lua_gettop(L));
  lua_rawgeti(L, handle, 2);
  int which = static_cast<int>(lua_tointeger(L, -1));
  lua_pop(L, 2);
  return {&m, which};
}

// Lua calls __add when either operand carries it. For h + f the handle is 1 and the function 3 - 1
// = 2; for f + h the handle is 2 and the function 1. Returning the handle lets a script assign the
// result back to the property.
int HandleAdd(lua_State* L) {
  int handle = IsHandle(L, 1) ? 1 : 2;
  auto [m, which] = Target(L, handle);
  Subscribe(L, *m, which, 3 - handle);
  lua_pushvalue(L, handle);
  return 1;
}

int HandleSub(lua_State* L) {
  // Lua also gets here for f - h, where the handle is on the right; subtraction has no such
  // reading, so it is an error.
  if (!IsHandle(L, 1)) return luaL_error(L, "an event stands left of '-': event - function");
  auto [m, which] = Target(L, 1);
  Unsubscribe(L, *m, which, 2);
  lua_pushvalue(L, 1);
  return 1;
}

int HandleCall(lua_State* L) {
  auto [m, which] = Target(L, 1);
  WithEvent(*m, which, [L](auto& event) { RaiseFromScript(L, event); });
  return 0;
}

// A type of its own, so that a property getter returning it picks the Stack specialisation below
// that pushes a handle.
struct EventHandle {
  LoginManager* manager;
  int which;
};
// The value a script writes to an event, read where the setter runs.
struct EventAssignment {
  lua_State* L;
  int index;
};

template <int Which>
EventHandle GetEvent(LoginManager& m) {
  return {&m, Which};
}

template <int Which>
void SetEvent(LoginManager& m, EventAssignment v) {
  lua_State* L = v.L;
  // The + or - that produced this handle has already done its work, so assigning it back must not
  // drop the subscribers.
  if (IsHandle(L, v.index)) return;
  // Checked before UnsubscribeAll, so a value of the wrong type leaves the existing subscribers in
  // place.
  if (!lua_isnil(L, v.index) && !Stack<engine::LuaFunction>::Is(L, v.index))
    engine::script::ThrowTypeError(L, v.index, "function");
  UnsubscribeAll(L, m, Which);
  // For nil this returns early, and only the removal above has taken effect.
  Subscribe(L, m, Which, v.index);
}

// Expects the metatable on top of the stack; once the closure is pushed, the table is at -2.
void PushMetamethod(lua_State* L, const char* name, lua_CFunction f) {
  engine::script::detail::PushClosure(L, engine::script::detail::RawCall{f}, std::string("LoginManager event ") + name);
  lua_setfield(L, -2, name);
}

}  // namespace

namespace engine::script {
template <>
struct Stack<EventHandle> {
  static int Push(lua_State* L, const EventHandle& h) {
    PushHandle(L, *h.manager, h.which);
    return 1;
  }
};
template <>
struct Stack<EventAssignment> {
  // Accepts any value so that SetEvent does the type check itself and can let handles and nil
  // through.
  static bool Is(lua_State*, int) { return true; }
  static EventAssignment Get(lua_State* L, int i) { return {L, i}; }
};
}  // namespace engine::script

void BindLoginEvents(lua_State* L) {
  // The key goes in first and the table above it, which is the order the closing rawset takes them
  // in.
  lua_pushlightuserdata(L, &kHandleMetaKey);
  lua_createtable(L, 0, 3);
  PushMetamethod(L, "__add", &HandleAdd);
  PushMetamethod(L, "__sub", &HandleSub);
  PushMetamethod(L, "__call", &HandleCall);
  lua_rawset(L, LUA_REGISTRYINDEX);

  engine::script::Class<LoginManager, engine::Component>(L, "LoginManager")
      .Property("LoginSuccessHandler", &GetEvent<kLoginSuccess>, &SetEvent<kLoginSuccess>)
      .Property("GameReadyHandler", &GetEvent<kGameReady>, &SetEvent<kGameReady>)
      .Property("LoginVerifiedHandler", &GetEvent<kLoginVerified>, &SetEvent<kLoginVerified>)
      .Property("GameVerifiedHandler", &GetEvent<kGameVerified>, &SetEvent<kGameVerified>);
}
