/*
 * Gives the game one current store and implements the scripted one behind it. A test queues
 * results; starting a purchase, report or rating moves the next result of that kind into a current
 * slot, and the matching getter polls that slot until its text shows. The three kinds share
 * nothing but the call log, which also records the polls and resets.
 */
#include "engine/device/StoreLibrary.h"

#include "engine/core/ProcessState.h"

#include <memory>

namespace engine {
namespace {

StoreLibrary* g_installed = nullptr;
std::unique_ptr<ScriptedStore> g_standIn;

[[maybe_unused]] const bool kProcessStateReset = ProcessState::OnReset([] {
  g_installed = nullptr;
  g_standIn.reset();
});

}  // namespace

StoreLibrary& StoreLibrary::Current() {
  if (g_installed) return *g_installed;
  if (!g_standIn) g_standIn = std::make_unique<ScriptedStore>();
  return *g_standIn;
}

// Only the pointer is kept: the library must outlive its installation, or be replaced by null
// before it is destroyed.
void StoreLibrary::Install(StoreLibrary* library) { g_installed = library; }

void ScriptedStore::QueuePurchase(std::string text, int emptyReads) {
  purchases_.push_back({std::move(text), emptyReads});
}
void ScriptedStore::QueueReport(std::string text, int emptyReads) { reports_.push_back({std::move(text), emptyReads}); }
void ScriptedStore::QueueRating(std::string text, int emptyReads) { ratings_.push_back({std::move(text), emptyReads}); }

std::vector<std::string> ScriptedStore::CallNames() const {
  std::vector<std::string> names;
  for (const Call& call : calls_) names.push_back(call.name);
  return names;
}

void ScriptedStore::Take(std::deque<Result>& queue, Result& current) {
  if (queue.empty()) {
    // An empty queue must still clear the slot, or a new purchase would read the previous one's
    // text.
    current = {};
    return;
  }
  current = std::move(queue.front());
  queue.pop_front();
}

// A result queued as "ok" with 2 empty reads gives "", "", then "ok" on every later read, since
// the text is copied out and not consumed.
std::string ScriptedStore::Read(Result& current) {
  if (current.emptyReads > 0) {
    --current.emptyReads;
    return {};
  }
  return current.text;
}

std::string ScriptedStore::PurchaseConsumable(const std::string& productid, const std::string& displayName,
                                              const std::string& extendedJsonData) {
  calls_.push_back({"PurchaseConsumable", {productid, displayName, extendedJsonData}});
  Take(purchases_, purchase_);
  return {};
}

std::string ScriptedStore::GetPurchaseResult() {
  calls_.push_back({"GetPurchaseResult", {}});
  return Read(purchase_);
}

void ScriptedStore::ResetPurchaseResult() {
  calls_.push_back({"ResetPurchaseResult", {}});
  // Drops only the current result; those still queued wait for the next purchases.
  purchase_ = {};
}

void ScriptedStore::ReportConsumableFulfillment(const std::string& productStoreId, uint32_t quanity,
                                                const std::string& trackingId) {
  calls_.push_back({"ReportConsumableFulfillment", {productStoreId, std::to_string(quanity), trackingId}});
  Take(reports_, report_);
}

std::string ScriptedStore::GetReportResult() {
  calls_.push_back({"GetReportResult", {}});
  return Read(report_);
}

void ScriptedStore::ResetReportResult() {
  calls_.push_back({"ResetReportResult", {}});
  report_ = {};
}

// Ratings have no reset call, so a shown text stays readable until the next dialog replaces it.
void ScriptedStore::ShowRatingReview() {
  calls_.push_back({"ShowRatingReview", {}});
  Take(ratings_, rating_);
}

std::string ScriptedStore::GetRatingResult() {
  calls_.push_back({"GetRatingResult", {}});
  return Read(rating_);
}

}  // namespace engine
