#pragma once

// The binding layer: a class is bound from one declaration; the stack code is generated from the C++
// signatures. Scripts hold handles to bound objects (engine::Object types): once the object is destroyed
// on the frame side, IsNull(obj) is true, tostring(obj) is "null" and any use raises a script error.
//
//   engine::script::Class<Pet>(L, "Pet")                 // `Class<Pet, Creature>` when Creature is bound
//       .Constructor(&MakePet)                            // Pet(...) and Pet.New(...)
//       .Method("Feed", &Pet::Feed)                       // pet:Feed(3)
//       .Method("Say", engine::script::Overload(&SayText, &SayTimes))  // chosen by count and Lua types
//       .Property("name", &Pet::Name, &Pet::SetName)      // pet.name, pet.name = "x"
//       .Field("hunger", &Pet::hunger)
//       .Static("Count", &Pet::Count)                     // Pet.Count()
//       .Constant("MaxLevel", 60);
//   engine::script::Enum<Kind>(L, "Kind", {{"Fire", Kind::Fire}, {"Water", Kind::Water}});
//   engine::script::Class<Util>(L, "Util", "Lumbra").Static("md5", &Util::md5);   // Lumbra.Util.md5
//
// Parameters and results convert through Stack<T> (numbers, 64-bit counters as numbers, bools, strings,
// Bytes as unchanged Lua strings, bound objects, LuaFunction and std::function delegates, vectors, tuples
// for several results). A bound call never lets a C++ exception into Lua: it becomes a script error.

#include "engine/core/GameObject.h"
#include "engine/script/LuaFunction.h"
#include "engine/script/Stack.h"
#include "engine/script/StackCheck.h"

#include <cstring>
#include <initializer_list>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

namespace engine::script {

template <class... Fs>
struct OverloadSet {
  std::tuple<Fs...> fns;
};

namespace detail {

template <class F>
struct Fn;
template <class R, class... A>
struct Fn<R (*)(A...)> {
  using Ret = R;
  using Args = std::tuple<A...>;
  static constexpr bool member = false;
  static constexpr size_t arity = sizeof...(A);
};
template <class R, class... A>
struct Fn<R (*)(A...) noexcept> : Fn<R (*)(A...)> {};
template <class C, class R, class... A>
struct Fn<R (C::*)(A...)> {
  using Class = C;
  using Ret = R;
  using Args = std::tuple<A...>;
  static constexpr bool member = true;
  static constexpr size_t arity = sizeof...(A);
};
template <class C, class R, class... A>
struct Fn<R (C::*)(A...) const> : Fn<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct Fn<R (C::*)(A...) noexcept> : Fn<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct Fn<R (C::*)(A...) const noexcept> : Fn<R (C::*)(A...)> {};

// A member function of a base class as one of T, so a T handle (bound) calls what an unbound base declares.
template <class T, class F>
struct MemberOf {
  using type = F;
};
template <class T, class C, class R, class... A>
struct MemberOf<T, R (C::*)(A...)> {
  using type = R (T::*)(A...);
};
template <class T, class C, class R, class... A>
struct MemberOf<T, R (C::*)(A...) const> {
  using type = R (T::*)(A...) const;
};
template <class T, class C, class R, class... A>
struct MemberOf<T, R (C::*)(A...) noexcept> {
  using type = R (T::*)(A...) noexcept;
};
template <class T, class C, class R, class... A>
struct MemberOf<T, R (C::*)(A...) const noexcept> {
  using type = R (T::*)(A...) const noexcept;
};
template <class T, class F>
auto AsMemberOf(F f) {
  if constexpr (std::is_member_function_pointer_v<F>) {
    static_assert(std::is_base_of_v<typename Fn<F>::Class, T>, "a member of another class");
    return static_cast<typename MemberOf<T, F>::type>(f);
  } else {
    return f;
  }
}

template <class F, size_t I>
using ArgAt = ArgType<std::tuple_element_t<I, typename Fn<F>::Args>>;

// Captureless lambdas become plain function pointers.
template <class F>
auto ToFn(F f) {
  if constexpr (std::is_class_v<F>) return +f;
  else return f;
}

template <class F, size_t... I>
int Invoke(lua_State* L, F f, std::index_sequence<I...>) {
  using T = Fn<F>;
  using R = typename T::Ret;
  if constexpr (T::member) {
    auto& self = Stack<typename T::Class&>::Get(L, 1);
    if constexpr (std::is_void_v<R>) {
      (self.*f)(Stack<ArgAt<F, I>>::Get(L, 2 + static_cast<int>(I))...);
      return 0;
    } else {
      return Push(L, (self.*f)(Stack<ArgAt<F, I>>::Get(L, 2 + static_cast<int>(I))...));
    }
  } else {
    if constexpr (std::is_void_v<R>) {
      f(Stack<ArgAt<F, I>>::Get(L, 1 + static_cast<int>(I))...);
      return 0;
    } else {
      return Push(L, f(Stack<ArgAt<F, I>>::Get(L, 1 + static_cast<int>(I))...));
    }
  }
}

// F as a hand-written lua_CFunction (for StaticRaw and Raw), for wrappers that look at the stack first.
template <auto F>
int CallOf(lua_State* L) {
  return Invoke(L, F, std::make_index_sequence<Fn<decltype(F)>::arity>{});
}

// A hand-written lua_CFunction (for StaticRaw and Raw) over F that takes exactly F's arguments (the object
// counts for a member): any other count raises "invalid arguments to method: Class.Name", the name being the
// bound closure's own.
template <auto F>
int ExactCount(lua_State* L) {
  using T = Fn<decltype(F)>;
  if (lua_gettop(L) != static_cast<int>(T::arity) + (T::member ? 1 : 0))
    return luaL_error(L, "invalid arguments to method: %s", lua_tostring(L, lua_upvalueindex(2)));
  return CallOf<F>(L);
}

// For a class without script objects whose class table stands for its one instance (Module.Instance): a
// call through that table, Module.Instance:Op(…), passes it first; F runs without it, and a placeholder
// below F's results keeps the stack's depth for the binding's checks. Module.Op(…) works as well.
template <class C, lua_CFunction F>
int WithoutClassTable(lua_State* L) {
  const bool throughTable =
      lua_gettop(L) >= 1 && Stack<TypeArg>::Is(L, 1) && Stack<TypeArg>::Get(L, 1).info == &ClassOf<C>();
  if (throughTable) lua_remove(L, 1);
  const int results = F(L);
  if (throughTable) {
    lua_pushnil(L);
    lua_insert(L, 1);
  }
  return results;
}

template <class F, size_t... I>
bool Matches(lua_State* L, std::index_sequence<I...>) {
  constexpr int first = Fn<F>::member ? 2 : 1;
  if (lua_gettop(L) != first - 1 + static_cast<int>(Fn<F>::arity)) return false;
  return (true && ... && Stack<ArgAt<F, I>>::Is(L, first + static_cast<int>(I)));
}

// The records a bound closure carries in its first upvalue; each knows how to run itself.
template <class F>
struct FnCall {
  F f;
  static int Run(lua_State* L, const FnCall& r) { return Invoke(L, r.f, std::make_index_sequence<Fn<F>::arity>{}); }
};

[[noreturn]] void ThrowNoOverload(lua_State* L);

template <class... Fs>
struct OverloadCall {
  OverloadSet<Fs...> set;
  template <size_t K = 0>
  static int Try(lua_State* L, const OverloadSet<Fs...>& s) {
    if constexpr (K == sizeof...(Fs)) {
      ThrowNoOverload(L);
    } else {
      using F = std::tuple_element_t<K, std::tuple<Fs...>>;
      if (Matches<F>(L, std::make_index_sequence<Fn<F>::arity>{}))
        return Invoke(L, std::get<K>(s.fns), std::make_index_sequence<Fn<F>::arity>{});
      return Try<K + 1>(L, s);
    }
  }
  static int Run(lua_State* L, const OverloadCall& r) { return Try(L, r.set); }
};

template <class C, class M>
struct FieldGet {
  M C::*field;
  static int Run(lua_State* L, const FieldGet& r) { return Push(L, Stack<C&>::Get(L, 1).*(r.field)); }
};
template <class C, class M>
struct FieldSet {
  M C::*field;
  static int Run(lua_State* L, const FieldSet& r) {
    Stack<C&>::Get(L, 1).*(r.field) = Stack<ArgType<M>>::Get(L, 2);
    return 0;
  }
};
// A hand-written lua_CFunction, run with the same guard as the generated ones.
struct RawCall {
  lua_CFunction f;
  static int Run(lua_State* L, const RawCall& r) { return r.f(L); }
};
template <class V>
struct VarGet {
  V* var;
  static int Run(lua_State* L, const VarGet& r) { return Push(L, *r.var); }
};
template <class V>
struct VarSet {
  V* var;
  static int Run(lua_State* L, const VarSet& r) {
    *r.var = Stack<ArgType<V>>::Get(L, 1);
    return 0;
  }
};

// Pushes the error of a failed bound call (an ArgError names the argument and the function).
void PushCallError(lua_State* L, const std::exception& e, bool argError);

template <class Rec>
int Thunk(lua_State* L) {
  [[maybe_unused]] const int base = lua_gettop(L);
  try {
    int results = Rec::Run(L, *static_cast<const Rec*>(lua_touserdata(L, lua_upvalueindex(1))));
    if constexpr (kStackChecks) CheckStack(L, base, results, lua_tostring(L, lua_upvalueindex(2)));
    return results;
  } catch (const ArgError& e) {
    PushCallError(L, e, true);
  } catch (const std::exception& e) {
    PushCallError(L, e, false);
  }
  // Raised outside the handlers, so no C++ exception is in flight while Lua unwinds.
  return lua_error(L);
}

// Pushes a closure over `rec`; `name` ("Class.Method") is its second upvalue, for error messages.
template <class Rec>
void PushClosure(lua_State* L, const Rec& rec, const std::string& name) {
  static_assert(std::is_trivially_destructible_v<Rec>);  // Lua frees the block without running a destructor
  new (lua_newuserdata(L, sizeof(Rec))) Rec(rec);
  lua_pushlstring(L, name.data(), name.size());
  lua_pushcclosure(L, &Thunk<Rec>, 2);
}

template <class F>
void PushFunction(lua_State* L, F f, const std::string& name) {
  auto fp = ToFn(f);
  PushClosure(L, FnCall<decltype(fp)>{fp}, name);
}
template <class... Fs>
void PushFunction(lua_State* L, OverloadSet<Fs...> set, const std::string& name) {
  PushClosure(L, OverloadCall<Fs...>{set}, name);
}

// The non-template part of a class declaration; see Class below.
class ClassBuilder {
 public:
  ClassBuilder(lua_State* L, ClassInfo& info, const ClassInfo* base, const std::type_info* type, const char* name,
               const char* space, bool instances);
  ~ClassBuilder();
  ClassBuilder(const ClassBuilder&) = delete;
  ClassBuilder& operator=(const ClassBuilder&) = delete;

  lua_State* L() const { return L_; }
  const std::string& QualifiedName() const { return info_.name; }
  // Pop the closure (or value) on top of the stack into the named slot.
  void SetMethod(const char* name);
  void SetGetter(const char* name);
  void SetSetter(const char* name);
  void SetStatic(const char* name);
  void SetStaticGetter(const char* name);
  void SetStaticSetter(const char* name);
  void SetConstructor();

 private:
  void SetIn(int table, const char* name);

  lua_State* L_;
  ClassInfo& info_;
  int top_;
  int classTable_ = 0, methods_ = 0, getters_ = 0, setters_ = 0, staticGetters_ = 0, staticSetters_ = 0;
  bool instances_;
  bool hasConstructor_ = false;
};

void BindEnum(lua_State* L, const char* name, const char* space,
              const std::vector<std::pair<const char*, double>>& values);

}  // namespace detail

// Overloads of one name, chosen by argument count and Lua types in the order given (integral parameters
// take only whole numbers, so Random(1, 5) picks the int version and Random(0.5, 1) the float one).
template <class... Fs>
auto Overload(Fs... fs) {
  return OverloadSet<decltype(detail::ToFn(fs))...>{{detail::ToFn(fs)...}};
}

// Declares the bindings of T in the state: see the example at the top of this file. `Base` must be bound
// before. Classes that are not engine::Object types get a table of static members only.
template <class T, class Base = void>
class Class {
 public:
  static constexpr bool kInstances = IsBound<T>;

  Class(lua_State* L, const char* name, const char* space = nullptr)
      : b_(L, ClassOf<T>(), BaseInfo(), kInstances ? &typeid(T) : nullptr, name, space, kInstances) {
    if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      ClassOf<T>().addTo = [](Object& gameObject) -> Object* {
        return static_cast<GameObject&>(gameObject).AddComponent<T>();
      };
  }

  template <class F>
  Class& Method(const char* name, F f) {
    static_assert(kInstances, "instance members need an engine::Object type");
    detail::PushFunction(b_.L(), detail::AsMemberOf<T>(f), Qualified(name));
    b_.SetMethod(name);
    return *this;
  }
  // A hand-written lua_CFunction, for variable arguments; its C++ exceptions become script errors and its
  // upvalues are the binding's own.
  Class& Raw(const char* name, lua_CFunction f) {
    detail::PushClosure(b_.L(), detail::RawCall{f}, Qualified(name));
    b_.SetMethod(name);
    return *this;
  }
  template <class G>
  Class& Property(const char* name, G get) {
    static_assert(kInstances, "instance members need an engine::Object type");
    detail::PushFunction(b_.L(), detail::AsMemberOf<T>(get), Qualified(name));
    b_.SetGetter(name);
    return *this;
  }
  template <class G, class S>
  Class& Property(const char* name, G get, S set) {
    Property(name, get);
    detail::PushFunction(b_.L(), detail::AsMemberOf<T>(set), Qualified(name));
    b_.SetSetter(name);
    return *this;
  }
  template <class M>
  Class& Field(const char* name, M T::*field) {
    static_assert(kInstances, "instance members need an engine::Object type");
    detail::PushClosure(b_.L(), detail::FieldGet<T, M>{field}, Qualified(name));
    b_.SetGetter(name);
    detail::PushClosure(b_.L(), detail::FieldSet<T, M>{field}, Qualified(name));
    b_.SetSetter(name);
    return *this;
  }
  template <class F>
  Class& Static(const char* name, F f) {
    detail::PushFunction(b_.L(), f, Qualified(name));
    b_.SetStatic(name);
    return *this;
  }
  Class& StaticRaw(const char* name, lua_CFunction f) {
    detail::PushClosure(b_.L(), detail::RawCall{f}, Qualified(name));
    b_.SetStatic(name);
    return *this;
  }
  template <class G>
  Class& StaticProperty(const char* name, G get) {
    detail::PushFunction(b_.L(), get, Qualified(name));
    b_.SetStaticGetter(name);
    return *this;
  }
  template <class G, class S>
  Class& StaticProperty(const char* name, G get, S set) {
    StaticProperty(name, get);
    detail::PushFunction(b_.L(), set, Qualified(name));
    b_.SetStaticSetter(name);
    return *this;
  }
  // A process-wide variable, readable and writable by scripts.
  template <class V>
  Class& StaticVariable(const char* name, V* var) {
    detail::PushClosure(b_.L(), detail::VarGet<V>{var}, Qualified(name));
    b_.SetStaticGetter(name);
    detail::PushClosure(b_.L(), detail::VarSet<V>{var}, Qualified(name));
    b_.SetStaticSetter(name);
    return *this;
  }
  template <class V>
  Class& Constant(const char* name, const V& value) {
    Push(b_.L(), value);
    b_.SetStatic(name);
    return *this;
  }
  template <class F>
  Class& Constructor(F f) {
    detail::PushFunction(b_.L(), f, Qualified("New"));
    b_.SetConstructor();
    return *this;
  }

 private:
  static const ClassInfo* BaseInfo() {
    if constexpr (std::is_void_v<Base>) {
      return nullptr;
    } else {
      static_assert(std::is_base_of_v<Base, T>);
      return &ClassOf<Base>();
    }
  }
  std::string Qualified(const char* name) const { return b_.QualifiedName() + "." + name; }

  detail::ClassBuilder b_;
};

// Binds an enum as a table of its values (`space` as for Class).
template <class E>
void Enum(lua_State* L, const char* name, std::initializer_list<std::pair<const char*, E>> values,
          const char* space = nullptr) {
  std::vector<std::pair<const char*, double>> numbers;
  for (auto& [k, v] : values) numbers.emplace_back(k, static_cast<double>(static_cast<int64_t>(v)));
  detail::BindEnum(L, name, space, numbers);
}

}  // namespace engine::script
