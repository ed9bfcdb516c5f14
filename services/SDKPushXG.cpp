/*
 * Connects the game to a Java push object: registration keys and notification requests go out, and
 * registration results come back as device messages. Start or, once the scripts are up, Update
 * runs Init, which picks the config row of the app's package and sends its keys. Outgoing calls
 * all pass through CallBridge, which looks the Java object up on demand and shares it through the
 * static _ajo. Incoming messages enter at OnDeviceMessage, and a successful one continues into
 * Lua.
 */
#include "services/SDKPushXG.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/script/LuaRef.h"
#include "engine/script/LuaState.h"
#include "engine/storage/Files.h"
#include "frame/LuaManager.h"
#include "services/ConfigSource.h"
#include "services/JsonManager.h"

#include <cmath>
#include <ctime>

#include <fmt/format.h>

namespace {
// A function-local static is built on first use, so the name can be set even during static
// initialisation.
std::string& BridgeClass() {
  static std::string name;
  return name;
}

bool InEditor() {
  engine::Engine* engine = engine::Engine::Current();
  return engine && engine->App().isEditor;
}

// "xg_app_id" is decimal text (or a number): its value truncated towards zero.
int64_t AppId(const nlohmann::json& cell) {
  // Text and numbers share one path through double, so "12.7" and 12.7 both give 12. A cell of
  // another type leaves the value at 0.
  double value = 0;
  if (cell.is_number()) {
    value = cell.get<double>();
  } else if (cell.is_string()) {
    const std::string& text = cell.get_ref<const std::string&>();
    size_t used = 0;
    // std::stod stops at the first character it cannot use: "12ab" gives 12 with `used` at 2 of 4,
    // which the next line refuses. Text without a leading number makes it throw by itself.
    value = std::stod(text, &used);
    if (used != text.size()) throw std::invalid_argument("xg_app_id is no number: " + text);
  }
  // Casting NaN, infinity or a value beyond int64_t is undefined. The bound lies just under 2^63,
  // about 9.22e18.
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) throw std::out_of_range("xg_app_id out of range");
  return static_cast<int64_t>(value);
}
}  // namespace

engine::JavaObject* SDKPushXG::_ajo = nullptr;

// An object already cached in _ajo stays in use, so the name has to be set before the first bridge
// call.
void SDKPushXG::SetBridgeClass(std::string name) { BridgeClass() = std::move(name); }

std::string SDKPushXG::LogPath() {
  engine::Engine* engine = engine::Engine::Current();
  return (engine ? engine->App().persistentDataPath : std::string(".")) + "/push_log.txt";
}

// The config tables are there once the game's scripts run (the launch chain preloads them first); the
// start-up command makes the managers before that.
bool SDKPushXG::ConfigReady() {
  LuaManager* lua = GetLuaManager();
  return lua && lua->lua;
}

void SDKPushXG::Start() {
  if (ConfigReady()) {
    try {
      Init();
    } catch (const std::exception& e) {
      // The old push log stays: the start ends here.
      engine::LogError("[SDKPushXG] the push start failed: {}", e.what());
      return;
    }
  } else {
    // Update takes over from here and runs Init once ConfigReady() holds.
    initPending_ = true;
  }
  engine::Files::Delete(LogPath());
}

// Without the tables the registration waits for them (the push log of the last run is gone already).
void SDKPushXG::Update() {
  if (!initPending_ || !ConfigReady()) return;
  // Cleared before the attempt, so a failing Init is logged once and not repeated every frame.
  initPending_ = false;
  try {
    Init();
  } catch (const std::exception& e) {
    engine::LogError("[SDKPushXG] the push registration failed: {}", e.what());
  }
}

void SDKPushXG::OnDestroy() {
  // The pointer is shared by all instances; clearing it makes the next bridge call look the object
  // up again.
  _ajo = nullptr;
  Manager::OnDestroy();
}

const std::string& SDKPushXG::PackageName() {
  if (_packageName.empty()) _packageName = engine::Device::Info().packageName;
  return _packageName;
}

std::optional<SDKPushXG::PushKeys> SDKPushXG::ParseConfig(const std::string& channel_name) {
  std::optional<Bytes> bytes = ConfigSource::LoadMultiVersionConfigBytes(kConfigName);
  // A table not there (none yet at a packed start, before the config bundle loads) holds no row.
  if (!bytes) return std::nullopt;
  for (ConfigRow& row : JsonManager::ParseConfigRows(std::move(bytes))) {
    if (row.Get<std::string>("package_name") != channel_name) continue;
    PushKeys keys;
    // A bad id throws std::invalid_argument or std::out_of_range out of ParseConfig. Start and
    // Update catch these, as they do a ConfigError.
    keys.appId = AppId(row["xg_app_id"]);
    keys.appKey = row.Get<std::string>("xg_app_key");
    keys.channelId = row.Get<std::string>("xg_channel_id");
    keys.channelKey = row.Get<std::string>("xg_channel_key");
    return keys;
  }
  return std::nullopt;
}

void SDKPushXG::Init() {
  std::optional<PushKeys> keys = ParseConfig(PackageName());
  if (!keys) {
    engine::Log("xg push not register,no config");
    return;
  }
  // The Java method receives the arguments by position, so this order is part of the contract with
  // it.
  CallBridge("VoskPushSetup", {keys->appId, keys->appKey, keys->channelId, keys->channelKey});
}

engine::JavaObject* SDKPushXG::FindBridgeObject() {
  // Only a found object is remembered; after a null result each later call tries again.
  if (_ajo) return _ajo;
  if (BridgeClass().empty()) {
    engine::Log("xg push not register,no activity");
    return nullptr;
  }
  if (engine::JavaBridge* bridge = engine::JavaBridge::Installed())
    _ajo = bridge->GetStaticObject(BridgeClass(), "instance_xg");
  return _ajo;
}

void SDKPushXG::CallBridge(const std::string& func_name, const std::vector<engine::JavaArg>& args) {
  // In the editor the call is dropped silently, before any lookup or "no ajo" message.
  if (InEditor()) return;
  if (engine::JavaObject* ajo = FindBridgeObject()) {
    ajo->Call(func_name, args);
  } else {
    engine::Log("xg push not register,no ajo");
  }
}

void SDKPushXG::WriteLog(const std::string& content) {
  if (no_log) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The stamp needs 19 characters and the terminator, as in "2024-01-31 08:05:09".
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  if (!engine::Files::AppendText(LogPath(), fmt::format("{} : ,{}\n", stamp, content)))
    engine::LogWarning("[SDKPushXG] push log {} cannot be written", LogPath());
}

void SDKPushXG::ShowNotifyDelay(int uid, int64_t second, int accept_from, int accept_to, const std::string& title,
                                const std::string& content) {
  // The log line follows the call, so a Java error thrown here leaves none. In the editor or
  // without a bridge object the line is still written.
  CallBridge("ShowNotifyDelay", {uid, second, accept_from, accept_to, title, content});
  WriteLog(fmt::format("++Add one:uid:{},second:{},accept_from:{}, accept_to{}, title:{}, content:{}", uid, second,
                       accept_from, accept_to, title, content));
}

void SDKPushXG::CancelNotify(int uid) {
  CallBridge("CancelNotify", {uid});
  WriteLog(fmt::format("--Remove one:uid:{}", uid));
}

// The first argument is not passed on, and the push log gets no line for a repeating notification.
void SDKPushXG::ShowNotifyWhenRepeat(int, const std::string& name, int64_t start_time, int64_t interval_time) {
  CallBridge("ShowNotifyWhenRepeat", {name, start_time, interval_time});
}

void SDKPushXG::ToggleOnBootUpAuto() { CallBridge("ToggleOnBootUpAuto"); }

void SDKPushXG::TogglePushSets(int key, bool value) { CallBridge("TogglePushSets", {key, value}); }

void SDKPushXG::CallbackXG_SUC(const std::string& param) {
  if (InEditor()) return;
  engine::Log("xg push register success");
  LuaManager* lua = GetLuaManager();
  if (!lua || !lua->lua) return;
  lua_State* L = lua->lua->L();
  lua_getglobal(L, "MessagePush");
  engine::LuaRef self(L, -1);
  // Popped only after the LuaRef has read index -1; this brings the Lua stack back to its former
  // height.
  lua_pop(L, 1);
  // The token travels as a value, never as script text.
  lua->CallFunctionNoResults("MessagePush.RequestSubmitTokenAndPhone", self, param, 1);
}

void SDKPushXG::CallbackXG_FAIL(const std::string&) {}

// Names are matched exactly, and a message with another name is ignored.
void SDKPushXG::OnDeviceMessage(const std::string& method, const std::string& text) {
  if (method == "CallbackXG_SUC") {
    CallbackXG_SUC(text);
  } else if (method == "CallbackXG_FAIL") {
    CallbackXG_FAIL(text);
  }
}
