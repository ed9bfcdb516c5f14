#include "services/SDKPushXG.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"

#include <ctime>
#include <fstream>

#include <fmt/format.h>

std::string SDKPushXG::LogPath() {
  engine::Engine* engine = engine::Engine::Current();
  return (engine ? engine->App().persistentDataPath : std::string(".")) + "/push_log.txt";
}

void SDKPushXG::Start() {
  CallBridge();
  engine::Files::Delete(LogPath());
}

void SDKPushXG::CallBridge() {
  engine::Log("xg push not register,no activity");
  engine::Log("xg push not register,no ajo");
}

void SDKPushXG::WriteLog(const std::string& content) {
  if (no_log) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::ofstream out(LogPath(), std::ios::app | std::ios::binary);
  if (!out) {
    engine::LogWarning("[SDKPushXG] push log {} cannot be written", LogPath());
    return;
  }
  out << stamp << " : ," << content << "\n";
}

void SDKPushXG::ShowNotifyDelay(int uid, int64_t second, int accept_from, int accept_to, const std::string& title,
                                const std::string& content) {
  CallBridge();
  WriteLog(fmt::format("++Add one:uid:{},second:{},accept_from:{}, accept_to{}, title:{}, content:{}", uid, second,
                       accept_from, accept_to, title, content));
}

void SDKPushXG::CancelNotify(int uid) {
  CallBridge();
  WriteLog(fmt::format("--Remove one:uid:{}", uid));
}

void SDKPushXG::ShowNotifyWhenRepeat(int, const std::string&, int64_t, int64_t) { CallBridge(); }
void SDKPushXG::ToggleOnBootUpAuto() { CallBridge(); }
void SDKPushXG::TogglePushSets(int, bool) { CallBridge(); }
