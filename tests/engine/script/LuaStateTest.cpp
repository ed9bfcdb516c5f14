#include "engine/core/Engine.h"
#include "engine/script/NativeModules.h"
#include "engine/script/ScriptFileReader.h"
#include "engine/script/ScriptLooper.h"
#include "engine/storage/Files.h"
#include "tests/engine/script/ScriptFixture.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

class LuaStateTest : public testing_support::ScriptFixture {};

// A dotted name reaches nested functions; a missing one (at any level) is nothing, not an error.
TEST_F(LuaStateTest, NamedCalls) {
  Run("Game = { Sub = { Add = function(a, b) return a + b, 'two' end } }; NotTable = 5");
  auto results = lua_.Call("Game.Sub.Add", 2, 3.5);
  ASSERT_TRUE(results.has_value());
  ASSERT_EQ(results->size(), 2u);
  EXPECT_EQ(std::get<double>((*results)[0]), 5.5);
  EXPECT_EQ(std::get<std::string>((*results)[1]), "two");
  for (const char* missing : {"Nope.Add", "Game.Nope", "Game.Sub.Add.More", "NotTable.x", "NotTable"})
    EXPECT_FALSE(lua_.Call(missing).has_value()) << missing;
  EXPECT_EQ(lua_gettop(L()), 0);
}

// Parsed names are kept, functions are not: a script that assigns a new function (or a new module table)
// is called at once, and one that removes it makes the call nothing. The module-and-function form names
// the same function as the whole dotted name; the no-results form reports whether anything ran.
TEST_F(LuaStateTest, NamedCallsFollowReassignments) {
  auto first = [&](engine::ScriptName name) {
    auto results = lua_.Call(name);
    return results && !results->empty() ? std::get<double>(results->front()) : -1.0;
  };
  Run("A = { B = { f = function() return 1 end } }");
  EXPECT_EQ(first("A.B.f"), 1);
  EXPECT_EQ(first(engine::ScriptName("A.B", "f")), 1);
  Run("A.B.f = function() return 2 end");
  EXPECT_EQ(first("A.B.f"), 2);
  Run("A.B = { f = function() return 3 end }");
  EXPECT_EQ(first(engine::ScriptName("A.B", "f")), 3);
  EXPECT_EQ(first(engine::ScriptName("A", "B.f")), 3);
  EXPECT_EQ(first(engine::ScriptName("", "A.B.f")), -1);  // "" names a global called ""
  Run("A.B.f = nil");
  EXPECT_FALSE(lua_.Call("A.B.f").has_value());
  EXPECT_FALSE(lua_.CallNoResults(engine::ScriptName("A.B", "f")));
  Run("A.B.f = function(x) hit = x end");
  EXPECT_TRUE(lua_.CallNoResults(engine::ScriptName("A.B", "f"), 7));
  EXPECT_EQ(Number("hit"), 7);
  // Short names of more parts than a cache slot holds itself.
  Run("W = { x = { y = { z = function() return 4 end } } }");
  EXPECT_EQ(first("W.x.y.z"), 4);
  EXPECT_EQ(first(engine::ScriptName("W.x", "y.z")), 4);
  Run("W.x.y.z = function() return 5 end");
  EXPECT_EQ(first("W.x.y.z"), 5);
  // A name of many parts, each a table, fits the stack (the room for short ones would overflow).
  Run("local t = _G for i = 1, 60 do t.n = {} t = t.n end t.f = function() return 60 end");
  std::string deep;
  for (int i = 0; i < 60; ++i) deep += "n.";
  EXPECT_EQ(first(deep + "f"), 60);
  EXPECT_EQ(lua_gettop(L()), 0);
}

// The name cache starts over when full: far more distinct names than it holds still each reach their
// own function, before and after the restart, and the registry keeps no references past the bound.
TEST_F(LuaStateTest, NameCacheStartsOverWhenFull) {
  Run("F = {} for i = 1, 3000 do F['f' .. i] = function() return i end end");
  for (int round = 0; round < 2; ++round)
    for (int i = 1; i <= 3000; i += (round == 0 ? 1 : 7)) {
      std::string func = "f";
      func += std::to_string(i);
      auto results = lua_.Call(engine::ScriptName("F", func));
      ASSERT_TRUE(results && !results->empty()) << i;
      ASSERT_EQ(std::get<double>(results->front()), i);
    }
  EXPECT_LT(lua_objlen(L(), LUA_REGISTRYINDEX), 4000u);
}

// The cache knows a name by its length and its first and last bytes: names of every length that differ
// in one inner byte only, as module or as function, each reach their own function.
TEST_F(LuaStateTest, NameCacheTellsNamesApartByEveryByte) {
  for (size_t length = 3; length <= 40; ++length) {
    std::string a(length, 'x'), b(length, 'x');
    a[length / 2] = 'a';
    b[length / 2] = 'b';
    Run("G = {} G['" + a + "'] = { f = function() return 1 end } G['" + b + "'] = { f = function() return 2 end }" +
        " G.f = {} G.f['" + a + "'] = function() return 3 end G.f['" + b + "'] = function() return 4 end");
    auto first = [&](const engine::ScriptName& name) {
      auto results = lua_.Call(name);
      return results && !results->empty() ? std::get<double>(results->front()) : -1.0;
    };
    EXPECT_EQ(first(engine::ScriptName("G." + a, "f")), 1) << length;
    EXPECT_EQ(first(engine::ScriptName("G." + b, "f")), 2) << length;
    EXPECT_EQ(first(engine::ScriptName("G.f", a)), 3) << length;
    EXPECT_EQ(first(engine::ScriptName("G.f", b)), 4) << length;
  }
}

// The result container keeps its values through copies and moves, inline (up to three) or not.
TEST_F(LuaStateTest, ResultValuesSurviveCopiesAndMoves) {
  for (int count : {0, 1, 3, 4, 9}) {
    engine::LuaValues values;
    for (int i = 0; i < count; ++i)
      values.push_back(i % 2 ? engine::LuaValue(std::string(40, static_cast<char>('a' + i)))
                             : engine::LuaValue(double(i)));
    engine::LuaValues copy(values);
    engine::LuaValues moved(std::move(copy));
    engine::LuaValues assigned;
    assigned.push_back(true);
    assigned = moved;
    engine::LuaValues moveAssigned;
    moveAssigned = std::move(moved);
    for (const engine::LuaValues* v : {&values, &assigned, &moveAssigned}) {
      ASSERT_EQ(v->size(), static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) EXPECT_TRUE((*v)[i] == values[i]) << count << " " << i;
    }
    EXPECT_TRUE(copy.empty());
  }
}

// The one-value call keeps the first result alone (nil when there is none, not nothing), tells a missing
// function apart, raises a failing one's error, and leaves the stack as it found it every time.
TEST_F(LuaStateTest, FirstResultCalls) {
  Run("R = { two = function(a, b) return a + b, 'two' end, none = function() end,"
      " text = function(s) return s .. '!' end, fail = function() error('first failure') end }");
  struct Case {
    const char* func;
    std::optional<engine::LuaValue> first;
  };
  const Case cases[] = {
      {"two", engine::LuaValue(5.5)},
      {"none", engine::LuaValue()},
      {"text", engine::LuaValue(std::string("hi!"))},
      {"missing", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.func);
    std::optional<engine::LuaValue> got = std::string_view(c.func) == "text"
                                              ? lua_.CallFirst(engine::ScriptName("R", c.func), std::string("hi"))
                                              : lua_.CallFirst(engine::ScriptName("R", c.func), 2, 3.5);
    ASSERT_EQ(got.has_value(), c.first.has_value());
    if (got) {
      EXPECT_TRUE(*got == *c.first);
    }
    EXPECT_EQ(lua_gettop(L()), 0);
  }
  EXPECT_THROW(lua_.CallFirst(engine::ScriptName("R", "fail")), engine::ScriptError);
  EXPECT_EQ(lua_gettop(L()), 0);
}

// A named call that raises comes out as ScriptError with the traceback, and the stack stays balanced.
TEST_F(LuaStateTest, NamedCallErrorsCarryTraceback) {
  Run("M = {}; function M.Fail() error('named failure') end");
  try {
    lua_.Call("M.Fail");
    ADD_FAILURE() << "no error";
  } catch (const engine::ScriptError& e) {
    EXPECT_THAT(e.what(), HasSubstr("named failure"));
    EXPECT_THAT(e.what(), HasSubstr("stack traceback:"));
  }
  EXPECT_EQ(lua_gettop(L()), 0);
}

// print and the Debug table write to the frame's log at their levels.
TEST_F(LuaStateTest, PrintAndDebugGoToTheLog) {
  Run(R"(print("hello", 3, nil); Debug.Log("plain"); Debug.LogWarning("careful"); Debug.LogError("broken"))");
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "hello\t3\tnil"), 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "plain"), 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "careful"), 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "broken"), 1);
}

class LooseFiles : public LuaStateTest {
 protected:
  LooseFiles() {
    auto reader = std::make_shared<engine::ScriptFileReader>();
    reader->AddSearchPath(dir_.Path());
    engine::ScriptFileReader::Install(reader);
    engine::Files::WriteText(dir_.Path() + "/Base/Mod.lua", "Loaded = (Loaded or 0) + 1; return { v = 7 }");
    engine::Files::WriteText(dir_.Path() + "/Main.lua", "MainRan = true");
  }
  ~LooseFiles() override { engine::ScriptFileReader::Install(nullptr); }
  testing_support::TempDir dir_;
};

// require and DoFile read through the installed reader; a missing file reports "cannot open".
TEST_F(LooseFiles, RequireAndDoFileUseTheReader) {
  lua_.DoFile("Main.lua");
  Run("a = require('Base.Mod').v; b = require('Base/Mod').v");
  lua_.Require("Base.Mod");
  EXPECT_EQ(Number("a"), 7);
  EXPECT_EQ(Number("Loaded"), 2);  // "Base.Mod" and "Base/Mod" are two module names for one file
  lua_getglobal(L(), "MainRan");
  EXPECT_TRUE(lua_toboolean(L(), -1));
  lua_pop(L(), 1);
  try {
    lua_.DoFile("Missing");
    ADD_FAILURE();
  } catch (const engine::ScriptError& e) {
    EXPECT_STREQ(e.what(), "cannot open Missing");
  }
  EXPECT_THAT(RunError("require('Nope')"), HasSubstr("module 'Nope' not found"));
}

class Host : public engine::Component {};

class Routines : public LuaStateTest {
 protected:
  Routines() {
    host_ = E().CreateObject("LuaManager")->AddComponent<Host>();
    lua_.SetRoutineHost(host_);
    looper_ = host_->GetGameObject().AddComponent<engine::ScriptLooper>();
    looper_->SetState(&lua_);
  }
  Host* host_;
  engine::ScriptLooper* looper_;
};

// The routine functions wait on the engine's clock and frames; Stop ends a routine.
TEST_F(Routines, WaitsAndStop) {
  Run(R"(
    log = {}
    local function add(s) log[#log + 1] = s end
    Routine.Start(function() add("a"); Routine.WaitSeconds(0.5); add("b"); Routine.Yield(); add("c") end)
    Routine.Start(function() Routine.WaitEndOfFrame(); add("eof") end)
    Routine.Start(function() Routine.WaitFixedStep(); add("fixed") end)
    stopped = Routine.Start(function() Routine.WaitSeconds(0.1); add("never") end)
    Routine.Stop(stopped)
  )");
  auto logText = [&] {
    Run("text = table.concat(log, ',')");
    return String("text");
  };
  EXPECT_EQ(logText(), "a");
  Step(0.25);
  EXPECT_EQ(logText(), "a,fixed,eof");
  Step(0.25);
  EXPECT_EQ(logText(), "a,fixed,eof,b");
  Step(0.1);
  EXPECT_EQ(logText(), "a,fixed,eof,b,c");
}

// An error inside a routine is logged with the traceback; the frame goes on.
TEST_F(Routines, ErrorInRoutineIsLogged) {
  Run("Routine.Start(function() Routine.Yield(); error('routine broke') end)");
  Step();
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "routine broke"), 1);
  EXPECT_TRUE(log_.Contains("stack traceback:"));
}

// The beats: one fixed beat per whole 1/60 s of scaled time, then the frame beat with both deltas, then
// the late beat; handlers with a table get it as self; removed handlers stop.
TEST_F(Routines, BeatEvents) {
  Run(R"(
    fixed, frames, late, lastDt, lastUnscaled = 0, 0, 0, 0, 0
    obj = {}
    function obj:OnFrame(dt, unscaled) frames = frames + 1; lastDt = dt; lastUnscaled = unscaled; self.seen = true end
    FrameBeat:Add(obj.OnFrame, obj)
    FixedBeat:Add(function(dt) fixed = fixed + 1; fixedDt = dt end)
    LateBeat:Add(function() late = late + 1 end)
  )");
  E().SetTimeScale(0.5);
  Step(0.1);
  EXPECT_EQ(Number("fixed"), 3);
  EXPECT_EQ(Number("frames"), 1);
  EXPECT_EQ(Number("late"), 1);
  EXPECT_DOUBLE_EQ(Number("lastDt"), 0.05);
  EXPECT_DOUBLE_EQ(Number("lastUnscaled"), 0.1);
  EXPECT_DOUBLE_EQ(Number("fixedDt"), 1.0 / 60);
  Run("FrameBeat:Remove(obj.OnFrame, obj)");
  Step(0.1);
  EXPECT_EQ(Number("frames"), 1);
  EXPECT_EQ(Number("fixed"), 6);
}

// An error in a beat handler ends that hook, is logged, and the next frame runs normally.
TEST_F(Routines, BeatErrorEndsOnlyThatFrame) {
  Run("n = 0; FrameBeat:Add(function() n = n + 1; if n == 1 then error('beat broke') end end)");
  Step();
  Step();
  EXPECT_EQ(Number("n"), 2);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "beat broke"), 1);
}

// The profiler module starts and stops at the script's request and counts calls.
TEST_F(LuaStateTest, ProfilerModule) {
  Run(R"(
    local p = require("ScriptProfiler")
    p:start()
    local function work() return 1 end
    for i = 1, 10 do work() end
    p:stop()
    report = p:report(5)
  )");
  EXPECT_THAT(String("report"), HasSubstr("work"));
}

class Modules : public LuaStateTest {
 protected:
  Modules() { engine::OpenNativeModules(L()); }
};

// Every native module opens under its name and works.
TEST_F(Modules, OpenAndWork) {
  Run(R"(
    local cjson = require("cjson")
    local safe = require("cjson.safe")
    json = cjson.encode({ a = 1 })
    safeBad = safe.decode("{") == nil
    local lpeg = require("lpeg")
    digits = lpeg.match(lpeg.C(lpeg.R("09")^1), "123abc")
    band = require("bit").band(0xff, 0x0f)
    local socket = require("socket.core")
    hasTcp = type(socket.tcp) == "function"
    for _, name in ipairs({ "pb", "sproto.core", "protobuf.c" }) do assert(type(require(name)) == "table", name) end
  )");
  EXPECT_EQ(String("json"), R"({"a":1})");
  EXPECT_EQ(String("digits"), "123");
  EXPECT_EQ(Number("band"), 15);
  for (const char* flag : {"safeBad", "hasTcp"}) {
    lua_getglobal(L(), flag);
    EXPECT_TRUE(lua_toboolean(L(), -1)) << flag;
    lua_pop(L(), 1);
  }
}

}  // namespace
