/*
 * Turns SDK requests into method calls on the game's Java activity, and the SDK's JSON answers
 * into events for SDKManager. Requests with string arguments or none go through CallActivity,
 * which uses the activity pointer cached by Activity(). VoskBaseData carries the data both ways,
 * as the payload of uploads and payments and as the parsed form of an answer. Answers enter at
 * OnVoskSDKEvent, which logs them, parses them and checks the result code before it calls
 * SDKManager::OnSDKEvent.
 */
#include "net/sdk/VoskSDKMgr.h"

#include "engine/core/Log.h"
#include "engine/device/JavaBridge.h"
#include "net/sdk/SDKManager.h"

#include <charconv>
#include <stdexcept>

// Advanced by the default constructor, so records made just to parse an answer use up numbers too;
// copying a record does not.
int32_t VoskSDKMgr::VoskBaseData::ins_key_count = 0;

namespace {

// A member's value as text: strings as they are, other JSON values as their JSON text.
std::string TextOf(const nlohmann::ordered_json& value) {
  if (value.is_string()) return value.get<std::string>();
  // A null member thus reads the same as an absent one.
  if (value.is_null()) return "";
  return value.dump();
}

// Stricter than strtol: the text must be digits with at most a minus sign and must fit an int.
// "100" passes, while " 100", "+100" and "100.0" fail.
bool ParseInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty();
}

// The text with the value of every "session_id" member blanked: the SDK's session token is never logged,
// whether or not the text parses.
std::string RedactSessionId(std::string text) {
  static const std::string key = "\"session_id\"";
  // The search resumes after the key just handled, so the loop moves forward while the
  // replacements change the text's length.
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + key.size())) {
    size_t p = at + key.size();
    while (p < text.size() && (text[p] == ' ' || text[p] == ':' || text[p] == '\t')) ++p;
    size_t end = p;
    if (p < text.size() && text[p] == '"') {
      // A backslash skips two characters, so an escaped quote does not end the value early and
      // leave the rest of the token in the log.
      end = p + 1;
      while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
      // With no closing quote the end of the token is unknown, so everything from the value on is
      // cut.
      if (end >= text.size()) return text.substr(0, p) + "\"***\"";
      text.replace(p, end + 1 - p, "\"***\"");
    } else {
      while (end < text.size() && text[end] != ',' && text[end] != '}') ++end;
      // An unquoted value runs to the next comma or closing brace: 12345 becomes "***".
      text.replace(p, end - p, "\"***\"");
    }
  }
  return text;
}

}  // namespace

VoskSDKMgr::VoskBaseData::VoskBaseData() : map_(nlohmann::ordered_json::object()) {
  // Set first, because ordered_json writes members in insertion order.
  map_["data_ins_key"] = std::to_string(ins_key_count);
  ++ins_key_count;
}

void VoskSDKMgr::VoskBaseData::SetData(const std::string& attName, const std::string& attValue) {
  map_[attName] = attValue;
}
void VoskSDKMgr::VoskBaseData::SetData(const std::string& attName, bool boolValue) {
  map_[attName] = boolValue ? "1" : "0";
}
void VoskSDKMgr::VoskBaseData::SetData(const std::string& attName, int intValue) {
  map_[attName] = std::to_string(intValue);
}

std::string VoskSDKMgr::VoskBaseData::GetData(const std::string& attName) const {
  auto it = map_.find(attName);
  return it == map_.end() ? std::string() : TextOf(*it);
}

int VoskSDKMgr::VoskBaseData::GetInt(const std::string& attName) const {
  int value = 0;
  return ParseInt(GetData(attName), value) ? value : 0;
}

// Texts from the server (a nick name) may hold broken UTF-8: replaced, never thrown.
std::string VoskSDKMgr::VoskBaseData::DataToString() const {
  return map_.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool VoskSDKMgr::VoskBaseData::StringToData(const std::string& _in_data) {
  auto parsed = nlohmann::ordered_json::parse(_in_data.empty() ? std::string("{}") : _in_data, nullptr, false);
  if (!parsed.is_object()) return false;
  // The whole map is replaced, data_ins_key included, so copyData also takes over the source's
  // number.
  map_ = std::move(parsed);
  return true;
}

const char* ToString(VoskEventType type) {
  switch (type) {
    case VoskEventType::Init:
      return "Init";
    case VoskEventType::Login:
      return "Login";
    case VoskEventType::Logout:
      return "Logout";
    case VoskEventType::Relogin:
      return "Relogin";
    case VoskEventType::VipInfo:
      return "VipInfo";
    case VoskEventType::ExitGame:
      return "ExitGame";
    case VoskEventType::Pay:
      return "Pay";
  }
  return "Unknown";
}

VoskSDKMgr& VoskSDKMgr::Inst() {
  static VoskSDKMgr instance;
  return instance;
}

// The pointer is kept until ForgetActivity. While no bridge is installed nothing is cached, so a
// later request looks again.
engine::JavaObject* VoskSDKMgr::Activity() {
  if (!ao)
    if (engine::JavaBridge* bridge = engine::JavaBridge::Installed())
      ao = bridge->GetStaticObject(engine::kJavaPlayerClass, "currentActivity");
  return ao;
}

// Gives "" when there is no activity, so GetChannel and GetSdkVersion do the same.
std::string VoskSDKMgr::CallActivity(const std::string& method, const std::vector<std::string>& args) {
  engine::JavaObject* activity = Activity();
  if (!activity) {
    engine::LogWarning("[VoskSDKMgr] no Java activity for {}", method);
    return {};
  }
  return activity->Call(method, std::vector<engine::JavaArg>(args.begin(), args.end()));
}

void VoskSDKMgr::Init() { CallActivity("InitSDK"); }
void VoskSDKMgr::Login() { CallActivity("Login"); }
void VoskSDKMgr::Logout() { CallActivity("Logout"); }
void VoskSDKMgr::SwitchAccount() { CallActivity("SwitchAccount"); }
void VoskSDKMgr::ShowToolBar(bool visible) {
  // Calls the activity directly, because CallActivity takes strings and this argument is a bool. A
  // missing activity is not logged here.
  if (engine::JavaObject* activity = Activity()) activity->Call("ShowToolBar", {visible});
}
std::string VoskSDKMgr::GetChannel() { return CallActivity("GetChannel"); }
std::string VoskSDKMgr::GetSdkVersion() { return CallActivity("GetVersion"); }
void VoskSDKMgr::UploadGameInfo(const VoskBaseData& roleInfo) {
  CallActivity("SubmitGameData", {roleInfo.DataToString()});
}
void VoskSDKMgr::PayItem(const VoskBaseData& payInfo) { CallActivity("PayItem", {payInfo.DataToString()}); }
// The wanted function's name travels as the first argument of a generic Java method.
void VoskSDKMgr::GetVipInfo(const std::string& userId) { CallActivity("CallAnyFunction", {"GetVipInfo", userId}); }
void VoskSDKMgr::ExitGame() { CallActivity("ExitGame"); }

// The id and token come from the login answer, while the channel and version are asked from the
// Java side on each call.
std::string VoskSDKMgr::ConvertToLoginData(const VoskBaseData& _userInfo) {
  nlohmann::ordered_json blob = nlohmann::ordered_json::object();
  blob["id"] = _userInfo.GetData(AttrName::USER_ID);
  blob["token"] = _userInfo.GetData(AttrName::SESSION_ID);
  blob["data"] = GetChannel();
  blob["version"] = GetSdkVersion();
  return blob.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void VoskSDKMgr::LogEvents(const std::string& eventId, const std::string& content) {
  if (eventId != std::to_string(TYPE_RECHARGE_SUCCESS)) return;
  VoskBaseData record;
  record.SetData(AttrName::DATA_TYPE, GAME_PURCHASE);
  auto json = nlohmann::ordered_json::parse(content, nullptr, false);
  // Content that is not an object or has no price is dropped without an error.
  if (!json.is_object() || !json.contains("price")) return;
  // Checked before the reads below, because operator[] on a missing key would insert a null, which
  // TextOf would turn into "".
  if (!json.contains("item_name") || !json.contains("game_order_id"))
    throw std::runtime_error("LogEvents: the recharge event needs \"item_name\" and \"game_order_id\"");
  record.SetData(AttrName::REAL_PRICE, TextOf(json["price"]));
  record.SetData(AttrName::ITEM_NAME, TextOf(json["item_name"]));
  record.SetData(AttrName::BILL_NUMBER, TextOf(json["game_order_id"]));
  if (json.contains("pay_type")) record.SetData(AttrName::PAY_TYPE, TextOf(json["pay_type"]));
  UploadGameInfo(record);
}

void VoskSDKMgr::OnVoskSDKEvent(VoskEventType eventType, const std::string& eventStr) {
  // Logged before parsing, so an answer that is rejected below still appears in the log.
  engine::Log("OnVoskSDKEvent--->eventType:{}eventStr:{}", ToString(eventType), RedactSessionId(eventStr));
  VoskBaseData data;
  int resultCode = 0;
  // GetData returns text for numbers and strings alike, so 100 and "100" are both accepted. An
  // empty answer parses as {} and fails for lack of a result code.
  if (!data.StringToData(eventStr) || !ParseInt(data.GetData(AttrName::RESULT_CODE), resultCode)) {
    engine::LogError("[VoskSDKMgr] the SDK answer for {} is not a JSON object with an integer result_code",
                     ToString(eventType));
    return;
  }
  // 6 is Pay, the highest event type; a larger value is logged but not passed on.
  if (static_cast<int>(eventType) > 6) return;
  // Code 502 arrives as success false with payCancelled true, and 100 as the reverse.
  SDKManager::OnSDKEvent(eventType, resultCode == SUCCESS, data, resultCode == PAY_CANCEL);
}
