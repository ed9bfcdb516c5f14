#pragma once

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/script/LuaRef.h"
#include "engine/script/Stack.h"
#include "frame/AppConst.h"
#include "frame/AppFacade.h"
#include "frame/LuaManager.h"
#include "frame/ManagerName.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class Camera;
}

namespace Lumbra {

// Every part between separators, empty ones included ("a|" gives "a" and "").
std::vector<std::string> SplitText(const std::string& s, char sep);

// The frame's process-wide utilities: the named script call, paths, versions and digests, conversions and
// time texts, device state, scene-tree operations and the byte scrambler. Scripts reach them as
// Lumbra.Util (transforms are passed as their scene objects). Operations that "raise" throw: to a script,
// a script error.
class Util {
 public:
  // --- script calls and paths
  // LuaManager.CallFunction(module + "." + func, args...) when the script manager is registered; else, and
  // on a script error (logged), nothing.
  template <class... A>
  static std::optional<engine::LuaValues> CallMethod(std::string_view module, std::string_view func, const A&... args) {
    LuaManager* lua = RegisteredLuaManager();
    if (!lua) return std::nullopt;
    return lua->CallFunction(engine::ScriptName(module, func), args...);
  }
  // The same for callers that take one value: the first result alone (nil when there is none).
  template <class... A>
  static std::optional<engine::LuaValue> CallMethodFirst(std::string_view module, std::string_view func,
                                                         const A&... args) {
    LuaManager* lua = RegisteredLuaManager();
    if (!lua) return std::nullopt;
    return lua->CallFunctionFirst(engine::ScriptName(module, func), args...);
  }
  // The same for callers that ignore the results: false when nothing ran to its end.
  template <class... A>
  static bool CallMethodNoResults(std::string_view module, std::string_view func, const A&... args) {
    LuaManager* lua = RegisteredLuaManager();
    return lua && lua->CallFunctionNoResults(engine::ScriptName(module, func), args...);
  }
  // The manager "LuaManager" of the facade; the handle is kept until that manager is destroyed (removing
  // a manager destroys it), so the named calls skip the registry search.
  static LuaManager* RegisteredLuaManager() {
    if (LuaManager* lua = registeredLua_.Get()) return lua;
    return FindLuaManager();
  }
  // The persistent data folder + "/" + "dadez" + "/".
  static std::string DataPath();
  // "file://" + the streamed-assets path + "/".
  static std::string GetRelativePath();
  // The engine's data path + "/StreamingAssets/".
  static std::string AppContentPath();
  // The engine's data path: the folder the client runs in.
  static std::string EngineDataPath();
  // The whole text of a file; raises when it cannot be read.
  static std::string GetFileText(const std::string& path);
  // Deletes the files directly in `path` (sub-folders stay); nothing when it is no folder.
  static void CheckAndDeleteAllFilesInDir(const std::string& path);
  // The text after the last "."; "" when there is none.
  static std::string GetFileExtName(const std::string& name);
  static int CheckRuntimeFile() { return 0; }
  static bool CheckEnvironment() { return true; }

  // --- versions and digests
  // 1, 0 or -1 over the first `num` dot-separated parts; raises when a compared part is not a decimal
  // 32-bit integer.
  static int VersionCompare(const std::string& first, const std::string& second, int num);
  // 32 lower-case hex digits.
  static std::string md5(const std::string& source);
  // The file's MD5; `size` := its length. Raises "md5file() fail, error:" + the cause on any failure.
  static std::string md5file(const std::string& file, int64_t& size);
  // The same over the rest of an open file (a caller that has opened and checked the file already).
  static std::string md5file(int fd, int64_t& size);

  // --- values, time and randomness
  // Numbers round half to even, strings are parsed, booleans are 0/1, nil is 0; raises on other values,
  // unparsable text and overflow.
  static int Int(const engine::LuaValue& o);
  static int64_t Long(const engine::LuaValue& o);
  // As a 32-bit float, then to the nearest hundredth (halves to even).
  static float Float(const engine::LuaValue& o);
  // min <= n < max (min when the range is empty).
  static int Random(int min, int max);
  // min <= x <= max.
  static float Random(float min, float max);
  // The text after the last "_" (all of it when there is none).
  static std::string Uid(const std::string& uid);
  // Milliseconds since 1970-01-01 00:00 UTC by the device clock.
  static int64_t GetTime();
  // The duration in its two largest units: 3725 → "01H02M", 59 → "59S", 90000 → "01D01H".
  static std::string ConvertSecondToString(int64_t _iSecond, bool inChinese);
  // `_sFmt` (a composite format, e.g. "{0:HH:mm:ss}") with the time of day `_iSecond` mod 86400 after
  // midnight; raises on a malformed format.
  static std::string ConvertSecondToFormatString(const std::string& _sFmt, int64_t _iSecond);

  // --- device state
  static bool NetAvailable();
  static bool IsWifi();
  // A full script collection when the script manager exists (C++ and our assets need no collector).
  static void ClearMemory();

  // --- scene tree (null means none)
  static engine::GameObject* Child(engine::GameObject* go, const std::string& subnode);
  static engine::GameObject* Peer(engine::GameObject* go, const std::string& subnode);
  // Destroys every child, last first.
  static void ClearChild(engine::GameObject* go);
  // Depth first below `parent`: each child by exact name before its own children.
  static engine::GameObject* FindInChildren(engine::GameObject* parent, const std::string& name);
  static engine::GameObject* FindObjectInChildren(engine::GameObject* parent, const std::string& name);
  static void SetLayer(engine::GameObject* go, int _iLayerID);
  // Without a parent the scene object `name` (created when missing), else the parent's child of that name
  // (created when missing). Not bound for scripts.
  static engine::GameObject* CreateSubObj(engine::GameObject* parent, const std::string& _sNodeName);
  static engine::GameObject* GetOrCreateObjByPath(const std::string& _sPath);
  // The component of that class on the object (found or created by path, or given), added when missing;
  // null when the object is missing or the class cannot be added.
  static engine::Component* GetOrAddComponent(engine::GameObject* obj, const engine::script::ClassInfo* type);
  static engine::Component* GetOrAddComponent(const std::string& _sPath, const engine::script::ClassInfo* type);
  template <class T>
  static T* GetOrAddComponent(engine::GameObject* obj) {
    if (!obj) return nullptr;
    if (T* t = obj->GetComponent<T>()) return t;
    return obj->AddComponent<T>();
  }
  // Names from the root joined by "/"; "" for null.
  static std::string GetGameObjectNodePath(engine::GameObject* obj);
  // Enables or disables the components of that class on the active objects at and below `root`.
  static void SetAllSubNodeComponentsState(engine::GameObject* root, bool enabled,
                                           const engine::script::ClassInfo* type);
  // True when a ray from the main camera through the screen point hits an object named `hitName`.
  static bool TouchObjectbyName(const engine::Vector2& pos, const std::string& hitName);
  static engine::Camera* GetUICamera();

  // --- byte scrambler
  // Each byte exclusive-or the low 8 bits of `_iEncode`.
  static engine::Bytes EncryptBuff(const engine::Bytes& bytes, int _iEncode);
  static int ClientCode() { return AppConst::ClientCode; }

 private:
  // The facade's search, out of line so that the cached case stays small enough to inline.
  static LuaManager* FindLuaManager();
  static inline engine::Ref<LuaManager> registeredLua_;
};

}  // namespace Lumbra
