/*
 * Publishes the frame's C++ classes to a Lua state as tables that scripts can call.
 * BindFrameClasses is the single entry: it binds the engine classes, then the Lua helper and the
 * frame services, and last the script manager, the utilities and the constants. Fixed signatures
 * are bound directly or through small lambdas. Calls by name take and return any number of values,
 * so they are raw functions that read the Lua stack themselves and meet in CallNamed.
 */
#include "frame/bind/FrameBindings.h"

#include "engine/script/Bind.h"
#include "engine/script/EngineBindings.h"
#include "engine/script/VectorValues.h"
#include "engine/world/Camera.h"
#include "frame/AppConst.h"
#include "frame/LuaManager.h"
#include "frame/Util.h"
#include "frame/bind/LuaHelperBind.h"
#include "frame/bind/FrameServiceBindings.h"

namespace {

using engine::script::Class;
using engine::script::Overload;
using Lumbra::AppConst;
using Lumbra::Util;

// The named call with the script's arguments from index 3 on; pushes its results (none when nothing ran).
// The arguments travel as values: the caller may be a routine's thread of the state.
int CallNamed(lua_State* L, LuaManager& lua, const engine::ScriptName& name) {
  engine::LuaValues args;
  // Index 3 is the first real argument on both routes: one has the manager and the name before it,
  // the other the module and the function. With no extra arguments the loop does not run and the
  // list is empty.
  for (int i = 3; i <= lua_gettop(L); ++i) args.push_back(engine::script::Stack<engine::LuaValue>::Get(L, i));
  std::optional<engine::LuaValues> results = lua.CallFunction(name, args);
  // The return value tells Lua how many results lie on the stack. Zero after a failed call means
  // the script sees no value at all, and no error is raised here.
  return results ? engine::script::Push(L, *results) : 0;
}

// LuaManager.CallFunction(self, name, ...): its results, or nothing.
int CallFunctionFromScript(lua_State* L) {
  // For manager:CallFunction("m.f", 7) the colon puts the manager at index 1, so the name is at 2
  // and the 7 at 3.
  LuaManager& self = engine::script::Stack<LuaManager&>::Get(L, 1);
  return CallNamed(L, self, engine::script::Stack<std::string_view>::Get(L, 2));
}

// Util.CallMethod(module, func, ...) is LuaManager.CallFunction(module .. "." .. func, ...).
int CallMethodFromScript(lua_State* L) {
  // The views point into Lua's own strings. They stay valid because the arguments remain on the
  // stack during the call, so they must not be stored for later.
  std::string_view module = engine::script::Stack<std::string_view>::Get(L, 1);
  std::string_view func = engine::script::Stack<std::string_view>::Get(L, 2);
  LuaManager* lua = Util::RegisteredLuaManager();
  // With no manager registered the script gets no results instead of an error, in line with
  // Util::CallMethod on the C++ side.
  return lua ? CallNamed(L, *lua, engine::ScriptName(module, func)) : 0;
}

}  // namespace

void BindFrameClasses(lua_State* L) {
  // The engine classes come first because many frame classes bound afterwards name
  // engine::Component as their base.
  engine::script::BindEngineClasses(L);
  BindLuaHelper(L);
  BindFrameServices(L);

  // CallFunction is the one raw entry here, since its argument and result counts vary; the other
  // methods have fixed signatures that the binder can convert.
  Class<LuaManager>(L, "LuaManager")
      .Method("InitStart", &LuaManager::InitStart)
      .Method("DoFile", &LuaManager::DoFile)
      .Method("Require", &LuaManager::Require)
      .Raw("CallFunction", &CallFunctionFromScript)
      .Method("DoString", &LuaManager::DoString)
      .Method("LuaGC", &LuaManager::LuaGC)
      .Method("Close", &LuaManager::Close)
      .Method("AttachProfiler", &LuaManager::AttachProfiler)
      .Method("DetachProfiler", &LuaManager::DetachProfiler);

  using engine::GameObject;
  using TypeArg = engine::script::TypeArg;
  // DataPath, NetAvailable and IsWifi are functions in C++ but properties for scripts, which read
  // them without parentheses. Where a C++ name is overloaded, as with Random, the cast or lambda
  // selects the one meant, because the bare name would be ambiguous. Helpers that are not listed
  // here, such as CreateSubObj, cannot be reached from scripts.
  Class<Util>(L, "Util", "Lumbra")
      .StaticRaw("CallMethod", &CallMethodFromScript)
      .StaticProperty("DataPath", &Util::DataPath)
      .Static("GetRelativePath", &Util::GetRelativePath)
      .Static("AppContentPath", &Util::AppContentPath)
      .Static("GetFileText", &Util::GetFileText)
      .Static("CheckAndDeleteAllFilesInDir", &Util::CheckAndDeleteAllFilesInDir)
      .Static("GetFileExtName", &Util::GetFileExtName)
      .Static("CheckRuntimeFile", &Util::CheckRuntimeFile)
      .Static("CheckEnvironment", &Util::CheckEnvironment)
      .Static("VersionCompare", &Util::VersionCompare)
      .Static("md5", &Util::md5)
      .Static(
          "md5file",
          +[](const std::string& file) {
            // C++ returns the size through a reference, which a script cannot pass, so the size
            // becomes the second value: local digest, size = Lumbra.Util.md5file(path). A failure
            // throws before the tuple is built.
            int64_t size = 0;
            std::string digest = Util::md5file(file, size);
            return std::make_tuple(digest, size);
          })
      .Static("Int", &Util::Int)
      .Static("Long", &Util::Long)
      .Static("Float", &Util::Float)
      .Static("Random", Overload(static_cast<int (*)(int, int)>(&Util::Random),
                                 static_cast<float (*)(float, float)>(&Util::Random)))
      .Static("Uid", &Util::Uid)
      .Static("GetTime", &Util::GetTime)
      .Static("ConvertSecondToString", &Util::ConvertSecondToString)
      .Static("ConvertSecondToFormatString", &Util::ConvertSecondToFormatString)
      .StaticProperty("NetAvailable", &Util::NetAvailable)
      .StaticProperty("IsWifi", &Util::IsWifi)
      .Static("ClearMemory", &Util::ClearMemory)
      .Static("Child", &Util::Child)
      .Static("Peer", &Util::Peer)
      .Static("ClearChild", &Util::ClearChild)
      .Static("FindInChildren", &Util::FindInChildren)
      .Static("FindObjectInChildren", &Util::FindObjectInChildren)
      .Static("SetLayer", &Util::SetLayer)
      .Static("GetOrCreateObjByPath", &Util::GetOrCreateObjByPath)
      .Static("GetOrAddComponent",
              Overload(
                  +[](const std::string& path, TypeArg type) { return Util::GetOrAddComponent(path, type.info); },
                  +[](GameObject* obj, TypeArg type) { return Util::GetOrAddComponent(obj, type.info); }))
      .Static("GetGameObjectNodePath", &Util::GetGameObjectNodePath)
      .Static(
          "SetAllSubNodeComponentsState",
          +[](GameObject* root, bool enabled, TypeArg type) {
            // The script names a class and TypeArg carries its class information. Util does
            // nothing when either the root or that information is null.
            Util::SetAllSubNodeComponentsState(root, enabled, type.info);
          })
      .Static("TouchObjectbyName",
              Overload(
                  +[](engine::Vector2 pos, const std::string& name) { return Util::TouchObjectbyName(pos, name); },
                  +[](float x, float y, const std::string& name) {
                    // Lets a script pass the two screen coordinates as plain numbers without
                    // building a vector first; the result is the same as for the vector form.
                    return Util::TouchObjectbyName({x, y}, name);
                  }))
      .Static("GetUICamera", &Util::GetUICamera)
      .Static("EncryptBuff", &Util::EncryptBuff);

  // Constants are registered by value and are fixed for scripts. The static variables are
  // registered by address, so scripts and C++ work on the same storage and a change on one side is
  // seen on the other. FrameworkRoot is bound through its getter function.
  Class<AppConst>(L, "AppConst", "Lumbra")
      .Constant("DebugMode", AppConst::DebugMode)
      .Constant("LuaByteMode", AppConst::LuaByteMode)
      .Constant("LuaBundleMode", AppConst::LuaBundleMode)
      .Constant("TimerInterval", AppConst::TimerInterval)
      .Constant("GameFrameRate", AppConst::GameFrameRate)
      .Constant("AppName", AppConst::AppName)
      .Constant("LuaTempDir", AppConst::LuaTempDir)
      .Constant("AppPrefix", AppConst::AppPrefix)
      .Constant("ExtName", AppConst::ExtName)
      .Constant("AssetDir", AppConst::AssetDir)
      .Constant("WebUrl", AppConst::WebUrl)
      .Constant("ABZipFileName", AppConst::ABZipFileName)
      .Constant("ClientVersionName", AppConst::ClientVersionName)
      .Constant("FilesSizeName", AppConst::FilesSizeName)
      .Constant("FilesTextVerifyName", AppConst::FilesTextVerifyName)
      .Constant("FilesMD5Name", AppConst::FilesMD5Name)
      .Constant("VersionCodeOrBuildNumber", AppConst::VersionCodeOrBuildNumber)
      .Constant("ZipInfoFileName", AppConst::ZipInfoFileName)
      .Constant("IsMiniClient", AppConst::IsMiniClient)
      .Constant("DecryptKey", AppConst::DecryptKey)
      .Constant("Online", AppConst::Online)
      .Constant("Offline", AppConst::Offline)
      .StaticVariable("SceneBundleMode", &AppConst::SceneBundleMode)
      .StaticVariable("UserId", &AppConst::UserId)
      .StaticVariable("SocketPort", &AppConst::SocketPort)
      .StaticVariable("SocketAddress", &AppConst::SocketAddress)
      .StaticProperty("FrameworkRoot", &AppConst::FrameworkRoot);
}
