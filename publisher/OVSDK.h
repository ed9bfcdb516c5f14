#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include "publisher/MicrosoftPayments.h"
#include "publisher/PayChannel.h"
#include "publisher/StoreNavigationCommand.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orrivane {

// The publisher service core: registers the installation (/init), holds the service token and the store
// address, fetches pages and sends the rating calls. One live instance (`_Instance`), kept across scene loads.
// Keys, tokens and addresses that carry them are never logged. Main thread only.
class OVSDK : public engine::Component {
 public:
  static engine::Ref<OVSDK> _Instance;
  // The store page address from the /init reply; absent until /init succeeded.
  static std::optional<std::string> StoreUri;
  static std::string Token;
  static std::string iAppKey;
  static std::string _user, _password;

  std::string WebRequestStr;
  // Settings, given where the component is placed.
  std::string appKey;
  std::string osVersion, appVersion, appUrl, language;
  // The terms page of the sign-in and sign-up panels.
  std::string TermsPageId;

  std::string deviceName;
  std::string deviceFirmwareVersion, deviceHardwareVersion, deviceManufacturer, region;
  std::string viewWidth, viewHeight, scaleFactor;
  std::string deviceId;
  std::string osName;
  std::string appPlatformVersion;
  std::string url;
  int IsSignInSuccess = 0;
  std::string sign;

  // Registers the installation: signs and sends /init, then reads the remembered sign-in flag at once.
  void InitGame();
  // Reads an /init reply into StoreUri and Token. False when it is no XML or an item is missing; what was
  // read before the missing item stays set.
  bool ParseInitialize(const std::string& text);
  // A blocking GET; the whole body, or the empty text on any failure (logged by its kind only).
  static std::string GetPage(const std::string& url);
  // The same, telling a failure (nothing) from an empty body.
  static std::optional<std::string> TryGetPage(const std::string& url);

  // Opens the store page with the purchase appended, or starts the store purchase for the Microsoft method.
  // Throws std::invalid_argument ("command") without a command; does nothing while unregistered.
  void OpenStore(const StoreNavigationCommand* command, const PayMethodMode& mode);
  // The store page address with the purchase appended; empty when it is no absolute address.
  std::string AppendCommand(const std::string& storeUri, const StoreNavigationCommand& command,
                            const PayMethodMode& mode) const;
  // Shows the chooser (hidden for a Microsoft-only purchase) and starts it.
  static void PaymentController(engine::GameObject* panel, bool isOnlyMicrosoft, const std::string& productId,
                                int count, const std::string& description, const std::string& callbackId);

  // Fetches and reads the order document behind a store address.
  void GetMSOrderResult(const std::string& url, const std::string& comment);
  // Reads an order document and starts the store purchase; refused documents only log.
  void XmlParse(const std::string& xml, const std::string& comment);
  // The cancel notice to the order's return address (https only).
  static void MSPaymentCanle(const MicrosoftPurchaseOrderInfo& order);
  // The signed purchase report to the order's notification address (https only); an unanswered one is kept
  // and sent again.
  static void MSPurchaseSendReport(const MicrosoftPurchaseOrderInfo& order);
  // The report's address with its MD5 signature.
  static std::string ReportUrl(const MicrosoftPurchaseOrderInfo& order);

  void ShowRatingReview();
  // False (and nothing sent) before registration; otherwise sends the rating-state request.
  bool IsRatingReview();

  // Upper-case hexadecimal MD5 of the text.
  static std::string UserMd5(const std::string& text);
  static std::string Base64Encode(const std::string& text);
  static std::string byteToHexStr(const std::vector<uint8_t>& bytes);

  // The /init query from "viewwidth=" through the `language` value.
  std::string InitQuery() const;
  // Ticks of the local wall clock now.
  int64_t Ticks() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Sends a rating request and logs its answer.
  void SendRating(const std::string& address);
};

}  // namespace Orrivane
