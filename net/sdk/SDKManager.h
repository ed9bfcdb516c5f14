#pragma once

#include "engine/core/Object.h"
#include "net/sdk/VoskSDKMgr.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace engine {
class GameObject;
}

// The process-wide facade between the game and the channel SDK: the state the login screen and the main
// loop poll, the SDK login blob handed to the login flow, the user and role records, role-data uploads and
// pay requests. It talks to the SDK only through VoskSDKMgr. All state is static; the one instance anchors
// the receiver object "sdk_receiver". Main thread only (but for the creation of the instance).
class SDKManager {
 public:
  struct UserAttribute {
    std::string userId, userName, userToken;
  };
  struct RoleAttribute {
    RoleAttribute() = default;
    RoleAttribute(uint64_t id, int64_t level, std::string name, std::string ct, std::string lut = "")
        : roleId(id), roleLevel(level), roleName(std::move(name)), roleCT(std::move(ct)), roleLUT(std::move(lut)) {}
    uint64_t roleId = 0;
    int64_t roleLevel = 0;
    std::string roleName, roleCT, roleLUT;
    // "roleId:{0}roleLevel:{1}roleName:{2}roleCT:{3}roleLUT:{4}"
    std::string ToString() const;
  };
  enum class UploadType {
    CreateRole = 0,
    EnterGame = 1,
    RoleLevelUp = 2,
    ExitGame = 3,
    CompleteTutorial = 4,
    PaySuccess = 5
  };

  // The instance, created on first use with the receiver object (needs a current engine); the creation is
  // locked. Null without an engine.
  static SDKManager* Instance();

  static int32_t ChannelId() { return _channelId == -1 ? 0 : _channelId; }
  static int32_t GetGroupChannel() { return ChannelId() + 50000; }
  // The first read of an unset name stores "Brel".
  static const std::string& ChannelName();

  void Init() { InitSDK(); }
  void InitSDK();
  // A null callback keeps the one already set.
  void Login(std::function<void()> loginCallback);
  void Logout();
  void LogoutDoNotNeedRep();
  void RealLogout();
  // Resets the login state (after an SDK logout); lets the login screen's next login through once.
  void Initialize();
  void SetLoginFailedListener(std::function<void()> _callBack) { _loginFailCallback = std::move(_callBack); }
  void InvokeLoginFailCallback();
  // The back key: logs, then the login manager's exit confirmation.
  void ExitGame();

  void OnSDKLoginGame(const std::string& _id, const std::string& _name, const std::string& _token);
  void OnPlyerLogin(uint64_t _ct);
  void OnRoleCreate(uint64_t _roleId, const std::string& _name, uint64_t _ct);
  void OnRoleLogin();
  void OnValueChanged(uint32_t key, int64_t value, int source);
  void OnTutorialComplete();
  void OnPaySuccess(const std::string& orderId);
  // `_roleAttr` is ignored: the current role record is sent.
  void Upload(UploadType _type, const RoleAttribute* _roleAttr, const std::string& extraParams);
  // A pay request from scripts: nothing is sent when `itemData` is not a JSON object or there is no role
  // record; a missing member other than "amount" throws std::runtime_error (a script error).
  using PayCallback = std::function<void(int result)>;  // 0 paid, 1 failed, 2 cancelled
  void Pay(const std::string& itemData, PayCallback callback) { PayItem(itemData, std::move(callback)); }
  void PayItem(const std::string& itemData, PayCallback callback);

  // An SDK answer as the bridge's dispatcher parsed it.
  static void OnSDKEvent(VoskEventType type, bool success, const VoskSDKMgr::VoskBaseData& data, bool payCancelled);

  // What the third-pay check and the main loop read and write.
  static bool SupportThirdPay;
  static bool SupportWebActivity;
  static bool hasCallSDKLogin;
  static std::optional<std::string> loginSDKCBInfo;
  static bool isInitRetry;
  static bool isInitSucc;
  static bool isLogoutSucc;
  static bool isSwitchAcc;
  static bool hasReceiveRelogin;
  static bool logoutDoNotNeedRep;
  static bool hasCallInitialize;
  static VoskSDKMgr::VoskBaseData& platformConfig();
  static std::optional<UserAttribute> userAttr;
  static std::optional<RoleAttribute> roleAttr;

  // The whole static state back to its start (a new run of the host in the same process).
  static void ResetState();

 private:
  static SDKManager* _instance;
  static std::mutex syncRoot;
  static engine::Ref<engine::GameObject> _container;
  static int32_t _channelId;
  static std::optional<std::string> _channelName;
  static std::function<void()> _loginCallback;
  static std::function<void()> _loginFailCallback;
  static PayCallback payCallback;
};
