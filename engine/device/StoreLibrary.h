#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace engine {

// The native store library of the store edition (module "CL"): consumable purchases, their fulfilment
// reports and the rating dialog. Results are the store's status names as texts, empty while undecided.
// Main thread only; calls never block.
class StoreLibrary {
 public:
  virtual ~StoreLibrary() = default;
  // Starts the purchase of a consumable; the text result means nothing to callers.
  virtual std::string PurchaseConsumable(const std::string& productid, const std::string& displayName,
                                         const std::string& extendedJsonData) = 0;
  virtual std::string GetPurchaseResult() = 0;
  virtual void ResetPurchaseResult() = 0;
  virtual void ReportConsumableFulfillment(const std::string& productStoreId, uint32_t quanity,
                                           const std::string& trackingId) = 0;
  virtual std::string GetReportResult() = 0;
  virtual void ResetReportResult() = 0;
  virtual void ShowRatingReview() = 0;
  virtual std::string GetRatingResult() = 0;

  // The installed library; a scripted stand-in with nothing queued when none is installed (no store exists
  // headless).
  static StoreLibrary& Current();
  // Installs `library` (not owned; null goes back to the stand-in).
  static void Install(StoreLibrary* library);
};

// A stand-in store driven by a script of queued results, recording every call. Each purchase, report or
// rating dialog takes the next queued result of its kind; the result reads empty for the entry's number of
// reads, then its text until reset. With nothing queued a result stays empty.
class ScriptedStore final : public StoreLibrary {
 public:
  struct Result {
    std::string text;
    int emptyReads = 0;  // reads that still give the empty text before `text` shows
  };
  struct Call {
    std::string name;
    std::vector<std::string> arguments;  // as texts (a quantity in decimal)
  };

  void QueuePurchase(std::string text, int emptyReads = 0);
  void QueueReport(std::string text, int emptyReads = 0);
  void QueueRating(std::string text, int emptyReads = 0);
  const std::vector<Call>& Calls() const { return calls_; }
  // The names of the calls so far, in order.
  std::vector<std::string> CallNames() const;

  std::string PurchaseConsumable(const std::string& productid, const std::string& displayName,
                                 const std::string& extendedJsonData) override;
  std::string GetPurchaseResult() override;
  void ResetPurchaseResult() override;
  void ReportConsumableFulfillment(const std::string& productStoreId, uint32_t quanity,
                                   const std::string& trackingId) override;
  std::string GetReportResult() override;
  void ResetReportResult() override;
  void ShowRatingReview() override;
  std::string GetRatingResult() override;

 private:
  static void Take(std::deque<Result>& queue, Result& current);
  static std::string Read(Result& current);

  std::deque<Result> purchases_, reports_, ratings_;
  Result purchase_, report_, rating_;
  std::vector<Call> calls_;
};

}  // namespace engine
