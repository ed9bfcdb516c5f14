/*
 * Exposes the frame's managers, pools, timers and input helpers to Lua, one Bind function per
 * group, all run by BindFrameServices. Much of the code is adaptation: script tables become C++
 * lists and events, and script functions become C++ callbacks that hold the function until they
 * are dropped. A nil function becomes an empty callback, so the C++ side can test for it.
 * Functions with several argument forms read the Lua stack directly and tell the forms apart by
 * argument count and type.
 */
#include "frame/bind/FrameServiceBindings.h"

#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/script/Bind.h"
#include "frame/DelayLuaFun.h"
#include "frame/DelayTimeRemove.h"
#include "frame/DownloadManager.h"
#include "frame/Message.h"
#include "frame/GameManager.h"
#include "frame/GameObjectPool.h"
#include "frame/GestraForLua.h"
#include "frame/InputManager.h"
#include "frame/LuaBehaviour.h"
#include "frame/PanelManager.h"
#include "frame/PoolCtrl.h"
#include "frame/ResourceManager.h"
#include "frame/ThreadManager.h"
#include "frame/ModuleName.h"
#include "frame/NormalScriptTimer.h"
#include "frame/PoolModule.h"
#include "frame/ScalableScriptTimer.h"
#include "frame/bind/GameModuleBind.h"
#include "frame/Timer.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A worker event as scripts write it, {Key = "UpdateDownload", evParams = {url, file}}, and a notification as
// they receive it, {evName = ..., evParam = ...}.
struct NotiTable {
  std::string evName, evParam;
};

template <>
struct engine::script::Stack<ThreadEvent> {
  // Any table passes, whatever its fields; they are read only in Get. That is enough to tell the
  // table form of AddEvent from the one that starts with a string key.
  static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
  static ThreadEvent Get(lua_State* L, int i) {
    if (!lua_istable(L, i)) ThrowTypeError(L, i, "table {Key, evParams}");
    // A negative index counts from the top and would point elsewhere once the fields below are
    // pushed, so it is made absolute first: with three values on the stack, -1 becomes 3.
    if (i < 0) i = lua_gettop(L) + i + 1;
    ThreadEvent ev;
    lua_getfield(L, i, "Key");
    // lua_getfield has just pushed the field, so the top of the stack is its absolute index.
    ev.Key = Stack<std::string>::Get(L, lua_gettop(L));
    lua_getfield(L, i, "evParams");
    // evParams may be left out, and the event then has no parameters. Key has no such exception
    // and goes through the string conversion whatever it is.
    if (!lua_isnil(L, -1)) ev.evParams = Stack<std::vector<std::string>>::Get(L, lua_gettop(L));
    // Both fields are popped even when evParams is nil, because lua_getfield pushes the nil too.
    lua_pop(L, 2);
    return ev;
  }
};

// Only Push exists, as notifications travel one way, from C++ to scripts; ThreadEvent above has
// only the reading side.
template <>
struct engine::script::Stack<NotiTable> {
  static int Push(lua_State* L, const NotiTable& n) {
    lua_createtable(L, 0, 2);
    // The length is passed along so that text with embedded zero bytes arrives whole.
    lua_pushlstring(L, n.evName.data(), n.evName.size());
    lua_setfield(L, -2, "evName");
    lua_pushlstring(L, n.evParam.data(), n.evParam.size());
    lua_setfield(L, -2, "evParam");
    return 1;
  }
};

namespace {

using engine::GameObject;
using engine::LuaRef;
using engine::script::Class;
using engine::script::Overload;
using GameBase::PoolCtrl;
using Callback = ResourceManager::ObjectCallback;

// The keys of a script table, as texts, in its order of enumeration, with their values as numbers.
std::vector<std::pair<std::string, int>> TableEntries(const LuaRef& table) {
  std::vector<std::pair<std::string, int>> out;
  lua_State* L = table.State();
  // An empty reference or a value that is no table gives an empty list and leaves the stack alone.
  if (!L || table.Type() != LUA_TTABLE) return out;
  int top = lua_gettop(L);
  table.Push(L);
  // A nil key starts the enumeration. From then on lua_next replaces the key on top with the next
  // key and its value, and pushes nothing at the end.
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    // lua_tostring changes a number key into a string in place, which would confuse the following
    // lua_next, so it works on a copy. The value then lies at -2.
    lua_pushvalue(L, -2);
    const char* key = lua_tostring(L, -1);
    // {a = 2} gives ("a", 2). A key that is neither string nor number gives an empty text, and a
    // value that is not numeric gives 0, so {"x"} gives ("1", 0).
    out.emplace_back(key ? key : "", static_cast<int>(lua_tointeger(L, -2)));
    // Drops the copy and the value but keeps the original key, which lua_next needs to go on.
    lua_pop(L, 2);
  }
  // Removes the table pushed above, so the caller finds its stack as it was.
  lua_settop(L, top);
  return out;
}

void BindPools(lua_State* L) {
  Class<engine::GameObjectTemplate>(L, "GameObjectTemplate")
      .Property(
          "name", +[](engine::GameObjectTemplate& t) { return t.Name(); });
  Class<GameBase::GameObjectPool>(L, "GameObjectPool", "GameBase")
      .Property(
          "Name", +[](GameBase::GameObjectPool& p) { return p.Name(); });
  Class<PoolCtrl, engine::Component>(L, "PoolCtrl", "GameBase")
      .Method("SetReleaseFunc", &PoolCtrl::SetReleaseFunc)
      .Method("IsInitialized", &PoolCtrl::IsInitialized)
      .Method(
          "Initialize", +[](PoolCtrl& self, bool allowPause) { self.Initialize(allowPause); })
      .Method("Release", Overload(
                             +[](PoolCtrl& self) { self.Release(); },
                             +[](PoolCtrl& self, float seconds) { self.Release(seconds); }))
      // PoolCtrl.ReleaseFunc(fn [, self]): a script function as the release delegate.
      .StaticRaw("ReleaseFunc", &engine::script::MakeDelegate<PoolCtrl::ReleaseFunc>);
  // Scripts put these values in the table for PreloadPrefabListAsync, where the numbers are cast
  // straight back to PoolRootType.
  engine::script::Enum<PoolRootType>(
      L, "PoolRootType",
      {{"ACTOR", PoolRootType::ACTOR}, {"SKILL", PoolRootType::SKILL}, {"OTHER", PoolRootType::OTHER}});
}

// A timer a scene control handed out: the script that keeps it stops it, and its manager drops it.
void BindTimers(lua_State* L) {
  Class<Timer>(L, "Timer")
      .Method(
          "Stop", +[](Timer& t) { t.Stop(); })
      .Method("IsFinish", &Timer::IsFinish);
}

void BindResources(lua_State* L) {
  // Static entries are called on the class with a dot. PreloadPrefabListAsync, ClearPoolByList and
  // Print need the instance, which a script gets from GetInst and calls with a colon.
  Class<ResourceManager>(L, "ResourceManager")
      .Static(
          "GetInst", +[]() { return ResourceManager::GetInst(); })
      .Static("LoadPrefabAsync", &ResourceManager::LoadPrefabAsync)
      .Static("LoadPrefabSync", &ResourceManager::LoadPrefabSync)
      .Static(
          "LoadPrefabAsyncAndCreatePool",
          +[](const std::string& name, Callback cb) {
            return ResourceManager::LoadPrefabAsyncAndCreatePool(name, std::move(cb));
          })
      .Static("LoadPrefabSyncAndCreateActorCtrl", &ResourceManager::LoadPrefabSyncAndCreateActorCtrl)
      .Static("LoadPrefabAsyncAndCreateActorCtrl", &ResourceManager::LoadPrefabAsyncAndCreateActorCtrl)
      .Static("CloseCallBack", &ResourceManager::CloseCallBack)
      .Static("ReleaseResource", &ResourceManager::ReleaseResource)
      .Static("PreloadLog", &ResourceManager::PreloadLog)
      .Static("LoadPrefabFromResource", &ResourceManager::LoadPrefabFromResource)
      .Static("LoadMultiVersionConfig", &ResourceManager::LoadMultiVersionConfig)
      .Static("LoadMultiVersionConfigBytes", &ResourceManager::LoadMultiVersionConfigBytes)
      .Static("LoadMultiLngConfig", &ResourceManager::LoadMultiLngConfig)
      .Static("LoadMultiLngConfigBytes", &ResourceManager::LoadMultiLngConfigBytes)
      .Static("LoadConfig", &ResourceManager::LoadConfig)
      .Static("LoadConfigFile", &ResourceManager::LoadConfigFile)
      .Static("LoadLuaFile", &ResourceManager::LoadLuaFile)
      // A byte buffer for the script; an empty one for a file that does not exist.
      .Static(
          "LoadFile",
          +[](const std::string& name, const std::string& ext) {
            // The default turns a missing file into an empty buffer, so a script cannot tell it
            // from a file without content by this call.
            return ResourceManager::LoadConfigFile(name, ext).value_or(engine::Bytes{});
          })
      .Static("GetConfigFileMD5", &ResourceManager::GetConfigFileMD5)
      .Static("GetConfigVariantName", &ResourceManager::GetConfigVariantName)
      .Static("GetResourceSaveVersion", &ResourceManager::GetResourceSaveVersion)
      .Static("GetResourceSaveLastVersion", &ResourceManager::GetResourceSaveLastVersion)
      .Static("CheckAndListenLoadFinish", &ResourceManager::CheckAndListenLoadFinish)
      .Method(
          "PreloadPrefabListAsync",
          +[](ResourceManager& self, LuaRef table, Callback cb) {
            std::vector<std::pair<std::string, PoolRootType>> list;
            // The table maps prefab names to pool root types. The number is cast without a range
            // check, and the order of the list follows Lua's enumeration, which is unspecified.
            for (auto& [name, type] : TableEntries(table)) list.emplace_back(name, static_cast<PoolRootType>(type));
            self.PreloadPrefabListAsync(list, std::move(cb));
          })
      .Method(
          "ClearPoolByList",
          +[](ResourceManager& self, LuaRef table) {
            std::vector<std::string> names;
            // Only the keys are used, so the table given to PreloadPrefabListAsync can be passed
            // here unchanged. Names stored as array items would not work, since their keys are 1,
            // 2 and so on.
            for (auto& [name, value] : TableEntries(table)) names.push_back(name);
            self.ClearPoolByList(names);
          })
      .Method("Print", &ResourceManager::Print);
}

void BindPanels(lua_State* L) {
  Class<PanelManager>(L, "PanelManager")
      .Static("GetInst", Overload(
                             +[]() { return PanelManager::GetInst(); },
                             +[](GameObject* root) { return PanelManager::GetInst(root); }))
      // CreatePanel(path, fn, self): fn(self, panel), self nil when none was given.
      .Method(
          "CreatePanel",
          +[](PanelManager&, const std::string& path, engine::LuaFunction fn, LuaRef self) {
            // Stays empty when the script gives no function, and CreatePanel then receives an
            // empty callback. Otherwise the lambda keeps its own hold on the function and on self,
            // so both outlive this call.
            PanelManager::PanelCallback callback;
            if (fn)
              callback = [fn = engine::LuaFunction(fn.Function()), self](GameObject* panel) {
                // A script error is logged here so that it does not unwind through the code that
                // delivers the panel.
                try {
                  fn.Call(self, panel);
                } catch (const std::exception& e) {
                  engine::LogError(std::string_view(e.what()));
                }
              };
            // CreatePanel is static in C++; the unnamed manager parameter only takes up the self
            // of the script's colon call.
            PanelManager::CreatePanel(path, std::move(callback));
          })
      .Method(
          "ClosePanelUI", +[](PanelManager&, GameObject* panel) { PanelManager::ClosePanelUI(panel); });
}

using engine::script::Stack;

// Tests the exact type. lua_toboolean would turn any argument into true or false and could not
// tell the switch from a table.
bool IsBool(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
engine::LuaFunction FunctionAt(lua_State* L, int i) { return engine::LuaFunction(LuaRef(L, i)); }

// behaviour:AddClick(go, f [, useInterval]) / (go, f, self [, useInterval]) / (go, f, self, data
// [, useInterval]): a trailing boolean is the debounce switch, the table before it self, then data.
int AddClickFromScript(lua_State* L) {
  LuaBehaviour& self = Stack<LuaBehaviour&>::Get(L, 1);
  GameObject* go = Stack<GameObject*>::Get(L, 2);
  int n = lua_gettop(L);
  LuaBehaviour::ClickCall call;
  call.func = FunctionAt(L, 3);
  int last = n;
  // Only arguments after the function are considered. A trailing boolean is read as the switch and
  // never as data; without one useInterval keeps its default. For (go, f, self, true) n is 5 and
  // last becomes 4, so self is set and data is not.
  if (n >= 4 && IsBool(L, n)) {
    call.useInterval = lua_toboolean(L, n) != 0;
    last = n - 1;
  }
  if (last >= 4) {
    // The flag is separate from the value, so an explicit nil for self still counts as given.
    call.hasSelf = true;
    call.self = LuaRef(L, 4);
  }
  if (last >= 5) {
    call.hasData = true;
    call.data = LuaRef(L, 5);
  }
  self.AddClick(go, std::move(call));
  return 0;
}

// behaviour:AddLongClick(go, delay, long) / (go, delay, long, short, up, data) / (go, delay, long, short,
// down, up, data) / (go, delay, long, short, down, up, enableDelay) / (go, delay, interval, long) /
// (go, delay, interval, long, short, up, data).
int AddLongClickFromScript(lua_State* L) {
  LuaBehaviour& self = Stack<LuaBehaviour&>::Get(L, 1);
  GameObject* go = Stack<GameObject*>::Get(L, 2);
  int n = lua_gettop(L);
  LuaBehaviour::LongClick click;
  // luaL_checknumber raises a Lua error when the delay is not a number.
  click.timeDelay = static_cast<float>(luaL_checknumber(L, 3));
  int at = 4;
  // A number after the delay is the repeat interval and shifts all later arguments by one. A
  // numeric string does not count, since the exact type is tested.
  if (lua_type(L, 4) == LUA_TNUMBER) {
    click.repeat = true;
    click.timeInterval = static_cast<float>(lua_tonumber(L, 4));
    at = 5;
  }
  click.longFunc = FunctionAt(L, at);
  // For (go, 0.5, long, short, up, data) n is 7 and at is 4, which leaves 3. With an interval
  // before the long function both n and at grow by one, so the count still identifies the form.
  int rest = n - at;  // arguments after the long function
  if (rest == 3) {    // short, up, data
    click.shortFunc = FunctionAt(L, at + 1);
    click.upFunc = FunctionAt(L, at + 2);
    click.hasData = true;
    click.data = LuaRef(L, at + 3);
  } else if (rest == 4) {  // short, down, up, data or enableDelay
    click.shortFunc = FunctionAt(L, at + 1);
    click.downFunc = FunctionAt(L, at + 2);
    click.upFunc = FunctionAt(L, at + 3);
    // In this form a boolean in the last place is the switch, so boolean data cannot be passed
    // here; in the form with three arguments it can.
    if (IsBool(L, at + 4)) {
      click.enableDelay = lua_toboolean(L, at + 4) != 0;
    } else {
      click.hasData = true;
      click.data = LuaRef(L, at + 4);
    }
  } else if (rest != 0) {
    // Reached for one, two or more than four arguments after the long function, and also when the
    // long function itself is absent, which makes the count negative.
    throw std::invalid_argument("AddLongClick: no form takes these arguments");
  }
  // Every function the form takes must be given.
  int functions = rest == 0 ? 1 : (rest == 3 ? 3 : 4);
  // The functions stand side by side from index at, with data or the switch behind them, so one
  // loop covers every form. nil is tested separately from the type. If one is missing, nothing is
  // registered and the script gets no error.
  for (int i = 0; i < functions; ++i)
    if (!Stack<engine::LuaFunction>::Is(L, at + i) || lua_isnil(L, at + i)) return 0;
  self.AddLongClick(go, std::move(click));
  return 0;
}

void BindBehaviours(lua_State* L) {
  Class<LuaBehaviour, engine::Component>(L, "LuaBehaviour")
      .Raw("AddClick", &AddClickFromScript)
      .Raw("AddLongClick", &AddLongClickFromScript)
      .Method(
          "AddValueChange", +[](LuaBehaviour& self, GameObject* go,
                                engine::LuaFunction f) { self.AddValueChange(go, engine::LuaFunction(f.Function())); })
      .Method("RemoveClick", &LuaBehaviour::RemoveClick)
      .Method("RemoveValueChange", &LuaBehaviour::RemoveValueChange)
      .Method("ClearClick", &LuaBehaviour::ClearClick)
      // nil clears it.
      .Property(
          "AfterTrigger", +[](LuaBehaviour& self) { return self.AfterTrigger; },
          +[](LuaBehaviour& self, engine::LuaFunction f) {
            // An empty function must not be wrapped in a lambda: the property would then look set
            // and would call nothing.
            if (!f) {
              self.AfterTrigger = nullptr;
              return;
            }
            // The lambda owns the script function, which stays referenced until the property is
            // replaced or cleared.
            self.AfterTrigger = [f = std::move(f)](GameObject* go) { f.Call(go); };
          });
}

// These are addresses of lookup functions, not modules. The module is fetched when a script call
// runs the function, so binding does not need it.
constexpr auto PoolsModule = &RegisteredModule<GameBase::PoolModule, ModuleName::Pool>;
constexpr auto NormalTimer = &RegisteredModule<NormalScriptTimer, ModuleName::NormalTimer>;
constexpr auto ScalableTimer = &RegisteredModule<ScalableScriptTimer, ModuleName::ScalableTimer>;
// Plain functions of this kind are needed because Call takes the address of the function to run as
// a template argument.
int LogicFrame() { return NormalTimer().GetLogicFrame(); }
int BattleLogicFrame() { return ScalableTimer().GetBattleLogicFrame(); }

// The frame's own modules; each table is declared whole before the next.
void BindFrameModules(lua_State* L) {
  {
    // The inner block ends the life of the Class object, and with it this table's declaration,
    // before the next one begins. The last table needs no block, as the function's end does the
    // same.
    Class<GameBase::PoolModule> pools(L, ModuleName::Pool);
    GameModuleTable<GameBase::PoolModule, PoolsModule>::AddHooks(pools);
  }
  {
    using Normal = GameModuleTable<NormalScriptTimer, NormalTimer>;
    Class<NormalScriptTimer> normal(L, ModuleName::NormalTimer);
    Normal::AddHooks(normal).StaticRaw("GetLogicFrame", &Normal::Call<&LogicFrame>);
  }
  using Scalable = GameModuleTable<ScalableScriptTimer, ScalableTimer>;
  Class<ScalableScriptTimer> scalable(L, ModuleName::ScalableTimer);
  Scalable::AddHooks(scalable).StaticRaw("GetBattleLogicFrame", &Scalable::Call<&BattleLogicFrame>);
}

// gm:GetGameModule(name): the modules are plain objects, so a script gets the script class of the module's
// name (its hooks and its own members), or nil when the module has none; an unregistered name is a script
// error.
int GetGameModuleFromScript(lua_State* L) {
  GameManager& self = Stack<GameManager&>::Get(L, 1);
  std::string name = Stack<std::string>::Get(L, 2);
  // Called only for its check of the name; the module it returns is not used, because the script
  // receives a table.
  self.GetGameModule(name);
  // The modules' script classes are global tables under the module's name, so a plain global
  // lookup finds them.
  lua_getglobal(L, name.c_str());
  // Whatever is not a table is replaced by nil, so exactly one result is on the stack on both
  // paths.
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_pushnil(L);
  }
  return 1;
}

void BindGameManager(lua_State* L) {
  Class<GameManager, engine::Component>(L, "GameManager", "Lumbra")
      .Raw("GetGameModule", &GetGameModuleFromScript)
      .Method("GetLogicFrame", &GameManager::GetLogicFrame)
      .Method("GetBattleLogicFrame", &GameManager::GetBattleLogicFrame)
      .Method("SetTimeScale", &GameManager::SetTimeScale)
      .Method("GetTimeScale", &GameManager::GetTimeScale)
      .Method("Init", &GameManager::Init)
      // Without a script function (nil is no callback) the online check does not start.
      .Method("CheckIAPConn", &GameManager::CheckIAPConn)
      .StaticVariable("LoicFrameTime", &GameManager::LoicFrameTime)
      .StaticVariable("ExecuteFrameTime", &GameManager::ExecuteFrameTime)
      .StaticVariable("IsPrivacyOk", &GameManager::IsPrivacyOk);
  // The worker's events: AddEvent({Key, evParams}, function(data)) with the notification as a table, or
  // AddEvent(key, {params}, function(name, param)); the function runs on the main thread.
  Class<ThreadManager, engine::Component>(L, "ThreadManager")
      .Method("AddEvent",
              Overload(
                  +[](ThreadManager& self, ThreadEvent ev, engine::LuaFunction func) {
                    // Without a function the callback stays empty and the event is still handed to
                    // the manager.
                    ThreadManager::Callback callback;
                    if (func)
                      callback = [func = std::move(func)](const NotiData& data) {
                        // The script receives one table with evName and evParam. The other form
                        // passes the same two texts as separate arguments.
                        func.Call(NotiTable{data.evName, Message::BodyText(data.evParam)});
                      };
                    self.AddEvent(std::move(ev), std::move(callback));
                  },
                  +[](ThreadManager& self, std::string key, std::vector<std::string> params, engine::LuaFunction func) {
                    ThreadManager::Callback callback;
                    if (func)
                      callback = [func = std::move(func)](const NotiData& data) {
                        func.Call(data.evName, Message::BodyText(data.evParam));
                      };
                    // Builds the event from key and parameters in place, so both script forms end
                    // in the same C++ call.
                    self.AddEvent({std::move(key), std::move(params)}, std::move(callback));
                  }));
  Class<DownloadManager, engine::Component>(L, "DownloadManager")
      .Method(
          "HttpDownload",
          +[](DownloadManager& self, std::string url, std::string file, engine::LuaFunction func, int hint) {
            DownloadManager::TextCallback callback;
            // An empty callback is passed when the script gives no function. The result of
            // HttpDownload goes back to the script in either case.
            if (func) callback = [func = std::move(func)](const std::string& text) { func.Call(text); };
            return self.HttpDownload(url, file, std::move(callback), hint);
          })
      .Method("CloseCallBack", &DownloadManager::CloseCallBack);
}

void BindInput(lua_State* L) {
  // The facade hands scripts the input manager; they switch its global recognizers.
  Class<InputManager, engine::Component>(L, "InputManager")
      .Property("EnableTap", &InputManager::EnableTap, &InputManager::SetEnableTap)
      .Property("EnablePan", &InputManager::EnablePan, &InputManager::SetEnablePan);
  Class<DelayLuaFun>(L, "DelayLuaFun")
      .Static("SetNow", &DelayLuaFun::SetNow)
      .Static("ClearTime", &DelayLuaFun::ClearTime)
      .Static("IsInCountDown", &DelayLuaFun::IsInCountDown);
  Class<GestraForLua>(L, "GestraForLua")
      .Static("SetMainCamera", &GestraForLua::SetMainCamera)
      .Static("AddClick", &GestraForLua::AddClick)
      .Static("RemoveClick", &GestraForLua::RemoveClick);
  Class<DelayTimeRemove, engine::Component>(L, "DelayTimeRemove")
      .Method("SetDelayCallBack", &DelayTimeRemove::SetDelayCallBack)
      .Method("SetDelayCallBackById", &DelayTimeRemove::SetDelayCallBackById)
      .Property(
          "Func", +[](DelayTimeRemove& self) { return self.Func; },
          +[](DelayTimeRemove& self, engine::LuaFunction f) {
            // nil from the script empties the member, just as AfterTrigger does on LuaBehaviour.
            if (!f) {
              self.Func = nullptr;
              return;
            }
            self.Func = [f = std::move(f)] { f.Call(); };
          });
}

}  // namespace

// Expects the engine classes to be bound already, which BindFrameClasses does first, because
// several classes here derive from engine::Component.
void BindFrameServices(lua_State* L) {
  BindGameManager(L);
  BindFrameModules(L);
  BindPools(L);
  BindTimers(L);
  BindResources(L);
  BindPanels(L);
  BindBehaviours(L);
  BindInput(L);
}
