/*
 * Runs small Lua chunks against the battle bindings and compares what the scripts see with the C++
 * state behind them. Each test starts the script state, binds the classes it needs, hands over
 * objects as Lua globals where it has any, and runs its chunk. Results come back through globals
 * or are read straight from the C++ statics and components. Because the grid, player force and
 * frame rate are statics that outlive a test, the fixture puts them back on teardown.
 */
#include "battle/bind/BattleBind.h"

#include "battle/OrvoBattleEngine.h"
#include "battle/OrvoBattleFormation.h"
#include "battle/HandCard.h"
#include "battle/OrvoCmtTimeLineCtrl.h"
#include "engine/canvas/RectTransform.h"
#include "frame/bind/FrameServiceBindings.h"
#include "engine/script/EngineBindings.h"
#include "engine/script/LuaState.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScriptSurface.h"

#include <gtest/gtest.h>

namespace {

class BattleBindTest : public testing_support::EngineFixture {
 protected:
  // Runs before lua_ and the engine base are destroyed, as C++ destroys members after the
  // destructor body and bases last. A test that writes another battle static from a script should
  // restore it here, or later tests in the same process inherit the value.
  ~BattleBindTest() override {
    OrvoBattleFormation::m_kFormationPos.clear();
    OrvoBattleFormation::SetFormationSize(2, 2, 0);
    OrvoBattleEngine::PlayerForce = 0;
    OrvoCmtTimeLineCtrl::FRAME_RATE = 30;
  }
  // The script state with the frame's classes (the pooled base) and the battle's.
  void StartScripts() {
    // Start comes first because every bind call below works on the state that L() returns.
    lua_.Start();
    engine::script::BindEngineClasses(lua_.L());
    BindFrameServices(lua_.L());
    BindBattle(lua_.L());
  }
  // Reads a global as a number and leaves the Lua stack as it found it. lua_tonumber gives 0 for
  // nil, so a misspelt or unset global reads as 0; expect non-zero values, as the tests here do,
  // or a missing result would pass.
  double Number(const char* global) {
    lua_getglobal(lua_.L(), global);
    double v = lua_tonumber(lua_.L(), -1);
    lua_pop(lua_.L(), 1);
    return v;
  }
  // Not started by the fixture: a test calls StartScripts, or starts and binds it by hand.
  engine::LuaState lua_;
};

// Guards the statics scripts reach: the grid's size, slots and centres (vectors as {x, y, z} tables), the
// row ids as a list, the readable default distance, and the facade's writable player force and roots.
TEST_F(BattleBindTest, ScriptsSetTheGridAndReadItsCentres) {
  // Binds by hand without the frame services, since this chunk touches only the statics of the
  // grid and the facade.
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
  // The centre is the mean of the two slots: x is (2 + 4) / 2 = 3 and z is (0 + 6) / 2 = 3. The
  // scene centre of (1, 2, 3) set before the call does not shift it.
  EXPECT_EQ(Number("centreX"), 3);
  EXPECT_EQ(Number("centreZ"), 3);
  lua_getglobal(lua_.L(), "idsText");
  // With three columns the ids run along the rows, 1 to 3, 4 to 6, 7 to 9, so slot 5 shares its
  // row with 4 and 6. table.concat walks a list from index 1, so this also proves the ids arrive
  // as a plain Lua list.
  EXPECT_STREQ(lua_tostring(lua_.L(), -1), "4,5,6");
  lua_getglobal(lua_.L(), "root");
  EXPECT_STREQ(lua_tostring(lua_.L(), -1), "ActorRoot");
  // Takes off both strings pushed above, idsText and root.
  lua_pop(lua_.L(), 2);
  EXPECT_EQ(Number("dis"), 2.5);
  EXPECT_EQ(OrvoBattleFormation::SceneCenter, engine::Vector3(1, 2, 3));
  // Read on the C++ side, so an assignment that merely created a Lua field of that name would fail
  // here.
  EXPECT_EQ(OrvoBattleEngine::PlayerForce, 2);
}

// Guards the names scripts reach on the battle stage: the facade's statics (trailing defaults left out
// by overloads), the grid, the timeline controller's members and the HUD and hand-card components.
TEST_F(BattleBindTest, ScriptsReachTheBattleSurface) {
  StartScripts();
  const std::string missing = testing_support::MissingScriptNames(
      lua_.L(),
      {
          "OrvoBattleEngine s GetActorRoot GetPSRoot GetSkillRoot CreateEffect PlayEffectOnPosition Clear Release",
          "OrvoBattleEngine s Pause StopAllTimeLine GetBattleCameraRoot ActiveTouchCamera ActiveBattleCamera",
          "OrvoBattleEngine s CameraLookAtPos CameraLookAtActor PlayTimeLine",
          "OrvoBattleEngine sw PlayerForce",
          "PlayTimeLineMode e DEFAULT_MODE DUNGEON_MODE",
          "CameraAnimMode e PLAY RANDOM SKIP",
          "OrvoBattleFormation s New SetSceneCenter SetFormationSize SetPlayerForce SetFormationPos",
          "OrvoBattleFormation s GetFormationCenterPos GetColumnFrontPos GetRowCenter GetSameRowIds GetSameColIds",
          "OrvoBattleFormation s PlayerForce DefaultDis",
          "OrvoCmtTimeLineCtrl m Initialize GetCurrentFrame UpdateFrame StopLoop IsStopLoop IsPlaying Stop Show",
          "OrvoCmtTimeLineCtrl w FRAME_RATE Length IsCanPause IsLoop LoopStart LoopEnd CtrlBgmVolume OwnerActor",
          "OrvoCmtTimeLineCtrl w TargetActor TimeLines TimeStartedPlaying CompleteCallFunc",
          "OrvoCmtTimeLineCtrl r CameraMode PlayMode PersistTime",
          "OrvoCmtTimeLineCtrl sw FRAME_RATE",
          "TextHPValueCtrl m SetPoolItemData ResetDamageOffset DisplayTextDamage DisplayTextRecover",
          "TextHPValueCtrl m DisplayTexCritical DisplayTexAbsorb DisplayTexSkillDescribe DisplayImgDefense",
          "TextHPValueCtrl m DisplayTexBuffBenefit DisplayTexBuffHarmful OnDestroy",
          "TextHPValueCtrl w m_kTextDamage m_kTextRecover m_kTextCritical m_kTextAbsorb m_kImgDefense",
          "TextHPValueCtrl w m_kTextSkillDescribe m_kTextBuffBenefit m_kTextBuffHarmful m_kImageBuffIcon",
          "HPBarFollow m Delete",
          "HPBarFollow w offsetY",
          "HpBarFollow3DGameObject m SetTransformOffset",
          "BattleCountDown m SetStartTime",
          "BattleCountDown w m_currentTime m_countNumber",
          "ClickHandCard m OnEnable OnPointerEnter OnPointerExit OnPointerDown OnPointerUp OnPointerClick",
          "ClickHandCard w OnPointerClickFun OnPointerClickParam1 OnPointerClickParam2 receivingObject",
          "ClickHandCard w OnPointerEnterFun OnPointerEnterParam1 OnPointerEnterParam2 OnPointerExitFun",
          "ClickHandCard w OnPointerExitParam1 OnPointerExitParam2",
          "DragHandCard m OnPointerDown OnPointerUp OnBeginDrag OnDrag OnEndDrag SetParent",
          "DragHandCard w m_DraggingIcon hasScroll isDragX isDragY minDragOffset maxConstraintOffset isSelf",
          "DragHandCard w timeDelay DragParam DropParam DragBeginFun DragEndFun OnDragStay",
          "DropHandCard m OnEnable OnPointerEnter OnPointerExit OnDrop",
          "DropHandCard w receivingObject GetDropFun DropParam OnPointerEnterFun OnPointerEnterParam1",
          "DropHandCard w OnPointerEnterParam2 OnPointerExitFun OnPointerExitParam1 OnPointerExitParam2",
      });
  // Compared as text so that a failure prints the names that were not found.
  EXPECT_EQ(missing, "");
}

// Guards two script forms: the shared frame rate read and set through a controller (not only the class),
// and a grid instance made by the scripts, which reads the static members.
TEST_F(BattleBindTest, ScriptsReachStaticsThroughInstances) {
  StartScripts();
  auto* ctrl = E().CreateObject("Skill_Test")->AddComponent<OrvoCmtTimeLineCtrl>();
  // Push leaves the controller on top of the stack and lua_setglobal pops it, so the chunk finds
  // it as ctrl and the stack stays balanced.
  engine::script::Push(lua_.L(), ctrl);
  lua_setglobal(lua_.L(), "ctrl");
  // The grid functions are called with a dot even on an instance, so no self is passed and
  // SetFormationSize receives just its three numbers.
  lua_.DoString(R"(
    ctrl.FRAME_RATE = 60
    rate = OrvoCmtTimeLineCtrl.FRAME_RATE
    local grid = OrvoBattleFormation()
    grid.SetFormationSize(3, 2, 4)
    dis = grid.DefaultDis
    sameClass = OrvoBattleFormation.New().DefaultDis == dis
  )",
                "test");
  EXPECT_EQ(Number("rate"), 60);
  // The write went through the instance, the reads go through the class in Lua and the static in
  // C++; 60 in both shows there is one shared variable.
  EXPECT_EQ(OrvoCmtTimeLineCtrl::FRAME_RATE, 60);
  EXPECT_EQ(Number("dis"), 4);
  lua_getglobal(lua_.L(), "sameClass");
  // The second instance, made with New after the size was set, must read the same 4. An unset
  // global would count as false and fail.
  EXPECT_TRUE(lua_toboolean(lua_.L(), -1));
  lua_pop(lua_.L(), 1);
}

// Guards the drag parent as scripts name it by the scene object of the UI rectangle; nil clears it.
TEST_F(BattleBindTest, ScriptsSetTheDragParentByObjectOrRectangle) {
  StartScripts();
  auto* card = E().CreateObject("Card")->AddComponent<DragHandCard>();
  engine::GameObject* hand = E().CreateObject("Hand");
  auto* rect = hand->AddComponent<engine::RectTransform>();
  engine::script::Push(lua_.L(), card);
  lua_setglobal(lua_.L(), "card");
  engine::script::Push(lua_.L(), hand);
  lua_setglobal(lua_.L(), "hand");
  lua_.DoString("card:SetParent(hand)", "test");
  // The script passed the scene object, yet the card must hold that object's RectTransform.
  EXPECT_EQ(card->m_Parent.Get(), rect);
  // Follows a successful set, so the null below shows a parent being cleared and not just the
  // initial state.
  lua_.DoString("card:SetParent(nil)", "test");
  EXPECT_EQ(card->m_Parent.Get(), nullptr);
}

}  // namespace
