/*
 * Builds a script state with the engine, frame, helper, scene and map bindings, then hands a table
 * of class and member names to a helper that returns the missing ones as text. The single test
 * passes when that text is empty. The test itself creates no map scene and plays none of the
 * listed members; how some of them behave from a script is covered by the binding tests that tap,
 * walk and cast rays. The state must be started before anything is bound, and everything must be
 * bound before the table is checked.
 */
#include "maps/bind/MapsBind.h"

#include "engine/script/EngineBindings.h"
#include "engine/script/LuaState.h"
#include "frame/bind/FrameServiceBindings.h"
#include "frame/bind/LuaHelperBind.h"
#include "scene/bind/SceneBind.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScriptSurface.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The plain engine fixture is enough because the test needs no camera, touches, dolls or UI check
// of its own, unlike the tests built on the maps fixture. The empty class gives the suite its name
// and a place for shared helpers.
class MapsSurfaceTest : public testing_support::EngineFixture {};

// Guards the names scripts reach on the map scenes outside the guild, home and isle: the town with its
// input and camera members, the generic map, the tutorial overlay and arrows, the dialogue player, the
// typewriter, the world map and the adventure stage, and the facade's getters of their instances.
TEST_F(MapsSurfaceTest, ScriptsReachTheMapScenes) {
  // The state is local to the test body, so it is destroyed before the fixture's TearDown runs,
  // while the engine the fixture set up is still there.
  engine::LuaState lua;
  // Start comes before the first use of L(), because each binding call below registers into the
  // state that L() returns.
  lua.Start();
  // The five binding calls keep the order the script-driving map tests use: the engine's classes
  // first, the map scenes last. The table below also names engine classes, Physics and Camera, so
  // it covers more than the map bindings.
  engine::script::BindEngineClasses(lua.L());
  BindFrameServices(lua.L());
  // The table expects the getters for the town, its shader control and the dialogue player under
  // Lumbra.LuaHelper, so the facade belongs in this state as much as the map classes do.
  BindLuaHelper(lua.L());
  BindScene(lua.L());
  BindMaps(lua.L());
  // Each row is one string: a class name, a letter for the kind of member, then the names to look
  // for, separated by spaces. For example, "DungeonMapPect r AreaPect" asks for one name,
  // AreaPect, of kind r on DungeonMapPect. A long class is spread over several rows, and each
  // repeats the class and the letter. The comma between rows matters: without it C++ joins two
  // neighbouring strings with no space between, and the last name of one runs into the class of
  // the next. Spellings such as CoypBatch and SetOwePlayerStopDistance are what scripts must use,
  // so changing one here alone asks for a different name.
  const std::string missing = testing_support::MissingScriptNames(
      lua.L(),
      {
          "GameTownSceneControl s GetInst RandomPoint",
          "GameTownSceneControl m GetSceneObjPos GetSceneObj GetSceneBubbleInfo ChangeGameObjectNameToSceneObjEnum",
          "GameTownSceneControl m LoadSceneNode CreateOwnPlayer ReCreateOwnPlayer CreatePet ReCreatePet",
          "GameTownSceneControl m CreateOtherPlayer CreateNPC RemoveOnePlayer RemoveOnePet RemoveOneNpc",
          "GameTownSceneControl m RemoveAllNpc RemoveAllPlayer LetNPCPlayAni SetLoadModelOkFunc OwnPlayerGoto",
          "GameTownSceneControl m OnePlayerGoto OwnPlayerGotoObj OnePlayerGotoObj SetOwnPlayerTargetObj",
          "GameTownSceneControl m StopOwnPlayerWalk SetCanUseJoyStick SetOwnPlayerCanRunState SyncOwnPlayerPos",
          "GameTownSceneControl m SetOwnHeadWord SetOnePlayerHeadWord SetOneNPCHeadWord ModifyPlayerNickName",
          "GameTownSceneControl m SetCanHideObjShowState SetAllDollShowState SetNpcShowState SetOwnPlayerCanClick",
          "GameTownSceneControl m ResetModelShadowCaster CreateGroundEffect DeleteGroundEffect GetOnePlayerPos",
          "GameTownSceneControl m GetOwnPlayerPos GetPetPos GetOwnPetPos GetPetObj GetOwnPlayerObj",
          "GameTownSceneControl m WorldToScreenPoint Release ReleaseAll SetDelayTimeCallback SetCDTimeCallback",
          "GameTownSceneControl m SetCDTimeCallbackWithDelay SetClickObjCallbackLuaFunc SetPanLeftCallbackFunc",
          "GameTownSceneControl m SetPanCheckMoveValue SetJoyStickUIPenetrateArea AddExcludeOnOGUIModuleList",
          "GameTownSceneControl m ResetCameraTarget SetSceneObjHeadLookCameraTarget CameraAniState",
          "GameTownSceneControl m GetHeadLookCameraYawAngle EnterTownWithNoAni EnterTownWithLeaveHomeAni",
          "GameTownSceneControl m EnterTownWithFirstEnterTownAni TryPlayLeaveHome TryPlayGoHome",
          "GameTownSceneControl m SetHomeDoorObstacleState AddHologramMaterial RemoveHologramMaterial",
          "GameTownSceneControl w PlayerMoveSpeed MoveIsUseTimeDelta MoveDisPerFrame PlayerMoveAcceleration",
          "GameTownSceneControl w PlayerMoveAniSpeed m_fSyncPosTime IsCanJoyStickUntilAutoGoto CanClick",
          "GameTownSceneControl w CheckCameraCanViewLength CheckCameraCanViewBound ClickObjFunc PanLeftCallback",
          "GameTownSceneControl w OwnPlayerLeaveHomeDoorOpenTime OwnPlayerLeaveHomeAniTime",
          "GameTownSceneControl r OwnPlayerObj OwnPetObj",
          "GameTownShaderControl s GetInst",
          "GameTownShaderControl m AddHologramMaterial RemoveHologramMaterial",
          "HighLightHelper w highlight_obj",
          "SceneObjEnum e SceneFuncObj_Num",
          "Lumbra.LuaHelper s GetGameTownSceneControl GetGameTownShaderControl GetDialogueMgr",
          "GameGuildSceneControl m OnClickObjFunc",
          "GameHomeSceneControl m OnClickObjFunc",
          "Physics s RaycastAll",
          "Camera m ScreenPointToRay",
          "GenericMapSceneCtrl m SetRayActions",
          "GenericMapSceneCtrl w CameraCtrl ModelRoot",
          "TutorialHelper m FindGameObject SetTarget ArrowFollow ReleaseFollow ForwardEvent CoypBatch Wait",
          "TutorialHelper w FindAction AnyClickAction EventAction",
          "ElementSide e Top RightTop Right RightBottom Bottom LeftBottom Left LeftTop",
          "TutorialNav s Instance",
          "TutorialNav m SetTarget Hide",
          "TutorialNav w _target Distance ArrowHeight",
          "TutorialLookAt m LookAt StopLookAt ResetTransform",
          "TutorialLookAt w Target",
          "DialogueMgr s GetInst",
          "DialogueMgr m PlayStage OnReset ClearStage Clear GetCurStepActionCount FireEvent",
          "DialogueMgr r StageId",
          "DStepInfo s New",
          "DStepInfo w stage_id step_index step_id",
          "DialogueAction r DStageID DStepID DoNotOperating",
          "DialogueAction m GetStepInfo DialogueFireEvent DelayCallLuaFunction",
          "eConditionType e CT_NONE CT_BATTLE_BEGIN CT_BATTLE_END",
          "DramaWordPlay m PlayDrama ShowAllText",
          "DramaWordPlay w speed onPlayFinishedLua CallFinishedTime",
          "AdventureMapCtrl m InitCallback GetCurrentCamPosAndRot EnableTap",
          "AdventureMapCtrl w IsCanMoveCamera CurvePect EnableTap",
          "AdvChallengeCtrl m Focus Back Reset GetBossAnchor",
          "AdvChallengeCtrl w LuaSelf TapAction EnableCtrl",
          "DungeonMapPect r AreaPect",
          "AdventureLevelCtrl m CreateOwnPlayer CreatePet SetOwePlayerStopDistance SetOwnPlayerCanRunState",
          "AdventureLevelCtrl m SetCanUseJoyStick LetOwnPlayerAutoGoTo StopOwnPlayerAutoGoTo OwnPlayerPlayAnim",
          "AdventureLevelCtrl m SetOwnPlayerShowState SetOwnPlayerCustomPosRot GetOwnActorCtrl GetOwnPetActorCtrl",
          "AdventureLevelCtrl m LoadNode NodeChangeModel RemoveNode NodeDie SetNodeShowState SetAllNodeObjShowState",
          "AdventureLevelCtrl m LetNodeStopMove LetNodeCanMove LetNodeStartMonsterEvent CallNodeStartMonsterEvent",
          "AdventureLevelCtrl m NodeMonsterMoveToPlayer LetNpcRandomWalk LetNpcFaceToPlayer LetPlayerFaceToNpc",
          "AdventureLevelCtrl m GetNodeObj GetNodeModelObj SetNodeModelCustomPosRot GetNodeActorCtrl",
          "AdventureLevelCtrl m SetEventRangeFunc DelayCallLuaFunction RandomPoint ResetAll ReleaseAll",
          "AdventureLevelCtrl m InitLevel SetUseSubCamera AddCameraLayerNames ResetCameraPos",
          "AdventureLevelCtrl m SetUpdateCameraPosState SetCameraPosLeftLimitObj SetCameraPosRightLimitObj",
          "AdventureLevelCtrl m SetCameraPosLimit SetCameraPosLeftLimit SetCameraPosRightLimit",
          "AdventureLevelCtrl m ResetLastOkCameraPos GetSubCamera GetUICamera SetSwitchScreenParam DoSwitchScreen",
          "AdventureLevelCtrl m SetSwitchScreenBlackBGShow SetSwitchScreenPrefabName ReleaseSwitchScreen",
          "AdventureLevelCtrl m SetTapCallbackFunc SetPanLeftCallbackFunc SetPanCheckMoveValue",
          "AdventureLevelCtrl m AddExcludeOnOGUIModuleList",
          "AdventureLevelCtrl w m_MainCameraOrginPos m_CameraAndPlayerOffset SceneObj PlayerRoot EventRoot",
          "AdventureLevelCtrl w PlayerMoveObj PlayerPetMoveObj PlayerModelObj PlayerPetModelObj m_CameraPosOffset",
          "AdventureLevelCtrl w m_CameraRot m_CameraOriginPos PlayerMoveSpeed MoveIsUseTimeDelta MoveDisPerFrame",
          "AdventureLevelCtrl w PetMoveIsUseTimeDelta PetMoveDisPerFrame PetMoveSpeed IsPetUseJoystickMode",
          "AdventureLevelCtrl w PlayerMoveAcceleration PlayerMoveAniSpeed OffsetOfDesAndMaster OffsetOfPetAndMaster",
          "AdventureLevelCtrl w NpcForwardHalfAngle IsCanJoyStickUntilAutoGoto NodeMoveSpeed NodeMoveAcceleration",
          "AdventureLevelCtrl w PanLeftCallback CanClick",
          "AdventureLevelCtrl r CurCamera",
      });
  // Comparing the text with an empty string, rather than checking a flag, makes a failure print
  // what is missing. A binding renamed or dropped on purpose needs its row changed along with it.
  EXPECT_EQ(missing, "");
}

}  // namespace
