/*
 * Publishes the town scene's controls to Lua. BindTown opens one class table for the scene
 * control, adds its tuning fields and passes the same Class object to four helpers, which add the
 * scene point, character, input and camera members. Native calls that fill an output parameter and
 * return a flag are wrapped in lambdas that return both as a tuple, flag first, since a script has
 * no C++ reference to pass. Script callbacks are converted to function objects and moved into the
 * control. The remaining registrations cover the shader control, the highlight holder and
 * LuaHelper's getters of the two controls.
 */
#include "maps/bind/TownBind.h"

#include "engine/script/Bind.h"
#include "engine/script/VectorValues.h"
#include "frame/LuaHelper.h"
#include "maps/AreaEffectConfig.h"
#include "maps/GameTownSceneControl.h"
#include "maps/GameTownShaderControl.h"
#include "scene/BubbleInfo.h"

#include <functional>
#include <string>
#include <tuple>

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::script::Class;
using engine::script::Overload;
using Action = std::function<void()>;
using T = GameTownSceneControl;

namespace {

// Scripts name a scene object by a plain number. The cast does no range check: a number without an
// enumerator is passed on to the control unchanged.
SceneObjEnum Point(int value) { return static_cast<SceneObjEnum>(value); }

// The lookups here convert the number with Point and return a tuple of the success flag and the
// value found. Scripts have to test the first result before they use the second.
void BindTownPoints(Class<T, SceneDollBase>& c) {
  c.Method(
       "GetSceneObjPos",
       +[](T& t, int v) {
         // GetSceneObjPos writes its answer into this local. The tuple takes a copy, so nothing
         // refers to the local after the lambda returns.
         Vector3 pos;
         bool ok = t.GetSceneObjPos(Point(v), pos);
         return std::make_tuple(ok, pos);
       })
      .Method(
          "GetSceneObj",
          +[](T& t, int v) {
            // Starts as null so that the second result is a defined pointer even if the lookup
            // fails without writing it.
            GameObject* obj = nullptr;
            bool ok = t.GetSceneObj(Point(v), obj);
            return std::make_tuple(ok, obj);
          })
      .Method(
          "GetSceneBubbleInfo",
          +[](T& t, int v) {
            // Null beforehand for the same reason as in GetSceneObj: an uninitialised pointer must
            // not reach the script after a failed lookup.
            BubbleInfo* bubble = nullptr;
            bool ok = t.GetSceneBubbleInfo(Point(v), bubble);
            return std::make_tuple(ok, bubble);
          })
      .Method(
          "ChangeGameObjectNameToSceneObjEnum",
          +[](T&, std::string name) {
            // The conversion is a static function, so the instance parameter stays unnamed and
            // only lets scripts call this with a colon. If a name has no match and the call leaves
            // value alone, the script gets false and 0; the 0 alone does not tell a failure from
            // an enumerator of that value.
            int value = 0;
            bool ok = T::ChangeGameObjectNameToSceneObjEnum(name, value);
            return std::make_tuple(ok, value);
          })
      .Method(
          "LoadSceneNode", +[](T& t) { t.LoadSceneNode(); })
      .Method(
          "SetSceneObjHeadLookCameraTarget",
          +[](T& t, int v, bool flag) { t.SetSceneObjHeadLookCameraTarget(Point(v), flag); });
}

// Members whose signatures scripts can use directly are bound by pointer; the position getters
// need a lambda because their answer comes back through a parameter. OwnPlayerObj and OwnPetObj
// are read as properties without a call and have no setter.
void BindTownCharacters(Class<T, SceneDollBase>& c) {
  c.Method("CreateOwnPlayer", &T::CreateOwnPlayer)
      .Method("ReCreateOwnPlayer", &T::ReCreateOwnPlayer)
      .Method("CreatePet", &T::CreatePet)
      .Method("ReCreatePet", &T::ReCreatePet)
      .Method("CreateOtherPlayer", &T::CreateOtherPlayer)
      .Method("CreateNPC", &T::CreateNPC)
      .Method("RemoveOnePlayer", &T::RemoveOnePlayer)
      .Method("RemoveOnePet", &T::RemoveOnePet)
      .Method("RemoveOneNpc", &T::RemoveOneNpc)
      .Method("RemoveAllNpc", &T::RemoveAllNpc)
      .Method("RemoveAllPlayer", &T::RemoveAllPlayer)
      .Method("LetNPCPlayAni", &T::LetNPCPlayAni)
      .Method(
          "SetLoadModelOkFunc", +[](T& t, std::function<void(int, int)> f) { t.SetLoadModelOkFunc(std::move(f)); })
      .Method("OwnPlayerGoto", &T::OwnPlayerGoto)
      .Method("OnePlayerGoto", &T::OnePlayerGoto)
      .Method("OwnPlayerGotoObj", &T::OwnPlayerGotoObj)
      .Method("OnePlayerGotoObj", &T::OnePlayerGotoObj)
      .Method("SetOwnPlayerTargetObj", &T::SetOwnPlayerTargetObj)
      .Method("StopOwnPlayerWalk", &T::StopOwnPlayerWalk)
      .Method("SetCanUseJoyStick", &T::SetCanUseJoyStick)
      .Method("SetOwnPlayerCanRunState", &T::SetOwnPlayerCanRunState)
      .Method("SyncOwnPlayerPos", &T::SyncOwnPlayerPos)
      .Method("SetOwnHeadWord", &T::SetOwnHeadWord)
      .Method("SetOnePlayerHeadWord", &T::SetOnePlayerHeadWord)
      .Method("SetOneNPCHeadWord", &T::SetOneNPCHeadWord)
      .Method("ModifyPlayerNickName", &T::ModifyPlayerNickName)
      .Method("SetCanHideObjShowState", &T::SetCanHideObjShowState)
      .Method("SetAllDollShowState", &T::SetAllDollShowState)
      .Method("SetNpcShowState", &T::SetNpcShowState)
      .Method("SetOwnPlayerCanClick", &T::SetOwnPlayerCanClick)
      .Method("ResetModelShadowCaster", &T::ResetModelShadowCaster)
      .Method("CreateGroundEffect", &T::CreateGroundEffect)
      .Method("DeleteGroundEffect", &T::DeleteGroundEffect)
      .Method("GetPetObj", &T::GetPetObj)
      .Method("GetOwnPlayerObj", &T::GetOwnPlayerObj)
      .Method("WorldToScreenPoint", &T::WorldToScreenPoint)
      .Method("Release", &T::Release)
      .Method(
          "GetOnePlayerPos",
          +[](T& t, int id) {
            // The id picks the player and the position comes back as the second result, after the
            // flag.
            Vector3 pos;
            bool ok = t.GetOnePlayerPos(id, pos);
            return std::make_tuple(ok, pos);
          })
      .Method(
          "GetOwnPlayerPos",
          +[](T& t) {
            // The own player needs no id; otherwise the result has the same shape as that of
            // GetOnePlayerPos, so scripts can treat both alike.
            Vector3 pos;
            bool ok = t.GetOwnPlayerPos(pos);
            return std::make_tuple(ok, pos);
          })
      .Method(
          "GetPetPos",
          +[](T& t, int id) {
            // Keep the order of flag and position here as well: scripts take the results by place,
            // not by name.
            Vector3 pos;
            bool ok = t.GetPetPos(id, pos);
            return std::make_tuple(ok, pos);
          })
      .Method(
          "GetOwnPetPos",
          +[](T& t) {
            // The own pet's counterpart of GetPetPos, again without an id.
            Vector3 pos;
            bool ok = t.GetOwnPetPos(pos);
            return std::make_tuple(ok, pos);
          })
      .Static("RandomPoint", Overload(
                                 +[](Vector3 centre, float radius) {
                                   // The two lambdas are told apart by their arguments:
                                   // RandomPoint(c, 5) lands in this one and RandomPoint(c) in the
                                   // next. Both are static, so scripts need no control instance to
                                   // call them.
                                   Vector3 result;
                                   bool ok = T::RandomPoint(centre, radius, result);
                                   return std::make_tuple(ok, result);
                                 },
                                 +[](Vector3 centre) {
                                   // No radius is supplied here, so any limit on the distance
                                   // comes from the native overload that takes just a centre.
                                   Vector3 result;
                                   bool ok = T::RandomPoint(centre, result);
                                   return std::make_tuple(ok, result);
                                 }))
      .Property(
          "OwnPlayerObj", +[](T& t) { return t.OwnPlayerObj(); })
      .Property(
          "OwnPetObj", +[](T& t) { return t.OwnPetObj(); });
}

// The click and pan callbacks can be set by method or by property. A property getter returns a
// copy of the stored Lua function, so the script's value does not refer into the control; the
// property setter takes its function by value and moves it into the member, replacing the previous
// one. SetPanLeftCallbackFunc differs in that it takes a typed std::function with a Vector2
// argument.
void BindTownInput(Class<T, SceneDollBase>& c) {
  c.Method("SetClickObjCallbackLuaFunc", &T::SetClickObjCallbackLuaFunc)
      .Method(
          "SetPanLeftCallbackFunc",
          +[](T& t, std::function<void(Vector2)> f) { t.SetPanLeftCallbackFunc(std::move(f)); })
      .Method("SetPanCheckMoveValue", &T::SetPanCheckMoveValue)
      .Method("SetJoyStickUIPenetrateArea", &T::SetJoyStickUIPenetrateArea)
      .Method("AddExcludeOnOGUIModuleList", &T::AddExcludeOnOGUIModuleList)
      .Property(
          "ClickObjFunc", +[](T& t) { return t.ClickObjFunc; },
          +[](T& t, engine::LuaFunction f) { t.ClickObjFunc = std::move(f); })
      .Property(
          "PanLeftCallback", +[](T& t) { return t.PanLeftCallback; },
          +[](T& t, engine::LuaFunction f) { t.PanLeftCallback = std::move(f); });
}

// The animated entries take an Action, which has no parameters and no result, so the control can
// tell the script nothing beyond the call itself. TryPlayGoHome expects its time before the
// callback.
void BindTownCamera(Class<T, SceneDollBase>& c) {
  c.Method("ResetCameraTarget", &T::ResetCameraTarget)
      .Method("CameraAniState", &T::CameraAniState)
      .Method("GetHeadLookCameraYawAngle", &T::GetHeadLookCameraYawAngle)
      .Method("EnterTownWithNoAni", &T::EnterTownWithNoAni)
      .Method(
          "EnterTownWithLeaveHomeAni", +[](T& t, Action f) { t.EnterTownWithLeaveHomeAni(std::move(f)); })
      .Method(
          "EnterTownWithFirstEnterTownAni", +[](T& t, Action f) { t.EnterTownWithFirstEnterTownAni(std::move(f)); })
      .Method("TryPlayLeaveHome", &T::TryPlayLeaveHome)
      .Method(
          "TryPlayGoHome", +[](T& t, float seconds, Action f) { t.TryPlayGoHome(seconds, std::move(f)); })
      .Method("SetHomeDoorObstacleState", &T::SetHomeDoorObstacleState)
      .Method("AddHologramMaterial", &T::AddHologramMaterial)
      .Method("RemoveHologramMaterial", &T::RemoveHologramMaterial);
}

}  // namespace

void BindTown(lua_State* L) {
  // The four helpers take exactly this Class type by reference. If the base class named here
  // changes, their signatures must change with it, or the calls below no longer compile.
  Class<T, SceneDollBase> town(L, "GameTownSceneControl");
  town.Static("GetInst", &T::GetInst);
  // The tuning values the scripts read and write.
  town.Field("PlayerMoveSpeed", &T::PlayerMoveSpeed);
  // Like its neighbours, this is bound as a member pointer: a script's write changes the member
  // with no setter in between, so no value is checked or clamped on the way.
  town.Field("MoveIsUseTimeDelta", &T::MoveIsUseTimeDelta);
  town.Field("MoveDisPerFrame", &T::MoveDisPerFrame);
  town.Field("PlayerMoveAcceleration", &T::PlayerMoveAcceleration);
  town.Field("PlayerMoveAniSpeed", &T::PlayerMoveAniSpeed);
  // Scripts know the member by this string, prefix included. Renaming the C++ member must leave
  // the string as it is.
  town.Field("m_fSyncPosTime", &T::m_fSyncPosTime);
  town.Field("IsCanJoyStickUntilAutoGoto", &T::IsCanJoyStickUntilAutoGoto);
  town.Field("CheckCameraCanViewLength", &T::CheckCameraCanViewLength);
  town.Field("CheckCameraCanViewBound", &T::CheckCameraCanViewBound);
  town.Field("CanClick", &T::CanClick);
  town.Field("OwnPlayerLeaveHomeDoorOpenTime", &T::OwnPlayerLeaveHomeDoorOpenTime);
  town.Field("OwnPlayerLeaveHomeAniTime", &T::OwnPlayerLeaveHomeAniTime);
  // No name is registered by two of the helpers, so their order among themselves does not matter.
  BindTownPoints(town);
  BindTownCharacters(town);
  BindTownInput(town);
  BindTownCamera(town);

  // The hologram calls exist on two script classes. These go to the shader control, while the pair
  // added by BindTownCamera goes to the scene control.
  Class<GameTownShaderControl>(L, "GameTownShaderControl")
      .Static("GetInst", &GameTownShaderControl::GetInst)
      .Method("AddHologramMaterial", &GameTownShaderControl::AddHologramMaterial)
      .Method("RemoveHologramMaterial", &GameTownShaderControl::RemoveHologramMaterial);
  // The getter unwraps the stored handle into a plain object pointer for the script; the setter
  // assigns a plain pointer back into the handle.
  Class<HighLightHelper>(L, "HighLightHelper")
      .Property(
          "highlight_obj", +[](HighLightHelper& h) { return h.highlight_obj.Get(); },
          +[](HighLightHelper& h, GameObject* o) { h.highlight_obj = o; });

  // Both getters are the same C++ functions that the classes above expose as GetInst, so either
  // route gives a script the same result. BindNetClasses adds further members under this same
  // name, which is why the names used here must not be reused there.
  Class<Lumbra::LuaHelper>(L, "LuaHelper", "Lumbra")
      .Static("GetGameTownSceneControl", &T::GetInst)
      .Static("GetGameTownShaderControl", &GameTownShaderControl::GetInst);
}
