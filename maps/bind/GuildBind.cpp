/*
 * Registers the guild scene's control with Lua, together with a getter for it on the LuaHelper
 * facade. Players, scene points, click and pan handling and the movement settings are reached
 * through the one class. C++ methods that answer through an output parameter are wrapped, because
 * a script receives results as return values: the wrapper supplies the variable and returns it
 * behind the success flag.
 */
#include "maps/bind/GuildBind.h"

#include "engine/script/Bind.h"
#include "engine/script/VectorValues.h"
#include "frame/LuaHelper.h"
#include "maps/GameGuildSceneControl.h"
#include "maps/bind/RayValues.h"

#include <functional>
#include <tuple>

using engine::Vector2;
using engine::Vector3;
using engine::script::Class;
using engine::script::Overload;
using Guild = GameGuildSceneControl;

void BindGuild(lua_State* L) {
  // GetInst and m_range belong to the class and need no instance; the methods and fields that
  // follow are used on the control itself.
  Class<Guild, SceneDollBase>(L, "GameGuildSceneControl")
      .Static("GetInst", &Guild::GetInst)
      .StaticVariable("m_range", &Guild::m_range)
      .Method("CreateOtherPlayer", &Guild::CreateOtherPlayer)
      .Method("RemoveOnePlayer", &Guild::RemoveOnePlayer)
      .Method("RemoveAllPlayer", &Guild::RemoveAllPlayer)
      .Method("OnePlayerGoto", &Guild::OnePlayerGoto)
      .Method("ModifyPlayerNickName", &Guild::ModifyPlayerNickName)
      .Method("SetOnePlayerHeadWord", &Guild::SetOnePlayerHeadWord)
      .Method("SetSceneObjPos", &Guild::SetSceneObjPos)
      // The point's position after the answer.
      .Method(
          "GetSceneObjPos",
          +[](Guild& g, int id) {
            // A script writes `local found, at = guild:GetSceneObjPos(id)`. It has to test `found`
            // first, because a position is returned in both cases.
            Vector3 at;
            bool found = g.GetSceneObjPos(id, at);
            return std::make_tuple(found, at);
          })
      .Method("RandomPoint", Overload(
                                 +[](Guild& g, Vector3 center) {
                                   // Overload picks by the arguments: a centre alone comes here
                                   // and leaves the range to the control, a centre and a number go
                                   // to the form below. Both return the flag first and then the
                                   // point.
                                   Vector3 at;
                                   bool found = g.RandomPoint(center, at);
                                   return std::make_tuple(found, at);
                                 },
                                 +[](Guild& g, Vector3 center, float range) {
                                   Vector3 at;
                                   bool found = g.RandomPoint(center, range, at);
                                   return std::make_tuple(found, at);
                                 }))
      .Method("AddExcludeOnOGUIModuleList", &Guild::AddExcludeOnOGUIModuleList)
      .Method(
          "SetPanLeftCallbackFunc",
          +[](Guild& g, std::function<void(Vector2)> callback) { g.SetPanLeftCallbackFunc(std::move(callback)); })
      .Method("SetJoyStickUIPenetrateArea", &Guild::SetJoyStickUIPenetrateArea)
      // OnClickObjFunc(hits): the click result step alone, on hits such as Physics.RaycastAll gives.
      .Method("OnClickObjFunc", &Guild::OnClickObjFunc)
      .Method(
          "Release", +[](Guild& g) { g.Release(); })
      .Field("GetClickObjFun", &Guild::GetClickObjFun)
      .Field("ClickObjParam", &Guild::ClickObjParam)
      .Field("PlayerMoveSpeed", &Guild::PlayerMoveSpeed)
      .Field("PlayerMoveAcceleration", &Guild::PlayerMoveAcceleration)
      .Field("PlayerMoveAniSpeed", &Guild::PlayerMoveAniSpeed)
      .Field("IsCanJoyStickUntilAutoGoto", &Guild::IsCanJoyStickUntilAutoGoto);
  // Gives scripts the same function as GameGuildSceneControl.GetInst under the facade's name.
  Class<Lumbra::LuaHelper>(L, "LuaHelper", "Lumbra").Static("GetGuildSceneControl", &Guild::GetInst);
}
