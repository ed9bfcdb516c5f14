/*
 * Gives scripts static functions for reaching the frame's managers, scheduling time points,
 * passing data to script functions and reading the clock. A time point is built by taking the
 * current frame of a timer module, adding the delay and registering the sum on that same timer;
 * RegesiterTimerCallBack sets the callback for both timers. The only state held here is the
 * optional server clock, which GetTickCount prefers over the device's time.
 */
#include "frame/LuaHelper.h"

#include "engine/device/LogViewer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "frame/AppFacade.h"
#include "frame/DownloadManager.h"
#include "frame/GameManager.h"
#include "frame/InputManager.h"
#include "frame/LuaManager.h"
#include "frame/ManagerName.h"
#include "frame/ModuleName.h"
#include "frame/NormalScriptTimer.h"
#include "frame/PanelManager.h"
#include "frame/ResourceManager.h"
#include "frame/ScalableScriptTimer.h"

#include <chrono>
#include <stdexcept>

namespace Lumbra {

namespace {

// The time point functions cannot work without the game manager, so they throw here, whereas
// GetGameManager itself returns null.
GameManager& RequireGameManager() {
  GameManager* gm = LuaHelper::GetGameManager();
  if (!gm) throw std::logic_error("LuaHelper: no GameManager");
  return *gm;
}

// current + delay as 32-bit signed values (wrapping), widened with the sign.
uint64_t PointAfter(int current, int time_delay) {
  // The addition is done unsigned because signed overflow is undefined in C++. Frame 500 with
  // delay 30 gives 530; 2147483647 with delay 1 wraps to -2147483648, which widens to
  // 18446744071562067968.
  const auto sum = static_cast<int32_t>(static_cast<uint32_t>(current) + static_cast<uint32_t>(time_delay));
  return static_cast<uint64_t>(static_cast<int64_t>(sum));
}

std::function<uint64_t()> g_serverClock;
// Exists for its initialiser, which registers the hook during static initialisation; a process
// state reset then drops the clock source and whatever it captured.
const bool kReset = engine::ProcessState::OnReset([] { g_serverClock = nullptr; });

template <class T>
T* Registered(const char* name) {
  return AppFacade::Instance().GetManager<T>(name);
}

}  // namespace

GameManager* LuaHelper::GetGameManager() { return Registered<GameManager>(ManagerName::Game); }
LuaManager* LuaHelper::GetLuaManager() { return Registered<LuaManager>(ManagerName::Lua); }
DownloadManager* LuaHelper::GetDownloadManager() { return Registered<DownloadManager>(ManagerName::DownloadManager); }
InputManager* LuaHelper::GetInputManager() { return Registered<InputManager>(ManagerName::UserInput); }
ResourceManager* LuaHelper::GetResManager() { return ResourceManager::GetInst(nullptr); }
PanelManager* LuaHelper::GetPanelManager() { return PanelManager::GetInst(nullptr); }

uint64_t LuaHelper::RegisterNormalTimePoint(int time_delay) {
  auto& timer = RequireGameManager().GetGameModule<NormalScriptTimer>(ModuleName::NormalTimer);
  return timer.Register(PointAfter(timer.GetLogicFrame(), time_delay));
}

uint64_t LuaHelper::RegisterScalableTimePoint(int time_delay) {
  auto& timer = RequireGameManager().GetGameModule<ScalableScriptTimer>(ModuleName::ScalableTimer);
  // Counts from the battle logic frame, not the logic frame used by the normal timer, so points of
  // the two timers are not comparable.
  return timer.Register(PointAfter(timer.GetBattleLogicFrame(), time_delay));
}

void LuaHelper::RegesiterTimerCallBack(ScriptTimer::OnTimeCallback call_back) {
  ScriptTimer::RegisterOnTimeCallback(std::move(call_back));
}

void LuaHelper::OnCallLuaFunc(const std::vector<uint8_t>& data, const engine::LuaFunction& func) {
  if (func) func.Call(data);
  // Logged with or without a function, but not when the call raises an error, since that leaves
  // the method first.
  engine::LogWarning("OnCallLuaFunc length:>>{}", data.size());
}

void LuaHelper::OnJsonCallFunc(const std::string& data, const engine::LuaFunction& func) {
  if (func) func.Call(data);
}

std::string LuaHelper::GetSystemLanguageName() {
  engine::Engine* engine = engine::Engine::Current();
  // Without a running engine the name is empty, so callers must accept an empty string.
  return engine ? engine->App().systemLanguage : std::string();
}

void LuaHelper::ShowLogForGM() {
  if (engine::LogViewer* viewer = engine::LogViewer::Current()) viewer->ShowForGM();
  else engine::LogWarning("LuaHelper.ShowLogForGM: no log viewer on this platform");
}

void LuaHelper::NotAvailableYet(const char* member) { engine::LogWarning("LuaHelper.{}: not available yet", member); }

uint64_t LuaHelper::GetTickCount() {
  // The source's value is returned unchanged, so it must already be in milliseconds; GetCurTime
  // divides it by 1000, turning 1999 into 1.
  if (g_serverClock) return g_serverClock();
  engine::Engine* engine = engine::Engine::Current();
  auto now = engine ? engine->GetWallClock().UtcNow() : std::chrono::system_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // A clock set before 1970 gives a negative count, which would become a huge unsigned number; it
  // is reported as 0.
  return ms > 0 ? static_cast<uint64_t>(ms) : 0;
}

void LuaHelper::SetServerClock(std::function<uint64_t()> source) { g_serverClock = std::move(source); }

}  // namespace Lumbra
