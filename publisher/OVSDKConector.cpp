/*
 * Links the game to the publisher core through static events and state, and drives sign-in and
 * store purchases. Awake subscribes the handlers before Start sends the registration, and SignIn
 * does nothing until InitResult has set the ready flag. Payment binds the product ids and opens
 * the chooser; MicrosoftPurchase later swaps the bound Store id into the order. From then on the
 * per-frame poll follows the purchase in two steps, first the purchase answer and then the
 * fulfilment answer, handing over through the flags in MicrosoftPayments.
 */
#include "publisher/OVSDKConector.h"

#include "engine/assets/Asset.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/device/StoreLibrary.h"
#include "publisher/OVSDK.h"
#include "publisher/PendingReports.h"
#include "publisher/RememberedSignIn.h"
#include "publisher/SignInControl.h"

#include <fmt/format.h>

#include <random>

namespace Orrivane {

OVSDKinitSuccessDele OVSDKConector::ovsdkInitSuccessEvent;
SecondLoginDele OVSDKConector::secondLoginEvent;
LoginResultDele OVSDKConector::loginResultEvent;
EnterGameDele OVSDKConector::enterGameEvent;
bool OVSDKConector::UIMasking = false;
// Set by InitResult and read by SignIn, which ignores calls while it is false.
bool OVSDKConector::sdkInitSuccess = false;
engine::Ref<OVSDKConector> OVSDKConector::_instance;
engine::Ref<OVSDK> OVSDKConector::ovsdk;
std::optional<std::map<std::string, std::string>> OVSDKConector::msGoodsKeys;
std::string OVSDKConector::UserId;
std::string OVSDKConector::Token;

namespace {

// A random GUID (version 4) in its usual text form.
std::string NewGuid() {
  // Four random words supply the 128 bits; the two masks below then fix the version and variant
  // bits. For example, words[1] = 0x12345678 becomes 0x12344678 and prints as "1234-4678", while
  // words[2] = 0xFFFFFFFF becomes 0xBFFFFFFF, so its group starts with "b".
  std::random_device random;
  uint32_t words[4];
  for (uint32_t& w : words) w = static_cast<uint32_t>(random());
  words[1] = (words[1] & 0xFFFF0FFFu) | 0x00004000u;
  words[2] = (words[2] & 0x3FFFFFFFu) | 0x80000000u;
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:04x}{:08x}", words[0], words[1] >> 16, words[1] & 0xFFFF,
                     words[2] >> 16, words[2] & 0xFFFF, words[3]);
}

// The constant exists only for the registration its initializer performs. Statics outlive the
// component, and Awake subscribes its handlers again for a new one, so listeners left over a reset
// would run twice.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  OVSDKConector::ovsdkInitSuccessEvent.RemoveAllListeners();
  OVSDKConector::secondLoginEvent.RemoveAllListeners();
  OVSDKConector::loginResultEvent.RemoveAllListeners();
  OVSDKConector::enterGameEvent.RemoveAllListeners();
  OVSDKConector::UIMasking = false;
  OVSDKConector::sdkInitSuccess = false;
  OVSDKConector::_instance.Reset();
  OVSDKConector::ovsdk.Reset();
  OVSDKConector::msGoodsKeys.reset();
  OVSDKConector::UserId.clear();
  OVSDKConector::Token.clear();
});
}  // namespace

// The subscriptions come first because Start sends the registration whose success event InitResult
// must hear. A missing OVSDK is logged and set-up goes on.
void OVSDKConector::Awake() {
  ovsdkInitSuccessEvent.AddListener(&InitResult);
  loginResultEvent.AddListener(&LoginResultSuccess);
  enterGameEvent.AddListener(&EnterGame);
  ovsdk = GetGameObject().GetComponent<OVSDK>();
  if (!ovsdk) engine::LogError("[OVSDKConector] no OVSDK on {}", Name());
  GetTransform().SetPosition({0, 0, 0});
  _instance = this;
  GetEngine().DontDestroyOnLoad(&GetGameObject());
}

void OVSDKConector::Start() {
  // The canvas is a setting, given after the component was added.
  if (engine::GameObject* canvas = sdkCanvas.Get()) GetEngine().DontDestroyOnLoad(canvas);
  OVInit();
  // Reports a former run could not deliver.
  PendingReports::Resend();
}

void OVSDKConector::OnDestroy() {
  // A newer component may have taken over _instance in its own Awake; that one must stay
  // registered.
  if (_instance == this) _instance.Reset();
}

void OVSDKConector::OVInit() {
  if (OVSDK* core = OVSDK::_Instance.Get()) core->InitGame();
  else engine::LogError("[OVSDKConector] no live OVSDK to start");
}

void OVSDKConector::SignIn() {
  if (!sdkInitSuccess) return;
  // The mask goes on for both the repeated and the new sign-in, and stays on after this method
  // until UIEventMaskEnd is called.
  UIEventMaskBegin();
  if (secondaryLogonStap_1()) return;
  SignInG = OpenSignInPanel();
}

engine::GameObject* OVSDKConector::OpenSignInPanel() { return CreatePanel(SignInObj.Get(), sdkCanvas.Get()); }

// First half of the repeated sign-in: signs the remembered account out, and the event raised after
// the accepted reply starts the second half. Returning true tells SignIn that a panel is already
// open.
bool OVSDKConector::secondaryLogonStap_1() {
  if (RememberedSignIn::IsSignInSuccess() != 1) return false;
  // Subscribed before SignOutAsync so that its reply cannot come unheard. The captured Ref turns
  // the call into nothing once this component is gone.
  secondLoginEvent.AddListener([self = engine::Ref<OVSDKConector>(this)] {
    if (self) self->secondaryLogonStap_2();
  });
  SignInG = OpenSignInPanel();
  // The credentials are put aside before the sign-out, because the second half signs in with these
  // copies.
  OVSDK::_user = RememberedSignIn::User();
  OVSDK::_password = RememberedSignIn::Password();
  if (SignInControl* panel = SignInG ? SignInG->GetComponent<SignInControl>() : nullptr) panel->SignOutAsync();
  return true;
}

// Second half, run by secondLoginEvent. It goes on only when the remembered flag reads 0, so the
// flag must be cleared before the event is raised.
void OVSDKConector::secondaryLogonStap_2() {
  if (RememberedSignIn::IsSignInSuccess() != 0) return;
  // Removes every subscriber of the event, so a later sign-out does not sign the account in again.
  secondLoginEvent.RemoveAllListeners();
  if (SignInControl* panel = SignInG ? SignInG->GetComponent<SignInControl>() : nullptr)
    panel->SignInAsync(OVSDK::_user, OVSDK::_password);
  // The flag waits for the sign-in reply: set here, a refused sign-in would show as signed in.
  RememberedSignIn::Remember(OVSDK::_user, OVSDK::_password);
}

void OVSDKConector::MsGoodsKeyBindingInit(const std::string& gameProductId, const std::string& storeProductId) {
  if (!msGoodsKeys) msGoodsKeys.emplace();
  // emplace leaves an existing entry alone: binding "gems" to "A" and then to "B" keeps "A".
  msGoodsKeys->emplace(gameProductId, storeProductId);
}

std::string OVSDKConector::GetMSGoodsKey(const std::string& gameProductId) {
  bool bound = msGoodsKeys && msGoodsKeys->count(gameProductId) > 0;
  engine::Log(bound ? "True" : "False");
  return bound ? msGoodsKeys->at(gameProductId) : std::string();
}

engine::GameObject* OVSDKConector::CreatePanel(const engine::GameObjectTemplate* templ, engine::GameObject* parent) {
  if (!templ) {
    engine::LogError("[OVSDKConector] a panel template is missing");
    return nullptr;
  }
  // A panel without a parent is made in the current engine; with neither there is nowhere to make
  // it and the result is null.
  engine::Engine* engine = parent ? &parent->GetEngine() : engine::Engine::Current();
  if (!engine) return nullptr;
  engine::GameObject* panel = templ->Instantiate(*engine, parent);
  if (panel) ResetPlacement(*panel);
  return panel;
}

void OVSDKConector::ResetPlacement(engine::GameObject& t) {
  engine::Transform& transform = t.GetTransform();
  transform.SetLocalPosition({0, 0, 0});
  transform.SetLocalScale({1, 1, 1});
  transform.SetLocalEulerAngles({0, 0, 0});
  auto* rect = t.GetComponent<engine::RectTransform>();
  // An object without a RectTransform gets only the plain transform reset above.
  if (!rect) return;
  rect->SetPivot({0.5f, 0.5f});
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  if (auto* parent = t.Parent() ? t.Parent()->GetComponent<engine::RectTransform>() : nullptr)
    rect->SetSizeDelta(parent->sizeDelta());
}

// The binding must come before the purchase starts, since MicrosoftPurchase looks the Store id up
// by the game id. The panel may be null when its template is missing, and is passed on as it is.
void OVSDKConector::Payment(const std::string& gameProductId, const std::string& storeProductId, bool isOnlyMicrosoft,
                            int count, const std::string& comment, const std::string& callbackId) {
  MsGoodsKeyBindingInit(gameProductId, storeProductId);
  engine::GameObject* panel = PurchaseMethodPanel();
  OVSDK::PaymentController(panel, isOnlyMicrosoft, gameProductId, count, comment, callbackId);
}

engine::GameObject* OVSDKConector::PurchaseMethodPanel() { return CreatePanel(purchaseObj.Get(), sdkCanvas.Get()); }

// Takes the order by value, so replacing the game id with the Store id leaves the caller's order
// unchanged. An unbound game id ends here with a log entry and no purchase.
void OVSDKConector::MicrosoftPurchase(MicrosoftPurchaseOrderInfo order) {
  order.productId = GetMSGoodsKey(order.productId);
  if (order.productId.empty()) {
    engine::LogError("OVGoodsKey was not found!!");
    return;
  }
  engine::Log("OVGoodsKey::{}", order.productId);
  MicrosoftPayments::Purchase(order);
}

void OVSDKConector::PayResultUserCancel(const MicrosoftPurchaseOrderInfo& order) {
  OVSDK::MSPaymentCanle(order);
  MicrosoftPayments::isBuyEnd = true;
  engine::Log("User Cancel Pay");
}

// Called by ReportStep after the store accepted the fulfilment, so the service hears of a purchase
// only then.
void OVSDKConector::PayResultSuccess(const MicrosoftPurchaseOrderInfo& order) {
  OVSDK::MSPurchaseSendReport(order);
  engine::Log("PayResultSuccess");
}

// Two timers run here: retryTimer_ counts in every frame, timer only while a purchase runs. With
// timeCold 3 and frames of 0.5 s, the sixth frame reaches 3 and polls; any excess is dropped when
// the timer returns to 0.
void OVSDKConector::getMicrosoftPaymentStatus() {
  float delta = static_cast<float>(GetEngine().Time().deltaTime);
  retryTimer_ += delta;
  if (retryTimer_ >= timeCold) {
    retryTimer_ = 0;
    if (!PendingReports::List().empty()) PendingReports::Resend();
  }
  if (!MicrosoftPayments::timeBegin) return;
  timer += delta;
  if (timer < timeCold) return;
  timer = 0;
  engine::StoreLibrary& store = engine::StoreLibrary::Current();
  if (MicrosoftPayments::iscanpaying) {
    std::string r = store.GetPurchaseResult();
    engine::LogError("payResult_Step_1:>>{}", r);
    // An empty answer means that the store has not decided yet. iscanpaying stays set, so the next
    // poll asks again.
    if (r.empty()) return;
    // The answer is used up here and the first step closed, so later polls neither read it again
    // nor fulfil the purchase twice.
    store.ResetPurchaseResult();
    MicrosoftPayments::iscanpaying = false;
    // "AlreadyPurchased" counts as bought: the product still has to be reported as fulfilled
    // before it can be bought again.
    bool bought = r == "Succeeded" || r == "AlreadyPurchased";
    if (r == "Succeeded") {
      engine::Log("Step_1:支付成功");
    } else if (r == "AlreadyPurchased") {
      engine::Log("Step_1:已经支付过，支付成功");
      engine::LogError("Step_1:已经购买过，无法继续购买");
    } else if (r == "NotPurchased") {
      engine::LogError("Step_1:没有购买");
    } else if (r == "NetworkError") {
      engine::LogError("Step_1:网络错误");
    } else if (r == "ServerError") {
      engine::LogError("Step_1:微软支付服务错误");
    } else {
      engine::LogError("Step_1:微软支付未知错误:{}", r);
    }
    if (!bought) {
      // Ends the polling; without a purchase there is nothing to fulfil, so the second step is
      // skipped.
      MicrosoftPayments::timeBegin = false;
      if (MicrosoftPayments::msOrderInfo) PayResultUserCancel(*MicrosoftPayments::msOrderInfo);
      return;
    }
    // Reports one unit as used up, under a new GUID that identifies this fulfilment.
    store.ReportConsumableFulfillment(MicrosoftPayments::msOrderInfo ? MicrosoftPayments::msOrderInfo->productId : "",
                                      1, NewGuid());
    MicrosoftPayments::isReporting = true;
  }
  // Reached in the same poll that sent the fulfilment and in later ones, where the first step is
  // skipped because iscanpaying is false.
  if (MicrosoftPayments::isReporting) ReportStep();
}

// Second step of the poll. An empty answer keeps isReporting set for the next poll; any other
// answer ends the purchase, but only "Succeeded" sends the purchase report.
void OVSDKConector::ReportStep() {
  engine::StoreLibrary& store = engine::StoreLibrary::Current();
  std::string r = store.GetReportResult();
  engine::LogError("ReportResult_Step_2:>>{}", r);
  if (r.empty()) return;
  if (r == "Succeeded") {
    engine::LogError("Step_2:支付完成,可以开始下次支付");
    if (MicrosoftPayments::msOrderInfo) PayResultSuccess(*MicrosoftPayments::msOrderInfo);
  } else if (r == "InsufficentQuantity") {
    engine::LogError("Step_2:商店剩余数量不足，报告失败");
  } else if (r == "NetworkError") {
    engine::LogError("Step_2:网络错误");
  } else if (r == "ServerError") {
    engine::LogError("Step_2:微软支付服务错误");
  } else {
    engine::LogError("Step_2:微软支付未知错误:{}", r);
  }
  // Clears the answer and the flags on success and failure alike, so the next purchase starts from
  // the first step and does not meet an old result.
  store.ResetReportResult();
  MicrosoftPayments::timeBegin = false;
  MicrosoftPayments::isReporting = false;
  MicrosoftPayments::isBuyEnd = true;
}

void OVSDKConector::InitResult() {
  sdkInitSuccess = true;
  engine::Log("OVSDK init Sucessed");
}

void OVSDKConector::LoginResultSuccess(const std::string& userID, const std::string& token) {
  UserId = userID;
  Token = token;
  engine::Log("LoginResultSuccess");
  engine::Log("userID={}", userID);
}

void OVSDKConector::EnterGame() { engine::Log("进入游戏！"); }

}  // namespace Orrivane
