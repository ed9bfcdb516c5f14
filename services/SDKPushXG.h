#pragma once

#include "engine/device/DeviceMessages.h"
#include "engine/device/JavaBridge.h"
#include "frame/Base.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The push-notification connector ("PushMgr"): at its start (or once the scripts run, when the config
// tables are there) registers the app with the push service through the Java
// bridge object (the static field "instance_xg" of the bridge class, a build setting that is empty by
// default), schedules and cancels local notifications there, and keeps the persistent data folder's
// "push_log.txt" of them (deleted at every start). Without a bridge class every call logs "xg push not
// register,no activity" and "xg push not register,no ajo" and reaches nothing. Never reports errors to
// scripts; a Java error raised by the bridge reaches the calling script.
class SDKPushXG : public Manager, public engine::DeviceMessageReceiver {
 public:
  void ShowNotifyDelay(int uid, int64_t second, int accept_from, int accept_to, const std::string& title,
                       const std::string& content);
  void CancelNotify(int uid);
  void ShowNotifyWhenRepeat(int uid, const std::string& name, int64_t start_time, int64_t interval_time);
  void ToggleOnBootUpAuto();
  void TogglePushSets(int key, bool value);
  // True stops the push log.
  void DisableDebug(bool disable) { no_log = disable; }

  // The Java side's messages: the device token after a registration (handed to the script
  // `MessagePush:RequestSubmitTokenAndPhone(token, 1)`, never logged), and a failed registration.
  void CallbackXG_SUC(const std::string& param);
  void CallbackXG_FAIL(const std::string& param);
  void OnDeviceMessage(const std::string& method, const std::string& text) override;

  // The bridge class's name; "" (the default) reaches no device.
  static void SetBridgeClass(std::string name);
  static std::string LogPath();

  struct PushKeys {
    int64_t appId = 0;
    std::string appKey, channelId, channelKey;
  };
  // The first row of "normal/XGPushChannel" whose "package_name" is `channel_name`; none without one or
  // without the table. Throws ConfigError for an unreadable table.
  static std::optional<PushKeys> ParseConfig(const std::string& channel_name);

  static constexpr const char* kConfigName = "normal/XGPushChannel";

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool ConfigReady();
  void Init();
  void CallBridge(const std::string& func_name, const std::vector<engine::JavaArg>& args = {});
  engine::JavaObject* FindBridgeObject();
  const std::string& PackageName();
  void WriteLog(const std::string& content);

  bool no_log = false;
  bool initPending_ = false;
  std::string _packageName;
  static engine::JavaObject* _ajo;
};
