#include "frame/LazyMain.h"
#include "frame/LuaManager.h"
#include "frame/ResourceManager.h"
#include "frame/Util.h"
#include "engine/storage/Files.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

class LuaManagerTest : public testing_support::FrameFixture {
 protected:
  void SetUp() override {
    StartFrame();
    lua_ = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    ASSERT_NE(lua_, nullptr);
    lua_->InitStart();
  }
  std::string Global(const char* chunk) {
    lua_->DoString(std::string("__out = tostring(") + chunk + ")");
    lua_getglobal(lua_->lua->L(), "__out");
    std::string s = lua_tostring(lua_->lua->L(), -1);
    lua_pop(lua_->lua->L(), 1);
    return s;
  }
  LuaManager* lua_ = nullptr;
};

// The start runs the constants chunk and Main, binds the frame's classes and drives the beats.
TEST_F(LuaManagerTest, InitStartPreparesTheState) {
  EXPECT_EQ(Global("GM_GAMECLIENT"), "false");
  EXPECT_EQ(Global("MODULE_GAMECLIENT"), "true");
  EXPECT_EQ(Global("INTERNAL_PAY"), "nil");
  EXPECT_EQ(Global("type(Lumbra.Util.md5)"), "function");
  EXPECT_EQ(Global("type(require('cjson').encode)"), "function");
  ASSERT_TRUE(lua_->loop);
  EXPECT_EQ(&lua_->loop->GetGameObject(), &lua_->GetGameObject());
  lua_->DoString("beats = 0; FrameBeat:Add(function() beats = beats + 1 end)");
  Steps(2);
  EXPECT_EQ(Global("beats"), "2");
}

// The constants chunk: eight lines with both optional switches off, the fourth the GM flag.
TEST_F(LuaManagerTest, ConstantsChunk) {
  struct Case {
    bool gm, pay, gift;
    int lines;
    const char* fourth;
  };
  for (const Case& c :
       {Case{false, false, false, 8, "GM_GAMECLIENT = false"}, Case{true, false, false, 8, "GM_GAMECLIENT = true"},
        Case{false, true, true, 10, "GM_GAMECLIENT = false"}}) {
    std::string chunk = LuaManager::ClientConstants(c.gm, c.pay, c.gift);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = chunk.find('\n', start)) != std::string::npos; start = at + 1)
      lines.push_back(chunk.substr(start, at - start));
    EXPECT_EQ(start, chunk.size()) << "every line ends with a line break";
    ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
    EXPECT_EQ(lines[3], c.fourth);
    EXPECT_EQ(lines.front(), "MODULE_GAMECLIENT = true");
    EXPECT_EQ(lines.back(), "GAMECLIENT_WINDOWS = false");
  }
  EXPECT_THAT(LuaManager::ClientConstants(false, true, true),
              HasSubstr("GM_GAMECLIENT = false\nINTERNAL_PAY = true\nGAMECLIENT_OVERSEA = true\nOVERSEA_NEW = true\n"
                        "GAMECENTER_NEWCLIENTMARK = true\nGAMECENTER_OPEN = true\n"));
}

// Server-side scripts are refused in any letter case, also with ".lua", with the exact message; client
// scripts ending in _C are read.
TEST_F(LuaManagerTest, ClientFileRule) {
  for (const char* name : {"Foo_S", "foo_gs", "Bar_GC", "x_Ls", "Y_C2S", "Foo_S.lua", "foo_s.LUA"}) {
    try {
      lua_->loader->ReadFile(name);
      ADD_FAILURE() << name;
    } catch (const engine::ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("can't read ") + name + ": invalid client file");
    }
  }
  EXPECT_TRUE(lua_->loader->ReadFile("Base/Game_C").has_value());
  EXPECT_FALSE(lua_->loader->ReadFile("Base/Nothing").has_value());
  lua_->DoString("ok, err = pcall(require, 'Logic/Fight_S')");
  EXPECT_THAT(Global("err"), HasSubstr("can't read Logic/Fight_S: invalid client file"));
  EXPECT_THROW(lua_->DoFile("Logic/Fight_gs"), engine::ScriptError);
}

// Named calls: a missing function returns nothing and logs nothing; a failing one logs one error with the
// traceback and the caller goes on; results come back.
TEST_F(LuaManagerTest, NamedCalls) {
  lua_->DoString("M = {}; function M.Add(a, b) return a + b end; function M.Fail() error('named call broke') end");
  log_.Clear();
  EXPECT_FALSE(Lumbra::Util::CallMethod("M", "Missing").has_value());
  EXPECT_FALSE(Lumbra::Util::CallMethod("Nope", "Missing", 1).has_value());
  EXPECT_TRUE(log_.Lines().empty());
  EXPECT_FALSE(Lumbra::Util::CallMethod("M", "Fail").has_value());
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "named call broke"), 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "stack traceback:"), 1);
  auto sum = Lumbra::Util::CallMethod("M", "Add", 2, 40);
  ASSERT_TRUE(sum && sum->size() == 1);
  EXPECT_EQ(std::get<double>((*sum)[0]), 42);
  // The one-value form: the same outcomes, the first result alone.
  log_.Clear();
  EXPECT_FALSE(Lumbra::Util::CallMethodFirst("M", "Missing").has_value());
  EXPECT_TRUE(log_.Lines().empty());
  EXPECT_FALSE(Lumbra::Util::CallMethodFirst("M", "Fail").has_value());
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "named call broke"), 1);
  auto first = Lumbra::Util::CallMethodFirst("M", "Add", 2, 40);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(std::get<double>(*first), 42);
  // From scripts: Lumbra.Util.CallMethod and LuaManager.CallFunction with arguments.
  lua_->DoString(
      "r1 = Lumbra.Util.CallMethod('M', 'Add', 1, 2); r2 = select('#', Lumbra.Util.CallMethod('M', 'Nope'))");
  EXPECT_EQ(Global("r1"), "3");
  EXPECT_EQ(Global("r2"), "0");
}

// After Close, chunks and named calls do nothing, and file and chunk errors still reach the caller before.
TEST_F(LuaManagerTest, CloseStopsEverything) {
  EXPECT_THROW(lua_->DoString("error('chunk broke')"), engine::ScriptError);
  lua_->Close();
  EXPECT_FALSE(lua_->lua);
  EXPECT_FALSE(lua_->loop);
  EXPECT_NO_THROW(lua_->DoString("error('never runs')"));
  EXPECT_FALSE(lua_->CallFunction("Main").has_value());
  Step();
  EXPECT_EQ(lua_->GetGameObject().GetComponent<engine::ScriptLooper>(), nullptr);
  lua_->InitStart();
  EXPECT_TRUE(lua_->lua);
}

// The profiler starts once, stops, and starts again after a detach.
TEST_F(LuaManagerTest, Profiler) {
  lua_->AttachProfiler();
  EXPECT_TRUE(lua_->profiler);
  lua_->AttachProfiler();
  lua_->DoString("local function f() end for i = 1, 5 do f() end");
  lua_->DetachProfiler();
  EXPECT_FALSE(lua_->profiler);
  lua_->AttachProfiler();
  EXPECT_TRUE(lua_->profiler);
  EXPECT_EQ(Global("require('ScriptProfiler').running"), "true");
  lua_->DetachProfiler();
  EXPECT_EQ(Global("require('ScriptProfiler').running"), "false");
}

// A script error in the entry scripts ends the start there: OnInitialize raises and runs again next time.
TEST_F(LuaManagerTest, EntryScriptErrorsReachTheGameManager) {
  testing_support::TempDir dir;
  engine::Files::WriteText(dir.Path() + "/Main.lua", "function Main() error('main broke') end");
  BundleLoader::Install(std::make_unique<testing_support::FolderScripts>(dir.Path()));
  GameManager::initialize = false;
  try {
    gm_->OnInitialize();
    ADD_FAILURE() << "no error";
  } catch (const engine::ScriptError& e) {
    EXPECT_THAT(e.what(), HasSubstr("main broke"));
    EXPECT_THAT(e.what(), HasSubstr("stack traceback:"));
  }
  EXPECT_FALSE(GameManager::initialize);
  BundleLoader::Install(std::make_unique<testing_support::FolderScripts>("tests/fixtures/lua"));
  gm_->OnInitialize();
  EXPECT_TRUE(GameManager::initialize);
}

// Script routines run on the manager's component and end with the state.
TEST_F(LuaManagerTest, RoutinesRunOnTheManager) {
  lua_->DoString("done = false; Routine.Start(function() Routine.WaitSeconds(1); done = true end)");
  Steps(30);
  EXPECT_EQ(Global("done"), "false");
  Steps(31);
  EXPECT_EQ(Global("done"), "true");
  lua_->DoString("late = false; Routine.Start(function() Routine.WaitSeconds(1); late = true end)");
  lua_->Close();
  EXPECT_NO_THROW(Steps(70));
}

// LazyMain activates the skill object, then the game manager object, 2 s of game time after it starts.
TEST_F(LuaManagerTest, LazyMainActivatesLate) {
  engine::GameObject* gm = E().CreateObject("LateGameManager");
  engine::GameObject* skill = E().CreateObject("Skill");
  gm->SetActive(false);
  skill->SetActive(false);
  auto* lazy = E().CreateObject("Lazy")->AddComponent<LazyMain>();
  lazy->gameManager = gm;
  lazy->skillObj = skill;
  Steps(100);
  EXPECT_FALSE(skill->ActiveSelf());
  Steps(30);
  EXPECT_TRUE(skill->ActiveSelf());
  EXPECT_TRUE(gm->ActiveSelf());
}

}  // namespace
