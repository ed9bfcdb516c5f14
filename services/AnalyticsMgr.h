#pragma once

#include <string>

// The connector to a game-analytics SDK, as a stand-in without a device: every report is written to the log
// as one line "[Analytics] <report> <values>". Not bound for scripts; never reports errors to its callers
// except a fixed event without its text key, which throws (a JSON out-of-range error) and reports nothing.
class AnalyticsMgr {
 public:
  static constexpr int TYPE_USE_ITEM = 10001;
  static constexpr int TYPE_PURCHASE_ITEM = 10002;
  static constexpr int TYPE_PRESENT_VIRTUAL_CURRENCY = 10003;
  static constexpr int TYPE_RECHARGE_SUCCESS = 10004;

  static void Init(const std::string& appId, const std::string& channel);
  static void SetAccount(const std::string& accountId, const std::string& accountName, const std::string& gameServer);
  // Nothing before SetAccount.
  static void SetLevel(int level);
  static void RequestCharge(const std::string& orderId, const std::string& iapId, double currencyAmount,
                            const std::string& currencyType, double virtualCurrencyAmount,
                            const std::string& paymentType);
  static void ChargeSuccess(const std::string& orderId);
  static void OnGetReward(double currencyAmount, const std::string& reason);
  static void Purchase(const std::string& item, int itemNumber, double priceInVirtualCurrency);
  static void UseItem(const std::string& item, int itemNumber);
  // State 0 begun, 1 completed, 2 failed; any other state reports nothing.
  static void SetMission(const std::string& missionId, int state, const std::string& failReason);
  // A custom event: the four fixed ids become their typed reports (unparsable numbers count as 1), any other
  // id passes the whole object. Data that is not a JSON object logs "自定义打点事件{id}数据源异常".
  static void SetEvent(const std::string& actionId, const std::string& data);
  // The account set by SetAccount, empty before.
  static const std::string& Account() { return _account; }

 private:
  static void Report(const std::string& line);
  static std::string _account;
};
