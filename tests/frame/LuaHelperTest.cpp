#include "engine/device/LogViewer.h"
#include "engine/script/Bind.h"
#include "frame/DownloadManager.h"
#include "frame/LuaHelper.h"
#include "frame/LuaManager.h"
#include "frame/PanelManager.h"
#include "frame/ResourceManager.h"
#include "tests/support/FrameFixture.h"

#include <lua.hpp>

namespace {

class LuaHelperTest : public testing_support::FrameFixture {
 protected:
  void SetUp() override {
    StartFrame();
    lua_ = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    lua_->InitStart();
  }
  // The value of a script expression as text.
  std::string Eval(const std::string& expression) {
    lua_->DoString("__out = tostring(" + expression + ")");
    lua_State* L = lua_->lua->L();
    lua_getglobal(L, "__out");
    std::string s = lua_tostring(L, -1);
    lua_pop(L, 1);
    return s;
  }
  LuaManager* lua_ = nullptr;
};

// Guards the facade's frame members: the registered managers, the singletons (not the registered
// instances), the platform flag and the class look-up by full name.
TEST_F(LuaHelperTest, ManagersAndConstants) {
  EXPECT_EQ(Lumbra::LuaHelper::GetDownloadManager(),
            AppFacade::Instance().GetManager<DownloadManager>(ManagerName::DownloadManager));
  EXPECT_NE(Lumbra::LuaHelper::GetResManager(),
            AppFacade::Instance().GetManager<ResourceManager>(ManagerName::Resource));
  EXPECT_EQ(Lumbra::LuaHelper::GetPanelManager(), PanelManager::GetInst());
  const std::pair<const char*, const char*> cases[] = {
      {"Lumbra.LuaHelper.GetGameManager() ~= nil", "true"},
      {"Lumbra.LuaHelper.GetLuaManager() ~= nil", "true"},
      {"Lumbra.LuaHelper.GetDownloadManager() ~= nil", "true"},
      {"Lumbra.LuaHelper.GetInputManager() ~= nil", "true"},
      {"Lumbra.LuaHelper.GetPlatformFlag()", "2"},
      {"Lumbra.LuaHelper.GetSystemLanguageName()", "English"},
      {"Lumbra.LuaHelper.GetType('Lumbra.LuaHelper') == Lumbra.LuaHelper", "true"},
      {"Lumbra.LuaHelper.GetType('Lumbra.NoSuchClass')", "nil"},
      {"Lumbra.LuaHelper.GetType('math.pi.x')", "nil"},
  };
  for (const auto& [expression, expected] : cases) EXPECT_EQ(Eval(expression), expected) << expression;
}

// Guards the callbacks called at once: the bytes reach the function unchanged (zero bytes included) and the
// length is logged, also without a function.
TEST_F(LuaHelperTest, CallbacksGetTheirDataUnchanged) {
  EXPECT_EQ(Eval("(function() local got; Lumbra.LuaHelper.OnCallLuaFunc('a\\0b', function(d) got = #d end) "
                 "return got end)()"),
            "3");
  Lumbra::LuaHelper::OnCallLuaFunc({1, 2, 3, 4}, {});
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "OnCallLuaFunc length:>>3"), 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "OnCallLuaFunc length:>>4"), 1);
  EXPECT_EQ(Eval("(function() local got; Lumbra.LuaHelper.OnJsonCallFunc('{}', function(d) got = d end) "
                 "return got end)()"),
            "{}");
}

// Guards the members of owners not built yet: the name exists, the call logs "not available yet" and gives
// the empty value; the owner's binding of the same name replaces the stand-in.
TEST_F(LuaHelperTest, StandInsUntilTheOwnerBindsTheName) {
  EXPECT_EQ(Eval("Lumbra.LuaHelper.GetDialogueMgr()"), "nil");
  EXPECT_EQ(Eval("Lumbra.LuaHelper.GetServerDebugFileContent() == ''"), "true");
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "LuaHelper.GetDialogueMgr: not available yet"), 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "LuaHelper.GetServerDebugFileContent: not available yet"), 1);
  engine::script::Class<Lumbra::LuaHelper>(lua_->lua->L(), "LuaHelper", "Lumbra")
      .Static(
          "GetDialogueMgr", +[] { return 7; });
  EXPECT_EQ(Eval("Lumbra.LuaHelper.GetDialogueMgr()"), "7");
}

// Guards the GM log view: the scripts' call opens the platform's log viewer, which then draws the log in the
// GUI pass; without a viewer the call only warns.
TEST_F(LuaHelperTest, ShowLogForGMOpensThePlatformViewer) {
  lua_->DoString("Lumbra.LuaHelper.ShowLogForGM()");
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "LuaHelper.ShowLogForGM: no log viewer on this platform"), 1);
  engine::LogViewer viewer;
  engine::Log("a line for the GM");
  lua_->DoString("Lumbra.LuaHelper.ShowLogForGM()");
  EXPECT_TRUE(viewer.IsOpen());
  Step();
  bool shown = false;
  for (const engine::GUILabel& label : E().GUILabels()) shown = shown || label.text == "[log] a line for the GM";
  EXPECT_TRUE(shown);
  EXPECT_FALSE(log_.Contains("not available yet"));
}

}  // namespace
