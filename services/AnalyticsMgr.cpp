/*
 * Turns analytics calls into text lines and writes them to the log through Report. SetEvent is the
 * entry for events that come as JSON: it parses the data, picks a typed report by id and reads
 * numbers given either as JSON numbers or as strings. The account id is the only state kept
 * between calls, and SetLevel stays silent while it is empty.
 */
#include "services/AnalyticsMgr.h"

#include "engine/core/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>

std::string AnalyticsMgr::_account;

namespace {

// A value's text form: strings as they are, anything else as its JSON text.
std::string TextOf(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// Succeeds only when the whole text is a number: "12" passes, while "12a", " 5" and the empty text
// fail. After "12a" out already holds 12, so callers must not use it when this returns false.
template <class T>
bool Parse(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// The number 5 and the string "5" both give 5. A missing key, "2.5" or "3000000000" is logged and
// counts as 1.
int Count(const nlohmann::json& map, const char* failure) {
  int n = 0;
  const std::string text = map.contains("item_number") ? TextOf(map["item_number"]) : std::string();
  if (Parse(text, n)) return n;
  engine::LogError(fmt::format(fmt::runtime(failure), "\"" + text + "\" is no 32-bit integer"));
  return 1;
}

}  // namespace

void AnalyticsMgr::Report(const std::string& line) { engine::Log("[Analytics] {}", line); }

void AnalyticsMgr::Init(const std::string& appId, const std::string& channel) {
  Report(fmt::format("init {} {}", appId, channel));
}

void AnalyticsMgr::SetAccount(const std::string& accountId, const std::string& accountName,
                              const std::string& gameServer) {
  _account = accountId;
  Report(fmt::format("account {} {} {}", accountId, accountName, gameServer));
}

void AnalyticsMgr::SetLevel(int level) {
  if (!_account.empty()) Report(fmt::format("level {}", level));
}

void AnalyticsMgr::RequestCharge(const std::string& orderId, const std::string& iapId, double currencyAmount,
                                 const std::string& currencyType, double virtualCurrencyAmount,
                                 const std::string& paymentType) {
  Report(fmt::format("charge request {} {} {} {} {} {}", orderId, iapId, currencyAmount, currencyType,
                     virtualCurrencyAmount, paymentType));
}
void AnalyticsMgr::ChargeSuccess(const std::string& orderId) { Report("charge success " + orderId); }
void AnalyticsMgr::OnGetReward(double amount, const std::string& reason) {
  Report(fmt::format("reward {} {}", amount, reason));
}
void AnalyticsMgr::Purchase(const std::string& item, int n, double price) {
  Report(fmt::format("purchase {} {} {}", item, n, price));
}
void AnalyticsMgr::UseItem(const std::string& item, int n) { Report(fmt::format("use {} {}", item, n)); }

void AnalyticsMgr::SetMission(const std::string& missionId, int state, const std::string& failReason) {
  switch (state) {
    case 0:
      Report("mission begun " + missionId);
      break;
    case 1:
      Report("mission completed " + missionId);
      break;
    case 2:
      Report("mission failed " + missionId + " " + failReason);
      break;
    default:
      break;
  }
}

void AnalyticsMgr::SetEvent(const std::string& actionId, const std::string& data) {
  // With exceptions switched off, broken JSON yields a discarded value, which is no object and so
  // ends in the branch below.
  nlohmann::json map = nlohmann::json::parse(data, nullptr, false);
  if (!map.is_object()) {
    engine::LogError(fmt::format("自定义打点事件{}数据源异常", actionId));
    return;
  }
  if (actionId == "10001") {
    UseItem(TextOf(map.at("item_name")), Count(map, "获取物品使用数量失败,Exception:{}"));
  } else if (actionId == "10002") {
    const int n = Count(map, "获取购买物品数量失败,Exception:{}");
    double price = 1;
    const std::string text = map.contains("price") ? TextOf(map["price"]) : std::string();
    if (!Parse(text, price)) {
      engine::LogError(fmt::format("获取购买物品价格失败,Exception:{}", "\"" + text + "\" is no number"));
      // Set again because a partly read text such as "9x" has already put 9 into price.
      price = 1;
    }
    Purchase(TextOf(map.at("item_name")), n, price);
  } else if (actionId == "10003") {
    double amount = 1;
    const std::string text = map.contains("diamond_number") ? TextOf(map["diamond_number"]) : std::string();
    // Falls back to 1 like the price, but without an error line.
    if (!Parse(text, amount)) amount = 1;
    OnGetReward(amount, TextOf(map.at("source")));
  } else if (actionId == "10004") {
    ChargeSuccess(TextOf(map.at("game_order_id")));
  } else {
    // Other ids are passed on unchecked, with the object written out again as compact JSON.
    Report("event " + actionId + " " + map.dump());
  }
}
