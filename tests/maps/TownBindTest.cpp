/*
 * Checks that Lua scripts can find and drive the town through the classes bound by BindDolls and
 * BindMaps. SetUp registers the component types, starts the frame with a script host that binds
 * those classes, then builds a town from JSON and runs one frame. The test runs one Lua chunk that
 * leaves its results in globals, and Eval reads them back as text. CanClick is read from C++
 * instead, which shows that the script's write reached the town that GetInst returns.
 */
#include "engine/core/SceneFile.h"
#include "engine/world/WorldComponentTypes.h"
#include "frame/AppFacade.h"
#include "frame/LuaManager.h"
#include "frame/ManagerName.h"
#include "maps/GameTownSceneControl.h"
#include "maps/TownComponentTypes.h"
#include "maps/bind/MapsBind.h"
#include "scene/MapCameraComponentTypes.h"
#include "scene/bind/DollBind.h"
#include "tests/support/FrameFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

// The frame's script host with the dolls' and the map scenes' classes, and a town of two points.
class TownBindTest : public testing_support::FrameFixture {
 protected:
  struct Scripts : testing_support::RecordingNeighbours {
    void BindScriptClasses(lua_State* L) override {
      BindDolls(L);
      BindMaps(L);
    }
  };
  void SetUp() override {
    engine::RegisterWorldComponentTypes();
    RegisterMapCameraComponentTypes();
    RegisterTownComponentTypes();
    UseNeighbours(std::make_unique<Scripts>());
    StartFrame();
    lua_ = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    lua_->InitStart();
    engine::SceneFile::BuildObject(E(), nlohmann::json::parse(R"({"name": "Town",
      "components": [{"type": "GameTownSceneControl", "m_SceneObjsRoot": {"ref": "Points"}, "PlayerMoveSpeed": 6}],
      "children": [{"name": "Points", "children": [
        {"name": "PF_root", "children": [{"name": "PF_Born", "position": [1, 0, 2]}]},
        {"name": "Npc_root", "children": [{"name": "Npc_3"}]}]}]})"),
                                   nullptr);
    Step();
  }
  // Lua's tostring turns nil and booleans into text, so lua_tostring does not return null for
  // them. Each call overwrites the global `__out`.
  std::string Eval(const std::string& expression) {
    lua_->lua->DoString("__out = tostring(" + expression + ")", "test");
    lua_State* L = lua_->lua->L();
    lua_getglobal(L, "__out");
    // Copied before the pop, since Lua may free the string once it leaves the stack.
    std::string s = lua_tostring(L, -1);
    lua_pop(L, 1);
    return s;
  }
  LuaManager* lua_ = nullptr;
};

// Guards the script face of the town: LuaHelper's getters (the stand-ins replaced), the out results as
// extra return values, the enumerations by name, the tuning fields and the static random point.
TEST_F(TownBindTest, ScriptsReachTheTown) {
  // The plain number 4 is the value of PF_Arena, a point this town does not have, so that lookup
  // must report failure and a zero position.
  lua_->lua->DoString(R"(
    town = Lumbra.LuaHelper.GetGameTownSceneControl()
    found, born = town:GetSceneObjPos(SceneObjEnum.PF_Born)
    missing, zero = town:GetSceneObjPos(4)
    named, value = town:ChangeGameObjectNameToSceneObjEnum("Npc_3")
    okPoint, point = GameTownSceneControl.RandomPoint({x = 50, y = 0, z = 50})
    town.CanClick = false
  )",
                      "test");
  EXPECT_EQ(Eval("town ~= nil"), "true");
  EXPECT_EQ(Eval("found and born.x == 1 and born.z == 2"), "true");
  EXPECT_EQ(Eval("missing or zero.x ~= 0"), "false");
  EXPECT_EQ(Eval("named and value == SceneObjEnum.Npc_3"), "true");
  EXPECT_EQ(Eval("okPoint and point.x == 50"), "true");
  EXPECT_EQ(Eval("town.PlayerMoveSpeed"), "6");
  // The town was built without such a component, so the getter answers nil.
  EXPECT_EQ(Eval("Lumbra.LuaHelper.GetGameTownShaderControl()"), "nil");
  EXPECT_FALSE(GameTownSceneControl::GetInst()->CanClick);
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "not available yet"), 0);
}

}  // namespace
