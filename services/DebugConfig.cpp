/*
 * Holds a JSON object of debug switches and converts its values to the types the getters return,
 * mostly with a fallback for a missing key. Load empties the object, reads the file and hands the
 * result to Parse, which stores it and then calls the host's hooks with values read back through
 * the getters. The getters share Find but differ in strictness: Integer and TextOnly can throw
 * ConfigError, while FlagByText takes text that is no integer as off. Hooks and settings live
 * outside the instance, so loading leaves them as they are.
 */
#include "services/DebugConfig.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"
#include "services/ConfigRow.h"
#include "services/JsonManager.h"

#include <climits>

using nlohmann::json;

namespace {

// Lookups compare the exact text, case included: "res_loading_show_img_type" with a small r would
// be another key, and the switch would count as missing.
struct Keys {
  static constexpr const char* LoginSceneType = "login_scene_type";
  static constexpr const char* ResLoadingShowImgType = "Res_loading_show_img_type";
  static constexpr const char* ResLoadingShowButtonType = "Res_loading_show_button_type";
  static constexpr const char* ResLoadingShowButtonUrl1 = "Res_loading_show_button_url_1";
  static constexpr const char* ResLoadingShowButtonUrl2 = "Res_loading_show_button_url_2";
  static constexpr const char* ResLoadingShowNextImgTime = "Res_loading_show_next_img_time";
  static constexpr const char* LogViewFlag = "log_view_flag";
  static constexpr const char* GmViewFlag = "gm_view_flag";
  static constexpr const char* PayDebugFlag = "pay_debug_flag";
  static constexpr const char* PayDebugFlagValue = "pay_debug_flag_value";
  static constexpr const char* BattleErrorUploadIp = "battle_error_upload_ip";
  static constexpr const char* BattleReplayIp = "battle_replay_ip";
  static constexpr const char* ConfigType = "config_type";
  static constexpr const char* DefaultUiConfigType = "default_ui_config_type";
  static constexpr const char* HasLanguageType = "has_language_type";
  static constexpr const char* Channels = "channels";
  static constexpr const char* CwRequestUrl = "cw_requesturl";
  static constexpr const char* BrelTechPay = "breltechpay";
  static constexpr const char* BrelWebActivity = "brel_web_activity";
  static constexpr const char* InternalPay = "internalpay";
  static constexpr const char* BrelGiftCenterActivity = "brel_giftcenter_activity";
  static constexpr const char* OvPayOpenLevel = "ov_pay_open_level";
};

DebugConfig::Hooks& CurrentHooks() {
  static DebugConfig::Hooks hooks;
  return hooks;
}

DebugConfig::Settings& CurrentSettings() {
  static DebugConfig::Settings settings;
  return settings;
}

// The value's text form: numbers in their shortest decimal form, booleans "True"/"False", null empty.
std::string TextForm(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return {};
    case json::value_t::string:
      return value.get<std::string>();
    case json::value_t::boolean:
      return value.get<bool>() ? "True" : "False";
    case json::value_t::number_integer:
      return std::to_string(value.get<int64_t>());
    // Unsigned values have their own case because one above the int64_t maximum would come out
    // negative through the case before.
    case json::value_t::number_unsigned:
      return std::to_string(value.get<uint64_t>());
    case json::value_t::number_float:
      return *engine::FormatValue(value.get<double>(), "");
    default:
      return JsonManager::Serialize(value);
  }
}

}  // namespace

DebugConfig& DebugConfig::Instance() {
  static DebugConfig instance;
  // Registered once, at the first call. The reset assigns to the same object, so references handed
  // out earlier stay valid.
  [[maybe_unused]] static const bool reset = engine::ProcessState::OnReset([] { instance = DebugConfig(); });
  return instance;
}

void DebugConfig::SetHooks(Hooks hooks) { CurrentHooks() = std::move(hooks); }

void DebugConfig::SetSettings(Settings settings) { CurrentSettings() = std::move(settings); }

bool DebugConfig::Load(const std::string& path) {
  // Cleared before the read, so a file that cannot be read leaves no switches of an earlier one
  // behind.
  Clear();
  try {
    // Parse belongs inside the try as well: it reads values back, and a Res_loading_show_img_type
    // of "abc" makes the integer conversion throw ConfigError.
    Parse(JsonManager::DeserializeFile(path));
  } catch (const ConfigError& e) {
    engine::LogError("[DebugConfig.Load] {}", e.what());
    return false;
  }
  return true;
}

void DebugConfig::Clear() { debugDic = json::object(); }

void DebugConfig::Parse(const json& map) {
  // Refused before Clear, so the switches held at that moment stay and no hook runs.
  if (!map.is_object()) {
    engine::LogError("Debug Parse Error:base node is not dictionary");
    return;
  }
  Clear();
  // Must come before the hooks, whose arguments are read from debugDic.
  debugDic = map;
  Hooks& hooks = CurrentHooks();
  if (hooks.showLoginSceneGroup) hooks.showLoginSceneGroup(LoginSceneType());
  if (IsResLoadingShow() && hooks.startLoadingSlideshow) {
    int type;
    std::string url1, url2;
    // The result can be ignored because all three outputs are set in any case: without the button
    // key the slideshow starts with type 0 and empty urls.
    GetResLoadingShowBtnState(type, url1, url2);
    hooks.startLoadingSlideshow(type, url1, url2, GetResLoadingShowNextImgTime());
  }
}

const json* DebugConfig::Find(const char* key) const {
  auto it = debugDic.find(key);
  return it == debugDic.end() ? nullptr : &*it;
}

// The fallback stands in for a missing key only. A null value converts to 0, so a null
// login_scene_type gives 0, not 1. Throws ConfigError for a value that ToInt cannot convert.
int DebugConfig::Integer(const char* key, int fallback) const {
  const json* v = Find(key);
  return v ? ConfigRow::ToInt(*v) : fallback;
}

bool DebugConfig::FlagByConversion(const char* key) const { return Integer(key, 0) == 1; }

// Goes through the text form, so 1, "1" and " 1 " are on, while true becomes "True", which is no
// integer, and is off. FlagByConversion takes true as 1 and throws on a bad text, so the two are
// not interchangeable.
bool DebugConfig::FlagByText(const char* key) const {
  const json* v = Find(key);
  return v && ConfigRow::TryParseInt(TextForm(*v)) == 1;
}

// A null value gives the empty text, not the fallback: pay_debug_flag_value yields "1" when
// missing but "" when null.
std::string DebugConfig::Text(const char* key, const std::string& fallback) const {
  const json* v = Find(key);
  return v ? TextForm(*v) : fallback;
}

// Stricter than Text: the number 3 throws ConfigError here, where Text would return "3". Missing
// and null both give the empty text.
std::string DebugConfig::TextOnly(const char* key) const {
  const json* v = Find(key);
  if (!v || v->is_null()) return {};
  if (!v->is_string()) throw ConfigError(std::string("the value of ") + key + " is not a text");
  return v->get<std::string>();
}

int DebugConfig::LoginSceneType() const { return Integer(Keys::LoginSceneType, 1); }
bool DebugConfig::IsResLoadingShow() const { return FlagByConversion(Keys::ResLoadingShowImgType); }
int DebugConfig::GetResLoadingShowNextImgTime() const { return Integer(Keys::ResLoadingShowNextImgTime, 4); }
int DebugConfig::LogViewFlag() const { return Integer(Keys::LogViewFlag, 0); }
int DebugConfig::GMViewFlag() const { return Integer(Keys::GmViewFlag, 0); }
bool DebugConfig::PayDebugFlag() const { return FlagByConversion(Keys::PayDebugFlag); }
std::string DebugConfig::GetPayDebugValue() const { return Text(Keys::PayDebugFlagValue, "1"); }
std::string DebugConfig::BattleErrorUploadIP() const {
  // The setting is read at each call, so a later SetSettings shows at once as long as the key is
  // missing.
  return Text(Keys::BattleErrorUploadIp, CurrentSettings().battleErrorUploadIP);
}
std::string DebugConfig::BattleReplayIP() const { return Text(Keys::BattleReplayIp, CurrentSettings().battleReplayIP); }
std::string DebugConfig::GetConfigType() const { return TextOnly(Keys::ConfigType); }
std::string DebugConfig::GetDefaultUIConfigType() const { return TextOnly(Keys::DefaultUiConfigType); }
// On unless the value converts to 0. A value of 2 is on here, while the other flags need exactly
// 1.
bool DebugConfig::HasLanguageType() const { return Integer(Keys::HasLanguageType, 1) != 0; }
std::string DebugConfig::GetCWRequestUrl() const { return Text(Keys::CwRequestUrl, ""); }
bool DebugConfig::IsThirdPayOpen() const { return FlagByText(Keys::BrelTechPay); }
bool DebugConfig::IsWebActivityOpen() const { return FlagByText(Keys::BrelWebActivity); }
bool DebugConfig::IsOpenInternalPay() const { return FlagByText(Keys::InternalPay); }
bool DebugConfig::IsGiftCenterActivityOpen() const { return FlagByText(Keys::BrelGiftCenterActivity); }

int DebugConfig::GetOVPayOpenLevel() const {
  const json* v = Find(Keys::OvPayOpenLevel);
  // A missing key and an unreadable value land at opposite ends: INT_MAX without the key, 0 for
  // null or a text such as "abc".
  if (!v) return INT_MAX;
  return ConfigRow::TryParseInt(TextForm(*v)).value_or(0);
}

bool DebugConfig::GetResLoadingShowBtnState(int& type, std::string& url_1, std::string& url_2) const {
  type = 0;
  url_1.clear();
  url_2.clear();
  // The presence of the key decides the result, not its value: a type of 0 still reads the urls
  // and returns true.
  if (!Find(Keys::ResLoadingShowButtonType)) return false;
  type = Integer(Keys::ResLoadingShowButtonType, 0);
  url_1 = TextOnly(Keys::ResLoadingShowButtonUrl1);
  url_2 = TextOnly(Keys::ResLoadingShowButtonUrl2);
  return true;
}

std::string DebugConfig::GetPayCallbackUrl() {
  // A url found once, even an empty one, answers later calls without a search. A search without a
  // match stores nothing, so the next call looks again.
  if (cachedPayUrl) return *cachedPayUrl;
  const json* channels = Find(Keys::Channels);
  if (!channels || !channels->is_array()) return {};
  auto [sdkId, channel] = CurrentHooks().clientIds ? CurrentHooks().clientIds() : std::pair<int, int>{0, 0};
  for (const json& entry : *channels) {
    if (!entry.is_object()) throw ConfigError("a channels entry is not an object");
    auto sdk = entry.find("sdk_id");
    auto chn = entry.find("channel_id");
    // Null ids have to be skipped before the conversion: ToInt turns null into 0, which would
    // match the 0, 0 pair used when no clientIds hook is set.
    if (sdk == entry.end() || sdk->is_null() || chn == entry.end() || chn->is_null()) continue;
    if (ConfigRow::ToInt(*sdk) != sdkId || ConfigRow::ToInt(*chn) != channel) continue;
    auto url = entry.find("pay_callback_url");
    // The loop runs on after a match, so of two entries with the same ids the later one's url is
    // kept. An entry without a url stores the empty text.
    cachedPayUrl = url == entry.end() ? std::string() : TextForm(*url);
  }
  return cachedPayUrl.value_or(std::string());
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  // Only the hooks and settings are reset here; the instance is a local static of Instance(),
  // which registers its own reset.
  CurrentHooks() = {};
  CurrentSettings() = {};
});
}  // namespace
