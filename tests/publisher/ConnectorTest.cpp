#include "engine/device/StoreLibrary.h"
#include "engine/storage/Preferences.h"
#include "publisher/RememberedSignIn.h"
#include "publisher/SignInControl.h"
#include "tests/publisher/PublisherFixture.h"

namespace {

using Orrivane::OVSDK;
using Orrivane::OVSDKConector;
using Orrivane::RememberedSignIn;
using Orrivane::SignInControl;

class ConnectorTest : public testing_support::PublisherFixture {};

// Guards against a registration the service would refuse, an init event without a full reply, and a
// sign-in panel opened before registration.
TEST_F(ConnectorTest, RegistersThenOpensTheSignInPanel) {
  peer_->FailNext("/init", 500);
  Place();
  Settle();
  EXPECT_EQ(Count("/init"), 1u);
  EXPECT_FALSE(OVSDKConector::sdkInitSuccess) << "no retry, no event";
  OVSDKConector::_instance->SignIn();
  EXPECT_EQ(Panel<SignInControl>(), nullptr);

  OVSDK::_Instance->InitGame();
  ASSERT_TRUE(Until([] { return OVSDKConector::sdkInitSuccess; }));
  EXPECT_EQ(OVSDK::Token, "SVC-TOKEN");
  EXPECT_EQ(OVSDK::StoreUri, peer_->Host() + "/store/page");
  EXPECT_TRUE(peer_->RequestsTo("/init").back().signatureOk);
  EXPECT_TRUE(log_.Contains("OVSDK init Sucessed"));
  OVSDKConector::_instance->SignIn();
  EXPECT_NE(Panel<SignInControl>(), nullptr);
  EXPECT_TRUE(OVSDKConector::UIMasking);
}

// An /init reply without the token's id keeps the core unregistered: no event, no panel.
TEST_F(ConnectorTest, InitReplyWithoutTokenIdRaisesNoEvent) {
  peer_->SetReply("/init", "<Init><Payment Url=\"https://store.test/p\" /><Token /></Init>");
  Place();
  ASSERT_TRUE(Until([&] { return !OVSDK::_Instance->WebRequestStr.empty(); }));
  Settle(3);
  EXPECT_EQ(OVSDK::StoreUri, "https://store.test/p");
  EXPECT_FALSE(OVSDKConector::sdkInitSuccess);
}

// The repeated sign-in signs the remembered account out first and in again only after the sign-out reply
// was accepted; the remembered flag is 1 again only once the sign-in reply accepted it.
TEST_F(ConnectorTest, RepeatedSignInSignsOutFirst) {
  peer_->AddAccount("alice", "hunter2");
  RememberedSignIn::Remember("alice", "hunter2");
  RememberedSignIn::SetIsSignInSuccess(1);
  Registered();
  std::vector<std::string> ids;
  OVSDKConector::loginResultEvent.AddListener([&](const std::string& id, const std::string&) { ids.push_back(id); });
  OVSDKConector::_instance->SignIn();
  ASSERT_TRUE(Until([&] { return !ids.empty(); }));
  auto requests = peer_->Requests();
  ASSERT_GE(requests.size(), 3u);
  EXPECT_EQ(requests[1].path, "/user/signout");
  EXPECT_EQ(requests[2].path, "/user/signin");
  EXPECT_EQ(ids[0], "U42") << "trimmed";
  EXPECT_EQ(OVSDKConector::UserId, "U42");
  EXPECT_EQ(RememberedSignIn::IsSignInSuccess(), 1);
  EXPECT_EQ(OVSDK::_Instance->IsSignInSuccess, 1);
  EXPECT_EQ(OVSDKConector::secondLoginEvent.Count(), 0) << "the second step unsubscribed";
  SignInControl* panel = Panel<SignInControl>();
  ASSERT_NE(panel, nullptr);
  Settle(2);
  EXPECT_TRUE(Shown(*panel, "EnterBtn"));
  EXPECT_EQ(InputText(*panel, "UserInput"), "alice");
  EXPECT_EQ(Part(*panel, "PasswordInput/Label")->GetComponent<engine::Text>()->text(), "*******") << "masked";
}

// A refused repeated sign-in leaves the player signed out (it used to show as signed in before the reply).
TEST_F(ConnectorTest, RefusedRepeatedSignInStaysSignedOut) {
  peer_->AddAccount("alice", "other");
  RememberedSignIn::Remember("alice", "hunter2");
  RememberedSignIn::SetIsSignInSuccess(1);
  Registered();
  OVSDKConector::_instance->SignIn();
  ASSERT_TRUE(Until([&] { return Count("/user/signin") == 1; }));
  Settle();
  EXPECT_EQ(RememberedSignIn::IsSignInSuccess(), 0);
  EXPECT_EQ(OVSDK::_Instance->IsSignInSuccess, 0);
  SignInControl* panel = Panel<SignInControl>();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(Shown(*panel, "Worning"));
  EXPECT_EQ(Part(*panel, "Worning/Label")->GetComponent<engine::Text>()->text(), "Wrong account or password");
  EXPECT_TRUE(Shown(*panel, "LoginBtn"));
}

// The rating calls: nothing before registration; the state request is signed by its own rule; a rating
// result that comes later than the call sends nothing.
TEST_F(ConnectorTest, RatingCalls) {
  Place();
  EXPECT_FALSE(OVSDK::_Instance->IsRatingReview());
  EXPECT_EQ(Count("/user/isRatingReview"), 0u);
  Until([] { return OVSDKConector::sdkInitSuccess; });
  OVSDKConector::Token = "UTOK-x";
  OVSDKConector::UserId = "U7";
  EXPECT_TRUE(OVSDK::_Instance->IsRatingReview());
  ASSERT_TRUE(Until([&] { return log_.Contains("RequestRating!!!rated"); }));

  engine::ScriptedStore store;
  engine::StoreLibrary::Install(&store);
  store.QueueRating("success", 1);
  OVSDK::_Instance->ShowRatingReview();
  Settle();
  EXPECT_EQ(Count("/user/ratingReview"), 0u) << "the result read at once was empty";
  store.QueueRating("success");
  OVSDK::_Instance->ShowRatingReview();
  ASSERT_TRUE(Until([&] { return Count("/user/ratingReview") == 1; }));
  EXPECT_TRUE(log_.Contains("评价成功"));
  store.QueueRating("cancelled");
  OVSDK::_Instance->ShowRatingReview();
  EXPECT_TRUE(log_.Contains("评价失败:cancelled"));
}

// Binding one game product id twice keeps the first Store id.
TEST_F(ConnectorTest, GoodsKeysKeepTheFirstBinding) {
  OVSDKConector::MsGoodsKeyBindingInit("gem", "STORE1");
  OVSDKConector::MsGoodsKeyBindingInit("gem", "STORE2");
  EXPECT_EQ(OVSDKConector::GetMSGoodsKey("gem"), "STORE1");
  EXPECT_EQ(OVSDKConector::GetMSGoodsKey("coin"), "");
}

// A password left in the plain preferences by an earlier version moves into the credential store.
TEST_F(ConnectorTest, LegacyPasswordPreferenceMovesToTheStore) {
  storage_.Prefs().SetString("Password", "hunter2");
  EXPECT_EQ(RememberedSignIn::Password(), "hunter2");
  EXPECT_FALSE(storage_.Prefs().HasKey("Password"));
  EXPECT_EQ(credentials_.Get("publisher_password"), "hunter2");
}

}  // namespace
