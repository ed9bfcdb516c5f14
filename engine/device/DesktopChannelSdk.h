#pragma once

#include "engine/device/JavaBridge.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace engine {

class DeviceMessages;

// A desktop stand-in for the channel SDK behind the Java bridge: the activity answers the SDK's methods
// with the SDK's messages to the receiver object "sdk_receiver", as a device would.
//
// The script (a JSON object) sets, per request, the answers in the order they are given out; the last one
// repeats. Each answer is an object of the members the message carries, plus "delay" (seconds before it
// arrives; 0 by default) and "silent" (true: no answer at all). Keys: "init", "login", "logout",
// "switch_account", "pay", "vip", "exit"; "channel" and "version" are the texts of GetChannel and
// GetVersion, "version_code" the number of GetVersionCode (the package's version code, 1 by default), and
// "push_token" the token the host's push stand-in reports. The share SDK's utility class (kShareSdkUtilsClass)
// can be made with an object name and a callback suffix; "share_utils_error" (a text) makes its constructor throw
// that text. Without a script every request succeeds at once:
//   {"login": [{"result_code": "202"}, {"result_code": "100", "user_id": "u7", "session_id": "t7"}],
//    "pay": [{"result_code": "502", "delay": 1.5}]}
class DesktopChannelSdk : public JavaBridge, public JavaObject {
 public:
  struct Request {
    std::string method;
    std::vector<JavaArg> args;
  };

  // `messages` must outlive the stand-in.
  explicit DesktopChannelSdk(DeviceMessages& messages, nlohmann::json script = nlohmann::json::object());
  // Reads the script from a file; false (logged) when it cannot be read or is not a JSON object, and the
  // stand-in keeps its defaults.
  bool LoadScript(const std::string& path);
  // Replaces the script (not a JSON object: every request succeeds); answers start again from the first.
  void SetScript(nlohmann::json script);

  // Serves `object` as the static field `field` of `className`, as the device's other SDK classes hold
  // their bridge objects; null removes it. The caller keeps it alive while it is served.
  void AddStaticObject(const std::string& className, const std::string& field, JavaObject* object);
  const nlohmann::json& Script() const { return script_; }

  JavaObject* GetStaticObject(const std::string& className, const std::string& field) override;
  std::string Call(const std::string& method, const std::vector<JavaArg>& args) override;
  std::unique_ptr<JavaObject> NewObject(const std::string& className, const std::vector<JavaArg>& args) override;

  // Every call the activity took, in order.
  const std::vector<Request>& Calls() const { return calls_; }
  std::vector<Request> CallsOf(const std::string& method) const;
  // Every object made, in order: its class (as `method`) and the constructor's arguments.
  const std::vector<Request>& Made() const { return made_; }

  static constexpr const char* kReceiver = "sdk_receiver";

 private:
  void Answer(const char* scriptKey, const char* message, nlohmann::json defaults);

  DeviceMessages& messages_;
  nlohmann::json script_;
  std::map<std::string, size_t> given_;  // answers given out per script key
  std::vector<Request> calls_;
  std::vector<Request> made_;
  std::map<std::pair<std::string, std::string>, JavaObject*> statics_;
};

}  // namespace engine
