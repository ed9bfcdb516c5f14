#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Orrivane {

// One pay method of the service's list; every text is absent until set.
struct PayMethodMode {
  std::optional<std::string> Name, Icon, PaymentType, PaymentCountry, PaymentCode;
};

// The list's "other" entry: how many buttons the chooser shows at most, the "other" button included.
struct OtherPayMethodMode {
  std::string Name, Icon;
  int Num = 6;
};

// A product's price and pay methods, fetched from the service (blocking) when made.
class PayChannel {
 public:
  // Fetches the list for `goodskey`; an unreachable or malformed list leaves it empty (logged).
  explicit PayChannel(const std::string& goodskey);
  // Reads a pay-method list; false (and nothing kept) when it is refused as a whole.
  bool Read(const std::string& body);

  const std::vector<PayMethodMode>& Paymethods() const { return paymethods; }
  const std::optional<OtherPayMethodMode>& OtherPayMethod() const { return otherPayMethod; }

  std::string uri;
  std::string goodsId, goodsKey, comment;
  std::string goodPrice;

 private:
  std::vector<PayMethodMode> paymethods;
  std::optional<OtherPayMethodMode> otherPayMethod;
};

}  // namespace Orrivane
