/*
 * Owns the Lua state from its creation to its close and runs the entry scripts. InitStart builds
 * everything in a fixed order, and Close takes it down so that nothing still points into the state
 * when it goes.
 */
#include "frame/LuaManager.h"

#include "engine/core/GameObject.h"
#include "engine/script/NativeModules.h"
#include "frame/ScriptExtensions.h"
#include "frame/Util.h"
#include "frame/bind/FrameBindings.h"

std::string LuaManager::ClientConstants(bool gmView, bool internalPay, bool giftCenter) {
  std::string chunk;
  chunk += "MODULE_GAMECLIENT = true\n";
  chunk += "ENABLE_MULITYLANGUAGE = true\n";
  chunk += "ENABLE_MULITYLANGUAGE_NEW = true\n";
  chunk += gmView ? "GM_GAMECLIENT = true\n" : "GM_GAMECLIENT = false\n";
  // Written only when on: the chunk never sets this global to false, unlike GM_GAMECLIENT, so
  // scripts must treat nil as off.
  if (internalPay) chunk += "INTERNAL_PAY = true\n";
  chunk += "GAMECLIENT_OVERSEA = true\n";
  chunk += "OVERSEA_NEW = true\n";
  chunk += "GAMECENTER_NEWCLIENTMARK = true\n";
  if (giftCenter) chunk += "GAMECENTER_OPEN = true\n";
  chunk += "GAMECLIENT_WINDOWS = false\n";
  return chunk;
}

void LuaManager::InitStart() {
  // A start that failed half-way leaves its state behind; a new start begins clean.
  Close();
  loader = LuaLoader::Create();
  lua = std::make_unique<engine::LuaState>();
  lua_State* L = lua->L();

  engine::OpenNativeModules(L);
  // Drops whatever opening the modules left on the stack, so binding starts from an empty one.
  lua_settop(L, 0);

  BindFrameClasses(L);
  ScriptExtensions::Get().BindScriptClasses(L);
  lua->SetRoutineHost(this);

  loader->AddSearchPath(Lumbra::Util::DataPath() + "lua");
  lua->Start();

  ScriptExtensions& switches = ScriptExtensions::Get();
  // Runs before Main.lua so that its top-level code can already read the constants.
  lua->DoString(
      ClientConstants(switches.GMViewFlag(), switches.IsOpenInternalPay(), switches.IsGiftCenterActivityOpen()),
      "LuaState");

  lua->DoFile("Main.lua");
  lua->CallNoResults("Main");

  engine::ScriptLooper* looper = GetGameObject().GetComponent<engine::ScriptLooper>();
  if (!looper) looper = GetGameObject().AddComponent<engine::ScriptLooper>();
  // The looper gets the state only after Main has returned; an error in the entry scripts leaves
  // no looper attached.
  looper->SetState(lua.get());
  loop = looper;
}

void LuaManager::DoFile(const std::string& filename) {
  if (lua) lua->DoFile(filename);
}

void LuaManager::Require(const std::string& filename) {
  if (lua) lua->Require(filename);
}

void LuaManager::DoString(const std::string& cmd) {
  if (lua) lua->DoString(cmd, "LuaState");
}

void LuaManager::LuaGC() {
  if (lua) lua->CollectGarbage();
}

void LuaManager::Close() {
  // The looper loses its state pointer first, and the profiler reference is dropped while its
  // state is still open.
  if (engine::ScriptLooper* looper = loop.Get()) {
    looper->SetState(nullptr);
    GetEngine().Destroy(looper);
  }
  loop.Reset();
  profiler.Reset();
  if (lua) {
    lua->Close();
    lua.reset();
  }
  loader.reset();
}

// Passes the module as the first argument, like profiler:start() in Lua.
void LuaManager::CallProfiler(const char* function) { engine::LuaFunction(profiler.Field(function), profiler).Call(); }

void LuaManager::AttachProfiler() {
  if (!lua || profiler) return;
  profiler = lua->Require("ScriptProfiler");
  CallProfiler("start");
}

void LuaManager::DetachProfiler() {
  if (!lua || !profiler) return;
  // The destructor releases the module even when "stop" raises an error, so a later AttachProfiler
  // is not blocked.
  struct Release {
    engine::LuaRef& ref;
    ~Release() { ref.Reset(); }
  } release{profiler};
  CallProfiler("stop");
}
