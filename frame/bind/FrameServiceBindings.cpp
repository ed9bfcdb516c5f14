#include "frame/bind/FrameServiceBindings.h"

#include "engine/assets/Asset.h"
#include "engine/script/Bind.h"
#include "frame/DelayLuaFun.h"
#include "frame/DelayTimeRemove.h"
#include "frame/GameObjectPool.h"
#include "frame/GestraForLua.h"
#include "frame/PanelManager.h"
#include "frame/PoolCtrl.h"
#include "frame/ResourceManager.h"

#include <string>
#include <utility>
#include <vector>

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
  if (!L || table.Type() != LUA_TTABLE) return out;
  int top = lua_gettop(L);
  table.Push(L);
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    lua_pushvalue(L, -2);
    const char* key = lua_tostring(L, -1);
    out.emplace_back(key ? key : "", static_cast<int>(lua_tointeger(L, -2)));
    lua_pop(L, 2);
  }
  lua_settop(L, top);
  return out;
}

void BindPools(lua_State* L) {
  Class<engine::GameObjectTemplate>(L, "GameObjectTemplate")
      .Property("name", +[](engine::GameObjectTemplate& t) { return t.Name(); });
  Class<GameBase::GameObjectPool>(L, "GameObjectPool", "GameBase")
      .Property("Name", +[](GameBase::GameObjectPool& p) { return p.Name(); });
  Class<PoolCtrl, engine::Component>(L, "PoolCtrl", "GameBase")
      .Method("SetReleaseFunc", &PoolCtrl::SetReleaseFunc)
      .Method("IsInitialized", &PoolCtrl::IsInitialized)
      .Method("Initialize", +[](PoolCtrl& self, bool allowPause) { self.Initialize(allowPause); })
      .Method("Release", Overload(+[](PoolCtrl& self) { self.Release(); },
                                  +[](PoolCtrl& self, float seconds) { self.Release(seconds); }))
      // PoolCtrl.ReleaseFunc(fn): a script function as the release delegate.
      .Static("ReleaseFunc", +[](PoolCtrl::ReleaseFunc f) { return f; });
  engine::script::Enum<PoolRootType>(
      L, "PoolRootType",
      {{"ACTOR", PoolRootType::ACTOR}, {"SKILL", PoolRootType::SKILL}, {"OTHER", PoolRootType::OTHER}});
}

void BindResources(lua_State* L) {
  Class<ResourceManager>(L, "ResourceManager")
      .Static("GetInst", +[]() { return ResourceManager::GetInst(); })
      .Static("LoadPrefabAsync", &ResourceManager::LoadPrefabAsync)
      .Static("LoadPrefabSync", &ResourceManager::LoadPrefabSync)
      .Static("LoadPrefabAsyncAndCreatePool",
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
      .Static("LoadFile",
              +[](const std::string& name, const std::string& ext) {
                return ResourceManager::LoadConfigFile(name, ext).value_or(engine::Bytes{});
              })
      .Static("GetConfigFileMD5", &ResourceManager::GetConfigFileMD5)
      .Static("GetConfigVariantName", &ResourceManager::GetConfigVariantName)
      .Static("GetResourceSaveVersion", &ResourceManager::GetResourceSaveVersion)
      .Static("GetResourceSaveLastVersion", &ResourceManager::GetResourceSaveLastVersion)
      .Static("CheckAndListenLoadFinish", &ResourceManager::CheckAndListenLoadFinish)
      .Method("PreloadPrefabListAsync",
              +[](ResourceManager& self, LuaRef table, Callback cb) {
                std::vector<std::pair<std::string, PoolRootType>> list;
                for (auto& [name, type] : TableEntries(table)) list.emplace_back(name, static_cast<PoolRootType>(type));
                self.PreloadPrefabListAsync(list, std::move(cb));
              })
      .Method("ClearPoolByList",
              +[](ResourceManager& self, LuaRef table) {
                std::vector<std::string> names;
                for (auto& [name, value] : TableEntries(table)) names.push_back(name);
                self.ClearPoolByList(names);
              })
      .Method("Print", &ResourceManager::Print);
}

void BindPanels(lua_State* L) {
  Class<PanelManager>(L, "PanelManager")
      .Static("GetInst", Overload(+[]() { return PanelManager::GetInst(); },
                                  +[](GameObject* root) { return PanelManager::GetInst(root); }))
      // CreatePanel(path, fn, self): fn(self, panel), self nil when none was given.
      .Method("CreatePanel",
              +[](PanelManager&, const std::string& path, engine::LuaFunction fn, LuaRef self) {
                PanelManager::CreatePanel(path, [fn = engine::LuaFunction(fn.Function()), self](GameObject* panel) {
                  fn.Call(self, panel);
                });
              })
      .Method("ClosePanelUI", +[](PanelManager&, GameObject* panel) { PanelManager::ClosePanelUI(panel); });
}

void BindInput(lua_State* L) {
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
      .Field("Func", &DelayTimeRemove::Func);
}

}  // namespace

void BindFrameServices(lua_State* L) {
  BindPools(L);
  BindResources(L);
  BindPanels(L);
  BindInput(L);
}
