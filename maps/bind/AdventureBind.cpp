/*
 * Registers the adventure stage with Lua so that scripts can drive it. One Class object is made
 * for the state and handed in turn to four functions, for player, nodes, view and fields, which
 * add their entries to it. Most entries are bare member pointers and lead straight to the stage.
 * Lambdas stand where a result has to become a script error, where an object reference has to be
 * unwrapped, or where the work belongs to the switch screen and not to the stage.
 */
#include "maps/bind/AdventureBind.h"

#include "engine/core/GameObject.h"
#include "engine/script/Bind.h"
#include "engine/script/VectorValues.h"
#include "maps/AdventureLevelCtrl.h"
#include "scene/OrvoActorCtrl.h"
#include "ui/UI_SwitchScreen_Update.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using engine::script::Class;

namespace {

using S = AdventureLevelCtrl;

// The scripts' call is refused with an error naming it: these operations need the own player.
void NeedsOwnPlayer(bool done, const char* operation) {
  // The operation has already run by now, since `done` is its result; this step turns a false into
  // an exception. With false and "CreatePet" the text is "AdventureLevelCtrl.CreatePet: there is
  // no own player". The name is passed by hand, so it must be kept equal to the name the method is
  // bound under.
  if (!done) throw std::runtime_error(std::string("AdventureLevelCtrl.") + operation + ": there is no own player");
}

// Binds one object reference of the stage as a readable and writable property. Scripts deal in
// plain GameObject pointers: the getter unwraps the Ref and the setter stores the pointer back
// into it. The member is a template argument because the lambdas are turned into plain function
// pointers by the leading `+`, and a lambda that captured `F` at run time could not be.
template <engine::Ref<GameObject> S::*F>
void NodeProperty(Class<S, SceneDollBase>& c, const char* name) {
  c.Property(
      name, +[](S& s) { return (s.*F).Get(); }, +[](S& s, GameObject* o) { s.*F = o; });
}

void BindStagePlayer(Class<S, SceneDollBase>& c) {
  // CreatePet, SetCanUseJoyStick and SetOwnPlayerShowState answer with a bool that NeedsOwnPlayer
  // consumes, so a script gets no return value from them: they either finish or raise an error.
  // The entries bound by member pointer are not checked here, and what they return is left to the
  // binding.
  c.Method("CreateOwnPlayer", &S::CreateOwnPlayer)
      .Method(
          "CreatePet", +[](S& s, std::string model, int scale, int64_t user, Vector3 born,
                           bool shadow) { NeedsOwnPlayer(s.CreatePet(model, scale, user, born, shadow), "CreatePet"); })
      .Method("SetOwePlayerStopDistance", &S::SetOwePlayerStopDistance)
      .Method("SetOwnPlayerCanRunState", &S::SetOwnPlayerCanRunState)
      .Method(
          "SetCanUseJoyStick", +[](S& s, bool on) { NeedsOwnPlayer(s.SetCanUseJoyStick(on), "SetCanUseJoyStick"); })
      .Method("LetOwnPlayerAutoGoTo", &S::LetOwnPlayerAutoGoTo)
      .Method("StopOwnPlayerAutoGoTo", &S::StopOwnPlayerAutoGoTo)
      .Method("OwnPlayerPlayAnim", &S::OwnPlayerPlayAnim)
      .Method(
          "SetOwnPlayerShowState",
          +[](S& s, bool show, bool own, bool pet) {
            NeedsOwnPlayer(s.SetOwnPlayerShowState(show, own, pet), "SetOwnPlayerShowState");
          })
      .Method("SetOwnPlayerCustomPosRot", &S::SetOwnPlayerCustomPosRot)
      .Method("GetOwnActorCtrl", &S::GetOwnActorCtrl)
      .Method("GetOwnPetActorCtrl", &S::GetOwnPetActorCtrl);
}

// Every entry here is a bare member pointer, so the stage's own signature is the script's
// signature. Adding or reordering a parameter in AdventureLevelCtrl still compiles here but
// changes what scripts have to pass. The strings are the names scripts call, so renaming a C++
// method must leave its string as it is.
void BindStageNodes(Class<S, SceneDollBase>& c) {
  c.Method("LoadNode", &S::LoadNode)
      .Method("NodeChangeModel", &S::NodeChangeModel)
      .Method("RemoveNode", &S::RemoveNode)
      .Method("NodeDie", &S::NodeDie)
      .Method("SetNodeShowState", &S::SetNodeShowState)
      .Method("SetAllNodeObjShowState", &S::SetAllNodeObjShowState)
      .Method("LetNodeStopMove", &S::LetNodeStopMove)
      .Method("LetNodeCanMove", &S::LetNodeCanMove)
      .Method("LetNodeStartMonsterEvent", &S::LetNodeStartMonsterEvent)
      .Method("CallNodeStartMonsterEvent", &S::CallNodeStartMonsterEvent)
      .Method("NodeMonsterMoveToPlayer", &S::NodeMonsterMoveToPlayer)
      .Method("LetNpcRandomWalk", &S::LetNpcRandomWalk)
      .Method("LetNpcFaceToPlayer", &S::LetNpcFaceToPlayer)
      .Method("LetPlayerFaceToNpc", &S::LetPlayerFaceToNpc)
      .Method("GetNodeObj", &S::GetNodeObj)
      .Method("GetNodeModelObj", &S::GetNodeModelObj)
      .Method("SetNodeModelCustomPosRot", &S::SetNodeModelCustomPosRot)
      .Method("GetNodeActorCtrl", &S::GetNodeActorCtrl)
      .Method("SetEventRangeFunc", &S::SetEventRangeFunc)
      .Method("DelayCallLuaFunction", &S::DelayCallLuaFunction)
      .Method("RandomPoint", &S::RandomPoint)
      .Method("ResetAll", &S::ResetAll);
}

// CurCamera is given a getter alone, so scripts cannot assign it. The switch screen entries are
// called on the stage but ignore it: three go through UI_SwitchScreen_Update's instance, and the
// prefab names and the release use its static functions, which need no instance.
void BindStageView(Class<S, SceneDollBase>& c) {
  c.Method("InitLevel", &S::InitLevel)
      .Method("SetUseSubCamera", &S::SetUseSubCamera)
      .Method("AddCameraLayerNames", &S::AddCameraLayerNames)
      .Method("ResetCameraPos", &S::ResetCameraPos)
      .Method("SetUpdateCameraPosState", &S::SetUpdateCameraPosState)
      .Method("SetCameraPosLeftLimitObj", &S::SetCameraPosLeftLimitObj)
      .Method("SetCameraPosRightLimitObj", &S::SetCameraPosRightLimitObj)
      .Method("SetCameraPosLimit", &S::SetCameraPosLimit)
      .Method("SetCameraPosLeftLimit", &S::SetCameraPosLeftLimit)
      .Method("SetCameraPosRightLimit", &S::SetCameraPosRightLimit)
      .Method("ResetLastOkCameraPos", &S::ResetLastOkCameraPos)
      .Method("GetSubCamera", &S::GetSubCamera)
      .Method("GetUICamera", &S::GetUICamera)
      .Method(
          "SetSwitchScreenParam",
          +[](S&, int depth, int height) {
            if (auto* cut = UI_SwitchScreen_Update::Instance()) cut->SetSwitchScreenParam(depth, height);
          })
      .Method(
          "DoSwitchScreen",
          +[](S&, float start, float end, bool autoClose, std::function<void()> done) {
            // Without an instance nothing is played and `done` is not called from here, so a
            // script must not count on the callback as its only way forward.
            if (auto* cut = UI_SwitchScreen_Update::Instance()) cut->DoCaptureAndPlay(start, end, autoClose, done);
          })
      .Method(
          "SetSwitchScreenBlackBGShow",
          +[](S&, bool show) {
            if (auto* cut = UI_SwitchScreen_Update::Instance()) cut->SetBlackBGShow(show);
          })
      .Method(
          "SetSwitchScreenPrefabName",
          +[](S&, std::string cut, std::string door) { UI_SwitchScreen_Update::SetPrefabName(cut, door); })
      .Method(
          "ReleaseSwitchScreen", +[](S&) { UI_SwitchScreen_Update::ReleaseAll(); })
      .Method("SetTapCallbackFunc", &S::SetTapCallbackFunc)
      .Method("SetPanLeftCallbackFunc", &S::SetPanLeftCallbackFunc)
      .Method("SetPanCheckMoveValue", &S::SetPanCheckMoveValue)
      .Method("AddExcludeOnOGUIModuleList", &S::AddExcludeOnOGUIModuleList)
      .Property("CurCamera", &S::CurCamera);
}

void BindStageFields(Class<S, SceneDollBase>& c) {
  // The object references go through NodeProperty, while the members below are bound as they are
  // with Field.
  NodeProperty<&S::SceneObj>(c, "SceneObj");
  NodeProperty<&S::PlayerRoot>(c, "PlayerRoot");
  NodeProperty<&S::EventRoot>(c, "EventRoot");
  NodeProperty<&S::PlayerMoveObj>(c, "PlayerMoveObj");
  NodeProperty<&S::PlayerPetMoveObj>(c, "PlayerPetMoveObj");
  NodeProperty<&S::PlayerModelObj>(c, "PlayerModelObj");
  NodeProperty<&S::PlayerPetModelObj>(c, "PlayerPetModelObj");
  // No function of the stage stands between a script and these members, so code that depends on
  // one has to read its present value and cannot expect to be told of a change.
  c.Field("m_MainCameraOrginPos", &S::m_MainCameraOrginPos)
      .Field("m_CameraAndPlayerOffset", &S::m_CameraAndPlayerOffset)
      .Field("m_CameraPosOffset", &S::m_CameraPosOffset)
      .Field("m_CameraRot", &S::m_CameraRot)
      .Field("m_CameraOriginPos", &S::m_CameraOriginPos)
      .Field("PlayerMoveSpeed", &S::PlayerMoveSpeed)
      .Field("MoveIsUseTimeDelta", &S::MoveIsUseTimeDelta)
      .Field("MoveDisPerFrame", &S::MoveDisPerFrame)
      .Field("PetMoveIsUseTimeDelta", &S::PetMoveIsUseTimeDelta)
      .Field("PetMoveDisPerFrame", &S::PetMoveDisPerFrame)
      .Field("PetMoveSpeed", &S::PetMoveSpeed)
      .Field("IsPetUseJoystickMode", &S::IsPetUseJoystickMode)
      .Field("PlayerMoveAcceleration", &S::PlayerMoveAcceleration)
      .Field("PlayerMoveAniSpeed", &S::PlayerMoveAniSpeed)
      .Field("OffsetOfDesAndMaster", &S::OffsetOfDesAndMaster)
      .Field("OffsetOfPetAndMaster", &S::OffsetOfPetAndMaster)
      .Field("NpcForwardHalfAngle", &S::NpcForwardHalfAngle)
      .Field("IsCanJoyStickUntilAutoGoto", &S::IsCanJoyStickUntilAutoGoto)
      .Field("NodeMoveSpeed", &S::NodeMoveSpeed)
      .Field("NodeMoveAcceleration", &S::NodeMoveAcceleration)
      .Field("PanLeftCallback", &S::PanLeftCallback)
      .Field("CanClick", &S::CanClick);
}

void BindStage(lua_State* L) {
  // A single object serves all four functions, so the script name and the base class are stated
  // once. It is passed by reference and lives until the last of them has added its entries.
  Class<S, SceneDollBase> c(L, "AdventureLevelCtrl");
  BindStagePlayer(c);
  BindStageNodes(c);
  BindStageView(c);
  BindStageFields(c);
}

}  // namespace

void BindAdventureStage(lua_State* L) { BindStage(L); }
