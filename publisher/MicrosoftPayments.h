#pragma once

#include <optional>
#include <string>

namespace Orrivane {

// An order of the store purchase, read from the service's order document. `secretKey` is a per-order secret
// used only inside the report's signature: never logged.
struct MicrosoftPurchaseOrderInfo {
  std::string productId, orderKey, amount, currencyCode, description, notifyUrl, returnUrl, secretKey;
};

// The purchase state shared by the chooser, the core and the connector's poll: one store purchase at a time,
// through the store library "CL" (engine::StoreLibrary). Main thread only.
class MicrosoftPayments {
 public:
  static bool iscanpaying;
  static bool isReporting;
  static bool isBuyEnd;
  static bool timeBegin;
  static std::optional<MicrosoftPurchaseOrderInfo> msOrderInfo;

  // Starts the store purchase; nothing (and no change) while one is in flight, the empty text when started.
  static std::optional<std::string> Purchase(const MicrosoftPurchaseOrderInfo& order);
};

// Percent-encoding of the report's description.
class URLEncoder {
 public:
  // ASCII letters and digits stay; every other character becomes "%" and two upper-case hexadecimal digits
  // for each byte of its UTF-8 form.
  static std::string Encode(const std::string& text);
  // True for any character that is not an ASCII letter or digit.
  static bool NeedConvert(char32_t c);
};

}  // namespace Orrivane
