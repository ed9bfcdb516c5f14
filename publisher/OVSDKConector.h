#pragma once

#include "engine/canvas/UIEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "publisher/MicrosoftPayments.h"

#include <map>
#include <optional>
#include <string>

namespace engine {
class GameObjectTemplate;
}

namespace Orrivane {

class OVSDK;

// Multicast delegates without a result: subscribers run in the order they subscribed.
using OVSDKinitSuccessDele = engine::UIEvent<>;
using SecondLoginDele = engine::UIEvent<>;
using EnterGameDele = engine::UIEvent<>;
using LoginResultDele = engine::UIEvent<const std::string&, const std::string&>;

// Empty by design: the host game's manager of the publisher client has no members.
class OVSDKMgr {};

// The host game's entry to the publisher client: sets the client up, publishes its events, opens the
// sign-in panel (signing a remembered account out and in again), starts purchases and places every panel
// under one canvas. Sits on the core's scene object. Main thread only.
class OVSDKConector : public engine::Component {
 public:
  // Raised by the core once the /init reply was read.
  static OVSDKinitSuccessDele ovsdkInitSuccessEvent;
  // Raised by the sign-in panel after an accepted sign-out reply.
  static SecondLoginDele secondLoginEvent;
  // Raised with (user id, user token) after a sign-in reply with a user.
  static LoginResultDele loginResultEvent;
  // Raised when the player enters the game from the sign-in or e-mail panel.
  static EnterGameDele enterGameEvent;
  static bool UIMasking;
  static bool sdkInitSuccess;
  static engine::Ref<OVSDKConector> _instance;
  static engine::Ref<OVSDK> ovsdk;
  // Game product id -> Store product id; made on first use.
  static std::optional<std::map<std::string, std::string>> msGoodsKeys;
  // User id and token of the last sign-in reply (the token is never logged).
  static std::string UserId;
  static std::string Token;

  // Settings from the scene set-up.
  engine::Ref<engine::GameObject> sdkCanvas;
  engine::Ref<engine::GameObjectTemplate> SignInObj;
  engine::Ref<engine::GameObjectTemplate> purchaseObj;
  float timeCold = 3;

  engine::Ref<engine::GameObject> SignInG;
  float timer = 0;

  void OVInit();
  void OVLogin() { SignIn(); }
  // Nothing before the core is registered; otherwise the repeated sign-in or a new sign-in panel.
  void SignIn();
  static void UIEventMaskBegin() { UIMasking = true; }
  static void UIEventMaskEnd() { UIMasking = false; }
  static void EventMaskNGUI() {}
  static void EventMaskNGUICancel() {}

  // Binds a game product to its Store product; a game id bound before keeps its first Store id.
  static void MsGoodsKeyBindingInit(const std::string& gameProductId, const std::string& storeProductId);
  // The Store id, or the empty text when the game id is not bound.
  static std::string GetMSGoodsKey(const std::string& gameProductId);

  // A new instance of `templ` under `parent`, placed to fill it; null (logged) when there is no template.
  static engine::GameObject* CreatePanel(const engine::GameObjectTemplate* templ, engine::GameObject* parent);
  static void ResetPlacement(engine::GameObject& t);

  // Event handlers.
  static void InitResult();
  static void LoginResultSuccess(const std::string& userID, const std::string& token);
  static void EnterGame();

  // Binds the game product to its Store product and opens the pay-method chooser (hidden when only the
  // Microsoft method is wanted: the store purchase then starts at once).
  void Payment(const std::string& gameProductId, const std::string& storeProductId, bool isOnlyMicrosoft, int count,
               const std::string& comment, const std::string& callbackId);
  // A new chooser under the canvas.
  engine::GameObject* PurchaseMethodPanel();
  // Starts the store purchase of an order read from its document, under the bound Store product id.
  static void MicrosoftPurchase(MicrosoftPurchaseOrderInfo order);
  static void PayResultUserCancel(const MicrosoftPurchaseOrderInfo& order);
  static void PayResultSuccess(const MicrosoftPurchaseOrderInfo& order);
  // The purchase poll, every frame: asks the store library every `timeCold` seconds while a purchase runs;
  // kept reports the service never answered are sent again at the same pace.
  void getMicrosoftPaymentStatus();

  // The repeated sign-in: false when no sign-in is remembered.
  bool secondaryLogonStap_1();
  void secondaryLogonStap_2();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override { getMicrosoftPaymentStatus(); }
  void OnDestroy() override;

 private:
  engine::GameObject* OpenSignInPanel();
  void ReportStep();

  float retryTimer_ = 0;
};

}  // namespace Orrivane
