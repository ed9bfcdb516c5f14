#include "battle/bind/BattleBind.h"

#include "battle/OrvoBattleEngine.h"
#include "battle/OrvoBattleFormation.h"
#include "engine/script/EngineBindings.h"
#include "engine/script/LuaState.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

class BattleBindTest : public testing_support::EngineFixture {
 protected:
  ~BattleBindTest() override {
    OrvoBattleFormation::m_kFormationPos.clear();
    OrvoBattleFormation::SetFormationSize(2, 2, 0);
    OrvoBattleEngine::PlayerForce = 0;
  }
  double Number(const char* global) {
    lua_getglobal(lua_.L(), global);
    double v = lua_tonumber(lua_.L(), -1);
    lua_pop(lua_.L(), 1);
    return v;
  }
  engine::LuaState lua_;
};

// Guards the statics scripts reach: the grid's size, slots and centres (vectors as {x, y, z} tables), the
// row ids as a list, the readable default distance, and the facade's writable player force and roots.
TEST_F(BattleBindTest, ScriptsSetTheGridAndReadItsCentres) {
  lua_.Start();
  engine::script::BindEngineClasses(lua_.L());
  BindBattle(lua_.L());
  lua_.DoString(R"(
    OrvoBattleFormation.SetFormationSize(3, 3, 2.5)
    OrvoBattleFormation.SetFormationPos(1, 1, 2, 0, 0)
    OrvoBattleFormation.SetFormationPos(1, 2, 4, 0, 6)
    OrvoBattleFormation.SetSceneCenter({x = 1, y = 2, z = 3})
    centre = OrvoBattleFormation.GetFormationCenterPos(1)
    centreX, centreZ = centre.x, centre.z
    ids = OrvoBattleFormation.GetSameRowIds(5)
    idsText = table.concat(ids, ",")
    dis = OrvoBattleFormation.DefaultDis
    OrvoBattleEngine.PlayerForce = 2
    root = OrvoBattleEngine.GetActorRoot().name
  )",
                "test");
  EXPECT_EQ(Number("centreX"), 3);
  EXPECT_EQ(Number("centreZ"), 3);
  lua_getglobal(lua_.L(), "idsText");
  EXPECT_STREQ(lua_tostring(lua_.L(), -1), "4,5,6");
  lua_getglobal(lua_.L(), "root");
  EXPECT_STREQ(lua_tostring(lua_.L(), -1), "ActorRoot");
  lua_pop(lua_.L(), 2);
  EXPECT_EQ(Number("dis"), 2.5);
  EXPECT_EQ(OrvoBattleFormation::SceneCenter, engine::Vector3(1, 2, 3));
  EXPECT_EQ(OrvoBattleEngine::PlayerForce, 2);
}

}  // namespace
