/*
 * Keeps the current login manager reachable through a process-wide handle and asks a configured
 * address whether a user may pay externally. Awake fills the handle and OnDestroy empties it. The
 * payment check only starts a routine; the flag it sets in SDKManager stays false until a valid
 * answer arrives.
 */
#include "net/LoginManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"
#include "net/sdk/SDKManager.h"
#include "services/UtilityHelp.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace {
engine::Ref<LoginManager> g_instance;
constexpr const char* kLoginScene = "Scenes_Login";
}  // namespace

LoginManager* LoginManager::Instance() { return g_instance.Get(); }

void LoginManager::Awake() { g_instance = this; }

void LoginManager::OnDestroy() {
  // Another manager may have taken over the handle in its own Awake. The comparison keeps the old
  // one's destruction from clearing the new one's entry.
  if (g_instance == this) g_instance.Reset();
}

bool LoginManager::LoginSceneLoaded() const { return GetEngine().GetSceneByName(kLoginScene) != nullptr; }

void LoginManager::Logout() {}
void LoginManager::JumpToCheckUpdate() {}

void LoginManager::CheckIsSupportThirdPay(const std::string& userId) {
  using Attr = VoskSDKMgr::AttrName;
  VoskSDKMgr::VoskBaseData& config = SDKManager::platformConfig();
  std::string url = config.GetData(Attr::EXTRA_PARAMS);
  // Cleared before the early returns, so an earlier user's result cannot survive a missing or
  // refused address.
  SDKManager::SupportThirdPay = false;
  if (url.find("http") == std::string::npos) return;
  // The answer grants payment outside the channel's store: only a verified TLS peer may say so.
  if (url.rfind("https://", 0) != 0) {
    engine::LogError("get breltech thirdpay exception:the address is not https");
    return;
  }
  std::map<std::string, std::string> form{{"userId", userId},
                                          {"appId", config.GetData(Attr::APP_ID)},
                                          {"channelId", config.GetData(Attr::CHANNEL_ID)}};
  StartRoutine(UtilityHelp::PostWWW(url, std::move(form), [](engine::WebRequest& answer) {
    // With exceptions switched off, a malformed body gives a discarded value, which then fails the
    // is_object test below.
    nlohmann::json json = nlohmann::json::parse(answer.Text(), nullptr, false);
    if (answer.IsNetworkError() || answer.IsHttpError() || !json.is_object() || !json.contains("code")) {
      engine::LogError("get breltech thirdpay exception:{}",
                       !answer.Error().empty() ? answer.Error() : std::string("no JSON object with a code"));
      SDKManager::SupportThirdPay = false;
      return;
    }
    const nlohmann::json& code = json["code"];
    // The code may come as a string or a number: "100000" and 100000 both give the text 100000.
    std::string text = code.is_string() ? code.get<std::string>() : code.dump();
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number. For "100000x" the parse succeeds but stops before the x, so
    // the value falls back to 0 and payment stays refused.
    if (ec != std::errc() || end != text.data() + text.size()) value = 0;
    SDKManager::SupportThirdPay = value == 100000;
  }));
}
