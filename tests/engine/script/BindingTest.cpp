#include "engine/script/EngineBindings.h"
#include "tests/engine/script/ScriptFixture.h"

#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>

using testing::HasSubstr;

namespace {

enum class Mood { Calm = 0, Angry = 7 };

class Creature : public engine::Component {
 public:
  int Legs() const { return 4; }
};

class Pet : public Creature {
 public:
  std::string name = "rex";
  int hunger = 5;
  uint64_t steps = 0;
  Mood mood = Mood::Calm;
  std::function<void(int, std::string)> onBark;
  std::function<int(int)> transform;

  void Feed(int amount) { hunger -= amount; }
  const std::string& Name() const { return name; }
  void SetName(std::string n) { name = std::move(n); }
  std::string SayText(const std::string& text) { return "text:" + text; }
  std::string SayTimes(int times) { return "times:" + std::to_string(times); }
  std::string SayPair(int times, const std::string& text) { return "pair:" + std::to_string(times) + text; }
  void Throw() { throw std::runtime_error("pet refused"); }
  void SetTransform(std::function<int(int)> f) { transform = std::move(f); }
  void SetOnBark(std::function<void(int, std::string)> f) { onBark = std::move(f); }
  void Bark(int n) {
    if (onBark) onBark(n, name);
  }
  engine::Bytes Echo(const engine::Bytes& b) { return b; }
  Pet* Self() { return this; }
  engine::GameObject* Owner() { return &GetGameObject(); }
  static int Count() { return 42; }
};

// Not bound: reaches scripts as its nearest bound base class, Pet.
class Puppy : public Pet {};

int counter = 3;

class BindingTest : public testing_support::ScriptFixture {
 protected:
  BindingTest() {
    engine::script::Class<engine::GameObject>(L(), "GameObject")
        .Property("name", &engine::GameObject::Name, &engine::GameObject::SetName);
    engine::script::Class<Creature>(L(), "Creature").Method("Legs", &Creature::Legs);
    engine::script::Class<Pet, Creature>(L(), "Pet", "GameBase")
        .Constructor(+[](std::string objectName) {
          return engine::Engine::Current()->CreateObject(objectName)->AddComponent<Pet>();
        })
        .Method("Feed", &Pet::Feed)
        .Method("Say", engine::script::Overload(&Pet::SayText, &Pet::SayTimes, &Pet::SayPair))
        .Method("Throw", &Pet::Throw)
        .Method("Bark", &Pet::Bark)
        .Method("Echo", &Pet::Echo)
        .Method("Self", &Pet::Self)
        .Method("Owner", &Pet::Owner)
        .Property("name", &Pet::Name, &Pet::SetName)
        .Field("hunger", &Pet::hunger)
        .Field("steps", &Pet::steps)
        .Field("mood", &Pet::mood)
        .Field("onBark", &Pet::onBark)
        .Field("transform", &Pet::transform)
        .Method("SetTransform", &Pet::SetTransform)
        .Method("SetOnBark", &Pet::SetOnBark)
        .StaticRaw("Transform", &engine::script::MakeDelegate<std::function<int(int)>>)
        .StaticRaw("OnBark", &engine::script::MakeDelegate<std::function<void(int, std::string)>>)
        .Static("Count", &Pet::Count)
        .Static(
            "IsGiven", +[](Pet* p) { return p != nullptr; })
        .StaticVariable("counter", &counter)
        .Constant("MaxLevel", 60);
    engine::script::Enum<Mood>(L(), "Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}}, "GameBase");
    pet_ = E().CreateObject("pet")->AddComponent<Pet>();
    Give("pet", pet_);
  }
  void Give(const char* global, Pet* pet) {
    engine::script::Push(L(), pet);
    lua_setglobal(L(), global);
  }
  Pet* pet_;
};

// Members reach the object: methods, inherited methods, properties, fields, statics, enums, namespaces.
TEST_F(BindingTest, MembersOfOneDeclaration) {
  Run(R"(
    pet:Feed(2)
    legs = pet:Legs()
    pet.name = "fido"
    n = pet.name
    pet.hunger = pet.hunger * 10
    count = GameBase.Pet.Count()
    GameBase.Pet.counter = GameBase.Pet.counter + 1
    max = GameBase.Pet.MaxLevel
    angry = GameBase.Mood.Angry
    pet.mood = GameBase.Mood.Angry
    unknown = pet.nothing
  )");
  EXPECT_EQ(pet_->hunger, 30);
  EXPECT_EQ(Number("legs"), 4);
  EXPECT_EQ(pet_->name, "fido");
  EXPECT_EQ(String("n"), "fido");
  EXPECT_EQ(Number("count"), 42);
  EXPECT_EQ(counter, 4);
  EXPECT_EQ(Number("max"), 60);
  EXPECT_EQ(Number("angry"), 7);
  EXPECT_EQ(pet_->mood, Mood::Angry);
  EXPECT_EQ(String("unknown"), "<nil>");
  EXPECT_THAT(RunError("pet.nothing = 1"), HasSubstr("cannot set 'nothing' on GameBase.Pet"));
}

// Overloads are chosen by argument count and Lua type, and a call no overload takes is refused clearly.
TEST_F(BindingTest, OverloadsByCountAndType) {
  Run(R"(a = pet:Say("hi"); b = pet:Say(3); c = pet:Say(2, "x"))");
  EXPECT_EQ(String("a"), "text:hi");
  EXPECT_EQ(String("b"), "times:3");
  EXPECT_EQ(String("c"), "pair:2x");
  EXPECT_THAT(RunError("pet:Say(true)"), HasSubstr("bad arguments to 'GameBase.Pet.Say' (no overload takes"));
}

// Wrong argument types and C++ exceptions become script errors (catchable by pcall) naming the call.
TEST_F(BindingTest, ErrorsBecomeScriptErrors) {
  Run(R"(
    ok1, e1 = pcall(pet.Feed, pet, "lots")
    ok2, e2 = pcall(pet.Throw, pet)
    ok3, e3 = pcall(pet.Feed, 5, 1)
  )");
  EXPECT_THAT(String("e1"), HasSubstr("bad argument #2 to 'GameBase.Pet.Feed' (number expected, got string)"));
  EXPECT_THAT(String("e2"), HasSubstr("GameBase.Pet.Throw: pet refused"));
  EXPECT_THAT(String("e3"), HasSubstr("GameBase.Pet expected, got number"));
}

// A script error carries the message and the script traceback.
TEST_F(BindingTest, ErrorsCarryTraceback) {
  std::string error = RunError(R"(
    local function inner() error("deep trouble") end
    local function outer() inner() end
    outer()
  )");
  EXPECT_THAT(error, HasSubstr("deep trouble"));
  EXPECT_THAT(error, HasSubstr("stack traceback:"));
  EXPECT_THAT(error, HasSubstr("in function 'inner'"));
}

// A destroyed object reads as empty and using it raises an error instead of touching freed memory.
TEST_F(BindingTest, DestroyedObjectsReadAsEmpty) {
  Run("keep = pet; other = pet:Self()");
  Run("same = (keep == other) and rawequal(keep, other) and not IsNull(keep)");
  lua_getglobal(L(), "same");
  EXPECT_TRUE(lua_toboolean(L(), -1));
  lua_pop(L(), 1);

  E().DestroyImmediate(&pet_->GetGameObject());
  Run("empty = IsNull(keep); text = tostring(keep)");
  lua_getglobal(L(), "empty");
  EXPECT_TRUE(lua_toboolean(L(), -1));
  lua_pop(L(), 1);
  EXPECT_EQ(String("text"), "null");
  EXPECT_THAT(RunError("keep:Feed(1)"), HasSubstr("attempt to use a destroyed GameBase.Pet"));
  EXPECT_THAT(RunError("local n = keep.name"), HasSubstr("attempt to use a destroyed GameBase.Pet"));
  // A parameter that takes nil takes the destroyed object as nil too, instead of raising.
  Run("given = GameBase.Pet.IsGiven(keep)");
  lua_getglobal(L(), "given");
  EXPECT_TRUE(lua_isboolean(L(), -1) && !lua_toboolean(L(), -1));
  lua_pop(L(), 1);
}

// Objects are pushed as their most derived bound class; a base handle reaches the derived members.
TEST_F(BindingTest, ConstructorAndDynamicClass) {
  Run(R"(
    local p = GameBase.Pet("made")
    p:Feed(1)
    madeName = p:Owner().name
    hunger = p.hunger
    q = GameBase.Pet.New("made2")
  )");
  EXPECT_EQ(String("madeName"), "made");
  EXPECT_EQ(Number("hunger"), 4);
  EXPECT_NE(E().Find("made2"), nullptr);
}

// An object whose own class is not bound reaches scripts as its nearest bound base class (not as nothing,
// not as the farther Creature), also from a callback whose parameter is the unbound type.
TEST_F(BindingTest, UnboundClassTravelsAsNearestBoundBase) {
  Puppy* puppy = E().CreateObject("puppy")->AddComponent<Puppy>();
  engine::script::Push(L(), puppy);
  lua_setglobal(L(), "puppy");
  Run("puppy:Feed(2); hunger = puppy.hunger; kind = tostring(puppy):match('^[^:]+')");
  EXPECT_EQ(Number("hunger"), 3);
  EXPECT_EQ(String("kind"), "GameBase.Pet");

  Run("function OnSpawn(p) spawned = p.name end");
  lua_getglobal(L(), "OnSpawn");
  engine::LuaFunction onSpawn{engine::LuaRef(L(), -1)};
  lua_pop(L(), 1);
  std::function<void(Puppy*)> callback = [&](Puppy* p) { onSpawn.Call(p); };
  callback(puppy);
  EXPECT_EQ(String("spawned"), "rex");
}

// A member declared on an unbound base (Object::InstanceId) works from the bound subclass's handle.
TEST_F(BindingTest, MembersOfUnboundBasesWorkFromTheBoundClass) {
  engine::LuaState lua;
  engine::script::BindEngineClasses(lua.L());
  engine::GameObject* go = E().CreateObject("holder");
  engine::script::Push(lua.L(), go);
  lua_setglobal(lua.L(), "go");
  lua.DoString("id = go:GetInstanceID()");
  lua_getglobal(lua.L(), "id");
  EXPECT_EQ(lua_tonumber(lua.L(), -1), static_cast<double>(go->InstanceId()));
  lua_pop(lua.L(), 1);
}

// In debug builds a bound C function that leaves more (or fewer) values on the Lua stack than it returns
// ends the process with a line naming it, instead of silently growing the stack of a long-running loop.
TEST_F(BindingTest, StackCheckStopsAnUnbalancedFunction) {
  if (!engine::script::kStackChecks) GTEST_SKIP() << "the stack check is part of debug builds";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  engine::script::Class<Pet, Creature>(L(), "Pet", "GameBase")
      .Raw(
          "Balanced",
          +[](lua_State* S) {
            lua_pushinteger(S, lua_gettop(S));
            return 1;
          })
      .Raw(
          "Leaky", +[](lua_State* S) {
            lua_pushnil(S);
            lua_pushnil(S);
            return 1;
          });
  Run("n = pet:Balanced(1, 2)");
  EXPECT_EQ(Number("n"), 3);
  EXPECT_DEATH(Run("pet:Leaky()"), "GameBase.Pet.Leaky");
}

// Byte buffers cross unchanged, zero bytes included.
TEST_F(BindingTest, ByteBuffersKeepZeroBytes) {
  Run(R"(out = pet:Echo("a\0b\0\255"))");
  lua_getglobal(L(), "out");
  size_t n = 0;
  const char* s = lua_tolstring(L(), -1, &n);
  EXPECT_EQ(std::string(s, n), std::string("a\0b\0\xff", 5));
  lua_pop(L(), 1);
}

// 64-bit counters travel as script numbers without losing their value.
TEST_F(BindingTest, SixtyFourBitValues) {
  pet_->steps = (uint64_t{1} << 40) + 7;
  Run("big = pet.steps; pet.steps = big * 2");
  EXPECT_EQ(Number("big"), 1099511627783.0);
  EXPECT_EQ(pet_->steps, ((uint64_t{1} << 40) + 7) * 2);
  Run("pet.steps = 18446744073709549568");
  EXPECT_EQ(pet_->steps, 18446744073709549568ull);
}

// Delegates: with a table the call is f(self, ...), without it f(...); a missing function does nothing.
TEST_F(BindingTest, DelegatesWithAndWithoutSelf) {
  Run(R"(
    obj = { got = nil }
    function obj.OnBark(self, n, name) self.got = n .. name end
    pet.onBark = Delegate(obj.OnBark, obj)
    pet:Bark(3)
    withSelf = obj.got
    pet.onBark = function(n, name) plain = name .. n end
    pet:Bark(4)
    pet.onBark = nil
    pet:Bark(5)
    pet.transform = function(x) return x * 3 end
  )");
  EXPECT_EQ(String("withSelf"), "3rex");
  EXPECT_EQ(String("plain"), "rex4");
  EXPECT_EQ(pet_->transform(7), 21);
  pet_->transform = nullptr;
}

// Guards "no callback" from scripts, for each delegate shape: nil reaches native code as an empty delegate,
// whether assigned to a field, passed to a method or given to a delegate type's constructor, so a native
// "when a callback was given" test sees none (and reads back as nil); a function or Delegate(fn, self)
// arrives as one.
TEST_F(BindingTest, NilIsNoCallback) {
  const struct {
    const char* script;
    bool given;
  } cases[] = {
      {"pet.transform = nil; pet.onBark = nil", false},
      {"pet:SetTransform(nil); pet:SetOnBark(nil)", false},
      {"pet.transform = GameBase.Pet.Transform(nil); pet.onBark = GameBase.Pet.OnBark(nil)", false},
      {"pet:SetTransform(GameBase.Pet.Transform(nil, {})); pet:SetOnBark(GameBase.Pet.OnBark(nil, {}))", false},
      {"pet.transform = function(x) return x end; pet.onBark = function() end", true},
      {"pet:SetTransform(Delegate(function(self, x) return x end, {})); pet:SetOnBark(Delegate(print, {}))", true},
      {"pet.transform = GameBase.Pet.Transform(print); pet.onBark = GameBase.Pet.OnBark(print, {})", true},
  };
  for (const auto& c : cases) {
    pet_->transform = [](int x) { return -x; };
    pet_->onBark = [](int, std::string) {};
    Run(c.script);
    EXPECT_EQ(static_cast<bool>(pet_->transform), c.given) << c.script;
    EXPECT_EQ(static_cast<bool>(pet_->onBark), c.given) << c.script;
    Run("readBack = tostring(pet.transform == nil) .. tostring(pet.onBark == nil)");
    EXPECT_EQ(String("readBack"), c.given ? "falsefalse" : "truetrue") << c.script;
  }
}

// An owner table given apart from the function (a component's SetSelf) goes first; without one the
// function keeps its own Delegate table, or gets none.
TEST_F(BindingTest, CallWithSelfPrefersTheGivenTable) {
  Run(R"(
    owner = { tag = "owner" }
    own = { tag = "own" }
    function Show(a, b) seen = (type(a) == "table" and a.tag or tostring(a)) .. "/" .. tostring(b) end
  )");
  auto ref = [&](const char* global) {
    lua_getglobal(L(), global);
    engine::LuaRef r(L(), -1);
    lua_pop(L(), 1);
    return r;
  };
  engine::LuaFunction plain{ref("Show")};
  engine::LuaFunction delegate{ref("Show"), ref("own")};
  const engine::LuaRef none;
  const struct {
    const engine::LuaFunction* f;
    const engine::LuaRef* self;
    const char* expected;
  } cases[] = {{&plain, &none, "7/nil"},
               {&plain, nullptr, "owner/7"},
               {&delegate, &none, "own/7"},
               {&delegate, nullptr, "owner/7"}};
  const engine::LuaRef owner = ref("owner");
  for (const auto& c : cases) {
    Run("seen = nil");
    c.f->CallWithSelf(c.self ? *c.self : owner, 7);
    EXPECT_EQ(String("seen"), c.expected);
  }
  EXPECT_NO_THROW(engine::LuaFunction().CallWithSelf(owner, 1));
}

// A held callback's errors reach the frame caller; after the state closes the callback does nothing.
TEST_F(BindingTest, HeldCallbackErrorsAndClosedState) {
  Run("pet.onBark = function() error('bark failed') end");
  EXPECT_THROW(pet_->Bark(1), engine::ScriptError);
  Run("pet.transform = function(x) return x end");
  lua_.Close();
  EXPECT_EQ(pet_->transform(9), 0);
  EXPECT_NO_THROW(pet_->Bark(1));
}

// Dropped references are reclaimed by the state, so holders that go away do not leak registry slots.
TEST_F(BindingTest, ReleasedReferencesAreReclaimed) {
  auto registrySize = [&] {
    lua_gc(L(), LUA_GCCOLLECT, 0);
    return lua_gc(L(), LUA_GCCOUNT, 0);
  };
  Run("big = {} for i = 1, 20000 do big[i] = i end");
  lua_getglobal(L(), "big");
  engine::LuaRef ref(L(), -1);
  lua_pop(L(), 1);
  Run("big = nil");
  int held = registrySize();
  ref.Reset();
  lua_.CollectReleased();
  EXPECT_LT(registrySize(), held - 100);
}

}  // namespace
