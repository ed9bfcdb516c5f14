/*
 * Fetches a product's pay methods from the service and turns the XML reply into a list for the
 * chooser. The constructor builds the address from the service token, so registration must come
 * first, and blocks on the request before handing the body to Read. Read checks the goods entry
 * and every method before it stores anything.
 */
#include "publisher/PayChannel.h"

#include "engine/core/Log.h"
#include "publisher/OVSDK.h"
#include "publisher/UrlInvariant.h"
#include "publisher/Uri.h"
#include "publisher/XmlReply.h"

#include <pugixml.hpp>

#include <charconv>

namespace Orrivane {
namespace {

// `Num` as a whole number; an unreadable one, or one below 1 (which would index before the list), is 6.
int OtherNum(const std::string& text) {
  // The whole text must be digits that fit an int: "8" gives 8, while "", "5x", "0" and an
  // overflowing number give 6.
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) return 6;
  return value;
}

}  // namespace

PayChannel::PayChannel(const std::string& goodskey) {
  // When no absolute address results, uri stays empty and no request is sent.
  uri = Uri::Absolute(Service::UrlInvariant::Url("/store/getGoodsPay/") + OVSDK::Token + "?goodskey=" + goodskey)
            .value_or(std::string());
  std::string body = uri.empty() ? std::string() : OVSDK::GetPage(uri);
  if (body.empty()) {
    engine::Log("获取支付方式失败！");
    return;
  }
  Read(body);
}

bool PayChannel::Read(const std::string& body) {
  pugi::xml_document document;
  pugi::xml_node root;
  // After a failed parse root stays a null node. pugixml returns null nodes and attributes from
  // those, so the single check below covers broken XML as well as missing items.
  if (document.load_string(body.c_str())) root = document.child("ROOT");
  pugi::xml_node goods = root.child("Goods");
  if (!root || !goods.attribute("Id") || !goods.attribute("Key") || !goods.child("Price")) {
    engine::LogError("[PayChannel] the pay-method list is unreadable");
    return false;
  }
  // Collected in a local list, so a bad entry halfway through leaves the members untouched.
  std::vector<PayMethodMode> methods;
  for (pugi::xml_node entry : root.child("List").children()) {
    // Comments and stray text between the entries are not pay methods.
    if (entry.type() != pugi::node_element) continue;
    PayMethodMode mode;
    for (auto [name, field] : {std::pair{"Name", &mode.Name},
                               {"Icon", &mode.Icon},
                               {"PaymentType", &mode.PaymentType},
                               {"PaymentCode", &mode.PaymentCode},
                               {"PaymentCountry", &mode.PaymentCountry}}) {
      pugi::xml_attribute attribute = entry.attribute(name);
      // One missing attribute refuses the whole list; an attribute that is present but empty is
      // accepted.
      if (!attribute) {
        engine::LogError("[PayChannel] a pay method lacks {}", name);
        return false;
      }
      *field = attribute.value();
    }
    methods.push_back(std::move(mode));
  }
  goodsId = goods.attribute("Id").value();
  goodsKey = goods.attribute("Key").value();
  goodPrice = Trimmed(goods.child("Price").text().get());
  paymethods = std::move(methods);
  engine::Log("paymethods.Count:{}", paymethods.size());
  // This entry is optional. Its icon comes from "Id", and a missing "Num" reads as empty text and
  // so becomes 6.
  if (pugi::xml_node other = root.child("OtherPayment")) {
    std::string num = other.attribute("Num").value();
    engine::Log("otherNumStr:::{}", num);
    otherPayMethod = OtherPayMethodMode{"otherPayMethod", other.attribute("Id").value(), OtherNum(num)};
  }
  return true;
}

}  // namespace Orrivane
