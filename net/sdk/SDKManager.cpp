/*
 * Keeps the login, role and payment state between the game and the channel SDK in static members,
 * and turns game events into records sent through VoskSDKMgr. The outcome of an init, login,
 * logout or payment comes back through OnSDKEvent, which updates the polled flags and runs the
 * stored callbacks. A login needs a successful init answer, so Login asks for Init when there is
 * none and is resumed from the Init event. Uploads and payments need roleAttr, which OnPlyerLogin,
 * OnRoleCreate or OnRoleLogin fills; OnSDKLoginGame fills userAttr, whose fields are sent as empty
 * strings until then.
 */
#include "net/sdk/SDKManager.h"

#include "delivery/config/Client.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "net/login/LoginManager.h"
#include "net/sdk/SDKEventController.h"
#include "net/state/LuaPlayer.h"
#include "net/state/Player.h"
#include "net/state/ServerTime.h"
#include "services/DebugConfig.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

// Null until Instance() first runs with a current engine. ResetState clears the pointer, but the
// function-local object behind it lives on and is handed out again.
SDKManager* SDKManager::_instance = nullptr;
// Held by Instance() and ResetState. It is not recursive, so nothing run under it may call
// Instance().
std::mutex SDKManager::syncRoot;
engine::Ref<engine::GameObject> SDKManager::_container;
// -1 stands for unset: ChannelId() then gives 0 and GetGroupChannel() 50000.
int32_t SDKManager::_channelId = -1;
std::optional<std::string> SDKManager::_channelName;
// Stays set after a successful login, so Login(nullptr) can run it again. Initialize and
// ResetState clear it.
std::function<void()> SDKManager::_loginCallback;
std::function<void()> SDKManager::_loginFailCallback;
// Stays set after it has run; the next PayItem replaces it.
SDKManager::PayCallback SDKManager::payCallback;
bool SDKManager::SupportThirdPay = false;
bool SDKManager::SupportWebActivity = false;
bool SDKManager::hasCallSDKLogin = false;
std::optional<std::string> SDKManager::loginSDKCBInfo;
// True while an init asked for by Login is pending; the Init answer uses it up.
bool SDKManager::isInitRetry = false;
bool SDKManager::isInitSucc = false;
bool SDKManager::isLogoutSucc = false;
bool SDKManager::isSwitchAcc = false;
bool SDKManager::hasReceiveRelogin = false;
// Chooses what the next Logout answer does: true resets the login state through Initialize, false
// records the result in isLogoutSucc.
bool SDKManager::logoutDoNotNeedRep = false;
bool SDKManager::hasCallInitialize = false;
std::optional<SDKManager::UserAttribute> SDKManager::userAttr;
std::optional<SDKManager::RoleAttribute> SDKManager::roleAttr;

using Attr = VoskSDKMgr::AttrName;

namespace {

// The codes do not follow the enum's numbers, so a cast would not do: CreateRole is 0 but is sent
// as "2", and CompleteTutorial is 4 but is sent as "6".
const char* DataTypeCode(SDKManager::UploadType type) {
  switch (type) {
    case SDKManager::UploadType::CreateRole:
      return VoskSDKMgr::CREATE_ROLE;
    case SDKManager::UploadType::EnterGame:
      return VoskSDKMgr::ENTER_GAME;
    case SDKManager::UploadType::RoleLevelUp:
      return VoskSDKMgr::ROLE_LEVEL_UP;
    case SDKManager::UploadType::ExitGame:
      return VoskSDKMgr::EXIT_GAME;
    case SDKManager::UploadType::CompleteTutorial:
      return VoskSDKMgr::COMPLETE_TUTORIAL;
    case SDKManager::UploadType::PaySuccess:
      return VoskSDKMgr::PAY_SUCCESS;
  }
  // Reached only by a value that is none of the enumerators.
  return VoskSDKMgr::ENTER_GAME;
}

// Lets scripts give a member as a number or a string: 6 and "6" both become the text 6. A JSON
// null becomes the word null.
std::string TextOf(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// The member's text; a missing member fails the pay request.
std::string Member(const nlohmann::json& item, const char* key) {
  auto it = item.find(key);
  if (it == item.end()) throw std::runtime_error(fmt::format("Pay: the item has no \"{}\"", key));
  return TextOf(*it);
}

// The whole text must be a number: "6.5" passes, while "6.5x" and "" fail. `out` may have been
// written even when the result is false.
bool ParseFloat(const std::string& text, float& out) {
  if (text.empty()) return false;
  // strtof sets errno on a range error but does not clear it on success, so a leftover value would
  // reject a good number.
  errno = 0;
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return errno == 0 && end == text.c_str() + text.size();
}

// 0 is also the failure result, so a caller cannot tell it from a real 0: "1" gives 1, but "1.0"
// and "abc" give 0. The explicit range check matters where long is wider than 32 bits.
int ParseIntOrZero(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || errno != 0 || end != text.c_str() + text.size() || v < INT32_MIN || v > INT32_MAX) return 0;
  return static_cast<int>(v);
}

}  // namespace

std::string SDKManager::RoleAttribute::ToString() const {
  return fmt::format("roleId:{}roleLevel:{}roleName:{}roleCT:{}roleLUT:{}", roleId, roleLevel, roleName, roleCT,
                     roleLUT);
}

// Built on the first call, so its constructor draws a data_ins_key number then and not at program
// start. The Init answer fills it.
VoskSDKMgr::VoskBaseData& SDKManager::platformConfig() {
  static VoskSDKMgr::VoskBaseData config;
  return config;
}

// The receiver and the instance are checked separately, so a lost receiver is rebuilt while the
// instance stays. Without an engine an existing instance is still returned; null means that none
// has been set up since the start or the last ResetState.
SDKManager* SDKManager::Instance() {
  std::lock_guard lock(syncRoot);
  engine::Engine* engine = engine::Engine::Current();
  // The receiver lives in the engine's kept scene; a new engine (a new run in this process) needs a new one.
  if (!_container && engine) {
    // The object must carry this name, because the SDK's answers are addressed to it.
    engine::GameObject* receiver = engine->CreateObject(VoskSDKMgr::SDK_RECEIVER);
    receiver->AddComponent<SDKEventController>();
    engine->DontDestroyOnLoad(receiver);
    _container = receiver;
  }
  if (!_instance) {
    if (!engine) return nullptr;
    static SDKManager instance;
    _instance = &instance;
  }
  return _instance;
}

const std::string& SDKManager::ChannelName() {
  if (!_channelName) _channelName = "Brel";
  return *_channelName;
}

void SDKManager::InitSDK() { VoskSDKMgr::Inst().Init(); }

void SDKManager::Login(std::function<void()> loginCallback) {
  engine::Log("Login--->");
  hasReceiveRelogin = false;
  if (loginCallback) _loginCallback = std::move(loginCallback);
  if (isInitSucc) {
    isInitRetry = false;
    VoskSDKMgr::Inst().Login();
  } else {
    // Set before the request, so an answer that arrives during the call already finds it. The Init
    // answer then calls Login(nullptr), which uses the callback stored above.
    isInitRetry = true;
    VoskSDKMgr::Inst().Init();
  }
}

void SDKManager::Logout() {
  // Lowered before the request, so a poll that later sees it raised is seeing the answer to a new
  // logout.
  isLogoutSucc = false;
  logoutDoNotNeedRep = false;
  RealLogout();
}

void SDKManager::LogoutDoNotNeedRep() {
  logoutDoNotNeedRep = true;
  RealLogout();
}

void SDKManager::RealLogout() { VoskSDKMgr::Inst().Logout(); }

// Leaves isInitSucc, the login-fail listener, userAttr and roleAttr alone, so the next Login can
// go straight to the SDK without another init. ResetState is the full reset.
void SDKManager::Initialize() {
  hasCallSDKLogin = false;
  loginSDKCBInfo.reset();
  isLogoutSucc = false;
  isSwitchAcc = false;
  hasReceiveRelogin = false;
  _loginCallback = nullptr;
  logoutDoNotNeedRep = false;
  hasCallInitialize = true;
}

void SDKManager::InvokeLoginFailCallback() {
  if (!_loginFailCallback) return;
  // The listener is taken out before it runs, so it fires once per registration and may register a
  // new one from inside the call. The explicit null is needed because a moved-from std::function
  // has an unspecified state.
  auto callback = std::move(_loginFailCallback);
  _loginFailCallback = nullptr;
  callback();
}

void SDKManager::ExitGame() {
  engine::Log("ExitGame--->");
  if (LoginManager* login = LoginManager::Instance()) login->ExitGame();
}

// `payCancelled` matters only for Pay, where it separates a cancel from a failure.
void SDKManager::OnSDKEvent(VoskEventType type, bool success, const VoskSDKMgr::VoskBaseData& data, bool payCancelled) {
  switch (type) {
    case VoskEventType::Init: {
      isInitSucc = success;
      VoskSDKMgr::VoskBaseData& config = platformConfig();
      // Copied even when the init failed; a member that the answer lacks is stored as "".
      config.SetData(Attr::APP_ID, data.GetData(Attr::APP_ID));
      config.SetData(Attr::CHANNEL_ID, data.GetData(Attr::CHANNEL_ID));
      config.SetData(Attr::EXTRA_PARAMS, data.GetData(Attr::EXTRA_PARAMS));
      if (isInitRetry) {
        // Cleared first, so a later Init answer does not start a second login. On success
        // isInitSucc is already true here, which sends Login straight to the login request.
        isInitRetry = false;
        if (SDKManager* sdk = Instance(); sdk && success) sdk->Login(nullptr);
        else if (sdk) sdk->InvokeLoginFailCallback();
      }
      break;
    }
    case VoskEventType::Login:
      if (success) {
        // Stored before the callback runs, so the callback can already read the blob.
        loginSDKCBInfo = VoskSDKMgr::Inst().ConvertToLoginData(data);
        if (_loginCallback) {
          auto callback = _loginCallback;  // a callback may replace itself
          callback();
        }
      } else if (SDKManager* sdk = Instance()) {
        sdk->InvokeLoginFailCallback();
      }
      break;
    case VoskEventType::Logout:
      // The blob is dropped even when the logout failed.
      loginSDKCBInfo.reset();
      if (logoutDoNotNeedRep) {
        if (SDKManager* sdk = Instance()) sdk->Initialize();
      } else {
        isLogoutSucc = success;
      }
      break;
    case VoskEventType::Relogin:
      isSwitchAcc = success;
      // Raised whatever the result, so a poll can tell a failed account switch from no answer at
      // all.
      hasReceiveRelogin = true;
      break;
    case VoskEventType::Pay:
      if (payCallback) {
        // A std::exception from the callback is logged here and does not travel back into the
        // message dispatch.
        try {
          // By result code: 100 gives 0 (paid), 502 gives 2 (cancelled), and others such as 501 or
          // 503 give 1 (failed).
          payCallback(success ? 0 : payCancelled ? 2 : 1);
        } catch (const std::exception& e) {
          engine::LogError("[SDKManager] the pay callback failed: {}", e.what());
        }
      }
      break;
    case VoskEventType::VipInfo:
    case VoskEventType::ExitGame:
      break;
  }
}

void SDKManager::OnSDKLoginGame(const std::string& _id, const std::string& _name, const std::string& _token) {
  userAttr = UserAttribute{_id, _name, _token};
  hasCallSDKLogin = false;
  hasReceiveRelogin = false;
  loginSDKCBInfo.reset();
  LoginManager* login = LoginManager::Instance();
  // The check needs both the debug switch and a login manager; if either is missing, third-party
  // pay is turned off.
  if (DebugConfig::Instance().IsThirdPayOpen() && login) login->CheckIsSupportThirdPay(_id);
  else SupportThirdPay = false;
  SupportWebActivity = DebugConfig::Instance().IsWebActivityOpen();
}

// May create a record that holds nothing but the create time, which OnRoleLogin later carries into
// the full record.
void SDKManager::OnPlyerLogin(uint64_t _ct) {
  if (!roleAttr) roleAttr.emplace();
  roleAttr->roleCT = std::to_string(_ct);
  engine::Log("OnPlyerLogin-->{}", roleAttr->ToString());
}

void SDKManager::OnRoleCreate(uint64_t _roleId, const std::string& _name, uint64_t _ct) {
  // A new role starts at level 1 with no level-up time. The record must be in place before Upload,
  // which sends nothing without one.
  roleAttr = RoleAttribute(_roleId, 1, _name, std::to_string(_ct));
  Upload(UploadType::CreateRole, nullptr, "");
  engine::Log("OnRoleCreate-->{}", roleAttr->ToString());
}

void SDKManager::OnRoleLogin() {
  Player& player = Player::Self();
  // The create time is taken from the old record, so it has to be read before that record is
  // replaced.
  std::string ct = roleAttr ? roleAttr->roleCT : std::string();
  roleAttr = RoleAttribute(player.Id, player.GetValues().GetValue(PLAYER_VALUE_LEVEL), player.NickName, ct);
  Upload(UploadType::EnterGame, nullptr, "");
  engine::Log("OnRoleLogin-->{}", roleAttr->ToString());
}

// `value` is the amount of change, not the new level. Going from 9 to 10 gives value 1 and level
// 10, which is uploaded; a first setting from 0 to 10 gives value 10 and level 10, which is
// skipped, as is a drop.
void SDKManager::OnValueChanged(uint32_t key, int64_t value, int /*source*/) {
  if (key != PLAYER_VALUE_LEVEL || !roleAttr) return;
  Player& player = Player::Self();
  int64_t level = player.GetValues().GetValue(PLAYER_VALUE_LEVEL);
  // A first setting from 0 (the change equals the level) is no level-up.
  if (value <= 0 || value >= level) return;
  // The old roleCT is read while the new record is being built, before the assignment, so the
  // create time survives.
  roleAttr = RoleAttribute(player.Id, level, player.NickName, roleAttr->roleCT,
                           std::to_string(ServerTime::GetCurTime() / 1000));
  Upload(UploadType::RoleLevelUp, nullptr, "");
}

void SDKManager::OnTutorialComplete() {
  if (roleAttr) Upload(UploadType::CompleteTutorial, nullptr, "");
}

void SDKManager::OnPaySuccess(const std::string& orderId) {
  if (roleAttr) Upload(UploadType::PaySuccess, nullptr, orderId);
}

// Identity and level come from the stored records, while fight power, VIP level and diamonds are
// read from the player at the moment of sending. `extraParams` is used for PaySuccess alone, as
// the order number.
void SDKManager::Upload(UploadType _type, const RoleAttribute* /*_roleAttr*/, const std::string& extraParams) {
  if (!roleAttr) return;
  Player& player = Player::Self();
  VoskSDKMgr::VoskBaseData record;
  if (_type == UploadType::PaySuccess) record.SetData(Attr::BILL_NUMBER, extraParams);
  record.SetData(Attr::DATA_TYPE, DataTypeCode(_type));
  record.SetData(Attr::USER_ID, userAttr ? userAttr->userId : "");
  record.SetData(Attr::USER_NAME, userAttr ? userAttr->userName : "");
  record.SetData(Attr::SESSION_ID, userAttr ? userAttr->userToken : "");
  record.SetData(Attr::SERVER_ID, std::to_string(Client::Zone));
  record.SetData(Attr::SERVER_NAME, Client::ZoneName);
  record.SetData(Attr::ROLE_ID, std::to_string(roleAttr->roleId));
  record.SetData(Attr::ROLE_NAME, roleAttr->roleName);
  record.SetData(Attr::ROLE_LEVEL, std::to_string(roleAttr->roleLevel));
  record.SetData(Attr::ROLE_LEVELUP_TIME, roleAttr->roleLUT);
  record.SetData(Attr::ROLE_CREATE_TIME, roleAttr->roleCT);
  record.SetData(Attr::ROLE_POWER, std::to_string(player.GetValues().GetValue(PLAYER_VALUE_FIGHTPOWER)));
  record.SetData(Attr::VIP_LEVEL, std::to_string(player.GetValues().GetValue(PLAYER_VALUE_VIP_LEVEL)));
  LuaGuild* guild = player.GetLua().GetMyGuild();
  record.SetData(Attr::PARTY_NAME, guild ? guild->Name() : "");
  record.SetData(Attr::SAVED_BALANCE, std::to_string(player.GetValues().GetValue(PLAYER_VALUE_DIAMOND)));
  VoskSDKMgr::Inst().UploadGameInfo(record);
}

void SDKManager::PayItem(const std::string& itemData, PayCallback callback) {
  payCallback = std::move(callback);
  // Exceptions are off, so broken text yields a value that is not an object and takes the same
  // return as other unusable input.
  nlohmann::json item = nlohmann::json::parse(itemData, nullptr, false);
  if (!item.is_object() || !roleAttr) return;
  Player& player = Player::Self();
  VoskSDKMgr::VoskBaseData record;
  std::string payType = Member(item, "pay_type");
  record.SetData(Attr::PAY_TYPE, payType);
  record.SetData(Attr::SERVER_ID, std::to_string(Client::Zone));
  record.SetData(Attr::SERVER_NAME, Client::ZoneName);
  record.SetData(Attr::USER_ID, userAttr ? userAttr->userId : "");
  record.SetData(Attr::ROLE_ID, std::to_string(roleAttr->roleId));
  record.SetData(Attr::ROLE_NAME, roleAttr->roleName);
  record.SetData(Attr::ROLE_LEVEL, std::to_string(roleAttr->roleLevel));
  record.SetData(Attr::SAVED_BALANCE, std::to_string(player.GetValues().GetValue(PLAYER_VALUE_DIAMOND)));
  // These two pay types are sent with role and server data only, so the item members are not
  // required for them.
  if (payType == VoskSDKMgr::EXTRA || payType == VoskSDKMgr::EXTRA2) {
    VoskSDKMgr::Inst().PayItem(record);
    return;
  }
  record.SetData(Attr::ITEM_ID, Member(item, "id"));
  record.SetData(Attr::ITEM_LOCAL_ID, Member(item, "item_local_id"));
  DebugConfig& debug = DebugConfig::Instance();
  float price = 0;
  std::string priceText;
  // With the debug flag on, the debug value replaces the item's amount. A missing amount leaves
  // the text empty, which ParseFloat rejects, so it ends in the log and not in an exception.
  if (debug.PayDebugFlag()) priceText = debug.GetPayDebugValue();
  else if (auto amount = item.find("amount"); amount != item.end()) priceText = TextOf(*amount);
  if (!ParseFloat(priceText, price)) {
    engine::LogError("商品价格获取失败，无法支付：{}",
                     priceText.empty() ? "no amount" : "\"" + priceText + "\" is no number");
    return;
  }
  // Seven significant digits hide the float's rounding: 6.99 is held as about 6.9899998 but is
  // sent as "6.99", and 6 is sent as "6".
  record.SetData(Attr::REAL_PRICE, fmt::format("{:.7g}", price));
  record.SetData(Attr::ITEM_DESC, Member(item, "desc"));
  record.SetData(Attr::RATIO, Member(item, "ratio"));
  // Type 1 is sold by quantity. With count 60 and name "gems" it sends item count "60" and name
  // "60gems"; another type sends "1" and "gems". The coin number is "60" in both cases.
  bool counted = ParseIntOrZero(Member(item, "type")) == 1;
  std::string count = Member(item, "count");
  record.SetData(Attr::ITEM_COUNT, counted ? count : "1");
  record.SetData(Attr::COIN_NUM, count);
  record.SetData(Attr::ITEM_NAME, counted ? count + Member(item, "name") : Member(item, "name"));
  record.SetData(Attr::BILL_NUMBER, Member(item, "cp_order"));
  record.SetData(Attr::CP_CALLBACK_URL, debug.GetPayCallbackUrl());
  record.SetData(Attr::GIFT_ID, "");
  VoskSDKMgr::Inst().PayItem(record);
}

void SDKManager::ResetState() {
  // Held to the end of the function, so nothing below may call Instance(), which takes the same
  // mutex.
  std::lock_guard lock(syncRoot);
  if (engine::GameObject* receiver = _container.Get())
    if (engine::Engine* engine = engine::Engine::Current()) engine->Destroy(receiver);
  _container.Reset();
  _instance = nullptr;  // as at start: none until asked for with an engine
  _channelId = -1;
  _channelName.reset();
  _loginCallback = nullptr;
  _loginFailCallback = nullptr;
  payCallback = nullptr;
  SupportThirdPay = SupportWebActivity = hasCallSDKLogin = false;
  loginSDKCBInfo.reset();
  isInitRetry = isInitSucc = isLogoutSucc = isSwitchAcc = hasReceiveRelogin = false;
  logoutDoNotNeedRep = hasCallInitialize = false;
  // Building the replacement draws one more data_ins_key number; that counter is not restarted
  // here.
  platformConfig() = VoskSDKMgr::VoskBaseData();
  userAttr.reset();
  roleAttr.reset();
}
