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

// Guards the guild's and the home's click step for scripts: a camera's ray through a screen point, every hit
// along it nearest first, and OnClickObjFunc taking those hits report the farthest name (guild) and the
// nearest (home); a hit without a collider is refused and leaves the last result. Before, scripts had no ray
// cast and OnClickObjFunc was not bound.
TEST_F(MapsBindTest, ScriptsCastARayAndGiveItsHitsToTheClickStep) {
  auto* guild = E().CreateObject("Guild")->AddComponent<GameGuildSceneControl>();
  auto* home = E().CreateObject("Home")->AddComponent<GameHomeSceneControl>();
  Box("Table", {0, 0, 5}, {1, 1, 1});
  Box("Wall", {0, 0, 9}, {4, 4, 1});
  Box("Aside", {6, 0, 5}, {1, 1, 1});
  engine::script::Push(lua_.L(), camera_);
  lua_setglobal(lua_.L(), "camera");
  lua_.DoString(R"(
    seen = {}
    local guild = Lumbra.LuaHelper.GetGuildSceneControl()
    local home = Lumbra.LuaHelper.GetHomeSceneControl()
    guild.GetClickObjFun = function(name) seen.guild = name end
    home.GetClickObjFun = function(name) seen.home = name end
    local ray = camera:ScreenPointToRay({x = 640, y = 360, z = 0})
    local hits = Physics.RaycastAll(ray, 1000)
    seen.count = #hits
    seen.first = hits[1].collider.gameObject.name .. " " .. tostring(hits[1].distance < hits[2].distance)
    seen.short = #Physics.RaycastAll(ray, 6)
    seen.masked = #Physics.RaycastAll(ray, 1000, 0)
    guild:OnClickObjFunc(hits)
    home:OnClickObjFunc(hits)
    seen.refused = not pcall(function() guild:OnClickObjFunc({{point = {x = 0, y = 0, z = 1}, distance = 1}}) end)
  )",
                "test");
  EXPECT_EQ(Seen("count"), "2");
  EXPECT_EQ(Seen("first"), "Table true");
  EXPECT_EQ(Seen("short"), "1");
  EXPECT_EQ(Seen("masked"), "0");
  EXPECT_EQ(Seen("guild"), "Wall");
  EXPECT_EQ(Seen("home"), "Table");
  EXPECT_EQ(Seen("refused"), "true");
  EXPECT_EQ(guild->ClickObjParam, std::optional<std::string>("Wall"));
  EXPECT_EQ(home->ClickObjParam, std::optional<std::string>("Table"));
}

}  // namespace
