/*
 * Runs the publisher session: signs and sends /init, keeps the store address and service token
 * from the reply, opens the store, and reports purchases and ratings. The /init reply has to come
 * first, since OpenStore returns early without StoreUri and the rating calls without Token. A
 * store order passes from OpenStore through AppendCommand, GetMSOrderResult and XmlParse to the
 * connector, and MSPurchaseSendReport tells the service of its success. Page routines run
 * asynchronously, while order and report fetches wait for their answer.
 */
#include "publisher/OVSDK.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/device/Device.h"
#include "engine/device/StoreLibrary.h"
#include "engine/web/WebRequest.h"
#include "publisher/Codec.h"
#include "publisher/CreateSign.h"
#include "publisher/MD5Managed.h"
#include "engine/device/Browser.h"
#include "publisher/OVSDKConector.h"
#include "publisher/PendingReports.h"
#include "publisher/PurchaseControl.h"
#include "publisher/XmlReply.h"
#include "publisher/RememberedSignIn.h"
#include "publisher/Requests.h"
#include "publisher/UrlInvariant.h"
#include "publisher/Uri.h"
#include "publisher/WebFetch.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <stdexcept>

namespace Orrivane {

using Service::UrlInvariant;

engine::Ref<OVSDK> OVSDK::_Instance;
std::optional<std::string> OVSDK::StoreUri;
std::string OVSDK::Token;
std::string OVSDK::iAppKey;
std::string OVSDK::_user;
std::string OVSDK::_password;

namespace {
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  OVSDK::_Instance.Reset();
  OVSDK::StoreUri.reset();
  OVSDK::Token.clear();
  OVSDK::iAppKey.clear();
  OVSDK::_user.clear();
  OVSDK::_password.clear();
});
}  // namespace

void OVSDK::Awake() {
  _Instance = this;
  GetEngine().DontDestroyOnLoad(&GetGameObject());
}

void OVSDK::OnDestroy() {
  // Only the current instance clears the reference: destroying an older object must not unset a
  // newer one that has since run Awake.
  if (_Instance == this) _Instance.Reset();
}

int64_t OVSDK::Ticks() const { return engine::LocalTicks(GetEngine().GetWallClock()); }

// InitGame both signs this text and sends it, so a change to the order or spelling of the
// parameters changes the signature as well.
std::string OVSDK::InitQuery() const {
  return fmt::format(
      "viewwidth={}&viewheight={}&scalefactor={}&key={}&deviceid={}&sdkversion=1.0.0.0&osname={}&osversion={}"
      "&appversion={}&appurl={}&appplatformversion={}&devicename={}&devicefirmwareversion={}"
      "&devicehardwareversion={}&devicemanufacturer={}&advertisingid=&tickcount=&isdebug=False&region={}"
      "&language={}",
      viewWidth, viewHeight, scaleFactor, appKey, deviceId, osName, osVersion, appVersion, appUrl, appPlatformVersion,
      deviceName, deviceFirmwareVersion, deviceHardwareVersion, deviceManufacturer, region, language);
}

void OVSDK::InitGame() {
  osName = engine::Device::Info().deviceType;
  viewWidth = "800";
  viewHeight = "480";
  scaleFactor = "1";
  deviceId = engine::Device::UniqueIdentifier();
  appPlatformVersion = "10";
  deviceName = engine::Device::Info().deviceType;
  // Read once, because the signed text and the address must carry the same number.
  int64_t ticks = Ticks();
  // Built only after the device fields above are set, since InitQuery reads them.
  std::string query = InitQuery();
  // The signed text joins "_" and the ticks without "="; the address has "&_=".
  sign = CreateSign::Sign(fmt::format("{}&_{}", query, ticks), Requests::SigningKey(appKey, "/init"));
  url = fmt::format("{}?{}&_={}&sign={}", UrlInvariant::InitUrl(), query, ticks, sign);
  iAppKey = appKey;
  StartRoutine(WebGet(url, [self = engine::Ref<OVSDK>(this)](const WebReply& reply) {
    if (!self || !reply.done || !reply.error.empty()) {
      if (!reply.error.empty()) engine::LogError("[OVSDK] /init failed: {}", reply.error);
      return;
    }
    self->WebRequestStr = reply.body;
    // The event is raised only after both StoreUri and Token are stored, so listeners can use them
    // at once.
    if (self->ParseInitialize(reply.body) && OVSDKConector::ovsdkInitSuccessEvent.Count() > 0)
      OVSDKConector::ovsdkInitSuccessEvent.Invoke();
  }));
  // Runs without waiting for the reply: the flag comes from the remembered sign-in, not from
  // /init.
  IsSignInSuccess = RememberedSignIn::IsSignInSuccess();
}

bool OVSDK::ParseInitialize(const std::string& text) {
  pugi::xml_document document;
  if (!document.load_string(text.c_str())) {
    engine::LogError("[OVSDK] the /init reply is no XML");
    return false;
  }
  pugi::xml_node root = document.document_element();
  // pugixml gives an empty node or attribute for a missing one, so the chain needs no checks
  // between its steps; the test of `address` covers a missing Payment as well.
  pugi::xml_attribute address = root.child("Payment").attribute("Url");
  auto store = address ? Uri::Absolute(address.value()) : std::nullopt;
  if (!store) {
    engine::LogError("[OVSDK] the /init reply has no store address");
    return false;
  }
  // The store page opens in the browser and its order path is fetched: a web address only.
  if (!engine::Browser::IsWebAddress(*store)) {
    engine::LogError("[OVSDK] the /init reply's store address is no http or https address");
    return false;
  }
  StoreUri = *store;
  pugi::xml_attribute id = root.child("Token").attribute("Id");
  if (!id) {
    engine::LogError("[OVSDK] the /init reply has no service token");
    return false;
  }
  Token = id.value();
  engine::Log("StoreUri:{}", *StoreUri);
  return true;
}

// Waits for the answer before returning. A failed request gives nothing, while an answer without a
// body gives an empty text; MSPurchaseSendReport depends on that difference.
std::optional<std::string> OVSDK::TryGetPage(const std::string& url) {
  auto request = engine::WebRequest::GetAndWait(url, "application/x-www-form-urlencoded");
  if (!request->Error().empty()) {
    // The address is left out of the message, as order addresses carry the session token.
    engine::LogError("[OVSDK] GetPage failed: {}", FailureKind(request->IsNetworkError(), request->ResponseCode()));
    return std::nullopt;
  }
  return request->Text();
}

// For callers that treat a failed request and an empty body alike.
std::string OVSDK::GetPage(const std::string& url) { return TryGetPage(url).value_or(std::string()); }

// A Microsoft-only purchase skips the event mask and keeps the panel hidden, but still runs
// through the panel's PurchaseControl, so a panel is needed in both cases.
void OVSDK::PaymentController(engine::GameObject* panel, bool isOnlyMicrosoft, const std::string& productId, int count,
                              const std::string& description, const std::string& callbackId) {
  if (!isOnlyMicrosoft) OVSDKConector::UIEventMaskBegin();
  if (!panel) return;
  panel->SetActive(!isOnlyMicrosoft);
  if (auto* chooser = panel->GetComponent<PurchaseControl>())
    chooser->initPurchase(isOnlyMicrosoft, productId, count, description, callbackId);
}

void OVSDK::OpenStore(const StoreNavigationCommand* command, const PayMethodMode& mode) {
  // Tested before StoreUri, so a null command throws even when no store address is known yet.
  if (!command) throw std::invalid_argument("command");
  if (!StoreUri) return;
  std::string address = AppendCommand(*StoreUri, *command, mode);
  // The browser is used only if both tests agree: payment type "S" leads to the store purchase
  // even when OpenMicrosoftPay is off.
  if (!command->OpenMicrosoftPay && mode.PaymentType.value_or(std::string()) != "S") {
    engine::Browser::OpenWebURL(address);
    return;
  }
  // No order is requested while a purchase is in flight, as Purchase would refuse it anyway.
  if (MicrosoftPayments::isBuyEnd) GetMSOrderResult(address, command->Comment.value_or(std::string()));
}

std::string OVSDK::AppendCommand(const std::string& storeUri, const StoreNavigationCommand& command,
                                 const PayMethodMode& mode) const {
  std::string out = storeUri;
  std::string_view query = Uri::Query(storeUri);
  // A store address with a query such as "?a=1" is continued with "&", and one without a query
  // gets "?". A query of one character, the bare "?", needs neither.
  if (query.size() >= 2) out += "&";
  else if (query.empty()) out += "?";
  bool wrote = false;
  if (command.Comment) {
    out += "comment=" + Uri::EscapeData(*command.Comment);
    wrote = true;
  }
  if (!command.CallbackId.empty()) {
    out += "&callback=" + Uri::EscapeData(command.CallbackId);
    wrote = true;
  }
  // Separates the token from what was written before it: comment "a" gives "comment=a&token=...",
  // while without comment and callback the token comes first.
  if (wrote) out += "&";
  // "Sign" here is a timestamp, not a signature.
  out += fmt::format("token={}&Sign={}", Token, Ticks());
  out += "&paymenttype=" + mode.PaymentType.value_or(std::string());
  out += "&paymentcode=" + mode.PaymentCode.value_or(std::string());
  out += "&paymentcountry=" + mode.PaymentCountry.value_or(std::string());
  // Key and count go together: an empty key or a count below 1 leaves both out.
  if (!command.DigitalGoodsKey.empty() && command.DigitalGoodsCount() >= 1)
    out +=
        fmt::format("&goodskey={}&goodsnum={}", Uri::EscapeData(command.DigitalGoodsKey), command.DigitalGoodsCount());
  // An address that can't be read as absolute comes back as an empty text.
  return Uri::Absolute(out).value_or(std::string());
}

void OVSDK::GetMSOrderResult(const std::string& url, const std::string& comment) {
  std::string body = GetPage(url);
  if (body.empty()) {
    engine::Log("获取微软订单xml失败!");
    return;
  }
  XmlParse(body, comment);
}

void OVSDK::XmlParse(const std::string& xml, const std::string&) {
  XmlReply reply(xml);
  if (!reply.Root("microsoft") || reply.ChildText("xmlResult", true) != "success") {
    engine::Log("创建订单失败.Error::{}", reply.ChildText("xmlErrorMsg"));
    return;
  }
  MicrosoftPurchaseOrderInfo order;
  // Pairs each child name with the field it fills. The first missing child ends the method, so a
  // partly filled order never reaches the connector; a child that is present but empty passes.
  for (auto [name, field] : {std::pair{"productId", &order.productId},
                             {"orderKey", &order.orderKey},
                             {"amount", &order.amount},
                             {"currencyCode", &order.currencyCode},
                             {"description", &order.description},
                             {"notifyUrl", &order.notifyUrl},
                             {"returnUrl", &order.returnUrl},
                             {"secretKey", &order.secretKey}}) {
    if (!reply.HasChild(name)) {
      engine::Log("Fail:can't get orderInfo!!");
      return;
    }
    *field = reply.ChildText(name, true);
  }
  engine::Log("orderInfo.productId:{}", order.productId);
  engine::Log("orderInfo.orderKey{}", order.orderKey);
  // An empty secret passes the loop above but stops here, before any purchase: ReportUrl needs it
  // for the signature.
  if (!order.secretKey.empty()) OVSDKConector::MicrosoftPurchase(order);
}

namespace {

// Order addresses come from the service: only https ones are fetched.
bool HttpsOnly(const std::string& url, const char* which) {
  // The scheme alone is not enough: the whole text must also read as an absolute address.
  if (Uri::Scheme(url) == "https" && Uri::Absolute(url)) return true;
  engine::LogError("[OVSDK] the order's {} address is no https address; nothing is sent", which);
  return false;
}

}  // namespace

// The reply is only logged, and a failed request is not queued for later as a purchase report is.
void OVSDK::MSPaymentCanle(const MicrosoftPurchaseOrderInfo& order) {
  if (!HttpsOnly(order.returnUrl, "return")) return;
  engine::Log("MSPurchaseSendReport>>www::{}", GetPage(order.returnUrl));
}

// Signs in two passes: the hex MD5 of the secret becomes the last field of the "|" text, and the
// hex MD5 of that text is the signature. An amount of 4.99 in USD for product p1 signs
// "microsoft|4.99|USD|p1|Succeeded|" followed by the secret's 32 digits. The field order and the
// status must match what the service recomputes; the description is sent but not signed.
std::string OVSDK::ReportUrl(const MicrosoftPurchaseOrderInfo& order) {
  Utilities::MD5Managed md5;
  std::string secret = Codec::Hex(md5.ComputeHash(order.secretKey));
  std::string signedText = fmt::format("{0}|{1}|{2}|{3}|{4}|{5}", "microsoft", order.amount, order.currencyCode,
                                       order.productId, "Succeeded", secret);
  std::string sign = Codec::Hex(md5.ComputeHash(signedText));
  return fmt::format(
      "{}?orderkey={}&transactionid={}&amount={}&description={}&currencycode={}&status=Succeeded&version=v1&sign={}",
      order.notifyUrl, order.orderKey, order.productId, order.amount, URLEncoder::Encode(order.description),
      order.currencyCode, sign);
}

void OVSDK::MSPurchaseSendReport(const MicrosoftPurchaseOrderInfo& order) {
  engine::Log("MSPurchaseSendReport>>>{}", order.productId);
  if (!HttpsOnly(order.notifyUrl, "notification")) return;
  std::string url = ReportUrl(order);
  auto reply = TryGetPage(url);
  // Only a failed request is queued; an empty answer counts as delivered. The complete signed
  // address is stored, so sending it again needs neither the order nor its secret.
  if (!reply) {
    PendingReports::Add(url);
    return;
  }
  engine::Log("MSPurchaseSendReport>>www::{}", *reply);
}

void OVSDK::ShowRatingReview() {
  engine::Log("开始调用好评接口");
  if (Token.empty()) return;
  engine::StoreLibrary& store = engine::StoreLibrary::Current();
  store.ShowRatingReview();
  std::string result = store.GetRatingResult();
  engine::LogError("RatingResult:>>{}", result);
  // An empty result ends the method quietly; only the exact text "success" goes on to send the
  // rating to the service.
  if (result.empty()) return;
  if (result != "success") {
    engine::LogError("评价失败:{}", result);
    return;
  }
  engine::Log("评价成功");
  SendRating(Requests::Rating(OVSDKConector::Token, OVSDKConector::UserId).url);
}

// More than a getter: with a token present, each call also sends a rating-state request. The
// result tells only that a token exists, since the reply is just logged.
bool OVSDK::IsRatingReview() {
  if (Token.empty()) return false;
  SendRating(Requests::RatingState(OVSDKConector::Token, OVSDKConector::UserId).url);
  return true;
}

void OVSDK::SendRating(const std::string& address) {
  // The callback captures nothing, so it needs no check that this object is still there.
  StartRoutine(WebGet(address, [](const WebReply& reply) { engine::Log("RequestRating!!!{}", reply.body); }));
}

// Upper-case digits, unlike the lower-case ones in ReportUrl; the two forms don't compare equal as
// text.
std::string OVSDK::UserMd5(const std::string& text) {
  return Codec::Hex(Utilities::MD5Managed().ComputeHash(text), true);
}

std::string OVSDK::Base64Encode(const std::string& text) { return Codec::Base64(text.data(), text.size()); }

std::string OVSDK::byteToHexStr(const std::vector<uint8_t>& bytes) { return Codec::Hex(bytes); }

}  // namespace Orrivane
