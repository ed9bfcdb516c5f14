#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace engine {
class JavaObject;
}

enum class VoskEventType { Init = 0, Login = 1, Logout = 2, Relogin = 3, VipInfo = 4, ExitGame = 5, Pay = 6 };

// The thin layer over the channel SDK's Java side: requests are calls of the game activity's methods, and
// answers come back as messages to the object "sdk_receiver" (SDKEventController), which hands them to
// OnVoskSDKEvent. Main thread only.
class VoskSDKMgr {
 public:
  // The SDK's key-value record, written as one flat JSON object in insertion order. Every record made takes
  // the next number of one process-wide counter as its first member "data_ins_key".
  class VoskBaseData {
   public:
    VoskBaseData();
    // Adds the member or replaces its value in place.
    void SetData(const std::string& attName, const std::string& attValue);
    void SetData(const std::string& attName, const char* attValue) { SetData(attName, std::string(attValue)); }
    void SetData(const std::string& attName, bool boolValue);  // "1" or "0"
    void SetData(const std::string& attName, int intValue);    // decimal
    // The member as text ("" when absent; numbers in decimal).
    std::string GetData(const std::string& attName) const;
    // GetData read as a decimal integer; 0 when it does not read.
    int GetInt(const std::string& attName) const;
    bool GetBool(const std::string& attName) const { return GetInt(attName) == 1; }
    std::string DataToString() const;
    // Replaces the members with those of the JSON object `_in_data` ("" counts as "{}"); false, with the
    // record left as it was, when the text is not a JSON object.
    bool StringToData(const std::string& _in_data);
    void copyData(const VoskBaseData& _in_data) { StringToData(_in_data.DataToString()); }
    const nlohmann::ordered_json& attMap() const { return map_; }

    // The counter's next number (tests of a fresh process start it again).
    static int32_t ins_key_count;

   private:
    nlohmann::ordered_json map_;
  };

  struct AttrName;
  enum ErrorCode {
    FAILURE = -100,
    SUCCESS = 100,
    INIT_FAILURE = 101,
    LOGIN_CANCEL = 201,
    LOGIN_FAILURE = 202,
    LOGIN_OTHER = 203,
    SWITCH_FAILURE = 301,
    EXIT_COMFIRM = 401,
    EXIT_CANCEL = 402,
    PAY_FAILURE = 501,
    PAY_CANCEL = 502,
    PAY_PAYING = 503,
    PAY_NOCALLBACK = 504,
    PAY_OTHER = 505,
    VIP_FAILURE = 601,
  };

  static constexpr int32_t TYPE_RECHARGE_SUCCESS = 10004;
  static constexpr const char* ENTER_GAME = "1";
  static constexpr const char* CREATE_ROLE = "2";
  static constexpr const char* ROLE_LEVEL_UP = "3";
  static constexpr const char* EXIT_GAME = "4";
  static constexpr const char* GAME_PURCHASE = "5";
  static constexpr const char* COMPLETE_TUTORIAL = "6";
  static constexpr const char* PAY_SUCCESS = "7";
  static constexpr const char* SDK_RECEIVER = "sdk_receiver";
  static constexpr const char* IAP = "1";
  static constexpr const char* THIRDPAY = "2";
  static constexpr const char* EXTRA = "3";
  static constexpr const char* EXTRA2 = "4";

  static VoskSDKMgr& Inst();

  // --- requests (nothing happens without a Java bridge; the first request looks the activity up)
  void Init();
  void Login();
  void Logout();
  void SwitchAccount();
  void ShowToolBar(bool visible);
  std::string GetChannel();
  std::string GetSdkVersion();
  void UploadGameInfo(const VoskBaseData& roleInfo);
  void PayItem(const VoskBaseData& payInfo);
  void GetVipInfo(const std::string& userId);
  void ExitGame();
  int channelId() const { return 0; }
  // Drops the activity looked up (the bridge it came from is going away).
  void ForgetActivity() { ao = nullptr; }
  void SetListener() {}

  // The SDK login blob: {"id", "token", "data", "version"} as compact JSON.
  std::string ConvertToLoginData(const VoskBaseData& _userInfo);
  // A recharge reported by the scripts; only the event id "10004" is forwarded. Throws std::runtime_error
  // (a script error) when "price" is there but "item_name" or "game_order_id" is not.
  void LogEvents(const std::string& eventId, const std::string& content);
  // An answer of the SDK: parsed and applied to the SDK manager. Not a JSON object, or no integer
  // "result_code": logged and ignored.
  void OnVoskSDKEvent(VoskEventType eventType, const std::string& eventStr);

 private:
  engine::JavaObject* Activity();
  std::string CallActivity(const std::string& method, const std::vector<std::string>& args = {});

  engine::JavaObject* ao = nullptr;
};

// The JSON keys of the SDK's records: each is its name in lower case, except IS_VIP.
struct VoskSDKMgr::AttrName {
  static constexpr const char* APP_NAME = "app_name";
  static constexpr const char* APP_KEY = "app_key";
  static constexpr const char* APP_ID = "app_id";
  static constexpr const char* CHANNEL_ID = "channel_id";
  static constexpr const char* USER_NAME = "user_name";
  static constexpr const char* USER_ID = "user_id";
  static constexpr const char* SESSION_ID = "session_id";
  static constexpr const char* ACCOUNT_TYPE = "account_type";
  static constexpr const char* ROLE_ID = "role_id";
  static constexpr const char* ROLE_NAME = "role_name";
  static constexpr const char* ROLE_LEVEL = "role_level";
  static constexpr const char* ROLE_CREATE_TIME = "role_create_time";
  static constexpr const char* ROLE_LEVELUP_TIME = "role_levelup_time";
  static constexpr const char* ROLE_POWER = "role_power";
  static constexpr const char* ZONE_ID = "zone_id";
  static constexpr const char* ZONE_NAME = "zone_name";
  static constexpr const char* SERVER_ID = "server_id";
  static constexpr const char* SERVER_NAME = "server_name";
  static constexpr const char* SAVED_BALANCE = "saved_balance";
  static constexpr const char* VIP_LEVEL = "vip_level";
  static constexpr const char* IS_VIP = "isVip";
  static constexpr const char* LEVEL = "level";
  static constexpr const char* TYPE = "type";
  static constexpr const char* PARTY_NAME = "party_name";
  static constexpr const char* PAY_TYPE = "pay_type";
  static constexpr const char* REAL_PRICE = "real_price";
  static constexpr const char* ORGIN_PRICE = "orgin_price";
  static constexpr const char* ITEM_COUNT = "item_count";
  static constexpr const char* GOODS_NUM = "goods_num";
  static constexpr const char* ITEM_ID = "item_id";
  static constexpr const char* ITEM_LOCAL_ID = "item_local_id";
  static constexpr const char* ITEM_SERVER_ID = "item_server_id";
  static constexpr const char* ITEM_NAME = "item_name";
  static constexpr const char* ITEM_DESC = "item_desc";
  static constexpr const char* BILL_NUMBER = "bill_number";
  static constexpr const char* GIFT_ID = "gift_id";
  static constexpr const char* RATIO = "ratio";
  static constexpr const char* COIN_NUM = "coin_num";
  static constexpr const char* CP_CALLBACK_URL = "cp_callback_url";
  static constexpr const char* DATA_TYPE = "data_type";
  static constexpr const char* EXTRA_PARAMS = "extra_params";
  static constexpr const char* RESERVED_PARAM_1 = "reserved_param_1";
  static constexpr const char* RESERVED_PARAM_2 = "reserved_param_2";
  static constexpr const char* RESERVED_PARAM_3 = "reserved_param_3";
  static constexpr const char* RESULT_CODE = "result_code";
};

// The event type's name, as the dispatcher logs it.
const char* ToString(VoskEventType type);
