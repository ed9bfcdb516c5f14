/*
 * Checks the scripted store, which answers purchase, report and rating reads from results queued
 * beforehand, and the static slot through which callers reach the current store. Results are
 * queued first, a request is made, and reads then poll for the answer.
 */
#include "engine/device/StoreLibrary.h"

#include <gtest/gtest.h>

namespace {

// Guards against a stand-in that answers before its script says, keeps a result after a reset, or loses
// the record of what was asked.
TEST(StoreLibraryTest, QueuedResultsShowAfterTheirEmptyReadsUntilReset) {
  engine::ScriptedStore store;
  store.QueuePurchase("Succeeded", 1);
  store.QueueReport("InsufficentQuantity");
  EXPECT_EQ(store.GetPurchaseResult(), "") << "nothing bought yet";
  store.PurchaseConsumable("P1", "Gem", "");
  // The queued 1 is the number of empty reads after the purchase: this read is empty, the next
  // gives Succeeded and repeats it until the reset. The read before the purchase did not use it
  // up.
  EXPECT_EQ(store.GetPurchaseResult(), "");
  EXPECT_EQ(store.GetPurchaseResult(), "Succeeded");
  EXPECT_EQ(store.GetPurchaseResult(), "Succeeded");
  store.ResetPurchaseResult();
  EXPECT_EQ(store.GetPurchaseResult(), "");
  store.ReportConsumableFulfillment("P1", 1, "guid");
  EXPECT_EQ(store.GetReportResult(), "InsufficentQuantity");
  store.PurchaseConsumable("P2", "Gem", "");
  EXPECT_EQ(store.GetPurchaseResult(), "") << "nothing queued stays undecided";
  ASSERT_GE(store.Calls().size(), 2u);
  EXPECT_EQ(store.Calls()[1].name, "PurchaseConsumable");
  EXPECT_EQ(store.Calls()[1].arguments, (std::vector<std::string>{"P1", "Gem", ""}));
  auto names = store.CallNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "ReportConsumableFulfillment"), names.end());
}

// Guards against an installed library being bypassed.
TEST(StoreLibraryTest, CurrentIsTheInstalledLibraryElseAStandIn) {
  engine::ScriptedStore mine;
  mine.QueueRating("success");
  engine::StoreLibrary::Install(&mine);
  engine::StoreLibrary::Current().ShowRatingReview();
  EXPECT_EQ(engine::StoreLibrary::Current().GetRatingResult(), "success");
  // Uninstalled before mine leaves scope, since Install was given its address.
  engine::StoreLibrary::Install(nullptr);
  EXPECT_NE(&engine::StoreLibrary::Current(), &mine);
  EXPECT_EQ(engine::StoreLibrary::Current().GetRatingResult(), "");
}

}  // namespace
