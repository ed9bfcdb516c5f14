/*
 * Plays the Java side of the channel SDK: the bridge returns itself as the activity, and Call
 * records each request before acting on it. SDK requests go through Answer, which picks a scripted
 * or default answer and posts it as JSON text to the receiver object, so the caller hears back
 * through the message queue and not from the return value. The version and channel getters return
 * their text directly. The script and the per-key counters belong together, since a counter is a
 * position in the script's list.
 */
#include "engine/device/DesktopChannelSdk.h"

#include "engine/core/Log.h"
#include "engine/device/DeviceMessages.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {
const nlohmann::json kSuccess = {{"result_code", "100"}};
}

DesktopChannelSdk::DesktopChannelSdk(DeviceMessages& messages, nlohmann::json script)
    : messages_(messages), script_(script.is_object() ? std::move(script) : nlohmann::json::object()) {}

bool DesktopChannelSdk::LoadScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  // With exceptions turned off, a text that does not parse gives a discarded value, which
  // is_object then refuses along with arrays and plain values.
  nlohmann::json script = nlohmann::json::parse(text.str(), nullptr, false);
  if (!in || !script.is_object()) {
    LogError("[ChannelSdk] the device script {} is not a JSON object; every request succeeds", path);
    return false;
  }
  SetScript(std::move(script));
  return true;
}

void DesktopChannelSdk::SetScript(nlohmann::json script) {
  script_ = script.is_object() ? std::move(script) : nlohmann::json::object();
  // The counters index into the old script's lists; kept, they would start the new script partway
  // through.
  given_.clear();
}

JavaObject* DesktopChannelSdk::GetStaticObject(const std::string& className, const std::string& field) {
  // Tested before the table, so an object added under this same class and field is never returned.
  if (className == kJavaPlayerClass && field == "currentActivity") return this;
  auto it = statics_.find({className, field});
  return it == statics_.end() ? nullptr : it->second;
}

void DesktopChannelSdk::AddStaticObject(const std::string& className, const std::string& field, JavaObject* object) {
  if (object) statics_[{className, field}] = object;
  else statics_.erase({className, field});
}

namespace {

// The share SDK's utility object: its calls go to the share SDK's own Java layer, which a desktop has not.
class ShareSdkUtils : public JavaObject {
 public:
  std::string Call(const std::string&, const std::vector<JavaArg>&) override { return {}; }
};

}  // namespace

std::unique_ptr<JavaObject> DesktopChannelSdk::NewObject(const std::string& className,
                                                         const std::vector<JavaArg>& args) {
  if (className != kShareSdkUtilsClass) throw JavaException("java.lang.ClassNotFoundException: " + className);
  if (const auto error = script_.find("share_utils_error"); error != script_.end() && error->is_string())
    throw JavaException(error->get<std::string>());
  // Recorded after both throws, so Made lists only objects whose constructor succeeded.
  made_.push_back({className, args});
  return std::make_unique<ShareSdkUtils>();
}

std::vector<DesktopChannelSdk::Request> DesktopChannelSdk::CallsOf(const std::string& method) const {
  std::vector<Request> out;
  for (const auto& c : calls_)
    if (c.method == method) out.push_back(c);
  return out;
}

std::string DesktopChannelSdk::Call(const std::string& method, const std::vector<JavaArg>& args) {
  calls_.push_back({method, args});
  // Arguments carry user tokens; the log names the method only.
  Log("[ChannelSdk] {}", method);
  if (method == "InitSDK") {
    Answer("init", "NotifyInitFinish",
           {{"result_code", "100"}, {"app_id", "1"}, {"channel_id", "0"}, {"extra_params", ""}});
  } else if (method == "Login") {
    Answer("login", "NotifyLogin",
           {{"result_code", "100"}, {"user_id", "desktop_user"}, {"session_id", "desktop_session"}});
  } else if (method == "Logout") {
    Answer("logout", "NotifyLogout", kSuccess);
  } else if (method == "SwitchAccount") {
    Answer("switch_account", "NotifyRelogin", kSuccess);
  } else if (method == "PayItem") {
    Answer("pay", "NotifyPayResult", kSuccess);
  } else if (method == "ExitGame") {
    Answer("exit", "NotifyExitGame", kSuccess);
  } else if (method == "CallAnyFunction" && !args.empty() && std::get_if<std::string>(&args[0]) &&
             std::get<std::string>(args[0]) == "GetVipInfo") {
    // Needs a first argument that holds the text "GetVipInfo"; any other function name falls
    // through to the empty result.
    Answer("vip", "NotifyVipInfo", kSuccess);
  } else if (method == "GetChannel") {
    return script_.value("channel", std::string("desktop"));
  } else if (method == "GetVersionCode") {
    return std::to_string(script_.value("version_code", 1));
  } else if (method == "GetVersion") {
    return script_.value("version", std::string("1.0.0"));
  }
  return {};
}

void DesktopChannelSdk::Answer(const char* scriptKey, const char* message, nlohmann::json defaults) {
  nlohmann::json answer = std::move(defaults);
  auto it = script_.find(scriptKey);
  if (it != script_.end() && it->is_array() && !it->empty()) {
    size_t& given = given_[scriptKey];
    // The count is capped at the last index: with two answers, successive requests read 0, 1, 1.
    const nlohmann::json& scripted = (*it)[std::min(given, it->size() - 1)];
    ++given;
    // A scripted object replaces the defaults whole, without merging, so a login answer that
    // leaves out "user_id" arrives without one. An entry that is not an object uses up its turn
    // but leaves the defaults in place.
    if (scripted.is_object()) answer = scripted;
  }
  if (answer.value("silent", false)) return;
  double delay = answer.contains("delay") && answer["delay"].is_number() ? answer["delay"].get<double>() : 0.0;
  answer.erase("delay");
  answer.erase("silent");
  messages_.Post(kReceiver, message, answer.dump(), delay);
}

}  // namespace engine
