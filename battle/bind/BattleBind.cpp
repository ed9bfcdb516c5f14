/*
 * Registers the battle stage, formation grid, timeline and HUD classes with a Lua state.
 * BindBattle is the entry: it binds the timeline module with its module hooks, then the engine
 * facade, the grid and the timeline controller, and passes the same state on to BindHud. Members
 * are bound directly where their signature fits; lambdas and raw Lua functions step in where
 * scripts may leave out arguments or need a table that acts as an instance. The quoted names are
 * what scripts use, so changing one breaks the scripts that rely on it.
 */
#include "battle/bind/BattleBind.h"
#include "battle/bind/HudBind.h"

#include "engine/script/VectorValues.h"

#include "battle/OrvoBattleEngine.h"
#include "battle/OrvoBattleFormation.h"
#include "battle/OrvoCmtBase.h"
#include "battle/OrvoCmtTimeLineCtrl.h"
#include "battle/TimelineModule.h"
#include "frame/ModuleName.h"
#include "frame/bind/GameModuleBind.h"
#include "engine/assets/Asset.h"
#include "engine/script/Bind.h"
#include "scene/OrvoActorCtrl.h"

#include <string>
#include <vector>

using engine::script::Class;
using engine::script::Enum;
using engine::script::Overload;

namespace {

using GameBase::PoolCtrl;
using E = OrvoBattleEngine;
using F = OrvoBattleFormation;

// Binds the two mode enums and the static stage functions. A C++ function pointer carries no
// default arguments, so each argument count that scripts may use has its own lambda in an
// Overload; a new optional parameter needs a further lambda here before scripts can pass it.
void BindEngine(lua_State* L) {
  Enum<PlayTimeLineMode>(
      L, "PlayTimeLineMode",
      {{"DEFAULT_MODE", PlayTimeLineMode::DEFAULT_MODE}, {"DUNGEON_MODE", PlayTimeLineMode::DUNGEON_MODE}});
  Enum<CameraAnimMode>(
      L, "CameraAnimMode",
      {{"PLAY", CameraAnimMode::PLAY}, {"RANDOM", CameraAnimMode::RANDOM}, {"SKIP", CameraAnimMode::SKIP}});
  // The shorter forms leave the missing values to the C++ declaration: CreateEffect(n, node)
  // states neither follow nor seconds, so a default changed there reaches scripts without an edit
  // here. PlayTimeLine has no form without a mode, so scripts must pass at least four arguments.
  Class<OrvoBattleEngine>(L, "OrvoBattleEngine")
      .Static("GetActorRoot", &E::GetActorRoot)
      .Static("GetPSRoot", &E::GetPSRoot)
      .Static("GetSkillRoot", &E::GetSkillRoot)
      .Static("CreateEffect",
              Overload(
                  +[](const std::string& n) { return E::CreateEffect(n); },
                  +[](const std::string& n, engine::GameObject* node) { return E::CreateEffect(n, node); },
                  +[](const std::string& n, engine::GameObject* node, bool follow) {
                    return E::CreateEffect(n, node, follow);
                  },
                  +[](const std::string& n, engine::GameObject* node, bool follow, float seconds) {
                    return E::CreateEffect(n, node, follow, seconds);
                  },
                  +[](const std::string& n, engine::GameObject* node, bool follow, float seconds, bool pause) {
                    return E::CreateEffect(n, node, follow, seconds, pause);
                  },
                  +[](const std::string& n, engine::GameObject* node, bool follow, float seconds, bool pause,
                      engine::GameObjectTemplate* go) { return E::CreateEffect(n, node, follow, seconds, pause, go); }))
      .Static("PlayEffectOnPosition",
              Overload(
                  +[](const std::string& n, float x, float y, float z) { return E::PlayEffectOnPosition(n, x, y, z); },
                  +[](const std::string& n, float x, float y, float z, float seconds) {
                    return E::PlayEffectOnPosition(n, x, y, z, seconds);
                  }))
      .Static("PlayTimeLine", Overload(
                                  +[](const std::string& n, engine::GameObject* owner, engine::GameObject* target,
                                      PlayTimeLineMode mode) { return E::PlayTimeLine(n, owner, target, mode); },
                                  +[](const std::string& n, engine::GameObject* owner, engine::GameObject* target,
                                      PlayTimeLineMode mode,
                                      bool fromLoop) { return E::PlayTimeLine(n, owner, target, mode, fromLoop); },
                                  +[](const std::string& n, engine::GameObject* owner, engine::GameObject* target,
                                      PlayTimeLineMode mode, bool fromLoop, CameraAnimMode camera) {
                                    return E::PlayTimeLine(n, owner, target, mode, fromLoop, camera);
                                  }))
      .Static("GetBattleCameraRoot", &E::GetBattleCameraRoot)
      .Static("ActiveTouchCamera", &E::ActiveTouchCamera)
      .Static("ActiveBattleCamera", &E::ActiveBattleCamera)
      .Static("CameraLookAtPos", Overload(
                                     +[](int id) { E::CameraLookAtPos(id); },
                                     +[](int id, bool immediate) { E::CameraLookAtPos(id, immediate); }))
      .Static("CameraLookAtActor", &E::CameraLookAtActor)
      .Static("Clear", &E::Clear)
      .Static("Release", &E::Release)
      .Static("Pause", &E::Pause)
      .Static("StopAllTimeLine", &E::StopAllTimeLine)
      .StaticVariable("PlayerForce", &E::PlayerForce);
}

// OrvoBattleFormation() and OrvoBattleFormation.New(): an instance that carries nothing and reads the
// class's members (the grid itself is static).
int NewStaticInstance(lua_State* L) {
  // The result is an empty table whose metatable has the class table as __index. Reads that miss
  // go on to the class, while plain writes stay in the instance. Call arguments are ignored.
  lua_newtable(L);
  lua_createtable(L, 0, 1);
  // Upvalue 1 is the class table that MakeConstructible stored in the closure, so this function
  // needs no global lookup when a script calls it.
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  return 1;
}

// Adds New to the class table and __call to its metatable, each as a closure holding the class
// table. The global must already exist, so this has to follow the class's registration.
void MakeConstructible(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  // The key goes on the stack before the value because lua_rawset expects them in that order, with
  // the class table below both at -3.
  lua_pushstring(L, "New");
  lua_pushvalue(L, -2);
  lua_pushcclosure(L, &NewStaticInstance, 1);
  lua_rawset(L, -3);  // past the class table's guard against unknown names
  // lua_getmetatable pushes nothing when there is no metatable, and the indices below would then
  // be off by one; the class table must therefore already have one.
  lua_getmetatable(L, -1);
  lua_pushvalue(L, -2);
  lua_pushcclosure(L, &NewStaticInstance, 1);
  // Lua looks for __call in the metatable and not in the table itself, so setting it on the class
  // table would not make the class callable.
  lua_setfield(L, -2, "__call");
  // Drops the metatable and the class table, which leaves the stack as it was on entry.
  lua_pop(L, 2);
}

// The grid is all statics. PlayerForce and DefaultDis are given a getter alone, and the force is
// changed through SetPlayerForce; on the engine class PlayerForce is bound as the variable itself.
void BindFormation(lua_State* L) {
  Class<OrvoBattleFormation>(L, "OrvoBattleFormation")
      .Static(
          "SetSceneCenter", +[](engine::Vector3 center) { F::SetSceneCenter(center); })
      .Static("SetFormationSize", &F::SetFormationSize)
      .Static("SetPlayerForce", &F::SetPlayerForce)
      .Static("SetFormationPos", &F::SetFormationPos)
      .Static("GetFormationCenterPos", &F::GetFormationCenterPos)
      .Static("GetColumnFrontPos", &F::GetColumnFrontPos)
      .Static("GetRowCenter", &F::GetRowCenter)
      .Static(
          "GetSameRowIds", +[](int id) { return F::GetSameRowIds(id); })
      .Static(
          "GetSameColIds", +[](int id) { return F::GetSameColIds(id); })
      .StaticProperty(
          "PlayerForce", +[] { return F::PlayerForce; })
      .StaticProperty(
          "DefaultDis", +[] { return F::DefaultDis; });
  MakeConstructible(L, "OrvoBattleFormation");
}

using T = OrvoCmtTimeLineCtrl;

// Stop takes no argument or one flag.
int StopTimeLine(lua_State* L) {
  // The controller is argument 1, so ctrl:Stop() arrives with a count of 1 and ctrl:Stop(true)
  // with 2.
  T& ctrl = engine::script::Stack<T&>::Get(L, 1);
  const int count = lua_gettop(L);
  // The type is checked strictly, without Lua's truthiness: ctrl:Stop(1) and ctrl:Stop(nil) both
  // have a count of 2 but no boolean, and end in the script error.
  if (count == 1) ctrl.Stop();
  else if (count == 2 && lua_isboolean(L, 2)) ctrl.Stop(lua_toboolean(L, 2) != 0);
  else throw engine::ScriptError("invalid arguments to method: OrvoCmtTimeLineCtrl.Stop");
  return 0;
}

void BindTimeLine(lua_State* L) {
  Class<OrvoCmtBase>(L, "OrvoCmtBase")
      .Field("Start", &OrvoCmtBase::Start)
      .Field("End", &OrvoCmtBase::End)
      .Method("IsPlaying", &OrvoCmtBase::IsPlaying)
      .Method("IsPause", &OrvoCmtBase::IsPause);
  // FRAME_RATE and LogCommands are static in C++. Setting FRAME_RATE through one controller
  // therefore changes it for all of them, since the property's lambdas ignore the controller they
  // are given.
  Class<T, PoolCtrl>(L, "OrvoCmtTimeLineCtrl")
      .Method("Initialize", &T::Initialize)
      .Method("GetCurrentFrame", &T::GetCurrentFrame)
      .Method("UpdateFrame", &T::UpdateFrame)
      .Method("StopLoop", &T::StopLoop)
      .Method("IsStopLoop", &T::IsStopLoop)
      .Method("IsPlaying", &T::IsPlaying)
      .Raw("Stop", &StopTimeLine)
      .Method("Show", &T::Show)
      .StaticVariable("FRAME_RATE", &T::FRAME_RATE)
      // The shared frame rate is also a property of every controller.
      .Property(
          "FRAME_RATE", +[](T&) { return T::FRAME_RATE; }, +[](T&, float rate) { T::FRAME_RATE = rate; })
      .StaticVariable("LogCommands", &T::LogCommands)
      .Field("Length", &T::Length)
      .Field("IsCanPause", &T::IsCanPause)
      .Field("IsLoop", &T::IsLoop)
      .Field("LoopStart", &T::LoopStart)
      .Field("LoopEnd", &T::LoopEnd)
      .Field("CtrlBgmVolume", &T::CtrlBgmVolume)
      .Field("OwnerActor", &T::OwnerActor)
      .Field("TargetActor", &T::TargetActor)
      .Field("TimeLines", &T::TimeLines)
      .Field("TimeStartedPlaying", &T::TimeStartedPlaying)
      .Field("CompleteCallFunc", &T::CompleteCallFunc)
      .Property("CameraMode", &T::CameraMode)
      .Property("PlayMode", &T::PlayMode)
      .Property("PersistTime", &T::PersistTime);
}

}  // namespace

void BindBattle(lua_State* L) {
  {
    // A named object, because AddHooks adds the module's hooks to this same class; the block ends
    // its life before the next class is bound.
    Class<TimelineModule> timelines(L, ModuleName::Timeline);
    GameModuleTable<TimelineModule, &RegisteredModule<TimelineModule, ModuleName::Timeline>>::AddHooks(timelines);
  }
  BindEngine(L);
  BindFormation(L);
  BindTimeLine(L);
  BindHud(L);
}
