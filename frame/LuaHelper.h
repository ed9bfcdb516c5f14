#pragma once

#include "engine/script/LuaFunction.h"
#include "engine/script/Stack.h"
#include "frame/ScriptTimer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DownloadManager;
class GameManager;
class InputManager;
class LuaManager;
class PanelManager;
class ResourceManager;
struct lua_State;

namespace Lumbra {

// The scripts' entry to the frame: process-wide operations that forward to the managers and modules. The
// members owned by the folders above the frame (sound, words, login, server time, the channel SDK, the
// overlays, ...) are bound by those folders' own script bindings under the same class; members whose owner
// is not built yet are bound as stand-ins that log "not available yet" and return the empty value, and the
// owner's binding replaces them by binding the same name.
class LuaHelper {
 public:
  // The facade's managers; null when not registered.
  static GameManager* GetGameManager();
  static LuaManager* GetLuaManager();
  static DownloadManager* GetDownloadManager();
  static InputManager* GetInputManager();
  // The resource layer's and the panel manager's own singletons, not the facade-registered instances.
  static ResourceManager* GetResManager();
  static PanelManager* GetPanelManager();

  // Registers the logic frame `time_delay` after the normal timer's current one and returns it (the sum
  // wraps at 32 bits and widens with its sign, so a negative one never fires). Throws std::logic_error
  // (a script error) without a game manager.
  static uint64_t RegisterNormalTimePoint(int time_delay);
  // The same on the scalable (battle) timer.
  static uint64_t RegisterScalableTimePoint(int time_delay);
  // Sets the callback of both script timers: (time point, scalable).
  static void RegesiterTimerCallBack(ScriptTimer::OnTimeCallback call_back);

  // func(data) with the bytes unchanged (when func is given), then the warning "OnCallLuaFunc length:>>" and
  // the length.
  static void OnCallLuaFunc(const std::vector<uint8_t>& data, const engine::LuaFunction& func);
  static void OnJsonCallFunc(const std::string& data, const engine::LuaFunction& func);
  // Always 2 in this build.
  static int GetPlatformFlag() { return 2; }
  // The device's system language name, for example "English".
  static std::string GetSystemLanguageName();

  // The server's clock in milliseconds since 1970-01-01 UTC (the device's wall clock until a source is set),
  // and the same in whole seconds. The connection's synchronised clock is the source in a run.
  static uint64_t GetTickCount();
  static uint64_t GetCurTime() { return GetTickCount() / 1000; }
  // Null puts the device's clock back.
  static void SetServerClock(std::function<uint64_t()> source);

  // Opens the platform's log viewer in its GM mode; without one (a run without its stand-in) a warning.
  static void ShowLogForGM();

  // Logs that `member` has no owner in this build yet ("LuaHelper.<member>: not available yet").
  static void NotAvailableYet(const char* member);
};

}  // namespace Lumbra
