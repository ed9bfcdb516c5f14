/*
 * Exposes C++ objects, classes and enums to Lua. InstallBindingRuntime prepares a Lua state, then
 * a ClassBuilder per class fills its method and property tables and, on destruction, turns them
 * into metatables. PushObject hands an object to a script as a small box holding an id, and
 * CheckObject turns the box back into a pointer, so a script's handle may outlive its object. The
 * C++ type maps are shared by the whole process, while metatables, handle cache and delegate
 * metatable live in each state's registry.
 */
#include "engine/script/Bind.h"

#include "engine/core/Log.h"
#include "engine/script/detail/Natives.h"

#include <fmt/format.h>

#include <cxxabi.h>

#include <deque>
#include <unordered_map>

namespace engine::script {
namespace {

constexpr uint64_t kBoxMagic = 0x5472697642786f21ull;

// What a script holds for a bound object: its handle and its class, never the pointer.
struct ObjectBox {
  // Compared by ToBox to tell a box from other full userdata of the same size.
  uint64_t magic;
  ObjectId id;
  // The class the handle was made with; type checks read it without needing the object to be
  // alive.
  const ClassInfo* cls;
};

// Only the addresses of these are used, as light userdata keys in the Lua registry, so they can't
// clash with string or number keys.
char kCacheKey;
char kEqKey;
char kToStringKey;
char kDelegateKey;

using TypeMap = std::unordered_map<const std::type_info*, const ClassInfo*>;

// The bound classes by their C++ type.
TypeMap& DynamicTypes() {
  static TypeMap types;
  return types;
}

// Every dynamic type met so far with its nearest bound class (null: none); cleared when a class is bound.
TypeMap& NearestBound() {
  static TypeMap nearest;
  return nearest;
}

// Breadth first up the C++ bases of `type` (the ABI's type records), so the nearest bound ancestor wins.
const ClassInfo* FindNearestBound(const std::type_info& type) {
  const TypeMap& bound = DynamicTypes();
  std::deque<const std::type_info*> queue{&type};
  while (!queue.empty()) {
    const std::type_info* t = queue.front();
    queue.pop_front();
    if (auto it = bound.find(t); it != bound.end()) return it->second;
    // A type record with a single plain base is of the __si kind; several or virtual bases give
    // the __vmi kind. A class without bases matches neither and adds nothing to the queue.
    if (auto* si = dynamic_cast<const abi::__si_class_type_info*>(t)) {
      queue.push_back(si->__base_type);
    } else if (auto* vmi = dynamic_cast<const abi::__vmi_class_type_info*>(t)) {
      for (unsigned i = 0; i < vmi->__base_count; ++i) queue.push_back(vmi->__base_info[i].__base_type);
    }
  }
  return nullptr;
}

// typeid gives the object's dynamic type, whatever type the reference has. A search that finds
// nothing is cached as null too, so the walk over the bases runs once per type until another class
// is registered.
const ClassInfo* BoundClassOf(const Object& object) {
  const std::type_info& type = typeid(object);
  TypeMap& nearest = NearestBound();
  auto it = nearest.find(&type);
  if (it == nearest.end()) it = nearest.emplace(&type, FindNearestBound(type)).first;
  return it->second;
}

ObjectBox* ToBox(lua_State* L, int i) {
  // Light userdata have no length, so the size test keeps the magic read inside a full userdata.
  auto* box = static_cast<ObjectBox*>(lua_touserdata(L, i));
  if (!box || lua_objlen(L, i) != sizeof(ObjectBox)) return nullptr;
  return box->magic == kBoxMagic ? box : nullptr;
}

// Pushes nil when the key is absent. Besides the keys above, the address of a ClassInfo serves as
// the key of that class's instance metatable.
void PushRegistry(lua_State* L, const void* key) {
  lua_pushlightuserdata(L, const_cast<void*>(key));
  lua_rawget(L, LUA_REGISTRYINDEX);
}

// Compares ids without resolving them, so two boxes for one object are equal even if they carry
// different classes, and remain equal after it is destroyed.
int BoxEq(lua_State* L) {
  ObjectBox* a = ToBox(L, 1);
  ObjectBox* b = ToBox(L, 2);
  lua_pushboolean(L, a && b && a->id == b->id);
  return 1;
}

int BoxToString(lua_State* L) {
  ObjectBox* box = ToBox(L, 1);
  if (!box || !Object::Resolve(box->id)) lua_pushliteral(L, "null");
  else lua_pushfstring(L, "%s: %d", box->cls->name.c_str(), static_cast<int>(box->id.index));
  return 1;
}

// Instance reads: methods first, then property getters; unknown names read as nil.
int InstanceIndex(lua_State* L) {
  // Upvalue 1 is the method table and upvalue 2 the getters. Both already hold the entries copied
  // from the base class, so one raw lookup in each is enough.
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  if (!lua_isnil(L, -1)) return 1;
  lua_pop(L, 1);
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(2));
  if (lua_isnil(L, -1)) return 1;
  lua_pushvalue(L, 1);
  lua_call(L, 1, 1);
  return 1;
}

int InstanceNewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  // A property with only a getter has no entry here, so writing to it raises this error as an
  // unknown name does.
  if (lua_isnil(L, -1))
    return luaL_error(L, "cannot set '%s' on %s", lua_tostring(L, 2), lua_tostring(L, lua_upvalueindex(2)));
  lua_pushvalue(L, 1);
  lua_pushvalue(L, 3);
  lua_call(L, 2, 0);
  return 0;
}

// Class table reads: static properties, then the instance methods (Class.Method(obj, ...)).
int StaticIndex(lua_State* L) {
  // Static functions and New are stored in the class table itself, so Lua finds them without
  // calling this.
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  if (!lua_isnil(L, -1)) {
    lua_call(L, 0, 1);
    return 1;
  }
  // A class built without instances has nil as upvalue 2; the nil from the getter lookup is then
  // the result.
  if (lua_istable(L, lua_upvalueindex(2))) {
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(2));
  }
  return 1;
}

int StaticNewIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    // A name without a setter becomes an ordinary field of the class table. The write must be raw,
    // or it would call this function again.
    lua_rawset(L, 1);
    return 0;
  }
  lua_pushvalue(L, 3);
  lua_call(L, 1, 0);
  return 0;
}

// Class(...) is Class.New(...).
int CallConstructor(lua_State* L) {
  int n = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  for (int i = 2; i <= n; ++i) lua_pushvalue(L, i);
  // For Class(a, b), n is 3: the class table in slot 1 is dropped and New gets 2 arguments. Its
  // results start at slot 4, so the top minus n counts them.
  lua_call(L, n - 1, LUA_MULTRET);
  return lua_gettop(L) - n;
}

// A handle to a destroyed object is still a true value in Lua, so scripts need this to test for
// it. Values that are neither nil nor a box, such as numbers, are not null.
int IsNullFn(lua_State* L) {
  if (lua_isnoneornil(L, 1)) {
    lua_pushboolean(L, 1);
    return 1;
  }
  ObjectBox* box = ToBox(L, 1);
  lua_pushboolean(L, box && !Object::Resolve(box->id));
  return 1;
}

int DelegateFn(lua_State* L) {
  if (!lua_isnoneornil(L, 1)) luaL_checktype(L, 1, LUA_TFUNCTION);
  lua_createtable(L, 2, 0);
  for (int i = 1; i <= 2; ++i) {
    if (lua_isnone(L, i)) lua_pushnil(L);
    else lua_pushvalue(L, i);
    lua_rawseti(L, -2, i);
  }
  // The shared metatable makes the pair callable and is also what IsDelegate recognises it by.
  PushRegistry(L, &kDelegateKey);
  lua_setmetatable(L, -2);
  return 1;
}

int DelegateCall(lua_State* L) {
  int n = lua_gettop(L);
  lua_rawgeti(L, 1, 1);
  // A delegate around nil can be called: it does nothing and returns nothing.
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    return 0;
  }
  lua_rawgeti(L, 1, 2);
  for (int i = 2; i <= n; ++i) lua_pushvalue(L, i);
  // The delegate in slot 1 is replaced by the stored self, so the argument count stays n: d(a, b)
  // calls the function with self, a and b.
  lua_call(L, n, LUA_MULTRET);
  return lua_gettop(L) - n;
}

void PushNamespace(lua_State* L, const char* space) {
  if (!space) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    return;
  }
  lua_getglobal(L, space);
  // A global of this name that isn't a table is replaced by a new table.
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setglobal(L, space);
  }
}

// Pushes t[name], creating an empty table there when missing.
void PushSubtable(lua_State* L, int t, const char* name) {
  // t must be an absolute index, since the pushes below would shift a relative one.
  lua_getfield(L, t, name);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, t, name);
  }
}

// Entries already in the target win, so a class that is opened again keeps its own members over
// inherited ones. Both indexes must be absolute.
void CopyMissing(lua_State* L, int from, int to) {
  lua_pushnil(L);
  while (lua_next(L, from)) {
    lua_pushvalue(L, -2);
    lua_rawget(L, to);
    bool missing = lua_isnil(L, -1);
    lua_pop(L, 1);
    if (missing) {
      // The stack goes from key, value to key, key, value; rawset takes the upper two and leaves
      // the key that lua_next needs to go on.
      lua_pushvalue(L, -2);
      lua_insert(L, -2);
      lua_rawset(L, to);
    } else {
      lua_pop(L, 1);
    }
  }
}

bool Empty(lua_State* L, int t) {
  lua_pushnil(L);
  if (lua_next(L, t)) {
    lua_pop(L, 2);
    return false;
  }
  return true;
}

}  // namespace

void ThrowTypeError(lua_State* L, int index, const char* expected) {
  ObjectBox* box = ToBox(L, index);
  const char* got = box ? box->cls->name.c_str() : luaL_typename(L, index);
  throw ArgError(index, fmt::format("{} expected, got {}", expected, got));
}

namespace detail {

// Cached answers may be outdated by the new class: a type that resolved to its grandparent, or to
// null, may now have a nearer bound base.
void RegisterDynamicType(const std::type_info& type, const ClassInfo* cls) {
  DynamicTypes()[&type] = cls;
  NearestBound().clear();
}

void PushObject(lua_State* L, Object* object, const ClassInfo* cls) {
  if (!object) {
    lua_pushnil(L);
    return;
  }
  // An object of an unbound class travels as its nearest bound base class.
  const ClassInfo* dynamic = BoundClassOf(*object);
  if (!dynamic) dynamic = cls;

  // Reusing the cached box gives a script the same userdata for the same object while that box is
  // alive, so it also works as a table key.
  PushRegistry(L, &kCacheKey);
  lua_Number key = static_cast<lua_Number>(object->InstanceId());
  lua_pushnumber(L, key);
  lua_rawget(L, -2);
  // The full id must match as well as the number used as key; otherwise the entry is ignored and
  // overwritten below.
  if (ObjectBox* box = ToBox(L, -1); box && box->id == object->Id()) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  PushRegistry(L, dynamic);
  // The type map spans all Lua states but metatables belong to one, so the dynamic class may have
  // none in this state. The class the caller asked for is then used.
  if (lua_isnil(L, -1) && dynamic != cls) {
    lua_pop(L, 1);
    dynamic = cls;
    PushRegistry(L, dynamic);
  }
  if (lua_isnil(L, -1)) {
    lua_pop(L, 2);
    throw std::runtime_error(fmt::format("class {} is not bound", object->TypeName()));
  }
  new (lua_newuserdata(L, sizeof(ObjectBox))) ObjectBox{kBoxMagic, object->Id(), dynamic};
  // The stack is cache, metatable, box; the swap puts the metatable on top for lua_setmetatable.
  // The box is then stored in the cache, which is removed to leave the box alone.
  lua_insert(L, -2);
  lua_setmetatable(L, -2);
  lua_pushnumber(L, key);
  lua_pushvalue(L, -2);
  lua_rawset(L, -4);
  lua_remove(L, -2);
}

Object* CheckObject(lua_State* L, int index, const ClassInfo* cls, bool allowNil) {
  if (allowNil && lua_isnoneornil(L, index)) return nullptr;
  ObjectBox* box = ToBox(L, index);
  // The class is checked before the object is resolved, so a handle of the wrong class is a type
  // error even if its object is destroyed.
  if (!box || !box->cls->IsA(cls)) ThrowTypeError(L, index, cls->name.c_str());
  Object* object = Object::Resolve(box->id);
  // A parameter that takes null takes a destroyed object as null too: both are "no object" to a script.
  if (!object && !allowNil) throw std::runtime_error("attempt to use a destroyed " + box->cls->name);
  return object;
}

// Nil matches any class, and a destroyed object still matches by its stored class; whether either
// is acceptable is left to CheckObject.
bool IsObject(lua_State* L, int index, const ClassInfo* cls) {
  if (lua_isnoneornil(L, index)) return true;
  ObjectBox* box = ToBox(L, index);
  return box && box->cls->IsA(cls);
}

void ThrowNoOverload(lua_State* L) {
  std::string types;
  for (int i = 1; i <= lua_gettop(L); ++i) {
    if (i > 1) types += ", ";
    ObjectBox* box = ToBox(L, i);
    types += box ? box->cls->name.c_str() : luaL_typename(L, i);
  }
  // Index 0 means no single argument is to blame, which makes PushCallError write "bad arguments"
  // without a number.
  throw ArgError(0, "no overload takes (" + types + ")");
}

// Upvalue 2 of the running closure holds the function's name. argError may be true only when e
// really is an ArgError, because the casts below are unchecked.
void PushCallError(lua_State* L, const std::exception& e, bool argError) {
  const char* name = lua_tostring(L, lua_upvalueindex(2));
  if (!name) name = "?";
  if (argError && static_cast<const ArgError&>(e).Index() > 0)
    lua_pushfstring(L, "bad argument #%d to '%s' (%s)", static_cast<const ArgError&>(e).Index(), name, e.what());
  else if (argError) lua_pushfstring(L, "bad arguments to '%s' (%s)", name, e.what());
  else if (dynamic_cast<const ScriptError*>(&e)) lua_pushstring(L, e.what());
  else lua_pushfstring(L, "%s: %s", name, e.what());
  // A ScriptError passes through with its text unchanged; other errors get the position of the
  // calling Lua code in front.
  if (!dynamic_cast<const ScriptError*>(&e)) {
    luaL_where(L, 1);
    lua_insert(L, -2);
    lua_concat(L, 2);
  }
}

void NewWeakTable(lua_State* L, const char* mode) {
  lua_newtable(L);
  lua_createtable(L, 0, 1);
  lua_pushstring(L, mode);
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
}

// Must run on a state before objects are pushed or classes are bound there: PushObject indexes the
// cache table, and ~ClassBuilder fetches the shared __eq and __tostring closures.
void InstallBindingRuntime(lua_State* L) {
  lua_pushlightuserdata(L, &kCacheKey);
  // Weak values let unused handles be collected; the next push of that object makes a new one.
  NewWeakTable(L, "v");
  lua_rawset(L, LUA_REGISTRYINDEX);

  // One closure each, shared by every class: Lua 5.1 compares userdata only when both sides have the same
  // __eq, and handles of one object may carry different classes.
  lua_pushlightuserdata(L, &kEqKey);
  lua_pushcfunction(L, &Checked<&BoxEq>);
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_pushlightuserdata(L, &kToStringKey);
  lua_pushcfunction(L, &Checked<&BoxToString>);
  lua_rawset(L, LUA_REGISTRYINDEX);

  lua_pushlightuserdata(L, &kDelegateKey);
  lua_createtable(L, 0, 1);
  lua_pushcfunction(L, &Checked<&DelegateCall>);
  lua_setfield(L, -2, "__call");
  lua_rawset(L, LUA_REGISTRYINDEX);

  lua_register(L, "IsNull", &Checked<&IsNullFn>);
  lua_register(L, "Delegate", &Checked<&DelegateFn>);
}

// Leaves the class's tables on the Lua stack and remembers their absolute indexes for the Set
// functions. Until the destructor runs, nothing may remove those slots, and builders open at the
// same time on one state must end in reverse order.
ClassBuilder::ClassBuilder(lua_State* L, ClassInfo& info, const ClassInfo* base, const std::type_info* type,
                           const char* name, const char* space, bool instances)
    : L_(L), info_(info), top_(lua_gettop(L)), instances_(instances) {
  info.name = space ? std::string(space) + "." + name : std::string(name);
  info.base = base;
  if (type) RegisterDynamicType(*type, &info);

  PushNamespace(L, space);
  PushSubtable(L, lua_gettop(L), name);
  lua_remove(L, -2);
  classTable_ = lua_gettop(L);

  // A class table from an earlier binding keeps its metatable, so binding again adds to it.
  if (!lua_getmetatable(L, classTable_)) {
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setmetatable(L, classTable_);
  }
  int staticMeta = lua_gettop(L);
  // TableClass reads this to recognise a class passed as an argument. It is a bare pointer, so
  // info must stay alive as long as the state uses it.
  lua_pushlightuserdata(L, &info);
  lua_setfield(L, staticMeta, ".info");
  PushSubtable(L, staticMeta, ".get");
  staticGetters_ = lua_gettop(L);
  PushSubtable(L, staticMeta, ".set");
  staticSetters_ = lua_gettop(L);

  if (!instances) return;
  PushRegistry(L, &info);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushlightuserdata(L, &info);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }
  int meta = lua_gettop(L);
  PushSubtable(L, meta, ".methods");
  methods_ = lua_gettop(L);
  PushSubtable(L, meta, ".get");
  getters_ = lua_gettop(L);
  PushSubtable(L, meta, ".set");
  setters_ = lua_gettop(L);
  // Inherited members are copied once, here, so the base must be fully bound first; members added
  // to it later don't reach this class. Members set afterwards through this builder replace the
  // copies.
  if (base) {
    PushRegistry(L, base);
    if (lua_istable(L, -1)) {
      int baseMeta = lua_gettop(L);
      const int ours[] = {methods_, getters_, setters_};
      const char* names[] = {".methods", ".get", ".set"};
      for (int k = 0; k < 3; ++k) {
        lua_getfield(L, baseMeta, names[k]);
        if (lua_istable(L, -1)) CopyMissing(L, lua_gettop(L), ours[k]);
        lua_pop(L, 1);
      }
    } else {
      LogError("binding {}: its base class {} is not bound", info.name, base->name);
    }
    lua_pop(L, 1);
  }
}

// Installs the metamethods last, because the choice of __index depends on whether any getter was
// set or inherited.
ClassBuilder::~ClassBuilder() {
  lua_State* L = L_;
  if (instances_) {
    // The constructor pushes the metatable directly below its method table, and the static one
    // directly below the static getters; changing that push order breaks this arithmetic.
    int meta = methods_ - 1;
    // Without getters the method table itself serves as __index, so Lua looks methods up without a
    // C call.
    if (Empty(L, getters_)) {
      lua_pushvalue(L, methods_);
    } else {
      lua_pushvalue(L, methods_);
      lua_pushvalue(L, getters_);
      lua_pushcclosure(L, &Checked<&InstanceIndex>, 2);
    }
    lua_setfield(L, meta, "__index");
    lua_pushvalue(L, setters_);
    lua_pushstring(L, info_.name.c_str());
    lua_pushcclosure(L, &Checked<&InstanceNewIndex>, 2);
    lua_setfield(L, meta, "__newindex");
    PushRegistry(L, &kEqKey);
    lua_setfield(L, meta, "__eq");
    PushRegistry(L, &kToStringKey);
    lua_setfield(L, meta, "__tostring");
  }
  int staticMeta = staticGetters_ - 1;
  lua_pushvalue(L, staticGetters_);
  if (instances_) lua_pushvalue(L, methods_);
  else lua_pushnil(L);
  lua_pushcclosure(L, &Checked<&StaticIndex>, 2);
  lua_setfield(L, staticMeta, "__index");
  lua_pushvalue(L, staticSetters_);
  lua_pushcclosure(L, &Checked<&StaticNewIndex>, 1);
  lua_setfield(L, staticMeta, "__newindex");
  if (hasConstructor_) {
    // New is captured now, so a script that later replaces Class.New doesn't change what
    // Class(...) calls.
    lua_getfield(L, classTable_, "New");
    lua_pushcclosure(L, &Checked<&CallConstructor>, 1);
    lua_setfield(L, staticMeta, "__call");
  }
  lua_settop(L, top_);
}

// Takes the value on top of the stack and pops it, so callers push exactly one value before each
// Set call.
void ClassBuilder::SetIn(int table, const char* name) { lua_setfield(L_, table, name); }
void ClassBuilder::SetMethod(const char* name) { SetIn(methods_, name); }
void ClassBuilder::SetGetter(const char* name) { SetIn(getters_, name); }
void ClassBuilder::SetSetter(const char* name) { SetIn(setters_, name); }
void ClassBuilder::SetStatic(const char* name) { SetIn(classTable_, name); }
void ClassBuilder::SetStaticGetter(const char* name) { SetIn(staticGetters_, name); }
void ClassBuilder::SetStaticSetter(const char* name) { SetIn(staticSetters_, name); }
void ClassBuilder::SetConstructor() {
  SetIn(classTable_, "New");
  hasConstructor_ = true;
}

void BindEnum(lua_State* L, const char* name, const char* space,
              const std::vector<std::pair<const char*, double>>& values) {
  PushNamespace(L, space);
  // A fresh table is made each time, so binding the same enum again replaces the old one instead
  // of adding to it.
  lua_createtable(L, 0, static_cast<int>(values.size()));
  for (auto& [key, value] : values) {
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
  }
  lua_setfield(L, -2, name);
  lua_pop(L, 1);
}

}  // namespace detail

const ClassInfo* ClassOfObject(const Object& object) { return BoundClassOf(object); }

namespace {
// A table without a metatable, or with one that lacks .info, gives null. lua_getmetatable pushes
// nothing when it fails, so the early return leaves the stack balanced.
const ClassInfo* TableClass(lua_State* L, int i) {
  if (!lua_istable(L, i) || !lua_getmetatable(L, i)) return nullptr;
  lua_getfield(L, -1, ".info");
  auto* info = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
  lua_pop(L, 2);
  return info;
}
}  // namespace

bool Stack<TypeArg>::Is(lua_State* L, int i) { return TableClass(L, i) != nullptr; }

TypeArg Stack<TypeArg>::Get(lua_State* L, int i) {
  const ClassInfo* info = TableClass(L, i);
  if (!info) ThrowTypeError(L, i, "class");
  return {info};
}

bool IsDelegate(lua_State* L, int index) {
  if (!lua_istable(L, index) || !lua_getmetatable(L, index)) return false;
  PushRegistry(L, &kDelegateKey);
  // Compares the metatable by identity, so a script table that merely has a __call of its own is
  // not a delegate.
  bool same = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return same;
}

LuaFunction Stack<LuaFunction>::Get(lua_State* L, int i) {
  if (lua_isnoneornil(L, i)) return {};
  if (lua_isfunction(L, i)) return LuaFunction(LuaRef(L, i));
  if (IsDelegate(L, i)) {
    // i must not be relative to the top, as the first push would make the second read hit another
    // slot. Both values stay on the stack until their references exist.
    lua_rawgeti(L, i, 1);
    LuaRef fn(L, -1);
    lua_rawgeti(L, i, 2);
    LuaRef self(L, -1);
    lua_pop(L, 2);
    return LuaFunction(std::move(fn), std::move(self));
  }
  ThrowTypeError(L, i, "function");
}

}  // namespace engine::script
