/*
 * Registers the home scene's control with Lua, with its player, display and click functions, and
 * adds a getter for it to the LuaHelper facade.
 */
#include "maps/bind/HomeBind.h"

#include "engine/script/Bind.h"
#include "engine/script/VectorValues.h"
#include "frame/LuaHelper.h"
#include "maps/GameHomeSceneControl.h"
#include "maps/bind/RayValues.h"

using engine::script::Class;
using Home = GameHomeSceneControl;

void BindHome(lua_State* L) {
  Class<Home, SceneDollBase>(L, "GameHomeSceneControl")
      .Static("GetInst", &Home::GetInst)
      .Method("CreateHomePlayer", &Home::CreateHomePlayer)
      .Method("ReleaseObj", &Home::ReleaseObj)
      .Method("ResetModelShadowCaster", &Home::ResetModelShadowCaster)
      .Method("SetCanHideObjShowState", &Home::SetCanHideObjShowState)
      .Method("AddExcludeOnOGUIModuleList", &Home::AddExcludeOnOGUIModuleList)
      // OnClickObjFunc(hits): the click result step alone, on hits such as Physics.RaycastAll gives.
      .Method("OnClickObjFunc", &Home::OnClickObjFunc)
      .Field("GetClickObjFun", &Home::GetClickObjFun)
      .Field("ClickObjParam", &Home::ClickObjParam);
  // Names the facade class again to add one function to it, and leads to the same GetInst as the
  // class above, so both routes give the same control.
  Class<Lumbra::LuaHelper>(L, "LuaHelper", "Lumbra").Static("GetHomeSceneControl", &Home::GetInst);
}
