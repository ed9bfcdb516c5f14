#pragma once

#include "frame/Base.h"

#include <cstdint>
#include <string>

// The push-notification connector ("PushMgr"), as a stand-in without a device: this build names no Java
// bridge class, so every bridge call logs "xg push not register,no activity" and "xg push not register,no
// ajo" and reaches nothing, while scheduled and cancelled notifications are still written to the push log
// (the persistent data folder's "push_log.txt", emptied at every start). Never reports errors to scripts.
class SDKPushXG : public Manager {
 public:
  void ShowNotifyDelay(int uid, int64_t second, int accept_from, int accept_to, const std::string& title,
                       const std::string& content);
  void CancelNotify(int uid);
  void ShowNotifyWhenRepeat(int uid, const std::string& name, int64_t start_time, int64_t interval_time);
  void ToggleOnBootUpAuto();
  void TogglePushSets(int key, bool value);
  // True stops the push log.
  void DisableDebug(bool disable) { no_log = disable; }

  static std::string LogPath();

 protected:
  void Start() override;

 private:
  // A call on the push bridge object: there is none in this build.
  void CallBridge();
  void WriteLog(const std::string& content);

  bool no_log = false;
};
