#include "maps/bind/MapsBind.h"

#include "engine/script/Bind.h"
#include "engine/script/EngineBindings.h"
#include "engine/script/LuaState.h"
#include "frame/bind/FrameServiceBindings.h"
#include "frame/bind/LuaHelperBind.h"
#include "maps/GameGuildSceneControl.h"
#include "maps/GameHomeSceneControl.h"
#include "maps/IsleOfConquestSceneControl.h"
#include "scene/bind/SceneBind.h"
#include "tests/maps/MapsFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MapsBindTest : public testing_support::MapsFixture {
 protected:
  void SetUp() override {
    MapsFixture::SetUp();
    lua_.Start();
    engine::script::BindEngineClasses(lua_.L());
    BindFrameServices(lua_.L());
    BindLuaHelper(lua_.L());
    BindScene(lua_.L());
    BindMaps(lua_.L());
  }
  std::string Seen(const char* key) {
    lua_getglobal(lua_.L(), "seen");
    lua_getfield(lua_.L(), -1, key);
    const char* text =
        lua_isboolean(lua_.L(), -1) ? (lua_toboolean(lua_.L(), -1) ? "true" : "false") : lua_tostring(lua_.L(), -1);
    std::string out = text ? text : "nil";
    lua_pop(lua_.L(), 2);
    return out;
  }
  engine::LuaState lua_;
};

// Guards the scripts' view of the isle and the home: the instance and its statics, a figure made and walked
// with script functions, the facade's home getter and the click callback set from a script.
TEST_F(MapsBindTest, ScriptsDriveTheIsleAndTheHome) {
  engine::GameObject* scene = E().CreateObject("Isle");
  auto* isle = scene->AddComponent<IsleOfConquestSceneControl>();
  isle->m_dollRoot = E().CreateObject("Dolls", scene);
  auto* home = E().CreateObject("Home")->AddComponent<GameHomeSceneControl>();
  lua_.DoString(R"(
    seen = {}
    local isle = IsleOfConquestSceneControl.Instance
    seen.fade = math.abs(IsleOfConquestSceneControl.ANIM_FADETIME - 0.12) < 1e-6
    isle:CreatePlayer("1", "Hero", 1, function(actor) seen.actor = actor.name end)
    seen.height = IsleOfConquestSceneControl.Lua_GetRandomHeight()
    local home = Lumbra.LuaHelper.GetHomeSceneControl()
    home.GetClickObjFun = function(name) seen.click = name end
  )",
                "test");
  Arrive();
  lua_.DoString(R"(
    IsleOfConquestSceneControl.Instance:MovePlayer("1", {0, 0, 1, 5}, function() seen.done = true end)
  )",
                "test");
  Steps(10);
  auto* table = Box("Table", {0, 0, 50}, {1, 1, 1})->GetComponent<engine::BoxCollider>();
  home->OnClickObjFunc({engine::RaycastHit{table, {}, 1.f}});
  EXPECT_EQ(Seen("fade"), "true");
  EXPECT_EQ(Seen("actor"), "Hero");
  EXPECT_EQ(Seen("height"), "0");
  EXPECT_EQ(Seen("done"), "true");
  EXPECT_EQ(Seen("click"), "Table");
  EXPECT_EQ(isle->_GetDoll("1")->GetTransform().Position(), engine::Vector3(0, 0, 1));
}

// Guards the click result's default: before any tap the guild and the home have none (nil, not an empty
// text a script would take for a result); after one it is the object's name.
TEST_F(MapsBindTest, TheClickResultIsNilBeforeTheFirstTap) {
  auto* guild = E().CreateObject("Guild")->AddComponent<GameGuildSceneControl>();
  auto* home = E().CreateObject("Home")->AddComponent<GameHomeSceneControl>();
  lua_.DoString(R"(
    seen = {}
    seen.guild = Lumbra.LuaHelper.GetGuildSceneControl().ClickObjParam == nil
    seen.home = Lumbra.LuaHelper.GetHomeSceneControl().ClickObjParam == nil
  )",
                "test");
  EXPECT_EQ(Seen("guild"), "true");
  EXPECT_EQ(Seen("home"), "true");
  auto* table = Box("Table", {0, 0, 50}, {1, 1, 1})->GetComponent<engine::BoxCollider>();
  guild->OnClickObjFunc({engine::RaycastHit{table, {}, 1.f}});
  home->OnClickObjFunc({engine::RaycastHit{table, {}, 1.f}});
  lua_.DoString(R"(
    seen.guild = Lumbra.LuaHelper.GetGuildSceneControl().ClickObjParam
    seen.home = Lumbra.LuaHelper.GetHomeSceneControl().ClickObjParam
  )",
                "test");
  EXPECT_EQ(Seen("guild"), "Table");
  EXPECT_EQ(Seen("home"), "Table");
}

}  // namespace
