/*
 * Keeps the state of the one store purchase in statics and percent-encodes text for the report
 * address. Purchase starts only while isBuyEnd is true and then clears it, so another order is
 * refused until the flag is set again.
 */
#include "publisher/MicrosoftPayments.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/device/StoreLibrary.h"

#include <fmt/format.h>

namespace Orrivane {

bool MicrosoftPayments::iscanpaying = false;
bool MicrosoftPayments::isReporting = false;
bool MicrosoftPayments::isBuyEnd = true;
bool MicrosoftPayments::timeBegin = false;
std::optional<MicrosoftPurchaseOrderInfo> MicrosoftPayments::msOrderInfo;

namespace {
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  MicrosoftPayments::iscanpaying = false;
  MicrosoftPayments::isReporting = false;
  MicrosoftPayments::isBuyEnd = true;
  MicrosoftPayments::timeBegin = false;
  MicrosoftPayments::msOrderInfo.reset();
});
}  // namespace

std::optional<std::string> MicrosoftPayments::Purchase(const MicrosoftPurchaseOrderInfo& order) {
  if (!isBuyEnd) return std::nullopt;
  // The state changes only after this call returns: an exception from it would leave isBuyEnd
  // true.
  engine::StoreLibrary::Current().PurchaseConsumable(order.productId, order.description, "");
  timeBegin = true;
  isBuyEnd = false;
  msOrderInfo = order;
  engine::Log(">>>>>>MSPayBegin");
  iscanpaying = true;
  return std::string();
}

std::string URLEncoder::Encode(const std::string& text) {
  std::string out;
  // Unsigned, so that bytes above 0x7F format as two digits: "é" becomes "%C3%A9" and a space
  // "%20".
  for (unsigned char c : text) {
    if (!NeedConvert(c)) out += static_cast<char>(c);
    else out += fmt::format("%{:02X}", c);
  }
  return out;
}

bool URLEncoder::NeedConvert(char32_t c) {
  return !((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'));
}

}  // namespace Orrivane
